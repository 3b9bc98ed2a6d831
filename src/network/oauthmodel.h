#pragma once

#include <QString>

namespace Viroz {

// The OAuth token of a token reply.
class OAuthModel
{
public:
    QString access_token;
    qint64 expires_in = 0; // seconds
    QString refresh_token;
    QString scope;
    QString token_type;

    // "Bearer " + access token, or empty without a token.
    QString authorization() const
    {
        return access_token.isEmpty() ? QString() : QStringLiteral("Bearer ") + access_token;
    }
};

} // namespace Viroz
