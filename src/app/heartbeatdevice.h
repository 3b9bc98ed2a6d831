#pragma once

#include <QString>

namespace Viroz {

// The machine values of a usage heartbeat. The shell asks them of the platform on every beat.
class HeartbeatDevice
{
public:
    virtual ~HeartbeatDevice() = default;

    virtual QString osName() const = 0;
    virtual QString kernelVersion() const = 0;
    virtual QString cpuArchitecture() const = 0;
    virtual QString memorySize() const = 0; // "16 GB"
    virtual QString cpuBrand() const = 0;
    virtual QString macAddress() const = 0;
    virtual QString screenResolution() const = 0; // "1920 x 1080"
    virtual double screenInches() const = 0; // 0 without a screen
    virtual QString hardwareUuid() const = 0;
    virtual QString serialNumber() const = 0;
    virtual double devicePixelRatio() const = 0;
};

} // namespace Viroz
