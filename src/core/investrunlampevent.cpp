/*
 * Carries the two texts of a running-lamp record, copied at construction so that the event no
 * longer needs the record.
 */
#include "investrunlampevent.h"

#include "domain/pushmessage.h"

namespace Viroz {

InvestRunlampEvent::InvestRunlampEvent(const Quelt::protocol::Message *record)
    : Event(InvestRunlamp)
{
    if (const auto *msg = dynamic_cast<const InvestRunlampMsg *>(record)) {
        extra1 = msg->sExtra1;
        extra2 = msg->sExtra2;
    }
}

InvestRunlampEvent::InvestRunlampEvent()
    : Event(InvestRunlamp)
{ }

Event *InvestRunlampEvent::clone() const
{
    // A field added to the class must be copied here as well, or later receivers would miss it.
    auto *copy = new InvestRunlampEvent;
    copy->extra1 = extra1;
    copy->extra2 = extra2;
    return copy;
}

} // namespace Viroz
