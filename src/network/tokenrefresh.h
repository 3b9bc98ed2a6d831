#pragma once

// The access-token refresh the embedded web pages ask for, shared by the pages that show them.

namespace Viroz {

class OAuthRsp;
class OAuthThread;

namespace TokenRefresh {

// A new thread, not yet started, that asks for fresh tokens with the session's refresh token.
OAuthThread *newThread();
// Keeps the tokens of a successful reply: the access token in the session and its account, a
// rotated refresh token in the session and in the saved sign-in. False when the reply brought
// no access token.
bool keepTokens(const OAuthRsp &reply);

enum class Outcome {
    Renewed, // the tokens are kept
    Ended, // the server renews nothing any more: the sign-in has ended (SignInEndedEvent)
    Failed, // no tokens this time
};
// Takes the reply to thread (one of newThread()), on the GUI thread: keeps its tokens, or, when
// the server says that the session's sign-in has ended, posts SignInEndedEvent once no other
// refresh of the same token is under way that could still renew it (two pages asking at once
// send the same token, and the server renews it once).
Outcome take(const OAuthThread *thread, const OAuthRsp &reply);

} // namespace TokenRefresh
} // namespace Viroz
