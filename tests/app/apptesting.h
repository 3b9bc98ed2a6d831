#pragma once

#include "app/heartbeatdevice.h"

#include <QTemporaryDir>
#include <QtGlobal>

// The cache manager keeps its database in the home folder's Documents; every test of the shell
// runs in a home of its own.
inline bool useTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    return true;
}

// A machine of fixed, plain values for the main window's usage heartbeat.
class FixedDevice : public Viroz::HeartbeatDevice
{
public:
    explicit FixedDevice(double ratio = 1)
        : m_ratio(ratio)
    { }
    QString osName() const override { return QStringLiteral("Test OS"); }
    QString kernelVersion() const override { return QStringLiteral("1.0"); }
    QString cpuArchitecture() const override { return QStringLiteral("x86_64"); }
    QString memorySize() const override { return QStringLiteral("8 GB"); }
    QString cpuBrand() const override { return QStringLiteral("Test CPU"); }
    QString macAddress() const override { return QStringLiteral("02:00:00:00:00:01"); }
    QString screenResolution() const override { return QStringLiteral("1920 x 1080"); }
    double screenInches() const override { return 24; }
    QString hardwareUuid() const override { return QStringLiteral("uuid"); }
    QString serialNumber() const override { return QStringLiteral("SERIAL"); }
    double devicePixelRatio() const override { return m_ratio; }

private:
    double m_ratio;
};
