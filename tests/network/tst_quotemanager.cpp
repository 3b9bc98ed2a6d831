#include "common/connectionend.h"
#include "common/testcase.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/tick.h"
#include "domain/trend.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "network/quotemanager.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <QtTest>

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Viroz;

namespace {

const QString kQuote = QStringLiteral("getQuote");
const QString kKLine = QStringLiteral("getKLine");

QString stockCode(int index)
{
    return Fixtures::market().stocks().at(index)->code;
}

QuoteReq quoteRequest(const QList<QString> &codes)
{
    QuoteReq request;
    request.vSecCode = codes;
    return request;
}

QList<QString> codesOf(const QuoteRsp &reply)
{
    QList<QString> codes;
    for (const SecQuote &quote : reply.vSecQuote)
        codes.append(quote.sDtSecCode);
    return codes;
}

// Hands the manager a packet as the connection would.
template<class Value>
void deliver(const QString &function, int requestId, const Value &rsp)
{
    tars::MapProtoLite reply;
    reply.setServantName(QStringLiteral("quote"));
    reply.setFuncName(function);
    reply.setRequestId(requestId);
    reply.write(QStringLiteral("rsp"), rsp);
    tars::MapProtoLite received;
    received.decode(reply.encode(), int(tars::kFrameHeaderLength));
    QuoteManager::instance()->onQuoteReciveData(&received);
}

// The id the next request will get; nothing else takes ids in this test while it runs.
int nextRequestId()
{
    return Utils::generateRequestId() + 1;
}

// Records the manager's notifications, called directly: they must come on the manager's own
// thread (a receiver queued to from the socket's thread can lose its slot object to a race in
// Qt when it is destroyed meanwhile). Any that come on another thread are only counted.
class Listener : public QObject
{
public:
    Listener()
    {
        connect(
            QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
            [this](ulong winId, const QString &function) {
                if (QThread::currentThread() == thread())
                    replies.append({ winId, function });
                else
                    ++offThread;
            },
            Qt::DirectConnection);
    }

    int count(ulong winId, const QString &function) const
    {
        return int(replies.count({ winId, function }));
    }

    QList<QPair<ulong, QString>> replies;
    std::atomic<int> offThread { 0 };
};

} // namespace

class tst_QuoteManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everySenderReachesItsGetterOnce_data();
    void everySenderReachesItsGetterOnce();
    void repliesReachOnlyTheirWindow();
    void newerRequestSupersedesOlder();
    void releaseWindowFreesUnfetchedReplies();
    void refusedReplyHandsOverNothing_data();
    void refusedReplyHandsOverNothing();
    void requestsInFlightAreAnsweredEachToItsWindow();
    void keepAliveRepliesAreDropped();

    void undecodableReplyHandsOverNothing();
    void newestStoredReplyWins();
    void keptKlineReplyIsDecodedOver();

private:
    LocalServer server;
};

void tst_QuoteManager::initTestCase()
{
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    server.setFixedClock(Fixtures::MarketClock());
    const quint16 port = server.port(LocalServer::Connection::Quote);

    QuoteManager *manager = QuoteManager::instance();
    manager->setEndpointProvider(
        [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); });
    manager->setReconnectInterval(100);
    manager->start();
    QTRY_VERIFY_WITH_TIMEOUT(manager->isConnected(), 60000);
}

void tst_QuoteManager::cleanup()
{
    const auto step = endStep();

    server.setReplyDelay(0);
    server.setFailure(QStringLiteral("getKLine"), 0);
    server.setFailure(kQuote, 0);
}

void tst_QuoteManager::everySenderReachesItsGetterOnce_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("intraday") << QStringLiteral("getTrend");
    QTest::newRow("k-line") << QStringLiteral("getKLine");
    QTest::newRow("snapshot") << QStringLiteral("getQuote");
    QTest::newRow("ticks") << QStringLiteral("getTick");
    QTest::newRow("call auction") << QStringLiteral("getCallAutionTick");
}

void tst_QuoteManager::everySenderReachesItsGetterOnce()
{
    QFETCH(QString, function);
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong winId = makeRandomViewId();
    const QString code = stockCode(0);

    // Each getter, called twice: the record once, then nothing.
    std::function<bool()> fetch;
    if (function == QLatin1String("getTrend")) {
        TrendReq request;
        request.sDtSecCode = code;
        manager->sendTrends(request, winId);
        fetch = [=] {
            return std::unique_ptr<TrendRsp>(manager->getTrendsResult(winId, function)) != nullptr;
        };
    } else if (function == QLatin1String("getKLine")) {
        KLineReq request;
        request.sDtSecCode = code;
        request.iCount = 10;
        manager->sendKlines(request, winId);
        fetch = [=] {
            return std::unique_ptr<KLineRsp>(manager->getKlinesResult(winId, function)) != nullptr;
        };
    } else if (function == kQuote) {
        manager->sendQuote(quoteRequest({ code }), winId);
        fetch = [=] {
            return std::unique_ptr<QuoteRsp>(manager->getQuoteResult(winId, function)) != nullptr;
        };
    } else if (function == QLatin1String("getTick")) {
        TickReq request;
        request.sDtSecCode = code;
        request.iCount = 10;
        manager->sendTick(request, winId);
        fetch = [=] {
            return std::unique_ptr<TickRsp>(manager->getTickResult(winId, function)) != nullptr;
        };
    } else {
        TrendReq request;
        request.sDtSecCode = code;
        manager->sendAutionTick(request, winId);
        fetch = [=] {
            return std::unique_ptr<TrendRsp>(manager->getAutionTickResult(winId, function))
                != nullptr;
        };
    }

    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, function), 1, 60000);
    QVERIFY(fetch());
    QVERIFY(!fetch());
}

void tst_QuoteManager::repliesReachOnlyTheirWindow()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong first = makeRandomViewId();
    const ulong second = first + 1;
    const QList<QString> firstCodes { stockCode(0), stockCode(1) };
    const QList<QString> secondCodes { stockCode(2) };

    manager->sendQuote(quoteRequest(firstCodes), first);
    manager->sendQuote(quoteRequest(secondCodes), second);
    QTRY_COMPARE_WITH_TIMEOUT(listener.replies.size(), 2, 60000);
    QCOMPARE(listener.offThread.load(), 0);
    QCOMPARE(listener.count(first, kQuote), 1);
    QCOMPARE(listener.count(second, kQuote), 1);

    // Another window, or another function of the same window, finds nothing.
    QVERIFY(!std::unique_ptr<QuoteRsp>(manager->getQuoteResult(second + 1, kQuote)));
    QVERIFY(
        !std::unique_ptr<TrendRsp>(manager->getTrendsResult(first, QStringLiteral("getTrend"))));

    const std::unique_ptr<QuoteRsp> secondReply(manager->getQuoteResult(second, kQuote));
    const std::unique_ptr<QuoteRsp> firstReply(manager->getQuoteResult(first, kQuote));
    QVERIFY(firstReply && secondReply);
    QCOMPARE(codesOf(*firstReply), firstCodes);
    QCOMPARE(codesOf(*secondReply), secondCodes);
}

void tst_QuoteManager::newerRequestSupersedesOlder()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    QSignalSpy handled(&server, &LocalServer::requestHandled);
    const ulong winId = makeRandomViewId();

    // Both are filed before either reply can arrive: the first reply no longer matches.
    server.setReplyDelay(100);
    manager->sendQuote(quoteRequest({ stockCode(0) }), winId);
    manager->sendQuote(quoteRequest({ stockCode(1) }), winId);
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 2, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(listener.replies.size(), 1, 60000);
    // Another window's reply comes after both on the connection: by then the older one was
    // handled too.
    const ulong sentinel = makeRandomViewId();
    manager->sendQuote(quoteRequest({ stockCode(2) }), sentinel);
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(sentinel, kQuote), 1, 60000);
    QCOMPARE(listener.count(winId, kQuote), 1);
    QCOMPARE(listener.replies.size(), 2);
    QVERIFY(std::unique_ptr<QuoteRsp>(manager->getQuoteResult(sentinel, kQuote)));

    const std::unique_ptr<QuoteRsp> reply(manager->getQuoteResult(winId, kQuote));
    QVERIFY(reply);
    QCOMPARE(codesOf(*reply), QList<QString> { stockCode(1) });
}

void tst_QuoteManager::releaseWindowFreesUnfetchedReplies()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong winId = makeRandomViewId();
    const ulong sibling = winId + 1;

    manager->sendQuote(quoteRequest({ stockCode(0) }), winId);
    manager->sendQuote(quoteRequest({ stockCode(1) }), sibling);
    QTRY_COMPARE_WITH_TIMEOUT(listener.replies.size(), 2, 60000);

    // The leak checker reports the record if it is merely forgotten.
    manager->releaseWindow(winId);
    QVERIFY(!std::unique_ptr<QuoteRsp>(manager->getQuoteResult(winId, kQuote)));
    QVERIFY(std::unique_ptr<QuoteRsp>(manager->getQuoteResult(sibling, kQuote)));
}

void tst_QuoteManager::refusedReplyHandsOverNothing_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("status");
    QTest::newRow("k-line") << QStringLiteral("getKLine") << -1;
    QTest::newRow("snapshot") << kQuote << 3;
}

void tst_QuoteManager::refusedReplyHandsOverNothing()
{
    QFETCH(QString, function);
    QFETCH(int, status);
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong winId = makeRandomViewId();

    const auto send = [&] {
        if (function == kQuote) {
            manager->sendQuote(quoteRequest({ stockCode(0) }), winId);
        } else {
            KLineReq request;
            request.sDtSecCode = stockCode(0);
            request.iCount = 10;
            manager->sendKlines(request, winId);
        }
    };
    const auto fetched = [&]() -> bool {
        if (function == kQuote)
            return std::unique_ptr<QuoteRsp>(manager->getQuoteResult(winId, function)) != nullptr;
        return std::unique_ptr<KLineRsp>(manager->getKlinesResult(winId, function)) != nullptr;
    };

    // A good reply left unfetched, then a refused answer to a newer request of the same window:
    // the page is told, and finds nothing rather than the older or an empty record.
    send();
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, function), 1, 60000);
    server.setFailure(function, status);
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(
            QStringLiteral("QuoteManager: %1 failed with status %2").arg(function).arg(status)));
    send();
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, function), 2, 60000);
    QVERIFY(!fetched());

    // The server answers again: the next request gets its record.
    server.setFailure(function, 0);
    send();
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, function), 3, 60000);
    QVERIFY(fetched());
}

void tst_QuoteManager::keepAliveRepliesAreDropped()
{
    QuoteManager *manager = QuoteManager::instance();
    manager->release();
    manager->setHeartbeatInterval(50);
    manager->start();
    QTRY_VERIFY_WITH_TIMEOUT(manager->isConnected(), 60000);

    Listener listener;
    QSignalSpy handled(&server, &LocalServer::requestHandled);
    const auto beats = [&handled] {
        int count = 0;
        for (const QList<QVariant> &call : handled)
            count += call.at(2).toString() == QLatin1String("heartbeat");
        return count;
    };
    QTRY_VERIFY_WITH_TIMEOUT(beats() >= 3, 60000);
    QCOMPARE(listener.replies.size(), 0);

    // Still a working connection after release() and start().
    const ulong winId = makeRandomViewId();
    manager->sendQuote(quoteRequest({ stockCode(0) }), winId);
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, kQuote), 1, 60000);
    QVERIFY(std::unique_ptr<QuoteRsp>(manager->getQuoteResult(winId, kQuote)));

    manager->release();
    manager->setHeartbeatInterval(QuoteManager::kDefaultHeartbeatInterval);
}

void tst_QuoteManager::requestsInFlightAreAnsweredEachToItsWindow()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    // Sixteen windows, each asking for its own stock, all sent before any reply is read.
    QVector<ulong> windows;
    for (int i = 0; i < 16; ++i) {
        windows << makeRandomViewId();
        manager->sendQuote(quoteRequest({ stockCode(i) }), windows.last());
    }
    QTRY_COMPARE_WITH_TIMEOUT(listener.replies.size(), windows.size(), 60000);
    QCOMPARE(listener.offThread.load(), 0);
    for (int i = 0; i < windows.size(); ++i) {
        QCOMPARE(listener.count(windows.at(i), kQuote), 1);
        const std::unique_ptr<QuoteRsp> reply(manager->getQuoteResult(windows.at(i), kQuote));
        QVERIFY(reply);
        QCOMPARE(codesOf(*reply), QList<QString> { stockCode(i) });
    }

    // Small frames written one after another while others are in flight would each wait for
    // the peer's delayed acknowledgement, some 40 ms, unless Nagle's algorithm is off at both
    // ends. How long a round takes is bench_network's quoteRoundTrip16InFlight.
    const quint16 port = server.port(LocalServer::Connection::Quote);
    const int client = Testing::connectionEnd(0, port);
    QVERIFY(client >= 0);
    const int served = Testing::connectionEnd(port, 0);
    QVERIFY(served >= 0);
    for (const int end : { client, served }) {
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        QCOMPARE(::getsockopt(end, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        QVERIFY2(noDelay != 0, end == client ? "the client's end" : "the server's end");
    }
}

// From here on the manager is released: replies are handed in as the connection would.

void tst_QuoteManager::undecodableReplyHandsOverNothing()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong winId = makeRandomViewId();

    // A good reply is stored, then an undecodable one arrives for the same request: the window
    // is told, and what it fetches is nothing, not the older record.
    const int requestId = nextRequestId();
    manager->sendQuote(quoteRequest({ stockCode(0) }), winId);
    QuoteRsp good;
    good.vSecQuote.resize(1);
    good.vSecQuote[0].sDtSecCode = stockCode(0);
    deliver(kQuote, requestId, good);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped an undecodable getQuote"));
    deliver(kQuote, requestId, QStringLiteral("not a quote reply"));
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, kQuote), 2, 60000);
    QVERIFY(!std::unique_ptr<QuoteRsp>(manager->getQuoteResult(winId, kQuote)));
}

void tst_QuoteManager::newestStoredReplyWins()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong winId = makeRandomViewId();

    const int requestId = nextRequestId();
    manager->sendQuote(quoteRequest({ stockCode(0) }), winId);
    for (int i = 0; i < 2; ++i) {
        QuoteRsp reply;
        reply.vSecQuote.resize(1);
        reply.vSecQuote[0].sDtSecCode = stockCode(i);
        deliver(kQuote, requestId, reply);
    }
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, kQuote), 2, 60000);

    // The replaced record is freed (the leak checker watches), the newer one handed over once.
    const std::unique_ptr<QuoteRsp> reply(manager->getQuoteResult(winId, kQuote));
    QVERIFY(reply);
    QCOMPARE(codesOf(*reply), QList<QString> { stockCode(1) });
    QVERIFY(!std::unique_ptr<QuoteRsp>(manager->getQuoteResult(winId, kQuote)));

    // A reply of the wrong class is freed and yields null.
    const int tickId = nextRequestId();
    TickReq tick;
    manager->sendTick(tick, winId);
    deliver(QStringLiteral("getTick"), tickId, TickRsp());
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, QStringLiteral("getTick")), 1, 60000);
    QVERIFY(!std::unique_ptr<KLineRsp>(manager->getKlinesResult(winId, QStringLiteral("getTick"))));
    QVERIFY(!std::unique_ptr<TickRsp>(manager->getTickResult(winId, QStringLiteral("getTick"))));
}

void tst_QuoteManager::keptKlineReplyIsDecodedOver()
{
    QuoteManager *manager = QuoteManager::instance();
    Listener listener;
    const ulong winId = makeRandomViewId();
    const auto barsOf = [](int count, float close) {
        KLineRsp reply;
        reply.eKLineType = 4;
        for (int i = 0; i < count; ++i) {
            KLineDesc bar;
            bar.lDate = 20240101 + i;
            bar.fClose = close + float(i);
            reply.vKLineDesc.append(bar);
        }
        return reply;
    };

    int requestId = nextRequestId();
    manager->sendKlines(KLineReq(), winId);
    deliver(kKLine, requestId, barsOf(3, 10.0f));
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, kKLine), 1, 60000);
    std::unique_ptr<KLineRsp> kept(manager->getKlinesResult(winId, kKLine));
    QVERIFY(kept);
    const KLineDesc *storage = kept->vKLineDesc.constData();
    manager->keepKlinesResult(winId, std::move(kept));

    // The refresh has a bar fewer and new prices: the window gets exactly those, read into the
    // rows it handed back.
    requestId = nextRequestId();
    manager->sendKlines(KLineReq(), winId);
    deliver(kKLine, requestId, barsOf(2, 20.0f));
    QTRY_COMPARE_WITH_TIMEOUT(listener.count(winId, kKLine), 2, 60000);
    std::unique_ptr<KLineRsp> next(manager->getKlinesResult(winId, kKLine));
    QVERIFY(next && *next == barsOf(2, 20.0f));
    QCOMPARE(next->vKLineDesc.constData(), storage);

    // A window that goes away frees what it handed back (the leak checker watches).
    manager->keepKlinesResult(winId, std::move(next));
    manager->releaseWindow(winId);
}

QTEST_GUILESS_MAIN(tst_QuoteManager)
#include "tst_quotemanager.moc"
