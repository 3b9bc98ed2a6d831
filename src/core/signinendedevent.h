#pragma once

#include "core/event.h"

namespace Viroz {

// The server no longer renews the session's tokens: its sign-in has ended (a password reset on
// another device ends every session of the account). The user signs in again.
class SignInEndedEvent : public Event
{
public:
    SignInEndedEvent()
        : Event(SignInEnded)
    { }

    Event *clone() const override { return new SignInEndedEvent; }
};

} // namespace Viroz
