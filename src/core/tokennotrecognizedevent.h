#pragma once

#include "core/event.h"

namespace Viroz {

// The server rejected the session: the account signed in elsewhere.
class TokenNotRecognizedEvent : public Event
{
public:
    TokenNotRecognizedEvent()
        : Event(TokenNotRecognized)
    { }

    Event *clone() const override { return new TokenNotRecognizedEvent; }
};

} // namespace Viroz
