// Where each figure of the local server's replies comes from: every figure of a moment is read
// from the book and the tape printed up to it, or from a company's own fixed figures (its shares,
// its reports), and every reply that carries a figure carries the same one.

#include "common/testcase.h"
#include "core/chinatime.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/fundamentals.h"
#include "fixtures/ipofixtures.h"
#include "fixtures/lhbfixtures.h"
#include "fixtures/marginfixtures.h"
#include "fixtures/marketanalysisfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/signalfixtures.h"
#include "fixtures/signalsupport.h"
#include "fixtures/strategyfixtures.h"
#include "fixtures/trendmarks.h"
#include "localserver/wire/localserver.h"
#include "server/exchangeclock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <functional>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// The moments every source is checked at: the call auction, a minute under way, lunch, the close.
const QTime kMoments[] = { QTime(9, 20, 0), QTime(10, 30, 20), QTime(11, 45, 0), QTime(15, 10, 0) };

// Compares with a tolerance that scales with the larger of the two magnitudes, plus an absolute
// 1e-9 so that two zeros, or a zero and rounding noise, still agree. With the default of 2e-5,
// 10.0000 and 10.0001 are near: they differ by 0.0001 where about 0.0002 is allowed. A NaN on
// either side makes the comparison false, so it counts as a mismatch.
bool near(double a, double b, double relative = 2e-5)
{
    // A relative of 0 leaves just the 1e-9, which turns the test into plain equality for whole
    // numbers held in doubles.
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b)) + 1e-9;
}

// Ten significant digits rather than the six that QString::arg gives a double by default. A
// mismatch in the seventh digit, such as 123456.78 against 123456.91, would otherwise print as the
// same number twice.
QString text(double value)
{
    return QString::number(value, 'g', 10);
}

// A figure that is not what its source says, named for the report.
void expect(
    QStringList &wrong, const QString &what, double shown, double source, double relative = 2e-5)
{
    // Appends to the list instead of asserting, so one run of a table line gathers its mismatches
    // across codes, and the test that called it decides at the end. The condition is a negated
    // near(), which is what makes a NaN from a division such as 0 / 0 show up as wrong.
    if (!near(shown, source, relative))
        wrong << QStringLiteral("%1: %2, its source %3").arg(what, text(shown), text(source));
}

// A mark that is not what its source says.
void expectMark(
    QStringList &wrong, const QString &what, const LongShortTag &shown, const LongShortTag &source)
{
    // Both parts of the mark are whole numbers and are compared exactly. Either one differing is
    // reported, with the four values in the message so that a wrong signal can be told from a
    // wrong count.
    if (shown.eSignal != source.eSignal || shown.iSignalValue != source.iSignalValue)
        wrong << QStringLiteral("%1: mark %2 (%3), its source %4 (%5)")
                     .arg(what)
                     .arg(shown.eSignal)
                     .arg(shown.iSignalValue)
                     .arg(source.eSignal)
                     .arg(source.iSignalValue);
}

// Every seventh stock, with the two the P/E was first seen jumping on.
QVector<const Security *> sampleStocks()
{
    // The stride takes the stocks at positions 0, 7, 14 and so on in the market's own order. The
    // two named codes are appended without a check for repeats, so one that also falls on the
    // stride appears twice. That does no harm to the checks, and a caller that counts per stock
    // must compare with the size of this list, as earningsRatioMovesWithThePrice does.
    QVector<const Security *> sample;
    const QVector<const Security *> stocks = market().stocks();
    for (int i = 0; i < stocks.size(); i += 7)
        sample.push_back(stocks.at(i));
    // The looked-up pointers go in as they come and are dereferenced by the callers, so both codes
    // have to exist in the market.
    for (const char *code : { "0101600060", "0101600009" })
        sample.push_back(market().security(QString::fromLatin1(code)));
    return sample;
}

// Indices first and then plates, in one list, because both are made of member stocks and go
// through the same memberStocks() checks. The list is built afresh on each call, so a caller may
// change its copy.
QVector<const Security *> composites()
{
    // A copy of the indices: the plates are appended to this local list and leave the market's own
    // list as it was.
    QVector<const Security *> all = market().indices();
    for (const Security *plate : market().plates())
        all.push_back(plate);
    return all;
}

// 上证指数, 深证成指, 沪深300, 人工智能 and 芯片: the composites whose flows are checked against
// their members' days of trades.
QVector<const Security *> flowComposites()
{
    // Kept to five codes because a flow check asks for minute series or day bars of every member
    // of each composite. A code added here must be known to the market, since the pointer is used
    // unchecked.
    QVector<const Security *> some;
    for (const char *code :
        { "0105000001", "0005399001", "0005399300", "0120885001", "0120885003" })
        some.push_back(market().security(QString::fromLatin1(code)));
    return some;
}

// A code's hot-money series: 1 its day's minutes, 2 its day bars (count of them); newest first.
QuoteAdaptCapitalDDZRsp hotMoneyOf(
    const QString &code, int series, int count, const MarketClock &clock)
{
    // The series picks which list of the reply the callers read: vDDZDesc after asking for series
    // 1, vAllDDZDesc after series 2. Reading the other one would compare against figures that were
    // not asked for.
    CapitalDDZReq request;
    request.sDtSecCode = code;
    request.eSeriesType = series;
    request.iCount = count;
    return capitalDDZReply(request, clock);
}

// The minute points of hot money a composite shows against its members' together, by minute.
void expectMembersMinutes(QStringList &wrong, const QString &what,
    const QList<CapitalDDZDesc> &shown, const QVector<QList<CapitalDDZDesc>> &members)
{
    // Keyed by the minute's time, so the members' series need not be of equal length or aligned by
    // position. The four sums are, in order, super-large bought, super-large sold, large bought
    // and large sold.
    QHash<qint64, std::array<double, 4>> sums;
    for (const QList<CapitalDDZDesc> &member : members) {
        for (const CapitalDDZDesc &point : member) {
            // operator[] inserts a zeroed array the first time a minute is met, so the additions
            // need no separate start.
            std::array<double, 4> &sum = sums[point.lTime];
            sum[0] += point.fMainBuy1;
            sum[1] += point.fMainSell1;
            sum[2] += point.fMainBuy2;
            sum[3] += point.fMainSell2;
        }
    }
    // The loop below walks the composite's own minutes and cannot notice one that is absent from
    // it. Comparing the counts covers that side: with 240 minutes shown and 241 among the members,
    // the missing one is reported here.
    if (shown.size() != sums.size())
        wrong << QStringLiteral("%1: %2 minutes, its members %3")
                     .arg(what)
                     .arg(shown.size())
                     .arg(sums.size());
    for (const CapitalDDZDesc &point : shown) {
        // value() yields four zeros for a minute no member has, so a composite that shows flow in
        // such a minute is reported against zero.
        const std::array<double, 4> sum = sums.value(point.lTime);
        const QString at = what + QLatin1Char(' ') + QString::number(point.lTime);
        expect(wrong, at + QStringLiteral(" super-large bought"), point.fMainBuy1, sum[0], 1e-5);
        expect(wrong, at + QStringLiteral(" super-large sold"), point.fMainSell1, sum[1], 1e-5);
        expect(wrong, at + QStringLiteral(" large bought"), point.fMainBuy2, sum[2], 1e-5);
        expect(wrong, at + QStringLiteral(" large sold"), point.fMainSell2, sum[3], 1e-5);
    }
}

// What the snapshot of a code shows at the clock: the one source of its figures of a moment.
SecQuote snapshotOf(const QString &code, const MarketClock &clock)
{
    // The lookup is dereferenced at once, so the code must be one the market knows. Codes taken
    // from replies are passed in here too, which makes a reply's unknown code a crash rather than
    // a reported mismatch.
    return secQuote(*market().security(code), clock);
}

// The price a snapshot values its shares at: its latest, or the previous close while it has none.
double valuedPrice(const SecQuote &quote)
{
    // A latest price of 0 means no trade yet, as in the call auction. A share with fNow 0 and a
    // previous close of 12.50 is then valued at 12.50, which keeps P/E, P/B and index sums from
    // dropping to zero before the open.
    return quote.fNow > 0 ? quote.fNow : quote.fPreClose;
}

// The day so far of a code as its K-line's day bars give it, with the closes before it.
QVector<KLineDesc> dayBars(const QString &code, const MarketClock &clock, int count)
{
    // The bars are read with the oldest first and the newest last. The count is an upper bound: a
    // share listed a short while ago gives fewer, so callers that index from the end must have
    // enough bars or check the size first.
    KLineReq request;
    request.sDtSecCode = code;
    request.eKLineType = 4;
    request.iCount = count;
    return klineReply(request, clock).vKLineDesc;
}

// Every row of a market list: set 1 the A shares, 100 the plates.
QVector<RDQuoteSortDesc> everyRowOf(int set, const MarketClock &clock)
{
    // The count is set far above the number of codes a list is expected to hold, so that the reply
    // is not cut to a page. The checks rely on having the full list, for instance when a stock is
    // looked up in it by code.
    RDQuoteSortReq request;
    request.eSortSet = set;
    request.eSortField = -1;
    request.iCount = 100000;
    return quoteSortReply(request, clock).vRDQuoteSortDesc;
}

RDQuoteSortDesc listRowOf(const QString &code, const MarketClock &clock)
{
    // The row is handed over by address to be filled, and whatever the call leaves untouched keeps
    // its default value. The same function serves stocks, indices and plates, so a composite's row
    // can be set beside its members' rows.
    RDQuoteSortDesc row;
    quoteSortRowOf(code, clock, &row);
    return row;
}

// One line of the table: a figure of a reply, where it comes from, and the figures it finds
// that its source does not give at a moment.
struct FieldSource
{
    // Names the reply and its fields. It goes into the name of the test row, so a failing row says
    // which figure is wrong. Like the source below, it is a plain pointer and must point to text
    // that lives as long as the table, as string literals do.
    const char *field;
    // The rule the check applies, in words. It is printed beside the field in the test row's name,
    // and has to be changed together with the code of the check.
    const char *source;
    // Returns one message per figure that departs from its source at the given clock; an empty
    // list means the line passes. The checks capture nothing and build their state on each call,
    // so the moments can be run in any order without affecting one another.
    std::function<QStringList(const MarketClock &)> mismatches;
};

// The lines are addressed by position: the data function puts the index into the row and the test
// looks the same index up again. The table is a function-local static, built on the first call and
// shared by both, so an index means the same line in both places.
const QVector<FieldSource> &fieldTable()
{
    static const QVector<FieldSource> table = {
        // An index's and a plate's level and flows: its members'.
        { "getQuote fNow, fOpen, fPreClose of an index or a plate",
            "its members' float value (their snapshots' float times their prices of the moment, "
            "opening matches and previous closes) over its divisor, within a price tick; its "
            "previous close until the opening match",
            [](const MarketClock &clock) {
                // Recomputes a composite's level from its members as a value-weighted average. The
                // float value at the previous closes stands for the composite's own previous
                // close, and the value now or at the open is scaled by the same factor, so the
                // divisor itself need not be known.
                QStringList wrong;
                for (const Security *composite : composites()) {
                    const SecQuote quote = snapshotOf(composite->code, clock);
                    // Before the opening match a composite has no level of its own: its price must
                    // be exactly its previous close and its open 0. The ratio check is skipped,
                    // because the members' opens are not there yet and would give an open of 0 by
                    // sum as well.
                    if (clock.inAuction()) {
                        if (quote.fNow != quote.fPreClose || quote.fOpen != 0)
                            wrong << QStringLiteral("%1 in the auction: %2, previous close %3")
                                         .arg(composite->code)
                                         .arg(double(quote.fNow))
                                         .arg(double(quote.fPreClose));
                        continue;
                    }
                    // The members' float value at three prices: the previous closes, the prices of
                    // the moment and the opening matches. The first is the denominator for both
                    // levels, so a composite without members would divide by zero here.
                    double before = 0;
                    double now = 0;
                    double open = 0;
                    for (const Security *member : market().memberStocks(*composite)) {
                        const SecQuote own = snapshotOf(member->code, clock);
                        // The factor of 10000 appears in all three sums and cancels in the ratio.
                        // What matters is the proportion between the members' floats.
                        const double weight = double(own.fLTGB) * 10000;
                        before += weight * own.fPreClose;
                        // valuedPrice() gives a member that has not traded its previous close, so
                        // it counts as unchanged. Taking its fNow of 0 would remove its whole
                        // weight and pull the composite down.
                        now += weight * valuedPrice(own);
                        open += weight * own.fOpen;
                    }
                    // Scales the composite's previous close by the members' change in value. With
                    // a previous close of 3000 and members worth 1000 before and 1010 now, the
                    // level is 3000 * 1010 / 1000 = 3030.
                    const auto expectLevel = [&](const char *what, double shown, double value) {
                        const double level = quote.fPreClose * value / before;
                        // One tick of 0.01, plus a small relative part for the precision of the
                        // figures. At a level of 3000 that allows 0.0106, at 12000 it allows
                        // 0.0124, so a level off by two ticks is still reported.
                        if (std::abs(shown - level) > 0.01 + 2e-7 * level)
                            wrong << QStringLiteral("%1 %2: %3, its members %4")
                                         .arg(composite->code, QLatin1String(what), text(shown),
                                             text(level));
                    };
                    expectLevel("price", quote.fNow, now);
                    expectLevel("open", quote.fOpen, open);
                }
                return wrong;
            } },
        { "getQuoteAdaptCapitalDDZ (minutes), getQuoteAdapt5DayCapitalDDZ of an index or a plate",
            "its members' together, minute by minute: each member's trades of the minute by side",
            [](const MarketClock &clock) {
                // Gathers the members' minute series for today and for the five earlier days, then
                // hands each set to expectMembersMinutes beside the composite's own series. The
                // sums are matched by minute, so a member with no trade in a minute simply adds
                // nothing.
                QStringList wrong;
                for (const Security *composite : flowComposites()) {
                    QVector<QList<CapitalDDZDesc>> today;
                    // Sized to five up front because the loop writes by day index. Entry d
                    // collects the members' series of the day at position d of their replies, and
                    // is compared with the composite's day at the same position, so both must list
                    // their days in the same order.
                    QVector<QVector<QList<CapitalDDZDesc>>> pastDays(5);
                    QuoteAdapt5DayCapitalReq days;
                    // One request reused for the members and then for the composite; just the code
                    // changes between the calls, which keeps the series type the same on both
                    // sides.
                    days.eSeriesType = 1;
                    for (const Security *member : market().memberStocks(*composite)) {
                        today.push_back(hotMoneyOf(member->code, 1, 500, clock).vDDZDesc);
                        days.sDtSecCode = member->code;
                        const QList<QList<CapitalDDZDesc>> own
                            = fiveDayCapitalReply(days, clock).vDayDDZDesc;
                        // A member may have fewer than five days, and then it fills the leading
                        // entries alone. The cap at five also keeps a longer reply from writing
                        // past pastDays.
                        for (int d = 0; d < std::min(5, int(own.size())); ++d)
                            pastDays[d].push_back(own.at(d));
                    }
                    expectMembersMinutes(wrong, composite->code + QStringLiteral(" today"),
                        hotMoneyOf(composite->code, 1, 500, clock).vDDZDesc, today);
                    days.sDtSecCode = composite->code;
                    const QList<QList<CapitalDDZDesc>> own
                        = fiveDayCapitalReply(days, clock).vDayDDZDesc;
                    // Reported on its own because the loop after it stops at the shorter length
                    // and would pass over missing days without a word. The days that are there are
                    // still compared.
                    if (own.size() != 5)
                        wrong << composite->code + QStringLiteral(": not five days");
                    for (int d = 0; d < std::min(5, int(own.size())); ++d)
                        expectMembersMinutes(wrong,
                            composite->code + QStringLiteral(" %1 days back").arg(d + 1), own.at(d),
                            pastDays.at(d));
                }
                return wrong;
            } },
        { "getQuoteAdaptCapitalDDZ (day bars), getPCQuoteSort, getPCQuotePortfiliSort flows of an "
          "index or a plate",
            "its members' together: the day's trades by side of each member, on the days its "
            "members' minutes make up (the day so far and the ten before)",
            [](const MarketClock &clock) {
                // Adds up the members' day bars by date and their list rows over the whole set,
                // then compares the composite's own bars and row with the two totals. Bars and
                // rows come from different replies, so both paths are held to the same members.
                QStringList wrong;
                for (const Security *composite : flowComposites()) {
                    QHash<qint64, std::array<qint64, 4>> sums;
                    // A list row used as an accumulator for the fields compared below. It depends
                    // on a default-constructed row starting at zero.
                    RDQuoteSortDesc members;
                    for (const Security *member : market().memberStocks(*composite)) {
                        for (const CapitalAllDDZDesc &bar :
                            hotMoneyOf(member->code, 2, 10, clock).vAllDDZDesc) {
                            // Grouped by the bar's day, so a member that has no bar for a day
                            // leaves that day's sum to the others. The amounts stay in 64-bit
                            // whole numbers, which lets the comparison below be exact.
                            std::array<qint64, 4> &sum = sums[bar.lTime];
                            sum[0] += bar.lBuy1;
                            sum[1] += bar.lSell1;
                            sum[2] += bar.lBuy2;
                            sum[3] += bar.lSell2;
                        }
                        const RDQuoteSortDesc row = listRowOf(member->code, clock);
                        members.fMainBuy1 += row.fMainBuy1;
                        members.fMainSell1 += row.fMainSell1;
                        members.fMidBuy += row.fMidBuy;
                        members.fSmallSell += row.fSmallSell;
                        members.lBuyVol1 += row.lBuyVol1;
                        members.lSellVol2 += row.lSellVol2;
                    }
                    const QString &code = composite->code;
                    const QList<CapitalAllDDZDesc> bars
                        = hotMoneyOf(code, 2, 10, clock).vAllDDZDesc;
                    // Catches a day the members have and the composite does not show, which the
                    // walk over the composite's bars cannot see.
                    if (bars.size() != sums.size())
                        wrong << QStringLiteral("%1: %2 days, its members %3")
                                     .arg(code)
                                     .arg(bars.size())
                                     .arg(sums.size());
                    for (const CapitalAllDDZDesc &bar : bars) {
                        const std::array<qint64, 4> sum = sums.value(bar.lTime);
                        // Sums of whole numbers carry no rounding, so a difference of a single
                        // share is a mismatch and no tolerance is given.
                        if (bar.lBuy1 != sum[0] || bar.lSell1 != sum[1] || bar.lBuy2 != sum[2]
                            || bar.lSell2 != sum[3])
                            wrong << QStringLiteral("%1 %2: %3 %4 %5 %6, its members %7 %8 %9 %10")
                                         .arg(code)
                                         .arg(bar.lTime)
                                         .arg(bar.lBuy1)
                                         .arg(bar.lSell1)
                                         .arg(bar.lBuy2)
                                         .arg(bar.lSell2)
                                         .arg(sum[0])
                                         .arg(sum[1])
                                         .arg(sum[2])
                                         .arg(sum[3]);
                    }
                    // The row is checked on a selection of its fields: money for the super-large,
                    // medium and small classes, and lots for the super-large and large ones.
                    // Between them they touch both the bought and the sold side.
                    const RDQuoteSortDesc row = listRowOf(code, clock);
                    expect(wrong, code + QStringLiteral(" row super-large bought"), row.fMainBuy1,
                        members.fMainBuy1, 1e-5);
                    expect(wrong, code + QStringLiteral(" row super-large sold"), row.fMainSell1,
                        members.fMainSell1, 1e-5);
                    expect(wrong, code + QStringLiteral(" row medium bought"), row.fMidBuy,
                        members.fMidBuy, 1e-5);
                    expect(wrong, code + QStringLiteral(" row small sold"), row.fSmallSell,
                        members.fSmallSell, 1e-5);
                    // With a relative tolerance of 0, near() has its 1e-9 left, so the two lot
                    // counts must be equal.
                    expect(wrong, code + QStringLiteral(" row super-large lots bought"),
                        double(row.lBuyVol1), double(members.lBuyVol1), 0);
                    expect(wrong, code + QStringLiteral(" row large lots sold"),
                        double(row.lSellVol2), double(members.lSellVol2), 0);
                }
                return wrong;
            } },
        // The other replies' figures.
        { "getQuote fPE",
            "market value over the earnings of the latest reports out (an index's or a plate's "
            "members' together)",
            [](const MarketClock &clock) {
                // Two rules in one check. A stock's P/E is its price over the earnings per share
                // of its latest report; a composite's is its members' total market value over
                // their total earnings.
                QStringList wrong;
                for (const Security *stock : sampleStocks()) {
                    const SecQuote quote = secQuote(*stock, clock);
                    const Report report = latestReport(*stock, clock.date);
                    // A report dated after the clock's day would give away earnings that are not
                    // yet public at that moment, and a date of 0 or less stands for none. Both are
                    // reported before the P/E itself is compared.
                    if (report.date <= 0 || report.date > clock.date)
                        wrong << stock->code + QStringLiteral(": no report out");
                    expect(wrong, stock->code, quote.fPE,
                        valuedPrice(quote) / report.earningsPerShare);
                }
                for (const Security *composite : composites()) {
                    // Its members valued as their own snapshots value them.
                    double value = 0;
                    // Sums first and one division at the end, not a mean of the members' ratios.
                    // Members worth 100 and 300 with earnings of 10 and 20 give 400 / 30 = 13.33,
                    // while the mean of their P/Es of 10 and 15 would be 12.5. The total earnings
                    // must not be zero.
                    double earnings = 0;
                    for (const Security *member : market().memberStocks(*composite)) {
                        value += secQuote(*member, clock).fZSZ;
                        earnings += fundamentalsOf(*member, clock.date).earnings;
                    }
                    expect(wrong, composite->code, secQuote(*composite, clock).fPE,
                        value / earnings, 1e-4);
                }
                return wrong;
            } },
        { "getQuote field 201 (P/B)", "market value over the book value of the latest reports out",
            [](const MarketClock &clock) {
                // The same numerator as the P/E check, price or previous close, over the book
                // value per share of the report that is the latest at the clock's date. The
                // snapshot carries the result in fExtra201.
                QStringList wrong;
                for (const Security *stock : sampleStocks()) {
                    const SecQuote quote = secQuote(*stock, clock);
                    expect(wrong, stock->code, quote.fExtra201,
                        valuedPrice(quote) / latestReport(*stock, clock.date).bookValuePerShare);
                }
                return wrong;
            } },
        { "getPCQuoteSort, getPCQuotePortfiliSort fPE", "the snapshot's",
            [](const MarketClock &clock) {
                QStringList wrong;
                // The stocks and the plates come from the market lists. The indices are asked for
                // by code through the portfolio reply, so that reply is tested as well, and the
                // rows are joined because the rule for them is the same.
                QVector<RDQuoteSortDesc> rows = everyRowOf(1, clock) + everyRowOf(100, clock);
                RDQuoteportfiliReq codes;
                for (const Security *index : market().indices())
                    codes.vSecCode.push_back(index->code);
                rows += portfiliReply(codes, clock).vRDQuoteSortDesc;
                for (const RDQuoteSortDesc &row : rows)
                    expect(wrong, row.sDtSecCode, row.fPE, snapshotOf(row.sDtSecCode, clock).fPE,
                        1e-4);
                return wrong;
            } },
        { "getPCQuoteSort, getPCQuotePortfiliSort prices, volumes, amount, turnover, values, "
          "speed, volume ratio",
            "the snapshot's",
            [](const MarketClock &clock) {
                // Holds sixteen figures of each list row against the snapshot of the same code at
                // the same clock. Stocks are taken from the market list and composites from the
                // portfolio reply, which covers both ways a row can reach a caller.
                QStringList wrong;
                RDQuoteportfiliReq codes;
                for (const Security *composite : composites())
                    codes.vSecCode.push_back(composite->code);
                const QVector<RDQuoteSortDesc> rows
                    = everyRowOf(1, clock) + portfiliReply(codes, clock).vRDQuoteSortDesc;
                for (const RDQuoteSortDesc &row : rows) {
                    const SecQuote quote = snapshotOf(row.sDtSecCode, clock);
                    const QString &code = row.sDtSecCode;
                    // Each entry pairs a label with the row's figure and the snapshot's. The
                    // labels begin with a space because they are appended straight to the code.
                    // The volumes are cast to double to fit the common type, which is exact up to
                    // 2^53.
                    const std::pair<const char *, std::pair<double, double>> figures[] = {
                        { " price", { row.fNow, quote.fNow } },
                        { " open", { row.fOpen, quote.fOpen } },
                        { " high", { row.fHigh, quote.fHigh } },
                        { " low", { row.fLow, quote.fLow } },
                        { " previous close", { row.fPreClose, quote.fPreClose } },
                        { " volume", { double(row.lVolumn), double(quote.lVolumn) } },
                        { " latest trade", { double(row.lCurVolumn), double(quote.lCurVolumn) } },
                        { " outer", { double(row.lOuterVolumn), double(quote.lOuterVolumn) } },
                        { " inner", { double(row.lInnerVolumn), double(quote.lInnerVolumn) } },
                        { " amount", { row.fAmount, quote.fAmount } },
                        { " turnover", { row.fHSL, quote.fHSL } },
                        { " free-float turnover", { row.fHSZ, quote.stOtherData.fHSZ } },
                        { " value", { row.fZSZ, quote.fZSZ } },
                        { " float value", { row.fLTSZ, quote.fLTSZ } },
                        { " speed", { row.fChgSpeed, quote.stOtherData.fChgSpeed } },
                        { " volume ratio", { row.fVolumnRatio, quote.fVolumnRatio } },
                    };
                    for (const auto &[what, values] : figures)
                        expect(
                            wrong, code + QLatin1String(what), values.first, values.second, 1e-5);
                }
                return wrong;
            } },
        { "getHSHKSort fNow, fAmount, fVolRatio, fPERatio, fPBRatio, fTotalMarketCZ, "
          "fCirculationCZ",
            "the snapshot's, which a pushed quote refreshes",
            [](const MarketClock &clock) {
                // The rows of the connect ranking are live quotes as well as holdings; this check
                // takes the quote part. A pushed quote overwrites these fields in place, so a row
                // that started from another source would visibly jump at the first push.
                QStringList wrong;
                HSHKSortReq request;
                request.eSortSet = E_HSHK_SORT_ALL;
                for (const HSHKSortDesc &row : hshkSortReply(request, clock).vSortDesc) {
                    const SecQuote quote = snapshotOf(row.sDtSecCode, clock);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" price"), row.fNow, quote.fNow);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" amount"), row.fAmount,
                        quote.fAmount);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" volume ratio"), row.fVolRatio,
                        quote.fVolumnRatio);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" P/E"), row.fPERatio, quote.fPE);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" P/B"), row.fPBRatio,
                        quote.fExtra201);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" value"), row.fTotalMarketCZ,
                        quote.fZSZ);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" float value"),
                        row.fCirculationCZ, quote.fLTSZ);
                }
                return wrong;
            } },
        { "getPCQuoteSort stCPSig",
            "the day's move against the close five trading days back, as the K-line's day bars "
            "give them (a plate's counting its members moving its way)",
            [](const MarketClock &clock) {
                // Recomputes each row's mark from the K-line and the snapshots. A stock's mark
                // takes 0 as its value, and a plate's takes the number of members moving its way,
                // which is why the shared lambda has the value as a parameter.
                QStringList wrong;
                // Works out the two changes that tradingSignalMark() needs: the day's change from
                // the row's own previous close, and the change from the close five trading days
                // back. The value is passed on unchanged.
                const auto check = [&](const RDQuoteSortDesc &row, int value) {
                    const QVector<KLineDesc> bars = dayBars(row.sDtSecCode, clock, 7);
                    // The close five trading days before the day of the clock.
                    const bool today = !bars.isEmpty() && bars.last().lDate == clock.date;
                    // With seven bars and today among them, today is at 6 and five days back is 7
                    // - 6 = 1. Without today, the newest bar is already one day back, so the base
                    // is 7 - 5 = 2. The code must have at least six or five bars respectively, or
                    // the index falls below zero.
                    const double base = bars.at(bars.size() - (today ? 6 : 5)).fClose;
                    const double now = row.fNow;
                    // Without a latest price there is no move to judge, so a default mark is
                    // expected. Computing it anyway would turn a price of 0 into a fall of 100 %.
                    const LongShortTag mark = now > 0
                        ? tradingSignalMark(
                            (now - row.fPreClose) / row.fPreClose, (now - base) / base, value)
                        : LongShortTag();
                    expectMark(wrong, row.sDtSecCode, row.stCPSig, mark);
                };
                const QVector<RDQuoteSortDesc> rows = everyRowOf(1, clock);
                // Stocks are sampled at every fifth row, while the plates below are all checked,
                // with their members counted one by one.
                for (int i = 0; i < rows.size(); i += 5)
                    check(rows.at(i), 0);
                for (const RDQuoteSortDesc &plate : everyRowOf(100, clock)) {
                    int rising = 0;
                    int falling = 0;
                    for (const Security *member : market().plateMembers(plate.sDtSecCode)) {
                        const SecQuote quote = secQuote(*member, clock);
                        // A member that has not traded gets a change of 0 and counts on neither
                        // side; subtracting from an fNow of 0 would make it a falling one.
                        const float change = quote.fNow > 0 ? quote.fNow - quote.fPreClose : 0;
                        // A member counts when its day's change and its speed point the same way.
                        // One that is up on the day but slipping at the moment is in neither
                        // count. The comparison yields 0 or 1, which is added.
                        rising += change > 0 && quote.stOtherData.fChgSpeed > 0;
                        falling += change < 0 && quote.stOtherData.fChgSpeed < 0;
                    }
                    // The plate's own direction picks the count. A plate exactly at its previous
                    // close is not above it and so takes the falling count.
                    check(plate, plate.fNow > plate.fPreClose ? rising : falling);
                }
                return wrong;
            } },
        { "getProPlateChance stCPSig, its leaders' fExtra6",
            "the plate's list row's signal; the leaders' snapshots' rise speed",
            [](const MarketClock &clock) {
                // The plate's mark is compared with the one in its list row, which the check of
                // getPCQuoteSort stCPSig derives from the bars. The two checks together tie this
                // reply to the K-line without repeating the calculation.
                QStringList wrong;
                ProPlateChanceReq request;
                request.iExtra0 = 100;
                for (const ProPlateChanceItem &item :
                    proPlateChanceReply(request, clock).vProPlateChanceItem) {
                    const RDQuoteSortDesc row = listRowOf(item.sDtSecCode, clock);
                    expectMark(wrong, item.sDtSecCode, item.stCPSig, row.stCPSig);
                    // A leader's code is carried in sExtra0 and its speed in fExtra6, so the first
                    // is used to find the snapshot that the second is compared with.
                    for (const CodeChanceItem &leader : item.vCodeChanceItem)
                        expect(wrong, leader.sExtra0 + QStringLiteral(" speed"), leader.fExtra6,
                            snapshotOf(leader.sExtra0, clock).stOtherData.fChgSpeed, 1e-4);
                }
                return wrong;
            } },
        { "getMarketAnalysisOtherEx fNow, fChgRatio, iVolumn, fAmount", "the snapshot's",
            [](const MarketClock &clock) {
                QStringList wrong;
                MarketAnalysisOtherReqEx request;
                const MarketAnalysisOtherRspEx reply = marketAnalysisOtherReply(request, clock);
                // Every third row is enough of a sample, since each row costs a snapshot of its
                // own.
                for (int i = 0; i < reply.vMarketAnalysisOtherDescEx.size(); i += 3) {
                    const MarketAnalysisOtherDescEx &row = reply.vMarketAnalysisOtherDescEx.at(i);
                    const SecQuote quote = snapshotOf(row.sDtSecCode, clock);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" price"), row.fNow, quote.fNow);
                    // A change is as near as its prices are, however small.
                    expect(wrong, row.sDtSecCode + QStringLiteral(" change"), 1 + row.fChgRatio,
                        quote.fNow > 0 ? quote.fNow / quote.fPreClose : 1, 1e-6);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" volume"), double(row.iVolumn),
                        double(quote.lVolumn));
                    expect(wrong, row.sDtSecCode + QStringLiteral(" amount"), row.fAmount,
                        quote.fAmount, 1e-4);
                }
                return wrong;
            } },
        { "getQuoteAdaptCapitalDDZ minutes and day bars",
            "each minute's trades by side, which the day's list row adds up",
            [](const MarketClock &clock) {
                // Adds the day's minutes by side and compares the totals with the list row, then
                // compares the newest day bar with the same row in lots. The twelve stocks are the
                // start of the sample, taken before the two named codes that are appended at its
                // end.
                QStringList wrong;
                for (const Security *stock : sampleStocks().mid(0, 12)) {
                    const RDQuoteSortDesc row = quoteSortRow(*stock, clock);
                    CapitalDDZReq request;
                    request.sDtSecCode = stock->code;
                    request.iCount = 20;
                    request.eSeriesType = 1;
                    double buy1 = 0, sell1 = 0, buy2 = 0, sell2 = 0;
                    for (const CapitalDDZDesc &minute : capitalDDZReply(request, clock).vDDZDesc) {
                        buy1 += minute.fMainBuy1;
                        sell1 += minute.fMainSell1;
                        buy2 += minute.fMainBuy2;
                        sell2 += minute.fMainSell2;
                    }
                    expect(wrong, stock->code + QStringLiteral(" super-large in"), buy1,
                        row.fMainBuy1, 1e-4);
                    expect(wrong, stock->code + QStringLiteral(" super-large out"), sell1,
                        row.fMainSell1, 1e-4);
                    expect(wrong, stock->code + QStringLiteral(" large in"), buy2, row.fMainBuy2,
                        1e-4);
                    expect(wrong, stock->code + QStringLiteral(" large out"), sell2, row.fMainSell2,
                        1e-4);
                    // The day bars' newest is the day so far, in shares.
                    request.eSeriesType = 2;
                    const QuoteAdaptCapitalDDZRsp bars = capitalDDZReply(request, clock);
                    // With no bars at all there is nothing newest to look at, and first() on an
                    // empty list must not be reached.
                    if (bars.vAllDDZDesc.isEmpty())
                        continue;
                    const CapitalAllDDZDesc &today = bars.vAllDDZDesc.first();
                    // The newest bar can belong to an earlier day, for instance before today's
                    // first trade. Comparing that one with today's row would mix two days, so the
                    // stock is passed over.
                    if (today.lTime != SignalSupport::chinaTime(clock.date))
                        continue;
                    // The row counts lots and the bar counts shares, so the row is multiplied by
                    // the stock's lot size: with a lot of 100, 12 lots must show as 1200 shares.
                    // Super-large and large are added together on both sides.
                    expect(wrong, stock->code + QStringLiteral(" day's large buys"),
                        double(today.lBuy1 + today.lBuy2),
                        double((row.lBuyVol1 + row.lBuyVol2) * stock->lotSize));
                    expect(wrong, stock->code + QStringLiteral(" day's large sells"),
                        double(today.lSell1 + today.lSell2),
                        double((row.lSellVol1 + row.lSellVol2) * stock->lotSize));
                }
                return wrong;
            } },
        { "getQuoteAdapt5DayCapitalDDZ, getQuoteAdaptCapitalDDZ earlier day bars",
            "each earlier day's trades by side, as its tape prints them",
            [](const MarketClock &clock) {
                // Ties three things together for each earlier day: the minutes of the five-day
                // reply, the bar of the same day, and the flows computed directly from that day's
                // trades. Both replies are compared with the third, so they cannot agree with each
                // other on a wrong figure.
                QStringList wrong;
                for (const Security *stock : sampleStocks().mid(0, 6)) {
                    QuoteAdapt5DayCapitalReq fiveDays;
                    fiveDays.sDtSecCode = stock->code;
                    const QuoteAdapt5DayCapitalRsp minutes = fiveDayCapitalReply(fiveDays, clock);
                    CapitalDDZReq request;
                    request.sDtSecCode = stock->code;
                    request.iCount = 10;
                    request.eSeriesType = 2;
                    const QuoteAdaptCapitalDDZRsp bars = capitalDDZReply(request, clock);
                    for (const QList<CapitalDDZDesc> &day : minutes.vDayDDZDesc) {
                        // Turns the time of the day's first minute into the China-time midnight of
                        // that day, which is the key the day bars carry. The day's list must not
                        // be empty, as its first point is read.
                        const qint64 midnight = SignalSupport::chinaTime(ChinaTime::dateNumber(
                            ChinaTime::fromSecsSinceEpoch(day.first().lTime).date()));
                        const auto bar
                            = std::find_if(bars.vAllDDZDesc.cbegin(), bars.vAllDDZDesc.cend(),
                                [&](const CapitalAllDDZDesc &b) { return b.lTime == midnight; });
                        // The search result is dereferenced further down, so a day without a bar
                        // is reported and left here.
                        if (bar == bars.vAllDDZDesc.cend()) {
                            wrong << QStringLiteral("%1: no bar of a day of its minutes")
                                         .arg(stock->code);
                            continue;
                        }
                        // The minutes' amounts share their day's trades as the bar's lots do:
                        // both are of the one day's flows.
                        double buy1 = 0;
                        for (const CapitalDDZDesc &minute : day)
                            buy1 += minute.fMainBuy1;
                        // Back from the midnight stamp to the yyyymmdd number that the tape and
                        // flow functions take.
                        const int date
                            = ChinaTime::dateNumber(ChinaTime::fromSecsSinceEpoch(midnight).date());
                        // The source side: the day's trades by side, classed into flows with no
                        // reply in between. Index 0 is the class the replies show as fMainBuy1 and
                        // lBuy1.
                        const CapitalFlows flows
                            = capitalFlows(*stock, date, daySidesOn(*stock, date, clock));
                        expect(wrong,
                            stock->code + QStringLiteral(" minutes of ") + QString::number(date),
                            buy1, flows.bought[0], 1e-4);
                        expect(wrong,
                            stock->code + QStringLiteral(" bar of ") + QString::number(date),
                            double(bar->lBuy1), double(flows.boughtLots[0] * stock->lotSize));
                    }
                }
                return wrong;
            } },
        { "getBullBearTrendList dMainNetVolume",
            "the day's main-force flows over its volume, as the list row has them",
            [](const MarketClock &clock) {
                // The net is super-large plus large lots bought, less the same sold, over the
                // day's volume. With 300 and 200 bought, 250 and 150 sold and a volume of 10000,
                // it is 100 / 10000 = 0.01. Numerator and denominator are both lots of the same
                // list row, so no lot size enters.
                QStringList wrong;
                BullBearTrendListReq request;
                request.vSignalType = { 1, 2, 3 };
                for (const BullBearTrendListItem &item :
                    bullBearTrendListReply(request, clock).vTrendListItem) {
                    const RDQuoteSortDesc row = listRowOf(item.sDtSecCode, clock);
                    const double net
                        = double(row.lBuyVol1 + row.lBuyVol2 - row.lSellVol1 - row.lSellVol2);
                    // A stock with no volume expects 0 instead of a division by zero. The
                    // tolerance is 1e-9 because the quotient is formed in doubles on this side and
                    // shown as one.
                    expect(wrong, item.sDtSecCode, item.dMainNetVolume,
                        row.lVolumn > 0 ? net / double(row.lVolumn) : 0, 1e-9);
                }
                return wrong;
            } },
        { "getUnusualRecordSecond iTime, fChgRatio",
            "the trade of the move, at the minute's price, in the day's tape",
            [](const MarketClock &clock) {
                // Each record claims a trade at a certain time. The check finds a tick with
                // exactly that time in the stock's tape and derives the change from its price, so
                // a record at a time when nothing traded is reported.
                QStringList wrong;
                UnusualRecordSecondReq request;
                request.iCount = 40;
                for (const UnusualRecord &record :
                    unusualRecordReply(request, clock).vUnusualRecord) {
                    TickReq ticks;
                    ticks.sDtSecCode = record.sDtSecCode;
                    // A count large enough for the whole day, since the trade looked for may lie
                    // far from the newest one.
                    ticks.iCount = 100000;
                    const SecQuote quote = snapshotOf(record.sDtSecCode, clock);
                    const QList<TickDesc> tape = tickReply(ticks, clock).vTickDesc;
                    // Takes the first tick with that time in the reply's order. If several trades
                    // share the time, this one's price is the one the record is held to.
                    const auto trade = std::find_if(tape.cbegin(), tape.cend(),
                        [&](const TickDesc &tick) { return tick.iTime == record.iTime; });
                    if (trade == tape.cend()) {
                        wrong << QStringLiteral("%1: no trade at %2")
                                     .arg(record.sDtSecCode)
                                     .arg(record.iTime);
                        continue;
                    }
                    expect(wrong, record.sDtSecCode + QStringLiteral(" change"),
                        1 + record.fChgRatio, trade->fPrice / quote.fPreClose, 1e-6);
                }
                return wrong;
            } },
        { "IPO calendar peissuea, stockpe, industrypegg",
            "the issue's and the estimate's price over the prospectus's earnings, as the "
            "share's snapshots read them; the industry plate's snapshot at the close it was "
            "priced on, or the latest one out",
            [](const MarketClock &clock) {
                // Checks four P/Es per issue: at the issue price, at the estimated price, as
                // quoted once listed, and the industry's. The first three share one earnings
                // figure, the report in force on the purchase date.
                QStringList wrong;
                IpoQuery query;
                // The newest issues: an industry's P/E costs its plate's day.
                query.pageSize = 40;
                const QJsonArray rows = ipoCalendar(query, clock).value("rows").toArray();
                for (const QJsonValue &value : rows) {
                    const QJsonObject row = value.toObject();
                    const Security *share = market().security(row.value("securitycode").toString());
                    // The date arrives as text. Its first ten characters are the day, which
                    // becomes a yyyymmdd number that can be compared with report dates.
                    const int purchase = ChinaTime::dateNumber(
                        QDate::fromString(row.value("purchasedate").toString().left(10),
                            QStringLiteral("yyyy-MM-dd")));
                    // The P/E of a price is that price over the earnings the share's quotes read.
                    const double eps = latestReport(*share, purchase).earningsPerShare;
                    // An issue price of 0 means the issue is not priced yet, and there is no P/E
                    // to compare.
                    if (row.value("issueprice").toDouble() > 0)
                        expect(wrong, share->code + QStringLiteral(" issue"),
                            row.value("peissuea").toDouble(),
                            std::round(row.value("issueprice").toDouble() / eps * 100) / 100, 1e-3);
                    // The calendar shows two decimals, so the expected value is rounded the same
                    // way before the comparison: a P/E of 23.456 becomes 23.46. Left unrounded,
                    // small ratios would miss the 1e-3 tolerance.
                    expect(wrong, share->code + QStringLiteral(" estimate"),
                        row.value("stockpe").toDouble(),
                        std::round(row.value("ycjg").toDouble() / eps * 100) / 100, 1e-3);
                    // The quoted P/E is over these same earnings just as long as no newer report
                    // has replaced the one dated on the purchase day. After that the share's
                    // quotes read other earnings and the comparison would not hold.
                    if (market().listedOn(*share, clock.date)
                        && latestReport(*share, clock.date).date == purchase) {
                        const SecQuote quote = secQuote(*share, clock);
                        expect(wrong, share->code + QStringLiteral(" quoted"), quote.fPE,
                            valuedPrice(quote) / eps, 1e-5);
                    }
                    // The industry's plate is found by its name within plate set 101, because a
                    // plate in another set could bear the same name. The pointer is dereferenced
                    // below, so an industry without a plate there would crash the test.
                    const Security *industry = nullptr;
                    for (const Security *plate : market().plates())
                        if (plate->plateSet == 101 && plate->name == share->industry)
                            industry = plate;
                    // An issue still to be priced shows the latest close the clock has.
                    const bool closed = clock.minutesElapsed >= 241 && !clock.trading();
                    MarketClock priced;
                    // The earlier of the eve of the purchase and the latest close out; yyyymmdd
                    // numbers order like dates, so std::min serves. For a purchase on 20261215 the
                    // eve is 20261214. If the latest close is that of 20261211, the issue lies
                    // ahead and 20261211 is used.
                    priced.date = std::min(SyntheticMarket::previousTradingDay(purchase),
                        closed ? clock.date : SyntheticMarket::previousTradingDay(clock.date));
                    priced.minutesElapsed = 241;
                    expect(wrong, share->code + QStringLiteral(" industry"),
                        row.value("industrypegg").toDouble(),
                        std::round(secQuote(*industry, priced).fPE * 100) / 100, 1e-3);
                }
                return wrong;
            } },
        { "margin StockTrend rzmre, rzrqzb",
            "the day's traded amount as its K-line bar gives it; the balances over the float's "
            "value at the close",
            [](const MarketClock &clock) {
                // Takes six days of margin records per stock and checks the financing bought and
                // the balances' share of the float on each of them but the oldest. Stocks outside
                // margin trading have no records and are skipped.
                QStringList wrong;
                for (const Security *stock : sampleStocks().mid(0, 20)) {
                    if (!hasMarginData(*stock))
                        continue;
                    const QJsonArray days = marginStock(stock->code, 0, 6, clock);
                    // The records can lag behind the clock, so the K-line is asked for the
                    // records' own newest day. Bars at the clock would be shifted against the
                    // records by the days not yet published.
                    const int newest = ChinaTime::dateNumber(QDate::fromString(
                        days.first().toObject().value("tradedate").toString().left(10),
                        QStringLiteral("yyyy-MM-dd")));
                    // A clock with the date alone set, its other fields at their defaults, is what
                    // these tests use for a day that is over.
                    MarketClock closed;
                    closed.date = newest;
                    const QVector<KLineDesc> bars = dayBars(stock->code, closed, 6);
                    // The records run from newest to oldest and the bars the other way, so record
                    // k goes with bar size - 1 - k. The loop stops one short because each day
                    // needs the balance of the day before it, and the oldest record serves as that
                    // base.
                    for (int k = 0; k + 1 < days.size(); ++k) {
                        const QJsonObject day = days.at(k).toObject();
                        const QJsonObject before = days.at(k + 1).toObject();
                        const double amount = double(bars.at(bars.size() - 1 - k).lAmount);
                        // The change in the financing balance over the day, which is what was
                        // bought on credit less what was repaid.
                        const double financed
                            = day.value("rzye").toDouble() - before.value("rzye").toDouble();
                        // Financing buys are 12 % of the day's amount, or the balance's rise plus
                        // 5 % of the amount where that is more. For an amount of 100, a rise of 10
                        // gives max(12, 15) = 15 and a fall of 5 gives max(12, 0) = 12. The second
                        // term keeps the repayments implied by the two figures from going
                        // negative.
                        expect(wrong, stock->code + QStringLiteral(" financing bought"),
                            day.value("rzmre").toDouble(),
                            std::max(amount * 0.12, financed + amount * 0.05), 1e-6);
                        // Both balances over the float's value at the close, as a percentage:
                        // balances of 500 million on a float worth 10 billion show as 5.
                        expect(wrong, stock->code + QStringLiteral(" balances' share"),
                            day.value("rzrqzb").toDouble(),
                            (day.value("rzye").toDouble() + day.value("rqye").toDouble())
                                / (double(stock->floatShares) * day.value("qfqgj").toDouble())
                                * 100);
                    }
                }
                return wrong;
            } },
        { "getStrategyPCDetail 入选天数, 入选价",
            "the pools of the trading days before; the close of the day before the first",
            [](const MarketClock &clock) {
                // Checks each pooled stock's count of days by asking for the pools of the earlier
                // days one at a time, then its entry price against the bar before the first of
                // those days. Column 6 holds the count and column 5 the price.
                QStringList wrong;
                StraPCDetailReq request;
                request.iStrategyId = 6;
                const StraPCDetailRsp today = strategyPCDetailReply(request, clock);
                // No pool at this moment leaves nothing to check, and the line passes.
                if (today.vDate.isEmpty())
                    return wrong;
                const int date = today.vDate.first();
                // The pool of another day by the same strategy: a copy of the request with the
                // date filled in, answered at the same clock and cut down to its codes.
                const auto poolOf = [&](int day) {
                    StraPCDetailReq earlier = request;
                    earlier.iDate = day;
                    QStringList codes;
                    for (const StraStockData &stock :
                        strategyPCDetailReply(earlier, clock).vStockData)
                        codes << stock.sDtSecCode;
                    return codes;
                };
                for (const StraStockData &stock : today.vStockData) {
                    const qint64 daysIn = stock.vFieldValue.at(6).lValue;
                    // Walks back from the pool's date. A count of 3 steps twice, through the two
                    // trading days before, and must find the stock in both pools; day then rests
                    // on the first day of the stay. A count of 1 skips the loop and leaves day at
                    // the pool's date.
                    int day = date;
                    for (int k = 1; k < daysIn; ++k) {
                        day = SyntheticMarket::previousTradingDay(day);
                        if (!poolOf(day).contains(stock.sDtSecCode))
                            wrong << QStringLiteral("%1: in for %2 days, out %3 days back")
                                         .arg(stock.sDtSecCode)
                                         .arg(daysIn)
                                         .arg(k);
                    }
                    // The day before the stay began. The stock must be absent from this pool, or
                    // the count is too short, and its close on this day is the entry price.
                    const int eve = SyntheticMarket::previousTradingDay(day);
                    // A count that has reached 60 is not required to have begun there, so the
                    // absence on the eve is tested for shorter stays.
                    if (daysIn < 60 && poolOf(eve).contains(stock.sDtSecCode))
                        wrong << QStringLiteral("%1: in for %2 days, in the day before too")
                                     .arg(stock.sDtSecCode)
                                     .arg(daysIn);
                    MarketClock closed;
                    closed.date = eve;
                    expect(wrong, stock.sDtSecCode + QStringLiteral(" entry"),
                        stock.vFieldValue.at(5).dValue,
                        dayBars(stock.sDtSecCode, closed, 1).constLast().fClose, 1e-6);
                }
                return wrong;
            } },
    };
    return table;
}

// --- The published figures: 龙虎榜, 融资融券, 陆股通, the IPO calendar and the limit-ups ---------

// The trading day before the day of the market's moment (上日).
int sessionBefore(const MarketClock &clock)
{
    // The day is taken from the market's moment rather than from clock.date, turned into a China
    // date, and then stepped back one trading day. The five-day gain in ipoMismatches ends on this
    // day.
    return SyntheticMarket::previousTradingDay(
        ChinaTime::dateNumber(ChinaTime::fromSecsSinceEpoch(clock.marketTime()).date()));
}

// Sets the date and leaves the other fields at their defaults, which the checks here use for a
// finished day. It lets a published figure be compared with its own day's bar whatever the moment
// being tested.
MarketClock closeOf(int date)
{
    MarketClock closed;
    closed.date = date;
    return closed;
}

// Reads the first ten characters, so a date with a time behind it works as well: "2026-12-15
// 00:00:00" becomes 20261215.
int dateOf(const QString &text)
{
    return ChinaTime::dateNumber(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")));
}

// Every row of the IPO calendar at the clock, over as many pages as it takes.
QVector<QJsonObject> ipoRows(const MarketClock &clock)
{
    IpoQuery query;
    query.pageSize = 200;
    QVector<QJsonObject> rows;
    // Starts at the query's default page and returns once the page number has reached the page
    // count the reply gives. With 450 rows at 200 a page that is three requests. An empty calendar
    // with a page count of 0 returns after the first, so the loop ends there too.
    for (;; ++query.pageNo) {
        const QJsonObject page = ipoCalendar(query, clock);
        for (const QJsonValue &row : page.value(QStringLiteral("rows")).toArray())
            rows.append(row.toObject());
        if (query.pageNo >= page.value(QStringLiteral("pages")).toInt())
            return rows;
    }
}

// Two decimals with halves going away from zero, so gains and losses round alike: 23.456 gives
// 23.46 and -23.456 gives -23.46.
double round2(double value)
{
    return std::round(value * 100) / 100;
}

// The IPO calendar's figures of a listed share at the clock, as its day bars give them as far as
// the clock has them: its price the latest close, the first day's open and close, the limit-up
// days from the first on (a day still trading counts while it stands at the limit), and the five
// days to the close of the session before today's, from its issue price while it has fewer.
QStringList ipoMismatches(const MarketClock &clock)
{
    // Rebuilds six calendar figures of each row from the share's day bars alone. It is a line of
    // publishedTable() and is also called by ipoFiguresAreOfTheirMoment with clocks around a
    // listing day, so it has to work for shares that have no bar yet.
    QStringList wrong;
    const int before = sessionBefore(clock);
    for (const QJsonObject &row : ipoRows(clock)) {
        const Security *share = market().security(row.value("securitycode").toString());
        const QString code = share->code;
        const double issue = row.value("issueprice").toDouble();
        // The first bar stands for the listing day as long as the share has no more than 100 day
        // bars; the first day's figures and the limit-up run below depend on that.
        const QVector<KLineDesc> bars = dayBars(code, clock, 100);
        // ChiNext and Star shares are judged by their first day's open and close. Those of the
        // other boards are judged by their run of limit-up days, so the two groups fill different
        // columns and the unused ones stay 0.
        const bool growth = share->board == Board::ChiNext || share->board == Board::Star;
        // The number of shares the profit is reckoned on: 1000 in market 1 and 500 in the other.
        const int lot = share->market == 1 ? 1000 : 500;
        // These zeros are the expected values of a share that has no bar yet, and of the columns
        // that do not apply to its board.
        double price = 0, profit = 0, openGain = 0, closeGain = 0, gain = 0;
        int limitUps = 0;
        if (!bars.isEmpty()) {
            price = bars.last().fClose;
            // The close the profit is taken at. It starts as the first day's, which is final for a
            // growth board and for a share that never closed at its limit.
            double sold = bars.first().fClose;
            if (growth) {
                openGain = round2((bars.first().fOpen / issue - 1) * 100);
                closeGain = round2((bars.first().fClose / issue - 1) * 100);
            } else {
                // Counts limit-up closes from the first day on and stops at the first day that
                // misses. With an issue price of 10 and closes of 14.40, 15.84 and 17.42 at the
                // limit, then 17.00 below it, the count is 3 and the sale is at 17.42, a profit of
                // 7420 on 1000 shares. A bar without a limit price ends the run.
                for (; limitUps < bars.size() && bars.at(limitUps).fLimitUp > 0
                     && bars.at(limitUps).fClose >= bars.at(limitUps).fLimitUp - 1e-4;
                     ++limitUps)
                    sold = bars.at(limitUps).fClose;
            }
            profit = round2((sold - issue) * lot);
            // Six closes span five days' change. With six bars the first is the base: 20 to 25
            // gives 25 %. With fewer the share has not traded that long, and the issue price is
            // the base: 10 to 16 gives 60 %.
            const QVector<KLineDesc> week = dayBars(code, closeOf(before), 6);
            // Without a bar on that very session, as on the listing day, the gain stays 0. The
            // date is compared because the last bar could otherwise be of an older day.
            if (!week.isEmpty() && week.last().lDate == before)
                gain = round2(
                    (week.last().fClose / (week.size() == 6 ? week.first().fClose : issue) - 1)
                    * 100);
        }
        // Shown and expected values are both rounded to cents and may fall on opposite sides of a
        // half, so a difference of one cent passes. The relative part matters for large profits:
        // at 7420 the allowance is about 0.018.
        const auto near2 = [&](const char *what, double shown, double source) {
            if (std::abs(shown - source) > 0.011 + 1e-6 * std::abs(source))
                wrong << QStringLiteral("%1 %2: %3, its bars %4")
                             .arg(code, QLatin1String(what), text(shown), text(source));
        };
        // The price comes as text in the row, unlike the other figures, and text that is empty or
        // not a number reads as 0.
        near2("price", row.value("price").toString().toDouble(), price);
        near2("profit", row.value("profit").toDouble(), profit);
        near2("openGain", row.value("openGain").toDouble(), openGain);
        near2("closeGain", row.value("closeGain").toDouble(), closeGain);
        near2("gain", row.value("gain").toDouble(), gain);
        near2("connecteddays", row.value("connecteddays").toInt(), limitUps);
    }
    return wrong;
}

// The trading days a reply of published figures names at the clock, newest last.
QVector<int> topTenDays(const MarketClock &clock)
{
    GgtTradeDateReq request;
    request.iCount = 2;
    QVector<int> days;
    for (const int date : ggtTradeDateReply(request, clock).vTradeDate)
        days.append(date);
    return days;
}

// Same form and same use as fieldTable(), for replies about whole trading days. Such figures can
// be of an earlier day than the clock's, so most checks first find the day the reply is about and
// then read the bars at the close of that day.
const QVector<FieldSource> &publishedTable()
{
    static const QVector<FieldSource> table = {
        { "IPO calendar price, profit, connecteddays, openGain, closeGain, gain",
            "the share's day bars as far as the clock has them; the five days to the close of "
            "the session before today's",
            &ipoMismatches },
        { "getLHBStockListExt fNow, dZhangdiefu, dAmount, net buy; getLHBStockDetailExt "
          "fExtra3, fExtra4, dTurnover",
            "the listed day's bar (a three-day listing's amount its three bars'), its "
            "departments' buys less sells",
            [](const MarketClock &clock) {
                // Takes the first date of the history and checks each listed stock three ways:
                // price and change against the day's bar, amount against one or three bars, and
                // the list's totals against the departments in the detail reply.
                QStringList wrong;
                const QList<QString> dates = lhbHistoryDateReply(LHBHistoryDateReq(), clock).vDate;
                // An empty history is returned as a failure: without it the line would pass with
                // nothing compared.
                if (dates.isEmpty())
                    return QStringList { QStringLiteral("no list out") };
                LHBStockListReq request;
                request.sDate = dates.first();
                const int date = dateOf(request.sDate);
                for (const LHBStockListItem &item : lhbStockListReply(request, clock).vStockList) {
                    // Three bars ending on the listed day. They are indexed 0 to 2 below, so a
                    // listed stock must have at least three days of trading.
                    const QVector<KLineDesc> bars = dayBars(item.sDtSecCode, closeOf(date), 3);
                    const KLineDesc &bar = bars.last();
                    const bool threeDays = item.eReasonType == E_LHB_REASON_THREE_DAYS;
                    double amount = 0;
                    // A three-day listing adds bars 0, 1 and 2, any other takes bar 2 alone. With
                    // amounts of 3, 4 and 5, the first shows 12 and the second 5.
                    for (int k = threeDays ? 0 : 2; k < 3; ++k)
                        amount += double(bars.at(k).lAmount);
                    const QString what = item.sDtSecCode + QLatin1Char(' ') + request.sDate;
                    expect(wrong, what + QStringLiteral(" price"), item.fNow, bar.fClose);
                    expect(wrong, what + QStringLiteral(" change"), 1 + item.dZhangdiefu,
                        double(bar.fClose) / bar.fPreClose, 1e-6);
                    expect(wrong, what + QStringLiteral(" amount"), item.dAmount, amount, 1e-6);
                    expect(wrong, what + QStringLiteral(" net buy"), item.dNetBuyAmount,
                        item.dExtra6 - item.dExtra7, 1e-9);
                    LHBStockDetailExtReq detail;
                    detail.sDate = request.sDate;
                    detail.sDtSecCode = item.sDtSecCode;
                    const LHBStockDetailExtRsp departments = lhbStockDetailReply(detail, clock);
                    expect(wrong, what + QStringLiteral(" detail price"), departments.fExtra3,
                        bar.fClose);
                    expect(wrong, what + QStringLiteral(" detail change"), 1 + departments.fExtra4,
                        double(bar.fClose) / bar.fPreClose, 1e-6);
                    // The detail is looked up under the same reason as the list's item, since one
                    // stock can be listed for several. A reason that is absent yields an empty
                    // entry, and its amount then fails against the bars.
                    const LHBDepartmentTransInfo info
                        = departments.mDepartmentTransInfo.value(item.eReasonType);
                    expect(wrong, what + QStringLiteral(" detail amount"), info.dTurnover, amount,
                        1e-6);
                    // The buying departments' sum must be the list's total buys. The net buy was
                    // checked above as those buys less the sells, so an error in one of the pair
                    // cannot pass by way of the other.
                    double bought = 0;
                    for (const LHBDepartmentItem &department : info.vBuyDepartment)
                        bought += department.dBuyAmount;
                    expect(wrong, what + QStringLiteral(" departments' buys"), item.dExtra6, bought,
                        1e-9);
                }
                return wrong;
            } },
        { "融资融券 overview rzye, rqye, rzrqye; top lists rzrqye; a stock's qfqgj, chg",
            "the margin stocks' own records of the newest day out, added up by exchange, the "
            "ten largest of each board; the day's K-line bar",
            [](const MarketClock &clock) {
                // Builds the totals and the rankings from each stock's own newest record, and
                // compares them with the overview and with the top lists. The overview's newest
                // date fixes the day, and every stock's record must be of that same day.
                QStringList wrong;
                const QJsonObject overview = marginOverview(clock);
                const QJsonObject newest
                    = overview.value(QStringLiteral("ls")).toArray().first().toObject();
                const int date = dateOf(newest.value("tradedate").toString());
                // First index the exchange, 0 for Shanghai and 1 for Shenzhen; second index the
                // balance, 0 for financing and 1 for lending.
                double balances[2][2] = {};
                QHash<int, QVector<std::pair<double, QString>>> boards; // by top list type
                for (const Security *stock : market().stocks()) {
                    if (!hasMarginData(*stock))
                        continue;
                    const QJsonObject day
                        = marginStock(stock->code, 0, 1, clock).first().toObject();
                    // A record of another day would spoil the sums without an obvious cause, so it
                    // is named here. It is still added, and the totals may then be reported as
                    // well.
                    if (dateOf(day.value("tradedate").toString()) != date)
                        wrong << stock->code + QStringLiteral(": another newest day");
                    double *sums = balances[stock->market == 1 ? 0 : 1];
                    sums[0] += day.value("rzye").toDouble();
                    sums[1] += day.value("rqye").toDouble();
                    // Sme is type 2, ChiNext type 3 and the remaining boards type 1. Star shares
                    // go under 0, a type that is not among the lists compared below, so they count
                    // in the exchange totals without entering a ranking.
                    const int type = stock->board == Board::Sme ? 2
                        : stock->board == Board::ChiNext        ? 3
                        : stock->board == Board::Star           ? 0
                                                                : 1;
                    boards[type].append({ day.value("rzrqye").toDouble(), stock->code });
                    // A sample for the bar comparison: the stocks whose code ends in 0. The change
                    // is a percentage in this reply, so it is divided by 100 before 1 is added.
                    if (stock->code.endsWith(QLatin1Char('0'))) {
                        const KLineDesc bar = dayBars(stock->code, closeOf(date), 1).last();
                        expect(wrong, stock->code + QStringLiteral(" close"),
                            day.value("qfqgj").toDouble(), bar.fClose);
                        expect(wrong, stock->code + QStringLiteral(" change"),
                            1 + day.value("chg").toDouble() / 100,
                            double(bar.fClose) / bar.fPreClose, 1e-6);
                    }
                }
                // Pairs the overview's key for an exchange with its row in balances; the order
                // must match the index chosen when the sums were taken.
                for (const auto &[key, exchange] :
                    { std::pair { "sh", 0 }, std::pair { "sz", 1 } }) {
                    const QJsonObject shown
                        = overview.value(QLatin1String(key)).toArray().first().toObject();
                    expect(wrong, QLatin1String(key) + QStringLiteral(" financing"),
                        shown.value("rzye").toDouble(), balances[exchange][0], 1e-9);
                    expect(wrong, QLatin1String(key) + QStringLiteral(" lending"),
                        shown.value("rqye").toDouble(), balances[exchange][1], 1e-9);
                    expect(wrong, QLatin1String(key) + QStringLiteral(" both"),
                        shown.value("rzrqye").toDouble(),
                        balances[exchange][0] + balances[exchange][1], 1e-9);
                }
                for (const int type : { 1, 2, 3 }) {
                    // A copy that can be sorted. The sort is stable and descending, so stocks with
                    // equal balances keep the market's order, and the reply has to break ties the
                    // same way.
                    QVector<std::pair<double, QString>> board = boards.value(type);
                    std::stable_sort(board.begin(), board.end(),
                        [](const auto &a, const auto &b) { return a.first > b.first; });
                    const QJsonArray top = marginTop(type, clock);
                    // A board with fewer than ten margin stocks lists them all. The loop after
                    // this is bounded by both sizes, so a list of the wrong length is reported and
                    // its common part still compared.
                    if (top.size() != std::min(10, int(board.size())))
                        wrong << QStringLiteral("board %1: %2 in its top list")
                                     .arg(type)
                                     .arg(top.size());
                    for (int k = 0; k < top.size() && k < board.size(); ++k) {
                        const QJsonObject row = top.at(k).toObject();
                        if (row.value("securitycode").toString() != board.at(k).second)
                            wrong << QStringLiteral("board %1 #%2: %3, not %4")
                                         .arg(type)
                                         .arg(k + 1)
                                         .arg(row.value("securitycode").toString(),
                                             board.at(k).second);
                        expect(wrong, board.at(k).second + QStringLiteral(" top balance"),
                            row.value("rzrqye").toDouble(), board.at(k).first, 1e-9);
                    }
                }
                return wrong;
            } },
        { "陆股通 getHSHKCapitalFlowKline, getSHZHCapitalFlowTrend",
            "a closed day's flow its connect stocks' net buys (个股排名's 昨日净买入额 the "
            "morning after); the day so far its newest minute flow",
            [](const MarketClock &clock) {
                // Compares up to two day points. A day still under way is measured against the
                // newest minute of the trend, a finished day against the sum of what its stocks
                // show the next morning.
                QStringList wrong;
                HSHKCapitalFlowKlineReq daily;
                daily.iType = 4;
                daily.iCount = 2;
                const auto days = hshkCapitalFlowKlineReply(daily, clock).vCapitalFlowKline;
                const auto minutes
                    = shzhCapitalFlowTrendReply(SHZHCapitalFlowTrendReq(), clock).vFlowTrend;
                for (const HSHKCapitalFlowKline &day : days) {
                    const QString what = QString::number(day.iDate);
                    // Below 241 minutes the day is not over and the stocks' net buys for it are
                    // not out. The day point must then equal the last minute's, or 0 when no
                    // minute has come yet.
                    if (day.iDate == clock.date && clock.minutesElapsed < 241) {
                        const double sh = minutes.empty() ? 0 : minutes.back().fSHNetInflow;
                        const double sz = minutes.empty() ? 0 : minutes.back().fSZNetInflow;
                        expect(
                            wrong, what + QStringLiteral(" Shanghai so far"), day.fSHNetInflow, sh);
                        expect(
                            wrong, what + QStringLiteral(" Shenzhen so far"), day.fSZNetInflow, sz);
                        continue;
                    }
                    // The opening of the next trading day, found by its position in the sequence
                    // of trading days, so weekends and holidays are stepped over. At that moment
                    // the ranking's last net buys are those of the day being checked.
                    MarketClock morning;
                    morning.date = SyntheticMarket::tradingDayAt(
                        SyntheticMarket::tradingDaysSinceFirst(day.iDate) + 1);
                    morning.minutesElapsed = 0;
                    HSHKSortReq ranking;
                    ranking.eSortSet = E_HSHK_SORT_ALL;
                    // Indexed by the stock's market: 1 is Shanghai and 0 is Shenzhen, the reverse
                    // of the order in the margin check above. The division by 1e8 brings the
                    // stocks' amounts to the unit of the flow, so 250000000 counts as 2.5.
                    double sums[2] = {};
                    for (const HSHKSortDesc &row : hshkSortReply(ranking, morning).vSortDesc)
                        sums[market().security(row.sDtSecCode)->market]
                            += row.fLastOnlyAmount / 1e8;
                    expect(
                        wrong, what + QStringLiteral(" Shanghai"), day.fSHNetInflow, sums[1], 1e-4);
                    expect(
                        wrong, what + QStringLiteral(" Shenzhen"), day.fSZNetInflow, sums[0], 1e-4);
                }
                return wrong;
            } },
        { "陆股通 getHSHKPositionKline lHoldVolume; getHSHKSort lPosition, lLastOnlyVol, "
          "fHoldStockCZ, fLastOnlyAmount",
            "the holdings out at the clock, valued at the K-line close of the holding's day",
            [](const MarketClock &clock) {
                // Follows every tenth row of the ranking back to the position series: the holding
                // must be the newest one out, its change the step from the one before, and both
                // values must use the close of the holding's own day rather than the live price.
                QStringList wrong;
                HSHKSortReq ranking;
                ranking.eSortSet = E_HSHK_SORT_ALL;
                const QList<HSHKSortDesc> rows = hshkSortReply(ranking, clock).vSortDesc;
                for (int i = 0; i < rows.size(); i += 10) {
                    const HSHKSortDesc &row = rows.at(i);
                    HSHKPositionKlineReq held;
                    held.sDtSecCode = row.sDtSecCode;
                    held.iCount = 4;
                    // Its newest two days out: the newest of all is not out before the morning.
                    QVector<HSHKPositionKline> out;
                    for (const HSHKPositionKline &day :
                        hshkPositionKlineReply(held, clock).vPositionKline)
                        if (day.lHoldVolume > 0)
                            out.append(day);
                    // The change needs two published days; with fewer the stock is reported and
                    // passed over, before the list is indexed from its end.
                    if (out.size() < 2) {
                        wrong << row.sDtSecCode + QStringLiteral(": no holdings out");
                        continue;
                    }
                    const HSHKPositionKline &newest = out.last();
                    const double close
                        = dayBars(row.sDtSecCode, closeOf(newest.iDate), 1).constLast().fClose;
                    // If the holding went from 1000000 to 1200000 shares, the change is 200000; at
                    // a close of 15 the net buy shown must be 3000000 and the holding's value
                    // 18000000.
                    const qint64 change = newest.lHoldVolume - out.at(out.size() - 2).lHoldVolume;
                    expect(wrong, row.sDtSecCode + QStringLiteral(" holding"),
                        double(row.lPosition), double(newest.lHoldVolume));
                    expect(wrong, row.sDtSecCode + QStringLiteral(" holding's change"),
                        double(row.lLastOnlyVol), double(change));
                    expect(wrong, row.sDtSecCode + QStringLiteral(" holding's value"),
                        row.fHoldStockCZ, double(newest.lHoldVolume) * close, 1e-5);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" net buy"), row.fLastOnlyAmount,
                        double(change) * close, 1e-5);
                }
                return wrong;
            } },
        { "十大成交股 fNowPrice, fChgRate, fJMoney, fBuyMoney, fSellMoney, lPosition",
            "the day's K-line bar; the holding's change at its close; the connect's part of the "
            "day's tape by side, the same each day, and the net buy beyond it; the holding out "
            "with the table",
            [](const MarketClock &clock) {
                // Checks both days' tables item by item. The parts map lives outside the loop over
                // the days, so a stock that appears again is compared with its own part of the
                // tape from the earlier appearance.
                QStringList wrong;
                QHash<QString, double> parts;
                for (const int date : topTenDays(clock)) {
                    GgtTopTenReq request;
                    request.iDate = date;
                    const GgtTopTenRsp tables = ggtTopTenReply(request, clock);
                    for (const GgtTopTen &table : tables.mTopTen) {
                        for (const GgtItem &item : table.vGgtItem) {
                            const QString what
                                = item.sDtSecCode + QLatin1Char(' ') + QString::number(date);
                            // The bar at the close of the table's day. Its close is used both for
                            // the price and to value the change in the holding.
                            const KLineDesc bar
                                = dayBars(item.sDtSecCode, closeOf(date), 1).constLast();
                            expect(
                                wrong, what + QStringLiteral(" price"), item.fNowPrice, bar.fClose);
                            expect(wrong, what + QStringLiteral(" change"), 1 + item.fChgRate / 100,
                                double(bar.fClose) / bar.fPreClose, 1e-6);
                            // Two days of holdings ending on the table's day: the first is the day
                            // before and the last is the day itself. Their difference is what the
                            // connect bought net on that day.
                            HSHKPositionKlineReq held;
                            held.sDtSecCode = item.sDtSecCode;
                            held.iDate = date;
                            held.iCount = 2;
                            // Two trading days later, so that the holding of the table's day is
                            // out. At an earlier clock it could still be missing, and the
                            // difference would be wrong.
                            MarketClock later = closeOf(SyntheticMarket::tradingDayAt(
                                SyntheticMarket::tradingDaysSinceFirst(date) + 2));
                            const auto holdings
                                = hshkPositionKlineReply(held, later).vPositionKline;
                            const double change = double(
                                holdings.last().lHoldVolume - holdings.first().lHoldVolume);
                            expect(wrong, what + QStringLiteral(" net buy"), item.fJMoney,
                                change * bar.fClose, 1e-5);
                            // Buys and sells are large and their difference small, so their
                            // rounding has to be judged by the turnover. With 1e9 traded and a net
                            // of 1e7 the relative tolerance is 1e-5 * 100 = 1e-3, which is 10000,
                            // or 1e-5 of the turnover. The floor of 1 keeps a net of 0 from
                            // dividing by zero.
                            expect(wrong, what + QStringLiteral(" bought less sold"),
                                double(item.fBuyMoney) - item.fSellMoney, item.fJMoney,
                                1e-5 * item.fAllMoney / std::max(1.0f, std::abs(item.fJMoney)));
                            // The table carries the holding of the day before, as the day's own is
                            // published later.
                            expect(wrong, what + QStringLiteral(" holding shown"),
                                double(item.lPosition), double(holdings.first().lHoldVolume));
                            // The day's amounts traded at the ask and at the bid, added over its
                            // minutes from the tape. They are the bases the connect's buys and
                            // sells are measured against.
                            double atAsk = 0;
                            double atBid = 0;
                            for (const MinuteSides &minute :
                                wholeDaySides(*market().security(item.sDtSecCode), date)) {
                                atAsk += minute.sides.boughtAmount;
                                atBid += minute.sides.soldAmount;
                            }
                            // The net buy sits on top of one side, so the side without it gives
                            // the plain part. Buys of 13 out of 100 and sells of 8 out of 80 give
                            // min(0.13, 0.10) = 0.10.
                            const double part
                                = std::min(item.fBuyMoney / atAsk, item.fSellMoney / atBid);
                            // The first appearance has nothing to be compared with and just
                            // records its part.
                            if (parts.contains(item.sDtSecCode))
                                expect(wrong, what + QStringLiteral(" part of the tape"), part,
                                    parts.value(item.sDtSecCode), 1e-4);
                            parts.insert(item.sDtSecCode, part);
                        }
                    }
                }
                return wrong;
            } },
        { "涨停揭秘 firstLimitUpTime, lastLimitUpTime, openLimitNum",
            "the day's tape so far, trade by trade, against the day's limit-up price",
            [](const MarketClock &clock) {
                // Replays each stock's trades from the open and derives the first sealing, the
                // last sealing and the number of openings, then compares them with limitUpTimes().
                QStringList wrong;
                if (clock.inAuction())
                    return wrong;
                for (const Security *stock : market().stocks()) {
                    const SecQuote quote = secQuote(*stock, clock);
                    const LimitUpTimes times = limitUpTimes(*stock, clock.date, clock);
                    // A stock is replayed if its high reached the limit or if limitUpTimes()
                    // claims that it did. Skipping by the high alone would let a time given to a
                    // stock that never got there go unseen.
                    if (quote.fHigh < quote.fLimitUp - 1e-4 && times.first < 0)
                        continue;
                    TickReq request;
                    request.sDtSecCode = stock->code;
                    request.iCount = 100000;
                    QList<TickDesc> tape = tickReply(request, clock).vTickDesc;
                    // The reply lists the newest trade first, and the replay has to run forward in
                    // time.
                    std::reverse(tape.begin(), tape.end());
                    // Relies on a default first time below 0 to mean none so far, the same
                    // convention limitUpTimes() is tested for above.
                    LimitUpTimes seen;
                    bool sealed = false;
                    for (const TickDesc &trade : tape) {
                        const bool atLimit = trade.fPrice >= quote.fLimitUp - 1e-4;
                        // Acts on the change from open to sealed, not on each trade at the limit.
                        // Trades at 11, 11, 10.9 and 11 with a limit of 11 seal at the first and
                        // the fourth: first is the first trade's time, last is the fourth's, and
                        // opened is 1.
                        if (atLimit && !sealed) {
                            seen.first = seen.first < 0 ? trade.iTime : seen.first;
                            seen.last = trade.iTime;
                        }
                        // Counts the trades that leave the limit. It must come before sealed is
                        // updated, as it compares this trade with the state the previous one left.
                        seen.opened += !atLimit && sealed;
                        sealed = atLimit;
                    }
                    if (times.first != seen.first || times.last != seen.last
                        || times.opened != seen.opened)
                        wrong << QStringLiteral("%1: %2-%3 opened %4, its tape %5-%6 opened %7")
                                     .arg(stock->code)
                                     .arg(times.first)
                                     .arg(times.last)
                                     .arg(times.opened)
                                     .arg(seen.first)
                                     .arg(seen.last)
                                     .arg(seen.opened);
                }
                return wrong;
            } },
        { "getLimitSummary, getIndexLimitInfo 涨停, 跌停, 上涨, 下跌, 平盘, 总数, 平均涨幅, "
          "成交额",
            "each stock's K-line day bar as far as the clock has it",
            [](const MarketClock &clock) {
                // Classifies each stock by its newest bar and keeps the same counts for the whole
                // market and for each exchange, then compares the first with the summary and the
                // others with the figures of the indices.
                QStringList wrong;
                struct Counts
                {
                    int up = 0, down = 0, rising = 0, falling = 0, flat = 0, total = 0;
                    double change = 0, amount = 0;
                };
                Counts all;
                Counts byExchange[2];
                for (const Security *stock : market().stocks()) {
                    const QVector<KLineDesc> bars = dayBars(stock->code, clock, 2);
                    // A stock with one bar is in its first session and is left out of every count,
                    // the total included. The replies have to leave it out too for the totals to
                    // agree.
                    if (bars.size() < 2)
                        continue;
                    const KLineDesc &bar = bars.last();
                    // One pass feeds both tallies, so the market's counts are the sum of the two
                    // exchanges'. The market number, 0 or 1, is the index.
                    for (Counts *counts : { &all, &byExchange[stock->market] }) {
                        // A stock at its limit is counted here and again among the rising ones.
                        // Rising, falling and flat exclude one another, and those three add up to
                        // the total.
                        counts->up += bar.fClose >= bar.fLimitUp - 1e-4;
                        counts->down += bar.fClose <= bar.fLimitDown + 1e-4;
                        counts->rising += bar.fClose > bar.fPreClose;
                        counts->falling += bar.fClose < bar.fPreClose;
                        counts->flat += bar.fClose == bar.fPreClose;
                        ++counts->total;
                        counts->change += double(bar.fClose) / bar.fPreClose - 1;
                        counts->amount += double(bar.lAmount);
                    }
                }
                const LimitSummary summary
                    = limitSummaryReply(LimitSummaryReq(), clock).stLimitSummary;
                // Whole-number counts go through the same relative comparison. At 5000 stocks a
                // tolerance of 1e-5 allows 0.05, so a count that is off by one is still reported.
                // The average is the plain mean of the changes and needs at least one stock
                // counted.
                const std::pair<const char *, std::pair<double, double>> figures[] = {
                    { "up", { summary.iExtra0, all.up } },
                    { "down", { summary.iExtra1, all.down } },
                    { "rising", { summary.iExtra2, all.rising } },
                    { "falling", { summary.iExtra3, all.falling } },
                    { "total", { summary.iExtra5, all.total } },
                    { "average change", { summary.dExtra6, all.change / all.total } },
                };
                for (const auto &[what, values] : figures)
                    expect(wrong, QLatin1String(what), values.first, values.second, 1e-5);
                expect(wrong, QStringLiteral("amount"), summary.dExtra7, all.amount, 1e-6);
                for (const IndexLimitInfo &info :
                    indexLimitInfoReply(IndexLimitInfoReq(), clock).vIndexLimitInfo) {
                    // The index named in sExtra3 is looked up for its market, and that exchange's
                    // counts are the ones its figures must show.
                    const Counts &counts = byExchange[market().security(info.sExtra3)->market];
                    const LimitOverView &view = info.stLimitOverView;
                    const std::pair<int, int> shown[]
                        = { { view.iExtra0, counts.up }, { view.iExtra1, counts.down },
                              { view.iExtra2, counts.rising }, { view.iExtra3, counts.falling },
                              { view.iExtra4, counts.flat }, { view.iExtra5, counts.total } };
                    for (const auto &[figure, source] : shown)
                        if (figure != source)
                            wrong << QStringLiteral("%1: %2, its bars %3")
                                         .arg(info.sExtra3)
                                         .arg(figure)
                                         .arg(source);
                }
                return wrong;
            } },
        { "list rows' 封单额, 封成比, 封单比", "the snapshot's book at the limit",
            [](const MarketClock &clock) {
                // Recomputes the seal from the snapshot's book and checks the amount for each
                // stock, sealed or not; an unsealed one must show 0.
                QStringList wrong;
                for (const RDQuoteSortDesc &row : everyRowOf(1, clock)) {
                    const SecQuote quote = snapshotOf(row.sDtSecCode, clock);
                    const double seal = sealAmount(quote);
                    expect(wrong, row.sDtSecCode + QStringLiteral(" seal"), row.fFDAmount, seal);
                    // The ratios are compared where there is a seal. Without one they are left
                    // alone, which also avoids 0 / 0 for a stock that has traded nothing. The
                    // divisors are the row's own amount and float value, so the ratios must fit
                    // the figures beside them.
                    if (seal != 0) {
                        expect(wrong, row.sDtSecCode + QStringLiteral(" seal over amount"),
                            row.fFCRatio, seal / row.fAmount);
                        expect(wrong, row.sDtSecCode + QStringLiteral(" seal over float value"),
                            row.fFDRatio, seal / row.fLTSZ);
                    }
                }
                return wrong;
            } },
    };
    return table;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and finds the data function of a
// test by its name with _data appended. Renaming one of a pair without the other would leave the
// test with no rows to fetch from. The slots share no members, so each can be run alone.
class TestFigureSources : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void fieldsComeFromTheirSources_data();
    void fieldsComeFromTheirSources();
    void publishedFiguresComeFromTheirSources_data();
    void publishedFiguresComeFromTheirSources();
    void ipoFiguresAreOfTheirMoment_data();
    void ipoFiguresAreOfTheirMoment();
    void oneEarningsRatioPerStockAndMoment_data();
    void oneEarningsRatioPerStockAndMoment();
    void earningsRatioMovesWithThePrice();
};

void TestFigureSources::fieldsComeFromTheirSources_data()
{
    // The row holds the index of the table line rather than the check itself, because an int can
    // be fetched by QFETCH as it is. The values are streamed below in the order the columns are
    // added here.
    QTest::addColumn<int>("line");
    QTest::addColumn<QTime>("time");
    for (int line = 0; line < fieldTable().size(); ++line) {
        // One row for each pair of line and moment, so a failure names the figure, its source and
        // the time, and can be run again by that name.
        for (const QTime &time : kMoments)
            QTest::addRow("%s ← %s, %s", fieldTable().at(line).field, fieldTable().at(line).source,
                qPrintable(time.toString()))
                << line << time;
    }
}

// The table of the fields of the replies and the one source each comes from: at each moment every
// figure is the one its source gives.
void TestFigureSources::fieldsComeFromTheirSources()
{
    QFETCH(int, line);
    QFETCH(QTime, time);
    // exchangeAt() turns the time of day into the clock that every reply of the check is computed
    // at. Passing one clock throughout is what makes the figures comparable.
    const QStringList wrong = fieldTable().at(line).mismatches(exchangeAt(time));
    // A failed assertion in a helper returns from the helper alone. Stopping here keeps this test
    // from going on with a list that may be incomplete.
    if (QTest::currentTestFailed())
        return;
    // At most five mismatches are printed: one wrong rule can affect thousands of codes, and the
    // first few show the pattern.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral("; "))));
}

void TestFigureSources::publishedFiguresComeFromTheirSources_data()
{
    // The columns and the four moments are those of fieldsComeFromTheirSources_data, but the index
    // points into publishedTable(), so the two data functions are not interchangeable.
    QTest::addColumn<int>("line");
    QTest::addColumn<QTime>("time");
    for (int line = 0; line < publishedTable().size(); ++line) {
        for (const QTime &time : kMoments)
            QTest::addRow("%s ← %s, %s", publishedTable().at(line).field,
                publishedTable().at(line).source, qPrintable(time.toString()))
                << line << time;
    }
}

// The figures of the replies published about a trading day (the dragon-tiger list, margin trading,
// the connect, the IPO calendar, the limit-ups) and the one source each comes from.
void TestFigureSources::publishedFiguresComeFromTheirSources()
{
    QFETCH(int, line);
    QFETCH(QTime, time);
    // Here the moments matter for what has already been published: the same check may look at a
    // different day before the open than after the close.
    const QStringList wrong = publishedTable().at(line).mismatches(exchangeAt(time));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral("; "))));
}

void TestFigureSources::ipoFiguresAreOfTheirMoment_data()
{
    // A full date and time instead of a time of day, because the cases differ by their day
    // relative to the listing. The second column tells a live clock from a replayed one.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("replay");
    // A fixed offset of eight hours from UTC, so the cases do not depend on the time zone of the
    // machine running them.
    const auto china = [](int day, const QTime &time) {
        return QDateTime(QDate(2026, 12, day), time, Qt::OffsetFromUTC, 8 * 3600);
    };
    // Tuesday 2026-12-15 is the listing day of three shares, a main board's among them.
    QTest::newRow("listing day, 09:20, the call auction") << china(15, QTime(9, 20)) << false;
    QTest::newRow("listing day, 09:26, the opening match") << china(15, QTime(9, 26)) << false;
    QTest::newRow("listing day, 09:31") << china(15, QTime(9, 31)) << false;
    QTest::newRow("listing day, 11:29:30") << china(15, QTime(11, 29, 30)) << false;
    QTest::newRow("listing day, 11:31, lunch") << china(15, QTime(11, 31)) << false;
    QTest::newRow("listing day, 20:00") << china(15, QTime(20, 0)) << false;
    QTest::newRow("the day after, 09:31") << china(16, QTime(9, 31)) << false;
    QTest::newRow("Saturday") << china(19, QTime(10, 0)) << false;
    // The real time is 23:00, long after the close, while the market shown is at 09:31. A figure
    // computed from the real time would show the whole day and fail.
    QTest::newRow("listing day replayed at night, 09:31") << china(15, QTime(23, 0)) << true;
}

// The IPO calendar shows no figure of a later moment: on its listing day a share has no price
// before the opening match and then the day so far as its quotes show it, its first day's figures
// as far as they have come, and no 上日5日涨幅, which ends with the session before today's.
void TestFigureSources::ipoFiguresAreOfTheirMoment()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, replay);
    // Live and replayed clocks come from the server's own functions, so the way a real time is
    // mapped to a market moment is part of what is tested.
    MarketClock clock = replay ? LocalServer::replayAt(now) : LocalServer::clockAt(now);
    if (replay) {
        // The replayed moment 09:31:00 of the day replayed, the listing day.
        clock.date = 20261215;
        // These fields describe one moment and have to agree: 09:31 is 571 minutes after midnight,
        // which is 34260 for tradingSecond and the same 571 minutes for the wall time. Changing
        // one alone would give a clock that is in two moments at once.
        clock.minutesElapsed = 2;
        clock.tradingSecond = (9 * 60 + 31) * 60;
        clock.wallTime = SignalSupport::chinaTime(clock.date, 9 * 60 + 31);
    }
    int listingToday = 0;
    for (const QJsonObject &row : ipoRows(clock)) {
        if (dateOf(row.value("listingdate").toString()) != 20261215)
            continue;
        // Counted so that the test cannot pass without having looked at a share of that listing
        // day; the total is required to be at least three below.
        ++listingToday;
        const QString code = row.value("securitycode").toString();
        const SecQuote quote = secQuote(*market().security(code), clock);
        // Its price is its quote's latest trade, none before the opening match; no figure of
        // its first day before that; no five days' change before a session of its own has ended.
        const bool priced = !clock.inAuction()
            && (clock.date > 20261215 || clock.trading() || clock.minutesElapsed > 0);
        const QString what = code + QLatin1Char(' ') + now.toString();
        // Half a cent and a little for float precision, so the text must be the quote's price to
        // the cent. Before the opening match the price expected is 0.
        QVERIFY2(
            std::abs(row.value("price").toString().toDouble() - (priced ? double(quote.fNow) : 0.0))
                < 0.006,
            qPrintable(what));
        // Holds in both directions. On the listing day the session before is 20261214, earlier
        // than the listing, and the gain must be 0. On the 16th it is the 15th, the share has a
        // finished session, and a gain of 0 would be wrong.
        QCOMPARE(row.value("gain").toDouble() == 0, sessionBefore(clock) < 20261215);
        if (!priced)
            for (const char *key : { "profit", "openGain", "closeGain" })
                QCOMPARE(row.value(QLatin1String(key)).toDouble(), 0.0);
    }
    QVERIFY(listingToday >= 3);
    // After the rules of the listing day, the general comparison with the bars runs at the same
    // clock, over all the rows and not just those listed that day.
    const QStringList wrong = ipoMismatches(clock);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral("; "))));
}

void TestFigureSources::oneEarningsRatioPerStockAndMoment_data()
{
    QTest::addColumn<QTime>("time");
    // One row per moment; the stocks are gone through inside the test, as each reply is fetched
    // once and then serves all of them.
    for (const QTime &time : kMoments)
        QTest::addRow("%s", qPrintable(time.toString())) << time;
}

// The side panel (the snapshot), the market list's row, a plate's list of members, the connect
// ranking and every push of the moment's trades show one P/E of a stock at a moment.
void TestFigureSources::oneEarningsRatioPerStockAndMoment()
{
    QFETCH(QTime, time);
    const MarketClock clock = exchangeAt(time);
    // The ranking, the market list and one plate's list are each fetched once and turned into a
    // map from code to P/E, so the loop over the stocks can look them up without asking again.
    HSHKSortReq ranking;
    ranking.eSortSet = E_HSHK_SORT_ALL;
    QHash<QString, float> ranked;
    for (const HSHKSortDesc &row : hshkSortReply(ranking, clock).vSortDesc)
        ranked.insert(row.sDtSecCode, row.fPERatio);
    QHash<QString, float> listed;
    for (const RDQuoteSortDesc &row : everyRowOf(1, clock))
        listed.insert(row.sDtSecCode, row.fPE);
    const SyntheticPlate &plate = syntheticPlates().first();
    RDQuotePlateStockListReq members;
    members.sPlateCode = plate.code;
    members.iCount = 1000;
    QHash<QString, float> inPlate;
    for (const RDQuoteSortDesc &row : plateStockListReply(members, clock).vRDQuoteSortDesc)
        inPlate.insert(row.sDtSecCode, row.fPE);
    QStringList wrong;
    for (const Security *stock : sampleStocks()) {
        const SecQuote quote = secQuote(*stock, clock);
        // The P/E must be positive before it is compared. A 0 would equal the default of a missing
        // list row and let an absent stock pass, and it would empty the ratio test of the pushes
        // of meaning.
        QVERIFY2(quote.fPE > 0, qPrintable(stock->code));
        // Exact equality of floats, with no tolerance: the panels are on screen together, and a
        // difference in the last digit could round to a different figure in one of them.
        const auto same = [&](const char *where, float pe) {
            if (pe != quote.fPE)
                wrong << QStringLiteral("%1: %2 %3, the side panel %4")
                             .arg(stock->code, QLatin1String(where))
                             .arg(pe)
                             .arg(quote.fPE);
        };
        // A stock missing from the list reads as 0 here and is reported, since the market list
        // must hold every stock. The connect ranking and the plate's list hold some of them, so
        // they are asked first whether the stock is there.
        same("list row", listed.value(stock->code));
        if (ranked.contains(stock->code))
            same("connect ranking", ranked.value(stock->code));
        if (inPlate.contains(stock->code))
            same("plate's list", inPlate.value(stock->code));
        // A push of an earlier trade of the moment carries that trade's price, and the P/E of it.
        for (qint64 seen = 0; seen < quote.lVolumn;) {
            const SecQuote push = nextTradePush(quote, clock, seen);
            // A push that does not move the volume forward would repeat for ever, so the loop ends
            // on it.
            if (push.lVolumn <= seen)
                break;
            // A push has its own price, so its P/E may differ from the panel's while P/E over
            // price must not: 20 at 10.00 and 20.2 at 10.10 both give 2.0. That ratio is one over
            // the earnings, which do not change within a moment.
            if (!near(double(push.fPE) / push.fNow, double(quote.fPE) / quote.fNow))
                wrong << QStringLiteral("%1: pushed P/E %2 at %3, the side panel %4 at %5")
                             .arg(stock->code)
                             .arg(push.fPE)
                             .arg(push.fNow)
                             .arg(quote.fPE)
                             .arg(quote.fNow);
            seen = push.lVolumn;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral("; "))));
}

// A stock's P/E follows its price from day to day: only a report's coming out changes what it is
// the price over. Over the summer, when every company's half-year report comes out; among them
// 600060, whose P/E was seen rising by half as its price rose 10 %, and 600009.
void TestFigureSources::earningsRatioMovesWithThePrice()
{
    // Follows each stock over 60 trading days and derives the earnings behind its P/E from the
    // quote itself. They may change on a day when the latest report changes and must stay put on
    // the others.
    QStringList wrong;
    int reportsSeen = 0;
    const QVector<int> days = SyntheticMarket::tradingDays(20200901, 60);
    const QVector<const Security *> stocks = sampleStocks();
    for (const Security *stock : stocks) {
        double earningsBefore = 0;
        int reportBefore = 0;
        for (int date : days) {
            // Each day is read at a clock holding the date alone, as a finished day, so the price
            // is its close.
            MarketClock closed;
            closed.date = date;
            const SecQuote quote = secQuote(*stock, closed);
            // Price over P/E gives back the earnings per share: 12.00 at a P/E of 24 is 0.50. If
            // the price rises 10 % to 13.20, the P/E must be 26.4 for this to stay 0.50.
            const double earnings = quote.fNow / quote.fPE;
            const int report = latestReport(*stock, date).date;
            // The first day has nothing before it and is passed by the test for earnings above 0.
            // A day with a new report is free to change; otherwise the two values must agree
            // within 1e-5.
            if (earningsBefore > 0 && report == reportBefore
                && !near(earnings, earningsBefore, 1e-5))
                wrong << QStringLiteral("%1 on %2: P/E %3 at %4, earnings %5 after %6 without a "
                                        "report")
                             .arg(stock->code)
                             .arg(date)
                             .arg(quote.fPE)
                             .arg(quote.fNow)
                             .arg(earnings)
                             .arg(earningsBefore);
            // Counts a change of report date, leaving out the first day, when reportBefore is
            // still 0 and any report would look new.
            reportsSeen += report != reportBefore && reportBefore != 0;
            // Updated after both comparisons, which need the values of the day before.
            earningsBefore = earnings;
            reportBefore = report;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral("; "))));
    // Each company's half-year report came out in the span, and changed what its P/E is of.
    QCOMPARE(reportsSeen, stocks.size());
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in a source file, and its generated code needs to
// see that definition.
QTEST_GUILESS_MAIN(TestFigureSources)
#include "tst_figuresources.moc"
