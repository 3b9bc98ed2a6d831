#pragma once

#include "cache/loginmodel.h"

#include <QString>

namespace Viroz {

class Account;
class AccountTicket;

// What a successful sign-in hands to the session.
struct SignInResult
{
    LoginModel login; // saved on this computer as it stands
    Account *account = nullptr; // taken over by the cache manager
    AccountTicket *ticket = nullptr; // taken over by the cache manager
    QString accessToken;
    QString refreshToken;
};

// The start and the end of a signed-in session, in one place for the sign-in dialog, the main
// window and the tests. GUI thread.
class SessionStart
{
public:
    // Saves the login, hands account, ticket and tokens to the cache manager, installs the
    // providers the session owns, starts the source, subscribe, quote and message-push
    // connections in that order, applies the account's skin and loads its watch list and
    // settings.
    static void begin(SignInResult result);
    // Switching account: the saved automatic sign-in of the account is cleared, a skin chosen
    // from now on is not saved for it, the four connections and the event bus registrations are
    // released and the application forgets its main window. The singletons stay.
    static void end();

    // Stops the four connections (their threads end); the program does this before it ends.
    static void releaseConnections();

    // The message-push subscription names the signed-in account; the identity records carry
    // this installation's device and package. Idempotent.
    static void installProviders();

private:
    SessionStart() = delete;
};

} // namespace Viroz
