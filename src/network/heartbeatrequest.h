#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QMetaType>

#include <functional>

namespace Viroz {

// The twenty fields of one usage line, in the order of the line.
struct HeartbeatFields
{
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

    // Each field followed by "|".
    QString line() const;
};

// The usage record: "/burypoint/postBuryPointInfo" on the log host.
class HeartbeatLogReq : public RestRequest
{
public:
    explicit HeartbeatLogReq(const RestEndpoints &endpoints);
    void packageParam() override;

    HeartbeatFields fields;
};

class HeartbeatLogRsp : public RestResponse
{
public:
    void parserRespose() override;
};

// Kept by the main window and started again on every beat; a start while a post is running
// has no effect. The fields come from the collector, which run() calls first on the worker
// thread, so that reading the device (files, interfaces) never holds up the user interface;
// without a collector the fields set before start() are sent.
class HeartLogThread : public RestThread
{
    Q_OBJECT

public:
    using Collector = std::function<HeartbeatFields()>;

    explicit HeartLogThread(QObject *parent = nullptr);

    void setCollector(Collector collector) { m_collector = std::move(collector); }
    HeartbeatFields fields;

signals:
    // Nothing needs the reply: with no receiver connected the thread frees it.
    void heartbeatResults(Viroz::HeartbeatLogRsp *reply);

protected:
    void run() override;

private:
    Collector m_collector;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::HeartbeatLogRsp *)
