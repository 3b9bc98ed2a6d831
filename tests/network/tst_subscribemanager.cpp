#include "common/connectionend.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/marketclock.h"
#include "domain/heartbeat.h"
#include "domain/pushmessage.h"
#include "domain/secquote.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "network/quotemanager.h"
#include "network/subscribemanager.h"
#include "tars/basestream.h"
#include "tars/mapprotolite.h"

#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

using namespace Viroz;

namespace {

QString stockCode(int index)
{
    return Fixtures::market().stocks().at(index)->code;
}

// Every quote the manager delivers, told apart by where it came from, as batches and one by one.
// The record is shared with the connections, so that it outlives the recorder safely.
class Recorder
{
public:
    explicit Recorder(SubscribeManager *manager)
        : m_state(std::make_shared<State>())
    {
        m_batches = QObject::connect(manager, &SubscribeManager::quotesArrived,
            [state = m_state](const QVector<SecQuote> &quotes, bool pushed) {
                QMutexLocker locker(&state->mutex);
                state->offThread
                    += QThread::currentThread() != QCoreApplication::instance()->thread();
                for (const SecQuote &quote : quotes) {
                    (pushed ? state->pushes : state->snapshots).append(quote.sDtSecCode);
                    state->inBatches.append(quote.sDtSecCode);
                }
            });
        m_single = QObject::connect(
            manager, &SubscribeManager::pushedArrived, [state = m_state](const SecQuote &quote) {
                QMutexLocker locker(&state->mutex);
                state->offThread
                    += QThread::currentThread() != QCoreApplication::instance()->thread();
                state->oneByOne.append(quote.sDtSecCode);
            });
    }
    ~Recorder()
    {
        QObject::disconnect(m_batches);
        QObject::disconnect(m_single);
    }
    Q_DISABLE_COPY(Recorder)

    QList<QString> pushes() const
    {
        QMutexLocker locker(&m_state->mutex);
        return m_state->pushes;
    }
    QList<QString> snapshots() const
    {
        QMutexLocker locker(&m_state->mutex);
        return m_state->snapshots;
    }
    // Every code delivered, as the batches brought them and as the one-quote signal did.
    QList<QString> inBatches() const
    {
        QMutexLocker locker(&m_state->mutex);
        return m_state->inBatches;
    }
    QList<QString> oneByOne() const
    {
        QMutexLocker locker(&m_state->mutex);
        return m_state->oneByOne;
    }
    // Deliveries that came on another thread than the GUI thread, where every receiver is
    // called directly.
    int offThread() const
    {
        QMutexLocker locker(&m_state->mutex);
        return m_state->offThread;
    }
    void clear()
    {
        QMutexLocker locker(&m_state->mutex);
        m_state->pushes.clear();
        m_state->snapshots.clear();
        m_state->inBatches.clear();
        m_state->oneByOne.clear();
    }

private:
    struct State
    {
        QMutex mutex;
        QList<QString> pushes;
        QList<QString> snapshots;
        QList<QString> inBatches;
        QList<QString> oneByOne;
        int offThread = 0;
    };
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_batches;
    QMetaObject::Connection m_single;
};

QSet<QString> setOf(const QList<QString> &codes)
{
    return QSet<QString>(codes.cbegin(), codes.cend());
}

bool endsWith(const QList<QString> &list, const QList<QString> &tail)
{
    return list.size() >= tail.size() && list.mid(list.size() - tail.size()) == tail;
}

// The (operation, codes) of each subscription frame the manager wrote.
QList<QPair<int, QStringList>> subscriptionFrames(const QSignalSpy &written)
{
    QList<QPair<int, QStringList>> frames;
    for (const QList<QVariant> &call : written) {
        tars::MapProtoLite packet;
        packet.decode(call.at(0).toByteArray(), int(tars::kFrameHeaderLength));
        SubInfoReq request;
        packet.read(QStringLiteral("req"), request);
        frames.append({ request.eOperation, request.vDtSecCode });
    }
    return frames;
}

// The code list of every snapshot request the quote connection carried, in the order the server
// handled them (one connection's requests in the order they came).
class SnapshotLog
{
public:
    explicit SnapshotLog(LocalServer *server)
    {
        m_connection = QObject::connect(server, &LocalServer::requestHandled,
            [this](LocalServer::Connection connection, const QString &, const QString &function,
                const QByteArray &bytes) {
                if (connection != LocalServer::Connection::Quote
                    || function != QLatin1String("getQuote"))
                    return;
                QuoteReq request;
                Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
                is.readField(0, request, true);
                m_requests.append(request.vSecCode);
            });
    }
    ~SnapshotLog() { QObject::disconnect(m_connection); }
    Q_DISABLE_COPY(SnapshotLog)

    // The snapshot requests sent since the last call: a request of a marker code under a window
    // of its own follows them on the same connection, and once the server has handled it, it has
    // handled everything sent before.
    QList<QStringList> sinceLastTime()
    {
        static const ulong kMarkerWindow = 4000000001;
        QuoteReq marker;
        marker.vSecCode = { stockCode(9) };
        QSignalSpy replied(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData);
        QuoteManager::instance()->sendQuote(marker, kMarkerWindow);
        if (!QTest::qWaitFor(
                [&] { return m_requests.indexOf(marker.vSecCode, m_from) >= 0; }, 60000))
            return { QStringList { QStringLiteral("marker never handled") } };
        const int at = m_requests.indexOf(marker.vSecCode, m_from);
        const QList<QStringList> sent = m_requests.mid(m_from, at - m_from);
        m_from = at + 1;
        // The marker's reply is taken, so that the manager holds nothing of it.
        (void)QTest::qWaitFor(
            [&] {
                return std::any_of(replied.cbegin(), replied.cend(), [](const QList<QVariant> &c) {
                    return c.at(0).value<ulong>() == kMarkerWindow;
                });
            },
            60000);
        delete QuoteManager::instance()->getQuoteResult(kMarkerWindow, QStringLiteral("getQuote"));
        return sent;
    }

private:
    QMetaObject::Connection m_connection;
    QList<QStringList> m_requests;
    int m_from = 0;
};

// Hands the manager a received packet as the subscribe connection does: to its packet reader
// first, decoded only when the reader declines it, dropped when malformed.
void handIn(tars::MapProtoLite &packet)
{
    SubscribeManager *manager = SubscribeManager::instance();
    const QByteArray frame = packet.encode();
    const int header = int(tars::kFrameHeaderLength);
    try {
        if (!manager->readPushedPacket(frame.constData() + header, frame.size() - header)) {
            tars::MapProtoLite decoded;
            decoded.decode(frame, header);
            manager->onSubscribeReciveData(&decoded);
        }
    } catch (const std::exception &) { }
}

// Hands the manager a pushed quote as the subscribe connection would.
void push(const SecQuote &quote)
{
    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("SubscribleObj"));
    packet.setFuncName(QStringLiteral("realtime"));
    packet.write(QStringLiteral("rsp"), quote);
    handIn(packet);
}

// Ends a read as the connection does, and runs the delivery it posts to this thread.
void endRead()
{
    SubscribeManager::instance()->passOnPushed();
    QCoreApplication::sendPostedEvents(SubscribeManager::instance(), QEvent::MetaCall);
}

} // namespace

class tst_SubscribeManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void subscriptionRequestsAdjustedSnapshots_data();
    void subscriptionRequestsAdjustedSnapshots();
    void ownersShareTheSubscription();
    void pushesFollowTheSubscription();
    void serverRestartRestoresTheSubscription();
    void refusedFirstAttemptIsMadeAgain();
    void snapshotsWaitForTheQuoteConnection();
    void pushedMomentEndsWithItsConnection();
    void ownersTakeTheQuotesOfTheirOwnCodes();
    void subscriptionsInARowEachBringTheirSnapshots();
    void aSnapshotOnItsWayServesEveryHolder();
    void undecodablePushesAreDropped_data();
    void undecodablePushesAreDropped();
    void pushesOfOneReadArriveAsOneBatch();
    void readsWhileABatchWaitsJoinIt();
    void pushesReadIntoReusedQuotesCarryNothingOver();
    void changedTextsArriveChanged_data();
    void changedTextsArriveChanged();
    void orderBooksArriveAsSent_data();
    void orderBooksArriveAsSent();

private:
    // Ends the subscribe connection for a test that hands the manager its pushes itself: the
    // server keeps pushing the indices, and their reads on the connection's thread would join
    // the test's batches and could hold back a delivery the test runs at once.
    void handInOnly();

    LocalServer server;
    // Where the quote connection goes: a test keeps it away from the server for a while.
    std::atomic<quint16> quotePort { 0 };
    bool live = true;
    std::atomic_int minute { 0 };
    QObject pageA;
    QObject pageB;
};

void tst_SubscribeManager::initTestCase()
{
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Every round of pushes sees a new minute, so prices keep moving.
    server.setClockSource([this] {
        Fixtures::MarketClock clock;
        clock.minutesElapsed = 1 + minute++ % 241;
        return clock;
    });
    server.setPushInterval(20);

    const LocalServer::Ports ports = server.ports();
    const auto endpoint = [](quint16 port) {
        return [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); };
    };
    QuoteManager *quotes = QuoteManager::instance();
    quotePort = ports.quote;
    quotes->setEndpointProvider(
        [this] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), quotePort.load()); });
    quotes->setReconnectInterval(100);
    quotes->start();
    SubscribeManager *manager = SubscribeManager::instance();
    manager->setEndpointProvider(endpoint(ports.subscribe));
    manager->setReconnectInterval(100);
    QSignalSpy connected(manager, &SubscribeManager::subscribeConnected);
    manager->start();
    QVERIFY(connected.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(quotes->isConnected(), 60000);
}

void tst_SubscribeManager::cleanupTestCase()
{
    // Ends the connection threads, and with them whatever they still had queued.
    SubscribeManager::instance()->release();
    QuoteManager::instance()->release();
}

void tst_SubscribeManager::handInOnly()
{
    if (!live)
        return;
    live = false;
    SubscribeManager *manager = SubscribeManager::instance();
    manager->release();
    // A delivery the connection posted before it ended arrives now, before the test begins.
    QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall);
}

void tst_SubscribeManager::cleanup()
{
    const auto step = endStep();

    // Cancels every stock a test may have subscribed and waits for the snapshots that follow,
    // so that they cannot reach the next test.
    SubscribeManager *manager = SubscribeManager::instance();
    if (!live)
        return;
    Recorder recorder(manager);
    const QList<QString> stocks { stockCode(0), stockCode(1), stockCode(3) };
    manager->setCodes(&pageA, {});
    manager->setCodes(&pageB, {});
    manager->pushService(stocks, 1);
    // Snapshots asked for earlier may still come first; this request's come last.
    manager->sendQuote(stocks);
    QTRY_VERIFY_WITH_TIMEOUT(endsWith(recorder.snapshots(), stocks), 60000);
    // A snapshot may be answered before the server has read the subscriptions sent on the other
    // connection. It reports one connection's requests in the order they came: once a keep-alive
    // sent now is reported, no report of this test is left to reach the next test's spies.
    QSignalSpy handled(&server, &LocalServer::requestHandled);
    manager->processHeartbeat();
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(handled.cbegin(), handled.cend(),
                                 [](const QList<QVariant> &call) {
                                     return call.at(0).value<LocalServer::Connection>()
                                         == LocalServer::Connection::Subscribe
                                         && call.at(2).toString() == QLatin1String("heartbeat");
                                 }),
        60000);
}

void tst_SubscribeManager::subscriptionRequestsAdjustedSnapshots_data()
{
    const QStringList &index = SubscribeManager::indexCodes();
    const QString a = stockCode(0);
    const QString b = stockCode(1);
    using Requests = QList<QStringList>;

    QTest::addColumn<bool>("newConnection");
    QTest::addColumn<QList<QString>>("codes");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("subscribed");
    QTest::addColumn<Requests>("snapshots");

    const QStringList aAndIndices = QStringList { a } + index;
    QTest::newRow("a connection's first subscription adds the indices and fetches them")
        << true << QList<QString> { a } << 0 << aAndIndices << Requests { aAndIndices };
    const QStringList withThird = { a, index.at(2), index.at(0), index.at(1), index.at(3),
        index.at(4), index.at(5), index.at(6) };
    QTest::newRow("an index already there is not added twice")
        << true << QList<QString> { a, index.at(2) } << 0 << withThird << Requests { withThird };
    QTest::newRow("a later subscription fetches its own codes only")
        << false << QList<QString> { b } << 0 << QStringList { b } + index
        << Requests { QStringList { b } };
    QTest::newRow("a later subscription of an index fetches nothing")
        << false << QList<QString> { index.at(3) } << 0
        << QStringList { index.at(3), index.at(0), index.at(1), index.at(2), index.at(4),
               index.at(5), index.at(6) }
        << Requests {};
    QTest::newRow("cancelling keeps the indices and fetches nothing")
        << false << QList<QString> { a, index.at(0), b, index.at(6) } << 1 << QStringList { a, b }
        << Requests {};
    QTest::newRow("only the first copy of an index is kept from cancelling")
        << false << QList<QString> { a, index.at(0), index.at(0) } << 2
        << QStringList { a, index.at(0) } << Requests {};
}

void tst_SubscribeManager::subscriptionRequestsAdjustedSnapshots()
{
    QFETCH(bool, newConnection);
    QFETCH(QList<QString>, codes);
    QFETCH(int, operation);
    QFETCH(QStringList, subscribed);
    QFETCH(QList<QStringList>, snapshots);
    QCOMPARE(SubscribeManager::indexCodes(),
        QStringList({ "0105000001", "0005399001", "0005399006", "0105000016", "0005399300",
            "0105000905", "0005399005" }));

    SubscribeManager *manager = SubscribeManager::instance();
    SnapshotLog log(&server);
    if (newConnection) {
        QSignalSpy reconnected(manager, &SubscribeManager::subscribeConnected);
        QVERIFY(server.restart());
        QVERIFY(reconnected.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(QuoteManager::instance()->isConnected(), 60000);
    } else {
        // The indices are pushed on this connection already.
        manager->pushService({}, 0);
    }
    log.sinceLastTime();

    Recorder recorder(manager);
    QSignalSpy written(manager, &SubscribeManager::sendSubscribeMessage);
    manager->pushService(codes, operation);
    QCOMPARE(subscriptionFrames(written),
        (QList<QPair<int, QStringList>> { { operation, subscribed } }));
    QCOMPARE(log.sinceLastTime(), snapshots);
    const QStringList expected = snapshots.value(0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.snapshots().size(), expected.size(), 60000);
    QCOMPARE(QStringList(recorder.snapshots()), expected);
}

void tst_SubscribeManager::ownersShareTheSubscription()
{
    SubscribeManager *manager = SubscribeManager::instance();
    const QStringList &index = SubscribeManager::indexCodes();
    const QString a = stockCode(0);
    const QString b = stockCode(1);
    const QString c = stockCode(3);
    QSignalSpy written(manager, &SubscribeManager::sendSubscribeMessage);
    using Frames = QList<QPair<int, QStringList>>;

    manager->setCodes(&pageA, { a, b, a });
    QCOMPARE(manager->codesOf(&pageA), QStringList({ a, b }));
    QCOMPARE(subscriptionFrames(written), Frames({ { 0, QStringList({ a, b }) + index } }));

    written.clear();
    manager->setCodes(&pageB, { b, c });
    QCOMPARE(subscriptionFrames(written), Frames({ { 0, QStringList({ c }) + index } }));
    QCOMPARE(manager->subscribedCodes(), QStringList({ a, b, c }));

    // The same codes again, as a refresh sets them: no traffic.
    written.clear();
    manager->setCodes(&pageA, { a, b });
    QCOMPARE(written.count(), 0);

    // Page A leaves: b stays for page B, only a goes.
    manager->setCodes(&pageA, {});
    QCOMPARE(subscriptionFrames(written), Frames({ { 1, QStringList({ a }) } }));
    QCOMPARE(manager->subscribedCodes(), QStringList({ b, c }));

    // A destroyed owner's codes go with it.
    written.clear();
    {
        QObject transient;
        manager->setCodes(&transient, { a, c });
        QCOMPARE(subscriptionFrames(written), Frames({ { 0, QStringList({ a }) + index } }));
        written.clear();
    }
    QCOMPARE(subscriptionFrames(written), Frames({ { 1, QStringList({ a }) } }));
    QCOMPARE(manager->subscribedCodes(), QStringList({ b, c }));
    QVERIFY(manager->codesOf(&pageB) == QStringList({ b, c }));
}

void tst_SubscribeManager::pushesFollowTheSubscription()
{
    SubscribeManager *manager = SubscribeManager::instance();
    Recorder recorder(manager);
    const QString a = stockCode(0);
    const QSet<QString> index = setOf(SubscribeManager::indexCodes());
    // Codes no other function subscribes. Pushes the server wrote before it handled a
    // cancellation, this function's or the one before's, may still be on their way; the first push
    // of a marker comes in a round written after the server handled the marker's subscription,
    // and so after every cancellation sent before it: the pushes that come after are of the
    // subscription alone.
    const QString marker = stockCode(7);
    const QString laterMarker = stockCode(8);

    const QSet<QString> subscribed = index | QSet<QString> { a, marker };
    manager->setCodes(&pageA, { a, marker });
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pushes().contains(marker), 60000);
    recorder.clear();
    QTRY_VERIFY_WITH_TIMEOUT(setOf(recorder.pushes()).contains(subscribed), 60000);
    QCOMPARE(setOf(recorder.pushes()), subscribed);
    // Receivers of single quotes see every quote of the batches, in the same order.
    QCOMPARE(recorder.oneByOne(), recorder.inBatches());

    manager->setCodes(&pageA, {});
    manager->setCodes(&pageB, { laterMarker });
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pushes().contains(laterMarker), 60000);
    recorder.clear();
    const QSet<QString> later = index | QSet<QString> { laterMarker };
    QTRY_VERIFY_WITH_TIMEOUT(setOf(recorder.pushes()).contains(later), 60000);
    QCOMPARE(setOf(recorder.pushes()), later);
    QCOMPARE(recorder.offThread(), 0);
}

void tst_SubscribeManager::serverRestartRestoresTheSubscription()
{
    SubscribeManager *manager = SubscribeManager::instance();
    Recorder recorder(manager);
    const QString a = stockCode(3);

    const QList<QString> subscribed
        = QList<QString>(QList<QString> { a } + SubscribeManager::indexCodes());
    manager->setCodes(&pageA, { a });
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pushes().contains(a), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.snapshots().contains(a), 60000);

    QSignalSpy reconnected(manager, &SubscribeManager::subscribeConnected);
    recorder.clear();
    QVERIFY(server.restart());
    QVERIFY(reconnected.wait(60000));
    // Subscribed again, and the snapshots fetched again, the indices' too, without the page's
    // help.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pushes().contains(a), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.snapshots(), subscribed, 60000);
}

// A server not yet listening at start: the refused attempt is made again until the server is
// reached, though the manager sends nothing while down, and the pushes then arrive.
void tst_SubscribeManager::refusedFirstAttemptIsMadeAgain()
{
    SubscribeManager *manager = SubscribeManager::instance();
    Recorder recorder(manager);
    const QString a = stockCode(3);
    const quint16 port = server.port(LocalServer::Connection::Subscribe);
    manager->release();
    server.stop();

    const auto attempts = std::make_shared<std::atomic_int>(0);
    manager->setEndpointProvider([attempts, port] {
        ++*attempts;
        return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port);
    });
    QSignalSpy connected(manager, &SubscribeManager::subscribeConnected);
    manager->start();
    manager->setCodes(&pageA, { a });
    QTRY_VERIFY_WITH_TIMEOUT(attempts->load() >= 1, 60000);
    QVERIFY(!manager->isConnected());

    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QVERIFY(connected.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.pushes().contains(a), 60000);
}

// The subscribe connection back before the quote connection, each on a cycle of its own: the
// snapshots of the subscription made again are asked for as the quote connection comes back,
// once, rather than sent while it is down, where they would go nowhere.
void tst_SubscribeManager::snapshotsWaitForTheQuoteConnection()
{
    SubscribeManager *manager = SubscribeManager::instance();
    QuoteManager *quotes = QuoteManager::instance();
    const QString a = stockCode(4);
    const QList<QString> subscribed
        = QList<QString>(QList<QString> { a } + SubscribeManager::indexCodes());
    Recorder recorder(manager);
    manager->setCodes(&pageA, { a });
    QTRY_VERIFY_WITH_TIMEOUT(recorder.snapshots().contains(a), 60000);
    SnapshotLog log(&server);

    // Refused until let back.
    quotePort = Testing::closedPort();
    const auto letBack
        = qScopeGuard([this] { quotePort = server.port(LocalServer::Connection::Quote); });
    QSignalSpy reconnected(manager, &SubscribeManager::subscribeConnected);
    QVERIFY(server.restart());
    QVERIFY(reconnected.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(quotes->isLost(), 60000);
    recorder.clear();

    quotePort = server.port(LocalServer::Connection::Quote);
    QTRY_VERIFY_WITH_TIMEOUT(quotes->isConnected(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.snapshots(), subscribed, 60000);
    QCOMPARE(log.sinceLastTime(), QList<QStringList> { subscribed });
}

// A replaying server's pushes carry the replayed moment, and the market clock stands there while
// they come. Once the connection that pushed them ends (the server is stopped, to be replaced by
// a live one), the clock is back on the machine's time at once, not for as long as a pushed
// moment lasts.
void tst_SubscribeManager::pushedMomentEndsWithItsConnection()
{
    SubscribeManager *manager = SubscribeManager::instance();
    // Today in China, at a moment of the sessions well away from the time of day: its trades run
    // on, a second a round.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDate today = ChinaTime::fromSecsSinceEpoch(now).date();
    const bool morning = qAbs(ChinaTime::toSecsSinceEpoch(today, QTime(10, 0)) - now)
        > 4 * MarketClock::kElsewhereSeconds;
    // 10:00 starts the morning's 31st minute, 14:00 the day's 181st.
    const int minuteOfSession = morning ? 31 : 181;
    const QTime start = morning ? QTime(10, 0) : QTime(14, 0);
    const qint64 first = ChinaTime::toSecsSinceEpoch(today, start);
    server.setClockSource([this, today, minuteOfSession, start] {
        Fixtures::MarketClock replayed;
        replayed.date = today.year() * 10000 + today.month() * 100 + today.day();
        replayed.minutesElapsed = minuteOfSession;
        replayed.tradingSecond = start.msecsSinceStartOfDay() / 1000 + minute++ % 50;
        return replayed;
    });
    const auto moving = qScopeGuard([this] {
        server.setClockSource([this] {
            Fixtures::MarketClock clock;
            clock.minutesElapsed = 1 + minute++ % 241;
            return clock;
        });
    });
    // Pushed with the indices every subscription carries.
    manager->setCodes(&pageA, { stockCode(2) });
    QTRY_VERIFY_WITH_TIMEOUT(
        MarketClock::seconds() >= first && MarketClock::seconds() < first + 60, 60000);

    server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!manager->isConnected(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(MarketClock::seconds() - QDateTime::currentSecsSinceEpoch()) <= 1, 60000);

    QSignalSpy reconnected(manager, &SubscribeManager::subscribeConnected);
    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QVERIFY(reconnected.wait(60000));
    QTRY_VERIFY_WITH_TIMEOUT(QuoteManager::instance()->isConnected(), 60000);
}

namespace {

// What one owner's receiver took: each quote's code and whether it was pushed.
using Taken = QList<QPair<QString, bool>>;

SecQuote quoteOf(const QString &code)
{
    SecQuote quote;
    quote.sDtSecCode = code;
    quote.fNow = 10.5f;
    return quote;
}

} // namespace

void tst_SubscribeManager::ownersTakeTheQuotesOfTheirOwnCodes()
{
    SubscribeManager *manager = SubscribeManager::instance();
    const QString a = stockCode(0);
    const QString b = stockCode(1);
    const QString c = stockCode(3);
    const QString d = stockCode(4);
    Taken byA;
    Taken byB;
    Taken byC;
    QObject ownerA;
    QObject ownerB;
    auto ownerC = std::make_unique<QObject>();
    const auto recordInto = [](Taken *taken) {
        return [taken](const SecQuote &quote, bool pushed) {
            taken->append({ quote.sDtSecCode, pushed });
        };
    };
    manager->setReceiver(&ownerA, recordInto(&byA));
    manager->setReceiver(&ownerB, recordInto(&byB));
    manager->setReceiver(ownerC.get(), recordInto(&byC));
    manager->setCodes(&ownerA, { a, b });
    manager->setCodes(&ownerB, { b, c });

    // Each owner takes the quotes of its own codes, a code two hold goes to both, and a code no
    // owner holds, the indices' included, to none.
    manager->deliver({ quoteOf(a), quoteOf(b), quoteOf(c), quoteOf(d),
                         quoteOf(SubscribeManager::indexCodes().first()) },
        true);
    QCOMPARE(byA, Taken({ { a, true }, { b, true } }));
    QCOMPARE(byB, Taken({ { b, true }, { c, true } }));
    QVERIFY(byC.isEmpty());
    // Snapshots come as such.
    manager->deliver({ quoteOf(c) }, false);
    QCOMPARE(byB.last(), qMakePair(c, false));

    // A receiver that lets its codes go while a quote is handed out: the owners that held the
    // code when it came each take it once, and later quotes only reach those holding it still.
    byA.clear();
    byB.clear();
    manager->setReceiver(&ownerA, [&](const SecQuote &quote, bool pushed) {
        byA.append({ quote.sDtSecCode, pushed });
        manager->setCodes(&ownerA, {});
        manager->setCodes(ownerC.get(), { b });
    });
    manager->deliver({ quoteOf(b), quoteOf(a), quoteOf(b) }, true);
    QCOMPARE(byA, Taken({ { b, true } }));
    QCOMPARE(byB, Taken({ { b, true }, { b, true } }));
    QCOMPARE(byC, Taken({ { b, true } }));

    // A destroyed owner's receiver is not called again, and its codes go.
    ownerC.reset();
    QCOMPARE(manager->codesOf(&ownerB), QStringList({ b, c }));
    QVERIFY(!manager->subscribedCodes().contains(a));
    byB.clear();
    manager->deliver({ quoteOf(b) }, true);
    QCOMPARE(byB, Taken({ { b, true } }));
    // An owner without a receiver keeps its codes subscribed and is handed nothing.
    manager->setReceiver(&ownerB, {});
    manager->deliver({ quoteOf(b) }, true);
    QCOMPARE(byB, Taken({ { b, true } }));
    QCOMPARE(manager->codesOf(&ownerB), QStringList({ b, c }));
}

void tst_SubscribeManager::subscriptionsInARowEachBringTheirSnapshots()
{
    // Two pages taking up codes one right after the other: the second subscription's snapshot
    // request must not cost the first its snapshots.
    SubscribeManager *manager = SubscribeManager::instance();
    const QString first = stockCode(5);
    const QString second = stockCode(6);
    Taken taken;
    QObject ownerA;
    QObject ownerB;
    const auto snapshots = [&taken](const SecQuote &quote, bool pushed) {
        if (!pushed)
            taken.append({ quote.sDtSecCode, pushed });
    };
    manager->setReceiver(&ownerA, snapshots);
    manager->setReceiver(&ownerB, snapshots);
    QCOMPARE(manager->setCodes(&ownerA, { first }), QStringList({ first }));
    QCOMPARE(manager->setCodes(&ownerB, { second }), QStringList({ second }));
    QTRY_VERIFY_WITH_TIMEOUT(
        taken.contains({ first, false }) && taken.contains({ second, false }), 60000);
}

void tst_SubscribeManager::aSnapshotOnItsWayServesEveryHolder()
{
    // A page taking up a code another page has just taken up is told that the snapshot asked for
    // the first is coming, and takes it too; once it has come, a third one is told of none.
    SubscribeManager *manager = SubscribeManager::instance();
    const QString code = stockCode(7);
    Taken byA;
    Taken byB;
    QObject ownerA;
    QObject ownerB;
    QObject ownerC;
    const auto into = [](Taken &taken) {
        return [&taken](const SecQuote &quote, bool pushed) {
            if (!pushed)
                taken.append({ quote.sDtSecCode, pushed });
        };
    };
    manager->setReceiver(&ownerA, into(byA));
    manager->setReceiver(&ownerB, into(byB));
    // The connection's first subscription brings the indices' snapshots too.
    QVERIFY(manager->setCodes(&ownerA, { code }).contains(code));
    QCOMPARE(manager->setCodes(&ownerB, { code }), QStringList({ code }));
    QTRY_VERIFY_WITH_TIMEOUT(byA.contains({ code, false }) && byB.contains({ code, false }), 60000);
    QCOMPARE(manager->setCodes(&ownerC, { code }), QStringList());
}

void tst_SubscribeManager::undecodablePushesAreDropped_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("emitted");

    QTest::newRow("quote") << QStringLiteral("realtime") << true << 1;
    QTest::newRow("broken quote") << QStringLiteral("realtime") << false << 0;
    QTest::newRow("subscription reply") << QStringLiteral("doSubscrible") << true << 0;
    QTest::newRow("broken subscription reply") << QStringLiteral("doSubscrible") << false << 0;
    QTest::newRow("keep-alive reply") << QStringLiteral("heartbeat") << true << 0;
    QTest::newRow("unknown") << QStringLiteral("somethingElse") << true << 0;
}

void tst_SubscribeManager::undecodablePushesAreDropped()
{
    handInOnly();
    QFETCH(QString, function);
    QFETCH(bool, valid);
    QFETCH(int, emitted);

    SubscribeManager *manager = SubscribeManager::instance();
    // The stock is not subscribed: anything of it comes from the packet below.
    int count = 0;
    // The receiver goes with this scope, on every way out of it: a failed check returns early,
    // and the lambda must never run on the locals it writes to after that.
    QObject receiver;
    connect(manager, &SubscribeManager::pushedArrived, &receiver,
        [&](const SecQuote &quote) { count += quote.sDtSecCode == stockCode(0); });

    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("SubscribleObj"));
    packet.setFuncName(function);
    if (!valid) {
        packet.write(QStringLiteral("rsp"), QStringLiteral("not a record"));
    } else if (function == QLatin1String("realtime")) {
        SecQuote quote;
        quote.sDtSecCode = stockCode(0);
        quote.fNow = 12.5f;
        packet.write(QStringLiteral("rsp"), quote);
    } else if (function == QLatin1String("doSubscrible")) {
        packet.write(QStringLiteral("rsp"), SubInfoRsp());
    } else {
        packet.write(QStringLiteral("rsp"), Heartbeat());
    }
    handIn(packet);
    endRead();

    QCOMPARE(count, emitted);
}

void tst_SubscribeManager::pushesOfOneReadArriveAsOneBatch()
{
    handInOnly();
    SubscribeManager *manager = SubscribeManager::instance();
    const QString a = stockCode(0);
    const QString b = stockCode(1);
    // Neither stock is subscribed, so the server's own pushes of the indices are told apart.
    QList<QVector<SecQuote>> batches;
    // Goes with this scope, a failed check's early return included.
    QObject receiver;
    connect(manager, &SubscribeManager::quotesArrived, &receiver,
        [&](const QVector<SecQuote> &quotes, bool pushed) {
            QVector<SecQuote> ours;
            for (const SecQuote &quote : quotes) {
                if (quote.sDtSecCode == a || quote.sDtSecCode == b)
                    ours.append(quote);
            }
            if (!ours.isEmpty()) {
                QVERIFY(pushed);
                batches.append(ours);
            }
        });

    SecQuote quote;
    for (const auto &[code, price] :
        { std::pair(a, 10.0f), std::pair(b, 20.0f), std::pair(a, 11.0f) }) {
        quote.sDtSecCode = code;
        quote.fNow = price;
        push(quote);
    }
    QVERIFY(batches.isEmpty());
    endRead();
    // One batch; the code pushed twice once, where it first came, in its newest state.
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches.at(0).size(), 2);
    QCOMPARE(batches.at(0).at(0).sDtSecCode, a);
    QCOMPARE(batches.at(0).at(0).fNow, 11.0f);
    QCOMPARE(batches.at(0).at(1).sDtSecCode, b);

    // Taken quotes are gone: the next read brings only its own.
    quote.sDtSecCode = b;
    quote.fNow = 21.0f;
    push(quote);
    endRead();
    QCOMPARE(batches.size(), 2);
    QCOMPARE(batches.at(1).size(), 1);
    QCOMPARE(batches.at(1).at(0).fNow, 21.0f);
}

void tst_SubscribeManager::readsWhileABatchWaitsJoinIt()
{
    handInOnly();
    // The GUI thread has not yet taken the first read's batch when two more reads come: they
    // join it, a code already waiting in its newest state where it first came, and a code that
    // was folded within its own read still once.
    SubscribeManager *manager = SubscribeManager::instance();
    const QString a = stockCode(0);
    const QString b = stockCode(1);
    const QString c = stockCode(3);
    QList<QVector<SecQuote>> batches;
    // Goes with this scope, a failed check's early return included.
    QObject receiver;
    connect(manager, &SubscribeManager::quotesArrived, &receiver,
        [&](const QVector<SecQuote> &quotes, bool) {
            QVector<SecQuote> ours;
            for (const SecQuote &quote : quotes) {
                if (quote.sDtSecCode == a || quote.sDtSecCode == b || quote.sDtSecCode == c)
                    ours.append(quote);
            }
            if (!ours.isEmpty())
                batches.append(ours);
        });

    SecQuote quote;
    const auto read = [&](const QList<std::pair<QString, float>> &pushes) {
        for (const auto &[code, price] : pushes) {
            quote.sDtSecCode = code;
            quote.fNow = price;
            quote.vBuyPrice = { price - 0.01f, price - 0.02f };
            push(quote);
        }
        manager->passOnPushed();
    };
    read({ { a, 10.0f }, { b, 20.0f } });
    read({ { c, 30.0f }, { a, 11.0f }, { c, 31.0f } });
    read({ { b, 21.0f }, { a, 12.0f } });
    QVERIFY(batches.isEmpty());
    QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall);
    QCOMPARE(batches.size(), 1);
    const QVector<SecQuote> &batch = batches.at(0);
    QCOMPARE(batch.size(), 3);
    const QList<std::pair<QString, float>> expected { { a, 12.0f }, { b, 21.0f }, { c, 31.0f } };
    for (int i = 0; i < batch.size(); ++i) {
        QCOMPARE(batch.at(i).sDtSecCode, expected.at(i).first);
        QCOMPARE(batch.at(i).fNow, expected.at(i).second);
        QCOMPARE(batch.at(i).vBuyPrice,
            QList<float>({ expected.at(i).second - 0.01f, expected.at(i).second - 0.02f }));
    }
}

void tst_SubscribeManager::pushesReadIntoReusedQuotesCarryNothingOver()
{
    handInOnly();
    // Delivered quotes lend their memory to later pushes: a sparse push read where a full one
    // was must arrive exactly as sent. The receiver keeps no copies, so the memory is reused.
    SubscribeManager *manager = SubscribeManager::instance();
    QHash<QString, SecQuote> sent;
    int matched = 0;
    int mismatched = 0;
    // Goes with this scope, a failed check's early return included.
    QObject receiver;
    connect(manager, &SubscribeManager::quotesArrived, &receiver,
        [&](const QVector<SecQuote> &quotes, bool) {
            for (const SecQuote &quote : quotes) {
                const auto it = sent.constFind(quote.sDtSecCode);
                if (it != sent.constEnd())
                    ++(quote == *it ? matched : mismatched);
            }
        });

    SecQuote full;
    full.sDtSecCode = stockCode(0);
    full.sSecName = QStringLiteral("满仓样本");
    full.fNow = 10.5f;
    full.lVolumn = 1200;
    full.vBuyPrice = { 10.49f, 10.48f };
    full.vBuyVolumn = { 300, 500 };
    full.vSellPrice = { 10.51f };
    full.vSellVolumn = { 200 };
    full.stOtherData.sExtra15 = QStringLiteral("extra");
    full.stOtherData.iLimitUpCount = 2;
    SecQuote sparse;
    sparse.sDtSecCode = stockCode(1);
    sparse.fNow = 20.25f;
    for (int round = 0; round < 4; ++round) {
        for (const SecQuote &quote : { full, sparse }) {
            sent.insert(quote.sDtSecCode, quote);
            push(quote);
            endRead();
        }
    }
    QCOMPARE(mismatched, 0);
    QCOMPARE(matched, 8);
}

void tst_SubscribeManager::changedTextsArriveChanged_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // Same length, first and last bytes: a text kept from earlier pushes is looked up by those.
    QTest::newRow("ascii") << QStringLiteral("AB1CD") << QStringLiteral("AB2CD");
    QTest::newRow("chinese") << QStringLiteral("甲乙丙") << QStringLiteral("甲丁丙");
    QTest::newRow("emptied") << QStringLiteral("甲乙丙") << QString();
    QTest::newRow("filled") << QString() << QStringLiteral("甲乙丙");
}

void tst_SubscribeManager::changedTextsArriveChanged()
{
    handInOnly();
    // Texts that keep coming are shared from push to push rather than decoded again: a text
    // that changes must still arrive as sent, and the old one when it comes back.
    QFETCH(QString, before);
    QFETCH(QString, after);

    SubscribeManager *manager = SubscribeManager::instance();
    const QString code = stockCode(5);
    QStringList names;
    // Goes with this scope, a failed check's early return included.
    QObject receiver;
    connect(manager, &SubscribeManager::quotesArrived, &receiver,
        [&](const QVector<SecQuote> &quotes, bool) {
            for (const SecQuote &quote : quotes) {
                if (quote.sDtSecCode == code)
                    names.append(quote.sSecName);
            }
        });

    SecQuote quote;
    quote.sDtSecCode = code;
    const QStringList sent { before, before, before, after, before, after };
    for (const QString &name : sent) {
        quote.sSecName = name;
        push(quote);
        endRead();
    }
    QCOMPARE(names, sent);
}

void tst_SubscribeManager::orderBooksArriveAsSent_data()
{
    QTest::addColumn<QList<int>>("depths");

    // A book as deep as the one read before it is read over in place; any other depth, or one
    // side longer than the other, takes the general read.
    QTest::newRow("same depth") << QList<int> { 5, 5, 5, 5, 5, 5, 5 };
    QTest::newRow("shallower") << QList<int> { 5, 3, 1 };
    QTest::newRow("deeper") << QList<int> { 1, 3, 5, 5, 5, 5 };
    QTest::newRow("emptied and refilled") << QList<int> { 5, 0, 5, 0, 0, 5 };
    QTest::newRow("deep book") << QList<int> { 10, 10, 10, 200, 200, 200, 10 };
}

void tst_SubscribeManager::orderBooksArriveAsSent()
{
    handInOnly();
    QFETCH(QList<int>, depths);

    // The receiver keeps no copies, so each push is read into the memory of quotes delivered
    // before it.
    SubscribeManager *manager = SubscribeManager::instance();
    const QString code = stockCode(6);
    QVector<SecQuote> sent;
    int received = 0;
    QStringList mismatches;
    // Goes with this scope, a failed check's early return included.
    QObject receiver;
    connect(manager, &SubscribeManager::quotesArrived, &receiver,
        [&](const QVector<SecQuote> &quotes, bool) {
            for (const SecQuote &quote : quotes) {
                if (quote.sDtSecCode != code)
                    continue;
                const SecQuote &expected = sent.value(received++);
                if (!(quote == expected)) {
                    mismatches << QStringLiteral("push %1: buy %2 x %3, sell %4 x %5")
                                      .arg(received)
                                      .arg(quote.vBuyPrice.size())
                                      .arg(quote.vBuyVolumn.size())
                                      .arg(quote.vSellPrice.size())
                                      .arg(quote.vSellVolumn.size());
                }
            }
        });

    for (int round = 0; round < depths.size(); ++round) {
        const int depth = depths.at(round);
        SecQuote quote;
        quote.sDtSecCode = code;
        quote.fNow = 10.0f + round;
        for (int level = 0; level < depth; ++level) {
            quote.vBuyPrice.append(quote.fNow - 0.01f * (level + 1));
            quote.vSellPrice.append(quote.fNow + 0.01f * (level + 1));
            // Volumes of every varint length, and negative ones as a broken feed may send.
            quote.vBuyVolumn.append(
                (level % 3 == 2 ? -1 : 1) * ((100 + round) << (3 * level % 21)));
            quote.vSellVolumn.append(level == 4 ? std::numeric_limits<int32_t>::max() : 7 * level);
        }
        // Now and then one side a level short: the lists of one quote differ in length.
        if (round % 3 == 2 && depth > 0)
            quote.vSellVolumn.removeLast();
        sent.append(quote);
        push(quote);
        endRead();
    }

    QCOMPARE(mismatches, QStringList());
    QCOMPARE(received, sent.size());
}

QTEST_GUILESS_MAIN(tst_SubscribeManager)
#include "tst_subscribemanager.moc"
