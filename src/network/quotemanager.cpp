/*
 * Keeps the single quote connection and matches its replies to the windows that asked. A send call
 * files the request id under its window and function, then passes the encoded frame to the socket,
 * which lives on a thread of its own. The reply comes back on that thread, is decoded and stored,
 * and a signal tells the window to fetch it with the matching get call. start() must come before
 * the first send, because it makes the socket and the connections that carry the frames.
 */
#include "network/quotemanager.h"

#include "core/tracelog.h"

#include "network/ansycsocket.h"
#include "network/hubthread.h"
#include "network/quotethread.h"
#include "network/replyrule.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <QDebug>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

// These names select the reply type in newReply() and are compared with the name in the packet, so
// they must match what the requests give as funcName().
const QString kTrend = QStringLiteral("getTrend");
const QString kKLine = QStringLiteral("getKLine");
const QString kQuote = QStringLiteral("getQuote");
const QString kTick = QStringLiteral("getTick");
const QString kCallAutionTick = QStringLiteral("getCallAutionTick");

// The reply record of a function of the quote connection; null for any other name.
std::unique_ptr<Quelt::protocol::Message> newReply(const QString &function)
{
    if (function == kTrend)
        return std::make_unique<TrendRsp>();
    if (function == kKLine)
        return std::make_unique<KLineRsp>();
    if (function == kQuote)
        return std::make_unique<QuoteRsp>();
    if (function == kTick)
        return std::make_unique<TickRsp>();
    // Answered with the same record type as getTrend, which is why getAutionTickResult() also
    // returns a TrendRsp.
    if (function == kCallAutionTick)
        return std::make_unique<TrendRsp>();
    return nullptr;
}

} // namespace

QuoteManager *QuoteManager::instance()
{
    // Created once, on first use, thread-safely; never destroyed.
    static QuoteManager *const manager = new QuoteManager;
    return manager;
}

QuoteManager::QuoteManager()
    : QObject(nullptr)
{ }

QuoteManager::~QuoteManager()
{
    release();
}

void QuoteManager::start()
{
    // A second call while running does nothing; after release() the thread is null again and a new
    // one can be started.
    if (thread)
        return;

    thread = new QuoteThread;
    // Made without a parent, because Qt refuses to move an object with a parent to another thread.
    // Its settings are made before moveToThread(), while it still belongs to the calling thread.
    socket = new AnsycSocket;
    socket->setSocketType(AnsycSocket::QuoteSocket);
    if (m_endpointProvider)
        socket->setEndpointProvider(m_endpointProvider);
    socket->setReconnectInterval(m_reconnectInterval);
    socket->setGreeting(&heartbeatFrame);
    socket->moveToThread(thread);

    // The timer and the socket belong to the quote thread and are destroyed there, as it ends.
    connect(
        thread, &QThread::finished, this,
        [this] {
            // finished is emitted by the ending thread itself, and the direct connection keeps
            // this code there; a QTimer must not be stopped from another thread.
            delete heartbeatTimer;
            heartbeatTimer = nullptr;
            // Cut off before the delete, so that a signal sent while the socket is being destroyed
            // does not come back into this object.
            socket->disconnect(this);
            delete socket;
            socket = nullptr;
        },
        Qt::DirectConnection);

    // These three use the default connection type, which queues a call made from another thread. A
    // frame sent from the GUI thread is therefore written on the quote thread, while a heartbeat
    // emitted on the quote thread goes straight through.
    connect(this, &QuoteManager::startToWork, socket, &AnsycSocket::beginToWork);
    connect(this, &QuoteManager::sendQuoteMessage, socket, &AnsycSocket::send);
    connect(this, &QuoteManager::sendQuoteHeartbeat, socket, &AnsycSocket::sendHeartbeat);
    // This object does not live on the quote thread, so a default connection would queue these
    // slots to its own thread. Direct connections run them on the quote thread, where the timer
    // has to be made and the replies are decoded.
    connect(socket, &AnsycSocket::quoteSocketConnected, this, &QuoteManager::onQuoteSocketConnected,
        Qt::DirectConnection);
    connect(socket, &AnsycSocket::quoteSocketReceivedData, this, &QuoteManager::onQuoteReciveData,
        Qt::DirectConnection);
    connect(socket, &AnsycSocket::quoteSocketDisconnected, this,
        &QuoteManager::onQuoteSocketDisconnected, Qt::DirectConnection);

    thread->start(QThread::InheritPriority);
    // The thread need not have reached its event loop yet; the call waits in the socket's event
    // queue until it does.
    emit startToWork();
}

// Must be called from a thread other than the quote thread, which cannot wait for itself. The
// pending requests are forgotten first, so a reply that still arrives for one of them finds no
// window. wait() returns after the finished handler has deleted the timer and the socket, and then
// the thread object can go.
void QuoteManager::release()
{
    replies.forgetRequests();
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
}

bool QuoteManager::isConnected() const
{
    // Before start() and after release() there is no socket, and both isConnected() and isLost()
    // are false; a false isLost() alone does not mean there is a connection.
    return socket && socket->isConnected();
}

bool QuoteManager::isLost() const
{
    return socket && socket->isLost();
}

void QuoteManager::tryToConnect()
{
    // Queued so that the connection is opened on the socket's own thread; the call returns before
    // the attempt is made.
    if (socket)
        QMetaObject::invokeMethod(socket, &AnsycSocket::newTcpConnect, Qt::QueuedConnection);
}

void QuoteManager::setEndpointProvider(AnsycSocket::EndpointProvider provider)
{
    // Read by start(), as is the reconnect interval, so a change made while running waits for the
    // next start. The heartbeat interval is read at each new connection instead.
    m_endpointProvider = std::move(provider);
}

void QuoteManager::setReconnectInterval(int msec)
{
    m_reconnectInterval = msec;
}

void QuoteManager::setHeartbeatInterval(int msec)
{
    m_heartbeatInterval = msec;
}

// Common path of the five send calls. The request is filed before its frame leaves, so a quick
// reply cannot arrive ahead of its entry and be dropped as unknown.
template<typename Request>
void QuoteManager::sendRequest(
    const Request &request, ulong winId, const char *label, const QString &code)
{
    tars::MapProtoLite packet;
    packet.setFuncName(request.funcName());
    packet.setServantName(request.servantName());
    {
        // Filed while the id is held, so that ids reach the pending map in the order taken.
        RequestIdLock id;
        packet.setRequestId(id.id());
        _packageRequests(winId, request.funcName(), id.id());
    }
    packet.write(QStringLiteral("req"), request);
    const QByteArray frame = packet.encode();
    // On its way before the log line is written, which would only delay it.
    emit sendQuoteMessage(frame);

    // Checked first, so that no log text is put together when tracing is off.
    if (!lcTrace().isDebugEnabled())
        return;
    // The line is written out when the QDebug object is destroyed at the end of the function,
    // which lets the code be added in between.
    QDebug line = QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC)
                      .debug(lcTrace())
                      .noquote();
    line << QString::fromUtf8(label);
    if (!code.isEmpty())
        line << code;
    line << request.funcName() << " send len: " << frame.size();
}

void QuoteManager::sendTrends(TrendReq request, ulong winId)
{
    sendRequest(request, winId, "分时请求", request.sDtSecCode);
}

void QuoteManager::sendKlines(KLineReq request, ulong winId)
{
    sendRequest(request, winId, "kline请求", request.sDtSecCode);
}

void QuoteManager::sendQuote(QuoteReq request, ulong winId)
{
    sendRequest(request, winId, "quote请求");
}

void QuoteManager::sendTick(TickReq request, ulong winId)
{
    sendRequest(request, winId, "tick请求");
}

void QuoteManager::sendAutionTick(TrendReq request, ulong winId)
{
    // Changes only this function's copy of the request. It has to come before sendRequest(), which
    // reads the function name and files the request under it.
    request.setCallAutionTick();
    sendRequest(request, winId, "集合竞价请求");
}

void QuoteManager::_packageRequests(ulong winId, const QString &function, int requestId)
{
    replies.file(function, winId, requestId);
}

// Takes the stored record out and passes it to the caller, who must delete it. If there is none,
// or it is of another type, the result is null, and a record of the wrong type is destroyed on
// return: asking getTrendsResult() for "getKLine" loses that K-line reply.
template<typename Reply>
Reply *QuoteManager::takeResult(ulong winId, const QString &function)
{
    std::unique_ptr<Quelt::protocol::Message> record = replies.take(function, winId);
    auto *reply = dynamic_cast<Reply *>(record.get());
    if (reply)
        record.release();
    return reply;
}

TrendRsp *QuoteManager::getTrendsResult(ulong winId, const QString &function)
{
    return takeResult<TrendRsp>(winId, function);
}

KLineRsp *QuoteManager::getKlinesResult(ulong winId, const QString &function)
{
    return takeResult<KLineRsp>(winId, function);
}

QuoteRsp *QuoteManager::getQuoteResult(ulong winId, const QString &function)
{
    return takeResult<QuoteRsp>(winId, function);
}

TickRsp *QuoteManager::getTickResult(ulong winId, const QString &function)
{
    return takeResult<TickRsp>(winId, function);
}

TrendRsp *QuoteManager::getAutionTickResult(ulong winId, const QString &function)
{
    return takeResult<TrendRsp>(winId, function);
}

void QuoteManager::keepKlinesResult(ulong winId, std::unique_ptr<KLineRsp> reply)
{
    // The window gives up a reply it no longer needs, so that the next K-line decode for it can
    // reuse the record.
    keptReplies.keep(kKLine, winId, std::move(reply));
}

// Both stores are keyed by window id, so both must be cleared; otherwise a kept K-line record
// would outlive its window.
void QuoteManager::releaseWindow(ulong winId)
{
    replies.releaseWindow(winId);
    keptReplies.releaseWindow(winId);
}

// Runs on the quote thread. The name and id are copied out of the packet at once, because the
// announcement below needs the name after decoding.
void QuoteManager::onQuoteReciveData(tars::MapProtoLite *proto)
{
    if (!proto)
        return;
    const QString function = proto->getFuncName();
    const int requestId = proto->getRequestId();

    ulong winId = 0;
    QString filedFunction;
    if (!replies.find(requestId, &winId, &filedFunction))
        return; // keep-alive replies, superseded and already fetched requests

    // A reply under another name than the one filed is not stored: if request 12 went out as
    // getTrend and comes back as getKLine, nothing is decoded. The window is still told, so it
    // must accept a null result.
    if (function == filedFunction) {
        // A K-line reply its window handed back is decoded over; one that fails to decode goes
        // with the failure, and the next reply starts afresh.
        replies.store(function, winId, requestId,
            keptReplies.decode(
                *proto, function, winId, [&function] { return newReply(function); },
                "QuoteManager"));
    }
    // Announced after storing, so the reply is in place when the window fetches it. The lambda
    // holds copies, since it may run after this call has returned.
    announceOnHubThread(
        this, [this, winId, function] { emit onQuoteReceiveData(winId, function); });
}

void QuoteManager::onQuoteSocketConnected()
{
    qCDebug(lcTrace).noquote() << "QuoteManager connected!!!";
    // Made here and not in the constructor so that the timer belongs to the quote thread and fires
    // there. One that is still present is reused, and start() begins its interval anew.
    if (!heartbeatTimer) {
        heartbeatTimer = new QTimer;
        connect(heartbeatTimer, &QTimer::timeout, this, &QuoteManager::processHeartbeat,
            Qt::DirectConnection);
    }
    heartbeatTimer->start(m_heartbeatInterval);
    emit quoteConnected();
}

void QuoteManager::processHeartbeat()
{
    qCDebug(lcTrace).noquote() << "quote timer";
    if (!socket)
        return;
    if (socket->isConnected())
        heartBeat();
    else
        socket->newTcpConnect();
}

void QuoteManager::heartBeat()
{
    emit sendQuoteHeartbeat(heartbeatFrame());
}

void QuoteManager::onQuoteSocketDisconnected()
{
    // The timer doubles as the mark of an established connection. A further disconnect, or one
    // before any connection was made, finds none and returns, so quoteDisconnected is emitted once
    // for each connection that had been announced.
    if (!heartbeatTimer)
        return;
    heartbeatTimer->stop();
    delete heartbeatTimer;
    heartbeatTimer = nullptr;
    emit quoteDisconnected();
}

} // namespace Viroz

#include "moc_quotemanager.cpp"
#include "moc_quotethread.cpp"
