#pragma once

// A password sign-in as the client sends it to the local server's token endpoint, for tests and
// tools that sign in over HTTP themselves: the password and the client secret of the settings
// enciphered with the server's public key, the connection closed once it is answered.

#include "core/deploymentsettings.h"
#include "core/rsacry.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace SignInRequest {

inline QByteArray password(
    const QByteArray &publicKey, const QString &phone, const QString &password)
{
    const auto field = [](const char *name, const QString &value) -> QByteArray {
        return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    };
    const QString clientId
        = Viroz::DeploymentSettings::value(QStringLiteral("oauth/clientId")).toString();
    const QString secret = Viroz::RSACry::rsa_pub_encrypt(
        Viroz::DeploymentSettings::value(QStringLiteral("oauth/clientSecret")).toString().toUtf8(),
        publicKey);
    const QByteArray form = field("grant_type", QStringLiteral("password")) + '&'
        + field("username", phone) + '&'
        + field("password", Viroz::RSACry::rsa_pub_encrypt(password.toUtf8(), publicKey));
    return "POST /auth/oauth/token HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nAuthorization: basic "
        + (clientId + QLatin1Char(':') + secret).toUtf8().toBase64()
        + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n\r\n"
        + form;
}

} // namespace SignInRequest
