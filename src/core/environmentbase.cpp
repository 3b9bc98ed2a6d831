/*
 * Supplies the default device description. Some getters return fixed texts, some hand back a
 * member as it stands, and the two based on network hardware are worked out again on each call.
 * Those two take their list from the virtual networkInterfaces(), pass it through
 * chooseHardwareAddress() and, for the GUID, through md5Hex(). A subclass can therefore replace
 * the list, or a single getter, and keep the rest of the path.
 */
#include "core/environmentbase.h"

#include <QCryptographicHash>

namespace Viroz {

QString environmentbase::getMac()
{
    mac = chooseHardwareAddress(networkInterfaces());
    return mac;
}

QString environmentbase::getGuid()
{
    guid = md5Hex(chooseHardwareAddress(networkInterfaces()));
    return guid;
}

QString environmentbase::getAppVersion()
{
    return appVersion;
}

QString environmentbase::getVersionType()
{
    versionType = QStringLiteral("APPLE");
    return versionType;
}

QString environmentbase::getVendor()
{
    vendor = QStringLiteral("APPLE");
    return vendor;
}

QString environmentbase::getOSType()
{
    osType = QStringLiteral("IMac");
    return osType;
}

QString environmentbase::getScreenResolution()
{
    return screenResolution;
}

QString environmentbase::getCHID()
{
    chid = QStringLiteral("AppStore");
    return chid;
}

QString environmentbase::chooseHardwareAddress(const QList<NetworkInterface> &interfaces)
{
    static const QString noAddress = QStringLiteral("00:00:00:00:00:00");
    // Both flags are required together: an interface can be enabled, and so up, without having the
    // resources to run.
    const QNetworkInterface::InterfaceFlags upAndRunning
        = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    QString chosen;
    for (const NetworkInterface &interface : interfaces) {
        if ((interface.flags & upAndRunning) != upAndRunning
            || interface.flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // Linux gives the loopback and some tunnels an all-zero address.
        if (interface.hardwareAddress.isEmpty() || interface.hardwareAddress == noAddress)
            continue;
        // Comparing as text is enough to make the choice repeatable: an address starting with 0A
        // loses to one starting with A4, whichever is listed first.
        if (chosen.isEmpty() || chosen < interface.hardwareAddress)
            chosen = interface.hardwareAddress;
    }
    return chosen;
}

QString environmentbase::md5Hex(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

QList<environmentbase::NetworkInterface> environmentbase::networkInterfaces() const
{
    QList<NetworkInterface> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces)
        result.append({ interface.hardwareAddress(), interface.flags() });
    return result;
}

} // namespace Viroz
