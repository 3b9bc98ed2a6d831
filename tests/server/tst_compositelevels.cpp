// An index's and a plate's level at every moment is its members' float value over its divisor:
// its snapshot, its minute line and its open are its members' prices of the same moment as their
// own replies give them, and its history moves as they do through their seals and ex-rights days.

#include "common/testcase.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/searchfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "server/exchangeclock.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// 上证指数, 深证成指 and 沪深300, then every plate.
QVector<const Security *> composites()
{
    QVector<const Security *> all;
    for (const char *code : { "0105000001", "0005399001", "0005399300" })
        all.push_back(market().security(QString::fromLatin1(code)));
    return all + market().plates();
}

// A level the members' prices make, within a price tick of it: the composite's and its previous
// close are each rounded to a tick, and a reply carries them as floats.
bool withinATick(double shown, double members)
{
    return std::abs(shown - members) <= 0.01 + 2e-7 * std::abs(members);
}

// A code's snapshot as getQuote answers it.
SecQuote quoteOf(const QString &code, const MarketClock &clock)
{
    QuoteReq request;
    request.vSecCode = { code };
    const QuoteRsp reply = quoteReply(request, clock);
    return reply.vSecQuote.empty() ? SecQuote() : reply.vSecQuote.front();
}

QString mismatch(const Security &composite, const QString &what, double shown, double members)
{
    return QStringLiteral("%1 %2: %3 %4, its members' %5")
        .arg(composite.code, composite.name, what)
        .arg(shown, 0, 'f', 3)
        .arg(members, 0, 'f', 3);
}

// What every stock's replies say at a moment: its snapshot and its minute line so far.
struct MembersAt
{
    QHash<QString, SecQuote> quotes;
    QHash<QString, QList<TrendDesc>> lines;

    explicit MembersAt(const MarketClock &clock)
    {
        QuoteReq request;
        for (const Security *stock : market().stocks())
            request.vSecCode.push_back(stock->code);
        for (const SecQuote &quote : quoteReply(request, clock).vSecQuote) {
            quotes.insert(quote.sDtSecCode, quote);
            TrendReq minutes;
            minutes.sDtSecCode = quote.sDtSecCode;
            lines.insert(quote.sDtSecCode, trendReply(minutes, clock).vTrendDesc);
        }
    }
};

} // namespace

class TestCompositeLevels : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void levelsAreTheMembersOfTheMoment_data();
    void levelsAreTheMembersOfTheMoment();
    void auctionStandsAtThePreviousClose();
    void historyMovesAsTheMembersDo_data();
    void historyMovesAsTheMembersDo();
};

void TestCompositeLevels::levelsAreTheMembersOfTheMoment_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    for (const QDate &date : { QDate(2026, 12, 14), QDate(2026, 12, 15) }) {
        for (const QTime &time :
            { QTime(9, 25), QTime(10, 30), QTime(13, 30), QTime(14, 55), QTime(15, 10) })
            QTest::addRow(
                "%s %s", qPrintable(date.toString(Qt::ISODate)), qPrintable(time.toString()))
                << date << time;
    }
}

// At the opening match, in each session and after the close, an index's and every plate's price,
// change, open and whole minute line are its members', each weighed by its float as its own
// snapshot gives it, at the prices their snapshots and minute lines give.
void TestCompositeLevels::levelsAreTheMembersOfTheMoment()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    const MarketClock clock = exchangeAt(time, date);
    const MembersAt members(clock);
    QStringList wrong;
    for (const Security *composite : composites()) {
        const SecQuote quote = quoteOf(composite->code, clock);
        TrendReq minutes;
        minutes.sDtSecCode = composite->code;
        const TrendRsp line = trendReply(minutes, clock);
        QVERIFY2(quote.fNow > 0 && !line.vTrendDesc.isEmpty(), qPrintable(composite->code));
        QCOMPARE(line.fPreClose, quote.fPreClose);
        double before = 0;
        double now = 0;
        double open = 0;
        QVector<double> points(line.vTrendDesc.size());
        for (const Security *member : market().memberStocks(*composite)) {
            const SecQuote &own = members.quotes[member->code];
            const QList<TrendDesc> &ownLine = members.lines[member->code];
            QVERIFY2(own.fNow > 0 && !ownLine.isEmpty(), qPrintable(member->code));
            // Its float, in the tens of thousands of shares the snapshot carries.
            const double weight = double(own.fLTGB) * 10000;
            before += weight * own.fPreClose;
            now += weight * own.fNow;
            open += weight * own.fOpen;
            // A member yet to trade in the minute under way stands at its minute before.
            for (int i = 0; i < points.size(); ++i)
                points[i] += weight * ownLine.at(std::min(i, int(ownLine.size()) - 1)).fNow;
        }
        const double preClose = quote.fPreClose;
        if (!withinATick(quote.fNow, preClose * now / before))
            wrong << mismatch(
                *composite, QStringLiteral("price"), quote.fNow, preClose * now / before);
        if (!withinATick(quote.fOpen, preClose * open / before))
            wrong << mismatch(
                *composite, QStringLiteral("open"), quote.fOpen, preClose * open / before);
        for (int i = 0; i < points.size(); ++i) {
            const TrendDesc &point = line.vTrendDesc.at(i);
            if (!withinATick(point.fNow, preClose * points.at(i) / before))
                wrong << mismatch(*composite, QStringLiteral("minute %1").arg(point.iMinute),
                    point.fNow, preClose * points.at(i) / before);
        }
        // The snapshot's price is its minute line's newest point.
        QCOMPARE(quote.fNow, line.vTrendDesc.last().fNow);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral("; "))));
}

// Before the opening match nothing has traded: an index or a plate stands at its previous close,
// whatever its members' indicative matches are, and its open is its members' matches at 09:25.
void TestCompositeLevels::auctionStandsAtThePreviousClose()
{
    const MarketClock auction = exchangeAt(QTime(9, 17), QDate(2026, 12, 14));
    const MarketClock match = exchangeAt(QTime(9, 25, 30), QDate(2026, 12, 14));
    for (const Security *composite : composites()) {
        const SecQuote quote = quoteOf(composite->code, auction);
        QCOMPARE(quote.fNow, quote.fPreClose);
        QCOMPARE(quote.fOpen, 0.0f);
        TrendReq ticks;
        ticks.sDtSecCode = composite->code;
        const TrendRsp matches = callAuctionReply(ticks, match);
        QCOMPARE(matches.vTrendDesc.size(), 41);
        for (int k = 0; k + 1 < matches.vTrendDesc.size(); ++k)
            QCOMPARE(matches.vTrendDesc.at(k).fNow, quote.fPreClose);
        QCOMPARE(matches.vTrendDesc.last().fNow, quoteOf(composite->code, match).fOpen);
    }
}

void TestCompositeLevels::historyMovesAsTheMembersDo_data()
{
    QTest::addColumn<QString>("code");
    for (const Security *composite : market().indices() + market().plates())
        QTest::newRow(qPrintable(composite->code)) << composite->code;
}

// A year of an index's or a plate's day bars runs on without a jump: each day opens from the
// close before it, and no day's change lies outside its members' changes that day, through the
// days its members seal at a limit and the days they go ex-rights, when their prices as traded
// drop but run on in the market's own prices (the divisor moves, the level does not).
void TestCompositeLevels::historyMovesAsTheMembersDo()
{
    QFETCH(QString, code);
    const Security *composite = market().security(code);
    const MarketClock closed = exchangeAt(QTime(15, 10), QDate(2026, 12, 15));
    KLineReq request;
    request.sDtSecCode = code;
    request.eKLineType = 4;
    request.iCount = 250;
    const QVector<KLineDesc> bars = klineReply(request, closed).vKLineDesc;
    QCOMPARE(bars.size(), 250);
    QHash<int, std::pair<double, double>> ranges;
    int seals = 0;
    int exRights = 0;
    for (const Security *member : market().memberStocks(*composite)) {
        for (const DayBar &day : market().dailyHistory(*member, closed.date, 250)) {
            const double change = day.close / day.preClose - 1;
            auto range = ranges.find(day.date);
            if (range == ranges.end())
                ranges.insert(day.date, { change, change });
            else
                *range = { std::min(range->first, change), std::max(range->second, change) };
            seals += market().sealOf(*member, day.date).side != 0;
        }
        for (const DividendInfo &event : dividendEvents(*member, closed))
            exRights += qint64(event.iExtra0) >= bars.first().lDate;
    }
    // The year saw its members seal and go ex-rights.
    QVERIFY(seals > 0);
    QVERIFY(exRights > 0);
    for (int k = 1; k < bars.size(); ++k) {
        const KLineDesc &bar = bars.at(k);
        const QString day = QString::number(bar.lDate);
        QVERIFY2(bar.fPreClose == bars.at(k - 1).fClose, qPrintable(day));
        const double change = double(bar.fClose) / bar.fPreClose - 1;
        // Each level is rounded to a tick.
        const double tick = 0.01 / bar.fPreClose + 1e-6;
        const std::pair<double, double> range = ranges.value(int(bar.lDate));
        QVERIFY2(change >= range.first - tick && change <= range.second + tick,
            qPrintable(QStringLiteral("%1: %2 %, its members %3 to %4 %")
                           .arg(day)
                           .arg(change * 100)
                           .arg(range.first * 100)
                           .arg(range.second * 100)));
    }
}

QTEST_GUILESS_MAIN(TestCompositeLevels)
#include "tst_compositelevels.moc"
