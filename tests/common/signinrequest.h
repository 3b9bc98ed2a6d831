#pragma once

// Token requests as the client sends them to the local server's token endpoint, for tests and
// tools that ask for tokens over HTTP themselves: the client secret of the settings (and a
// password) enciphered with the server's public key, the connection closed once it is answered.

#include "core/deploymentsettings.h"
#include "core/rsacry.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace SignInRequest {

inline QByteArray field(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// A request of the token endpoint with the client's credentials and form.
inline QByteArray token(const QByteArray &publicKey, const QByteArray &form)
{
    const QString clientId
        = Viroz::DeploymentSettings::value(QStringLiteral("oauth/clientId")).toString();
    const QString secret = Viroz::RSACry::rsa_pub_encrypt(
        Viroz::DeploymentSettings::value(QStringLiteral("oauth/clientSecret")).toString().toUtf8(),
        publicKey);
    return "POST /auth/oauth/token HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nAuthorization: basic "
        + (clientId + QLatin1Char(':') + secret).toUtf8().toBase64()
        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n\r\n"
        + form;
}

inline QByteArray password(
    const QByteArray &publicKey, const QString &phone, const QString &password)
{
    return token(publicKey,
        field("grant_type", QStringLiteral("password")) + '&' + field("username", phone) + '&'
            + field("password", Viroz::RSACry::rsa_pub_encrypt(password.toUtf8(), publicKey)));
}

// A client token for the device guid.
inline QByteArray clientCredentials(const QByteArray &publicKey, const QString &guid)
{
    return token(publicKey,
        field("grant_type", QStringLiteral("client_credentials")) + '&' + field("GUID", guid));
}

} // namespace SignInRequest
