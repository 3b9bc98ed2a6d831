/*
 * Carries the application's event numbers as Qt user event types, which start at QEvent::User
 * (1000).
 */
#include "event.h"

namespace Viroz {

Event::Event(EventType type)
    : QEvent(static_cast<QEvent::Type>(type))
{ }

Event::~Event() = default;

Event *Event::clone() const
{
    return new Event(eventType());
}

} // namespace Viroz
