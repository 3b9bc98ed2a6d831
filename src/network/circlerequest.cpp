/*
 * Two web exchanges built on the same request, response and thread bases: one posts a circle id
 * and keeps only the reply's envelope, the other fetches live market messages and decodes them
 * into a list. In both, run() copies what the caller set on the thread into a request, then gives
 * exchange() that request, an empty reply to fill and the signal that delivers it.
 */
#include "network/circlerequest.h"

#include "network/restjson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace Viroz {

namespace {

// Serves both the main security of a change and each of its front items, which share one shape.
MarketLiveSec readSec(const QJsonObject &o)
{
    MarketLiveSec sec;
    sec.fUpPct = float(RestJson::number(o, QStringLiteral("fUpPct")));
    sec.sDtSecCode = RestJson::text(o, QStringLiteral("sDtSecCode"));
    sec.sSecName = RestJson::text(o, QStringLiteral("sSecName"));
    return sec;
}

} // namespace

GetCircleReq::GetCircleReq(const RestEndpoints &endpoints)
{
    URL = endpoints.accountUrl(QStringLiteral("/jlls/circle/getCircleById"));
}

void GetCircleReq::packageParam()
{
    // The base runs first, so that the content type set below has the last word.
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("circleId"), circleId);
}

void GetCircleRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (bodyObject(object))
        readEnvelope(object);
}

GetCircleThread::GetCircleThread(QObject *parent)
    : RestThread(parent)
{
    // The reply pointer may cross from the worker to a receiver on another thread. A queued call
    // needs its type registered, under the name spelled as in the signal.
    qRegisterMetaType<Viroz::GetCircleRsp *>("Viroz::GetCircleRsp*");
}

void GetCircleThread::run()
{
    auto request = std::make_unique<GetCircleReq>(endpoints);
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    request->circleId = circleId;
    auto *reply = new GetCircleRsp;
    exchange(std::move(request), reply, &GetCircleThread::getCircleResults);
}

MarketQuotationReq::MarketQuotationReq(const RestEndpoints &endpoints)
{
    // The query is part of the address, so packageParam() has no fields to add.
    URL = endpoints.accountUrl(
        QStringLiteral("/quote/getMarketQuotation?action=getLiveExList&type=1"));
}

void MarketQuotationReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
}

void MarketQuotationRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    const QJsonValue ret = object.value(QStringLiteral("ret"));
    // Only a JSON number 0 passes: a missing ret, or a text "0", leaves liveList empty.
    if (!ret.isDouble() || ret.toDouble() != 0)
        return;
    // content is a text that itself holds JSON, hence the second parse. Malformed text gives an
    // empty object, and the loop below then runs zero times.
    const QJsonObject content
        = QJsonDocument::fromJson(text(object, QStringLiteral("content")).toUtf8()).object();
    for (const QJsonValue &value : content.value(QStringLiteral("vMarketLive")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        MarketLive live;
        live.bDraw = boolean(o, QStringLiteral("bDraw"));
        live.bOnline = boolean(o, QStringLiteral("bOnline"));
        live.bOperation = boolean(o, QStringLiteral("bOperation"));
        live.eDrawColor = integer(o, QStringLiteral("eDrawColor"));
        live.iMsgType = integer(o, QStringLiteral("iMsgType"));
        live.iTime = integer(o, QStringLiteral("iTime"));
        live.iType = integer(o, QStringLiteral("iType"));
        live.sDisplayMsg = text(o, QStringLiteral("sDisplayMsg"));
        live.sMessage = text(o, QStringLiteral("sMessage"));
        live.sMsgDescribe = text(o, QStringLiteral("sMsgDescribe"));
        // Qualified because the local variable object hides the helper of the same name.
        const QJsonObject change = RestJson::object(o, QStringLiteral("stChangeMsg"));
        live.stChangeMsg.stSec = readSec(RestJson::object(change, QStringLiteral("stSec")));
        for (const QJsonValue &item : change.value(QStringLiteral("vFrontItem")).toArray()) {
            if (item.isObject())
                live.stChangeMsg.vFrontItem.append(readSec(item.toObject()));
        }
        // Prepending turns the order round: entries A, B, C of the reply end up as C, B, A.
        liveList.prepend(live);
    }
}

MarketQuotationThread::MarketQuotationThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::MarketQuotationRsp *>("Viroz::MarketQuotationRsp*");
}

void MarketQuotationThread::run()
{
    auto request = std::make_unique<MarketQuotationReq>(endpoints);
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    auto *reply = new MarketQuotationRsp;
    exchange(std::move(request), reply, &MarketQuotationThread::queryMarketQuotationResults);
}

} // namespace Viroz

#include "moc_circlerequest.cpp"
