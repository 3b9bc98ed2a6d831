/*
 * Runs the registered strategy, long/short, chip, width and market-analysis reply builders and
 * checks their replies against the same synthetic market the builders draw on. A request goes
 * through ask(), which finds the builder by servant and function name, passes it a market clock
 * and decodes the serialized reply into the response type. Expected values are mostly not literals
 * but are worked out again from market(), secQuote() and klineReply(), so the replies have to
 * agree with the quotes and bars shown elsewhere. The test slots share constants and helpers but
 * no state, so their order does not matter. The clock is the main variable: the same request asked
 * before the open, in the session and after the close must show the day as it stands at that
 * moment.
 */
#include "common/testcase.h"
#include "core/chinatime.h"
#include "fixtures/duokongfixtures.h"
#include "fixtures/marketanalysisfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/strategyfixtures.h"
#include "localserver/wire/localserver.h"
#include "server/exchangeclock.h"

#include <QSet>
#include <QTest>

#include <cmath>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// 241 is the count of minutes in a full session: 121 from 09:30 to 11:30 with both ends counted,
// and 120 from 13:01 to 15:00. Tests that need a day's final close build their own clock with the
// same value.
const MarketClock kClosed { 20200813, 241 };
const MarketClock kMorning { 20200813, 61 }; // 10:30
const MarketClock kBeforeOpen { 20200813, 0 }; // before the call auction

// Inside the day's limit band. A limit price is rounded half up to the cent, which takes a stock
// sealed there up to half a cent beyond the nominal ratio (the market's prices start at 3 yuan).
bool withinLimit(float change, const Security &security)
{
    // The allowance is half a cent over the lowest price, 0.005 / 3, or about 0.00167. With a
    // ratio of 0.10, a stock that closed at 3.05 has its limit at 3.355, rounded to 3.36; that
    // change is 0.10164, above the nominal 0.10 but below the 0.10167 allowed here.
    return std::abs(change) <= security.limitRatio() + 0.005 / 3;
}

// Sends the request through the registered builder and decodes the reply, as a client would.
template<typename Rsp, typename Req>
Rsp ask(const Req &req, const MarketClock &clock = kClosed)
{
    // A fresh registry for each call keeps one request from influencing the next through the
    // registry itself.
    FixtureRegistry registry;
    addStrategyFixtures(registry);
    const ReplyBuilder *builder = registry.find(req.servantName(), req.funcName());
    Rsp rsp;
    // A function without a builder gives a default-constructed reply instead of a failure. Tests
    // that expect an empty reply therefore lean on everyFunctionRegistered to prove that the
    // builder exists.
    if (!builder)
        return rsp;
    // The request travels in the map under the key "req" and the reply under "rsp"; the builder
    // and this helper have to agree on both names.
    tars::MapProtoLite request;
    request.write(QStringLiteral("req"), req);
    tars::MapProtoLite reply;
    (*builder)(request, reply, clock);
    // The reply is encoded and decoded again instead of being read directly, so the assertions see
    // what survives serialization and not what the builder held in memory.
    tars::MapProtoLite received;
    received.decode(reply.encode(), 4);
    received.read(QStringLiteral("rsp"), rsp);
    return rsp;
}

StrategySelectRsp cardsAt(const MarketClock &clock);
StraPCDetailRsp poolAt(int strategyId, int date, const MarketClock &clock);

// The value of a pool row in the column with the field id.
StrategyFieldValue valueOf(const StraPCDetailRsp &pool, const StraStockData &row, int field)
{
    // Columns are described once per pool, in vFieldAttr, and each row holds its values in the
    // same order, so the position of the field id there is the position of the value in the row. A
    // row that is too short gives a default value.
    for (int c = 0; c < pool.vFieldAttr.size(); ++c) {
        if (pool.vFieldAttr[c].iFieldId == field)
            return row.vFieldValue.value(c);
    }
    // A pool without the column also gives a default value, so a caller cannot tell a missing
    // column from a default one by the result alone.
    return StrategyFieldValue();
}

// Keeps the order of the rows, so comparing two of these lists checks the ranking of the stocks as
// well as which ones were picked.
QStringList codesOf(const StraPCDetailRsp &pool)
{
    QStringList codes;
    for (const StraStockData &row : pool.vStockData)
        codes.append(row.sDtSecCode);
    return codes;
}

// Dates of the last count daily bars up to the closed day, oldest first. Replies that list the
// newest day first are compared from the far end: entry i goes with dates[dates.size() - 1 - i].
// The code must be one the market knows, because the looked-up security is dereferenced without a
// check.
QVector<int> barDates(const QString &code, int count)
{
    QVector<int> dates;
    for (const DayBar &bar : market().dailyHistory(*market().security(code), kClosed.date, count))
        dates.push_back(bar.date);
    return dates;
}

// The order matters: indexAnalysis sends these codes and expects the first reply's descriptions in
// the same sequence.
const QStringList kIndexCodes
    = { QStringLiteral("0105000001"), QStringLiteral("0005399001"), QStringLiteral("0005399006") };
const QString kStock = QStringLiteral("0101600000");

// Asks for the strategy cards with the same fields strategyCards sends, so tests that vary the
// clock change nothing else.
StrategySelectRsp cardsAt(const MarketClock &clock)
{
    StrategySelectReq req;
    req.iType = 1;
    req.sAccountId = QStringLiteral("1001");
    req.iFlag = 1;
    return ask<StrategySelectRsp>(req, clock);
}

// Asks for one strategy's pool on one day. The clock decides whether that day's pool is out yet;
// if it is not, the reply has no rows but its vDate still lists the days already published.
StraPCDetailRsp poolAt(int strategyId, int date, const MarketClock &clock)
{
    StraPCDetailReq req;
    req.iStrategyId = strategyId;
    req.iDate = date;
    return ask<StraPCDetailRsp>(req, clock);
}

} // namespace

// Qt Test calls the private slots one by one. A slot named after another with _data added runs
// before it and supplies the rows it is repeated for. A failed QVERIFY or QCOMPARE leaves the slot
// at once, so later lines can rely on what earlier ones checked, such as a pointer that is not
// null or a list that is not empty.
class TestStrategyFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void everyFunctionRegistered()
    {
        FixtureRegistry registry;
        addStrategyFixtures(registry);
        // The comparison covers the order too. The names stand in byte order, with capitals before
        // small letters, so a newly registered function has to be inserted at its sorted place
        // here.
        const QStringList expected = {
            "MarketAnalysisServer/getMarketAnalysis",
            "MarketAnalysisServer/getMarketAnalysisOtherEx",
            "MarketAnalysisServer/getPlateChanceDataEx",
            "MarketAnalysisServer/getProMarketAnalysis",
            "MarketAnalysisServer/getProPlateChance",
            "StrategySelect/getStrategyPCDetail",
            "StrategySelect/getStrategySelectList",
            "WidthIndicatorCalcserver/getWidthIndicator",
            "chipDist/getHisChipDistSimple",
            "duokongserver/getDuoKongBSPoint",
            "duokongserver/getDuoKongList",
            "duokongserver/getDuoKongSecSignal",
            "statinfo/getUnusualRecordSecond",
            "stockcloudparam/stockCloudParamMACDQuery",
        };
        QCOMPARE(registry.functions(), expected);
    }

    // Covers the pool's shape at the close, then how the day asked for and the clock together
    // decide which pool comes back.
    void strategyPool()
    {
        // iDate stays unset in this request, which asks for the latest pool published at the
        // clock.
        StraPCDetailReq req;
        req.iStrategyId = 1;
        const auto rsp = ask<StraPCDetailRsp>(req);
        QCOMPARE(rsp.vDate.size(), 20);
        QCOMPARE(rsp.vDate.first(), kClosed.date);
        // Strictly falling dates mean newest first and no day listed twice.
        for (int i = 1; i < rsp.vDate.size(); ++i)
            QVERIFY(rsp.vDate[i] < rsp.vDate[i - 1]);
        QVERIFY(!rsp.vStockData.isEmpty());
        QVERIFY(!rsp.vFieldAttr.isEmpty());
        for (const StraStockData &stock : rsp.vStockData) {
            const Security *security = market().security(stock.sDtSecCode);
            QVERIFY(security && security->board != Board::Index);
            // Rows and columns must have equal lengths, because the loop below, like valueOf,
            // pairs them by index.
            QCOMPARE(stock.vFieldValue.size(), rsp.vFieldAttr.size());
            for (int c = 0; c < rsp.vFieldAttr.size(); ++c) {
                const StrategyFieldValue &v = stock.vFieldValue[c];
                // Four columns carry a structured value that has to be looked for in its own
                // member of stCustomValue. The remaining columns are plain, so there it is enough
                // that the value's type lies between RealValue and TextValue.
                switch (rsp.vFieldAttr[c].iFieldId) {
                case 10:
                    QVERIFY(!v.stCustomValue.stOPAdvise.sAdvise.isEmpty());
                    QVERIFY(v.stCustomValue.stOPAdvise.iStar >= 0
                        && v.stCustomValue.stOPAdvise.iStar <= 10);
                    break;
                case 9:
                    QVERIFY(!v.stCustomValue.stReason.vReason.isEmpty());
                    break;
                case 16:
                    QVERIFY(QList<int>({ 1, 20, 30, 31 })
                                .contains(v.stCustomValue.stSigCaopan.eSignal));
                    break;
                case 34:
                    // value(0) gives a default entry if the name list is empty, so a missing name
                    // fails the comparison instead of reading past the end.
                    QCOMPARE(v.stCustomValue.stName.vName.value(0).sName, security->industry);
                    break;
                default:
                    QVERIFY(v.eValueType >= StrategyFieldValue::RealValue
                        && v.eValueType <= StrategyFieldValue::TextValue);
                }
            }
        }

        // Before the open the latest pool is the previous day's; an older date is kept.
        QCOMPARE(ask<StraPCDetailRsp>(req, kBeforeOpen).vDate.first(), 20200812);
        req.iDate = 20200810;
        const auto older = ask<StraPCDetailRsp>(req);
        QVERIFY(!older.vStockData.isEmpty());
        // The list of days depends on the clock and not on the day asked for, so a client can go
        // back to 10 August and still be offered the same 20 days.
        QCOMPARE(older.vDate, rsp.vDate);
        // A day whose pool is not out yet has none: the page shows the date it asked for.
        req.iDate = 20200813;
        const auto unpublished = ask<StraPCDetailRsp>(req, kBeforeOpen);
        QVERIFY(unpublished.vStockData.isEmpty());
        QCOMPARE(unpublished.vDate.first(), 20200812);

        // An unknown strategy id is answered with an empty pool, not with another strategy's
        // stocks.
        req.iStrategyId = 99;
        QVERIFY(ask<StraPCDetailRsp>(req).vStockData.isEmpty());
    }

    // Checks the cards at the close: their own fields, their three stocks against the market, and
    // the first card against the pool behind it.
    void strategyCards()
    {
        StrategySelectReq req;
        req.iType = 1;
        req.sAccountId = QStringLiteral("1001");
        req.iFlag = 1;
        const auto rsp = ask<StrategySelectRsp>(req);
        QVERIFY(rsp.vStrategy.size() >= 3);
        int hidden = 0;
        // Collecting the ids in a set exposes duplicates: if two cards shared an id, the set would
        // end up smaller than the list of cards.
        QSet<int> ids;
        for (const StrategySelectItem &item : rsp.vStrategy) {
            ids.insert(item.iStrategyId);
            hidden += item.bShow ? 0 : 1;
            QCOMPARE(item.sUpdateDate, QStringLiteral("20200813"));
            QVERIFY(!item.vLabel.isEmpty());
            QCOMPARE(item.vCodeItem.size(), 3);
            for (const stCodeItem &code : item.vCodeItem) {
                const Security *security = market().security(code.sDtSecCode);
                QVERIFY(security);
                QCOMPARE(code.sName, security->name);
                QVERIFY(withinLimit(code.fChgRatio, *security));
            }
        }
        QCOMPARE(ids.size(), rsp.vStrategy.size());
        // Exactly one card comes with bShow off. It is still part of the reply, so hiding it is
        // left to the receiver.
        QCOMPARE(hidden, 1);

        // The card's stocks are the head of the pool the detail request returns.
        StraPCDetailReq detail;
        detail.iStrategyId = rsp.vStrategy.first().iStrategyId;
        // The card's date is text such as "20200813", while the detail request takes the same
        // digits as a number.
        detail.iDate = rsp.vStrategy.first().sUpdateDate.toInt();
        QCOMPARE(ask<StraPCDetailRsp>(detail).vStockData.first().sDtSecCode,
            rsp.vStrategy.first().vCodeItem.first().sDtSecCode);
    }

    // The rows sit on both sides of the moment of publishing: at 09:24:59 the pool is still that
    // of 12 August, and one second later it is that of 13 August. The Saturday row expects
    // Friday's pool, the last trading day's.
    void poolsOfTheDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("poolDay");
        const QDate thursday(2020, 8, 13);
        QTest::newRow("09:00, before the auction") << thursday << QTime(9, 0) << 20200812;
        QTest::newRow("09:24:59, the auction's last moment")
            << thursday << QTime(9, 24, 59) << 20200812;
        QTest::newRow("09:25, the opening match") << thursday << QTime(9, 25) << 20200813;
        QTest::newRow("09:26") << thursday << QTime(9, 26) << 20200813;
        QTest::newRow("10:40") << thursday << QTime(10, 40) << 20200813;
        QTest::newRow("12:00, lunch") << thursday << QTime(12, 0) << 20200813;
        QTest::newRow("15:05, after the close") << thursday << QTime(15, 5) << 20200813;
        QTest::newRow("a Saturday") << QDate(2020, 8, 15) << QTime(10, 0) << 20200814;
    }

    // From the day's opening match the strategies' cards and pools are that day's, whenever the
    // client asks; each card shows the head of its pool, and each pool's figures are measured
    // against the prices its day's quotes show at the clock: the latest price today, the close
    // of a day gone by.
    void poolsOfTheDay()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(int, poolDay);
        const MarketClock clock = exchangeAt(time, date);
        // The close of the pool's day, used when that day is already over at the clock under test.
        MarketClock closed;
        closed.date = poolDay;
        closed.minutesElapsed = 241;
        // The quotes of the pool's day as the client asks for them.
        const MarketClock quoted = poolDay == clock.date ? clock : closed;

        const StrategySelectRsp cards = cardsAt(clock);
        QVERIFY(!cards.vStrategy.isEmpty());
        for (const StrategySelectItem &card : cards.vStrategy) {
            QCOMPARE(card.sUpdateDate, QString::number(poolDay));
            const StraPCDetailRsp pool = poolAt(card.iStrategyId, poolDay, clock);
            QCOMPARE(pool.vDate.value(0), poolDay);
            // The day asked is the day shown: a day whose pool is not out (today before the
            // opening match, a day off) has no picks, not another day's under its date.
            const StraPCDetailRsp asked
                = poolAt(card.iStrategyId, ChinaTime::dateNumber(date), clock);
            if (ChinaTime::dateNumber(date) == poolDay)
                QCOMPARE(codesOf(asked), codesOf(pool));
            else
                QVERIFY(asked.vStockData.isEmpty());
            QCOMPARE(asked.vDate, pool.vDate);
            QCOMPARE(card.vCodeItem.size(), 3);
            for (int i = 0; i < card.vCodeItem.size(); ++i) {
                const stCodeItem &pick = card.vCodeItem[i];
                // value(i) returns an empty row if the pool has fewer than three stocks, so a
                // short pool fails here instead of crashing the test.
                QCOMPARE(pick.sDtSecCode, pool.vStockData.value(i).sDtSecCode);
                const SecQuote quote = secQuote(*market().security(pick.sDtSecCode), quoted);
                // The change is worked out in double from the quote's own two prices; the
                // tolerance covers the rounding of the float fields.
                QVERIFY(std::abs(pick.fChgRatio
                            - (double(quote.fNow) - quote.fPreClose) / quote.fPreClose)
                    < 1e-6);
            }
            for (const StraStockData &row : pool.vStockData) {
                const Security &stock = *market().security(row.sDtSecCode);
                const SecQuote quote = secQuote(stock, quoted);
                const double entry = valueOf(pool, row, 50).dValue;
                const double change = valueOf(pool, row, 3).dValue;
                // Field 50 is the entry price and field 3 the change since then, so together they
                // must lead back to the quote. An entry at 20.00 with a change of 0.05 needs a
                // price of 21.00. Checking the product catches a change that was measured against
                // a different day or price.
                QVERIFY2(std::abs(entry * (1 + change) - quote.fNow) < 1e-4,
                    qPrintable(QStringLiteral("%1 %2: %3 × (1 + %4) against %5")
                                   .arg(card.sName, stock.name)
                                   .arg(entry)
                                   .arg(change)
                                   .arg(quote.fNow)));
                // The label follows the sign of the same change: 盈利中 means in profit and 回撤中 means
                // in drawdown. A change of exactly zero counts as profit.
                QCOMPARE(valueOf(pool, row, 53).sValue,
                    change >= 0 ? QStringLiteral("盈利中") : QStringLiteral("回撤中"));
                // Entered at the close of the day before its first day in the pool, whose
                // amount is the one that day's quotes and bars give.
                const int daysIn = int(valueOf(pool, row, 51).lValue);
                // Field 51 counts the days in the pool, including the pool's own day, so one more
                // trading day reaches back to the entry. With the pool of 13 August and 3 days in,
                // the four days are 10 to 13 August, and the first of them, the 10th, is the day
                // whose close was paid.
                const int entered = SyntheticMarket::tradingDays(poolDay, daysIn + 1).first();
                MarketClock enteredClose;
                enteredClose.date = entered;
                enteredClose.minutesElapsed = 241;
                const SecQuote then = secQuote(stock, enteredClose);
                // Both sides are compared as float because the quote holds float, while the pool's
                // field holds double.
                QCOMPARE(float(entry), then.fNow);
                QCOMPARE(float(valueOf(pool, row, 52).dValue), then.fAmount);
            }
        }
    }

    // A day's pool is the same stocks from its publishing on: in the session, after the close
    // and on the days after, when it is shown with that day's quotes.
    void poolStaysTheSameFromItsOpeningMatchOn()
    {
        const QDate thursday(2020, 8, 13);
        // The cards at the close are used for their strategy ids; the pools themselves are asked
        // for again at each clock.
        for (const StrategySelectItem &card : cardsAt(kClosed).vStrategy) {
            const QStringList atOpen
                = codesOf(poolAt(card.iStrategyId, 20200813, exchangeAt(QTime(9, 25), thursday)));
            // Without this check, pools that were empty at every clock would be equal to each
            // other and the test would prove nothing.
            QVERIFY(!atOpen.isEmpty());
            // The later moments are the same session, after its close, Friday before the open, and
            // the following Monday with a weekend in between.
            for (const MarketClock &later :
                { exchangeAt(QTime(10, 40), thursday), exchangeAt(QTime(15, 5), thursday),
                    exchangeAt(QTime(8, 0), thursday.addDays(1)),
                    exchangeAt(QTime(10, 40), thursday.addDays(4)) })
                QCOMPARE(codesOf(poolAt(card.iStrategyId, 20200813, later)), atOpen);
            // The day before's pool is another day's pick.
            QVERIFY(codesOf(poolAt(card.iStrategyId, 20200812, kClosed)) != atOpen);
        }
    }

    // Each strategy picks by its own rule: no two cards show the same stocks.
    void eachStrategyPicksItsOwnStocks_data()
    {
        // Two pairs of neighbouring trading days, the second pair with a weekend between them, so
        // the rule is not tied to one date's prices.
        QTest::addColumn<int>("date");
        QTest::newRow("2020-08-13") << 20200813;
        QTest::newRow("2020-08-12") << 20200812;
        QTest::newRow("2026-12-11") << 20261211;
        QTest::newRow("2026-12-14") << 20261214;
    }

    void eachStrategyPicksItsOwnStocks()
    {
        QFETCH(int, date);
        MarketClock clock;
        clock.date = date;
        clock.minutesElapsed = 241;
        const StrategySelectRsp cards = cardsAt(clock);
        for (int a = 0; a < cards.vStrategy.size(); ++a) {
            for (int b = a + 1; b < cards.vStrategy.size(); ++b) {
                // Sets ignore the order, so the same three stocks ranked differently still count
                // as the same pick. Two strategies may share one or two stocks, but not all three.
                QSet<QString> first, second;
                for (const stCodeItem &pick : cards.vStrategy[a].vCodeItem)
                    first.insert(pick.sDtSecCode);
                for (const stCodeItem &pick : cards.vStrategy[b].vCodeItem)
                    second.insert(pick.sDtSecCode);
                QVERIFY2(first != second,
                    qPrintable(
                        cards.vStrategy[a].sName + QLatin1Char(' ') + cards.vStrategy[b].sName));
            }
        }
    }

    // Checks one stock's chip distribution against the price range of its last 120 daily bars,
    // then an unknown code.
    void chipDistribution()
    {
        HisChipDistReq req;
        req.sText1 = kStock;
        const auto rsp = ask<HisChipDistRsp>(req);
        QCOMPARE(rsp.vChipDistRsp.size(), size_t(1));
        const ChipDistRsp &block = rsp.vChipDistRsp.front();
        const QVector<DayBar> bars
            = market().dailyHistory(*market().security(kStock), kClosed.date, 120);
        double low = bars.first().low, high = bars.first().high, sum = 0;
        for (const DayBar &bar : bars) {
            low = std::min(low, bar.low);
            high = std::max(high, bar.high);
        }
        // fValue0 is a price level and fValue1 the share of the chips held at it. Every level lies
        // inside the range of the bars, and the shares add up to 1 within 0.001.
        for (const StockChipDist &chip : block.vChipDist5) {
            QVERIFY(chip.fValue0 >= low && chip.fValue0 <= high);
            sum += chip.fValue1;
        }
        QVERIFY(std::abs(sum - 1) < 1e-3);
        QCOMPARE(block.fValue1, float(bars.last().close));
        // fValue2 is an average cost, so it cannot lie outside the range of the prices that were
        // paid.
        QVERIFY(block.fValue2 >= low && block.fValue2 <= high);
        QVERIFY(block.fValue3 >= 0 && block.fValue3 <= 1);
        // fValue6 is a lower bound for fValue13, and fValue7 an upper bound for fValue14.
        QVERIFY(block.fValue6 <= block.fValue13 && block.fValue14 <= block.fValue7);
        QCOMPARE(block.vCostClose9.size(), size_t(5));

        req.sText1 = QStringLiteral("9999999999");
        QVERIFY(ask<HisChipDistRsp>(req).vChipDistRsp.empty());
    }

    void chipsTurnOverAsTheTurnoverRateSays_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("stock") << kStock;
        for (const QString &index : kIndexCodes)
            QTest::newRow(qPrintable(index)) << index;
    }
    // A day trades its turnover rate's share of the chips at its own prices, so the average cost
    // moves that share of the way towards a price of the day's range. Where the range lies clear
    // of the average, the move bounds the share the chips turned over.
    void chipsTurnOverAsTheTurnoverRateSays()
    {
        QFETCH(QString, code);
        const Security &security = *market().security(code);
        int checked = 0;
        // Repeats the request for windows ending on each of the last 20 days. Neighbouring windows
        // overlap, so the same day can be checked again with a different history behind it.
        for (const int end : barDates(code, 20)) {
            HisChipDistReq req;
            req.sText1 = code;
            req.iValue2 = end;
            const HisChipDistRsp rsp = ask<HisChipDistRsp>(req);
            QCOMPARE(rsp.vChipDistRsp.size(), size_t(1));
            const std::vector<StockCostClose> &costs = rsp.vChipDistRsp.front().vCostClose9;
            // The distribution holds chips at price steps, a sixtieth of the price range apart but
            // at least one cent. A day's trades can therefore land up to half a step outside its
            // true range, which is why the range is widened by that much below.
            const double step
                = std::max(0.01, double(rsp.stBackTrace.fValue3 - rsp.stBackTrace.fValue2) / 60);
            // Starts at 1 because each step needs the average cost of the day before; the costs
            // run from the oldest day to the newest.
            for (int k = 1; k < int(costs.size()); ++k) {
                const int date = costs[k].sText0.toInt();
                const DayBar day = market().day(security, date);
                const double before = costs[k - 1].fValue2;
                const double moved = double(costs[k].fValue2) - before;
                const double low = day.low - step / 2, high = day.high + step / 2;
                // Skips days whose range contains the average or comes within 0.5% of it. There
                // the divisors below would be close to zero or differ in sign, and the quotients
                // would bound nothing. With an average of 10.00, a range ending at 9.97 is
                // skipped, one ending at 9.90 is used.
                if (before > low - 0.005 * before && before < high + 0.005 * before)
                    continue;
                // If a share r of the chips moves to a price p, the average moves by r times (p -
                // before), so r lies between the quotients for the two ends of the range. With an
                // average of 10, a range of 11 to 12 and a move of 0.03, the quotients are 0.03
                // and 0.015. Which one is larger depends on the side the range is on, hence min
                // and max.
                const double a = moved / (low - before), b = moved / (high - before);
                MarketClock closed;
                closed.date = date;
                closed.minutesElapsed = 241;
                const double rate = secQuote(security, closed).fHSL;
                // The quote's turnover rate is a fraction here, not a percentage. The bounds get
                // 1% of slack for rounding in the float fields.
                QVERIFY2(rate > 0 && rate >= std::min(a, b) * 0.99 && rate <= std::max(a, b) * 1.01,
                    qPrintable(QStringLiteral("%1: turnover rate %2, chips turned over %3 to %4")
                                   .arg(date)
                                   .arg(rate)
                                   .arg(std::min(a, b))
                                   .arg(std::max(a, b))));
                ++checked;
            }
        }
        // Enough days lie clear of the average for the bounds to say something.
        QVERIFY2(checked >= 10, qPrintable(QString::number(checked)));
    }

    void widthSeries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::newRow("blue chips, short") << QStringLiteral("0105000016") << 3;
        QTest::newRow("own stock, middle") << kStock << 17;
    }
    // The width series must have one value per daily bar, each from 0 to 100, on exactly the dates
    // of the bars it is drawn under.
    void widthSeries()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        WidthIndicatorCalcReq req;
        req.sDtSecCode = code;
        req.eWidthType = kind;
        req.iCount = 500;
        const auto rsp = ask<WidthIndicatorCalcRsp>(req);
        QCOMPARE(rsp.vValue.size(), 500);
        const QVector<int> dates = barDates(code, 500);
        for (int i = 0; i < rsp.vValue.size(); ++i) {
            QCOMPARE(rsp.vValue[i].lDate, qint64(dates[dates.size() - 1 - i])); // newest first
            QVERIFY(rsp.vValue[i].fValue >= 0 && rsp.vValue[i].fValue <= 100);
        }
    }

    // Period 5 gives weekly values and period 1 gives no values at all. The current week is dated
    // by its latest trading day, here Thursday 13 August, even though the week is not over.
    void widthOtherPeriods()
    {
        WidthIndicatorCalcReq req;
        req.sDtSecCode = kStock;
        req.eWidthType = 3;
        req.iCount = 30;
        req.eKLineType = 5;
        const auto weeks = ask<WidthIndicatorCalcRsp>(req);
        QCOMPARE(weeks.vValue.size(), 30);
        QCOMPARE(weeks.vValue.first().lDate, qint64(20200813));
        for (int i = 1; i < weeks.vValue.size(); ++i)
            QVERIFY(weeks.vValue[i].lDate < weeks.vValue[i - 1].lDate);
        req.eKLineType = 1;
        QVERIFY(ask<WidthIndicatorCalcRsp>(req).vValue.isEmpty());
    }

    // Two codes must give two parameter sets. MACD subtracts a slow average from a fast one, so
    // the first period has to be shorter than the second, and the signal period has to be
    // positive.
    void macdParameters()
    {
        StockQueryReq req;
        req.vText = { kStock, QStringLiteral("0105000001") };
        const auto rsp = ask<StockCloudParamMACDRsp>(req);
        QCOMPARE(rsp.vParam.size(), size_t(2));
        for (const StockCloudParamMACD &p : rsp.vParam)
            QVERIFY(p.dParam1 > 0 && p.dParam1 < p.dParam2 && p.dParam3 > 0);
    }

    void indexAnalysis()
    {
        MarketAnalysisReq req;
        req.sDate = QStringLiteral("20200813");
        req.vSecCode = kIndexCodes;
        const auto rsp = ask<MarketAnalysisRsp>(req);
        QCOMPARE(rsp.vMarketAnalysisDesc.size(), 3);
        // The loop relies on the order of the request. The expected price and changes come from
        // the day's bar, so the page cannot disagree with the chart.
        for (int i = 0; i < 3; ++i) {
            const MarketAnalysisDesc &desc = rsp.vMarketAnalysisDesc[i];
            QCOMPARE(desc.sDtSecCode, kIndexCodes[i]);
            const DayBar bar = market().day(*market().security(desc.sDtSecCode), kClosed.date);
            QCOMPARE(desc.fNow, float(bar.close));
            QCOMPARE(desc.fChgValue, float(bar.close - bar.preClose));
            // The ratio is a fraction of the previous close: a rise from 3300 to 3333 is 0.01, not
            // 1.
            QVERIFY(std::abs(desc.fChgRatio - (bar.close - bar.preClose) / bar.preClose) < 1e-6);
            for (int trend : { desc.eDayTrend, desc.eWeekTrend, desc.eMonthTrend })
                QVERIFY(trend >= 0 && trend <= 3);
            QVERIFY(desc.eOperation >= 0 && desc.eOperation <= 6);
        }

        ProMarketAnaReq pro;
        pro.vSecCode = kIndexCodes;
        // The second request is asked at 10:30, so its price must be that of the 61st minute and
        // not the close of the day.
        const auto proRsp = ask<ProMarketAnaRsp>(pro, kMorning);
        QCOMPARE(proRsp.vProMarketAnaItem.size(), 3);
        // The four permitted verdicts read: trend rising, trend strengthening, trend falling,
        // trend weakening.
        const QStringList verdicts = { "趋势上升", "趋势转强", "趋势下跌", "趋势转弱" };
        for (const ProMarketAnaItem &item : proRsp.vProMarketAnaItem) {
            const Security &index = *market().security(item.sDtSecCode);
            const DayBar bar = market().day(index, kMorning.date);
            QCOMPARE(item.fPreClose, float(bar.preClose));
            QCOMPARE(item.fNow, float(market().minutes(index, kMorning.date, 61).last().price));
            QVERIFY(verdicts.contains(item.sTrend));
            QVERIFY(item.sComment.startsWith(index.name));
        }
    }

    void ranking_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::newRow("change descending") << 3 << 1;
        QTest::newRow("volume ascending") << 7 << 0;
        QTest::newRow("20-day change descending") << 6 << 1;
        QTest::newRow("short trend descending") << 9 << 1;
    }
    // Sorting must not drop rows: the ranking always holds every stock of the market. The order is
    // then checked between neighbours, with ties allowed.
    void ranking()
    {
        QFETCH(int, field);
        QFETCH(int, direction);
        MarketAnalysisOtherReqEx req;
        req.eSortField = field;
        req.eSortDir = direction;
        const auto rsp = ask<MarketAnalysisOtherRspEx>(req);
        const QList<MarketAnalysisOtherDescEx> &rows = rsp.vMarketAnalysisOtherDescEx;
        QCOMPARE(rows.size(), market().stocks().size());
        auto key = [field](const MarketAnalysisOtherDescEx &row) -> double {
            switch (field) {
            case 3:
                return row.fChgRatio;
            case 6:
                return row.fDay20;
            case 7:
                return double(row.iVolumn);
            default:
                // Ranks by the signal first and by its value second. Signal 30 with value 5 gives
                // 30005 and stays ahead of signal 20 with value 900, which gives 20900. This holds
                // as long as the value stays well below 1000.
                return row.stShortTrend.eSignal * 1000.0 + row.stShortTrend.iSignalValue;
            }
        };
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(direction == 1 ? key(rows[i - 1]) >= key(rows[i])
                                   : key(rows[i - 1]) <= key(rows[i]));
        for (const MarketAnalysisOtherDescEx &row : rows) {
            const Security *security = market().security(row.sDtSecCode);
            QVERIFY(security);
            QCOMPARE(row.sSecName, security->name);
            QVERIFY(withinLimit(row.fChgRatio, *security));
            QVERIFY(row.iVolumn > 0 && row.fAmount > 0);
            QVERIFY(QList<int>({ 1, 20, 30, 31 }).contains(row.stShortTrend.eSignal));
            QVERIFY(QList<int>({ 4, 5, 6, 7, 40, 41 }).contains(row.stLongTrend.eSignal));
        }
    }

    // Checks the plate list for order and for figures that fit together, then the row limit, and
    // finally that the second plate request covers the same plates.
    void plateRows()
    {
        PlateChanceReq req;
        req.iExtra0 = 20;
        const auto rsp = ask<PlateChanceRsp>(req);
        QVERIFY(rsp.vStPlateChance.size() >= 5);
        QSet<QString> codes;
        for (int i = 0; i < rsp.vStPlateChance.size(); ++i) {
            const StPlateChance &row = rsp.vStPlateChance[i];
            codes.insert(row.sDtSecCode);
            QCOMPARE(row.sDtSecCode.size(), 10);
            QVERIFY(!row.sSecName.isEmpty());
            if (i > 0)
                QVERIFY(row.fChgStrenth <= rsp.vStPlateChance[i - 1].fChgStrenth);
            QVERIFY(std::abs(row.fChgRatio) < 0.1);
            QVERIFY(row.lVolumn > 0 && row.fLTSZ > 0 && row.fZSZ >= row.fLTSZ);
            // The ratio must be derivable from the two figures in the same row, so amount and
            // value have to be in the same unit.
            QVERIFY(std::abs(row.fAmountRatio - row.fAmount / row.fLTSZ) < 1e-6);
            // Big orders' net volume, in lots as the row's volume: a real part of it.
            QVERIFY2(std::abs(row.fNetVolumn) >= 100 && std::abs(row.fNetVolumn) < row.lVolumn,
                qPrintable(QString::number(row.fNetVolumn)));
            QVERIFY(!row.vStCodeChance.isEmpty());
            QVERIFY(QList<int>({ 1, 20, 30, 31 }).contains(row.stShortTrend.eSignal));
        }
        // As no code may appear twice, the size of the set equals the number of rows; the loop
        // over the second reply uses the set as the list of known plates.
        QCOMPARE(codes.size(), rsp.vStPlateChance.size());

        // iExtra0 caps the number of rows: 20 is more than needed to see at least five plates, and
        // 3 cuts the list to exactly three.
        req.iExtra0 = 3;
        QCOMPARE(ask<PlateChanceRsp>(req).vStPlateChance.size(), 3);

        ProPlateChanceReq pro;
        pro.iExtra0 = 20;
        const auto proRsp = ask<ProPlateChanceRsp>(pro, kMorning);
        // Equal sizes here, together with the lookup of each code below, tie the plates at 10:30
        // to those at the close.
        QCOMPARE(proRsp.vProPlateChanceItem.size(), rsp.vStPlateChance.size());
        for (const ProPlateChanceItem &row : proRsp.vProPlateChanceItem) {
            QVERIFY(codes.contains(row.sDtSecCode));
            QVERIFY(QList<int>({ 0, 52, 53 }).contains(row.stCPSig.eSignal));
            QVERIFY(!row.vCodeChanceItem.isEmpty());
        }
    }

    // Checks a full page of 200 records, the page after it, and a request made in the middle of
    // the session.
    void unusualMovements()
    {
        UnusualRecordSecondReq req;
        req.iCount = 200;
        const auto first = ask<UnusualRecordSecondRsp>(req);
        QCOMPARE(first.vUnusualRecord.size(), 200);
        // Newest first within a page. Records may share a time, so equal neighbours are allowed.
        for (int i = 1; i < first.vUnusualRecord.size(); ++i)
            QVERIFY(first.vUnusualRecord[i].iTime <= first.vUnusualRecord[i - 1].iTime);
        for (const UnusualRecord &record : first.vUnusualRecord) {
            const Security *security = market().security(record.sDtSecCode);
            QVERIFY(security);
            // The list shows the stock's name in an 80-pixel slot: a name, never a sentence.
            QCOMPARE(record.sSecName, security->name);
            QVERIFY(std::abs(record.fChgSpeed) >= 0.0029);
            QVERIFY(std::abs(record.fChgRatio) <= security->limitRatio());
            // Related stocks come from the record's own industry, and the stock is never listed as
            // related to itself.
            for (const UnusualMarketRelateStock &related : record.vRelateStock) {
                QVERIFY(related.sDtSecCode != record.sDtSecCode);
                QCOMPARE(market().security(related.sDtSecCode)->industry, security->industry);
            }
        }

        // The next page continues strictly before the oldest record shown.
        req.iTime = first.vUnusualRecord.last().iTime;
        const auto next = ask<UnusualRecordSecondRsp>(req);
        QVERIFY(!next.vUnusualRecord.isEmpty());
        QVERIFY(next.vUnusualRecord.first().iTime < req.iTime);

        // Nothing from after the clock.
        const auto morning = ask<UnusualRecordSecondRsp>(UnusualRecordSecondReq(), kMorning);
        QVERIFY(!morning.vUnusualRecord.isEmpty());
        // Times are written as HHMMSS digits, so 103000 is 10:30:00 and plain integer comparison
        // puts them in order within the day.
        QVERIFY(morning.vUnusualRecord.first().iTime < 103000);
    }

    // For each kind of request, the groups that must come back and the number of named values in
    // the first group's newest entry. The groups are compared as a list, so they have to be given
    // in the order keys() returns them.
    void longShortSignals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<int>("keys");
        QTest::newRow("chart signals") << 0 << QList<int> { 1, 2 } << 9;
        QTest::newRow("width mode") << 1 << QList<int> { 1, 2 } << 9;
        QTest::newRow("candle pane") << 3 << QList<int> { 3 } << 26;
    }
    void longShortSignals()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, groups);
        QFETCH(int, keys);
        DuoKongSigReq req;
        req.sDtSecCode = kStock;
        req.eSigKind = kind;
        req.iCount = 500;
        const auto rsp = ask<DuoKongSigRsp>(req);
        QCOMPARE(rsp.mTrendSig.keys(), groups);
        const QVector<int> dates = barDates(kStock, 500);
        // value() returns a copy; binding it to a const reference keeps that copy alive until the
        // end of the function.
        const QList<BullBearTrendSigParam> &entries = rsp.mTrendSig.value(groups.first());
        QCOMPARE(entries.size(), 500);
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(entries[i].iDate, dates[dates.size() - 1 - i]); // newest first
        QCOMPARE(entries.first().mValue.size(), keys);
        // The third row expects group 3 alone, so the size of group 2's entries is checked just
        // for the kinds that return it.
        if (groups.contains(2))
            QCOMPARE(rsp.mTrendSig.value(2).first().mValue.size(), 11);
    }

    // The times are chosen off the full minute, at seconds 20 and 40, and at 09:26 before
    // continuous trading, where a bar built from completed minutes would lag behind the quote.
    void longShortDayIsTheQuotesDay_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::newRow("09:26, the opening match") << QTime(9, 26);
        QTest::newRow("09:30:20") << QTime(9, 30, 20);
        QTest::newRow("10:30:20") << QTime(10, 30, 20);
        QTest::newRow("13:00:40") << QTime(13, 0, 40);
    }

    // The long/short rows' newest bar is the day so far as the quote beside them shows it: the
    // opening match and the minute under way count.
    void longShortDayIsTheQuotesDay()
    {
        QFETCH(QTime, time);
        const MarketClock clock = exchangeAt(time);
        const Security *security = market().security(kStock);
        const SecQuote quote = secQuote(*security, clock);
        // Makes sure there is a price to compare with, so the test cannot pass on two zeros.
        QVERIFY(quote.fNow > 0);
        DuoKongSigReq req;
        req.sDtSecCode = kStock;
        req.eSigKind = 3;
        req.iCount = 20;
        const QList<BullBearTrendSigParam> entries
            = ask<DuoKongSigRsp>(req, clock).mTrendSig.value(3);
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first().iDate, clock.date);
        // The series holds double and the quote float, so the close is narrowed before the exact
        // comparison.
        QCOMPARE(float(entries.first().mValue.value(QStringLiteral("CLOSE"))), quote.fNow);
    }

    void controlFollowsTheHoldersCost_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("stock") << kStock;
        QTest::newRow("index") << QStringLiteral("0105000001");
        QTest::newRow("plate") << QStringLiteral("0120881001");
    }

    // The candle pane's control degree measures the close against what the holders paid, in the
    // same price: it moves with the price, up and down, and an index's or a plate's is no
    // different from a stock's (its amount is its members' shares, not its level).
    void controlFollowsTheHoldersCost()
    {
        QFETCH(QString, code);
        DuoKongSigReq req;
        req.sDtSecCode = code;
        req.eSigKind = 3;
        req.iCount = 250;
        const QList<BullBearTrendSigParam> entries = ask<DuoKongSigRsp>(req).mTrendSig.value(3);
        QCOMPARE(entries.size(), 250);
        QSet<double> values;
        int below = 0;
        for (const BullBearTrendSigParam &entry : entries) {
            const double close = entry.mValue.value(QStringLiteral("CLOSE"));
            const double cost = entry.mValue.value(QStringLiteral("COST"));
            // The band around the close catches a cost in the wrong unit. For an index, amount
            // divided by volume is a price per share of its members, far from the index level, and
            // would fall outside it.
            QVERIFY2(cost > 0.8 * close && cost < 1.25 * close,
                qPrintable(QStringLiteral("%1 at %2").arg(cost).arg(close)));
            const double control = entry.mValue.value(QStringLiteral("KONGPAN"));
            QVERIFY(control >= -100 && control <= 100);
            values.insert(control);
            below += control < 0;
        }
        // More than 100 different values among 250 bars rule out a series that is constant or
        // stuck at its limits of -100 and 100.
        QVERIFY2(values.size() > 100, qPrintable(QString::number(values.size())));
        // Both signs have to occur: at least 11 bars lie below zero and at least 11 do not.
        QVERIFY2(below > 10 && below < 240, qPrintable(QString::number(below)));
    }

    // The activity strip paints group 2's BUYSIG as areas above and below its middle line: the
    // series must be a signed level that holds for runs of bars, not a one-bar event flag, and
    // SELSIG mirrors it so that the middle line is 0.
    void activitySeriesHasRunsOfBothSigns()
    {
        DuoKongSigReq req;
        req.sDtSecCode = kStock;
        req.iCount = 500;
        const QList<BullBearTrendSigParam> entries = ask<DuoKongSigRsp>(req).mTrendSig.value(2);
        QCOMPARE(entries.size(), 500);
        int positive = 0, negative = 0, signChanges = 0, notFlags = 0;
        // Counts the bars on each side of zero, the values that are neither 0 nor 1, and the
        // changes of side. For the last count zero belongs to the lower side, because the test is
        // whether the value is above 0.
        for (int i = 0; i < entries.size(); ++i) {
            const double buy = entries[i].mValue.value(QStringLiteral("BUYSIG"));
            const double sell = entries[i].mValue.value(QStringLiteral("SELSIG"));
            QVERIFY(buy >= -100 && buy <= 100);
            QCOMPARE(sell, -buy);
            positive += buy > 0;
            negative += buy < 0;
            notFlags += buy != 0 && buy != 1;
            if (i > 0 && (buy > 0) != (entries[i - 1].mValue.value(QStringLiteral("BUYSIG")) > 0))
                ++signChanges;
        }
        QVERIFY2(positive > 100 && negative > 100,
            qPrintable(QStringLiteral("%1 above, %2 below").arg(positive).arg(negative)));
        QVERIFY(notFlags > 400);
        // Runs several bars long on average: a strip of areas, not a comb.
        QVERIFY2(signChanges > 5 && signChanges < entries.size() / 3,
            qPrintable(QString::number(signChanges)));
    }

    // Checks the buy and sell points against the chart's bars: price, order, alternation of the
    // two types and the gain of each period.
    void longShortPoints()
    {
        DuoKongBSPointReq req;
        req.sDtSecCode = kStock;
        req.iCount = 500;
        req.iExtra3 = 2;
        const auto rsp = ask<DuoKongBSPointRsp>(req);
        const QList<DuoKongBSPoint> &points = rsp.vDuoKongBSPoint;
        QVERIFY(points.size() >= 4);
        // At the closes of the bars the chart shows, in the market's own prices: the request
        // names no adjustment.
        KLineReq asked;
        asked.sDtSecCode = kStock;
        asked.iCount = 500;
        const QVector<KLineDesc> bars = klineReply(asked, kClosed).vKLineDesc;
        // Returns -1 for a date without a bar. No point can have that price, so a point on a day
        // the chart does not show fails the comparison. The literal is a float because the lambda
        // has no declared return type, and its returns must agree with fClose.
        auto closeOn = [&](int date) {
            for (const KLineDesc &bar : bars)
                if (bar.lDate == date)
                    return bar.fClose;
            return -1.0f;
        };
        for (int i = 0; i < points.size(); ++i) {
            QCOMPARE(points[i].fPrice, closeOn(points[i].iDate));
            // A period runs from one point to the next, and the last one to the close of the
            // newest bar. Points at 10.00 and 11.00 give the first a change of 0.10; if the newest
            // close is 10.45, the second gets -0.05. Unlike the signal entries, the points run
            // from the oldest to the newest.
            const double end = i + 1 < points.size() ? points[i + 1].fPrice : bars.last().fClose;
            QVERIFY(std::abs(points[i].fPeriodChg - (end - points[i].fPrice) / points[i].fPrice)
                < 1e-5);
            if (i > 0) {
                QVERIFY(points[i].iDate > points[i - 1].iDate);
                // Two neighbouring points may not be of the same type, so each point ends the
                // period that the one before it opened.
                QVERIFY(points[i].ePointType != points[i - 1].ePointType);
            }
            QVERIFY(points[i].ePointType == 1 || points[i].ePointType == 2);
        }

        // A list request with no fields set is answered with 20 items.
        DuoKongListReq list;
        QCOMPARE(ask<DuoKongListRsp>(list).vDuoKongListItem.size(), size_t(20));
    }
};

// The guiless main creates a core application, so the tests run without a display. The moc output
// is included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestStrategyFixtures)
#include "tst_strategyfixtures.moc"
