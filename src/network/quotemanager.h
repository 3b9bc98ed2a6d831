#pragma once

#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/tick.h"
#include "domain/trend.h"

#include "network/ansycsocket.h"
#include "network/keptreplies.h"
#include "network/replytable.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QTimer;

namespace tars {
class MapProtoLite;
}

namespace Viroz {

class QuoteThread;

// Request hub of the quote connection: intraday lines, K-line bars, snapshots, trades and
// call-auction ticks. A sender files the request under the key "<function>_<winId>"; the reply
// with the same request id is decoded on the quote thread, kept under that key and announced
// with onQuoteReceiveData(winId, function); the asking window then takes it once with the
// function's getter and owns it.
class QuoteManager : public QObject
{
    Q_OBJECT

public:
    // With the connection's reply timeout, a stalled server shows as down within 20 s.
    static constexpr int kDefaultHeartbeatInterval = 10000;

    static QuoteManager *instance();

    // GUI thread. start() once per sign-in, release() when the account is switched.
    void start();
    void release();
    bool isConnected() const;
    // The connection was up and has dropped: requests made now go nowhere, and those wanted
    // still are asked for again once it is back (its connected signal).
    bool isLost() const;
    // Connects now, on the quote thread; returns at once.
    void tryToConnect();

    // Test and deployment hooks; they take effect at the next start() (the heartbeat interval
    // at the next connect).
    void setEndpointProvider(AnsycSocket::EndpointProvider provider);
    void setReconnectInterval(int msec);
    void setHeartbeatInterval(int msec);

    // GUI thread (sendQuote also from the subscribe thread).
    void sendTrends(TrendReq request, ulong winId);
    void sendKlines(KLineReq request, ulong winId);
    void sendQuote(QuoteReq request, ulong winId);
    void sendTick(TickReq request, ulong winId);
    void sendAutionTick(TrendReq request, ulong winId);

    // Each returns the reply kept for (winId, function) and forgets the request, or null when
    // no reply of that class is kept. The caller owns the record.
    TrendRsp *getTrendsResult(ulong winId, const QString &function);
    KLineRsp *getKlinesResult(ulong winId, const QString &function);
    QuoteRsp *getQuoteResult(ulong winId, const QString &function);
    TickRsp *getTickResult(ulong winId, const QString &function);
    TrendRsp *getAutionTickResult(ulong winId, const QString &function);
    // Hands a K-line reply back once its bars were taken: the window's next K-line reply is
    // decoded over it (see readReplyOver) instead of into a new record.
    void keepKlinesResult(ulong winId, std::unique_ptr<KLineRsp> reply);

    // A window that goes away calls this with its id: its requests are forgotten and replies
    // kept for it are freed.
    void releaseWindow(ulong winId);

signals:
    void onQuoteReceiveData(ulong winId, const QString &function);
    void quoteConnected();
    void quoteDisconnected();
    void sendQuoteMessage(const QByteArray &frame);
    void sendQuoteHeartbeat(const QByteArray &frame);
    void startToWork();

public slots:
    // Quote thread, called directly by the socket and the timer.
    void onQuoteSocketConnected();
    void onQuoteReciveData(tars::MapProtoLite *proto);
    void onQuoteSocketDisconnected();
    void processHeartbeat();

private:
    QuoteManager();
    ~QuoteManager() override;

    template<typename Request>
    void sendRequest(
        const Request &request, ulong winId, const char *label, const QString &code = QString());
    template<typename Reply>
    Reply *takeResult(ulong winId, const QString &function);

    void _packageRequests(ulong winId, const QString &function, int requestId);
    void heartBeat();

    AnsycSocket *socket = nullptr;
    QuoteThread *thread = nullptr;
    QTimer *heartbeatTimer = nullptr;
    ReplyTable replies;
    KeptReplies keptReplies;
    AnsycSocket::EndpointProvider m_endpointProvider;
    int m_reconnectInterval = AnsycSocket::kDefaultReconnectInterval;
    std::atomic_int m_heartbeatInterval { kDefaultHeartbeatInterval };
};

} // namespace Viroz
