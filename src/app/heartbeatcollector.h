#pragma once

#include "network/heartbeatrequest.h"

#include <QString>

namespace Viroz {

class HeartbeatDevice;

// Fills the twenty fields of one usage heartbeat from the machine and the session.
class HeartbeatCollector
{
public:
    // One beat of the signed-in user: openTime is when the main window was made, beatTime now,
    // both in seconds since 1970-01-01 UTC.
    static HeartbeatFields collect(
        const HeartbeatDevice &device, const QString &userNumber, qint64 openTime, qint64 beatTime);

    // md5(outerSalt + md5(innerSalt + serialNumber)), lower-case hex; the salts are deployment
    // settings.
    static QString deviceKeyOf(const QString &serialNumber);

private:
    HeartbeatCollector() = delete;
};

} // namespace Viroz
