#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QList>
#include <QMetaType>

namespace Viroz {

// One trading day of a market's margin balances.
struct MarginTrading
{
    double rzye = 0;
    double rqye = 0;
    double rzrqye = 0;
    QString tradedate;
};

struct TradeMarketTopItem
{
    QString securitycode;
    QString securityname;
    double rzrqye = 0;
};

// One trading day of one stock's margin figures.
struct StockTrend
{
    QString securitycode;
    QString securityname;
    double rzye = 0;
    double rqye = 0;
    double rzrqye = 0;
    double rzyehb = 0;
    double rzmre = 0;
    double rzche = 0;
    double rqmcl = 0;
    double rqchl = 0;
    double qfqgj = 0;
    double chg = 0;
    double agszbhxs = 0;
    double rzrqzb = 0;
    QString tradedate;
};

// The replies hand their records to the receiver with the lists; the receiver deletes them.

class MarginTradingAllReq : public RestRequest
{
public:
    explicit MarginTradingAllReq(const RestEndpoints &endpoints);
    void packageParam() override;
};

class MarginTradingAllRsp : public RestResponse
{
public:
    void parserRespose() override;
    void discardPayload() override;

    QList<MarginTrading *> shList;
    QList<MarginTrading *> szList;
    QList<MarginTrading *> lsList;
};

class MarginTradingAllThread : public RestThread
{
    Q_OBJECT
public:
    explicit MarginTradingAllThread(QObject *parent = nullptr);
signals:
    void marginTradingAllResults(Viroz::MarginTradingAllRsp *reply);

protected:
    void run() override;
};

class TradeMarketTopReq : public RestRequest
{
public:
    explicit TradeMarketTopReq(const RestEndpoints &endpoints);
    void packageParam() override;

    qint32 type = 0;
};

class TradeMarketTopRsp : public RestResponse
{
public:
    void parserRespose() override;
    void discardPayload() override;

    QList<TradeMarketTopItem *> topList;
};

class TradeMarketTopThread : public RestThread
{
    Q_OBJECT
public:
    explicit TradeMarketTopThread(QObject *parent = nullptr);
    qint32 type = 0;
signals:
    void tradeMarketTopResults(Viroz::TradeMarketTopRsp *reply);

protected:
    void run() override;
};

class StockTrendReq : public RestRequest
{
public:
    explicit StockTrendReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString securitycode;
};

// The rows of both stock calls.
class StockTrendRsp : public RestResponse
{
public:
    void parserRespose() override;
    void discardPayload() override;

    QList<StockTrend *> tradingList;
};

class StockTrendThread : public RestThread
{
    Q_OBJECT
public:
    explicit StockTrendThread(QObject *parent = nullptr);
    QString securitycode;
signals:
    void stockTrendResults(Viroz::StockTrendRsp *reply);

protected:
    void run() override;
};

class StockKlineReq : public RestRequest
{
public:
    explicit StockKlineReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString securitycode;
    qint32 start = 0;
    qint32 limit = 0;
};

class StockKlineRsp : public StockTrendRsp
{
};

class StockKlineThread : public RestThread
{
    Q_OBJECT
public:
    explicit StockKlineThread(QObject *parent = nullptr);
    qint32 start = 0;
    qint32 limit = 0;
    QString securitycode;
signals:
    void stockKlineResults(Viroz::StockKlineRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::MarginTradingAllRsp *)
Q_DECLARE_METATYPE(Viroz::TradeMarketTopRsp *)
Q_DECLARE_METATYPE(Viroz::StockTrendRsp *)
Q_DECLARE_METATYPE(Viroz::StockKlineRsp *)
