#pragma once

#include <QString>

namespace Viroz {

class HeartbeatDevice;

// The twenty fields of one usage heartbeat line, in the order of the line.
class HeartbeatRecord
{
public:
    QString userNumber;
    QString deviceKey;
    QString productTag;
    QString versionTag;
    qint64 openTime = 0;
    qint64 beatTime = 0;
    QString platformTag;
    QString osName;
    QString kernelVersion;
    QString cpuArchitecture;
    QString vendorTag;
    QString memorySize;
    QString cpuBrand;
    QString macAddress;
    QString screenResolution;
    QString screenInches;
    QString spareField;
    QString hardwareUuid;
    QString serialNumber;
    QString pixelRatio;

    // One beat of the signed-in user: openTime is when the main window was made, beatTime now,
    // both in seconds since 1970-01-01 UTC.
    static HeartbeatRecord make(
        const HeartbeatDevice &device, const QString &userNumber, qint64 openTime, qint64 beatTime);

    // md5(outerSalt + md5(innerSalt + serialNumber)), lower-case hex; the salts are deployment
    // settings.
    static QString deviceKeyOf(const QString &serialNumber);
};

} // namespace Viroz
