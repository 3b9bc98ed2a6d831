#pragma once

#include "core/event.h"

namespace Viroz {

// The access token was refreshed.
class TokenRefreshedEvent : public Event
{
public:
    TokenRefreshedEvent()
        : Event(TokenRefreshed)
    { }

    Event *clone() const override { return new TokenRefreshedEvent; }
};

} // namespace Viroz
