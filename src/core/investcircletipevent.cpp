/*
 * Carries the texts of a push record to the receivers, copied at construction so that the event no
 * longer needs the record.
 */
#include "investcircletipevent.h"

#include "domain/pushmessage.h"

namespace Viroz {

InvestCircleTipEvent::InvestCircleTipEvent(const Quelt::protocol::Message *record)
    : Event(InvestCircleTip)
{
    // A null record fails the cast too.
    if (const auto *tip = dynamic_cast<const SocketInvestCircleTip *>(record)) {
        extra1 = tip->sExtra1;
        extra2 = tip->sExtra2;
        extra3 = tip->sExtra3;
        extra4 = tip->sExtra4;
    }
}

InvestCircleTipEvent::InvestCircleTipEvent()
    : Event(InvestCircleTip)
{ }

Event *InvestCircleTipEvent::clone() const
{
    // The private constructor fixes the type; a field added to the class must be copied here as
    // well.
    auto *copy = new InvestCircleTipEvent;
    copy->extra1 = extra1;
    copy->extra2 = extra2;
    copy->extra3 = extra3;
    copy->extra4 = extra4;
    return copy;
}

} // namespace Viroz
