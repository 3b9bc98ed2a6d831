#pragma once

#include <QByteArray>
#include <QString>

namespace Viroz {

// The REST endpoint values of the cache manager, copied on the GUI thread (where they are
// written) so that worker threads read a private copy instead of the shared strings.
struct RestEndpoints
{
    int envFlag = 0;
    QString apiScheme;
    QString briefApiScheme;
    QString accountApiHost;
    QString infoApiHost;
    QString logApiHost;
    QString clientId;
    QString clientSecret;
    QByteArray rsaPublicKey; // PEM
    // Scheme and host of the test environment's sign-in information address.
    QString loginInfoTestBase;
    // DES key of the passwords of registration and password reset.
    QByteArray passwordKey;

    // The cache manager's current values; call on the GUI thread.
    static RestEndpoints current();

    QString accountUrl(const QString &path) const { return apiScheme + accountApiHost + path; }
    QString infoUrl(const QString &path) const { return apiScheme + infoApiHost + path; }
    QString briefUrl(const QString &path) const { return briefApiScheme + infoApiHost + path; }
    QString logUrl(const QString &path) const { return apiScheme + logApiHost + path; }
};

} // namespace Viroz
