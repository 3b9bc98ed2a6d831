#include "network/subscribemanager.h"

#include "core/constants.h"
#include "core/deploymentsettings.h"
#include "core/marketclock.h"
#include "core/tracelog.h"
#include "domain/heartbeat.h"
#include "domain/pushmessage.h"
#include "network/ansycsocket.h"
#include "network/pushedquotereader.h"
#include "network/quotemanager.h"
#include "network/subscribethread.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

const QString kRealtime = QStringLiteral("realtime");
const QString kHeartbeat = QStringLiteral("heartbeat");
const QString kGetQuote = QStringLiteral("getQuote");

void warnUndecodable(const QString &function, const QString &error)
{
    qWarning().noquote() << "SubscribeManager dropped undecodable" << function
                         << "packet:" << error;
}

// Reads the packet's "rsp" into record; false, with a log line, when it cannot be decoded.
bool readReply(const tars::MapProtoLite &packet, Quelt::protocol::Message &record)
{
    try {
        packet.read(QStringLiteral("rsp"), record);
        return true;
    } catch (const std::exception &error) {
        warnUndecodable(packet.getFuncName(), QString::fromUtf8(error.what()));
        return false;
    }
}

// The pushes of the read being handed on, each read into the storage of a quote that went before
// it: read[0, count) hold this read's pushes, the rest wait to be read into. When no batch waits
// for the GUI thread, the list itself becomes the next one, and the quotes of an earlier delivery
// take its place: in a steady stream a push neither allocates nor moves. Kept by the thread that
// hands the frames in (the connection's).
struct PushReading
{
    QVector<SecQuote> read;
    int count = 0;
    // Quotes beyond a read's count, set aside when their list went to the GUI thread.
    QVector<SecQuote> spare;
    PushedQuoteReader reader;
};

// The spare quotes kept at most; a burst larger than that gives the rest of its storage back.
constexpr int kMaxSpareQuotes = 4096;

// Keeps at most as many spare quotes as the read being handed on had pushes: the next read is
// read into the quotes handed back and these, and a read that joins a waiting batch leaves one
// quote more in circulation each time, which would otherwise pile up here read by read.
void setAside(QVector<SecQuote> &from, int keep, QVector<SecQuote> &spare, int needed)
{
    const int most = std::min(kMaxSpareQuotes, needed);
    while (from.size() > keep) {
        if (spare.size() < most)
            spare.append(std::move(from.last()));
        from.removeLast();
    }
    // Those a burst left are given back, with the room they took.
    if (spare.size() > most) {
        spare.resize(most);
        spare.squeeze();
    }
}

PushReading &pushReading()
{
    thread_local PushReading reading;
    return reading;
}

} // namespace

const QStringList &SubscribeManager::indexCodes()
{
    static const QStringList codes = { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399006,
        SH_INDEX_000016, SZ_INDEX_399300, SH_INDEX_000905, SZ_INDEX_399005 };
    return codes;
}

SubscribeManager *SubscribeManager::instance()
{
    // Created once, on first use, thread-safely; never destroyed.
    static SubscribeManager *const manager = new SubscribeManager;
    return manager;
}

SubscribeManager::SubscribeManager()
    : QObject(nullptr)
    , m_ownWinId(makeRandomViewId())
{
    qRegisterMetaType<Viroz::SecQuote>("Viroz::SecQuote");
    qRegisterMetaType<QVector<Viroz::SecQuote>>("QVector<Viroz::SecQuote>");
}

SubscribeManager::~SubscribeManager()
{
    release();
}

void SubscribeManager::start()
{
    if (thread)
        return;

    m_unionOnWire = false;
    thread = new SubscribeThread;
    socket = new AnsycSocket;
    socket->setSocketType(AnsycSocket::SubscribeSocket);
    if (m_endpointProvider)
        socket->setEndpointProvider(m_endpointProvider);
    socket->setReconnectInterval(m_reconnectInterval);
    // Up only once the server answers, and a stall noticed within the silence probe's bound
    // rather than the heartbeat's: between sessions a subscription hears nothing for minutes.
    socket->setGreeting(&heartbeatFrame);
    socket->setSilenceProbeInterval(AnsycSocket::kDefaultSilenceProbeInterval);
    socket->setPacketReader(
        [this](const char *bytes, int length) { return readPushedPacket(bytes, length); });
    socket->moveToThread(thread);

    // The timer and the socket belong to the subscribe thread and are destroyed there, as it
    // ends.
    connect(
        thread, &QThread::finished, this,
        [this] {
            delete heartbeatTimer;
            heartbeatTimer = nullptr;
            socket->disconnect(this);
            delete socket;
            socket = nullptr;
        },
        Qt::DirectConnection);

    connect(this, &SubscribeManager::startToWork, socket, &AnsycSocket::beginToWork);
    connect(this, &SubscribeManager::sendSubscribeMessage, socket, &AnsycSocket::send);
    connect(this, &SubscribeManager::sendSubscribeHeartbeat, socket, &AnsycSocket::sendHeartbeat);
    connect(socket, &AnsycSocket::subscribeSocketConnected, this,
        &SubscribeManager::onSubscribeocketConnected, Qt::DirectConnection);
    connect(socket, &AnsycSocket::subscribeSocketDisconnected, this,
        &SubscribeManager::onSubscribeSocketDisconnected, Qt::DirectConnection);
    connect(socket, &AnsycSocket::subscribeSocketReceivedData, this,
        &SubscribeManager::onSubscribeReciveData, Qt::DirectConnection);
    connect(socket, &AnsycSocket::framesHandedOn, this, &SubscribeManager::passOnPushed,
        Qt::DirectConnection);
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &SubscribeManager::getQuoteData, Qt::UniqueConnection);
    connect(QuoteManager::instance(), &QuoteManager::quoteConnected, this,
        &SubscribeManager::askOwedSnapshots, Qt::UniqueConnection);

    thread->start(QThread::InheritPriority);
    emit startToWork();
}

void SubscribeManager::release()
{
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
    m_snapshotsOwed.clear();
    // What the session's connection pushed ends with it.
    MarketClock::forgetPushed();
}

bool SubscribeManager::isConnected() const
{
    return socket && socket->isConnected();
}

void SubscribeManager::setEndpointProvider(AnsycSocket::EndpointProvider provider)
{
    m_endpointProvider = std::move(provider);
}

void SubscribeManager::setReconnectInterval(int msec)
{
    m_reconnectInterval = msec;
}

void SubscribeManager::setHeartbeatInterval(int msec)
{
    m_heartbeatInterval = msec;
}

QStringList SubscribeManager::setCodes(const QObject *owner, const QStringList &codes)
{
    if (!owner)
        return {};
    QStringList wanted;
    wanted.reserve(codes.size());
    QSet<QString> seen;
    for (const QString &code : codes) {
        if (!code.isEmpty() && !seen.contains(code)) {
            seen.insert(code);
            wanted.append(code);
        }
    }
    const QStringList previous = m_owned.value(owner);
    if (previous == wanted)
        return {};
    const QSet<QString> before(previous.cbegin(), previous.cend());

    QStringList added;
    for (const QString &code : qAsConst(wanted)) {
        if (before.contains(code))
            continue;
        QVector<const QObject *> &holders = m_holders[code];
        if (holders.isEmpty()) {
            m_union.append(code);
            added.append(code);
        }
        holders.append(owner);
    }
    QStringList dropped;
    for (const QString &code : previous) {
        if (seen.contains(code))
            continue;
        auto holders = m_holders.find(code);
        if (holders == m_holders.end())
            continue;
        holders->removeOne(owner);
        if (holders->isEmpty()) {
            m_holders.erase(holders);
            m_union.removeOne(code);
            dropped.append(code);
        }
    }

    if (wanted.isEmpty()) {
        m_owned.remove(owner);
        if (!m_receivers.contains(owner))
            QObject::disconnect(m_ownerWatch.take(owner));
    } else {
        m_owned.insert(owner, wanted);
        watchOwner(owner);
    }

    // A connection just up (or still down) gets the whole union at once from resubscribe, with
    // the snapshots of all of it: sent before it as well, the codes would go twice, and their
    // snapshots with them. Those snapshots reach every holder, so the owner's codes taken from
    // others come with one too.
    if (socket && !m_unionOnWire) {
        QStringList taken;
        for (const QString &code : qAsConst(wanted)) {
            if (!before.contains(code))
                taken.append(code);
        }
        return taken;
    }
    if (!dropped.isEmpty())
        pushService(dropped, 1);
    QStringList snapshots = added.isEmpty() ? QStringList() : pushService(added, 0);
    // A code taken from others while the snapshot their subscription asked for is on its way:
    // that snapshot reaches this owner too.
    for (const QString &code : qAsConst(wanted)) {
        if (before.contains(code) || added.contains(code))
            continue;
        if (m_snapshotsOwed.contains(code)) {
            snapshots.append(code);
            continue;
        }
        for (const QStringList &asked : qAsConst(m_snapshotsOnTheWay)) {
            if (asked.contains(code)) {
                snapshots.append(code);
                break;
            }
        }
    }
    return snapshots;
}

void SubscribeManager::setReceiver(const QObject *owner, QuoteReceiver receiver)
{
    if (!owner)
        return;
    if (!receiver) {
        m_receivers.remove(owner);
        if (!m_owned.contains(owner))
            QObject::disconnect(m_ownerWatch.take(owner));
        return;
    }
    m_receivers.insert(owner, std::make_shared<const QuoteReceiver>(std::move(receiver)));
    watchOwner(owner);
}

void SubscribeManager::watchOwner(const QObject *owner)
{
    if (!m_ownerWatch.contains(owner)) {
        m_ownerWatch.insert(owner,
            connect(owner, &QObject::destroyed, this, [this, owner] { forgetOwner(owner); }));
    }
}

void SubscribeManager::forgetOwner(const QObject *owner)
{
    // Only the address is used: the owner is being destroyed.
    m_ownerWatch.remove(owner);
    m_receivers.remove(owner);
    if (m_owned.contains(owner))
        setCodes(owner, {});
}

QStringList SubscribeManager::pushService(QList<QString> codes, int operation)
{
    if (socket && !socket->isConnected())
        return {};

    // The snapshots of the codes this request starts pushing: a cancellation starts none, and
    // the indices are pushed from the first subscription of a connection on.
    QList<QString> starting;
    if (operation != 0) {
        for (const QString &code : indexCodes())
            codes.removeOne(code);
    } else {
        for (const QString &code : indexCodes()) {
            if (!codes.contains(code))
                codes.append(code);
        }
        starting.reserve(codes.size());
        for (const QString &code : qAsConst(codes)) {
            if (!m_indicesSubscribed || !indexCodes().contains(code))
                starting.append(code);
        }
        m_indicesSubscribed = true;
    }
    qCDebug(lcTrace).noquote() << (operation != 0 ? QStringLiteral("取消订阅 ")
                                                  : QStringLiteral("订阅 "))
                               << codes.size();

    SubInfoReq request;
    request.sTopic = kRealtime;
    request.eOperation = operation;
    request.vDtSecCode = codes;

    tars::MapProtoLite packet;
    packet.setFuncName(request.funcName());
    packet.setServantName(request.servantName());
    packet.setRequestId(Utils::generateRequestId());
    packet.setRequestPacketContext(QStringLiteral("GUID"), DeploymentSettings::appGuid());
    packet.setRequestPacketContext(QStringLiteral("TOKEN"), QString());
    packet.write(QStringLiteral("req"), request);
    emit sendSubscribeMessage(packet.encode());

    sendQuote(starting);
    return starting;
}

void SubscribeManager::sendQuote(const QList<QString> &codes)
{
    if (codes.isEmpty())
        return;
    // The subscribe connection may come back before the quote connection: a request now would
    // go nowhere, and the subscription's snapshots are asked for as the quote connection comes.
    if (QuoteManager::instance()->isLost()) {
        for (const QString &code : codes) {
            if (!m_snapshotsOwed.contains(code))
                m_snapshotsOwed.append(code);
        }
        return;
    }
    QuoteReq request;
    request.vSecCode = codes;
    // Each request under the next of the manager's ids: a request of one id supersedes the one
    // before it, whose snapshots would be lost when two subscriptions follow closely.
    const ulong window = m_ownWinId + ulong(m_nextSnapshotWindow++ % unsigned(kSnapshotWindows));
    m_snapshotsOnTheWay.insert(window, codes);
    QuoteManager::instance()->sendQuote(request, window);
}

void SubscribeManager::getQuoteData(ulong winId, const QString &function)
{
    if (function != kGetQuote || winId - m_ownWinId >= ulong(kSnapshotWindows))
        return;
    const std::unique_ptr<QuoteRsp> reply(
        QuoteManager::instance()->getQuoteResult(winId, function));
    if (!reply)
        return;
    m_snapshotsOnTheWay.remove(winId);
    if (reply->vSecQuote.empty())
        return;
    QVector<SecQuote> quotes;
    quotes.reserve(int(reply->vSecQuote.size()));
    for (SecQuote &quote : reply->vSecQuote)
        quotes.append(std::move(quote));
    deliver(quotes, false);
}

void SubscribeManager::deliver(const QVector<SecQuote> &quotes, bool pushed)
{
    // A push is made at the market's moment; a snapshot may carry a close days old. The clock
    // stands there before anyone takes the batch.
    if (pushed) {
        qint64 newest = 0;
        for (const SecQuote &quote : quotes)
            newest = std::max<qint64>(newest, quote.iTime);
        MarketClock::followPushed(newest);
    }
    if (!m_holders.isEmpty()) {
        for (const SecQuote &quote : quotes)
            handOut(quote, pushed);
    }
    emit quotesArrived(quotes, pushed);
    // A signal per quote costs its call even with nobody listening.
    static const QMetaMethod perQuote = QMetaMethod::fromSignal(&SubscribeManager::pushedArrived);
    if (!isSignalConnected(perQuote))
        return;
    for (const SecQuote &quote : quotes)
        emit pushedArrived(quote);
}

void SubscribeManager::handOut(const SecQuote &quote, bool pushed)
{
    const auto found = m_holders.constFind(quote.sDtSecCode);
    if (found == m_holders.constEnd())
        return;
    if (found->size() == 1) {
        const auto receiver = m_receivers.constFind(found->first());
        if (receiver != m_receivers.constEnd()) {
            const std::shared_ptr<const QuoteReceiver> call = *receiver;
            (*call)(quote, pushed);
        }
        return;
    }
    // A receiver may take codes up or let them go, or end an owner: the holders as they were
    // when the quote came, each reached only while it still has a receiver.
    const QVector<const QObject *> holders = *found;
    for (const QObject *owner : holders) {
        const auto receiver = m_receivers.constFind(owner);
        if (receiver == m_receivers.constEnd())
            continue;
        const std::shared_ptr<const QuoteReceiver> call = *receiver;
        (*call)(quote, pushed);
    }
}

int SubscribeManager::slotOf(const QString &code)
{
    const auto found = m_slots.constFind(code);
    if (found != m_slots.constEnd())
        return *found;
    // Codes seen once keep their slot; a flood of ever new codes only makes the table start
    // over, which is safe once no waiting quote holds a slot.
    if (m_slots.size() >= kMaxPushSlots && m_readySlots.isEmpty()) {
        m_slots.clear();
        m_placeInReady.clear();
    }
    if (m_slots.size() >= kMaxPushSlots)
        return -1;
    const int slot = m_placeInReady.size();
    m_slots.insert(code, slot);
    m_placeInReady.append(-1);
    return slot;
}

void SubscribeManager::passOnPushed()
{
    PushReading &reading = pushReading();
    // A read of other packets only: any batch waiting is already on its way.
    if (reading.count == 0)
        return;
    QVector<SecQuote> &read = reading.read;
    {
        QMutexLocker locker(&m_pendingMutex);
        if (m_ready.isEmpty()) {
            // The read's list goes as it is, the quotes handed back take its place, and the
            // batch only loses a code pushed again within the read (its older quote) or one
            // that found no slot.
            setAside(read, reading.count, reading.spare, reading.count);
            m_ready.swap(read);
            read.swap(m_returned);
            int kept = 0;
            for (int i = 0; i < m_ready.size(); ++i) {
                const int slot = slotOf(m_ready.at(i).sDtSecCode);
                if (slot < 0)
                    continue;
                const int place = m_placeInReady.at(slot);
                if (place >= 0) {
                    // Where the code first came, in its newest state.
                    std::swap(m_ready[place], m_ready[i]);
                    continue;
                }
                if (kept != i)
                    std::swap(m_ready[kept], m_ready[i]);
                m_placeInReady[slot] = kept++;
                m_readySlots.append(slot);
            }
            setAside(m_ready, kept, reading.spare, reading.count);
        } else {
            // The batch still waits for the GUI thread: the read's quotes join it, each trading
            // places with an older quote of its code or added at its end (room made once, and
            // to spare: a batch the GUI thread is slow to take grows read by read).
            const int most = m_ready.size() + reading.count;
            if (m_ready.capacity() < most)
                m_ready.reserve(std::max(most, 2 * m_ready.capacity()));
            for (int i = 0; i < reading.count; ++i) {
                SecQuote &quote = read[i];
                const int slot = slotOf(quote.sDtSecCode);
                if (slot < 0)
                    continue;
                const int place = m_placeInReady.at(slot);
                if (place >= 0) {
                    std::swap(m_ready[place], quote);
                    continue;
                }
                m_placeInReady[slot] = m_ready.size();
                m_readySlots.append(slot);
                // A quote handed back takes its place in the read, so that the next read is read
                // into storage rather than into an emptied quote.
                if (m_returned.isEmpty()) {
                    m_ready.append(std::move(quote));
                } else {
                    m_ready.append(std::move(m_returned.last()));
                    m_returned.removeLast();
                    std::swap(m_ready.last(), quote);
                }
            }
        }
        reading.count = 0;
        if (m_ready.isEmpty() || m_deliveryPosted)
            return;
        m_deliveryPosted = true;
    }
    QMetaObject::invokeMethod(this, &SubscribeManager::deliverPushed, Qt::QueuedConnection);
}

void SubscribeManager::deliverPushed()
{
    QVector<SecQuote> quotes;
    {
        QMutexLocker locker(&m_pendingMutex);
        m_deliveryPosted = false;
        quotes.swap(m_ready);
        for (const int slot : qAsConst(m_readySlots))
            m_placeInReady[slot] = -1;
        m_readySlots.clear();
        // The last delivery's quotes are read into next, unless those handed back before are
        // still unused.
        if (m_returned.isEmpty())
            m_returned.swap(m_spent);
    }
    if (quotes.isEmpty())
        return;
    deliver(quotes, true);
    // Unless a receiver kept a share of them.
    if (quotes.isDetached())
        m_spent.swap(quotes);
}

void SubscribeManager::onSubscribeReciveData(tars::MapProtoLite *proto)
{
    if (!proto)
        return;
    const QString &function = proto->packet().sFuncName;
    // Pushes never come here: readPushedPacket takes them.
    if (function == kDoSubscrible) {
        SubInfoRsp reply;
        readReply(*proto, reply);
    } else if (function == kHeartbeat) {
        Heartbeat reply;
        readReply(*proto, reply);
    }
}

bool SubscribeManager::readPushedPacket(const char *bytes, int length)
{
    // Pushes are read straight from the frame; the rare other packets take the general decode.
    PushReading &reading = pushReading();
    if (reading.count == reading.read.size()) {
        if (reading.spare.isEmpty()) {
            reading.read.append(SecQuote());
        } else {
            reading.read.append(std::move(reading.spare.last()));
            reading.spare.removeLast();
        }
    }
    QString error;
    switch (reading.reader.read(bytes, length, reading.read[reading.count], &error)) {
    case PushedQuoteReader::NotAPush:
        return false;
    case PushedQuoteReader::Read:
        ++reading.count;
        break;
    case PushedQuoteReader::Undecodable:
        warnUndecodable(kRealtime, error);
        break;
    }
    return true;
}

void SubscribeManager::onSubscribeocketConnected()
{
    qCDebug(lcTrace).noquote() << "SubscribeManager connected!!!";
    if (!heartbeatTimer) {
        heartbeatTimer = new QTimer;
        connect(heartbeatTimer, &QTimer::timeout, this, &SubscribeManager::processHeartbeat,
            Qt::DirectConnection);
    }
    heartbeatTimer->start(m_heartbeatInterval);
    // The owners' codes belong to the GUI thread, so they are subscribed again there.
    QMetaObject::invokeMethod(this, &SubscribeManager::resubscribe, Qt::QueuedConnection);
}

void SubscribeManager::resubscribe()
{
    if (!isConnected())
        return; // lost again meanwhile; the next connection subscribes
    // A new connection pushes nothing yet, the indices included.
    m_indicesSubscribed = false;
    m_unionOnWire = true;
    if (!m_union.isEmpty())
        pushService(m_union, 0);
    emit subscribeConnected();
}

void SubscribeManager::askOwedSnapshots()
{
    QStringList owed = std::exchange(m_snapshotsOwed, {});
    // A subscribe connection lost meanwhile asks for all of its own as it comes back.
    if (!isConnected() || !m_unionOnWire)
        return;
    owed.erase(std::remove_if(owed.begin(), owed.end(),
                   [this](const QString &code) {
                       return !m_holders.contains(code) && !indexCodes().contains(code);
                   }),
        owed.end());
    sendQuote(owed);
}

void SubscribeManager::processHeartbeat()
{
    qCDebug(lcTrace).noquote() << "subscribe timer";
    heartBeat();
}

void SubscribeManager::heartBeat()
{
    emit sendSubscribeHeartbeat(heartbeatFrame());
}

void SubscribeManager::onSubscribeSocketDisconnected()
{
    // Queued after any resubscribe of the connection lost, before that of the next one.
    // The next connection asks for the snapshots of all it subscribes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_unionOnWire = false;
            m_snapshotsOnTheWay.clear();
            m_snapshotsOwed.clear();
            // The moment its pushes carried was the server's own: it ends with the connection,
            // and the next server, a replaying one or not, pushes its own.
            MarketClock::forgetPushed();
        },
        Qt::QueuedConnection);
    if (!heartbeatTimer)
        return;
    heartbeatTimer->stop();
    delete heartbeatTimer;
    heartbeatTimer = nullptr;
}

} // namespace Viroz

#include "moc_subscribemanager.cpp"
#include "moc_subscribethread.cpp"
