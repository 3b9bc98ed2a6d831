/*
 * Carries two limit-up queries from a worker thread to a parsed reply. Each thread's run() builds
 * its request from the thread's endpoints, allocates a reply and hands both to exchange() with the
 * signal that reports it. The replies read their own JSON body in parserRespose(): the
 * single-stock one field by field, the analysis one through readEnvelope().
 */
#include "network/uplimitrequest.h"

#include "network/restjson.h"

#include <QJsonArray>
#include <QLocale>

#include <memory>

namespace Viroz {

RealTimeUplimitDataReq::RealTimeUplimitDataReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(QStringLiteral("/market/stockDraught/getRealTimeLimitData"));
}

void RealTimeUplimitDataReq::packageParam()
{
    // The base goes first, so that nothing it assigns can replace the content type set below.
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("stockCode"), stockCode);
}

void RealTimeUplimitDataRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    // Reached only with a JSON object as body; otherwise the texts and the name list stay empty.
    status = boolean(object, QStringLiteral("success"));
    codeText = text(object, QStringLiteral("code"));
    msg = text(object, QStringLiteral("msg"));
    // Qualified, because the local variable object hides the function of the same name.
    const QJsonObject data = RestJson::object(object, QStringLiteral("data"));
    tradeDate = text(data, QStringLiteral("tradeDate"));
    firstLimitUpTime = text(data, QStringLiteral("firstLimitUpTime"));
    lastLimitUpTime = text(data, QStringLiteral("lastLimitUpTime"));
    reason = text(data, QStringLiteral("reason"));
    openLimitNum = text(data, QStringLiteral("openLimitNum"));
    stockLimitUpInfo = text(data, QStringLiteral("stockLimitUpInfo"));
    limitUpRatio = text(data, QStringLiteral("limitUpRatio"));
    // A missing or non-array value gives an empty array, hence no names. Each element adds exactly
    // one entry, so positions match the server's list: 12.5 becomes "12.5", true becomes "true",
    // and null or a nested value becomes an empty string.
    for (const QJsonValue &name : data.value(QStringLiteral("stockDraughtNameList")).toArray()) {
        if (name.isString())
            stockDraughtNameList.append(name.toString());
        else if (name.isDouble())
            stockDraughtNameList.append(
                QString::number(name.toDouble(), 'g', QLocale::FloatingPointShortest));
        else if (name.isBool())
            stockDraughtNameList.append(
                name.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else
            stockDraughtNameList.append(QString());
    }
}

RealTimeUplimitDataThread::RealTimeUplimitDataThread(QObject *parent)
    : RestThread(parent)
{
    // The name must match the type as the signal spells it, namespace included, for queued
    // delivery between threads.
    qRegisterMetaType<Viroz::RealTimeUplimitDataRsp *>("Viroz::RealTimeUplimitDataRsp*");
}

void RealTimeUplimitDataThread::run()
{
    auto request = std::make_unique<RealTimeUplimitDataReq>(endpoints);
    request->stockCode = stockCode;
    auto *reply = new RealTimeUplimitDataRsp;
    exchange(std::move(request), reply, &RealTimeUplimitDataThread::RealTimeUplimitDataResults);
}

LimitUpAnalyseReq::LimitUpAnalyseReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(QStringLiteral("/market/stockDraught"));
}

void LimitUpAnalyseRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    // A body that is no JSON object leaves the envelope unread.
    if (bodyObject(object))
        readEnvelope(object);
}

LimitUpAnalysThread::LimitUpAnalysThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::LimitUpAnalyseRsp *>("Viroz::LimitUpAnalyseRsp*");
}

void LimitUpAnalysThread::run()
{
    auto request = std::make_unique<LimitUpAnalyseReq>(endpoints);
    auto *reply = new LimitUpAnalyseRsp;
    exchange(std::move(request), reply, &LimitUpAnalysThread::limitUpAnalyseResults);
}

} // namespace Viroz

#include "moc_uplimitrequest.cpp"
