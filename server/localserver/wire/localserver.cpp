/*
 * Runs the server's sockets on a thread of their own behind a blocking interface. Each call from
 * the owner is posted to a LocalServerCore living on that thread and waited for, except
 * endMessageSubscriptions(), which is only queued; the core's signals come back queued. The ports
 * and address last bound are remembered here, on the owner's side, so that restart() and
 * listenAlso() can use them again. The static functions at the end turn a moment in time into a
 * market clock, live or replayed, and share no state with the server.
 */
#include "localserver/wire/localserver.h"

#include "localserver/wire/localservercore.h"

#include "core/chinatime.h"
#include "fixtures/signalsupport.h"

#include <QMetaMethod>
#include <QThread>

#include <algorithm>
#include <type_traits>

namespace Viroz {

namespace {

// A frame of valid length whose packet cannot be read: its first head names a type that does
// not exist.
QByteArray malformedFrame()
{
    // The length word, 12, counts its own four bytes, so the frame is complete as it stands and
    // fails only when its packet is decoded. The size is passed explicitly because the literal
    // begins with a zero byte, which would otherwise end it at once.
    return QByteArray("\x00\x00\x00\x0c\xff\xff\xff\xff\xff\xff\xff\xff", 12);
}

// Only a length word, one above the largest a frame may have, in big-endian order like the header
// frameOf() writes. No body follows, so a reader has to refuse it on the length alone.
QByteArray oversizedLength()
{
    const quint32 length = tars::kMaxFrameLength + 1;
    const char header[4]
        = { char(length >> 24), char(length >> 16), char(length >> 8), char(length) };
    return QByteArray(header, 4);
}

} // namespace

class LocalServer::Private
{
public:
    // Runs f on the server's thread and waits for its result.
    template<typename F>
    auto call(F f) -> decltype(f())
    {
        // A blocking queued call to the thread it is made on would wait for itself for ever, so f
        // runs directly there.
        if (QThread::currentThread() == &thread)
            return f();
        // A void f has no result to store, so the two cases need different invokeMethod() calls.
        // Capturing by reference would work, since the caller waits, but a result type must be
        // default constructible.
        if constexpr (std::is_void_v<decltype(f())>) {
            QMetaObject::invokeMethod(core, std::move(f), Qt::BlockingQueuedConnection);
        } else {
            decltype(f()) result {};
            QMetaObject::invokeMethod(core, std::move(f), Qt::BlockingQueuedConnection, &result);
            return result;
        }
    }

    QThread thread;
    // Has no parent: it is deleted on its own thread when that thread finishes, not by this class.
    LocalServerCore *core = nullptr;
    // The ports start() really bound, never 0 after a successful start, so that restart() returns
    // to the same numbers even when the system chose them.
    Ports lastPorts;
    QList<Ports> extraPorts;
    QHostAddress lastAddress = QHostAddress(QHostAddress::LocalHost);
};

LocalServer::LocalServer(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    // Queued signals copy their arguments through the meta-type system, which must know this type
    // under the name used in the signals.
    qRegisterMetaType<Viroz::LocalServer::Connection>("Viroz::LocalServer::Connection");
    d->core = new LocalServerCore;
    // Asked on the server's thread while this object lives: the thread ends in our destructor.
    d->core->setRequestWatch([this] {
        // The method is looked up once. With nobody connected the core skips copying the request's
        // bytes for requestHandled().
        static const QMetaMethod handled = QMetaMethod::fromSignal(&LocalServer::requestHandled);
        return isSignalConnected(handled);
    });
    // Moving takes the core's children along, its timers among them, so they fire on the server's
    // thread. An object with a parent could not be moved.
    d->core->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("viroz-localserver"));
    QObject::connect(&d->thread, &QThread::finished, d->core, &QObject::deleteLater);
    connect(d->core, &LocalServerCore::clientConnected, this, &LocalServer::clientConnected,
        Qt::QueuedConnection);
    connect(d->core, &LocalServerCore::clientDisconnected, this, &LocalServer::clientDisconnected,
        Qt::QueuedConnection);
    connect(d->core, &LocalServerCore::requestHandled, this, &LocalServer::requestHandled,
        Qt::QueuedConnection);
    connect(d->core, &LocalServerCore::malformedFrameReceived, this,
        &LocalServer::malformedFrameReceived, Qt::QueuedConnection);
    // From here on the thread runs an event loop; call() relies on it and would block without it.
    d->thread.start();
}

LocalServer::~LocalServer()
{
    // The order matters: stop() needs the event loop still running, quit() ends that loop, and
    // wait() returns once the thread is over, with the core's deferred deletion carried out on the
    // way. Only then may the thread object go.
    stop();
    d->thread.quit();
    d->thread.wait();
}

bool LocalServer::start(const Ports &ports, const QHostAddress &address)
{
    LocalServerCore *core = d->core;
    const bool started = d->call([core, ports, address] { return core->start(ports, address); });
    if (started) {
        // Asks for the bound ports rather than keeping the argument: a start with quote 0 that was
        // given port 50123 is remembered as 50123. A failed start leaves the remembered ports,
        // address and extra ports as they were.
        d->lastPorts = this->ports();
        d->lastAddress = address;
        d->extraPorts.clear();
    }
    return started;
}

bool LocalServer::listenAlso(const Ports &ports)
{
    LocalServerCore *core = d->core;
    const QHostAddress address = d->lastAddress;
    const bool listening
        = d->call([core, ports, address] { return core->listenAlso(ports, address); });
    // Remembered even when a port could not be bound, so restart() tries it again.
    d->extraPorts.append(ports);
    return listening;
}

void LocalServer::stop()
{
    LocalServerCore *core = d->core;
    d->call([core] { core->stop(); });
}

bool LocalServer::restart()
{
    stop();
    // Copied first, because a successful start() clears d->extraPorts and each listenAlso() below
    // fills it again.
    const QList<Ports> extra = d->extraPorts;
    if (!start(d->lastPorts, d->lastAddress))
        return false;
    bool listening = true;
    // listenAlso() stands on the left of && so that it is still called for the remaining ports
    // after one has failed.
    for (const Ports &ports : extra)
        listening = listenAlso(ports) && listening;
    return listening;
}

bool LocalServer::isRunning() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->isRunning(); });
}

QString LocalServer::errorString() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->errorString(); });
}

LocalServer::Ports LocalServer::ports() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->ports(); });
}

quint16 LocalServer::port(Connection connection) const
{
    const Ports bound = ports();
    switch (connection) {
    case Connection::Source:
        return bound.source;
    case Connection::Quote:
        return bound.quote;
    case Connection::Subscribe:
        return bound.subscribe;
    case Connection::MessagePush:
        return bound.messagePush;
    }
    // Reached only with a value outside the enumeration.
    return 0;
}

int LocalServer::connectionCount(Connection connection) const
{
    LocalServerCore *core = d->core;
    return d->call([core, connection] { return core->connectionCount(connection); });
}

qint64 LocalServer::unsentBytes(Connection connection) const
{
    LocalServerCore *core = d->core;
    return d->call([core, connection] { return core->unsentBytes(connection); });
}

int LocalServer::totalConnectionCount() const
{
    LocalServerCore *core = d->core;
    // Summed in a single call on the server's thread, so the total belongs to one moment. Four
    // separate calls could count a client that moved between them twice or not at all.
    return d->call([core] {
        int total = 0;
        for (int i = 0; i < 4; ++i)
            total += core->connectionCount(Connection(i));
        return total;
    });
}

QStringList LocalServer::subscribedCodes() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->subscribedCodes(); });
}

void LocalServer::setTokenOwner(TokenOwner owner)
{
    LocalServerCore *core = d->core;
    d->call([core, owner] { core->setTokenOwner(owner); });
}

void LocalServer::endMessageSubscriptions(qint32 accountId)
{
    LocalServerCore *core = d->core;
    // Asked by the REST side while it holds what the server's thread may be waiting for (the
    // owner of a token): queued, never waited for.
    QMetaObject::invokeMethod(
        core, [core, accountId] { core->endMessageSubscriptions(accountId); },
        Qt::QueuedConnection);
}

void LocalServer::setClockSource(ClockSource source)
{
    LocalServerCore *core = d->core;
    d->call([core, source] { core->setClockSource(source); });
}

void LocalServer::setFixedClock(const Fixtures::MarketClock &clock)
{
    // The lambda keeps its own copy of clock, so the caller's may change or go away afterwards.
    setClockSource([clock] { return clock; });
}

Fixtures::MarketClock LocalServer::clock() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->clock(); });
}

void LocalServer::setPushInterval(int milliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, milliseconds] { core->setPushInterval(milliseconds); });
}

int LocalServer::pushInterval() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->pushInterval(); });
}

void LocalServer::closeAllConnections()
{
    LocalServerCore *core = d->core;
    d->call([core] { core->closeAllConnections(); });
}

void LocalServer::sendMalformedFrame(Connection connection)
{
    LocalServerCore *core = d->core;
    d->call([core, connection] { core->sendToAll(connection, malformedFrame()); });
}

void LocalServer::sendOversizedLength(Connection connection)
{
    LocalServerCore *core = d->core;
    d->call([core, connection] { core->sendToAll(connection, oversizedLength()); });
}

void LocalServer::setReplyDelay(int milliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, milliseconds] { core->setReplyDelay(milliseconds); });
}

void LocalServer::setData(std::shared_ptr<ServerData> data)
{
    LocalServerCore *core = d->core;
    d->call([core, data] { core->setData(data); });
}

std::shared_ptr<ServerData> LocalServer::data() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->data(); });
}

void LocalServer::setConnectionTimeouts(int idleMilliseconds, int frameMilliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, idleMilliseconds, frameMilliseconds] {
        core->setConnectionTimeouts(idleMilliseconds, frameMilliseconds);
    });
}

void LocalServer::setReplyLimit(quint32 bytes)
{
    LocalServerCore *core = d->core;
    d->call([core, bytes] { core->setReplyLimit(bytes); });
}

void LocalServer::setConnectionMemoryBudget(qint64 bytes)
{
    LocalServerCore *core = d->core;
    d->call([core, bytes] { core->setConnectionMemoryBudget(bytes); });
}

void LocalServer::setQuietRelease(int milliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, milliseconds] { core->setQuietRelease(milliseconds); });
}

void LocalServer::setRefusalSummaryInterval(int milliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, milliseconds] { core->setRefusalSummaryInterval(milliseconds); });
}

int LocalServer::replyDelay() const
{
    LocalServerCore *core = d->core;
    return d->call([core] { return core->replyDelay(); });
}

void LocalServer::setFailure(const QString &function, int resultCode)
{
    LocalServerCore *core = d->core;
    d->call([core, function, resultCode] { core->setFailure(function, resultCode); });
}

void LocalServer::setBuildDelay(const QString &function, int milliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, function, milliseconds] { core->setBuildDelay(function, milliseconds); });
}

void LocalServer::setPushDelay(const QString &holder, int milliseconds)
{
    LocalServerCore *core = d->core;
    d->call([core, holder, milliseconds] { core->setPushDelay(holder, milliseconds); });
}

Fixtures::MarketClock LocalServer::realClock()
{
    return clockAt(QDateTime::currentDateTimeUtc());
}

Fixtures::MarketClock LocalServer::replayClock(int secondsPerMinute)
{
    return replayAt(QDateTime::currentDateTimeUtc(), secondsPerMinute);
}

namespace {

// Minutes since midnight in China: 09:15 is 555, the open 570, the close 900. Each of the ranges
// tested in clockAt() includes its first minute and leaves out its last.
constexpr int kAuctionStart = 9 * 60 + 15;
constexpr int kAuctionEnd = 9 * 60 + 25;
constexpr int kOpen = 9 * 60 + 30;
constexpr int kMorningClose = 11 * 60 + 30;
constexpr int kAfternoonOpen = 13 * 60;
constexpr int kClose = 15 * 60;

} // namespace

Fixtures::MarketClock LocalServer::clockAt(const QDateTime &now)
{
    using Fixtures::SyntheticMarket;
    const QDateTime china = ChinaTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
    const int today = ChinaTime::dateNumber(china.date());
    const int second = china.time().msecsSinceStartOfDay() / 1000;
    const int minute = second / 60;

    Fixtures::MarketClock clock;
    // The true time, also on a weekend, when the market's date goes back to an earlier day.
    clock.wallTime = now.toSecsSinceEpoch();
    if (china.date().dayOfWeek() > 5) {
        // No session today: the last trading day's close stands.
        clock.date = SyntheticMarket::tradingDayOnOrBefore(today);
        // The number of points in a full day: 121 for the morning, 09:30 to 11:30 with both ends,
        // and 120 more up to 15:00.
        clock.minutesElapsed = 241;
        return clock;
    }
    clock.date = today;
    if (minute < kAuctionStart) {
        // The day has begun but nothing has traded: the previous close stands.
        clock.minutesElapsed = 0;
    } else if (minute < kAuctionEnd) {
        // The call auction's indicative matches.
        clock.minutesElapsed = 0;
        // Seconds since midnight, so 09:20:10 gives 33610. Only the auction sets this field; the
        // branches with trades set tradingSecond instead.
        clock.auctionSecond = second;
    } else if (minute < kOpen) {
        // The auction's match at 09:25:00, the opening point, stands until the open.
        clock.minutesElapsed = 0;
        clock.tradingSecond = second;
    } else if (minute < kMorningClose) {
        // The points whose minute has ended (the opening one from 09:30), and the trades so far
        // of the minute under way.
        clock.minutesElapsed = minute - kOpen + 1;
        // At 10:00:20 the minute is 600, so 600 - 570 + 1 = 31 points have ended, and the trades
        // of the minute under way count up to second 36020.
        clock.tradingSecond = second;
    } else if (minute < kAfternoonOpen) {
        // The lunch break holds the morning's last point (11:30), which 13:00 shares.
        clock.minutesElapsed = 121;
    } else if (minute < kClose) {
        // At 13:00 this is still 121, since that point is shared with 11:30; at 14:59 it is 121 +
        // 119 = 240, and the close brings the last one.
        clock.minutesElapsed = 121 + (minute - kAfternoonOpen);
        clock.tradingSecond = second;
    } else {
        clock.minutesElapsed = 241;
    }
    return clock;
}

Fixtures::MarketClock LocalServer::replayAt(const QDateTime &now, int secondsPerMinute)
{
    using Fixtures::SyntheticMarket;
    const QDateTime china = ChinaTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
    const int today = ChinaTime::dateNumber(china.date());
    const bool closedToday
        = china.date().dayOfWeek() <= 5 && china.time() >= QTime(kClose / 60, kClose % 60);

    Fixtures::MarketClock clock;
    // A whole day, never the part of today still to come.
    clock.date = closedToday ? today : SyntheticMarket::previousTradingDay(today);
    // At least 1, as it divides below.
    const qint64 step = qMax(1, secondsPerMinute);
    // The replayed seconds since 1970: sixty a step.
    const qint64 replayed = now.toMSecsSinceEpoch() * 60 / (step * 1000);
    // The remainder runs from 0 to 240, giving 1 to 241 points, then starts over. At 3 seconds a
    // minute one pass over the day takes 241 * 3 = 723 real seconds.
    clock.minutesElapsed = 1 + int((replayed / 60) % 241);
    // The minute of the next point is under way, up to the replayed second, as on a live day:
    // a snapshot, the trades and the pushes read at one moment show the same trades.
    if (clock.minutesElapsed < 241)
        clock.tradingSecond
            = (SyntheticMarket::minuteOfDay(clock.minutesElapsed) - 1) * 60 + int(replayed % 60);
    clock.replay = true;
    // The server's clock keeps the time of day but stands on the day replayed, so that a client
    // takes that day for today, as the market's replies do.
    clock.wallTime
        = ChinaTime::toSecsSinceEpoch(Fixtures::SignalSupport::toDate(clock.date), china.time());
    return clock;
}

int LocalServer::replayPushInterval(int secondsPerMinute)
{
    // One replayed minute takes secondsPerMinute real seconds, so at 3 each exchange second lasts
    // 3000 / 60 = 50 ms, and the snapshot's seconds are multiplied by that. The result is then
    // kept between 50 ms and one second.
    const int snapshot = qMax(1, secondsPerMinute) * 1000 * Fixtures::kSnapshotSeconds / 60;
    return std::clamp(snapshot, 50, 1000);
}

} // namespace Viroz

#include "moc_localserver.cpp"
