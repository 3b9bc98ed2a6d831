#include "network/subscribemanager.h"

#include "core/constants.h"
#include "core/deploymentsettings.h"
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
// it: read[0, count) hold this read's pushes, the rest wait to be read into. Each then trades
// places with its code's slot, so the list keeps its quotes (and their storage) from read to
// read: in a steady stream a push allocates nothing. Kept by the thread that hands the frames in
// (the connection's).
struct PushReading
{
    QVector<SecQuote> read;
    int count = 0;
    PushedQuoteReader reader;
};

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

    thread = new SubscribeThread;
    socket = new AnsycSocket;
    socket->setSocketType(AnsycSocket::SubscribeSocket);
    if (m_endpointProvider)
        socket->setEndpointProvider(m_endpointProvider);
    socket->setReconnectInterval(m_reconnectInterval);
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

void SubscribeManager::setCodes(const QObject *owner, const QStringList &codes)
{
    if (!owner)
        return;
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
        return;
    const QSet<QString> before(previous.cbegin(), previous.cend());

    QStringList added;
    for (const QString &code : qAsConst(wanted)) {
        if (before.contains(code))
            continue;
        if (m_holders[code]++ == 0) {
            m_union.append(code);
            added.append(code);
        }
    }
    QStringList dropped;
    for (const QString &code : previous) {
        if (seen.contains(code))
            continue;
        auto holder = m_holders.find(code);
        if (holder != m_holders.end() && --holder.value() == 0) {
            m_holders.erase(holder);
            m_union.removeOne(code);
            dropped.append(code);
        }
    }

    if (wanted.isEmpty()) {
        m_owned.remove(owner);
        QObject::disconnect(m_ownerWatch.take(owner));
    } else {
        m_owned.insert(owner, wanted);
        if (!m_ownerWatch.contains(owner)) {
            m_ownerWatch.insert(owner,
                connect(owner, &QObject::destroyed, this, [this, owner] { forgetOwner(owner); }));
        }
    }

    if (!dropped.isEmpty())
        pushService(dropped, 1);
    if (!added.isEmpty())
        pushService(added, 0);
}

void SubscribeManager::forgetOwner(const QObject *owner)
{
    // Only the address is used: the owner is being destroyed.
    m_ownerWatch.remove(owner);
    if (m_owned.contains(owner))
        setCodes(owner, {});
}

void SubscribeManager::pushService(QList<QString> codes, int operation)
{
    if (socket && !socket->isConnected())
        return;

    if (operation != 0) {
        for (const QString &code : indexCodes())
            codes.removeOne(code);
    } else {
        for (const QString &code : indexCodes()) {
            if (!codes.contains(code))
                codes.append(code);
        }
    }
    qDebug().noquote() << (operation != 0 ? QStringLiteral("取消订阅 ") : QStringLiteral("订阅 "))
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

    sendQuote(codes);
}

void SubscribeManager::sendQuote(const QList<QString> &codes)
{
    if (codes.isEmpty())
        return;
    QuoteReq request;
    request.vSecCode = codes;
    QuoteManager::instance()->sendQuote(request, m_ownWinId);
}

void SubscribeManager::getQuoteData(ulong winId, const QString &function)
{
    if (function != kGetQuote || winId != m_ownWinId)
        return;
    const std::unique_ptr<QuoteRsp> reply(
        QuoteManager::instance()->getQuoteResult(winId, function));
    if (!reply || reply->vSecQuote.empty())
        return;
    QVector<SecQuote> quotes;
    quotes.reserve(int(reply->vSecQuote.size()));
    for (SecQuote &quote : reply->vSecQuote)
        quotes.append(std::move(quote));
    deliver(quotes, false);
}

void SubscribeManager::deliver(const QVector<SecQuote> &quotes, bool pushed)
{
    emit quotesArrived(quotes, pushed);
    // A signal per quote costs its call even with nobody listening.
    static const QMetaMethod perQuote = QMetaMethod::fromSignal(&SubscribeManager::pushedArrived);
    if (!isSignalConnected(perQuote))
        return;
    for (const SecQuote &quote : quotes)
        emit pushedArrived(quote);
}

void SubscribeManager::keepPushed(SecQuote &quote)
{
    int index = m_slotOf.value(quote.sDtSecCode, -1);
    if (index < 0) {
        // Codes seen once keep their slot; a flood of ever new codes only makes the table start
        // over, which is safe once every slot has been taken.
        if (m_slotOf.size() >= kMaxPushSlots && m_filled.isEmpty()) {
            m_slotOf.clear();
            m_newest.clear();
            m_isFilled.clear();
        }
        if (m_slotOf.size() >= kMaxPushSlots)
            return;
        index = m_newest.size();
        m_slotOf.insert(quote.sDtSecCode, index);
        m_newest.append(SecQuote());
        m_isFilled.append(false);
    }
    // The quote it replaces, if not yet taken, lends its storage to a later push.
    std::swap(m_newest[index], quote);
    if (!m_isFilled.at(index)) {
        m_isFilled[index] = true;
        m_filled.append(index);
    }
}

void SubscribeManager::passOnPushed()
{
    {
        PushReading &reading = pushReading();
        QMutexLocker locker(&m_pendingMutex);
        // Each quote trades places with what its code's slot held: an older push not yet taken,
        // or the emptied shell of one that was.
        for (int i = 0; i < reading.count; ++i)
            keepPushed(reading.read[i]);
        reading.count = 0;
        if (m_filled.isEmpty() || m_deliveryPosted)
            return;
        m_deliveryPosted = true;
    }
    QMetaObject::invokeMethod(this, &SubscribeManager::deliverPushed, Qt::QueuedConnection);
}

void SubscribeManager::deliverPushed()
{
    // The quotes of the last delivery lend their storage to this one: each trades places with
    // its slot's newest quote.
    QVector<SecQuote> quotes;
    quotes.swap(m_spent);
    {
        QMutexLocker locker(&m_pendingMutex);
        m_deliveryPosted = false;
        // Batches differ in size: the quotes one does not need wait for a larger one rather than
        // give their storage up.
        const int count = m_filled.size();
        while (quotes.size() > count) {
            m_spare.append(std::move(quotes.last()));
            quotes.removeLast();
        }
        while (quotes.size() < count && !m_spare.isEmpty()) {
            quotes.append(std::move(m_spare.last()));
            m_spare.removeLast();
        }
        quotes.resize(count);
        for (int k = 0; k < m_filled.size(); ++k) {
            const int index = m_filled.at(k);
            // A swap, not a move: moving into a quote would free its lists, which the slot
            // keeps for a later push instead.
            std::swap(quotes[k], m_newest[index]);
            m_isFilled[index] = false;
        }
        m_filled.clear();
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
    if (reading.count == reading.read.size())
        reading.read.append(SecQuote());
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
    qDebug().noquote() << "SubscribeManager connected!!!";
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
    if (!m_union.isEmpty())
        pushService(m_union, 0);
    emit subscribeConnected();
}

void SubscribeManager::processHeartbeat()
{
    qDebug().noquote() << "subscribe timer";
    heartBeat();
}

void SubscribeManager::heartBeat()
{
    const Heartbeat record;
    tars::MapProtoLite packet;
    packet.setFuncName(record.funcName());
    packet.setServantName(record.servantName());
    packet.setRequestId(Utils::generateRequestId());
    packet.write(QStringLiteral("req"), record);
    emit sendSubscribeMessage(packet.encode());
}

void SubscribeManager::onSubscribeSocketDisconnected()
{
    if (!heartbeatTimer)
        return;
    heartbeatTimer->stop();
    delete heartbeatTimer;
    heartbeatTimer = nullptr;
}

} // namespace Viroz

#include "moc_subscribemanager.cpp"
#include "moc_subscribethread.cpp"
