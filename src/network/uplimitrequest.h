/*
 * Declares two REST exchanges about limit-up stocks, each as a request, a reply and a thread that
 * joins them. A caller creates the thread, connects to its result signal and starts it; the
 * single-stock thread also needs its stock code first.
 */
#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QMetaType>
#include <QStringList>

namespace Viroz {

// The facts of one stock's limit-up today: "/market/stockDraught/getRealTimeLimitData".
class RealTimeUplimitDataReq : public RestRequest
{
public:
    explicit RealTimeUplimitDataReq(const RestEndpoints &endpoints);
    void packageParam() override;

    // Goes into the body when packageParam() runs, so it must be set before that.
    QString stockCode;
};

// Read whatever the code says; texts only from JSON strings.
class RealTimeUplimitDataRsp : public RestResponse
{
public:
    void parserRespose() override;

    QString codeText;
    QString msg;
    QString tradeDate;
    QString firstLimitUpTime;
    QString lastLimitUpTime;
    QString reason;
    QString openLimitNum;
    QString stockLimitUpInfo;
    QString limitUpRatio;
    // Unlike the texts above, numbers and booleans are kept here too, converted to text.
    QStringList stockDraughtNameList;
};

class RealTimeUplimitDataThread : public RestThread
{
    Q_OBJECT

public:
    explicit RealTimeUplimitDataThread(QObject *parent = nullptr);

    // Read by run() on the new thread: set it before start() and leave it alone until run() has
    // copied it.
    QString stockCode;

signals:
    void RealTimeUplimitDataResults(Viroz::RealTimeUplimitDataRsp *reply);

protected:
    void run() override;
};

// The limit-up analysis ("/market/stockDraught"): an empty form body, an envelope reply.
class LimitUpAnalyseReq : public RestRequest
{
public:
    explicit LimitUpAnalyseReq(const RestEndpoints &endpoints);
};

class LimitUpAnalyseRsp : public RestResponse
{
public:
    void parserRespose() override;
};

class LimitUpAnalysThread : public RestThread
{
    Q_OBJECT

public:
    explicit LimitUpAnalysThread(QObject *parent = nullptr);

signals:
    void limitUpAnalyseResults(Viroz::LimitUpAnalyseRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

// Must stand outside the namespace, since the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(Viroz::RealTimeUplimitDataRsp *)
Q_DECLARE_METATYPE(Viroz::LimitUpAnalyseRsp *)
