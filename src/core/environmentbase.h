#pragma once

#include <QList>
#include <QNetworkInterface>
#include <QString>

namespace Viroz {

// The device description sent with sign-in and registration requests. This class gives the
// values that need no platform service; a platform layer supplies the rest.
class environmentbase
{
public:
    struct NetworkInterface
    {
        QString hardwareAddress;
        QNetworkInterface::InterfaceFlags flags;
    };

    environmentbase() = default;
    virtual ~environmentbase() = default;

    virtual QString getMac();
    virtual QString getGuid();
    virtual QString getAppVersion();
    virtual QString getVersionType();
    virtual QString getVendor();
    virtual QString getOSType();
    virtual QString getScreenResolution();
    virtual QString getCHID();

    // The greatest hardware address among the interfaces that are up and running, so the choice
    // does not depend on the order of the list. Loopback interfaces and interfaces without an
    // address never count; empty when none is left.
    static QString chooseHardwareAddress(const QList<NetworkInterface> &interfaces);

    // 32 lower-case hexadecimal digits of the MD5 digest of text's Latin-1 bytes.
    static QString md5Hex(const QString &text);

protected:
    virtual QList<NetworkInterface> networkInterfaces() const;

    QString mac;
    QString guid;
    QString appVersion;
    QString versionType;
    QString vendor;
    QString osType;
    QString screenResolution;
    QString chid;

private:
    Q_DISABLE_COPY(environmentbase)
};

} // namespace Viroz
