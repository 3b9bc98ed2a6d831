/*
 * Builds the event from its kind alone; the texts are filled in afterwards, so clone has to copy
 * each of them itself.
 */
#include "optionalstockevent.h"

namespace Viroz {

OptionalStockEvent::OptionalStockEvent(OptionalStockEnum kind)
    : Event(OptionalStockChanged)
    , kind(kind)
{ }

Event *OptionalStockEvent::clone() const
{
    auto *copy = new OptionalStockEvent(kind);
    copy->groupId = groupId;
    copy->groupName = groupName;
    copy->secCode = secCode;
    copy->secName = secName;
    copy->previousGroupName = previousGroupName;
    return copy;
}

} // namespace Viroz
