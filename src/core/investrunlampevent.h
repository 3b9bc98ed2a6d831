#pragma once

#include "core/event.h"

#include <QString>

namespace Quelt::protocol {
class Message;
}

namespace Viroz {

// A running-lamp message.
class InvestRunlampEvent : public Event
{
public:
    // Copies the texts of an InvestRunlampMsg; both stay empty for any other record.
    explicit InvestRunlampEvent(const Quelt::protocol::Message *record);

    Event *clone() const override;

    QString extra1;
    QString extra2;

private:
    InvestRunlampEvent();
};

} // namespace Viroz
