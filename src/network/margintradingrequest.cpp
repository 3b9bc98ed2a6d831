#include "network/margintradingrequest.h"

#include "network/restjson.h"

#include <QJsonArray>

#include <memory>

namespace Viroz {

namespace {

const QString kBase = QStringLiteral("/info-briefing/MarginFinancing/");

// Status from "success"; the payload only when "code" is the number 0 ("msg" is not read).
bool readPayloadEnvelope(const QJsonObject &object, bool &status)
{
    status = RestJson::boolean(object, QStringLiteral("success"));
    return RestJson::codeIsZero(object);
}

} // namespace

MarginTradingAllReq::MarginTradingAllReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(kBase + QStringLiteral("TrademarketGlance"));
}

void MarginTradingAllReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
}

void MarginTradingAllRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object) || !readPayloadEnvelope(object, status))
        return;
    const QJsonObject data = RestJson::object(object, QStringLiteral("data"));
    QList<MarginTrading *> *lists[] = { &shList, &szList, &lsList };
    const char *keys[] = { "sh", "sz", "ls" };
    for (int i = 0; i < 3; ++i) {
        for (const QJsonValue &value : data.value(QLatin1String(keys[i])).toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject o = value.toObject();
            auto *day = new MarginTrading;
            day->rzye = number(o, QStringLiteral("rzye"));
            day->rqye = number(o, QStringLiteral("rqye"));
            day->rzrqye = number(o, QStringLiteral("rzrqye"));
            day->tradedate = text(o, QStringLiteral("tradedate"));
            lists[i]->append(day);
        }
    }
}

void MarginTradingAllRsp::discardPayload()
{
    qDeleteAll(shList);
    qDeleteAll(szList);
    qDeleteAll(lsList);
    shList.clear();
    szList.clear();
    lsList.clear();
}

TradeMarketTopReq::TradeMarketTopReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(kBase + QStringLiteral("TrademarketTop"));
}

void TradeMarketTopReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("type"), type);
}

void TradeMarketTopRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object) || !readPayloadEnvelope(object, status))
        return;
    for (const QJsonValue &value : object.value(QStringLiteral("data")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        auto *item = new TradeMarketTopItem;
        item->securitycode = text(o, QStringLiteral("securitycode"));
        item->securityname = text(o, QStringLiteral("securityname"));
        item->rzrqye = number(o, QStringLiteral("rzrqye"));
        topList.append(item);
    }
}

void TradeMarketTopRsp::discardPayload()
{
    qDeleteAll(topList);
    topList.clear();
}

StockTrendReq::StockTrendReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(kBase + QStringLiteral("StockTrend"));
}

void StockTrendReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("securitycode"), securitycode);
}

void StockTrendRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object) || !readPayloadEnvelope(object, status))
        return;
    for (const QJsonValue &value : object.value(QStringLiteral("data")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        auto *day = new StockTrend;
        day->securitycode = text(o, QStringLiteral("securitycode"));
        day->securityname = text(o, QStringLiteral("securityname"));
        day->rzye = number(o, QStringLiteral("rzye"));
        day->rqye = number(o, QStringLiteral("rqye"));
        day->rzrqye = number(o, QStringLiteral("rzrqye"));
        day->rzyehb = number(o, QStringLiteral("rzyehb"));
        day->rzmre = number(o, QStringLiteral("rzmre"));
        day->rzche = number(o, QStringLiteral("rzche"));
        day->rqmcl = number(o, QStringLiteral("rqmcl"));
        day->rqchl = number(o, QStringLiteral("rqchl"));
        day->qfqgj = number(o, QStringLiteral("qfqgj"));
        day->chg = number(o, QStringLiteral("chg"));
        day->agszbhxs = number(o, QStringLiteral("agszbhxs"));
        day->rzrqzb = number(o, QStringLiteral("rzrqzb"));
        day->tradedate = text(o, QStringLiteral("tradedate"));
        tradingList.append(day);
    }
}

void StockTrendRsp::discardPayload()
{
    qDeleteAll(tradingList);
    tradingList.clear();
}

StockKlineReq::StockKlineReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(kBase + QStringLiteral("StockKLine"));
}

void StockKlineReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("securitycode"), securitycode);
    addField(QStringLiteral("start"), start);
    addField(QStringLiteral("limit"), limit);
}

MarginTradingAllThread::MarginTradingAllThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::MarginTradingAllRsp *>("Viroz::MarginTradingAllRsp*");
}

void MarginTradingAllThread::run()
{
    auto request = std::make_unique<MarginTradingAllReq>(endpoints);
    auto *reply = new MarginTradingAllRsp;
    exchange(std::move(request), reply, &MarginTradingAllThread::marginTradingAllResults);
}

TradeMarketTopThread::TradeMarketTopThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::TradeMarketTopRsp *>("Viroz::TradeMarketTopRsp*");
}

void TradeMarketTopThread::run()
{
    auto request = std::make_unique<TradeMarketTopReq>(endpoints);
    request->type = type;
    auto *reply = new TradeMarketTopRsp;
    exchange(std::move(request), reply, &TradeMarketTopThread::tradeMarketTopResults);
}

StockTrendThread::StockTrendThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::StockTrendRsp *>("Viroz::StockTrendRsp*");
}

void StockTrendThread::run()
{
    auto request = std::make_unique<StockTrendReq>(endpoints);
    request->securitycode = securitycode;
    auto *reply = new StockTrendRsp;
    exchange(std::move(request), reply, &StockTrendThread::stockTrendResults);
}

StockKlineThread::StockKlineThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::StockKlineRsp *>("Viroz::StockKlineRsp*");
}

void StockKlineThread::run()
{
    auto request = std::make_unique<StockKlineReq>(endpoints);
    request->securitycode = securitycode;
    request->start = start;
    request->limit = limit;
    auto *reply = new StockKlineRsp;
    exchange(std::move(request), reply, &StockKlineThread::stockKlineResults);
}

} // namespace Viroz

#include "moc_margintradingrequest.cpp"
