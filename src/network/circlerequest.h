#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QList>
#include <QMetaType>

namespace Viroz {

// One circle by id: "/jlls/circle/getCircleById". The reply carries only the envelope.
class GetCircleReq : public RestRequest
{
public:
    explicit GetCircleReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString circleId;
};

class GetCircleRsp : public RestResponse
{
public:
    void parserRespose() override;
};

// Nothing needs the reply: with no receiver connected the thread frees it.
class GetCircleThread : public RestThread
{
    Q_OBJECT

public:
    explicit GetCircleThread(QObject *parent = nullptr);

    QString circleId;
    QString accessToken; // bare token

signals:
    void getCircleResults(Viroz::GetCircleRsp *reply);

protected:
    void run() override;
};

struct MarketLiveSec
{
    float fUpPct = 0;
    QString sDtSecCode;
    QString sSecName;
};

struct MarketLiveChange
{
    MarketLiveSec stSec;
    QList<MarketLiveSec> vFrontItem;
};

// One live market message.
struct MarketLive
{
    bool bDraw = false;
    bool bOnline = false;
    bool bOperation = false;
    int eDrawColor = 0;
    int iMsgType = 0;
    qint64 iTime = 0;
    int iType = 0;
    QString sDisplayMsg;
    QString sMessage;
    QString sMsgDescribe;
    MarketLiveChange stChangeMsg;
};

// The live market messages: "/quote/getMarketQuotation?action=getLiveExList&type=1".
class MarketQuotationReq : public RestRequest
{
public:
    explicit MarketQuotationReq(const RestEndpoints &endpoints);
    void packageParam() override;
};

// The messages of "content" (a JSON text), in reverse reply order.
class MarketQuotationRsp : public RestResponse
{
public:
    void parserRespose() override;

    QList<MarketLive> liveList;
};

class MarketQuotationThread : public RestThread
{
    Q_OBJECT

public:
    explicit MarketQuotationThread(QObject *parent = nullptr);

    QString accessToken; // bare token

signals:
    void queryMarketQuotationResults(Viroz::MarketQuotationRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::GetCircleRsp *)
Q_DECLARE_METATYPE(Viroz::MarketQuotationRsp *)
