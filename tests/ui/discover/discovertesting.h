#pragma once

// What the discover page tests share: the local server in process, its TCP side (source and
// quote connections) and its REST side on free ports, both at one fixed market clock, with an
// application object whose main window is a stand-in that only keeps the server clock; a server
// clock of the tests' own; a log of every request the hubs send (in the order sent, both
// connections), replies handed to the hubs as a connection would, and colour checks of rendered
// pixels.

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "core/globalapplication.h"
#include "core/mainwindowinterface.h"
#include "core/marketclock.h"
#include "domain/capitalflow.h"
#include "domain/trend.h"
#include "fixtures/syntheticmarket.h"
#include "network/quotemanager.h"
#include "network/resttesting.h"
#include "network/sourcemanager.h"
#include "tars/mapprotolite.h"
#include "ui/charts/boxtesting.h"
#include "ui/charts/trendtestowner.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace Viroz::DiscoverTesting {


// After the close of the fixtures' trading day (Thursday 2020-08-13): the day's dragon-tiger
// list is out, and today's IPO subscriptions are on the calendar.
inline Fixtures::MarketClock closedClock()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 241;
    return clock;
}

// The main window as far as the pages see it: a server clock that tests set.
class ServerClock : public MainWindowInterface
{
public:
    bool keyPressed(QKeyEvent *) override { return false; }
    bool keyboardFairyEvent(QKeyEvent *) override { return true; }
    int getServerTime() override { return int(seconds); }

    // China time of the day of closedClock().
    void setChinaTime(int hour, int minute, int second = 0)
    {
        seconds = ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(hour, minute, second));
    }

    qint64 seconds = ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(15, 30));
};

inline ServerClock &serverClock()
{
    static ServerClock clock;
    return clock;
}

// Both sides of the local server at closedClock().
class Servers
{
public:
    bool start()
    {
        if (!rest.start() || !tcp.start())
            return false;
        tcp.server->setFixedClock(closedClock());
        rest.server->service().setClockSource([] { return closedClock(); });
        return true;
    }

    // The servers' threads log: a test stops them in cleanupTestCase, while the test's logger
    // still takes messages, not in a destructor after it has gone.
    void stop()
    {
        tcp.server.reset();
        rest.server.reset();
    }

    RestExchange lastRest(const QString &path) const
    {
        return rest.server->service().lastReceived(path);
    }
    // The bodies of the REST requests of path, oldest first.
    QList<QByteArray> restBodies(const QString &path) const
    {
        QList<QByteArray> bodies;
        for (const RestExchange &exchange : rest.server->service().received()) {
            if (exchange.path == path)
                bodies.append(exchange.body);
        }
        return bodies;
    }
    int restCount(const QString &path) const { return restBodies(path).size(); }
    bool waitForRest(
        const QString &path, int count, int timeout = BoxTesting::Server::TIMEOUT) const
    {
        return QTest::qWaitFor([&] { return restCount(path) >= count; }, timeout);
    }

    RestTesting::Fixture rest;
    BoxTesting::Server tcp;
};

// Waits until a page's REST requests have all been answered and their replies handed to it,
// also the requests those replies start in turn (a chain of lists). A thread has queued its reply
// to the page before it counts as finished.
inline bool settled(const std::function<int()> &inFlight)
{
    return QTest::qWaitFor(
        [&] {
            if (inFlight() != 0)
                return false;
            QCoreApplication::sendPostedEvents();
            return inFlight() == 0;
        },
        BoxTesting::Server::TIMEOUT);
}

// Counts the source manager's reply notices by function, on the GUI thread and after the pages
// connected before it have taken theirs.
class ReplyWatcher : public QObject
{
public:
    ReplyWatcher()
    {
        connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
            [this](ulong, const QString &function) { ++m_counts[function]; });
    }

    int count(const QString &function) const { return m_counts.value(function); }
    bool waitFor(const QString &function, int n = 1) const
    {
        return QTest::qWaitFor([&] { return count(function) >= n; }, BoxTesting::Server::TIMEOUT);
    }

private:
    QHash<QString, int> m_counts;
};

// An HTTP host that takes requests and answers each only when told to, so that a test can make
// one reply arrive after a later request's. Point the cache manager's information host at it
// before the request starts (its thread copies the host), and back afterwards.
class HeldServer : public QObject
{
public:
    bool start() { return m_server.listen(QHostAddress::LocalHost); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

    // True once a whole request (headers and body) has come in.
    bool waitForRequest(int timeout = BoxTesting::Server::TIMEOUT)
    {
        return QTest::qWaitFor(
            [this] {
                while (!m_socket && m_server.hasPendingConnections())
                    m_socket = m_server.nextPendingConnection();
                if (!m_socket)
                    return false;
                m_request += m_socket->readAll();
                const int end = m_request.indexOf("\r\n\r\n");
                if (end < 0)
                    return false;
                const QRegularExpression length(QStringLiteral("Content-Length: *(\\d+)"),
                    QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch match = length.match(QString::fromLatin1(m_request));
                const int body = match.hasMatch() ? match.captured(1).toInt() : 0;
                return m_request.size() >= end + 4 + body;
            },
            timeout);
    }

    // Answers the request taken with a JSON body and closes the connection.
    void release(const QByteArray &json)
    {
        if (!m_socket)
            return;
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json);
        m_socket->flush();
        m_socket->disconnectFromHost();
        m_socket = nullptr;
        m_request.clear();
    }

private:
    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_request;
};

// Points the REST information host somewhere for the requests started while it lives.
class InfoHostOverride
{
public:
    explicit InfoHostOverride(const QString &host)
        : m_previous(CacheManager::instance()->infoApiHost)
    {
        CacheManager::instance()->infoApiHost = host;
    }
    ~InfoHostOverride() { CacheManager::instance()->infoApiHost = m_previous; }

private:
    QString m_previous;
};

// Accepts the next modal dialog that opens (a notice) and keeps its texts.
class NoticeCatcher : public QObject
{
public:
    NoticeCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            for (const QLabel *label : modal->findChildren<QLabel *>())
                texts.append(label->text());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            m_timer.stop();
        });
        m_timer.start(20);
    }

    QStringList texts;

private:
    QTimer m_timer;
};


// The server clock at a China-time moment; seconds may move it on.
class Clock
{
public:
    Clock()
    {
        MarketClock::setSource([this] { return m_seconds; });
    }
    ~Clock() { MarketClock::setSource({}); }
    void set(const QDate &date, const QTime &time)
    {
        m_seconds = ChinaTime::toSecsSinceEpoch(date, time);
    }
    void advance(qint64 seconds) { m_seconds += seconds; }
    qint64 seconds() const { return m_seconds; }

private:
    qint64 m_seconds = 0;
};

struct Sent
{
    QString function;
    int requestId = 0;
    bool quote = false; // sent on the quote connection
    QByteArray frame;

    template<typename Request>
    Request request() const
    {
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength));
        Request record;
        packet.read(QStringLiteral("req"), record);
        return record;
    }
};

// Every frame the source and quote hubs send from now on, heartbeats left out, and the
// holdings panes' and subscription snapshots' requests, which their owners send under ids of
// their own.
class WireLog : public QObject
{
public:
    WireLog()
    {
        connect(
            SourceManager::instance(), &SourceManager::sendSourceMessage, this,
            [this](const QByteArray &frame) { add(frame, false); }, Qt::DirectConnection);
        connect(
            QuoteManager::instance(), &QuoteManager::sendQuoteMessage, this,
            [this](const QByteArray &frame) { add(frame, true); }, Qt::DirectConnection);
    }

    QStringList functions() const
    {
        QStringList names;
        for (const Sent &entry : sent)
            names.append(entry.function);
        return names;
    }
    int count(const QString &function) const { return functions().count(function); }
    // The last request of a function since the last clear(); an empty one when none was sent.
    Sent last(const QString &function) const { return lastOf(sent, function); }
    void clear() { sent.clear(); }

    // Hands reply to the hub as the connection would, as the answer to the last request of the
    // function; false when there is none or the hub no longer waits for it.
    template<typename Reply>
    bool answer(const QString &function, const Reply &reply) const
    {
        const Sent request = lastOf(all, function);
        if (request.function.isEmpty())
            return false;
        tars::MapProtoLite packet;
        packet.setServantName(QStringLiteral("any"));
        packet.setFuncName(function);
        packet.setRequestId(request.requestId);
        packet.write(QStringLiteral("rsp"), reply);
        tars::MapProtoLite received;
        received.decode(packet.encode(), int(tars::kFrameHeaderLength));
        int announced = 0;
        QObject counter;
        connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, &counter,
            [&announced] { ++announced; });
        connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, &counter,
            [&announced] { ++announced; });
        if (request.quote)
            QuoteManager::instance()->onQuoteReciveData(&received);
        else
            SourceManager::instance()->onSourceReciveData(&received);
        return announced > 0;
    }

    QList<Sent> sent;

private:
    static Sent lastOf(const QList<Sent> &list, const QString &function)
    {
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i).function == function)
                return list.at(i);
        }
        return Sent();
    }

    void add(const QByteArray &frame, bool quote)
    {
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength));
        static const QStringList ignored { QStringLiteral("heartbeat"), QString(),
            QStringLiteral("getHSHKPositionKline"), QStringLiteral("getQuote") };
        if (ignored.contains(packet.getFuncName()))
            return;
        Sent entry;
        entry.function = packet.getFuncName();
        entry.requestId = packet.getRequestId();
        entry.quote = quote;
        entry.frame = frame;
        sent.append(entry);
        all.append(entry);
    }

    QList<Sent> all; // clear() keeps these: replies may still answer them
};

inline HSHKCapitalFlowKline flowDay(int date, float sh, float sz)
{
    HSHKCapitalFlowKline day;
    day.iDate = date;
    day.fSHNetInflow = sh;
    day.fSZNetInflow = sz;
    return day;
}

inline SHZHCapitalFlowTrendInfo flowMinute(int hhmm, float sh, float sz)
{
    SHZHCapitalFlowTrendInfo flow;
    flow.iExtra = hhmm;
    flow.fSHNetInflow = sh;
    flow.fSZNetInflow = sz;
    return flow;
}

inline TrendDesc indexPoint(int minute, float price)
{
    TrendDesc point;
    point.iMinute = minute;
    point.fNow = price;
    return point;
}

inline int colourDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// True when some pixel in rect is within tolerance of colour.
inline bool hasColour(
    const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 30)
{
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (colourDistance(image.pixelColor(x, y), colour) < tolerance)
                return true;
        }
    }
    return false;
}

inline void useSkin(int skin)
{
    skin == 1 ? CacheManager::instance()->setDeepStyle()
              : CacheManager::instance()->setClassicStyle();
}

// The folder the page tests leave their pictures in: build/<tree>/screens/discover.
inline QString screensFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    if (dir.cd(QStringLiteral("../../..")) && dir.mkpath(QStringLiteral("screens/discover")))
        return dir.filePath(QStringLiteral("screens/discover"));
    return QCoreApplication::applicationDirPath();
}

} // namespace Viroz::DiscoverTesting

#define VIROZ_DISCOVER_TEST_MAIN(TestObject)                                                       \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        Viroz::GlobalApplication app(argc, argv);                                                  \
        app.setWindowInstance(&Viroz::DiscoverTesting::serverClock());                             \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int result = QTest::qExec(&test, argc, argv);                                        \
        app.releaseWindowInstance();                                                               \
        return result;                                                                             \
    }
