#pragma once

#include "core/event.h"

namespace Quelt::protocol {
class Message;
}

namespace Viroz {

// The watch list changed on the server; carries the list's new version.
class SavePortfolioEvent : public Event
{
public:
    // version is the SavePortfolioRsp's version, 0 for any other record; the record is not kept.
    explicit SavePortfolioEvent(const Quelt::protocol::Message *record);

    Event *clone() const override;

    int version = 0;

private:
    SavePortfolioEvent();
};

} // namespace Viroz
