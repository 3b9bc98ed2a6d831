// What the synthetic market serves the quote side panel: trades newest first, the capital flow
// of every row by order size, stocks sealed at their limit-up, and a fund and a bond of their
// own.

#include "common/testcase.h"
#include "domain/commonsearch.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/searchfixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "server/exchangeclock.h"

#include <QTest>

#include <cmath>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// Sets just the minute, so the date stays the MarketClock default and replies for different
// minutes describe the same day.
MarketClock clockAt(int minutes)
{
    MarketClock clock;
    clock.minutesElapsed = minutes;
    return clock;
}

// Widening the first term to double makes the whole chain of additions double, so large amounts
// are not rounded to float at each step.
double flowSum(const RDQuoteSortDesc &r)
{
    return double(r.fMainBuy1) + r.fMainSell1 + r.fMainBuy2 + r.fMainSell2 + r.fMidBuy + r.fMidSell
        + r.fSmallBuy + r.fSmallSell;
}

// The relative part absorbs the rows' float rounding, and the added 1 keeps the check usable when
// both sums are close to 0. For 1,000,000 against 1,000,090 the allowance is about 101, so a
// difference of 90 passes.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-4 * std::max(std::fabs(a), std::fabs(b)) + 1;
}

} // namespace

class tst_SidePanelFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void tradesComeNewestFirst();
    void rowsCarryEveryOrderSize();
    void indicesAndPlatesSumTheirMembers_data();
    void indicesAndPlatesSumTheirMembers();
    void sealedStocks();
    void sealQueueMovesWithTheTrades();
    void fundAndBondStandApart();
};

// Fetches the whole tape once and uses it as the reference against which the smaller pages are
// compared, all at one clock so that no trade is added in between.
void tst_SidePanelFixtures::tradesComeNewestFirst()
{
    const MarketClock clock = clockAt(150);
    const Security &stock = *market().stocks().first();
    TickReq request;
    request.sDtSecCode = stock.code;
    // Far more than the day has trades, so the reply reaches back to the oldest one. The checks
    // near the end of the tape depend on that.
    request.iCount = 100000;
    const TickRsp all = tickReply(request, clock);
    // Also guards the fixed positions used below, such as at(59) and size() - 5.
    QVERIFY(all.vTickDesc.size() > 100);
    for (int i = 1; i < all.vTickDesc.size(); ++i)
        QVERIFY(all.vTickDesc.at(i - 1).iTime >= all.vTickDesc.at(i).iTime);
    QCOMPARE(all.vTickDesc.first().fPrice, secQuote(stock, clock).fNow);
    // An offset skips the newest trades.
    request.iStart = 10;
    request.iCount = 50;
    const TickRsp page = tickReply(request, clock);
    QCOMPARE(page.vTickDesc.size(), 50);
    QCOMPARE(page.vTickDesc.first(), all.vTickDesc.at(10));
    // 50 trades starting at index 10 end at index 10 + 50 - 1 = 59.
    QCOMPARE(page.vTickDesc.last(), all.vTickDesc.at(59));
    // Past the oldest trade: the rest, then nothing.
    request.iStart = all.vTickDesc.size() - 5;
    // iCount is still 50 here, so the reply has to be cut to the 5 trades left.
    QCOMPARE(tickReply(request, clock).vTickDesc.size(), 5);
    request.iStart = all.vTickDesc.size() + 5;
    QVERIFY(tickReply(request, clock).vTickDesc.isEmpty());
}

void tst_SidePanelFixtures::rowsCarryEveryOrderSize()
{
    const MarketClock clock = clockAt(120);
    for (const Security *stock : market().stocks().mid(0, 20)) {
        const RDQuoteSortDesc row = quoteSortRow(*stock, clock);
        // Checked one by one, because a size with no flow at all would go unnoticed in the sum
        // below.
        for (float flow : { row.fMainBuy1, row.fMainSell1, row.fMainBuy2, row.fMainSell2,
                 row.fMidBuy, row.fMidSell, row.fSmallBuy, row.fSmallSell })
            QVERIFY(flow > 0);
        // Together they are what was traded, in a plausible split.
        QVERIFY(flowSum(row) < 2.0 * row.fAmount);
        QVERIFY(row.fSmallBuy > row.fMainBuy2 * 0.5);
    }
}

void tst_SidePanelFixtures::indicesAndPlatesSumTheirMembers_data()
{
    QTest::addColumn<QString>("code");
    QTest::addRow("上证指数") << "0105000001";
    QTest::addRow("创业板指") << "0005399006";
    QTest::addRow("an industry plate") << market().plates().first()->code;
}

// Adds up buys less sells over the members for three order sizes and expects the same nets in the
// row of the index or plate.
void tst_SidePanelFixtures::indicesAndPlatesSumTheirMembers()
{
    QFETCH(QString, code);
    const MarketClock clock = clockAt(120);
    RDQuoteSortDesc row;
    QVERIFY(quoteSortRowOf(code, clock, &row));
    // A code without index constituents is taken as a plate, so one body serves both kinds of data
    // row.
    const QVector<const Security *> members
        = indexConstituents(code).isEmpty() ? market().plateMembers(code) : indexConstituents(code);
    // With no members the expected sums would all be 0 and the comparison would say nothing about
    // adding up.
    QVERIFY(!members.isEmpty());
    double mid = 0, small = 0, main = 0;
    for (const Security *member : members) {
        const RDQuoteSortDesc m = quoteSortRow(*member, clock);
        main += double(m.fMainBuy1) - m.fMainSell1;
        mid += double(m.fMidBuy) - m.fMidSell;
        small += double(m.fSmallBuy) - m.fSmallSell;
    }
    QVERIFY(near(double(row.fMainBuy1) - row.fMainSell1, main));
    QVERIFY(near(double(row.fMidBuy) - row.fMidSell, mid));
    QVERIFY(near(double(row.fSmallBuy) - row.fSmallSell, small));
    // The nets above would also agree if buys and sells were both missing, so the gross flows are
    // checked too.
    QVERIFY(row.fMidBuy > 0 && row.fSmallSell > 0);
}

void tst_SidePanelFixtures::sealedStocks()
{
    const MarketClock clock = clockAt(180);
    const QVector<const Security *> sealed = sidePanelSealedStocks(clock.date);
    QVERIFY(!sealed.isEmpty());
    QVERIFY(sealed.size() < 10);
    const Security *stock = nullptr;
    // Keeps the last stock sealed before minute 170. At minute 180 its seal is then more than ten
    // minutes old, and the book has to show it.
    for (const Security *s : sealed) {
        if (sidePanelSealPoint(*s, clock.date) < 170)
            stock = s;
    }
    QVERIFY(stock);
    QCOMPARE(stock->type, 1);
    const int point = sidePanelSealPoint(*stock, clock.date);

    // Bids at the limit with the sealed volume, five empty ask levels.
    const SecQuote quote = secQuote(*stock, clock);
    QCOMPARE(quote.fNow, quote.fLimitUp);
    QCOMPARE(quote.fHigh, quote.fLimitUp);
    QCOMPARE(quote.vBuyPrice.first(), quote.fLimitUp);
    // The queue at the limit is at least a tenth of the day's volume so far: with 50,000 lots
    // traded, 5,000 or more.
    QVERIFY(quote.vBuyVolumn.first() >= quote.lVolumn / 10);
    QCOMPARE(quote.vSellPrice, QList<float>({ 0, 0, 0, 0, 0 }));
    QCOMPARE(quote.vSellVolumn, QList<int32_t>({ 0, 0, 0, 0, 0 }));
    // The price ladder has a level exactly at the best bid.
    PriceTickReq ladder;
    ladder.sDtSecCode = stock->code;
    ladder.iCount = 10000;
    bool atBid = false;
    // Exact float equality is intended, as the level must carry the very price of the best bid.
    // The && is evaluated before the |=, so one matching level with volume is enough.
    for (const PriceTickDesc &level : priceTickReply(ladder, clock).vPriceTickDesc)
        atBid |= level.fPrice == quote.vBuyPrice.first() && level.lVolumn1 + level.lVolumn2 > 0;
    QVERIFY(atBid);
    // The list row shows it sealed too, with the seal amount of the book at the same moment.
    const RDQuoteSortDesc row = quoteSortRow(*stock, clock);
    QCOMPARE(row.fNow, row.fLimitUp);
    // Lots times price times 100 shares a lot: 2,000 lots at 11.00 make 2,200,000.
    QCOMPARE(row.fFDAmount, float(quote.vBuyVolumn.first()) * quote.vBuyPrice.first() * 100.0f);

    // Climbing there, and not sealed before.
    const QVector<MinutePoint> minutes = market().minutes(*stock, clock.date, 241);
    // The series is the whole day's 241 points, so this also covers the minutes after the clock's
    // 180: once sealed, the price stays at the limit to the close.
    for (int i = point; i < 241; ++i)
        QCOMPARE(float(minutes.at(i).price), quote.fLimitUp);
    // Needs a seal point of at least 15, since at() does not accept a negative index.
    QVERIFY(float(minutes.at(point - 15).price) < quote.fLimitUp);
    const SecQuote before = secQuote(*stock, clockAt(point - 15));
    QVERIFY(before.fNow < before.fLimitUp);
    QVERIFY(before.vSellPrice.first() > 0);
    // Other stocks keep their books.
    const Security *open
        = market().stocks().first() == stock ? market().stocks().at(1) : market().stocks().first();
    // A negative seal point means the stock does not seal that day. If the stock picked here seals
    // as well, the check is skipped.
    if (sidePanelSealPoint(*open, clock.date) < 0)
        QVERIFY(secQuote(*open, clock).vSellPrice.first() > 0);
}

// A sealed stock's queue at its limit is the book's level there: each trade at the limit takes its
// lots from it within a minute, and nothing moves it without a trade; the list row's 封单额 is what
// it holds at the same moment.
void tst_SidePanelFixtures::sealQueueMovesWithTheTrades()
{
    // The same day in the two forms the calls below take; change both together.
    const QDate day(2020, 8, 13);
    const int date = 20200813;
    int trades = 0;
    int sealed = 0;
    for (const Security *stock : market().stocks()) {
        // Leaves out stocks without a seal, those sealed at point 120, and those sealed too late
        // for the minutes walked below: a seal at 234 is kept, one at 235 is not.
        const LimitSeal seal = market().sealOf(*stock, date);
        if (seal.side == 0 || seal.fromIndex + 6 > 240 || seal.fromIndex == 120)
            continue;
        ++sealed;
        // A limit-up seal queues on the bid side and a limit-down seal on the ask side. The flag
        // picks the side, the limit price and the sign of fFDAmount throughout the loop.
        const bool up = seal.side > 0;
        // The minutes after the one it sealed in, second by second.
        const QTime from
            = QTime(9, 30).addSecs(60 * (seal.fromIndex + 1 + (seal.fromIndex >= 120 ? 89 : 0)));
        // Starts afresh for each stock, so the first second is not compared with another stock's
        // book.
        SecQuote before;
        for (int second = 0; second < 5 * 60; ++second) {
            const MarketClock clock = exchangeAt(from.addSecs(second), day);
            const SecQuote quote = secQuote(*stock, clock);
            const QString what = stock->code + QLatin1Char(' ') + from.addSecs(second).toString();
            QVERIFY2(quote.fNow == (up ? quote.fLimitUp : quote.fLimitDown), qPrintable(what));
            const int queue = (up ? quote.vBuyVolumn : quote.vSellVolumn).value(0);
            QVERIFY2(queue > 0, qPrintable(what));
            const float amount = float(queue) * quote.fNow * 100.0f;
            QCOMPARE(quoteSortRow(*stock, clock).fFDAmount, up ? amount : -amount);
            // value(0) gives 0 for an empty list, which is what the first pass reads from the
            // blank quote.
            const int was = (up ? before.vBuyVolumn : before.vSellVolumn).value(0);
            // The exact drop is checked just within a minute. The first second of a minute is left
            // out, as is a second with no earlier volume to subtract.
            const bool sameMinute = second % 60 != 0 && before.lVolumn > 0;
            if (quote.lVolumn == before.lVolumn) {
                QVERIFY2(queue == was || before.lVolumn == 0, qPrintable(what));
            } else if (sameMinute) {
                // A queue of 500 lots after 120 more have traded is 380. A queue of 100 would stop
                // at 1 instead of going below it, so the stock still shows as sealed.
                QVERIFY2(queue == std::max<qint64>(1, was - (quote.lVolumn - before.lVolumn)),
                    qPrintable(what + QStringLiteral(": %1 after %2").arg(queue).arg(was)));
                ++trades;
            }
            before = quote;
        }
    }
    // These two totals keep the test from passing on a day when the loop skipped nearly all stocks
    // or met hardly any trades.
    QVERIFY(sealed >= 3);
    QVERIFY2(trades > 30, qPrintable(QString::number(trades)));
}

void tst_SidePanelFixtures::fundAndBondStandApart()
{
    const MarketClock clock = clockAt(120);
    // The order matters: the fund comes first and the bond second, and the checks below read them
    // by position.
    QCOMPARE(fundAndBond().size(), 2);
    const Security &fund = fundAndBond().at(0);
    const Security &bond = fundAndBond().at(1);
    QCOMPARE(fund.type, 3);
    QCOMPARE(bond.type, 2);
    QCOMPARE(fund.code.mid(2, 2), QStringLiteral("03"));
    QCOMPARE(bond.code.mid(2, 2), QStringLiteral("02"));
    // Compares addresses, not contents: the market's lookup has to return the very object in
    // fundAndBond(). The contains(&fund) check on the indices relies on this, as it searches lists
    // of pointers.
    QCOMPARE(market().security(fund.code), &fund);

    // Quotes, trades and a book for the fund; no limits for either.
    QuoteReq request;
    // The quotes are read back in this order, the fund at 0 and the bond at 1.
    request.vSecCode = { fund.code, bond.code };
    const QuoteRsp quotes = quoteReply(request, clock);
    QCOMPARE(int(quotes.vSecQuote.size()), 2);
    QVERIFY(quotes.vSecQuote.at(0).fNow > 0);
    QCOMPARE(quotes.vSecQuote.at(0).vSellPrice.size(), 5);
    QCOMPARE(quotes.vSecQuote.at(0).fLimitUp, 0.0f);
    QVERIFY(quotes.vSecQuote.at(1).fNow > 50);
    TickReq ticks;
    ticks.sDtSecCode = bond.code;
    ticks.iCount = 50;
    QCOMPARE(tickReply(ticks, clock).vTickDesc.size(), 50);

    // In no board list, index or plate.
    for (int set = 1; set <= 6; ++set) {
        RDQuoteSortReq board;
        board.eSortSet = set;
        // Large enough to take a whole board in one reply, so that neither security can hide on a
        // later page.
        board.iCount = 10000;
        for (const RDQuoteSortDesc &row : quoteSortReply(board, clock).vRDQuoteSortDesc)
            QVERIFY(row.sDtSecCode != fund.code && row.sDtSecCode != bond.code);
    }
    for (const Security *index : market().indices())
        QVERIFY(!indexConstituents(index->code).contains(&fund));
    QVERIFY(platesOfStock(fund.code).isEmpty());
    QVERIFY(platesOfStock(bond.code).isEmpty());

    // The code search finds them.
    CommonSearchReq search;
    search.sKeyWord = bond.shortCode().toStdString();
    const CommonSearchRsp found = commonSearchReply(search, clock);
    // Exactly one hit, so the bond's short code must not also match another security.
    QCOMPARE(found.stSecResult.vSecInfo.size(), 1);
    QCOMPARE(found.stSecResult.vSecInfo.first().sDtSecCode, bond.code);
}

QTEST_GUILESS_MAIN(tst_SidePanelFixtures)
#include "tst_sidepanelfixtures.moc"
