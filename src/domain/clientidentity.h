#pragma once

#include <QByteArray>
#include <QString>

namespace Viroz {

// What the identity records need to know about this installation: the 16-byte device identity
// and the application's package identifier. The request hub fills it in when it starts; until
// then both are empty. Safe to use from any thread.
class ClientIdentity
{
public:
    static QByteArray deviceGuid();
    static QString appId();

    static void setDeviceGuid(const QByteArray &guid);
    static void setAppId(const QString &appId);
};

} // namespace Viroz
