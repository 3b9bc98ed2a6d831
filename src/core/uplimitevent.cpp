/*
 * Builds and clones the event; a field added later must be copied in clone() too.
 */
#include "uplimitevent.h"

namespace Viroz {

UplimitEvent::UplimitEvent()
    : Event(UplimitChanged)
{ }

Event *UplimitEvent::clone() const
{
    auto *copy = new UplimitEvent;
    copy->enabled = enabled;
    copy->settingType = settingType;
    return copy;
}

} // namespace Viroz
