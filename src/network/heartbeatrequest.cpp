/*
 * Posts one usage record to the log host: the device and session fields are flattened into a
 * single bar-separated line and wrapped in a JSON request. The thread gets the fields from its
 * collector, or from its own member when there is none.
 */
#include "network/heartbeatrequest.h"

#include "network/restjson.h"

#include <QDateTime>

#include <memory>

namespace Viroz {

QString HeartbeatFields::line() const
{
    // Values are told apart by position alone, so an empty one still takes its place: "a", "", "b"
    // become "a||b|". Inserting a field shifts all that follow it.
    const QString parts[] = { userNumber, deviceKey, productTag, versionTag,
        QString::number(openTime), QString::number(beatTime), platformTag, osName, kernelVersion,
        cpuArchitecture, vendorTag, memorySize, cpuBrand, macAddress, screenResolution,
        screenInches, spareField, hardwareUuid, serialNumber, pixelRatio };
    QString text;
    for (const QString &part : parts)
        text += part + QLatin1Char('|');
    return text;
}

HeartbeatLogReq::HeartbeatLogReq(const RestEndpoints &endpoints)
{
    URL = endpoints.logUrl(QStringLiteral("/burypoint/postBuryPointInfo"));
}

void HeartbeatLogReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("line"), fields.line());
    // Local time at packaging, to the second, separate from the times inside the line.
    addField(QStringLiteral("sendTime"),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    addField(QStringLiteral("source"), 8);
    addField(QStringLiteral("logType"), 7);
}

void HeartbeatLogRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (bodyObject(object))
        status = RestJson::boolean(object, QStringLiteral("success"));
}

HeartLogThread::HeartLogThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::HeartbeatLogRsp *>("Viroz::HeartbeatLogRsp*");
}

void HeartLogThread::run()
{
    auto request = std::make_unique<HeartbeatLogReq>(endpoints);
    // The collector's result goes straight into the request; the thread's own fields stay
    // unchanged.
    request->fields = m_collector ? m_collector() : fields;
    auto *reply = new HeartbeatLogRsp;
    exchange(std::move(request), reply, &HeartLogThread::heartbeatResults);
}

} // namespace Viroz

#include "moc_heartbeatrequest.cpp"
