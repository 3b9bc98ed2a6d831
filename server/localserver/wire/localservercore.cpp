/*
 * Accepts the clients' connections, answers their requests and sends them pushes, all from one
 * event loop that long work must not hold up. Waiting connections are served by turns, and each
 * decoded request reaches answer(), which replies to cheap ones at once and queues the rest for a
 * small pool of builders; their frames come back here to be delivered. Quote subscriptions go to a
 * PushEngine on a third thread, whose batches sendPushes() writes out. Connections and subscribers
 * are touched on this object's thread only; replyFrame() also runs on the builders.
 */
#include "localserver/wire/localservercore.h"

#include "core/tracelog.h"
#include "domain/heartbeat.h"
#include "domain/portfolio.h"
#include "domain/pushmessage.h"
#include "fixtures/allfixtures.h"
#include "fixtures/boundedmemo.h"
#include "fixtures/listfixtures.h"
#include "fixtures/memoholder.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/requestlimits.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/log/serverlogging.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/pushengine.h"
#include "localserver/wire/serverconnection.h"
#include "tars/mapprotolite.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>

namespace Viroz {

namespace {

const QString kRsp = QStringLiteral("rsp");
const QString kReq = QStringLiteral("req");
// Both subscription servants use this same function name, so whoever tells them apart must compare
// the servant too. Requests are matched against this exact spelling.
const QString kDoSubscribe = QStringLiteral("doSubscrible");
const QString kQuoteSubscribeServant = QStringLiteral("SubscribleObj");
const QString kMessagePushServant = QStringLiteral("MsgPushToPC");
// The status of a reply refused because it would not fit in one frame.
constexpr int kReplyTooLarge = -3;
// The status of a request that names an account without that account's session ticket.
constexpr int kTicketRefused = -4;

// Replies built at once, each for another connection: a client whose long builds hold one
// builder leaves the other to everyone else (BuildTurns).
constexpr int kBuilders = 2;

// How long the writing of pushes runs before it lets the requests that arrived meanwhile be
// answered.
constexpr qint64 kPushSliceMs = 5;
// How long requests are handed out by turns before what else arrived is read: a new
// connection's request joins the turns within this.
constexpr qint64 kTurnSliceMs = 2;

// The largest snapshot request answered on the connections' own thread: some 40 codes.
constexpr size_t kQuickRequestBytes = 512;

// Whether request is built fast enough to answer where it was read. Told by its size, not by
// decoding it, which for a long request would be the very work kept off that thread.
bool isQuickRequest(LocalServer::Connection kind, const QString &servant, const QString &function,
    const tars::MapProtoLite &request)
{
    // The limit is inclusive: named values of 512 bytes are answered at once, 513 go to a builder.
    return kind == LocalServer::Connection::Quote && servant == QLatin1String("quote")
        && function == QLatin1String("getQuote")
        && request.namedValues().encodedSize() <= kQuickRequestBytes;
}

const char *nameOf(LocalServer::Connection connection)
{
    // Points into the static meta-object, so nobody frees it.
    return QMetaEnum::fromType<LocalServer::Connection>().valueToKey(int(connection));
}

// The frame of a packet, with a result code when one is given.
QByteArray frameOf(const tars::MapProtoLite &message, const int *resultCode)
{
    // Works on a copy of the packet, as the message is const and may be one still in use.
    tars::RequestPacket packet = message.packet();
    packet.iVersion = 3;
    // The buffer is given its exact size first, because encodeInto() writes straight into it.
    packet.vtBuffer.resize(message.namedValues().encodedSize());
    message.namedValues().encodeInto(packet.vtBuffer.data());
    if (resultCode)
        packet.mStatus.insert(QStringLiteral("STATUS_RESULT_CODE"), QString::number(*resultCode));

    Quelt::protocol::BaseOutputStream os;
    packet.write(os);
    const auto size = os.buffer()->size();
    // The length counts the header as well: a packet of 300 bytes is announced as 304, sent as the
    // bytes 00 00 01 30, highest first.
    const quint32 length = quint32(tars::kFrameHeaderLength + size);
    const char header[4]
        = { char(length >> 24), char(length >> 16), char(length >> 8), char(length) };
    QByteArray frame;
    frame.reserve(int(length));
    frame.append(header, 4);
    frame.append(os.buffer()->data(), int(size));
    return frame;
}

// MapProtoLite offers no way to set a status, and every reply carries "STATUS_RESULT_CODE", so
// the packet header is written here with the named values in its buffer.
QByteArray encodeReply(const tars::MapProtoLite &reply, int resultCode = 0)
{
    // Passes the address even of a 0, so that a successful reply carries the status too; only a
    // null pointer leaves it out.
    return frameOf(reply, &resultCode);
}

void startReply(tars::MapProtoLite &reply, const tars::MapProtoLite &request)
{
    // Servant, function and request id are taken over from the request, which is what lets a
    // client match the reply to what it asked.
    reply.setServantName(request.getServantName());
    reply.setFuncName(request.getFuncName());
    reply.setRequestId(request.getRequestId());
    reply.write(QString(), int32_t(0));
}

} // namespace

LocalServerCore::LocalServerCore(QObject *parent)
    : QObject(parent)
    , m_memory(this)
    , m_registry(Fixtures::allFixtures())
    , m_clock([] { return LocalServer::realClock(); })
    , m_push(new PushEngine)
    , m_quietCheck(new QTimer(this))
    , m_summary(new RefusalSummary(&m_refusals, this))
    , m_turns(kBuilders)
    , m_replyLimit(tars::kMaxFrameLength)
{
    // The same number m_turns was given and buildNext() counts up to, so a build that is started
    // finds a free thread instead of waiting in the pool.
    m_builders.setMaxThreadCount(kBuilders);
    // A store of its own in memory, so that ticket checks and saved lists work before anybody sets
    // another.
    setData(std::make_shared<ServerData>());
    // Has no parent, as an object with one cannot change threads. From here on it is reached by
    // queued calls, apart from subscribedCodes(), which waits, and takeBatch().
    m_push->moveToThread(&m_pushThread);
    m_pushThread.setObjectName(QStringLiteral("viroz-push"));
    connect(m_push, &PushEngine::batchesReady, this, &LocalServerCore::sendPushes,
        Qt::QueuedConnection);
    // Gives back what updateSubscriptions() charged with holdElsewhere(). The connection is looked
    // up by its id, not kept as a pointer, because it may have closed while the push thread was
    // working.
    connect(
        m_push, &PushEngine::subscribed, this,
        [this](quint64 id, qint64 held) {
            if (ServerConnection *connection = m_subscribers.value(id))
                connection->releaseElsewhere(held);
        },
        Qt::QueuedConnection);
    connect(&m_pushThread, &QThread::finished, m_push, &QObject::deleteLater);
    m_pushThread.start();
    m_sinceMarketWork.start();
    // Looking three times per period bounds the delay: with 30 s, the check runs every 10 s and
    // the days are forgotten 30 to 40 s after the last use.
    m_quietCheck->setInterval(m_quietRelease / 3);
    connect(m_quietCheck, &QTimer::timeout, this, &LocalServerCore::releaseWhenQuiet);
    m_quietCheck->start();
}

void LocalServerCore::setData(std::shared_ptr<ServerData> data)
{
    // Meant to happen before start(): the builders read m_data and the registry while they work,
    // and both are replaced here.
    m_data = std::move(data);
    // Kept besides the registry's use of it, because pushPortfolio() asks it for the version of a
    // list just saved.
    m_store = std::make_shared<Fixtures::PortfolioStore>(m_data);
    // Registered again with a store of our own, so that a saved list can be pushed.
    Fixtures::addListFixtures(m_registry, m_store);
}

LocalServerCore::~LocalServerCore()
{
    // Replies still being built post to this object; none may outlive it.
    m_builders.clear();
    // clear() dropped the builds not yet begun; this waits for the running ones, which read the
    // registry, the data and the refusal log of this object.
    m_builders.waitForDone();
    stop();
    // A QThread must have ended before it is destroyed. Its finished signal has m_push deleted on
    // the way.
    m_pushThread.quit();
    m_pushThread.wait();
}

bool LocalServerCore::start(const LocalServer::Ports &ports, const QHostAddress &address)
{
    // Also queues a stop for the push engine. The start queued below comes after it, since calls
    // posted from one thread to one object keep their order.
    stop();
    m_errorString.clear();
    // In the order of the Connection enumeration, whose value is used as the index here, in
    // m_servers and in m_extraServers.
    const std::array<quint16, 4> wanted { ports.source, ports.quote, ports.subscribe,
        ports.messagePush };
    for (int i = 0; i < 4; ++i) {
        QTcpServer *server = listen(LocalServer::Connection(i), address, wanted[i]);
        if (!server) {
            // All four or none: this deletes the listeners opened so far. It leaves m_errorString
            // alone, so the reason listen() wrote there survives.
            stop();
            return false;
        }
        m_servers[i] = server;
    }
    m_running = true;
    QMetaObject::invokeMethod(m_push, &PushEngine::start, Qt::QueuedConnection);
    const LocalServer::Ports bound = this->ports();
    qCInfo(lcLocalServer).noquote()
        << QStringLiteral("listening on %1: source %2, quote %3, subscribe %4, message push %5")
               .arg(address.toString())
               .arg(bound.source)
               .arg(bound.quote)
               .arg(bound.subscribe)
               .arg(bound.messagePush);
    return true;
}

QTcpServer *LocalServerCore::listen(
    LocalServer::Connection connection, const QHostAddress &address, quint16 port)
{
    auto *server = new QTcpServer(this);
    if (!server->listen(address, port)) {
        // Composed before the server is deleted, as its own error text is part of it.
        m_errorString = QStringLiteral("cannot listen for %1 connections on %2 port %3: %4")
                            .arg(QLatin1String(nameOf(connection)), address.toString())
                            .arg(port)
                            .arg(server->errorString());
        delete server;
        return nullptr;
    }
    connect(server, &QTcpServer::newConnection, this,
        [this, connection, server] { acceptConnections(connection, server); });
    connect(server, &QTcpServer::acceptError, this, [this, server] { pauseAccepting(server); });
    return server;
}

void LocalServerCore::pauseAccepting(QTcpServer *server)
{
    // When accepting fails, for want of descriptors for instance, the client stays pending and the
    // listener would report it again and again. Pausing for a moment lets connections close in
    // between.
    server->pauseAccepting();
    // stop() may delete the listener before the timer fires; the guarded pointer is null then.
    const QPointer<QTcpServer> listener(server);
    QTimer::singleShot(ConnectionBudget::kAcceptRetryMs, this, [listener] {
        if (listener)
            listener->resumeAccepting();
    });
}

bool LocalServerCore::listenAlso(const LocalServer::Ports &ports, const QHostAddress &address)
{
    // Must come first: while stopped the entries of m_servers are null, and the test below follows
    // them.
    if (!m_running) {
        m_errorString = QStringLiteral("not listening");
        return false;
    }
    const std::array<quint16, 4> wanted { ports.source, ports.quote, ports.subscribe,
        ports.messagePush };
    bool listening = true;
    for (int i = 0; i < 4; ++i) {
        QList<QTcpServer *> &extra = m_extraServers[i];
        const auto holds
            = [port = wanted[i]](const QTcpServer *server) { return server->serverPort() == port; };
        // Here 0 means no port, unlike in start(), where it means any free one. A port already
        // held for this kind is skipped without an error, so asking twice for the same ports
        // succeeds and opens nothing new.
        if (wanted[i] == 0 || holds(m_servers[i])
            || std::any_of(extra.cbegin(), extra.cend(), holds))
            continue;
        QTcpServer *server = listen(LocalServer::Connection(i), address, wanted[i]);
        if (!server) {
            listening = false;
            // One port that cannot be bound does not keep the others from being opened; only the
            // result tells of it, and m_errorString holds the last failure.
            continue;
        }
        extra.append(server);
        qCInfo(lcLocalServer).noquote()
            << QStringLiteral("listening also on %1 port %2 for %3")
                   .arg(address.toString())
                   .arg(wanted[i])
                   .arg(QLatin1String(nameOf(LocalServer::Connection(i))));
    }
    return listening;
}

void LocalServerCore::stop()
{
    QMetaObject::invokeMethod(m_push, &PushEngine::stop, Qt::QueuedConnection);
    // Listeners go before connections, so that no client can come in while the open ones are being
    // closed. The pointers are cleared because ports() reads null as port 0 and a second stop()
    // deletes them again.
    for (QTcpServer *&server : m_servers) {
        delete server;
        server = nullptr;
    }
    for (QList<QTcpServer *> &extra : m_extraServers) {
        qDeleteAll(extra);
        extra.clear();
    }
    closeAllConnections();
    m_running = false;
}

LocalServer::Ports LocalServerCore::ports() const
{
    const auto portOf = [this](int i) { return m_servers[i] ? m_servers[i]->serverPort() : 0; };
    LocalServer::Ports result;
    result.source = portOf(0);
    result.quote = portOf(1);
    result.subscribe = portOf(2);
    result.messagePush = portOf(3);
    return result;
}

int LocalServerCore::connectionCount(LocalServer::Connection connection) const
{
    // Counts the connections still in m_connections; onClosed() has taken the closed ones out.
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(),
        [connection](const ServerConnection *c) { return c->kind() == connection; }));
}

qint64 LocalServerCore::unsentBytes(LocalServer::Connection connection) const
{
    qint64 bytes = 0;
    for (const ServerConnection *c : m_connections) {
        if (c->kind() == connection)
            bytes += c->unsentBytes();
    }
    return bytes;
}

QStringList LocalServerCore::subscribedCodes() const
{
    // The push thread never waits for this one.
    QStringList codes;
    PushEngine *push = m_push;
    QMetaObject::invokeMethod(
        m_push, [push] { return push->subscribedCodes(); }, Qt::BlockingQueuedConnection, &codes);
    return codes;
}

void LocalServerCore::setClockSource(LocalServer::ClockSource source)
{
    // An empty function means going back to the exchange's clock, so m_clock can be called without
    // a test everywhere else.
    if (source)
        m_clock = std::move(source);
    else
        m_clock = [] { return LocalServer::realClock(); };
    PushEngine *push = m_push;
    QMetaObject::invokeMethod(
        m_push, [push, clock = m_clock] { push->setClockSource(clock); }, Qt::QueuedConnection);
}

Fixtures::MarketClock LocalServerCore::clock() const
{
    return m_clock();
}

void LocalServerCore::setConnectionTimeouts(int idleMilliseconds, int frameMilliseconds)
{
    // Kept as well as applied, because acceptConnections() gives the same values to connections
    // that come later.
    m_idleTimeout = idleMilliseconds;
    m_frameDeadline = frameMilliseconds;
    for (ServerConnection *connection : qAsConst(m_connections))
        connection->setTimeouts(m_idleTimeout, m_frameDeadline);
}

void LocalServerCore::setPushInterval(int milliseconds)
{
    // At least 1 ms. The value is kept here too, so pushInterval() answers without asking the push
    // thread.
    m_pushInterval = qMax(1, milliseconds);
    PushEngine *push = m_push;
    QMetaObject::invokeMethod(
        m_push, [push, interval = m_pushInterval] { push->setInterval(interval); },
        Qt::QueuedConnection);
}

int LocalServerCore::pushInterval() const
{
    return m_pushInterval;
}

void LocalServerCore::closeAllConnections()
{
    // A copy, because onClosed() takes connections out of m_connections while this loop closes
    // them.
    const QList<ServerConnection *> connections = m_connections;
    for (ServerConnection *connection : connections)
        connection->close();
}

void LocalServerCore::sendToAll(LocalServer::Connection kind, const QByteArray &bytes)
{
    // Runs over the list itself, so sending must not close a connection on the spot. That is why
    // ConnectionMemory puts off the closing that an overrun calls for to the event loop.
    for (ServerConnection *connection : qAsConst(m_connections)) {
        if (connection->kind() == kind)
            connection->send(bytes);
    }
}

void LocalServerCore::setQuietRelease(int milliseconds)
{
    m_quietRelease = qMax(1, milliseconds);
    // Starting the timer again replaces its old interval; 9000 ms are checked every 3000.
    m_quietCheck->start(qMax(1, m_quietRelease / 3));
}

void LocalServerCore::releaseWhenQuiet()
{
    // m_released keeps an idle server from forgetting and logging again at each check; the next
    // request other than a heartbeat clears it in answer(). Open quote subscribe connections count
    // as use even when they ask for nothing.
    if (m_released || !m_subscribers.isEmpty() || m_sinceMarketWork.elapsed() < m_quietRelease)
        return;
    m_released = true;
    // Freed in many small blocks, long enough to hold up a heartbeat: not here.
    m_release.request(&Fixtures::ForgettingMemo::forgetAll);
    qCInfo(lcLocalServer, "nobody asked for market data for %d s: its worked-out days forgotten",
        m_quietRelease / 1000);
}

void LocalServerCore::setRefusalSummaryInterval(int milliseconds)
{
    m_summary->setPeriod(milliseconds);
}

void LocalServerCore::acceptConnections(LocalServer::Connection kind, QTcpServer *server)
{
    ConnectionBudget &budget = ConnectionBudget::process();
    // A connection that loses its place to a newcomer is closed here, on this thread.
    const auto closer = [this](ConnectionBudget::Place place) {
        // Posted rather than called, so that the connection is closed on this thread whichever
        // thread took the place, and not in the middle of the take() that gave it away.
        QMetaObject::invokeMethod(
            this, [this, place] { closeForNewcomer(place); }, Qt::QueuedConnection);
    };
    // One newConnection signal can stand for several clients, so all that are pending are taken.
    while (server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        // Beyond the cap, or beyond its holder's share of it, a connection is closed at once:
        // its descriptor is back at once, and the clients within are served as before.
        const QString holder = budget.holderOf(socket->socketDescriptor());
        const ConnectionBudget::Place place = budget.take(holder, closer);
        // 0 is no place: the newcomer is refused. Any other value must be released exactly once,
        // which onClosed() does.
        if (place == 0) {
            // note() decides whether this refusal gets a line of its own; the others are summed up
            // later, so that a flood of refused clients does not flood the log.
            if (m_refusals.note(RefusalLog::OverCap))
                qCWarning(lcLocalServer).noquote()
                    << "refused a" << nameOf(kind) << "connection beyond the cap of" << budget.cap()
                    << "connections, or" << holder + "'s share of it";
            socket->abort();
            delete socket;
            continue;
        }
        auto *connection = new ServerConnection(kind, socket, &m_refusals, this);
        // Place, memory account and turns are set up before any signal is connected, because the
        // handlers ask for the place and the holder.
        connection->setPlace(place);
        connection->countIn(&m_memory, holder);
        m_turns.opened(connection, holder);
        // Direct, as the slot gets a reference to a packet that lives only during the signal.
        connect(connection, &ServerConnection::packetReceived, this, &LocalServerCore::handlePacket,
            Qt::DirectConnection);
        connect(connection, &ServerConnection::malformed, this,
            [this](ServerConnection *c) { emit malformedFrameReceived(c->kind()); });
        connect(connection, &ServerConnection::closed, this, &LocalServerCore::onClosed);
        connect(connection, &ServerConnection::drained, this, &LocalServerCore::buildNext);
        connect(connection, &ServerConnection::requestWaiting, this,
            [this, holder](ServerConnection *c) { waitForTurn(c, holder); });
        connection->setTimeouts(m_idleTimeout, m_frameDeadline);
        if (kind == LocalServer::Connection::Subscribe) {
            // Ids only grow and are not used again, so a late message from the push thread about a
            // closed subscriber finds nothing instead of reaching a newer connection.
            auto target = std::make_shared<PushTarget>(++m_lastPushId, holder);
            connection->setPushTarget(target);
            m_subscribers.insert(target->id, connection);
        }
        // Listed before the signal goes out, so connectionCount() already includes the connection
        // for whoever hears of it.
        m_connections.append(connection);
        qCDebug(lcTrace) << nameOf(kind) << "client connected";
        emit clientConnected(kind);
    }
}

void LocalServerCore::closeForNewcomer(ConnectionBudget::Place place)
{
    // The call was queued, so the connection may have closed by itself meanwhile; no place matches
    // then and nothing happens.
    for (ServerConnection *connection : qAsConst(m_connections)) {
        if (connection->place() != place)
            continue;
        if (m_refusals.note(RefusalLog::MadeRoom))
            qCWarning(lcLocalServer).noquote()
                << "closing a" << nameOf(connection->kind())
                << "connection, the longest idle of the largest holder, for a newcomer";
        connection->close();
        // Leaves the loop right after closing, since the list it runs over may have changed.
        return;
    }
}

void LocalServerCore::onClosed(ServerConnection *connection)
{
    // Lets the rest run once per connection: a second signal finds it gone, and its place is not
    // released twice.
    if (!m_connections.removeOne(connection))
        return;
    m_turns.closed(connection);
    // Otherwise takeTurns() could still hand a turn to a closed connection.
    m_requestTurns.remove(connection);
    if (const std::shared_ptr<PushTarget> &target = connection->pushTarget()) {
        m_subscribers.remove(target->id);
        // The id is copied for the queued call. As it is posted after any subscribe() of this
        // connection, the engine removes the subscriber after adding it, not before.
        const quint64 id = target->id;
        PushEngine *push = m_push;
        QMetaObject::invokeMethod(
            m_push, [push, id] { push->remove(id); }, Qt::QueuedConnection);
    }
    ConnectionBudget::process().release(connection->place());
    qCDebug(lcTrace) << nameOf(connection->kind()) << "client disconnected";
    emit clientDisconnected(connection->kind());
}

void LocalServerCore::waitForTurn(ServerConnection *connection, const QString &holder)
{
    // The connection joins the turns even when a round is already posted; m_turnsPosted only keeps
    // a second round from being queued beside it.
    m_requestTurns.add(connection, holder);
    if (m_turnsPosted)
        return;
    m_turnsPosted = true;
    QMetaObject::invokeMethod(this, &LocalServerCore::takeTurns, Qt::QueuedConnection);
}

void LocalServerCore::takeTurns()
{
    // Cleared before the work, so that a connection that starts waiting during the round can post
    // the next one. The test at the end then avoids posting it twice.
    m_turnsPosted = false;
    QElapsedTimer spent;
    spent.start();
    while (!m_requestTurns.isEmpty() && spent.elapsed() < kTurnSliceMs) {
        ServerConnection *connection = m_requestTurns.take();
        // Handing out a request may close the connection, which leaves the turns then.
        const QString holder = m_turns.holderOf(connection);
        // True puts the connection back among the turns, so one that sent many requests does not
        // have them all handed out in a row while others wait.
        if (connection->takeTurn())
            m_requestTurns.add(connection, holder);
    }
    // The rest after whatever arrived meanwhile, a new connection's request among it.
    if (!m_requestTurns.isEmpty() && !m_turnsPosted) {
        m_turnsPosted = true;
        QMetaObject::invokeMethod(this, &LocalServerCore::takeTurns, Qt::QueuedConnection);
    }
}

void LocalServerCore::handlePacket(ServerConnection *connection, const tars::MapProtoLite &request)
{
    // Marks the connection as active; the budget closes idle ones first when a newcomer needs
    // room.
    ConnectionBudget::process().touch(connection->place());
    // What is worked out here is kept among the memos' entries of the connection's holder.
    const Fixtures::MemoHolder lookups(m_turns.holderOf(connection));
    // Reading a request's values can throw, and an exception must not leave a slot into Qt's event
    // loop.
    try {
        answer(connection, request);
    } catch (const std::exception &error) {
        // A request whose values cannot be read is as broken as a frame that cannot be.
        connection->reject(QString::fromUtf8(error.what()));
    }
}

void LocalServerCore::answer(ServerConnection *connection, const tars::MapProtoLite &request)
{
    const QString servant = request.getServantName();
    const QString function = request.getFuncName();
    const LocalServer::Connection kind = connection->kind();
    // Taken once per request and passed along, so a request that waits for a builder is still
    // answered for the moment it arrived.
    const Fixtures::MarketClock clock = m_clock();
    // Looked up by function name alone, whatever the servant; 0 when no failure is set for it.
    int failure = m_failures.value(function);

    // Keep-alives and push subscriptions are cheap and change the connection: answered here.
    const bool heartbeat
        = servant == QLatin1String("quote") && function == QLatin1String("heartbeat");
    // Heartbeats do not count as use: a client that is merely connected would otherwise keep the
    // worked-out days in memory for good.
    if (!heartbeat) {
        m_sinceMarketWork.restart();
        m_released = false;
    }
    // With a failure set, a message subscription takes the general path below instead, where
    // replyFrame() answers with the failure and no user is registered.
    if (kind == LocalServer::Connection::MessagePush && servant == kMessagePushServant
        && function == kDoSubscribe && failure == 0) {
        subscribeMessages(connection, request, clock);
        return;
    }
    if (heartbeat || kind == LocalServer::Connection::Subscribe
        || kind == LocalServer::Connection::MessagePush) {
        // failure may come back changed, when the request is refused or the reply is too long; the
        // subscription is then not applied. An empty frame means that no reply is sent at all.
        const QByteArray frame = replyFrame(kind, request, clock, failure);
        if (frame.isEmpty())
            return;
        // A quote subscription's reply goes out from the push thread, once it holds.
        if (failure == 0 && applySubscription(connection, request, clock, frame))
            return;
        deliver(connection, request, frame, failure);
        return;
    }

    // A snapshot of a few codes comes from the market's cached days in microseconds: answered
    // here rather than queued behind a long build, which would hold it for the whole build.
    if (isQuickRequest(kind, servant, function, request)) {
        const QByteArray frame = replyFrame(kind, request, clock, failure);
        if (!frame.isEmpty())
            deliver(connection, request, frame, failure);
        // Returns even without a reply, so the request is not queued and tried a second time.
        return;
    }

    // The packet lives only while it is being handed out; the builder gets its own.
    connection->enqueue(
        { frameOf(request, nullptr), clock, failure, m_buildDelays.value(function) });
    // Starts a build now if a builder is free; otherwise the request stays queued until a running
    // build ends and calls this again.
    buildNext();
}

void LocalServerCore::buildNext()
{
    // A connection's requests are built one at a time, so that its replies keep their order;
    // one that does not take its replies gets nothing more built until it does.
    while (m_building < kBuilders) {
        // Gathered afresh for each free builder, because the build just started has changed its
        // connection's state.
        QList<ServerConnection *> waiting;
        for (ServerConnection *connection : qAsConst(m_connections)) {
            if (connection->hasQueued() && !connection->isBuilding() && !connection->isBehind())
                waiting.append(connection);
        }
        ServerConnection *next = m_turns.next(waiting, m_building);
        // Nobody's turn, so the builder stays unused for now. A new request, a finished build or a
        // drained connection brings control back here.
        if (!next)
            return;
        build(next, next->takeQueued());
    }
}

void LocalServerCore::build(ServerConnection *connection, ServerConnection::Queued queued)
{
    ++m_building;
    // Set before the builder starts, so that the loop in buildNext() does not pick this connection
    // again and its replies keep their order.
    connection->setBuilding(true);
    const QString holder = m_turns.started(connection);
    // Only carried by the builder and looked at back on this thread, where connections are
    // deleted.
    const QPointer<ServerConnection> target(connection);
    // Identifies the connection to m_turns.finished() after it has gone, when target is already
    // null. It is not followed here.
    const ServerConnection *charged = connection;
    const LocalServer::Connection kind = connection->kind();
    m_builders.start([this, target, charged, holder, kind, queued = std::move(queued)]() mutable {
        const Fixtures::MemoHolder lookups(holder);
        QElapsedTimer spent;
        // Started before the artificial delay, so setBuildDelay() counts as build time in the
        // turns just as a costly request would.
        spent.start();
        if (queued.buildDelay > 0)
            QThread::msleep(ulong(queued.buildDelay));
        // Shared, because it is decoded on the builder and needed again for deliver() on the
        // server's thread.
        const auto copy = std::make_shared<tars::MapProtoLite>();
        QByteArray frame;
        QString error;
        int failure = queued.failure;
        try {
            // The queued frame begins with its length word, which the decoder is told to skip.
            copy->decode(queued.frame, int(tars::kFrameHeaderLength));
            frame = replyFrame(kind, *copy, queued.clock, failure);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Read before going back, so the time the result waits in the event loop is not charged to
        // the holder.
        const qint64 milliseconds = spent.elapsed();
        QMetaObject::invokeMethod(
            this,
            [this, target, charged, holder, milliseconds, copy, frame, error, failure] {
                // These two steps happen even when the client has left; otherwise the builder
                // would count as busy for ever.
                --m_building;
                m_turns.finished(charged, holder, milliseconds);
                if (target)
                    target->setBuilding(false);
                // A connection can be closed but not deleted yet. It is out of m_connections by
                // then and gets no reply.
                if (target && m_connections.contains(target.data())) {
                    if (!error.isNull())
                        target->reject(error);
                    else if (!frame.isEmpty())
                        deliver(target.data(), *copy, frame, failure);
                }
                buildNext();
            },
            Qt::QueuedConnection);
    });
}

QByteArray LocalServerCore::replyFrame(LocalServer::Connection kind,
    const tars::MapProtoLite &request, const Fixtures::MarketClock &clock, int &failure) const
{
    const QString servant = request.getServantName();
    const QString function = request.getFuncName();

    // Called on the server's thread and on both builders at once, so it keeps everything it writes
    // in locals. failure goes in as the injected status and comes out as the one sent; an empty
    // result means no reply.
    tars::MapProtoLite reply;
    startReply(reply, request);
    // An injected failure goes before the ticket check. In either case buildReply() is skipped
    // below, so a refused save stores nothing.
    if (failure == 0)
        failure = ticketRefusal(request);
    if (failure == 0) {
        try {
            if (!buildReply(kind, request, reply, clock)) {
                if (m_refusals.note(RefusalLog::NoReply))
                    qCInfo(lcLocalServer).noquote()
                        << "no reply on a" << nameOf(kind) << "connection for"
                        << QString(servant + QLatin1Char('/') + function).left(128);
                return {};
            }
        } catch (const Fixtures::RefusedRequest &refused) {
            if (m_refusals.note(RefusalLog::RequestRefused))
                qCWarning(lcLocalServer).noquote()
                    << "refused" << servant + QLatin1Char('/') + function << ":" << refused.what();
            failure = refused.status();
            // A new packet, because the builder may have written part of its answer into reply
            // before it threw.
            tars::MapProtoLite refusal;
            startReply(refusal, request);
            return encodeReply(refusal, failure);
        }
    }
    QByteArray frame = encodeReply(reply, failure);
    // A frame exactly as long as the limit still goes out. The limit is loaded atomically, as
    // setReplyLimit() may change it while a builder is here.
    if (quint32(frame.size()) > m_replyLimit.load()) {
        if (m_refusals.note(RefusalLog::ReplyTooLarge))
            qCWarning(lcLocalServer).noquote()
                << "refused" << servant + QLatin1Char('/') + function << "with a reply of"
                << frame.size() << "bytes, beyond the frame limit";
        tars::MapProtoLite refusal;
        startReply(refusal, request);
        failure = kReplyTooLarge;
        frame = encodeReply(refusal, failure);
    }
    return frame;
}

int LocalServerCore::ticketRefusal(const tars::MapProtoLite &request) const
{
    if (request.getServantName() != QLatin1String("portfo"))
        return 0;
    // Every request that carries a session ticket names the account it reads or changes.
    uint32_t named = 0;
    AccountTicket ticket;
    if (request.getFuncName() == QLatin1String("savePortfolio")) {
        SavePortfolioReq save;
        request.read(kReq, save);
        named = Fixtures::PortfolioStore::accountOf(save);
        ticket = save.stAccountTicket;
    } else if (request.getFuncName() == QLatin1String("queryPortfolio")) {
        QueryPortfolioReq query;
        request.read(kReq, query);
        named = Fixtures::PortfolioStore::accountOf(query);
        ticket = query.stAccountTicket;
    } else {
        // Other functions of this servant are let through without a ticket check.
        return 0;
    }
    // Checked against real time, not the market's clock, which may stand on a replayed day.
    const qint32 holder = m_data->ticketAccount(ticket, QDateTime::currentSecsSinceEpoch());
    // The test for 0 comes first: a request naming account 0 without a live ticket would otherwise
    // compare equal and be let through.
    if (holder != 0 && uint32_t(holder) == named)
        return 0;
    if (m_refusals.note(RefusalLog::TicketRefused))
        qCWarning(lcLocalServer).noquote()
            << "refused" << request.getFuncName() << "for account" << named
            << (holder == 0 ? "without a live session ticket" : "with another account's ticket");
    return kTicketRefused;
}

void LocalServerCore::deliver(ServerConnection *connection, const tars::MapProtoLite &request,
    const QByteArray &frame, int failure)
{
    // Reported before the reply goes: whoever watches the requests hears of this one before the
    // client can act on its reply, however the threads are scheduled.
    reportHandled(connection, request);
    if (m_replyDelay > 0) {
        // The connection is the timer's context, so a reply still held back is dropped if the
        // connection is deleted before the delay ends.
        QTimer::singleShot(
            m_replyDelay, connection, [connection, frame] { connection->send(frame); });
    } else {
        connection->send(frame);
    }
    // Only after a save that succeeded, and once its own reply was sent or scheduled, are the
    // account's other clients told.
    if (failure == 0 && request.getServantName() == QLatin1String("portfo")
        && request.getFuncName() == QLatin1String("savePortfolio"))
        pushPortfolio(connection, request);
}

void LocalServerCore::reportHandled(ServerConnection *connection, const tars::MapProtoLite &request)
{
    // The report copies the request's values and crosses threads: not for nobody.
    if (m_requestWatched && !m_requestWatched())
        return;
    // An absent value gives an empty string, so the signal then carries an empty request.
    const std::string body = request.namedValues().values().value(QStringLiteral("req"));
    emit requestHandled(connection->kind(), request.getServantName(), request.getFuncName(),
        QByteArray(body.data(), int(body.size())));
}

void LocalServerCore::setReplyLimit(quint32 bytes)
{
    // Can only lower the limit: a longer frame could not be sent whatever is asked for here.
    m_replyLimit = std::min(bytes, tars::kMaxFrameLength);
}

void LocalServerCore::setFailure(const QString &function, int resultCode)
{
    // Removing the entry has the same effect as storing 0, since a missing one reads as 0 in
    // answer().
    if (resultCode == 0)
        m_failures.remove(function);
    else
        m_failures.insert(function, resultCode);
}

void LocalServerCore::setBuildDelay(const QString &function, int milliseconds)
{
    if (milliseconds <= 0)
        m_buildDelays.remove(function);
    else
        m_buildDelays.insert(function, milliseconds);
}

void LocalServerCore::setPushDelay(const QString &holder, int milliseconds)
{
    PushEngine *push = m_push;
    QMetaObject::invokeMethod(
        m_push, [push, holder, milliseconds] { push->setDelay(holder, milliseconds); },
        Qt::QueuedConnection);
}

bool LocalServerCore::buildReply(LocalServer::Connection kind, const tars::MapProtoLite &request,
    tars::MapProtoLite &reply, const Fixtures::MarketClock &clock) const
{
    const QString servant = request.getServantName();
    const QString function = request.getFuncName();

    // Answered on every kind of connection, by sending the client's own record back; hence before
    // the checks of kind below.
    if (servant == QLatin1String("quote") && function == QLatin1String("heartbeat")) {
        Heartbeat beat;
        request.read(kReq, beat);
        reply.write(kRsp, beat);
        return true;
    }
    // Push subscriptions are answered on the connection that carries their pushes only.
    const bool quoteSubscription = servant == kQuoteSubscribeServant && function == kDoSubscribe;
    const bool messageSubscription = servant == kMessagePushServant && function == kDoSubscribe;
    // Each pair must agree. A quote subscription on a Quote connection gives true against false,
    // and getQuote on a Subscribe connection false against true; both get no reply.
    if (quoteSubscription != (kind == LocalServer::Connection::Subscribe)
        || messageSubscription != (kind == LocalServer::Connection::MessagePush))
        return false;

    const Fixtures::ReplyBuilder *builder = m_registry.find(servant, function);
    if (!builder)
        return false;
    (*builder)(request, reply, clock);
    return true;
}

bool LocalServerCore::applySubscription(ServerConnection *connection,
    const tars::MapProtoLite &request, const Fixtures::MarketClock &clock, const QByteArray &reply)
{
    // Says whether the reply has been handed over; false leaves it to answer() to deliver.
    if (request.getFuncName() != kDoSubscribe || request.getServantName() != kQuoteSubscribeServant)
        return false;
    return updateSubscriptions(connection, request, clock, reply);
}

void LocalServerCore::subscribeMessages(ServerConnection *connection,
    const tars::MapProtoLite &request, const Fixtures::MarketClock &clock)
{
    SubPushReq subscription;
    request.read(kReq, subscription);
    // Any other type ends the subscription, which needs no token.
    const bool subscribing = subscription.iType == 0;
    // The user number is anybody's to name; the token is the user's own.
    const qint32 owner = subscribing && !subscription.sUserNumber.isEmpty() && m_tokenOwner
        ? m_tokenOwner(request.getToken())
        : 0;
    // Without a token check set, owner is 0 and every subscription is refused. The numbers are
    // compared as text: a token of account 7 does not fit a request naming 8, nor one naming 07.
    if (subscribing && (owner <= 0 || QString::number(owner) != subscription.sUserNumber)) {
        // A refused attempt also ends the subscription the connection had before.
        connection->setUserNumber(QString());
        if (m_refusals.note(RefusalLog::PushRefused))
            qCWarning(lcLocalServer).noquote()
                << "refused a message-push subscription for user"
                << subscription.sUserNumber.left(32) << "without that user's live token";
        // Answered as a subscription that names nobody.
        tars::MapProtoLite reply;
        startReply(reply, request);
        reply.write(kRsp, Fixtures::subPushReply(SubPushReq(), clock));
        deliver(connection, request, encodeReply(reply), 0);
        return;
    }
    int failure = 0;
    const QByteArray frame
        = replyFrame(LocalServer::Connection::MessagePush, request, clock, failure);
    if (frame.isEmpty())
        return;
    // Set before the reply goes out, so that a client that has its answer is already registered.
    // An empty number stands for no user and matches no account in pushPortfolio().
    connection->setUserNumber(subscribing && failure == 0 ? subscription.sUserNumber : QString());
    deliver(connection, request, frame, failure);
}

void LocalServerCore::endMessageSubscriptions(qint32 accountId)
{
    const QString userNumber = QString::number(accountId);
    int ended = 0;
    for (ServerConnection *connection : qAsConst(m_connections)) {
        if (connection->kind() == LocalServer::Connection::MessagePush
            && connection->userNumber() == userNumber) {
            // The connection stays open; without a user number it is merely passed over by later
            // pushes.
            connection->setUserNumber(QString());
            ++ended;
        }
    }
    if (ended > 0)
        qCInfo(lcLocalServer, "ended %d message-push subscriptions of user %d", ended, accountId);
}

bool LocalServerCore::updateSubscriptions(ServerConnection *connection,
    const tars::MapProtoLite &request, const Fixtures::MarketClock &clock, const QByteArray &reply)
{
    const std::shared_ptr<PushTarget> &target = connection->pushTarget();
    // Connections other than Subscribe have no target.
    if (!target)
        return false;
    // A reply held back on purpose (setReplyDelay) goes out from here, after its delay.
    const QByteArray handed = m_replyDelay > 0 ? QByteArray() : reply;
    SubInfoReq subscription;
    request.read(kReq, subscription);
    // Each new code's snapshot is worked out for it there, not here, where heartbeats wait. The
    // request counts as one waiting to be built until then.
    const qint64 held = PushEngine::heldBy(subscription.vDtSecCode);
    // The engine returns the same amount in its subscribed signal, and the two must match, or the
    // connection's account would drift with each subscription.
    connection->holdElsewhere(held);
    // Reported before the push thread can send the reply it is handed.
    if (!handed.isEmpty())
        reportHandled(connection, request);
    PushEngine *push = m_push;
    // The target is captured as a shared pointer, so it outlives a connection that closes before
    // the engine gets to it.
    QMetaObject::invokeMethod(
        m_push,
        [push, target, codes = subscription.vDtSecCode, operation = subscription.eOperation, clock,
            held, handed] { push->subscribe(target, codes, operation, clock, held, handed); },
        Qt::QueuedConnection);
    return !handed.isEmpty();
}

void LocalServerCore::pushPortfolio(ServerConnection *sender, const tars::MapProtoLite &request)
{
    SavePortfolioReq save;
    request.read(kReq, save);
    const uint32_t account = Fixtures::PortfolioStore::accountOf(save);
    // Account 0 is nobody, so there is no one to tell.
    if (account == 0)
        return;
    tars::MapProtoLite push;
    Fixtures::writePortfolioPush(push, m_store->version(account));
    // Encoded once and sent to each client alike.
    const QByteArray frame = push.encode();
    const QString userNumber = QString::number(account);
    for (ServerConnection *connection : qAsConst(m_connections)) {
        // The sender is left out, as it knows what it saved. The rest are the message-push
        // connections subscribed with this account's number.
        if (connection != sender && connection->kind() == LocalServer::Connection::MessagePush
            && connection->userNumber() == userNumber)
            connection->send(frame);
    }
}

void LocalServerCore::sendPushes()
{
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < kPushSliceMs) {
        // An empty result means that all batches are written; the next batchesReady signal starts
        // again.
        std::optional<PushEngine::Batch> batch = m_push->takeBatch();
        if (!batch)
            return;
        // Null when the subscriber has closed since the batch was made; its frames are dropped.
        ServerConnection *connection = m_subscribers.value(batch->target->id);
        if (connection)
            connection->send(batch->frames);
        // Cleared for a closed subscriber too, and only after the frames have been handed to the
        // connection.
        batch->target->queued = false;
    }
    // The rest after whatever arrived meanwhile: hundreds of subscribers' pushes hold up
    // another client's heartbeat for a slice, not for the whole round.
    QTimer::singleShot(0, this, &LocalServerCore::sendPushes);
}

} // namespace Viroz

#include "moc_localservercore.cpp"
