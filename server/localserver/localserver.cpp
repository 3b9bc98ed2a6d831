/*
 * Runs the server core on a thread of its own and gives other threads a blocking face to it.
 * Methods that need the core pack their arguments by value into a lambda, hand it to Private::call
 * and wait. News comes back as queued signals, emitted again in the thread this object lives in.
 * The address and ports a restart needs are kept here without a lock, so starting, adding ports
 * and restarting belong on one thread. The clock calculation at the end does not touch the core.
 */
#include "localserver/localserver.h"

#include "localserver/localservercore.h"

#include <QMetaMethod>
#include <QThread>

#include <type_traits>

namespace Viroz {

namespace {

// A frame of valid length whose packet cannot be read: its first head names a type that does
// not exist.
QByteArray malformedFrame()
{
    // The size is given because the literal holds zero bytes, at which a plain C string would end.
    // The length field, 12, counts its own four bytes.
    return QByteArray("\x00\x00\x00\x0c\xff\xff\xff\xff\xff\xff\xff\xff", 12);
}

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
        // A blocking queued call from the server's own thread would wait for itself forever, so
        // there f runs directly. For other threads the server's event loop must be running, or the
        // wait never ends.
        if (QThread::currentThread() == &thread)
            return f();
        if constexpr (std::is_void_v<decltype(f())>) {
            QMetaObject::invokeMethod(core, std::move(f), Qt::BlockingQueuedConnection);
        } else {
            decltype(f()) result {};
            QMetaObject::invokeMethod(core, std::move(f), Qt::BlockingQueuedConnection, &result);
            return result;
        }
    }

    QThread thread;
    LocalServerCore *core = nullptr;
    Ports lastPorts;
    // The sets given to listenAlso() since the last successful start, as asked and whether or not
    // they could be bound; restart() tries them again.
    QList<Ports> extraPorts;
    QHostAddress lastAddress = QHostAddress(QHostAddress::LocalHost);
};

LocalServer::LocalServer(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    qRegisterMetaType<Viroz::LocalServer::Connection>("Viroz::LocalServer::Connection");
    d->core = new LocalServerCore;
    // Asked on the server's thread while this object lives: the thread ends in our destructor.
    d->core->setRequestWatch([this] {
        // The core's own signal is always connected, to this object, so it cannot show whether
        // anybody listens; this object's signal is asked instead.
        static const QMetaMethod handled = QMetaMethod::fromSignal(&LocalServer::requestHandled);
        return isSignalConnected(handled);
    });
    d->core->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("viroz-localserver"));
    // Qt still carries out deferred deletions after finished, so the core is destroyed on the
    // thread it lives on.
    QObject::connect(&d->thread, &QThread::finished, d->core, &QObject::deleteLater);
    connect(d->core, &LocalServerCore::clientConnected, this, &LocalServer::clientConnected,
        Qt::QueuedConnection);
    connect(d->core, &LocalServerCore::clientDisconnected, this, &LocalServer::clientDisconnected,
        Qt::QueuedConnection);
    connect(d->core, &LocalServerCore::requestHandled, this, &LocalServer::requestHandled,
        Qt::QueuedConnection);
    connect(d->core, &LocalServerCore::malformedFrameReceived, this,
        &LocalServer::malformedFrameReceived, Qt::QueuedConnection);
    d->thread.start();
}

LocalServer::~LocalServer()
{
    // Needs the event loop, so it comes before quit(). After wait() nothing on that thread can
    // call the request watch, which holds a pointer to this object.
    stop();
    d->thread.quit();
    d->thread.wait();
}

// The remembered ports and address change on success alone, so after a failed start restart()
// still goes back to the last set that worked.
bool LocalServer::start(const Ports &ports, const QHostAddress &address)
{
    LocalServerCore *core = d->core;
    const bool started = d->call([core, ports, address] { return core->start(ports, address); });
    if (started) {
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
    // Copied first because a successful start() clears the list and listenAlso() fills it again.
    // When start() fails the list stays whole for another try.
    const QList<Ports> extra = d->extraPorts;
    if (!start(d->lastPorts, d->lastAddress))
        return false;
    bool listening = true;
    // listenAlso() stands left of && so that one failed set does not keep the later ones from
    // being tried and remembered.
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
    // One call for all four kinds, so the total belongs to a single moment; separate calls would
    // let connections come and go in between. The cast needs the kinds to be numbered 0 to 3.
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

void LocalServer::setClockSource(ClockSource source)
{
    LocalServerCore *core = d->core;
    d->call([core, source] { core->setClockSource(source); });
}

void LocalServer::setFixedClock(const Fixtures::MarketClock &clock)
{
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

Fixtures::MarketClock LocalServer::realClock(int demoSecondsPerMinute)
{
    return clockAt(QDateTime::currentDateTimeUtc(), demoSecondsPerMinute);
}

Fixtures::MarketClock LocalServer::clockAt(const QDateTime &now, int demoSecondsPerMinute)
{
    using Fixtures::SyntheticMarket;
    // China time (UTC+8, no daylight saving) whatever the machine's zone.
    const QDateTime china = now.toUTC().addSecs(8 * 3600);
    // The shifted value serves just for its calendar fields: Sunday 23:30 UTC reads as Monday
    // 07:30. The true instant stays in now, from which wallTime is taken.
    const QDate day = china.date();
    const int minute = china.time().hour() * 60 + china.time().minute();
    const int date = day.year() * 10000 + day.month() * 100 + day.day();
    const bool tradingDay = day.dayOfWeek() <= 5;

    constexpr int kOpen = 9 * 60 + 30;
    constexpr int kMorningClose = 11 * 60 + 30;
    constexpr int kAfternoonOpen = 13 * 60;
    constexpr int kClose = 15 * 60;
    // Both halves leave out their closing minute: 11:29 and 14:59 are in session, while 11:30 and
    // 15:00 fall through to the replay.
    const bool inSession = tradingDay
        && ((minute >= kOpen && minute < kMorningClose)
            || (minute >= kAfternoonOpen && minute < kClose));

    Fixtures::MarketClock clock;
    clock.wallTime = now.toSecsSinceEpoch();
    // Points count from 1: 09:30 gives 1, 11:29 gives 120, 13:00 gives 121 and 14:59 gives 240.
    // The lunch break takes up no points, and 241 is reached in the replay alone.
    if (inSession) {
        clock.date = date;
        // The points whose minute has begun: 09:30 is the first, 13:01 follows 11:30.
        clock.minutesElapsed
            = minute < kMorningClose ? minute - kOpen + 1 : 121 + (minute - kAfternoonOpen);
        return clock;
    }
    // Outside trading hours the latest trading day that has opened is replayed, so that prices
    // keep moving at any hour.
    clock.date = tradingDay && minute >= kOpen ? date : SyntheticMarket::previousTradingDay(date);
    // At least 1, since zero would divide by zero below. The date just chosen is today's from
    // 09:30 on a weekday, so lunch and evening replay that same day; a weekday at 09:00 or a
    // Saturday takes the previous trading day.
    const qint64 step = qMax(1, demoSecondsPerMinute);
    // Moves one point per step, from 1 to 241 and round again. With a step of 10, epoch second
    // 24090 gives 2409 % 241 = 240, so point 241, and 24100 gives 0, so point 1; a round lasts
    // 2410 seconds.
    clock.minutesElapsed = 1 + int((now.toSecsSinceEpoch() / step) % 241);
    return clock;
}

} // namespace Viroz

#include "moc_localserver.cpp"
