/*
 * Sends packaged requests over one socket on its own thread and matches replies to the windows
 * that asked. A request gets an id, is filed in the reply table and leaves as an encoded frame
 * through a signal to the socket. A reply comes back on the connection thread, is looked up by
 * that id, decoded into the record class its function name selects, stored, and only then
 * announced, so that a getter called on the announcement finds it. start() wires socket and thread
 * together, and release() takes them down in the reverse direction. The reply tables are shared
 * between the threads, while the heartbeat timer belongs to the connection thread.
 */
#include "network/sourcemanager.h"

#include "cache/cachemanager.h"
#include "core/deploymentsettings.h"
#include "core/environmentoflinux.h"
#include "core/tracelog.h"
#include "domain/baseinfo.h"
#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/capitalflow.h"
#include "domain/chipdist.h"
#include "domain/clientidentity.h"
#include "domain/commonsearch.h"
#include "domain/duokong.h"
#include "domain/earneffect.h"
#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/kline.h"
#include "domain/lhb.h"
#include "domain/macdcloudparam.h"
#include "domain/marketanalysis.h"
#include "domain/marketbreadth.h"
#include "domain/platechance.h"
#include "domain/portfolio.h"
#include "domain/quotesort.h"
#include "domain/stocklimit.h"
#include "domain/stockplate.h"
#include "domain/stockpolicy.h"
#include "domain/strategydetail.h"
#include "domain/strategylist.h"
#include "domain/tick.h"
#include "domain/trend.h"
#include "domain/unusualrecord.h"
#include "domain/widthindicator.h"
#include "network/hubthread.h"
#include "network/replyrule.h"
#include "network/sourceportfoliotransport.h"
#include "network/sourcethread.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHash>
#include <QTimer>

#include <exception>
#include <memory>

namespace Viroz {

using Quelt::protocol::Message;

namespace {

// The cache manager reaches the hub through this, so that it can listen to replies without
// depending on the network library.
[[maybe_unused]] const bool s_providerInstalled = [] {
    // A function is registered rather than the object itself, so the hub is made when the cache
    // manager first asks for it and not while static objects are still being set up.
    CacheManager::setSourceManagerProvider([]() -> QObject * { return SourceManager::instance(); });
    CacheManager::setPortfolioTransport(SourcePortfolioTransport::instance());
    return true;
}();

using ReplyFactory = Message *(*)();

// Gives each record class a plain function of one common type, so that the table below can hold
// them side by side. The caller owns the new record.
template<class T>
Message *createReply()
{
    return new T;
}

// Which record each function's reply is decoded into.
const QHash<QString, ReplyFactory> &replyFactories()
{
    // The key must match the function name in the reply exactly, including case. Two functions may
    // share a class, as getPriceTick and getLevel2PriceTick do. A function without an entry is
    // still announced to its window, but nothing is stored and its getter returns null, so a new
    // request needs a line here as well as a getter.
    static const QHash<QString, ReplyFactory> factories = {
        { QStringLiteral("getRealMarketZDFBRsp"), &createReply<RealMarketZDFBRsp> },
        { QStringLiteral("stockCloudParamMACDQuery"), &createReply<StockCloudParamMACDRsp> },
        { QStringLiteral("queryPortfolio"), &createReply<QueryPortfolioRsp> },
        { QStringLiteral("getPCQuotePortfiliSort"), &createReply<RDQuoteportfiliRsp> },
        { QStringLiteral("doCommonSearch"), &createReply<CommonSearchRsp> },
        { QStringLiteral("getTradingTime"), &createReply<TradingTimeRsp> },
        { QStringLiteral("getRtMinEx"), &createReply<RtMinRsp> },
        { QStringLiteral("getRealMarketQRDes"), &createReply<RealMarketQRRsp> },
        { QStringLiteral("getChangeStatDesc"), &createReply<ChangeStatRsp> },
        { QStringLiteral("getPCQuoteSort"), &createReply<RDQuoteSortRsp> },
        { QStringLiteral("savePortfolio"), &createReply<SavePortfolioRsp> },
        { QStringLiteral("getSecBaseInfo"), &createReply<SecBaseInfoRsp> },
        { QStringLiteral("getPCQuotePlateStockListSort"), &createReply<RDQuotePlateStockListRsp> },
        { QStringLiteral("getBullBearTrendSecSignal"), &createReply<BullBearTrendSigRsp> },
        { QStringLiteral("getBullBearTrendList"), &createReply<BullBearTrendListRsp> },
        { QStringLiteral("getBullBearCalendar"), &createReply<BullBearCalendarRsp> },
        { QStringLiteral("getHisChipDistSimple"), &createReply<HisChipDistRsp> },
        { QStringLiteral("getLHBStockListExt"), &createReply<LHBStockListRsp> },
        { QStringLiteral("getLHBStockDetailExt"), &createReply<LHBStockDetailExtRsp> },
        { QStringLiteral("getLHBHistoryDateList"), &createReply<LHBHistoryDateRsp> },
        { QStringLiteral("getBullBearSimpleSignal"), &createReply<BullBearSimpleSignalRsp> },
        { QStringLiteral("getBullBearPolicyList"), &createReply<BullBearPolicyListRsp> },
        { QStringLiteral("getBullBearMonitorList"), &createReply<BullBearMonitorListRsp> },
        { QStringLiteral("getBullBearPeriodBS"), &createReply<BullBearPeriodBSRsp> },
        { QStringLiteral("getBullBearTrendSecSignalExt"), &createReply<BullBearTrendSigExtRsp> },
        { QStringLiteral("getTrendMarketQRDes"), &createReply<QRTrendRsp> },
        { QStringLiteral("getPlateIndexChangeStat"), &createReply<PlateChangeStatRsp> },
        { QStringLiteral("getIndexLimitInfo"), &createReply<IndexLimitInfoRsp> },
        { QStringLiteral("getLimitSummary"), &createReply<LimitSummaryRsp> },
        { QStringLiteral("getPCQuoteIndexStockListSort"), &createReply<RDQuoteIndexStockListRsp> },
        { QStringLiteral("getSHZHCapitalFlowTrend"), &createReply<SHZHCapitalFlowTrendRsp> },
        { QStringLiteral("getCodeDividendInfo"), &createReply<CodeDividendInfoRsp> },
        { QStringLiteral("getBullBearBSPoint"), &createReply<BullBearBSPointRsp> },
        { QStringLiteral("getUnusualRecordSecond"), &createReply<UnusualRecordSecondRsp> },
        { QStringLiteral("getDuoKongBSPoint"), &createReply<DuoKongBSPointRsp> },
        { QStringLiteral("getDuoKongSecSignal"), &createReply<DuoKongSigRsp> },
        { QStringLiteral("getDuoKongList"), &createReply<DuoKongListRsp> },
        { QStringLiteral("getProPlateChance"), &createReply<ProPlateChanceRsp> },
        { QStringLiteral("getMarketAnalysis"), &createReply<MarketAnalysisRsp> },
        { QStringLiteral("getStrategyPCDetail"), &createReply<StraPCDetailRsp> },
        { QStringLiteral("getStrategySelectList"), &createReply<StrategySelectRsp> },
        { QStringLiteral("getProMarketAnalysis"), &createReply<ProMarketAnaRsp> },
        { QStringLiteral("getBullBearPolicyCalendar"), &createReply<BullBearPolicyCalendarRsp> },
        { QStringLiteral("getMarketAnalysisOtherEx"), &createReply<MarketAnalysisOtherRspEx> },
        { QStringLiteral("getPlateChanceDataEx"), &createReply<PlateChanceRsp> },
        { QStringLiteral("getHisQuote"), &createReply<HisQuoteRsp> },
        { QStringLiteral("getStockPlateDetail"), &createReply<StockPlateDetailRsp> },
        { QStringLiteral("getQuoteAdaptCapitalDDZ"), &createReply<QuoteAdaptCapitalDDZRsp> },
        { QStringLiteral("getGgtTopTen"), &createReply<GgtTopTenRsp> },
        { QStringLiteral("getSHZHCapitalFlowHis"), &createReply<SHZHCapitalFlowTrendRsp> },
        { QStringLiteral("getHSHKCapitalFlowKline"), &createReply<HSHKCapitalFlowKlineRsp> },
        { QStringLiteral("getGgtTradeDate"), &createReply<GgtTradeDateRsp> },
        { QStringLiteral("getWidthIndicator"), &createReply<WidthIndicatorCalcRsp> },
        { QStringLiteral("getQuoteAdapt5DayCapitalDDZ"), &createReply<QuoteAdapt5DayCapitalRsp> },
        { QStringLiteral("getHSHKSort"), &createReply<HSHKSortRsp> },
        { QStringLiteral("getPriceTick"), &createReply<PriceTickRsp> },
        { QStringLiteral("getLevel2PriceTick"), &createReply<PriceTickRsp> },
        { QStringLiteral("getHSHKPositionKline"), &createReply<HSHKPositionKlineRsp> },
        { QStringLiteral("getQRR5Days"), &createReply<QRR5DayRsp> },
    };
    return factories;
}

} // namespace

SourceManager *SourceManager::instance()
{
    // Created once, on first use, thread-safely; never destroyed.
    static SourceManager *const manager = new SourceManager;
    return manager;
}

SourceManager::SourceManager()
    : QObject(nullptr)
    , packageName(DeploymentSettings::value(QStringLiteral("identity/packageName")).toString())
    , platform(QStringLiteral("PCMac"))
{
    // The GUID waits for its first use: it may need the cache manager, which makes this object
    // while it is being made itself.
    ClientIdentity::setAppId(packageName);
}

SourceManager::~SourceManager() = default;

void SourceManager::start()
{
    // A second start would open a second connection whose replies are dispatched twice.
    if (sourceThread)
        return;
    // Everything up to moveToThread() is set while the socket still belongs to the calling thread
    // and no connection thread is running, so these plain setters need no locking.
    sourceThread = new SourceThread;
    socket = new AnsycSocket;
    socket->setSocketType(AnsycSocket::SourceSocket);
    // Without a provider of its own the hub leaves the socket's endpoint choice untouched.
    if (endpointProvider)
        socket->setEndpointProvider(endpointProvider);
    socket->setReconnectInterval(reconnectInterval);
    // The function is passed, not a finished frame. It is the same one heartBeat() uses, so
    // greeting and keep-alive are built alike.
    socket->setGreeting(&heartbeatFrame);
    socket->moveToThread(sourceThread);

    // These three connections are automatic: Qt compares threads at each emit. A frame sent from
    // the GUI thread is queued to the socket's thread, while a heartbeat emitted by the timer on
    // the connection thread calls the socket directly.
    connect(this, &SourceManager::startToWork, socket, &AnsycSocket::beginToWork);
    connect(this, &SourceManager::sendSourceMessage, socket, &AnsycSocket::send);
    connect(this, &SourceManager::sendSourceHeartbeat, socket, &AnsycSocket::sendHeartbeat);
    // The three socket signals are connected directly so that their handlers run on the connection
    // thread. An automatic connection would queue them to the thread this object lives in, which
    // would move the decoding there and create the heartbeat timer on the wrong thread.
    connect(socket, &AnsycSocket::sourceSocketConnected, this,
        &SourceManager::onSourceSocketConnected, Qt::DirectConnection);
    connect(socket, &AnsycSocket::sourceSocketDisconnected, this,
        &SourceManager::onSourceSocketDisconnected, Qt::DirectConnection);
    connect(socket, &AnsycSocket::sourceSocketReceivedData, this,
        &SourceManager::onSourceReciveData, Qt::DirectConnection);

    // The socket and the heartbeat timer belong to the connection thread; they go with it, on
    // that thread, once its event loop has stopped.
    AnsycSocket *const ownSocket = socket;
    // QThread emits finished from the ending thread itself, so with a direct connection this
    // handler runs there. The socket is captured as a local copy because release() resets the
    // member.
    connect(
        sourceThread, &QThread::finished, sourceThread,
        [this, ownSocket] {
            // Disconnecting first keeps signals emitted during the socket's destruction from
            // reaching the hub, which would otherwise report a dropped connection in the middle of
            // a shutdown.
            ownSocket->disconnect(this);
            delete ownSocket;
            stopHeartbeat();
        },
        Qt::DirectConnection);

    sourceThread->start();
    // The call is queued to the socket and waits there until the new thread's event loop runs, so
    // it does not matter how soon after start() it is emitted.
    emit startToWork();
}

void SourceManager::release()
{
    // Clearing the pending entries first means that frames still arriving while the thread winds
    // down find no request and are dropped.
    replies.clear();
    keptReplies.clear();
    if (sourceThread) {
        // quit() only asks the event loop to end. wait() blocks until the thread is done,
        // including the finished handler that deletes the socket and the timer. Calling this from
        // the connection thread would make it wait for itself.
        sourceThread->quit();
        sourceThread->wait();
        delete sourceThread;
        sourceThread = nullptr;
        // The finished handler has already deleted the socket. Setting the pointer to null turns
        // the delete below into a no-op instead of a second deletion.
        socket = nullptr;
    }
    // Only when the thread never ran: otherwise both went with it.
    delete socket;
    socket = nullptr;
    // Does nothing when the finished handler has already removed the timer.
    stopHeartbeat();
}

void SourceManager::tryToConnect()
{
    // Queued because the socket may only be worked on its own thread. Before start() and after
    // release() there is no socket and the call does nothing.
    if (socket)
        QMetaObject::invokeMethod(socket, &AnsycSocket::newTcpConnect, Qt::QueuedConnection);
}

bool SourceManager::isConnected() const
{
    return socket && socket->isConnected();
}

bool SourceManager::isLost() const
{
    // Without a socket both this and isConnected() are false, so a hub that was not started counts
    // as neither connected nor lost.
    return socket && socket->isLost();
}

QByteArray SourceManager::getGUID() const
{
    // Concurrent first callers wait here until one of them has finished, and later calls just read
    // the stored value. Should the work throw, the flag stays unset and the next call tries again.
    // The members are mutable because this happens in a const getter.
    std::call_once(guidOnce, [this] {
        const environmentoflinux machine;
        // The cache manager is asked for its key only when the serial number is shared; otherwise
        // an empty key is passed, which deviceGuid() ignores.
        guid = deviceGuid(machine,
            machine.serialNumberIsShared() ? CacheManager::instance()->deviceKey() : QByteArray());
        ClientIdentity::setDeviceGuid(guid);
    });
    return guid;
}

QByteArray SourceManager::deviceGuid(const environmentoflinux &machine, const QByteArray &userKey)
{
    QByteArray text = machine.serialNumber().toUtf8();
    if (machine.serialNumberIsShared())
        text += userKey;
    // The inner digest is hashed as text: 16 bytes become 32 hexadecimal characters, and those 32
    // go into the outer hash, whose 16 raw bytes are the result. Dropping toHex() here or adding
    // one below would give every device a different GUID.
    const QByteArray inner = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    return QCryptographicHash::hash(inner, QCryptographicHash::Md5);
}

void SourceManager::releaseWindow(ulong winId)
{
    // Both tables hold records per window, so both must forget it. A reply that comes in
    // afterwards finds no entry and is dropped.
    replies.releaseWindow(winId);
    keptReplies.releaseWindow(winId);
}

bool SourceManager::awaitsReply(ulong winId, const QString &function) const
{
    return replies.awaits(function, winId);
}

void SourceManager::setEndpointProvider(AnsycSocket::EndpointProvider provider)
{
    endpointProvider = std::move(provider);
}

void SourceManager::setReconnectInterval(int msec)
{
    // A plain int is enough here, since only start() reads it and both run on the GUI thread.
    reconnectInterval = msec;
}

void SourceManager::setHeartbeatInterval(int msec)
{
    // Atomic because the connection thread reads it in onSourceSocketConnected(). A timer already
    // running keeps its old interval until the next connect.
    heartbeatInterval = msec;
}

void SourceManager::_packageRequests(ulong winId, const QString &function, int requestId)
{
    replies.file(function, winId, requestId);
}

// The common path of all the send templates. A null token leaves the packet context out, whereas
// an empty one still sends GUID and TOKEN; a null traceLabel suppresses the debug line, whereas an
// empty one only drops its prefix.
void SourceManager::packageRequest(const Message &record, const QString &servant,
    const QString &function, ulong winId, const QString *token, const QString *traceLabel)
{
    tars::MapProtoLite packet;
    packet.setFuncName(function);
    packet.setServantName(servant);
    {
        // Taking the id and filing it happen under one lock, so the newest id is also the one left
        // in the table. If window 7 asks for getHisQuote with id 41 and again with id 42, the
        // entry holds 42 and the reply to 41 is no longer found. The filing must come before the
        // frame is sent, or a quick reply could arrive with no entry. Encoding stays outside the
        // lock so that other senders are not held up by it.
        RequestIdLock lock;
        packet.setRequestId(lock.id());
        _packageRequests(winId, function, lock.id());
    }
    if (token) {
        packet.setRequestPacketContext(QStringLiteral("GUID"), DeploymentSettings::appGuid());
        packet.setRequestPacketContext(QStringLiteral("TOKEN"), *token);
    }
    packet.write(QStringLiteral("req"), record);
    const QByteArray frame = packet.encode();
    if (traceLabel)
        qCDebug(lcTrace).noquote() << *traceLabel + function + QStringLiteral(" send len: ")
                + QString::number(frame.size());
    // While no socket exists nothing is connected to this signal and the frame is gone; it is not
    // kept for a later start().
    emit sendSourceMessage(frame);
}

void SourceManager::heartBeat()
{
    // Nothing is filed for this packet, which is why its reply is dropped in onSourceReciveData().
    emit sendSourceHeartbeat(heartbeatFrame());
}

void SourceManager::processHeartbeat()
{
    qCDebug(lcTrace) << "source timer";
    heartBeat();
}

void SourceManager::onSourceSocketConnected()
{
    qCDebug(lcTrace) << "SourceManager connected!!!";
    // A QTimer works on the thread that creates it, so it is made here, on the connection thread,
    // and not in the constructor or start().
    if (!heartbeatTimer) {
        heartbeatTimer = new QTimer;
        // Direct for the same reason as the socket's signals: the hub lives on another thread, and
        // a queued timeout would make the heartbeat depend on that thread being free.
        connect(heartbeatTimer, &QTimer::timeout, this, &SourceManager::processHeartbeat,
            Qt::DirectConnection);
    }
    // Starting a running timer restarts it, so a repeated connect neither adds a second heartbeat
    // nor keeps an outdated interval.
    heartbeatTimer->start(heartbeatInterval.load());
    emit sourceConnected();
}

void SourceManager::onSourceSocketDisconnected()
{
    // The timer doubles as the mark that the connection was up. A failed first attempt, or a
    // second disconnect in a row, finds none and is not announced, so sourceDisconnected follows a
    // sourceConnected.
    if (!heartbeatTimer)
        return;
    stopHeartbeat();
    emit sourceDisconnected();
}

void SourceManager::stopHeartbeat()
{
    if (!heartbeatTimer)
        return;
    // Must run on the timer's own thread while a timer exists. Resetting the pointer matters as
    // much as deleting the timer: null tells the disconnect handler that the connection is already
    // down and lets the next connect make a new one.
    heartbeatTimer->stop();
    delete heartbeatTimer;
    heartbeatTimer = nullptr;
}

void SourceManager::destroyThread()
{
    qCDebug(lcTrace) << "destroy thread!!!";
}

void SourceManager::onSourceReciveData(tars::MapProtoLite *proto)
{
    if (!proto)
        return;
    // This is called from the socket's signal, and an exception must not pass through Qt's signal
    // delivery or leave the thread's event loop. One bad reply is logged and costs only itself;
    // the connection carries on.
    try {
        const QString function = proto->getFuncName();
        const int requestId = proto->getRequestId();

        ulong winId = 0;
        QString filedFunction;
        // The id alone decides whether a reply is still wanted. Replaced requests, released
        // windows and heartbeats have no entry, and their replies end here without being decoded.
        if (!replies.find(requestId, &winId, &filedFunction))
            return;

        // A reply that names another function than the one filed under its id is not decoded,
        // since the record would be stored under the wrong key. The window is still told below,
        // and its getter then returns null.
        if (filedFunction == function) {
            // value() gives a null pointer for a name without an entry, which skips the decoding.
            if (const ReplyFactory create = replyFactories().value(function)) {
                // A sorted list its window handed back is decoded over; one that fails to
                // decode goes with the failure, and the next reply starts afresh.
                replies.store(function, winId, requestId,
                    keptReplies.decode(
                        *proto, function, winId,
                        [create] { return std::unique_ptr<Message>(create()); }, "SourceManager"));
            }
        }
        // Comes after the store, because the window may call its getter as soon as it hears of the
        // reply. The window id and the name are captured by value, as this method may have
        // returned by then. An exception thrown above skips the announcement.
        announceOnHubThread(
            this, [this, winId, function] { emit onSourceReceiveData(winId, function); });
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("SourceManager: reply not handled: %1")
                                    .arg(QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning() << "SourceManager: reply not handled";
    }
}

// Taking removes the record from the table, so a second call for the same key returns null. The
// record is also gone when it is of another class than Rsp: the cast then gives null and the
// unique_ptr deletes it.
template<class Rsp>
Rsp *SourceManager::takeResult(ulong winId, const QString &function)
{
    std::unique_ptr<Message> record = replies.take(function, winId);
    Rsp *typed = dynamic_cast<Rsp *>(record.get());
    // Ownership is given up only after the cast has succeeded; from here on the caller must delete
    // the record.
    if (typed)
        record.release();
    return typed;
}

// Rsp must be the class that replyFactories() lists for the function, or the getter discards each
// reply and returns null. The full class definition is needed here for the cast, hence the domain
// headers at the top.
#define VIROZ_REPLY_GETTER(getter, Rsp)                                                            \
    Rsp *SourceManager::getter(ulong winId, const QString &function)                               \
    {                                                                                              \
        return takeResult<Rsp>(winId, function);                                                   \
    }

// The getter fixes only the class; the function argument picks the record. getQuoteSort(7,
// "getPCQuoteSort") returns window 7's list, while getQuoteSort(7, "getHisQuote") would take and
// delete that window's historical quotes and return null.
VIROZ_REPLY_GETTER(getRealMarketZDFBRspResult, RealMarketZDFBRsp)
VIROZ_REPLY_GETTER(getStockCloudParamMACDRspResult, StockCloudParamMACDRsp)
VIROZ_REPLY_GETTER(getQueryPortfolioResult, QueryPortfolioRsp)
VIROZ_REPLY_GETTER(getQuoteportfiliResult, RDQuoteportfiliRsp)
VIROZ_REPLY_GETTER(getSearchResult, CommonSearchRsp)
VIROZ_REPLY_GETTER(getTradingTime, TradingTimeRsp)
VIROZ_REPLY_GETTER(getHistoryTrendResult, RtMinRsp)
VIROZ_REPLY_GETTER(getRealMarketQRResult, RealMarketQRRsp)
VIROZ_REPLY_GETTER(getChangeStateResult, ChangeStatRsp)
VIROZ_REPLY_GETTER(getQuoteSort, RDQuoteSortRsp)

void SourceManager::keepQuoteSort(ulong winId, std::unique_ptr<RDQuoteSortRsp> reply)
{
    // Filed under the request's own function name, because the decoder looks for a kept record by
    // the function and window of the next reply. A mismatch would leave this one unused.
    keptReplies.keep(RDQuoteSortReq::kFunction, winId, std::move(reply));
}
// One getter may serve several functions of the same class: getPriceTickResult returns the reply
// of getPriceTick or getLevel2PriceTick, so pass on the name that came with the announcement.
VIROZ_REPLY_GETTER(getSavePortfolioResult, SavePortfolioRsp)
VIROZ_REPLY_GETTER(getSecBaseInfoResult, SecBaseInfoRsp)
VIROZ_REPLY_GETTER(getQuotePlateStockListResult, RDQuotePlateStockListRsp)
VIROZ_REPLY_GETTER(getBullBearTrendSignalResult, BullBearTrendSigRsp)
VIROZ_REPLY_GETTER(getBullBearTrendListResult, BullBearTrendListRsp)
VIROZ_REPLY_GETTER(getBullBearCalendarResult, BullBearCalendarRsp)
VIROZ_REPLY_GETTER(getHisChipDistRsp, HisChipDistRsp)
VIROZ_REPLY_GETTER(getLHBStockListResult, LHBStockListRsp)
VIROZ_REPLY_GETTER(getLHBStockDetailResult, LHBStockDetailExtRsp)
VIROZ_REPLY_GETTER(getLHBHistoryDateResult, LHBHistoryDateRsp)
VIROZ_REPLY_GETTER(getBullBearSimpleSignalResult, BullBearSimpleSignalRsp)
VIROZ_REPLY_GETTER(getBullBearPolicyListResult, BullBearPolicyListRsp)
VIROZ_REPLY_GETTER(getBullBearMonitorListResult, BullBearMonitorListRsp)
VIROZ_REPLY_GETTER(getBullBearPeriodBSResult, BullBearPeriodBSRsp)
VIROZ_REPLY_GETTER(getBullBearTrendSignalExtResult, BullBearTrendSigExtRsp)
VIROZ_REPLY_GETTER(getQRTrendResult, QRTrendRsp)
VIROZ_REPLY_GETTER(getPlateChangeResult, PlateChangeStatRsp)
VIROZ_REPLY_GETTER(getIndexLimitInfoResult, IndexLimitInfoRsp)
VIROZ_REPLY_GETTER(getLimitSummaryResult, LimitSummaryRsp)
VIROZ_REPLY_GETTER(getQuoteIndexStockListResult, RDQuoteIndexStockListRsp)
VIROZ_REPLY_GETTER(getSHZHCapitalFlowResult, SHZHCapitalFlowTrendRsp)
VIROZ_REPLY_GETTER(getCodeDividendInfoResult, CodeDividendInfoRsp)
VIROZ_REPLY_GETTER(getBullBearBSPointResult, BullBearBSPointRsp)
VIROZ_REPLY_GETTER(getUnusualRecordSecondRsp, UnusualRecordSecondRsp)
VIROZ_REPLY_GETTER(getDuoKongBSPointResult, DuoKongBSPointRsp)
VIROZ_REPLY_GETTER(getDuoKongSigResult, DuoKongSigRsp)
VIROZ_REPLY_GETTER(getDuoKongListResult, DuoKongListRsp)
VIROZ_REPLY_GETTER(getProPlateChanceResult, ProPlateChanceRsp)
VIROZ_REPLY_GETTER(getMarketAnalysisResult, MarketAnalysisRsp)
VIROZ_REPLY_GETTER(getStrategyPcDetailResult, StraPCDetailRsp)
VIROZ_REPLY_GETTER(getStrategySelectListResult, StrategySelectRsp)
VIROZ_REPLY_GETTER(getMasterMarketAnasisResult, ProMarketAnaRsp)
VIROZ_REPLY_GETTER(getBullBearPolicyCalendarResult, BullBearPolicyCalendarRsp)
VIROZ_REPLY_GETTER(getMarketAnalysisOtherExResult, MarketAnalysisOtherRspEx)
VIROZ_REPLY_GETTER(getPlateChanceDataExResult, PlateChanceRsp)
VIROZ_REPLY_GETTER(getHisQuoteResult, HisQuoteRsp)
VIROZ_REPLY_GETTER(getStockPlateDetailResult, StockPlateDetailRsp)
VIROZ_REPLY_GETTER(getQuoteAdaptCapitalDDZResult, QuoteAdaptCapitalDDZRsp)
VIROZ_REPLY_GETTER(getGgtTopTenResult, GgtTopTenRsp)
VIROZ_REPLY_GETTER(getHSHKCapitalFlowKlineResult, HSHKCapitalFlowKlineRsp)
VIROZ_REPLY_GETTER(getGgtTradeDateResult, GgtTradeDateRsp)
VIROZ_REPLY_GETTER(getWidthIndicatorCalcResult, WidthIndicatorCalcRsp)
VIROZ_REPLY_GETTER(getQuoteAdapt5DayCapitalDDZResult, QuoteAdapt5DayCapitalRsp)
VIROZ_REPLY_GETTER(getHSHKSortResult, HSHKSortRsp)
VIROZ_REPLY_GETTER(getPriceTickResult, PriceTickRsp)
VIROZ_REPLY_GETTER(getHSHKPositionKlineResult, HSHKPositionKlineRsp)
VIROZ_REPLY_GETTER(getQRR5DayRsp, QRR5DayRsp)

#undef VIROZ_REPLY_GETTER

} // namespace Viroz

#include "moc_sourcemanager.cpp"
