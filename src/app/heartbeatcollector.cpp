/*
 * Puts together one heartbeat from fixed tags, the session's values and what the device reports at
 * the time of the call. Nothing is kept between calls, so each beat asks the device again.
 */
#include "heartbeatcollector.h"

#include "core/deploymentsettings.h"
#include "heartbeatdevice.h"

#include <QCryptographicHash>

namespace Viroz {

namespace {

// The text is hashed as UTF-8 and the digest returned as 32 lower-case hex characters.
QString md5Hex(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

QString HeartbeatCollector::deviceKeyOf(const QString &serialNumber)
{
    const QString outer
        = DeploymentSettings::value(QStringLiteral("heartbeat/outerSalt")).toString();
    const QString inner
        = DeploymentSettings::value(QStringLiteral("heartbeat/innerSalt")).toString();
    // The inner digest enters the outer hash as hex text, not as its 16 raw bytes; hashing the
    // bytes would give another key for the same machine.
    return md5Hex(outer + md5Hex(inner + serialNumber));
}

HeartbeatFields HeartbeatCollector::collect(
    const HeartbeatDevice &device, const QString &userNumber, qint64 openTime, qint64 beatTime)
{
    HeartbeatFields record;
    record.userNumber = userNumber;
    record.serialNumber = device.serialNumber();
    // Derived from the serial number just stored, so the key and the number in one record belong
    // together.
    record.deviceKey = deviceKeyOf(record.serialNumber);
    // The log service files the record under these tags; they name the product line, not the
    // machine, and stay as the service knows them.
    record.productTag = QStringLiteral("mac_Base");
    record.versionTag = QStringLiteral("1.0.5");
    record.openTime = openTime;
    record.beatTime = beatTime;
    record.platformTag = QStringLiteral("mac");
    record.osName = device.osName();
    record.kernelVersion = device.kernelVersion();
    record.cpuArchitecture = device.cpuArchitecture();
    record.vendorTag = QStringLiteral("apple");
    record.memorySize = device.memorySize();
    record.cpuBrand = device.cpuBrand().simplified();
    record.macAddress = device.macAddress();
    record.screenResolution = device.screenResolution().simplified();
    // One decimal place: 22.947 is sent as "22.9".
    record.screenInches = QString::number(device.screenInches(), 'f', 1);
    record.hardwareUuid = device.hardwareUuid().simplified();
    // A ratio of 1.25 gives "125%"; int() cuts off a remaining fraction and does not round.
    record.pixelRatio = QString::number(int(device.devicePixelRatio() * 100)) + QLatin1Char('%');
    return record;
}

} // namespace Viroz
