#pragma once

#include "core/environmentbase.h"

#include <functional>

namespace Viroz {

// The device values read from Linux: the kernel's files under rootPath ("/" on a real machine)
// and the screen of the running GUI application. Reads files only; starts no process.
class environmentoflinux : public environmentbase
{
public:
    using InterfaceSource = std::function<QList<NetworkInterface>()>;

    // Without an interface source the machine's own interfaces are listed.
    explicit environmentoflinux(
        const QString &rootPath = QStringLiteral("/"), InterfaceSource interfaces = {});

    // Falls back to the machine serial number when no interface has an address, so that such
    // machines do not all share one GUID.
    QString getGuid() override;
    // The application's version as set on QCoreApplication.
    QString getAppVersion() override;
    // The primary screen in device pixels, "1920 x 1080"; empty without a GUI screen.
    QString getScreenResolution() override;

    // The DMI product serial number, else the DMI product UUID, else the systemd machine id,
    // skipping values that are unreadable, empty or firmware placeholders; empty when none is
    // left.
    QString serialNumber() const;
    // Whether the file that serialNumber() came from can be read by users other than this one
    // (as the systemd machine id can), so that another user could work out what is derived
    // from it; false when nothing was readable.
    bool serialNumberIsShared() const;
    // The processor's model name as the kernel lists it; empty when not listed.
    QString cpuBrand() const;

protected:
    QList<NetworkInterface> networkInterfaces() const override;

private:
    QString readFirstLine(const QString &relativePath) const;
    // The file serialNumber() reads its value from, relative to the root; empty when none.
    QString serialSource(QString *value) const;

    QString m_rootPath;
    InterfaceSource m_interfaces;
};

} // namespace Viroz
