#pragma once

#include "core/event.h"

#include <QString>

namespace Quelt::protocol {
class Message;
}

namespace Viroz {

// A circle tip.
class InvestCircleTipEvent : public Event
{
public:
    // Copies the texts of a SocketInvestCircleTip; all stay empty for any other record.
    explicit InvestCircleTipEvent(const Quelt::protocol::Message *record);

    Event *clone() const override;

    QString extra1;
    QString extra2;
    QString extra3;
    QString extra4;

private:
    InvestCircleTipEvent();
};

} // namespace Viroz
