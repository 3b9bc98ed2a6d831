#include "common/testcase.h"
#include "core/chinatime.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/marketanalysisfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "fixtures/strategysupport.h"
#include "localserver/wire/localserver.h"
#include "server/exchangeclock.h"

#include <QtTest>

#include <algorithm>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

const QString kStock = QStringLiteral("0101600000");
const QString kIndex = QStringLiteral("0105000001");
const QString kPlate = QStringLiteral("0120881001");

// The pushes, one a round, that take a client from having seen seenVolume lots of the day
// traded to the snapshot quote.
QVector<SecQuote> pushesFrom(const SecQuote &quote, const MarketClock &clock, qint64 seenVolume)
{
    QVector<SecQuote> pushes;
    while (pushes.size() < 100 && (seenVolume != quote.lVolumn || pushes.isEmpty())) {
        pushes.push_back(nextTradePush(quote, clock, seenVolume));
        seenVolume = pushes.last().lVolumn;
    }
    return pushes;
}

MarketClock clockAt(int minutesElapsed)
{
    MarketClock clock;
    clock.date = 20200813;
    clock.minutesElapsed = minutesElapsed;
    return clock;
}

QTime chinaTimeOf(qint64 seconds)
{
    return ChinaTime::fromSecsSinceEpoch(seconds).time();
}

QTime tradeTime(int hhmmss)
{
    return QTime(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100);
}

// The order ratio (委比) the quote side panel reads off a book: the bids of the best five levels
// less the asks, over both.
float bookRatio(const SecQuote &quote)
{
    const auto side = [](const QList<float> &prices, const QList<int32_t> &volumes) {
        double sum = 0;
        for (int k = 0; k < std::min({ int(prices.size()), int(volumes.size()), 5 }); ++k)
            sum += volumes.at(k);
        return sum;
    };
    const double bids = side(quote.vBuyPrice, quote.vBuyVolumn);
    const double asks = side(quote.vSellPrice, quote.vSellVolumn);
    return bids + asks > 0 ? float((bids - asks) / (bids + asks)) : 0.0f;
}

// The most trades in a row (newest first in ticks) each higher, or each lower, than the one
// before them, less one.
int longestOneWayRun(const QList<TickDesc> &ticks)
{
    int longest = 0;
    int run = 0;
    int way = 0;
    for (int k = int(ticks.size()) - 2; k >= 0; --k) {
        const float before = ticks.at(k + 1).fPrice;
        const int now = ticks.at(k).fPrice > before ? 1 : ticks.at(k).fPrice < before ? -1 : 0;
        run = now != 0 && now == way ? run + 1 : now != 0 ? 1 : 0;
        way = now;
        longest = std::max(longest, run);
    }
    return longest;
}

// A code's tape up to a moment, oldest trade first, as running figures: after each trade the
// day's highest and lowest trade, its lots and what they cost so far.
struct TapeSoFar
{
    QVector<int> time; // hhmmss
    QVector<float> high;
    QVector<float> low;
    QVector<qint64> volume;
    QVector<double> amount;
    // What the continuous trades bought at the ask and sold at the bid cost.
    double bought = 0;
    double sold = 0;

    // The figures after the trade that takes the day's lots to lots; -1 for none.
    int tradeAt(qint64 lots) const
    {
        const auto it = std::lower_bound(volume.cbegin(), volume.cend(), lots);
        return it != volume.cend() && *it == lots ? int(it - volume.cbegin()) : -1;
    }
    // What the trades up to and including the time cost.
    double amountBy(int hhmmssTime) const
    {
        const int k = int(std::upper_bound(time.cbegin(), time.cend(), hhmmssTime) - time.cbegin());
        return k > 0 ? amount.at(k - 1) : 0;
    }
};

// trades newest first, as the trades reply gives them; each costs its lots at its own price.
TapeSoFar tapeSoFar(const QList<TickDesc> &trades, int lotSize)
{
    TapeSoFar tape;
    for (int k = int(trades.size()) - 1; k >= 0; --k) {
        const TickDesc &trade = trades.at(k);
        const double cost = double(trade.fPrice) * double(trade.lVolumn) * lotSize;
        const bool first = tape.time.isEmpty();
        tape.time.push_back(trade.iTime);
        tape.high.push_back(first ? trade.fPrice : std::max(tape.high.last(), trade.fPrice));
        tape.low.push_back(first ? trade.fPrice : std::min(tape.low.last(), trade.fPrice));
        tape.volume.push_back((first ? 0 : tape.volume.last()) + trade.lVolumn);
        tape.amount.push_back((first ? 0 : tape.amount.last()) + cost);
        if (trade.eDirection == 0)
            tape.bought += cost;
        else if (trade.eDirection == 1)
            tape.sold += cost;
    }
    return tape;
}

bool nearAmount(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(std::abs(a), std::abs(b)) + 1;
}

} // namespace

class TestQuoteFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private:
    // Sends the request through the registry the way the wire carries it and decodes the reply.
    template<typename Rsp, typename Req>
    Rsp ask(const Req &request, const MarketClock &clock)
    {
        const ReplyBuilder *builder = m_registry.find(request.servantName(), request.funcName());
        if (!builder) {
            QTest::qFail("nothing answers the function", __FILE__, __LINE__);
            return Rsp();
        }
        tars::MapProtoLite sent;
        sent.setServantName(request.servantName());
        sent.setFuncName(request.funcName());
        sent.write(QStringLiteral("req"), request);
        tars::MapProtoLite received;
        received.decode(sent.encode(), int(tars::kFrameHeaderLength));
        tars::MapProtoLite reply;
        (*builder)(received, reply, clock);
        tars::MapProtoLite back;
        back.decode(reply.encode(), int(tars::kFrameHeaderLength));
        Rsp rsp;
        back.read(QStringLiteral("rsp"), rsp);
        return rsp;
    }

    SecQuote snapshot(const QString &code, const MarketClock &clock)
    {
        QuoteReq request;
        request.vSecCode = { code };
        const QuoteRsp reply = ask<QuoteRsp>(request, clock);
        return reply.vSecQuote.empty() ? SecQuote() : reply.vSecQuote.front();
    }

    FixtureRegistry m_registry;

private slots:
    void initTestCase();
    void registeredFunctions();
    void quoteSnapshots();
    void klineBars_data();
    void klineBars();
    void klineDayBarMatchesSnapshot();
    void barsAddUpTheirMinutes_data();
    void barsAddUpTheirMinutes();
    void minuteBarsSpanTheirTrades_data();
    void minuteBarsSpanTheirTrades();
    void pushesEachTrade_data();
    void pushesEachTrade();
    void indexAmountsFollowTheSharesTraded();
    void historyStartsAtTheFirstTradingDay_data();
    void historyStartsAtTheFirstTradingDay();
    void trendMinutes();
    void indexMinutesMoveInPlausibleSteps();
    void dayRangesFitTheirMoves();
    void callAuctionPoints();
    void ticksAndPriceTable();
    void pastDays();
    void historicalQuotesAndTime();
    void oneMarketAtTheDaysEdges_data();
    void oneMarketAtTheDaysEdges();
    void oneLevelPerIndexName();
    void replayedMomentIsOneMoment_data();
    void replayedMomentIsOneMoment();
    void tradesHappenAtTheirTime_data();
    void tradesHappenAtTheirTime();
    void printedTradesStay_data();
    void printedTradesStay();
    void dayFiguresAreThoseOfTheTape_data();
    void dayFiguresAreThoseOfTheTape();
    void oneTurnoverPerMoment_data();
    void oneTurnoverPerMoment();
    void bookMovesWithTheTrades_data();
    void bookMovesWithTheTrades();
};

void TestQuoteFixtures::initTestCase()
{
    addQuoteFixtures(m_registry);
}

void TestQuoteFixtures::registeredFunctions()
{
    const QStringList expected = {
        "kline/getRtMinEx",
        "quantdata/getQRR5Days",
        "quote/getKLine",
        "quote/getLevel2PriceTick",
        "quote/getPriceTick",
        "quote/getQuote",
        "quote/getTick",
        "quote/getTradingTime",
        "quote/getTrend",
        "rtquote/getCallAutionTick",
        "stocklimit/getHisQuote",
    };
    QCOMPARE(m_registry.functions(), expected);
}

void TestQuoteFixtures::quoteSnapshots()
{
    const MarketClock clock = clockAt(100);
    QuoteReq request;
    request.vSecCode = { kStock, QStringLiteral("0199999999"), kIndex };
    const QuoteRsp reply = ask<QuoteRsp>(request, clock);
    QCOMPARE(reply.vSecQuote.size(), size_t(2));

    const SecQuote &stock = reply.vSecQuote[0];
    QCOMPARE(stock.sDtSecCode, kStock);
    // Inside the newest minute, so that a chart reads it as that minute.
    QCOMPARE(stock.iTime, int32_t(clock.quoteTime()));
    QVERIFY(stock.fLimitDown > 0 && stock.fLimitDown < stock.fPreClose);
    QVERIFY(stock.fLimitUp > stock.fPreClose);
    QVERIFY(stock.fLow <= stock.fNow && stock.fNow <= stock.fHigh);
    QVERIFY(stock.fLow >= stock.fLimitDown && stock.fHigh <= stock.fLimitUp);
    // Every lot was bought at the ask or sold at the bid, but the opening match's: neither.
    TrendReq minutes;
    minutes.sDtSecCode = kStock;
    const qint64 matched = ask<TrendRsp>(minutes, clock).vTrendDesc.value(0).lVolumn;
    QVERIFY(matched > 0);
    QCOMPARE(stock.lVolumn, stock.lInnerVolumn + stock.lOuterVolumn + matched);
    QVERIFY(stock.fVolumnRatio > 0);
    QCOMPARE(stock.vBuyPrice.size(), 5);
    QCOMPARE(stock.vBuyVolumn.size(), 5);
    QCOMPARE(stock.vSellPrice.size(), 5);
    QCOMPARE(stock.vSellVolumn.size(), 5);
    for (int i = 1; i < 5; ++i) {
        QVERIFY(stock.vBuyPrice[i] < stock.vBuyPrice[i - 1]);
        QVERIFY(stock.vSellPrice[i] > stock.vSellPrice[i - 1]);
    }
    QVERIFY(stock.vBuyPrice[0] < stock.vSellPrice[0]);

    const SecQuote &index = reply.vSecQuote[1];
    QCOMPARE(index.sDtSecCode, kIndex);
    QVERIFY(index.vBuyPrice.isEmpty());
    QVERIFY(index.iRiseCount + index.iFallCount + index.stOtherData.iFlatCount > 0);

    // The pushed quote is the same snapshot.
    QCOMPARE(realtimeQuote(kStock, clock), stock);
    QCOMPARE(realtimeQuote(QStringLiteral("0199999999"), clock).sDtSecCode,
        QStringLiteral("0199999999"));
}

void TestQuoteFixtures::klineBars_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("minutesElapsed");
    QTest::addColumn<int>("start"); // the newest bars left out of the pages
    QTest::newRow("day") << kStock << 4 << 241 << 0;
    QTest::newRow("week") << kStock << 5 << 241 << 0;
    QTest::newRow("month") << kStock << 6 << 120 << 0;
    QTest::newRow("one minute") << kStock << 7 << 241 << 0;
    QTest::newRow("five minutes, day in progress") << kStock << 0 << 37 << 0;
    QTest::newRow("sixty minutes") << kStock << 3 << 241 << 0;
    // Back past the ten days whose minutes are an index's or a plate's members'.
    QTest::newRow("index, sixty minutes") << kIndex << 3 << 150 << 0;
    QTest::newRow("plate, thirty minutes") << kPlate << 2 << 241 << 0;
    // Pages far back, which build only their own days.
    QTest::newRow("index, sixty minutes, months back") << kIndex << 3 << 150 << 800;
    QTest::newRow("stock, five minutes, a year back") << kStock << 0 << 37 << 12000;
}

void TestQuoteFixtures::klineBars()
{
    QFETCH(QString, code);
    QFETCH(int, period);
    QFETCH(int, minutesElapsed);
    QFETCH(int, start);
    const MarketClock clock = clockAt(minutesElapsed);
    KLineReq request;
    request.sDtSecCode = code;
    request.eKLineType = period;
    request.iStart = start;
    request.iCount = 60;
    const KLineRsp first = ask<KLineRsp>(request, clock);
    request.iStart = start + 60;
    const KLineRsp second = ask<KLineRsp>(request, clock);
    request.iStart = start;
    request.iCount = 120;
    const KLineRsp both = ask<KLineRsp>(request, clock);

    QCOMPARE(first.eKLineType, period);
    QCOMPARE(first.vKLineDesc.size(), 60);
    QCOMPARE(second.vKLineDesc.size(), 60);
    QCOMPARE(second.vKLineDesc + first.vKLineDesc, both.vKLineDesc);
    qint64 previous = 0;
    for (const KLineDesc &bar : both.vKLineDesc) {
        const qint64 key = bar.lDate * 10000 + bar.lMinute;
        QVERIFY2(key > previous, "bars are not oldest first");
        previous = key;
        QVERIFY(bar.fLow <= std::min(bar.fOpen, bar.fClose));
        QVERIFY(bar.fHigh >= std::max(bar.fOpen, bar.fClose));
        QVERIFY(bar.lVolumn > 0);
        // Bars of a day or longer carry their date in the minute field as well.
        if (period == 4 || period == 5 || period == 6)
            QCOMPARE(bar.lMinute, bar.lDate);
        else
            QVERIFY(bar.lMinute >= 570 && bar.lMinute <= 900);
    }
    QVERIFY(both.vKLineDesc.last().lDate <= clock.date);
    if (start > 0) {
        // The same bars as the oldest of all those newer asked at once.
        request.iStart = 0;
        request.iCount = start + 120;
        const KLineRsp all = ask<KLineRsp>(request, clock);
        QCOMPARE(all.vKLineDesc.size(), start + 120);
        QCOMPARE(all.vKLineDesc.mid(0, 120), both.vKLineDesc);
    }

    // Paging back ends with the history.
    request.iStart = 1'000'000;
    QVERIFY(ask<KLineRsp>(request, clock).vKLineDesc.isEmpty());
}

void TestQuoteFixtures::klineDayBarMatchesSnapshot()
{
    const MarketClock clock = clockAt(150);
    KLineReq request;
    request.sDtSecCode = kStock;
    request.iCount = 3;
    const KLineRsp reply = ask<KLineRsp>(request, clock);
    const SecQuote quote = snapshot(kStock, clock);
    QCOMPARE(reply.vKLineDesc.size(), 3);
    const KLineDesc &today = reply.vKLineDesc.last();
    QCOMPARE(today.lDate, qint64(clock.date));
    QCOMPARE(today.fClose, quote.fNow);
    // Bars count shares, snapshots lots.
    QCOMPARE(today.lVolumn, quote.lVolumn * quote.iLotSize);
}

void TestQuoteFixtures::barsAddUpTheirMinutes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("lotsToBarUnits");
    // Stock bars count shares; index bars count lots, as their minutes and pushes do.
    QTest::newRow("stock") << kStock << qint64(100);
    QTest::newRow("index") << kIndex << qint64(1);
    QTest::newRow("plate") << QStringLiteral("0120881001") << qint64(1);
}

// As a feed's: a past day's bar is the sum of that day's minutes, and a minute bar is its
// minute, in the unit the charts add pushes in.
void TestQuoteFixtures::barsAddUpTheirMinutes()
{
    QFETCH(QString, code);
    QFETCH(qint64, lotsToBarUnits);
    const MarketClock clock = clockAt(180);
    KLineReq days;
    days.sDtSecCode = code;
    days.eKLineType = 4;
    days.iCount = 8;
    const KLineRsp bars = ask<KLineRsp>(days, clock);
    QCOMPARE(bars.vKLineDesc.size(), 8);
    RtMinReq past;
    past.sDtSecCode = code;
    past.iDays = 7;
    past.sDate = QString::number(SyntheticMarket::previousTradingDay(clock.date));
    const RtMinRsp minutes = ask<RtMinRsp>(past, clock);
    QCOMPARE(minutes.vRtMinDesc.size(), 7);
    // A day's highest and lowest trades are those of its minutes' bars: a stock's minute prices
    // reach them, an index's or a plate's trades (its members' level at each snapshot) may
    // stand beyond its minute prices.
    KLineReq ones;
    ones.sDtSecCode = code;
    ones.eKLineType = 7;
    ones.iCount = 180 + 7 * 240;
    QHash<qint64, std::pair<float, float>> extremes;
    for (const KLineDesc &bar : ask<KLineRsp>(ones, clock).vKLineDesc) {
        auto &day = extremes[bar.lDate];
        day.first = day.first > 0 ? std::max(day.first, bar.fHigh) : bar.fHigh;
        day.second = day.second > 0 ? std::min(day.second, bar.fLow) : bar.fLow;
    }
    for (int k = 0; k < 7; ++k) {
        const KLineDesc &bar = bars.vKLineDesc.at(6 - k);
        const RtMinDesc &day = minutes.vRtMinDesc.at(k);
        QCOMPARE(QString::number(bar.lDate), day.sDate);
        qint64 lots = 0;
        for (const TrendDesc &point : day.vTrendDesc)
            lots += point.lVolumn;
        QCOMPARE(bar.lVolumn, lots * lotsToBarUnits);
        QCOMPARE(bar.lAmount, day.vTrendDesc.last().lDayAmount);
        QVERIFY(bar.fHigh >= std::max_element(day.vTrendDesc.cbegin(), day.vTrendDesc.cend(),
                    [](const TrendDesc &a, const TrendDesc &b) {
                        return a.fNow < b.fNow;
                    })->fNow);
        QCOMPARE(bar.fHigh, extremes.value(bar.lDate).first);
        QCOMPARE(bar.fLow, extremes.value(bar.lDate).second);
    }

    ones.iCount = 240;
    const KLineRsp minuteBars = ask<KLineRsp>(ones, clock);
    TrendReq trend;
    trend.sDtSecCode = code;
    const TrendRsp today = ask<TrendRsp>(trend, clock);
    QCOMPARE(today.vTrendDesc.size(), 180);
    const KLineDesc &newest = minuteBars.vKLineDesc.last();
    QCOMPARE(newest.lDate, qint64(clock.date));
    QCOMPARE(newest.lVolumn, today.vTrendDesc.last().lVolumn * lotsToBarUnits);
    // The pushes of that minute, one a trade, carry the same volume together.
    const QVector<SecQuote> pushes
        = pushesFrom(snapshot(code, clock), clock, snapshot(code, clockAt(179)).lVolumn);
    qint64 pushed = 0;
    for (const SecQuote &push : pushes)
        pushed += push.lCurVolumn;
    QCOMPARE(pushed, today.vTrendDesc.last().lVolumn);

    // A day before the ten whose minutes are an index's or a plate's members' stands on its own
    // day bar, which its hourly bars add up to as well, as a stock's do.
    days.iStart = 30;
    days.iCount = 1;
    const KLineDesc old = ask<KLineRsp>(days, clock).vKLineDesc.value(0);
    KLineReq hours;
    hours.sDtSecCode = code;
    hours.eKLineType = 3;
    hours.iCount = 4 * 32;
    QVector<KLineDesc> itsHours;
    for (const KLineDesc &bar : ask<KLineRsp>(hours, clock).vKLineDesc) {
        if (bar.lDate == old.lDate)
            itsHours.push_back(bar);
    }
    QCOMPARE(itsHours.size(), 4);
    qint64 volume = 0;
    qint64 amount = 0;
    float high = itsHours.first().fHigh;
    float low = itsHours.first().fLow;
    for (const KLineDesc &bar : qAsConst(itsHours)) {
        volume += bar.lVolumn;
        amount += bar.lAmount;
        high = std::max(high, bar.fHigh);
        low = std::min(low, bar.fLow);
    }
    QCOMPARE(volume, old.lVolumn);
    QVERIFY2(std::abs(double(amount - old.lAmount)) <= 4 + 1e-9 * double(old.lAmount),
        qPrintable(QStringLiteral("%1 against %2").arg(amount).arg(old.lAmount)));
    QCOMPARE(itsHours.first().fOpen, old.fOpen);
    QCOMPARE(itsHours.last().fClose, old.fClose);
    QCOMPARE(high, old.fHigh);
    QCOMPARE(low, old.fLow);
}

void TestQuoteFixtures::minuteBarsSpanTheirTrades_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("minutes");
    QTest::newRow("stock, 1 minute") << kStock << 1;
    QTest::newRow("stock, 5 minutes") << kStock << 5;
    QTest::newRow("index, 1 minute") << kIndex << 1;
    QTest::newRow("plate, 1 minute") << QStringLiteral("0120881001") << 1;
}

// A minute bar opens at the first trade printed in it, closes at the last and reaches the highest
// and lowest of them, the minute under way's too: not a dash at each minute's last price.
void TestQuoteFixtures::minuteBarsSpanTheirTrades()
{
    QFETCH(QString, code);
    QFETCH(int, minutes);
    const MarketClock clock = exchangeAt(QTime(10, 30, 20));
    TickReq request;
    request.sDtSecCode = code;
    request.iCount = 100000;
    const TickRsp ticks = ask<TickRsp>(request, clock);
    struct Span
    {
        float open = 0, high = 0, low = 0, close = 0;
    };
    QMap<qint64, Span> spans;
    // Oldest first: the trades come newest first.
    for (auto tick = ticks.vTickDesc.crbegin(); tick != ticks.vTickDesc.crend(); ++tick) {
        const int minute = tick->iTime / 10000 * 60 + tick->iTime / 100 % 100;
        // The opening match belongs to the day's first bar, as each trade to the bar of the
        // minute it ends.
        const int ended = std::max(minute + 1, 9 * 60 + 31);
        const int barEnd
            = 9 * 60 + 30 + ((ended - (9 * 60 + 30) + minutes - 1) / minutes) * minutes;
        Span &span = spans[barEnd];
        if (span.open == 0)
            span = { tick->fPrice, tick->fPrice, tick->fPrice, tick->fPrice };
        span.high = std::max(span.high, tick->fPrice);
        span.low = std::min(span.low, tick->fPrice);
        span.close = tick->fPrice;
    }
    QVERIFY(spans.size() > 10);

    KLineReq bars;
    bars.sDtSecCode = code;
    bars.eKLineType = minutes == 1 ? 7 : 0;
    bars.iCount = 240;
    int compared = 0;
    for (const KLineDesc &bar : ask<KLineRsp>(bars, clock).vKLineDesc) {
        if (bar.lDate != clock.date)
            continue;
        QVERIFY2(spans.contains(bar.lMinute), qPrintable(QString::number(bar.lMinute)));
        const Span &span = spans.value(bar.lMinute);
        const QString what = QStringLiteral("%1 bar ending %2:%3: %4 %5 %6 %7, the trades %8 %9 "
                                            "%10 %11")
                                 .arg(code)
                                 .arg(bar.lMinute / 60)
                                 .arg(bar.lMinute % 60, 2, 10, QLatin1Char('0'))
                                 .arg(double(bar.fOpen))
                                 .arg(double(bar.fHigh))
                                 .arg(double(bar.fLow))
                                 .arg(double(bar.fClose))
                                 .arg(double(span.open))
                                 .arg(double(span.high))
                                 .arg(double(span.low))
                                 .arg(double(span.close));
        QVERIFY2(bar.fOpen == span.open && bar.fHigh == span.high && bar.fLow == span.low
                && bar.fClose == span.close,
            qPrintable(what));
        ++compared;
    }
    QCOMPARE(compared, spans.size());
}

void TestQuoteFixtures::pushesEachTrade_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("minutes"); // of the clock
    QTest::addColumn<int>("seen"); // the minutes whose volume the client has been pushed
    QTest::newRow("stock") << kStock << 150 << 149;
    QTest::newRow("index") << kIndex << 150 << 149;
    QTest::newRow("plate") << QStringLiteral("0120881001") << 150 << 149;
    QTest::newRow("the afternoon's first minute") << kStock << 122 << 121;
    QTest::newRow("a client further behind") << kStock << 150 << 140;
    QTest::newRow("the opening match") << kStock << 1 << 0;
}

// A pushed quote carries one trade, as the trades reply has it: the tick-by-tick window adds a
// row for each push, and the charts add each push's volume to their minute and bar.
void TestQuoteFixtures::pushesEachTrade()
{
    QFETCH(QString, code);
    QFETCH(int, minutes);
    QFETCH(int, seen);
    const MarketClock clock = clockAt(minutes);
    const SecQuote quote = snapshot(code, clock);
    const qint64 seenVolume = seen > 0 ? snapshot(code, clockAt(seen)).lVolumn : 0;
    const QVector<SecQuote> pushes = pushesFrom(quote, clock, seenVolume);

    // The newest minute's trades, oldest first.
    TickReq ticks;
    ticks.sDtSecCode = code;
    ticks.iCount = 100000;
    const TickRsp all = ask<TickRsp>(ticks, clock);
    const int before = ask<TickRsp>(ticks, clockAt(minutes - 1)).vTickDesc.size();
    QList<TickDesc> trades = all.vTickDesc.mid(0, all.vTickDesc.size() - before);
    std::reverse(trades.begin(), trades.end());
    QVERIFY(!trades.isEmpty());
    // A snapshot's current volume is its latest trade's.
    QCOMPARE(quote.lCurVolumn, all.vTickDesc.front().lVolumn);

    QCOMPARE(pushes.size(), trades.size());
    qint64 volume = quote.lVolumn;
    for (const TickDesc &trade : trades)
        volume -= trade.lVolumn;
    for (int k = 0; k < pushes.size(); ++k) {
        const SecQuote &push = pushes.at(k);
        const TickDesc &trade = trades.at(k);
        volume += trade.lVolumn;
        QCOMPARE(push.fNow, trade.fPrice);
        QCOMPARE(push.lCurVolumn, trade.lVolumn);
        QCOMPARE(push.lVolumn, volume);
        QVERIFY(push.fHigh >= push.fNow && push.fLow <= push.fNow);
        QVERIFY(push.fHigh <= quote.fHigh && push.fLow >= quote.fLow);
        // The trade's time, but the opening match's, which falls before its minute.
        const QTime time
            = QDateTime::fromSecsSinceEpoch(push.iTime, Qt::OffsetFromUTC, 8 * 3600).time();
        if (minutes > 1)
            QCOMPARE(time.hour() * 10000 + time.minute() * 100 + time.second(), trade.iTime);
        else
            QCOMPARE(push.iTime, quote.iTime);
        // The book tells the side as it is read: a buy took the best ask, a sell hit the bid.
        const bool twoSided = !push.vBuyPrice.isEmpty() && !push.vSellPrice.isEmpty()
            && push.vBuyPrice.first() > 0 && push.vSellPrice.first() > 0;
        if (twoSided)
            QCOMPARE(trade.eDirection == 0 ? push.vSellPrice.first() : push.vBuyPrice.first(),
                push.fNow);
    }
    // The last is the snapshot itself, at its trade's time.
    SecQuote last = pushes.last();
    last.iTime = quote.iTime;
    QCOMPARE(realtimePush(last), realtimePush(quote));
}

// An index or a plate trades its members' shares: its day's volume is theirs together, and its
// amount what they cost, near theirs in the days before the intraday charts reach back to (the
// day's own bar) and theirs exactly after (the sum of its minutes, theirs minute by minute).
void TestQuoteFixtures::indexAmountsFollowTheSharesTraded()
{
    const MarketClock clock = clockAt(241);
    for (const QString &code : { kIndex, QStringLiteral("0005399001"), kPlate }) {
        const Security *composite = market().security(code);
        QVERIFY(composite);
        const QVector<const Security *> members = market().memberStocks(*composite);
        QVERIFY(!members.isEmpty());
        KLineReq request;
        request.sDtSecCode = code;
        request.eKLineType = 4;
        request.iCount = 20;
        const KLineRsp bars = ask<KLineRsp>(request, clock);
        QCOMPARE(bars.vKLineDesc.size(), 20);
        for (int k = 0; k < 20; ++k) {
            const int date = int(bars.vKLineDesc.at(k).lDate);
            qint64 shares = 0;
            double amount = 0;
            for (const Security *member : members) {
                const DayBar day = market().dayOfMinutes(*member, date);
                shares += day.volume;
                amount += day.amount;
            }
            const DayBar own = market().day(*composite, date);
            QCOMPARE(own.volume, shares);
            QVERIFY2(std::abs(own.amount / amount - 1) < 0.1,
                qPrintable(QStringLiteral("%1 %2: %3 against %4")
                               .arg(code)
                               .arg(date)
                               .arg(own.amount)
                               .arg(amount)));
            const KLineDesc &bar = bars.vKLineDesc.at(k);
            QCOMPARE(bar.lVolumn, shares / composite->lotSize);
            if (k >= 10) // the last ten days and today: the members' minutes
                QVERIFY2(std::abs(double(bar.lAmount) - amount) <= 1 + 1e-9 * amount,
                    qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                   .arg(code)
                                   .arg(date)
                                   .arg(bar.lAmount)
                                   .arg(amount)));
        }
    }
}

void TestQuoteFixtures::historyStartsAtTheFirstTradingDay_data()
{
    QTest::addColumn<int>("period");
    QTest::newRow("day") << 4;
    QTest::newRow("week") << 5;
    QTest::newRow("month") << 6;
    QTest::newRow("year") << 8;
}

void TestQuoteFixtures::historyStartsAtTheFirstTradingDay()
{
    QFETCH(int, period);
    const MarketClock clock = clockAt(241);
    KLineReq request;
    request.sDtSecCode = kStock;
    request.eKLineType = period;
    request.iCount = 20000;
    const KLineRsp all = ask<KLineRsp>(request, clock);
    QVERIFY(!all.vKLineDesc.isEmpty());
    QVERIFY2(all.vKLineDesc.first().lDate >= SyntheticMarket::kFirstTradingDay,
        qPrintable(QString::number(all.vKLineDesc.first().lDate)));
    QVERIFY(all.vKLineDesc.first().lDate < 20060101);
    if (period == 4)
        QCOMPARE(all.vKLineDesc.first().lDate, qint64(SyntheticMarket::kFirstTradingDay));
    QCOMPARE(all.vKLineDesc.last().lDate, qint64(clock.date));
    // Paging back ends where the history does.
    request.iCount = 500;
    request.iStart = all.vKLineDesc.size() - 1;
    QCOMPARE(ask<KLineRsp>(request, clock).vKLineDesc.size(), 1);
    request.iStart = all.vKLineDesc.size();
    QVERIFY(ask<KLineRsp>(request, clock).vKLineDesc.isEmpty());
}

void TestQuoteFixtures::trendMinutes()
{
    TrendReq request;
    request.sDtSecCode = kStock;
    const TrendRsp closed = ask<TrendRsp>(request, clockAt(241));
    QCOMPARE(closed.vTrendDesc.size(), 241);
    QCOMPARE(closed.vTrendDesc.first().iMinute, 570);
    QCOMPARE(closed.vTrendDesc[120].iMinute, 690);
    QCOMPARE(closed.vTrendDesc[121].iMinute, 781);
    QCOMPARE(closed.vTrendDesc.last().iMinute, 900);
    const SecQuote quote = snapshot(kStock, clockAt(241));
    QCOMPARE(closed.fPreClose, quote.fPreClose);
    QCOMPARE(closed.vTrendDesc.last().lDayVolumn, quote.lVolumn);
    // Each minute's volume was bought at the ask or sold at the bid, but the opening point's:
    // the auction's match is neither.
    QCOMPARE(closed.vTrendDesc.first().lOuterVolumn + closed.vTrendDesc.first().lInnerVolumn, 0);
    for (const TrendDesc &point : closed.vTrendDesc.mid(1))
        QCOMPARE(point.lOuterVolumn + point.lInnerVolumn, point.lVolumn);

    QCOMPARE(ask<TrendRsp>(request, clockAt(45)).vTrendDesc.size(), 45);
}

// An index is an average of many stocks: from minute to minute it moves by a small part of its
// day's range (a heavy member's seal moves it by a step), and it does not lie flat against its
// high or low for long.
void TestQuoteFixtures::indexMinutesMoveInPlausibleSteps()
{
    for (const Security *index : market().indices()) {
        for (int date : SyntheticMarket::tradingDays(20200813, 20)) {
            const DayBar bar = market().dayOfMinutes(*index, date);
            const QVector<MinutePoint> points = market().minutes(*index, date);
            QCOMPARE(points.size(), 241);
            const QString where = index->code + QLatin1Char(' ') + QString::number(date);
            double low = points.first().price, high = low;
            // Nor does it lie flat against an extreme for long: an index keeps moving.
            const double nearness = (bar.high - bar.low) / 50;
            int atExtreme = 0;
            for (int i = 1; i < points.size(); ++i) {
                const double price = points.at(i).price;
                const double move = std::fabs(price - points.at(i - 1).price);
                QVERIFY2(move <= (bar.high - bar.low) / 2 && move <= bar.preClose / 100,
                    qPrintable(where + QStringLiteral(" minute %1 moves %2").arg(i).arg(move)));
                low = std::min(low, price);
                high = std::max(high, price);
                const bool flat = std::min(price - bar.low, bar.high - price) <= nearness;
                atExtreme = flat ? atExtreme + 1 : 0;
                QVERIFY2(atExtreme <= 30,
                    qPrintable(
                        where + QStringLiteral(" lies at an extreme up to minute %1").arg(i)));
            }
            // Its trades within a minute may stand beyond its minute prices, never far.
            QVERIFY2(low >= bar.low && high <= bar.high && high - low >= (bar.high - bar.low) * 0.8,
                qPrintable(where));
        }
    }
}

// A day's range is a few times its close-to-close move, for an index, a plate or a stock alike:
// a plate, whose members' moves mostly cancel out, is no row of small bodies between long wicks.
void TestQuoteFixtures::dayRangesFitTheirMoves()
{
    QVector<const Security *> securities = market().indices() + market().plates();
    securities += market().stocks().mid(0, 20);
    const QVector<int> days = SyntheticMarket::tradingDays(20200813, 60);
    for (const Security *security : securities) {
        double range = 0;
        double move = 0;
        for (int date : days) {
            const DayBar bar = market().day(*security, date);
            range += (bar.high - bar.low) / bar.preClose;
            move += std::fabs(bar.close - bar.preClose) / bar.preClose;
        }
        const double ratio = range / move;
        QVERIFY2(ratio >= 1.5 && ratio <= 5,
            qPrintable(security->code + QStringLiteral(": days %1 times their moves").arg(ratio)));
    }
}

void TestQuoteFixtures::callAuctionPoints()
{
    TrendReq request;
    request.sDtSecCode = kStock;
    request.setCallAutionTick();
    const MarketClock clock = clockAt(241);
    const TrendRsp reply = ask<TrendRsp>(request, clock);
    QVERIFY(reply.vTrendDesc.size() > 10);
    int previous = 0;
    for (const TrendDesc &point : reply.vTrendDesc) {
        QVERIFY(point.iMinute >= 91500 && point.iMinute <= 92500);
        QVERIFY(point.iMinute > previous);
        previous = point.iMinute;
        // Unmatched volume stays on one side only and below the matched volume.
        QVERIFY(point.lOuterVolumn == 0 || point.lInnerVolumn == 0);
        QVERIFY(point.lOuterVolumn + point.lInnerVolumn < point.lVolumn);
    }
    const SecQuote quote = snapshot(kStock, clock);
    QCOMPARE(reply.vTrendDesc.last().iMinute, 92500);
    QCOMPARE(reply.vTrendDesc.last().fNow, quote.fOpen);
    QCOMPARE(reply.fPreClose, quote.fPreClose);
}

void TestQuoteFixtures::ticksAndPriceTable()
{
    const MarketClock clock = clockAt(200);
    const SecQuote quote = snapshot(kStock, clock);
    TickReq request;
    request.sDtSecCode = kStock;
    request.iCount = 100000;
    const TickRsp all = ask<TickRsp>(request, clock);
    qint64 volume = 0;
    int previous = 240000;
    for (const TickDesc &tick : all.vTickDesc) {
        QVERIFY2(tick.iTime <= previous, "trades are not newest first");
        previous = tick.iTime;
        volume += tick.lVolumn;
        // Bought or sold, but the opening match, which is neither (2).
        QCOMPARE(tick.eDirection == 2, tick.iTime == 92500);
        QVERIFY(tick.eDirection >= 0 && tick.eDirection <= 2);
    }
    QCOMPARE(volume, quote.lVolumn);
    QCOMPARE(all.vTickDesc.first().fPrice, quote.fNow);

    request.iCount = 50;
    request.iStart = 10;
    const TickRsp page = ask<TickRsp>(request, clock);
    QCOMPARE(page.vTickDesc.size(), 50);
    QCOMPARE(page.vTickDesc.first(), all.vTickDesc[10]);

    for (int kind : { 1, 2 }) {
        PriceTickReq priceRequest(kind);
        priceRequest.sDtSecCode = kStock;
        priceRequest.iCount = 10000;
        const PriceTickRsp table = ask<PriceTickRsp>(priceRequest, clock);
        QVERIFY(!table.vPriceTickDesc.isEmpty());
        qint64 total = 0;
        float higher = 1e9f;
        for (const PriceTickDesc &level : table.vPriceTickDesc) {
            QVERIFY(level.fPrice < higher);
            higher = level.fPrice;
            total += level.lVolumn1 + level.lVolumn2;
        }
        QCOMPARE(total, quote.lVolumn);
    }
}

void TestQuoteFixtures::pastDays()
{
    const MarketClock clock = clockAt(241);
    RtMinReq request;
    request.sDtSecCode = kStock;
    request.iDays = 5;
    const RtMinRsp recent = ask<RtMinRsp>(request, clock);
    QCOMPARE(recent.vRtMinDesc.size(), 5);
    QCOMPARE(recent.vRtMinDesc.first().sDate, QStringLiteral("20200813"));
    QCOMPARE(recent.vRtMinDesc.last().sDate, QStringLiteral("20200807"));
    for (const RtMinDesc &day : recent.vRtMinDesc)
        QCOMPARE(day.vTrendDesc.size(), 241);

    request.iDays = 1;
    request.sDate = QStringLiteral("20200810");
    const RtMinRsp chosen = ask<RtMinRsp>(request, clock);
    QCOMPARE(chosen.vRtMinDesc.size(), 1);
    QCOMPARE(chosen.vRtMinDesc.first().sDate, QStringLiteral("20200810"));

    QRR5DayReq qrr;
    qrr.sDtSecCode = kStock;
    const QRR5DayRsp ratios = ask<QRR5DayRsp>(qrr, clock);
    QCOMPARE(ratios.vQRRTrend.size(), 5);
    // The four days before today, then today so far.
    QCOMPARE(ratios.vQRRTrend.first().iDate, 20200807);
    QCOMPARE(ratios.vQRRTrend.last().iDate, 20200813);
    for (const QRRTrend &day : ratios.vQRRTrend) {
        QCOMPARE(day.vQRRDesc.size(), 241);
        QVERIFY(day.vQRRDesc.last().fValue > 0.2f && day.vQRRDesc.last().fValue < 5.0f);
    }
}

void TestQuoteFixtures::historicalQuotesAndTime()
{
    const MarketClock clock = clockAt(241);
    HisQuoteReq request;
    request.iDate = 20200810;
    request.vSecCode = { kIndex, QStringLiteral("0199999999"), kStock };
    const HisQuoteRsp reply = ask<HisQuoteRsp>(request, clock);
    QCOMPARE(reply.vSecHisQuote.size(), 2);
    QCOMPARE(reply.vSecHisQuote[0].stSecQuote.sDtSecCode, kIndex);
    const SecQuote &past = reply.vSecHisQuote[1].stSecQuote;
    QCOMPARE(past.sDtSecCode, kStock);
    MarketClock then;
    then.date = 20200810;
    QCOMPARE(past, realtimeQuote(kStock, then));

    request.iDate = 20200809; // a Sunday
    QVERIFY(ask<HisQuoteRsp>(request, clock).vSecHisQuote.isEmpty());

    TradingTimeReq time;
    time.iTime = 1;
    const TradingTimeRsp server = ask<TradingTimeRsp>(time, clockAt(10));
    QCOMPARE(server.iTime, int32_t(clockAt(10).unixTime()));
}

void TestQuoteFixtures::oneMarketAtTheDaysEdges_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("phase");
    QTest::newRow("08:30, before the auction") << QTime(8, 30) << "before";
    QTest::newRow("09:00") << QTime(9, 0) << "before";
    QTest::newRow("09:14:59") << QTime(9, 14, 59) << "before";
    QTest::newRow("09:20, the call auction") << QTime(9, 20) << "auction";
    // Inside an auction minute, between two indicative matches.
    QTest::newRow("09:20:58") << QTime(9, 20, 58) << "auction";
    QTest::newRow("09:21:09") << QTime(9, 21, 9) << "auction";
    QTest::newRow("09:24:59, the auction's last moment") << QTime(9, 24, 59) << "auction";
    QTest::newRow("09:26, the match stands") << QTime(9, 26) << "match";
    QTest::newRow("09:30:20, the first minute") << QTime(9, 30, 20) << "trading";
    QTest::newRow("09:30:59") << QTime(9, 30, 59) << "trading";
    QTest::newRow("10:30") << QTime(10, 30) << "trading";
    QTest::newRow("11:30, the morning's close") << QTime(11, 30) << "lunch";
    QTest::newRow("12:00, lunch") << QTime(12, 0) << "lunch";
    QTest::newRow("13:00:20, the afternoon's first minute") << QTime(13, 0, 20) << "trading";
    QTest::newRow("15:00, the close") << QTime(15, 0) << "closed";
    QTest::newRow("15:05") << QTime(15, 5) << "closed";
    QTest::newRow("15:30, after the close") << QTime(15, 30) << "closed";
}

// What the server answers at each edge of the trading day, for a stock, its index and a plate:
// the snapshot, the push, the list rows, the market analysis, the trades, the minutes and the
// book show one market.
void TestQuoteFixtures::oneMarketAtTheDaysEdges()
{
    QFETCH(QTime, time);
    QFETCH(QString, phase);
    const MarketClock clock = exchangeAt(time);
    MarketClock lastClose;
    lastClose.date = SyntheticMarket::previousTradingDay(clock.date);
    lastClose.minutesElapsed = 241;
    const MarketAnalysisOtherRspEx analysis
        = marketAnalysisOtherReply(MarketAnalysisOtherReqEx(), clock);
    const PlateChanceRsp chances = plateChanceReply(PlateChanceReq(), clock);
    // The connect ranking's quote columns are the snapshots': no price, no change and no volume
    // ratio before there is a price.
    HSHKSortReq connectRanking;
    connectRanking.eSortSet = E_HSHK_SORT_ALL;
    for (const HSHKSortDesc &ranked : hshkSortReply(connectRanking, clock).vSortDesc.mid(0, 20)) {
        const SecQuote quote = secQuote(*market().security(ranked.sDtSecCode), clock);
        QCOMPARE(ranked.fNow, quote.fNow);
        QCOMPARE(ranked.fVolRatio, quote.fVolumnRatio);
        if (quote.fNow == 0)
            QCOMPARE(ranked.fQuoteChange, 0.0f);
    }
    for (const QString &code : { kStock, kIndex, kPlate }) {
        const Security &security = *market().security(code);
        const bool stock = code == kStock;
        const SecQuote quote = snapshot(code, clock);
        const double preClose = market().day(security, clock.date).preClose;
        QCOMPARE(quote.fPreClose, float(preClose));
        // The push is the snapshot; the list row shows its prices.
        QCOMPARE(realtimeQuote(code, clock), quote);
        const RDQuoteSortDesc row = quoteSortRow(security, clock);
        QCOMPARE(row.fNow, quote.fNow);
        QCOMPARE(row.fOpen, quote.fOpen);
        QCOMPARE(row.fPreClose, quote.fPreClose);
        QCOMPARE(row.lVolumn, quote.lVolumn);
        // 现量 is the latest trade's volume, in the list as in the snapshot.
        QCOMPARE(row.lCurVolumn, quote.lCurVolumn);
        const bool traded = quote.fOpen > 0;
        QCOMPARE(traded, phase != QLatin1String("before") && phase != QLatin1String("auction"));
        // An index's or a plate's volume and amount are its members' at the same moment, in the
        // call auction their indicative matches', on the snapshot, the list row and the minutes.
        if (!stock) {
            qint64 lots = 0;
            double amount = 0;
            for (const Security *member : market().memberStocks(security)) {
                const SecQuote theirs = snapshot(member->code, clock);
                lots += theirs.lVolumn;
                amount += double(theirs.fAmount);
            }
            QCOMPARE(quote.lVolumn, lots);
            QVERIFY2(std::abs(double(quote.fAmount) - amount) <= 1e-6 * amount,
                qPrintable(QStringLiteral("%1 against its members' %2")
                               .arg(double(quote.fAmount))
                               .arg(amount)));
            QCOMPARE(row.fAmount, quote.fAmount);
        }
        // Money flows with trades only: the call auction's indicative match moves none.
        const RDQuoteSortDesc listed
            = security.board == Board::Plate ? plateSortRow(*syntheticPlate(code), clock) : row;
        if (!traded) {
            for (const float flow :
                { listed.fMainBuy1, listed.fMainSell1, listed.fMainBuy2, listed.fMainSell2,
                    listed.fMidBuy, listed.fMidSell, listed.fSmallBuy, listed.fSmallSell })
                QCOMPARE(flow, 0.0f);
            QCOMPARE(listed.lBuyVol1 + listed.lBuyVol2 + listed.lSellVol1 + listed.lSellVol2, 0);
        }
        // The list's 委比 is the one the side panel reads off the snapshot's book.
        if (stock)
            QCOMPARE(row.fWeiBi, bookRatio(quote));
        // Until the day's first trade the marks are those of the last close, as they stood
        // overnight.
        if (!traded) {
            const RDQuoteSortDesc closed = quoteSortRow(security, lastClose);
            QCOMPARE(listed.stShortTrend, closed.stShortTrend);
            QCOMPARE(listed.stLongTrend, closed.stLongTrend);
        }
        // The market analysis shows the same price, change and marks; before there is a price,
        // none (not the previous close, not a fall of 100 %).
        if (stock) {
            const auto it = std::find_if(analysis.vMarketAnalysisOtherDescEx.cbegin(),
                analysis.vMarketAnalysisOtherDescEx.cend(),
                [&](const MarketAnalysisOtherDescEx &r) { return r.sDtSecCode == code; });
            QVERIFY(it != analysis.vMarketAnalysisOtherDescEx.cend());
            QCOMPARE(it->fNow, quote.fNow);
            if (quote.fNow == 0)
                QCOMPARE(it->fChgRatio, 0.0f);
            QCOMPARE(it->stShortTrend, row.stShortTrend);
            QCOMPARE(it->stLongTrend, row.stLongTrend);
        } else if (security.board == Board::Index) {
            MarketAnalysisReq indexAnalysis;
            indexAnalysis.vSecCode = { code };
            const MarketAnalysisDesc desc
                = marketAnalysisReply(indexAnalysis, clock).vMarketAnalysisDesc.value(0);
            QCOMPARE(desc.fNow, quote.fNow);
            if (quote.fNow == 0)
                QCOMPARE(desc.fChgRatio, 0.0f);
        } else {
            const auto it
                = std::find_if(chances.vStPlateChance.cbegin(), chances.vStPlateChance.cend(),
                    [&](const StPlateChance &r) { return r.sDtSecCode == code; });
            QVERIFY(it != chances.vStPlateChance.cend());
            QCOMPARE(it->lVolumn, quote.lVolumn);
            if (quote.fNow == 0)
                QCOMPARE(it->fChgRatio, 0.0f);
            QCOMPARE(it->stShortTrend, listed.stShortTrend);
            QCOMPARE(it->stLongTrend, listed.stLongTrend);
        }
        // A second without a trade leaves the snapshot as it was: its time does not step back
        // and its book does not change.
        const SecQuote secondBefore = snapshot(code, exchangeAt(time.addSecs(-1)));
        if (phase != QLatin1String("auction") && secondBefore.lVolumn == quote.lVolumn) {
            QCOMPARE(chinaTimeOf(quote.iTime), chinaTimeOf(secondBefore.iTime));
            QCOMPARE(quote.vBuyPrice, secondBefore.vBuyPrice);
            QCOMPARE(quote.vBuyVolumn, secondBefore.vBuyVolumn);
            QCOMPARE(quote.vSellPrice, secondBefore.vSellPrice);
            QCOMPARE(quote.vSellVolumn, secondBefore.vSellVolumn);
        }
        // The side panel's turnover is the list's: the day's volume over the float, in the call
        // auction the volume its indicative match would trade.
        if (stock) {
            QCOMPARE(quote.fHSL, row.fHSL);
            QCOMPARE(quote.fHSL,
                float(double(quote.lVolumn) * security.lotSize / double(security.floatShares)));
            QCOMPARE(quote.fHSL > 0, quote.lVolumn > 0);
        }
        // The strategy pools and the market analysis value it at that price too.
        const double pooled = StrategySupport::snapshotAt(security, clock).price;
        QCOMPARE(float(pooled), quote.fNow > 0 ? quote.fNow : float(preClose));

        TickReq ticks;
        ticks.sDtSecCode = code;
        ticks.iCount = 100000;
        const TickRsp trades = ask<TickRsp>(ticks, clock);
        TrendReq minutesRequest;
        minutesRequest.sDtSecCode = code;
        const TrendRsp minutes = ask<TrendRsp>(minutesRequest, clock);
        TrendReq auctionRequest = minutesRequest;
        auctionRequest.setCallAutionTick();
        const TrendRsp auction = ask<TrendRsp>(auctionRequest, clock);

        if (phase == QLatin1String("before")) {
            // Nothing has traded: no price, no book, no seal, valued at the previous close.
            QCOMPARE(quote.fNow, 0.0f);
            QCOMPARE(quote.fOpen, 0.0f);
            QCOMPARE(quote.lVolumn, qint64(0));
            QVERIFY(quote.vBuyPrice.isEmpty() && quote.vSellPrice.isEmpty());
            QCOMPARE(sealAmount(quote), 0.0f);
            QVERIFY(trades.vTickDesc.isEmpty());
            QVERIFY(minutes.vTrendDesc.isEmpty());
            QVERIFY(auction.vTrendDesc.isEmpty());
            QCOMPARE(quote.iRiseCount + quote.iFallCount + quote.stOtherData.iFlatCount, 0);
            if (stock) {
                QCOMPARE(quote.fZSZ, float(double(security.totalShares) * preClose));
                QCOMPARE(quote.fLTSZ, float(double(security.floatShares) * preClose));
                QCOMPARE(row.fZSZ, quote.fZSZ);
            }
            continue;
        }
        QVERIFY(quote.fNow > 0);
        if (phase == QLatin1String("auction")) {
            // The indicative match of the moment: its price and volume, matched on both sides
            // of the book, nothing open yet.
            QVERIFY(!auction.vTrendDesc.isEmpty());
            const TrendDesc &match = auction.vTrendDesc.last();
            QVERIFY(tradeTime(match.iMinute) <= time);
            QVERIFY(tradeTime(match.iMinute).secsTo(time) < 15);
            // Nothing is timed past the clock: the snapshot is of this moment, its matches
            // are of the moments before.
            QCOMPARE(chinaTimeOf(quote.iTime), time);
            for (const TrendDesc &tick : auction.vTrendDesc)
                QVERIFY2(
                    tradeTime(tick.iMinute) <= time, qPrintable(QString::number(tick.iMinute)));
            QCOMPARE(quote.fNow, match.fNow);
            QCOMPARE(quote.lVolumn, match.lVolumn);
            QCOMPARE(quote.fOpen, 0.0f);
            QVERIFY(trades.vTickDesc.isEmpty());
            QVERIFY(minutes.vTrendDesc.isEmpty());
            // An average is of trades: none yet, on the snapshot or on any indicative match.
            QCOMPARE(quote.fAvgPrice, 0.0f);
            for (const TrendDesc &tick : auction.vTrendDesc)
                QCOMPARE(tick.fAvgPrice, 0.0f);
            QCOMPARE(quote.vBuyVolumn.value(0), int32_t(match.lVolumn));
            QCOMPARE(quote.vSellVolumn.value(0), int32_t(match.lVolumn));
            // The lots it would match cost what the match's do at its price (an index's or a
            // plate's are its members' matches together, checked below).
            const SecQuote opening = snapshot(code, exchangeAt(QTime(9, 26)));
            const double perLot = double(quote.fAmount) / double(quote.lVolumn) / quote.fNow;
            const double openingPerLot
                = double(opening.fAmount) / double(opening.lVolumn) / opening.fNow;
            if (stock)
                QVERIFY2(std::abs(perLot / openingPerLot - 1) < 1e-3,
                    qPrintable(QStringLiteral("%1 yuan a lot at 1, %2 at the match")
                                   .arg(perLot)
                                   .arg(openingPerLot)));
            if (stock) {
                QCOMPARE(quote.vBuyPrice.value(0), match.fNow);
                QCOMPARE(quote.vSellPrice.value(0), match.fNow);
                QCOMPARE(sealAmount(quote), 0.0f);
                QCOMPARE(quote.fZSZ, float(double(security.totalShares) * double(quote.fNow)));
            } else {
                QVERIFY(quote.iRiseCount + quote.iFallCount + quote.stOtherData.iFlatCount > 0);
            }
            continue;
        }
        // Traded: the newest trade, the newest minute and the snapshot agree, and the day
        // opened at the auction's match.
        QVERIFY(!trades.vTickDesc.isEmpty());
        const TickDesc &newest = trades.vTickDesc.first();
        QCOMPARE(quote.fNow, newest.fPrice);
        QCOMPARE(quote.lCurVolumn, newest.lVolumn);
        QCOMPARE(minutes.vTrendDesc.last().fNow, quote.fNow);
        qint64 volume = 0;
        for (const TickDesc &trade : trades.vTickDesc)
            volume += trade.lVolumn;
        QCOMPARE(volume, quote.lVolumn);
        QCOMPARE(auction.vTrendDesc.size(), 41);
        QCOMPARE(quote.fOpen, auction.vTrendDesc.last().fNow);
        // The opening match is the first trade: the one auction point with an average.
        QCOMPARE(auction.vTrendDesc.last().fAvgPrice, quote.fOpen);
        QCOMPARE(auction.vTrendDesc.at(39).fAvgPrice, 0.0f);
        QCOMPARE(quote.fOpen, trades.vTickDesc.last().fPrice);
        QCOMPARE(trades.vTickDesc.last().iTime, 92500);
        // The opening match is neither bought nor sold (外盘 and 内盘 are the rest), and a stock's
        // tape zigzags as one does, a minute of trades neither all up nor all down (an index's
        // or a plate's trades are its members' level, which runs as their moves add up).
        QCOMPARE(trades.vTickDesc.last().eDirection, 2);
        QCOMPARE(quote.lOuterVolumn + quote.lInnerVolumn,
            quote.lVolumn - trades.vTickDesc.last().lVolumn);
        if (stock)
            QVERIFY2(longestOneWayRun(trades.vTickDesc) <= 6,
                qPrintable(QString::number(longestOneWayRun(trades.vTickDesc))));
        QVERIFY(tradeTime(newest.iTime) <= time);
        if (phase == QLatin1String("match")) {
            QCOMPARE(trades.vTickDesc.size(), 1);
            QCOMPARE(quote.fNow, quote.fOpen);
            QCOMPARE(chinaTimeOf(quote.iTime), QTime(9, 25));
        } else if (phase == QLatin1String("trading")) {
            QVERIFY2(tradeTime(newest.iTime).secsTo(time) < 10,
                qPrintable(QString::number(newest.iTime)));
            QCOMPARE(chinaTimeOf(quote.iTime), tradeTime(newest.iTime));
        } else if (phase == QLatin1String("lunch")) {
            QCOMPARE(minutes.vTrendDesc.last().iMinute, 690);
        } else {
            QCOMPARE(minutes.vTrendDesc.size(), 241);
            QCOMPARE(quote.fNow, float(market().day(security, clock.date).close));
        }
        if (stock)
            QCOMPARE(quote.fZSZ, float(double(security.totalShares) * double(quote.fNow)));
    }
}

// One index is one level: two codes of the same index would show two levels under one name.
void TestQuoteFixtures::oneLevelPerIndexName()
{
    QStringList names;
    for (const Security *index : market().indices()) {
        QVERIFY2(!names.contains(index->name), qPrintable(index->name));
        names << index->name;
    }
}

void TestQuoteFixtures::tradesHappenAtTheirTime_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::newRow("the open") << QTime(9, 29, 58) << QTime(9, 32, 5);
    QTest::newRow("after lunch") << QTime(12, 59, 58) << QTime(13, 1, 5);
    QTest::newRow("the close") << QTime(14, 58, 55) << QTime(15, 0, 2);
}

// Second by second, each trade happens at its own time, one at a time: the newest is never ten
// seconds old while the market trades, what a client was last pushed is one trade behind at
// most, and a minute under way ends as the whole minute.
void TestQuoteFixtures::tradesHappenAtTheirTime()
{
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    SecQuote before = snapshot(kStock, exchangeAt(from));
    int tradesBefore = -1;
    for (QTime time = from; time <= to; time = time.addSecs(1)) {
        const MarketClock clock = exchangeAt(time);
        const SecQuote quote = snapshot(kStock, clock);
        TickReq ticks;
        ticks.sDtSecCode = kStock;
        ticks.iCount = 100000;
        const TickRsp trades = ask<TickRsp>(ticks, clock);
        // From 09:25 the day has opened with the auction's match.
        QVERIFY2(!trades.vTickDesc.isEmpty(), qPrintable(time.toString()));
        const QTime newest = tradeTime(trades.vTickDesc.first().iTime);
        QVERIFY(newest <= time);
        const bool open = (time >= QTime(9, 30, 5) && time < QTime(11, 30))
            || (time >= QTime(13, 0, 5) && time < QTime(15, 0));
        if (open)
            QVERIFY2(newest.secsTo(time) < 10, qPrintable(time.toString()));
        if (tradesBefore >= 0)
            QVERIFY2(trades.vTickDesc.size() - tradesBefore <= 1, qPrintable(time.toString()));
        QVERIFY(quote.lVolumn >= before.lVolumn);
        if (quote.lVolumn != before.lVolumn) {
            // The client pushed the second before gets this trade, and with it the snapshot.
            const SecQuote push = nextTradePush(quote, clock, before.lVolumn);
            QCOMPARE(push.fNow, quote.fNow);
            QCOMPARE(push.lVolumn, quote.lVolumn);
            QCOMPARE(push.lCurVolumn, trades.vTickDesc.first().lVolumn);
            QCOMPARE(chinaTimeOf(push.iTime), newest);
        }
        if (time.second() == 59 && clock.trading()) {
            MarketClock whole;
            whole.date = clock.date;
            whole.minutesElapsed = clock.minutesElapsed + 1;
            const SecQuote ended = snapshot(kStock, whole);
            QCOMPARE(quote.fNow, ended.fNow);
            QCOMPARE(quote.lVolumn, ended.lVolumn);
            QCOMPARE(quote.fAvgPrice, ended.fAvgPrice);
            QCOMPARE(quote.fHigh, ended.fHigh);
            QCOMPARE(quote.fLow, ended.fLow);
        }
        before = quote;
        tradesBefore = trades.vTickDesc.size();
    }
}

void TestQuoteFixtures::replayedMomentIsOneMoment_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("code");
    const auto china = [](const QDate &date, const QTime &time) {
        return QDateTime::fromSecsSinceEpoch(ChinaTime::toSecsSinceEpoch(date, time), Qt::UTC);
    };
    QTest::newRow("Thursday night, a stock") << china(QDate(2020, 8, 13), QTime(21, 37)) << kStock;
    QTest::newRow("Saturday 03:00, an index") << china(QDate(2020, 8, 15), QTime(3, 0)) << kIndex;
    QTest::newRow("Thursday 10:44, a plate") << china(QDate(2020, 8, 13), QTime(10, 44)) << kPlate;
}

// A replayed moment is one moment of the market, as a live one is: round after round of the
// pushes, over minutes of the replay, a client pushed one trade a round stands where the
// snapshot stands, the trades asked for then are those it was pushed (none above its high or
// below its low), and the day's bar and the minute's bar end where the quote does.
void TestQuoteFixtures::replayedMomentIsOneMoment()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, code);
    const int interval = LocalServer::replayPushInterval(3);
    SecQuote pushed;
    int minutesBefore = 0;
    int pushes = 0;
    // Two minutes and a half of the replay.
    for (int round = 0; round < 50; ++round) {
        const MarketClock clock = LocalServer::replayAt(start.addMSecs(qint64(round) * interval));
        const SecQuote quote = snapshot(code, clock);
        const QString what
            = QStringLiteral("%1 at %2").arg(code, chinaTimeOf(clock.quoteTime()).toString());
        if (clock.minutesElapsed < minutesBefore || round == 0) {
            // The replay starts over, or the client comes in: it asks for the snapshot.
            pushed = quote;
        } else if (quote.fNow != pushed.fNow || quote.lVolumn != pushed.lVolumn) {
            // The push engine's round: the next trade the client has not seen.
            pushed = nextTradePush(quote, clock, pushed.lVolumn);
            ++pushes;
        }
        minutesBefore = clock.minutesElapsed;
        QVERIFY2(pushed.lVolumn == quote.lVolumn && pushed.fNow == quote.fNow
                && pushed.fHigh == quote.fHigh && pushed.fLow == quote.fLow,
            qPrintable(QStringLiteral("%1: pushed %2 lots at %3, the snapshot %4 at %5")
                           .arg(what)
                           .arg(pushed.lVolumn)
                           .arg(double(pushed.fNow))
                           .arg(quote.lVolumn)
                           .arg(double(quote.fNow))));

        TickReq ticks;
        ticks.sDtSecCode = code;
        ticks.iCount = 100000;
        const QList<TickDesc> trades = ask<TickRsp>(ticks, clock).vTickDesc;
        QVERIFY2(!trades.isEmpty(), qPrintable(what));
        QCOMPARE(trades.first().fPrice, pushed.fNow);
        qint64 lots = 0;
        for (const TickDesc &trade : trades) {
            lots += trade.lVolumn;
            QVERIFY2(trade.fPrice <= pushed.fHigh && trade.fPrice >= pushed.fLow,
                qPrintable(QStringLiteral("%1: a trade at %2, the quote %3 to %4")
                               .arg(what)
                               .arg(double(trade.fPrice))
                               .arg(double(pushed.fLow))
                               .arg(double(pushed.fHigh))));
        }
        QCOMPARE(lots, pushed.lVolumn);

        KLineReq bars;
        bars.sDtSecCode = code;
        bars.iCount = 1;
        bars.eKLineType = 4;
        const KLineDesc day = ask<KLineRsp>(bars, clock).vKLineDesc.constLast();
        QCOMPARE(day.fClose, pushed.fNow);
        QCOMPARE(day.fHigh, pushed.fHigh);
        QCOMPARE(day.fLow, pushed.fLow);
        bars.eKLineType = 7;
        QCOMPARE(ask<KLineRsp>(bars, clock).vKLineDesc.constLast().fClose, pushed.fNow);
    }
    // The replay moved on and was pushed.
    QVERIFY(pushes > 10);
}

void TestQuoteFixtures::printedTradesStay_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("stock") << kStock;
    QTest::newRow("index") << kIndex;
    QTest::newRow("plate") << kPlate;
}

// A trade once on the tape stays as it was printed, in the minute under way and after it has
// ended: a later question only adds trades. An index's or a plate's trades are its members'.
void TestQuoteFixtures::printedTradesStay()
{
    QFETCH(QString, code);
    TickReq request;
    request.sDtSecCode = code;
    request.iCount = 100000;
    // Oldest first.
    const auto tapeAt = [&](const QTime &time) {
        QList<TickDesc> trades = ask<TickRsp>(request, exchangeAt(time)).vTickDesc;
        std::reverse(trades.begin(), trades.end());
        return trades;
    };
    const QList<QTime> times
        = { QTime(10, 30, 12), QTime(10, 30, 17), QTime(10, 30, 41), QTime(10, 31, 3) };
    QList<TickDesc> earlier = tapeAt(times.first());
    for (int t = 1; t < times.size(); ++t) {
        const QList<TickDesc> later = tapeAt(times.at(t));
        QVERIFY(later.size() >= earlier.size());
        for (int k = 0; k < earlier.size(); ++k)
            QVERIFY2(later.at(k) == earlier.at(k),
                qPrintable(QStringLiteral("at %1 the trade of %2 holds %3 lots, at %4 %5")
                               .arg(times.at(t - 1).toString())
                               .arg(earlier.at(k).iTime)
                               .arg(earlier.at(k).lVolumn)
                               .arg(times.at(t).toString())
                               .arg(later.at(k).lVolumn)));
        earlier = later;
    }
}

void TestQuoteFixtures::dayFiguresAreThoseOfTheTape_data()
{
    QTest::addColumn<QTime>("time");
    QTest::newRow("09:25:30, the match stands") << QTime(9, 25, 30);
    QTest::newRow("09:30:05") << QTime(9, 30, 5);
    QTest::newRow("09:30:40") << QTime(9, 30, 40);
    QTest::newRow("10:30") << QTime(10, 30);
    QTest::newRow("13:00:20") << QTime(13, 0, 20);
}

// Every code's day so far is its tape so far: its highest and lowest trade, its lots and what they
// cost (an index's or a plate's, what its members' trades cost), on the snapshot, on each push a
// client one minute behind is sent, on its list row and on the rankings; and the money flows of a
// list row are what its continuous trades bought at the ask and sold at the bid.
void TestQuoteFixtures::dayFiguresAreThoseOfTheTape()
{
    QFETCH(QTime, time);
    const MarketClock clock = exchangeAt(time);
    QVector<const Security *> codes;
    for (const Security &security : market().securities())
        codes.push_back(&security);
    codes += market().plates();
    codes += market().newSharesOn(clock.date);
    for (const Security &security : fundAndBond())
        codes.push_back(&security);

    QHash<QString, TapeSoFar> tapes;
    for (const Security *security : qAsConst(codes)) {
        TickReq request;
        request.sDtSecCode = security->code;
        request.iCount = 100000;
        tapes.insert(
            security->code, tapeSoFar(tickReply(request, clock).vTickDesc, security->lotSize));
    }
    // An index's or a plate's lots are its members', at what those cost.
    const auto amountBy = [&](const Security &security, int hhmmssTime) {
        if (market().memberStocks(security).isEmpty())
            return tapes.value(security.code).amountBy(hhmmssTime);
        double amount = 0;
        for (const Security *member : market().memberStocks(security))
            amount += tapes.value(member->code).amountBy(hhmmssTime);
        return amount;
    };

    QHash<QString, RDQuoteSortDesc> ranked;
    for (const int set : { 1, 8, 100 }) {
        RDQuoteSortReq ranking;
        ranking.eSortSet = set;
        ranking.eSortField = 39;
        for (const RDQuoteSortDesc &row : quoteSortReply(ranking, clock).vRDQuoteSortDesc)
            ranked.insert(row.sDtSecCode, row);
    }

    for (const Security *security : qAsConst(codes)) {
        const QString &code = security->code;
        const TapeSoFar &tape = tapes[code];
        QVERIFY2(!tape.time.isEmpty(), qPrintable(code));
        const int last = tape.time.size() - 1;
        const QString what = QStringLiteral("%1 at %2").arg(code, time.toString());
        const auto compare
            = [&](const char *where, float high, float low, qint64 volume, double cost, int k) {
                  QVERIFY2(high == tape.high.at(k) && low == tape.low.at(k),
                      qPrintable(QStringLiteral("%1, %2: %3 to %4, the tape %5 to %6")
                                     .arg(what, where)
                                     .arg(double(low))
                                     .arg(double(high))
                                     .arg(double(tape.low.at(k)))
                                     .arg(double(tape.high.at(k)))));
                  QVERIFY2(volume == tape.volume.at(k),
                      qPrintable(QStringLiteral("%1, %2: %3 lots, the tape %4")
                                     .arg(what, where)
                                     .arg(volume)
                                     .arg(tape.volume.at(k))));
                  QVERIFY2(nearAmount(cost, amountBy(*security, tape.time.at(k))),
                      qPrintable(QStringLiteral("%1, %2: %3 yuan, the tape %4")
                                     .arg(what, where)
                                     .arg(cost, 0, 'f', 0)
                                     .arg(amountBy(*security, tape.time.at(k)), 0, 'f', 0)));
              };

        const SecQuote quote = snapshot(code, clock);
        compare("snapshot", quote.fHigh, quote.fLow, quote.lVolumn, quote.fAmount, last);
        if (QTest::currentTestFailed())
            return;
        RDQuoteSortDesc row;
        QVERIFY(quoteSortRowOf(code, clock, &row));
        compare("list row", row.fHigh, row.fLow, row.lVolumn, row.fAmount, last);
        if (ranked.contains(code)) {
            const RDQuoteSortDesc &ranking = ranked[code];
            compare("ranking", ranking.fHigh, ranking.fLow, ranking.lVolumn, ranking.fAmount, last);
        }
        // A client that has seen nothing of the minute under way is sent its trades one by one.
        for (const SecQuote &push : pushesFrom(quote, clock, 0)) {
            const int k = tape.tradeAt(push.lVolumn);
            QVERIFY2(k >= 0, qPrintable(what));
            compare("push", push.fHigh, push.fLow, push.lVolumn, push.fAmount, k);
        }
        if (QTest::currentTestFailed())
            return;
        if (!market().memberStocks(*security).isEmpty())
            continue;
        // Inflows are the trades bought at the ask, outflows those sold at the bid, by order
        // size; none before the first continuous trade.
        const double in = double(row.fMainBuy1) + row.fMainBuy2 + row.fMidBuy + row.fSmallBuy;
        const double out = double(row.fMainSell1) + row.fMainSell2 + row.fMidSell + row.fSmallSell;
        QVERIFY2(nearAmount(in, tape.bought) && nearAmount(out, tape.sold),
            qPrintable(QStringLiteral("%1: flows %2 in and %3 out, the tape %4 bought and %5 sold")
                           .arg(what)
                           .arg(in, 0, 'f', 0)
                           .arg(out, 0, 'f', 0)
                           .arg(tape.bought, 0, 'f', 0)
                           .arg(tape.sold, 0, 'f', 0)));
        // The big orders' lots are some of those bought and sold.
        QVERIFY(row.lBuyVol1 + row.lBuyVol2 <= quote.lOuterVolumn);
        QVERIFY(row.lSellVol1 + row.lSellVol2 <= quote.lInnerVolumn);
    }
}

void TestQuoteFixtures::oneTurnoverPerMoment_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QTime>("time");
    for (const QTime &time : { QTime(9, 25, 30), QTime(10, 30, 20), QTime(15, 5) }) {
        const QString at = time.toString();
        QTest::addRow("index, %s", qPrintable(at)) << kIndex << time;
        QTest::addRow("plate, %s", qPrintable(at)) << kPlate << time;
        QTest::addRow("stock, %s", qPrintable(at)) << kStock << time;
    }
}

// A code's turnover rate (换手率) is one figure at a moment: the shares its day has traded over
// its float, an index's or a plate's over its members' together, on its snapshot (the side
// panel), its list row and its day bar; and each minute bar turns over its own shares, as the
// chart works it out from the snapshot's float for the bar that pushes build.
void TestQuoteFixtures::oneTurnoverPerMoment()
{
    QFETCH(QString, code);
    QFETCH(QTime, time);
    const MarketClock clock = exchangeAt(time);
    const Security &security = *market().security(code);
    const QVector<const Security *> members = market().memberStocks(security);
    double floatShares = members.isEmpty() ? double(security.floatShares) : 0;
    for (const Security *member : members)
        floatShares += double(member->floatShares);

    const SecQuote quote = snapshot(code, clock);
    QVERIFY(quote.lVolumn > 0);
    const float rate = float(double(quote.lVolumn) * security.lotSize / floatShares);
    QCOMPARE(quote.fHSL, rate);
    RDQuoteSortDesc row;
    QVERIFY(quoteSortRowOf(code, clock, &row));
    QCOMPARE(row.fHSL, rate);
    KLineReq days;
    days.sDtSecCode = code;
    days.eKLineType = 4;
    days.iCount = 3;
    const KLineRsp bars = ask<KLineRsp>(days, clock);
    QCOMPARE(bars.vKLineDesc.value(2).lDate, qint64(clock.date));
    QCOMPARE(bars.vKLineDesc.value(2).fHSL, rate);
    // The days before turn over theirs too.
    QVERIFY(bars.vKLineDesc.value(0).fHSL > 0);

    KLineReq minutes = days;
    minutes.eKLineType = 7;
    minutes.iCount = 20;
    const KLineRsp minuteBars = ask<KLineRsp>(minutes, clock);
    QVERIFY(!minuteBars.vKLineDesc.isEmpty());
    // The charts count a stock's bars in shares, any other's in lots of its snapshot.
    const double lot = members.isEmpty() ? 1 : security.lotSize;
    for (const KLineDesc &bar : minuteBars.vKLineDesc) {
        QCOMPARE(bar.fHSL, float(double(bar.lVolumn) * lot / floatShares));
        QVERIFY2(std::abs(double(bar.lVolumn) / (double(quote.fLTGB) * 10000) - bar.fHSL)
                <= 1e-6 * bar.fHSL,
            qPrintable(QStringLiteral("%1 against %2")
                           .arg(double(bar.lVolumn) / (double(quote.fLTGB) * 10000))
                           .arg(double(bar.fHSL))));
    }
}

void TestQuoteFixtures::bookMovesWithTheTrades_data()
{
    QTest::addColumn<QTime>("minute");
    QTest::newRow("10:30") << QTime(10, 30);
    QTest::newRow("11:29, the morning's last minute") << QTime(11, 29);
    QTest::newRow("14:10") << QTime(14, 10);
}

// The five-level book stands after the trades printed up to its moment: within a minute each trade
// takes its lots from the side it met, a buy from the ask at its price and a sell from the bid at
// its price, and leaves every other level as it was, so that the sizes and 委比 move trade by trade
// with the tape. Every asker of a moment sees that book: the list row's 委比 is the snapshot's, and
// the push of a trade carries the book of the snapshot at its second.
void TestQuoteFixtures::bookMovesWithTheTrades()
{
    QFETCH(QTime, minute);
    // The level of a side at a price, its lots; -1 where the side has none there.
    const auto lotsAt = [](const QList<float> &prices, const QList<int32_t> &volumes, float price) {
        const int level = int(prices.indexOf(price));
        return level < 0 ? -1 : volumes.value(level, -1);
    };
    const QVector<const Security *> stocks = market().stocks();
    int taken = 0;
    int refilled = 0;
    int trades = 0;
    int ratioMoves = 0;
    for (int i = 0; i < stocks.size(); i += 25) {
        const QString &code = stocks.at(i)->code;
        // The book as the minute before left it.
        SecQuote before = snapshot(code, exchangeAt(minute.addSecs(-1)));
        bool inMinute = false;
        QHash<qint64, SecQuote> byVolume; // the snapshots after each trade
        for (int second = 0; second < 60; ++second) {
            const MarketClock clock = exchangeAt(minute.addSecs(second));
            const SecQuote quote = snapshot(code, clock);
            QCOMPARE(quoteSortRow(*stocks.at(i), clock).fWeiBi, bookRatio(quote));
            if (quote.lVolumn == before.lVolumn) {
                QCOMPARE(quote.vBuyVolumn, before.vBuyVolumn);
                QCOMPARE(quote.vSellVolumn, before.vSellVolumn);
                continue;
            }
            TickReq ticks;
            ticks.sDtSecCode = code;
            ticks.iCount = 1;
            const TickDesc trade = ask<TickRsp>(ticks, clock).vTickDesc.value(0);
            QCOMPARE(trade.lVolumn, quote.lVolumn - before.lVolumn);
            byVolume.insert(quote.lVolumn, quote);
            const bool twoSided = quote.vBuyPrice.value(0) > 0 && quote.vSellPrice.value(0) > 0
                && before.vBuyPrice.value(0) > 0 && before.vSellPrice.value(0) > 0;
            if (inMinute && twoSided) {
                ++trades;
                ratioMoves += bookRatio(quote) != bookRatio(before);
                const bool bought = trade.eDirection == 0; // at the ask
                // Each level the two books share: the one the trade met less its lots (or, once
                // they are all gone, the orders queued behind them), every other as it was.
                for (const bool asks : { true, false }) {
                    const QList<float> &prices = asks ? quote.vSellPrice : quote.vBuyPrice;
                    for (const float price : prices) {
                        const int now
                            = lotsAt(prices, asks ? quote.vSellVolumn : quote.vBuyVolumn, price);
                        const int was = asks ? lotsAt(before.vSellPrice, before.vSellVolumn, price)
                                             : lotsAt(before.vBuyPrice, before.vBuyVolumn, price);
                        if (was < 0)
                            continue;
                        const QString where = QStringLiteral("%1 at %2, %3 %4")
                                                  .arg(code, minute.addSecs(second).toString())
                                                  .arg(asks ? "ask" : "bid")
                                                  .arg(price);
                        if (asks != bought || price != trade.fPrice) {
                            QVERIFY2(now == was, qPrintable(where));
                        } else if (was > trade.lVolumn) {
                            QVERIFY2(now == was - trade.lVolumn, qPrintable(where));
                            ++taken;
                        } else {
                            QVERIFY2(now > 0, qPrintable(where));
                            ++refilled;
                        }
                    }
                }
            }
            inMinute = true;
            before = quote;
        }
        // The pushes of the minute's trades, each with the book of its own second.
        const SecQuote last = snapshot(code, exchangeAt(minute.addSecs(59)));
        const qint64 atStart = snapshot(code, exchangeAt(minute.addSecs(-1))).lVolumn;
        QVERIFY(!byVolume.isEmpty());
        for (const SecQuote &push : pushesFrom(last, exchangeAt(minute.addSecs(59)), atStart)) {
            QVERIFY(byVolume.contains(push.lVolumn));
            const SecQuote seen = byVolume.value(push.lVolumn);
            QCOMPARE(push.vBuyPrice, seen.vBuyPrice);
            QCOMPARE(push.vBuyVolumn, seen.vBuyVolumn);
            QCOMPARE(push.vSellPrice, seen.vSellPrice);
            QCOMPARE(push.vSellVolumn, seen.vSellVolumn);
        }
    }
    // Most trades take from a level the book showed before them and move its 委比.
    QVERIFY2(trades > 100, qPrintable(QString::number(trades)));
    QVERIFY2(taken + refilled > trades / 3,
        qPrintable(QStringLiteral("%1 + %2 of %3").arg(taken).arg(refilled).arg(trades)));
    QVERIFY2(ratioMoves > trades * 9 / 10,
        qPrintable(QStringLiteral("%1 of %2").arg(ratioMoves).arg(trades)));
}

QTEST_GUILESS_MAIN(TestQuoteFixtures)
#include "tst_quotefixtures.moc"
