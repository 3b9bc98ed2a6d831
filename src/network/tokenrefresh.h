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

} // namespace TokenRefresh
} // namespace Viroz
