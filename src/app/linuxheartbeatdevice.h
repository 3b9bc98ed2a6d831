#pragma once

#include "heartbeatdevice.h"

#include <QString>

namespace Viroz {

// The heartbeat's machine values on Linux, read from the kernel's files below rootPath ("/" on
// a real machine), Qt's system information and the primary screen. Starts no process.
class LinuxHeartbeatDevice : public HeartbeatDevice
{
public:
    explicit LinuxHeartbeatDevice(const QString &rootPath = QStringLiteral("/"));

    QString osName() const override;
    QString kernelVersion() const override;
    QString cpuArchitecture() const override;
    QString memorySize() const override;
    QString cpuBrand() const override;
    QString macAddress() const override;
    QString screenResolution() const override;
    double screenInches() const override;
    QString hardwareUuid() const override;
    QString serialNumber() const override;
    double devicePixelRatio() const override;

private:
    QString readFile(const QString &relativePath) const;

    QString m_rootPath;
};

} // namespace Viroz
