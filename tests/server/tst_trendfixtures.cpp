// What the local server tells an intraday chart: the quote time inside the newest minute, the
// volume-ratio days, a fixed call-auction moment with its indicative match in the book, and
// pushes of trades that move the volume but not the price.

#include "common/testcase.h"
#include "core/chinatime.h"
#include "domain/kline.h"
#include "domain/pushmessage.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "tars/mapprotolite.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Viroz;
using Fixtures::MarketClock;

namespace {

const Fixtures::Security &stock()
{
    return *Fixtures::market().stocks().first();
}

QTime chinaTime(qint64 seconds)
{
    return ChinaTime::fromSecsSinceEpoch(seconds).time();
}

} // namespace

class tst_TrendFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void quoteTimeInsideTheNewestMinute_data();
    void quoteTimeInsideTheNewestMinute();
    void volumeRatioDaysEndWithToday();
    void auctionMomentCarriesTheMatch();
    void pushesTradesAtAnUnchangedPrice();
};

void tst_TrendFixtures::quoteTimeInsideTheNewestMinute_data()
{
    QTest::addColumn<int>("elapsed");
    // The quote's time; an invalid one for the newest trade's.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("lastMinute");
    QTest::addRow("opening point") << 1 << QTime(9, 29, 30) << 570;
    QTest::addRow("first minute") << 2 << QTime(9, 30, 30) << 571;
    // A session that has closed leaves the quote at its last trade: over lunch and after the
    // close its time does not step back from the one the trades took it to.
    QTest::addRow("11:29") << 121 << QTime() << 690;
    QTest::addRow("13:00") << 122 << QTime(13, 0, 30) << 781;
    QTest::addRow("close") << 241 << QTime() << 900;
}

void tst_TrendFixtures::quoteTimeInsideTheNewestMinute()
{
    QFETCH(int, elapsed);
    QFETCH(QTime, time);
    QFETCH(int, lastMinute);
    MarketClock clock;
    clock.minutesElapsed = elapsed;
    const SecQuote quote = Fixtures::secQuote(stock(), clock);
    if (!time.isValid()) {
        TickReq ticks;
        ticks.sDtSecCode = stock().code;
        ticks.iCount = 1;
        const int newest = Fixtures::tickReply(ticks, clock).vTickDesc.value(0).iTime;
        time = QTime(newest / 10000, newest / 100 % 100, newest % 100);
        QVERIFY(time > QTime(time.hour(), time.minute(), 30));
    }
    QCOMPARE(chinaTime(quote.iTime), time);
    // A chart reads the push's minute as hours × 60 + minutes + 1: the newest point's.
    TrendReq request;
    request.sDtSecCode = stock().code;
    const TrendRsp trend = Fixtures::trendReply(request, clock);
    QCOMPARE(trend.vTrendDesc.last().iMinute, lastMinute);
    QCOMPARE(time.hour() * 60 + time.minute() + 1, lastMinute);
}

void tst_TrendFixtures::volumeRatioDaysEndWithToday()
{
    MarketClock clock;
    clock.minutesElapsed = 30;
    QRR5DayReq request;
    request.sDtSecCode = stock().code;
    const QRR5DayRsp reply = Fixtures::qrr5DaysReply(request, clock);
    QCOMPARE(reply.vQRRTrend.size(), 5);
    QCOMPARE(reply.vQRRTrend.at(0).iDate, 20200807);
    QCOMPARE(reply.vQRRTrend.at(3).iDate, 20200812);
    QCOMPARE(reply.vQRRTrend.at(4).iDate, 20200813);
    QCOMPARE(reply.vQRRTrend.at(3).vQRRDesc.size(), 241);
    QCOMPARE(reply.vQRRTrend.at(4).vQRRDesc.size(), 30);
}

void tst_TrendFixtures::auctionMomentCarriesTheMatch()
{
    MarketClock clock;
    clock.auctionSecond = (9 * 60 + 20) * 60 + 30;
    const SecQuote quote = Fixtures::secQuote(stock(), clock);
    QCOMPARE(chinaTime(quote.iTime), QTime(9, 20, 30));

    TrendReq request;
    request.sDtSecCode = stock().code;
    request.setCallAutionTick();
    const TrendRsp ticks = Fixtures::callAuctionReply(request, clock);
    // Ticks so far: 09:15:00 to 09:20:30, one every 15 seconds.
    QCOMPARE(ticks.vTrendDesc.size(), 23);
    const TrendDesc &tick = ticks.vTrendDesc.last();
    QCOMPARE(tick.iMinute, 92030);
    QCOMPARE(quote.fNow, tick.fNow);
    QCOMPARE(quote.lVolumn, tick.lVolumn);
    QCOMPARE(
        quote.vBuyVolumn, (QList<int32_t> { int32_t(tick.lVolumn), int32_t(tick.lOuterVolumn) }));
    QCOMPARE(
        quote.vSellVolumn, (QList<int32_t> { int32_t(tick.lVolumn), int32_t(tick.lInnerVolumn) }));
    QVERIFY(tick.lOuterVolumn > 0 || tick.lInnerVolumn > 0);

    // Nothing has traded yet: no minutes.
    request = TrendReq();
    request.sDtSecCode = stock().code;
    QCOMPARE(Fixtures::trendReply(request, clock).vTrendDesc.size(), 0);

    // Once the auction is over all 41 ticks are there.
    clock.auctionSecond = -1;
    clock.minutesElapsed = 10;
    request.setCallAutionTick();
    QCOMPARE(Fixtures::callAuctionReply(request, clock).vTrendDesc.size(), 41);
}

void tst_TrendFixtures::pushesTradesAtAnUnchangedPrice()
{
    // Two moments of the day with the same price and more volume.
    const QVector<Fixtures::MinutePoint> minutes = Fixtures::market().minutes(stock(), 20200813);
    int same = -1;
    for (int i = 1; i + 1 < minutes.size() && same < 0; ++i) {
        MarketClock a;
        a.minutesElapsed = i + 1;
        MarketClock b;
        b.minutesElapsed = i + 2;
        if (Fixtures::secQuote(stock(), a).fNow == Fixtures::secQuote(stock(), b).fNow)
            same = i + 1;
    }
    QVERIFY(same > 0);

    LocalServer server;
    auto later = std::make_shared<std::atomic<bool>>(false);
    server.setClockSource([later, same] {
        MarketClock clock;
        clock.minutesElapsed = later->load() ? same + 1 : same;
        return clock;
    });
    server.setPushInterval(10);
    QVERIFY(server.start());

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port(LocalServer::Connection::Subscribe));
    QVERIFY(socket.waitForConnected(60000));
    SubInfoReq subscription;
    subscription.vDtSecCode = { stock().code };
    tars::MapProtoLite packet;
    packet.setServantName(subscription.servantName());
    packet.setFuncName(subscription.funcName());
    packet.setRequestId(7);
    packet.write(QStringLiteral("req"), subscription);
    socket.write(packet.encode());
    socket.flush();

    QByteArray buffer;
    const auto next = [&](tars::MapProtoLite &out) {
        QElapsedTimer timer;
        timer.start();
        // What a frame across a socket and a thread needs on a machine ten times slower.
        while (timer.elapsed() < 60000) {
            buffer += socket.readAll();
            if (buffer.size() >= 4) {
                const quint32 length = tars::checkedFrameLength(buffer.constData());
                if (quint32(buffer.size()) >= length) {
                    out.decode(buffer.left(int(length)), 4);
                    buffer.remove(0, int(length));
                    return true;
                }
            }
            socket.waitForReadyRead(100);
        }
        return false;
    };
    tars::MapProtoLite reply;
    QVERIFY(next(reply));
    QCOMPARE(reply.getFuncName(), subscription.funcName());
    later->store(true);
    tars::MapProtoLite push;
    QVERIFY(next(push));
    QCOMPARE(push.getFuncName(), QStringLiteral("realtime"));
    SecQuote quote;
    push.read(QStringLiteral("rsp"), quote);
    MarketClock before;
    before.minutesElapsed = same;
    QCOMPARE(quote.fNow, Fixtures::secQuote(stock(), before).fNow);
    QVERIFY(quote.lVolumn > Fixtures::secQuote(stock(), before).lVolumn);
}

QTEST_GUILESS_MAIN(tst_TrendFixtures)
#include "tst_trendfixtures.moc"
