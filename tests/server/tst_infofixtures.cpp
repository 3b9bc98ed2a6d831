// The IPO calendar and the margin-trading figures of the REST information service.

#include "common/testcase.h"
#include "core/chinatime.h"
#include "fixtures/ipofixtures.h"
#include "fixtures/marginfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/searchfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"

#include <QJsonArray>
#include <QtTest>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// 2020-08-13, a Thursday, after the close.
const MarketClock kClock;

// Fetches a single page on kClock, as long as the query's page size allows. Tests that must see
// the whole calendar use allRowsOf() instead.
QJsonArray rowsOf(const IpoQuery &query)
{
    return ipoCalendar(query, kClock).value(QStringLiteral("rows")).toArray();
}

// Every row of the calendar on the clock's day, over as many pages as it takes.
QJsonArray allRowsOf(const MarketClock &clock)
{
    IpoQuery query;
    // 200 is the largest page the calendar grants, as ipoPages_data() shows. With 225 issues the
    // reply reports two pages: the first pass appends 200 rows, the second 25, and the loop
    // returns once pageNo reaches 2.
    query.pageSize = 200;
    QJsonArray rows;
    for (;; ++query.pageNo) {
        const QJsonObject page = ipoCalendar(query, clock);
        for (const QJsonValue &row : page.value(QStringLiteral("rows")).toArray())
            rows.append(row);
        if (query.pageNo >= page.value(QStringLiteral("pages")).toInt())
            return rows;
    }
}

// A missing key or a value that isn't a string yields an empty string. The tests rely on this to
// recognise an issue without a listing date.
QString text(const QJsonValue &row, const char *key)
{
    return row.toObject().value(QLatin1String(key)).toString();
}

// A missing key or a value that isn't a JSON number yields 0, so a check for "> 0" also proves the
// figure is there. "price" is sent as a string and would read as 0 here, which is why the tests
// take it through text().
double number(const QJsonValue &row, const char *key)
{
    return row.toObject().value(QLatin1String(key)).toDouble();
}

// Returns a reference to the market's own Security, which the caller doesn't own. The row's code
// must be known to the market: the assertion checks that in debug builds only, and the pointer is
// dereferenced right after it.
const Security &securityOf(const QJsonValue &row)
{
    const Security *security = market().security(text(row, "securitycode"));
    Q_ASSERT(security);
    return *security;
}

} // namespace

// Tests the calendar and margin fixtures against the synthetic market they are drawn from. Results
// depend on the MarketClock passed in, not on the time of the run, so fixed dates and totals can
// be expected. Qt Test runs a slot once for each row of the _data slot of the same name.
class tst_InfoFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void ipoPages_data();
    void ipoPages();
    void ipoScheduleAroundToday();
    void ipoProfitsFitTheBars_data();
    void ipoProfitsFitTheBars();
    void ipoSharesTradeFromTheirListingDay_data();
    void ipoSharesTradeFromTheirListingDay();
    void ipoIssuesStayPutAsTheDaysGoBy();
    void ipoNumbersOutByTheServersDate_data();
    void ipoNumbersOutByTheServersDate();
    void ipoBoards_data();
    void ipoBoards();
    void ipoOrder_data();
    void ipoOrder();
    void marginOverviewNewestFirst();
    void marginTopLists_data();
    void marginTopLists();
    void marginOfOneStock();
    void marginFlowsMoveTheBalances();
};

void tst_InfoFixtures::ipoPages_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("pageNoAnswered");
    // The 225 issues are 75 trading days of three. At 100 a page that makes three pages, the last
    // holding 25; a size of 100000 is cut to 200, giving two pages, and a size of 0 is raised to
    // 1, giving 225. Page 0 is answered as page 1, while page 4 keeps its number and comes back
    // without rows.
    QTest::newRow("first") << 1 << 100 << 100 << 3 << 1;
    QTest::newRow("last, partly filled") << 3 << 100 << 25 << 3 << 3;
    QTest::newRow("past the end") << 4 << 100 << 0 << 3 << 4;
    QTest::newRow("page 0 is the first") << 0 << 100 << 100 << 3 << 1;
    QTest::newRow("page size bounded") << 1 << 100000 << 200 << 2 << 1;
    QTest::newRow("page size at least one") << 2 << 0 << 1 << 225 << 2;
}

void tst_InfoFixtures::ipoPages()
{
    QFETCH(int, pageNo);
    QFETCH(int, pageSize);
    IpoQuery query;
    query.pageNo = pageNo;
    query.pageSize = pageSize;
    const QJsonObject data = ipoCalendar(query, kClock);
    QCOMPARE(data.value(QStringLiteral("total")).toInt(), 225);
    QTEST(data.value(QStringLiteral("rows")).toArray().size(), "rows");
    QTEST(data.value(QStringLiteral("pages")).toInt(), "pages");
    QTEST(data.value(QStringLiteral("pageNo")).toInt(), "pageNoAnswered");
    // Asking again must give the identical object, or a client turning pages would see issues
    // shift between requests.
    QCOMPARE(ipoCalendar(query, kClock), data);
}

// Newest first: three issues a day from two trading days ahead (Monday the 17th) back.
void tst_InfoFixtures::ipoScheduleAroundToday()
{
    // With three issues a day, rows 0 to 2 belong to the 17th, 3 to 5 to the 14th and 6 to 8 to
    // the 13th. The fixed indices here and at the end of the test rest on that.
    const QJsonArray rows = rowsOf(IpoQuery());
    QCOMPARE(text(rows.at(0), "purchasedate"), QStringLiteral("2020-08-17 00:00:00"));
    QCOMPARE(text(rows.at(3), "purchasedate"), QStringLiteral("2020-08-14 00:00:00"));
    int today = 0;
    int lotteries = 0;
    int listed = 0;
    for (const QJsonValue &row : rows) {
        // The first ten characters are the yyyy-MM-dd part, and dates in that form sort as plain
        // strings, so the comparisons below need no parsing.
        const QString purchase = text(row, "purchasedate").left(10);
        const QString lottery = text(row, "lwrandate").left(10);
        const bool lines
            = !row.toObject().value(QStringLiteral("licoFpLotnums")).toArray().isEmpty();
        today += purchase == QLatin1String("2020-08-13");
        // Prices are fixed on the subscription day; until then the list carries estimates.
        QCOMPARE(number(row, "issueprice") > 0, purchase <= QLatin1String("2020-08-13"));
        QVERIFY(number(row, "ycjg") > 0);
        // The winning numbers come with their day, two trading days after the subscription.
        QCOMPARE(lines, lottery <= QLatin1String("2020-08-13"));
        lotteries += lines;
        if (text(row, "listingdate").isEmpty()) {
            // Issues may lack a listing date only if subscribed from 31 July on, that is within
            // the ten trading days ending on the 13th.
            QVERIFY(purchase > QLatin1String("2020-07-30"));
        } else {
            // 19 characters is the length of "2020-08-13 00:00:00", the form the other dates take.
            QCOMPARE(text(row, "listingdate").size(), 19);
            QVERIFY(text(row, "listingdate") > text(row, "purchasedate"));
        }
        // Status 2 marks a listed share. Until then the price is the string "0" and there is no
        // profit, so both are compared with the flag in either direction.
        const bool isListed = row.toObject().value(QStringLiteral("status")).toInt() == 2;
        listed += isListed;
        QCOMPARE(text(row, "price") != QLatin1String("0"), isListed);
        QCOMPARE(number(row, "profit") > 0, isListed);
    }
    QCOMPARE(today, 3);
    // These lower bounds keep the loop from passing on a page where hardly any row reached the
    // later stages.
    QVERIFY(lotteries > 50);
    QVERIFY(listed > 30);
    // Today's subscriptions learn their winning numbers on Monday.
    QCOMPARE(text(rows.at(6), "lwrandate"), QStringLiteral("2020-08-17 00:00:00"));
}

// A listed share's 打新收益 is one winning lot sold at a close of its own bars, from its first day
// on; a main-board share's first day stays within the 44 % cap over its issue price, a growth
// board's first-day gains are its first bar's over the issue price.
void tst_InfoFixtures::ipoProfitsFitTheBars_data()
{
    QTest::addColumn<int>("minutes");
    // The count includes the opening minute: 61 stands for 10:30, and 241 for a finished session.
    QTest::newRow("closed") << 241;
    // Shares listing today show their first day as far as it has gone.
    QTest::newRow("morning") << 61;
}

void tst_InfoFixtures::ipoProfitsFitTheBars()
{
    QFETCH(int, minutes);
    MarketClock clock = kClock;
    clock.minutesElapsed = minutes;
    int listed = 0;
    for (const QJsonValue &row :
        ipoCalendar(IpoQuery(), clock).value(QStringLiteral("rows")).toArray()) {
        if (row.toObject().value(QStringLiteral("status")).toInt() != 2)
            continue;
        ++listed;
        const Security &share = securityOf(row);
        const QString name = text(row, "securityname");
        // Turns "2020-08-13" into 20200813, the integer form used by DayBar::date and
        // MarketClock::date.
        const int listing = QDate::fromString(text(row, "listingdate").left(10), Qt::ISODate)
                                .toString(QStringLiteral("yyyyMMdd"))
                                .toInt();
        const double issue = number(row, "issueprice");
        const int lot = share.market == 1 ? 1000 : 500;
        // Undoes the profit calculation to find the selling price per share. With an issue price
        // of 10, a lot of 1000 and a profit of 4400, the share was sold at 14.40.
        const double sold = issue + number(row, "profit") / lot;
        // This bar is fetched without a clock, unlike the history below, which ends with the
        // clock's day as far as it has gone. On the listing day itself the two can therefore
        // differ.
        const DayBar first = market().day(share, listing);
        bool sale = false;
        // 80 bars reach back further than the calendar's 75 trading days, so the listing day is
        // within range. The sale must match a close from that day on; 0.006 is a little over half
        // a cent and absorbs rounding to two decimals.
        const QVector<DayBar> days = market().historyAt(share, clock.date, 80, clock);
        for (const DayBar &day : days)
            sale = sale || (day.date >= listing && std::abs(day.close - sold) < 0.006);
        QVERIFY2(
            std::abs(text(row, "price").toDouble() - days.last().close) < 0.006, qPrintable(name));
        QVERIFY2(sale, qPrintable(name));
        if (share.board == Board::ChiNext || share.board == Board::Star) {
            // A share listed today is judged by its bar so far, an older one by its complete first
            // bar. Gains are percentages of the issue price: a close of 15 on an issue at 10 is
            // 50.
            const DayBar &shown = listing == clock.date ? days.last() : first;
            QVERIFY2(std::abs(number(row, "closeGain") - (shown.close / issue - 1) * 100) < 0.01,
                qPrintable(name));
            QVERIFY2(std::abs(number(row, "openGain") - (shown.open / issue - 1) * 100) < 0.01,
                qPrintable(name));
        } else {
            // An issue at 10 may reach 14.40 on its first day; the 1e-6 allows for floating-point
            // error.
            QVERIFY2(first.high <= SyntheticMarket::limitPrice(issue, 0.44, true) + 1e-6,
                qPrintable(name));
            // The first day already counts, so a listed share on these boards never shows 0.
            QVERIFY(row.toObject().value(QStringLiteral("connecteddays")).toInt() >= 1);
        }
    }
    QVERIFY(listed > 30);
}

void tst_InfoFixtures::ipoSharesTradeFromTheirListingDay_data()
{
    // The three rows cover a finished session, a day on which nothing has traded yet, and a
    // session in progress at a much later date.
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("minutes");
    QTest::newRow("2020, closed") << kClock.date << 241;
    QTest::newRow("2020, before the open") << kClock.date << 0;
    QTest::newRow("2026, 10:30") << 20261214 << 61;
}

// A calendar share exists from its listing day: no bar, minute or quote before it, a first bar
// standing on the issue price within the board's first-day rules, and the calendar's 现价 that
// of its own latest bar. One not yet listed is quoted nowhere, and no search finds it.
void tst_InfoFixtures::ipoSharesTradeFromTheirListingDay()
{
    QFETCH(int, date);
    QFETCH(int, minutes);
    const MarketClock clock { date, minutes };
    int listed = 0;
    int unlisted = 0;
    for (const QJsonValue &row : allRowsOf(clock)) {
        const Security &share = securityOf(row);
        const QString name = share.code + QLatin1Char(' ') + share.name;
        const QDate listingDay = QDate::fromString(text(row, "listingdate").left(10), Qt::ISODate);
        // 0 stands for "no listing date yet" and makes trades false below.
        const int listing
            = listingDay.isValid() ? listingDay.toString(QStringLiteral("yyyyMMdd")).toInt() : 0;
        // True from the listing day itself, even before the open. At that moment the share can be
        // quoted and found by search although it has no bar yet.
        const bool trades = listing > 0 && listing <= clock.date;
        const double issue = number(row, "issueprice");
        QuoteReq quote;
        quote.vSecCode = { share.code };
        const auto quotes = quoteReply(quote, clock).vSecQuote;
        KLineReq kline;
        kline.sDtSecCode = share.code;
        kline.iCount = 100; // more than the calendar's 75 trading days
        const auto bars = klineReply(kline, clock).vKLineDesc;
        const QVector<DayBar> days = market().historyAt(share, clock.date, 100, clock);
        CommonSearchReq search;
        search.sKeyWord = share.shortCode().toStdString();
        const auto found = commonSearchReply(search, clock).stSecResult.vSecInfo;
        // Compares with trades in both directions: a listed share must be the single hit for its
        // short code, and an unlisted one must not turn up.
        QCOMPARE(found.size() == 1 && found.first().sDtSecCode == share.code, trades);
        QCOMPARE(quotes.size(), trades ? 1 : 0);
        // Also covers shares whose listing date is set but still ahead: the trading day before the
        // listing has no minutes in either case.
        if (listing > 0)
            QVERIFY2(
                market().minutes(share, SyntheticMarket::previousTradingDay(listing)).isEmpty(),
                qPrintable(name));
        // With zero minutes elapsed, a share listing today has no bars either, so it is counted
        // with the unlisted ones although the quote check above expected it to be quoted.
        if (!trades || (listing == clock.date && clock.minutesElapsed == 0)) {
            QVERIFY2(days.isEmpty() && bars.isEmpty(), qPrintable(name));
            ++unlisted;
            continue;
        }
        ++listed;
        QCOMPARE(int(bars.size()), int(days.size()));
        QVERIFY2(days.first().date == listing && bars.first().lDate == listing, qPrintable(name));
        // The issue price takes the place of the previous close, so first-day changes are measured
        // against it. The K-line and quote replies carry floats, hence the casts before comparing
        // with them.
        QCOMPARE(days.first().preClose, issue);
        QCOMPARE(bars.first().fPreClose, float(issue));
        // The calendar sends the price as text with two decimals, so the latest close is formatted
        // the same way rather than compared as a number.
        QCOMPARE(text(row, "price"), QString::number(days.last().close, 'f', 2));
        if (listing == clock.date)
            QCOMPARE(quotes.front().fPreClose, float(issue));
        if (share.board == Board::ChiNext || share.board == Board::Star) {
            // No limit on the first day.
            QCOMPARE(bars.first().fLimitUp, 0.0f);
        } else {
            // The first-day band is 44 % up and 36 % down: for an issue at 10, 14.40 and 6.40.
            QCOMPARE(bars.first().fLimitUp, float(SyntheticMarket::limitPrice(issue, 0.44, true)));
            QCOMPARE(
                bars.first().fLimitDown, float(SyntheticMarket::limitPrice(issue, 0.36, false)));
            QVERIFY2(days.first().high <= bars.first().fLimitUp + 1e-4, qPrintable(name));
        }
        // From the second day on, the board's own limits.
        for (int i = 1; i < days.size(); ++i)
            QVERIFY2(std::abs(days.at(i).close / days.at(i).preClose - 1)
                    <= share.limitRatio() + 0.005 / days.at(i).preClose + 1e-9,
                qPrintable(name + QLatin1Char(' ') + QString::number(days.at(i).date)));
    }
    // Both branches must have run on a good share of the rows; otherwise a calendar with
    // everything listed, or nothing, would pass.
    QVERIFY(listed > 150 && unlisted > 20);
}

// The calendar of a later day lists the shares still in it with the same issue: dates, price
// and first-day figures.
void tst_InfoFixtures::ipoIssuesStayPutAsTheDaysGoBy()
{
    // From the 13th to the 27th is ten trading days: the 14th, the five from the 17th and the four
    // from the 24th.
    const MarketClock later { 20200827, 241 };
    // Keyed by security code, so the match also requires that an issue keeps its code from one day
    // to the next.
    QHash<QString, QJsonObject> earlier;
    for (const QJsonValue &row : allRowsOf(kClock))
        earlier.insert(text(row, "securitycode"), row.toObject());
    int same = 0;
    for (const QJsonValue &row : allRowsOf(later)) {
        const QJsonObject before = earlier.value(text(row, "securitycode"));
        // Skips issues that have joined since, for which value() returns an empty object, and
        // those without a price on the earlier day, whose figures were still estimates.
        if (before.isEmpty() || number(before, "issueprice") == 0)
            continue;
        ++same;
        for (const char *key : { "securityname", "purchasedate", "payday" })
            QCOMPARE(text(row, key), before.value(QLatin1String(key)).toString());
        QCOMPARE(number(row, "issueprice"), number(before, "issueprice"));
        QCOMPARE(number(row, "shareissued"), number(before, "shareissued"));
        // Listing date and first-day gains are final only for shares already listed on the earlier
        // day; the others may have listed in between.
        if (before.value(QStringLiteral("status")).toInt() != 2)
            continue;
        QCOMPARE(text(row, "listingdate"), text(before, "listingdate"));
        QCOMPARE(number(row, "openGain"), number(before, "openGain"));
        QCOMPARE(number(row, "closeGain"), number(before, "closeGain"));
    }
    // All but the 30 issues that left in the ten trading days and the 6 not priced before them.
    QCOMPARE(same, 225 - 30 - 6);
}

void tst_InfoFixtures::ipoNumbersOutByTheServersDate_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("replay");
    // A fixed offset of eight hours makes the moments the same whatever time zone the test machine
    // is set to.
    const auto china = [](int day, int hour, int minute) {
        return QDateTime(QDate(2020, 8, day), QTime(hour, minute), Qt::OffsetFromUTC, 8 * 3600);
    };
    // 2020-08-17 is a Monday: the numbers of the 13th's subscriptions come out that day.
    for (const bool replay : { false, true }) {
        // The same five moments go through both clocks. Sunday and ten past midnight matter most,
        // since the calendar date is then no longer that of the latest session.
        const char *const kind = replay ? "replay" : "exchange";
        QTest::addRow("%s, Monday 09:17", kind) << china(17, 9, 17) << replay;
        QTest::addRow("%s, Monday 12:00", kind) << china(17, 12, 0) << replay;
        QTest::addRow("%s, Monday 20:00", kind) << china(17, 20, 0) << replay;
        QTest::addRow("%s, Sunday 10:00", kind) << china(16, 10, 0) << replay;
        QTest::addRow("%s, Tuesday 00:10", kind) << china(18, 0, 10) << replay;
    }
}

// The calendar shows "查看" in a row's 中签号 from the day it names, by the server's date (the
// clock the client keeps from the server's time): the numbers are out by then, never before.
void tst_InfoFixtures::ipoNumbersOutByTheServersDate()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, replay);
    const MarketClock clock
        = replay ? Viroz::LocalServer::replayAt(now) : Viroz::LocalServer::clockAt(now);
    // Takes the date from the time the server would send, not from clock.date, because the
    // client's own clock follows the former. The seconds are read as China time, so the day
    // changes at midnight there.
    const QDate serverDate = Viroz::ChinaTime::fromSecsSinceEpoch(
        Viroz::Fixtures::tradingTimeReply(Viroz::TradingTimeReq(), clock).iTime)
                                 .date();
    const QString today = serverDate.toString(QStringLiteral("yyyy-MM-dd"));
    int out = 0;
    int ahead = 0;
    for (const QJsonValue &row :
        ipoCalendar(IpoQuery(), clock).value(QStringLiteral("rows")).toArray()) {
        const QString lottery = text(row, "lwrandate").left(10);
        const bool lines
            = !row.toObject().value(QStringLiteral("licoFpLotnums")).toArray().isEmpty();
        // Equality covers both mistakes: numbers that are late on their day, and numbers shown
        // before it.
        QVERIFY2(lines == (lottery <= today),
            qPrintable(QStringLiteral("%1 on %2, server date %3")
                           .arg(text(row, "securityname"), lottery, today)));
        out += lines;
        ahead += !lines;
    }
    // Rows on both sides of the date are needed for the comparison to mean anything.
    QVERIFY(out > 0 && ahead > 0);
}

void tst_InfoFixtures::ipoBoards_data()
{
    QTest::addColumn<int>("trademarketType");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("boards");
    const QList<int> main { int(Board::ShanghaiMain), int(Board::ShenzhenMain) };
    // The two main boards share one filter and count 90; with 45 for each of the other three
    // boards this adds up to the 225 of the unfiltered calendar. An unknown type selects nothing
    // rather than everything.
    QTest::newRow("main boards") << 1 << 90 << main;
    QTest::newRow("ChiNext") << 2 << 45 << QList<int> { int(Board::ChiNext) };
    QTest::newRow("SME") << 3 << 45 << QList<int> { int(Board::Sme) };
    QTest::newRow("STAR") << 4 << 45 << QList<int> { int(Board::Star) };
    QTest::newRow("unknown") << 9 << 0 << QList<int>();
}

void tst_InfoFixtures::ipoBoards()
{
    QFETCH(int, trademarketType);
    QFETCH(QList<int>, boards);
    IpoQuery query;
    query.trademarketType = trademarketType;
    // total counts all matches of the filter, while the loop below sees the rows of the first
    // page.
    const QJsonObject data = ipoCalendar(query, kClock);
    QTEST(data.value(QStringLiteral("total")).toInt(), "total");
    for (const QJsonValue &row : data.value(QStringLiteral("rows")).toArray()) {
        const Security &share = securityOf(row);
        QVERIFY(boards.contains(int(share.board)));
        const bool listed = row.toObject().value(QStringLiteral("status")).toInt() == 2;
        // First-day gains on the boards without a first-day limit, limit-up days elsewhere.
        const bool gains = share.board == Board::Star || share.board == Board::ChiNext;
        QCOMPARE(number(row, "openGain") > 0, listed && gains);
        QCOMPARE(number(row, "connecteddays") > 0, listed && !gains);
    }
}

void tst_InfoFixtures::ipoOrder_data()
{
    QTest::addColumn<QString>("orderKey");
    QTest::addColumn<int>("type");
    // Type 1 sorts ascending and type 2 descending. The keys cover numbers, dates, codes and
    // initials, which the test compares either as numbers or as strings.
    QTest::newRow("issue price, ascending") << "issueprice" << 1;
    QTest::newRow("issue price, descending") << "issueprice" << 2;
    QTest::newRow("lottery rate, descending") << "lwr" << 2;
    QTest::newRow("initials, ascending") << "spell" << 1;
    QTest::newRow("listing date, ascending") << "listingdate" << 1;
    QTest::newRow("code, descending") << "securitycode" << 2;
}

void tst_InfoFixtures::ipoOrder()
{
    QFETCH(QString, orderKey);
    QFETCH(int, type);
    IpoQuery query;
    query.orderKey = orderKey;
    query.type = type;
    // The largest page allowed, so one request covers 200 of the 225 rows.
    query.pageSize = 200;
    const QJsonArray rows = rowsOf(query);
    QCOMPARE(rows.size(), 200);
    // The key as the list shows it: a price still to be fixed by its estimate.
    auto key = [&](const QJsonValue &row) -> QVariant {
        // The initials are taken from the security's pinyin rather than looked up in the row under
        // the sort key.
        if (orderKey == QLatin1String("spell"))
            return securityOf(row).pinyin;
        // An issue not yet priced has an issueprice of 0 and is placed by its estimate ycjg;
        // comparing the raw 0 would report a correct list as out of order.
        if (orderKey == QLatin1String("issueprice"))
            return number(row, "issueprice") > 0 ? number(row, "issueprice") : number(row, "ycjg");
        // The JSON type decides how rows are compared. An empty listing date is a string and sorts
        // before any date, so in ascending order the issues without one come first.
        const QJsonValue value = row.toObject().value(orderKey);
        return value.isString() ? QVariant(value.toString()) : QVariant(value.toDouble());
    };
    for (int i = 1; i < rows.size(); ++i) {
        const QVariant a = key(rows.at(i - 1));
        const QVariant b = key(rows.at(i));
        // Neighbours may be equal, since issues often share a date; checking each adjacent pair is
        // enough to prove the whole page is in order.
        const bool inOrder = a.type() == QVariant::String
            ? (type == 1 ? a.toString() <= b.toString() : a.toString() >= b.toString())
            : (type == 1 ? a.toDouble() <= b.toDouble() : a.toDouble() >= b.toDouble());
        QVERIFY2(inOrder, qPrintable(QStringLiteral("rows %1 and %2").arg(i - 1).arg(i)));
    }
    // An unknown key falls back to newest first, even with the descending type set.
    query.orderKey = QStringLiteral("no such key");
    query.type = 2;
    QCOMPARE(text(rowsOf(query).at(0), "purchasedate"), QStringLiteral("2020-08-17 00:00:00"));
}

void tst_InfoFixtures::marginOverviewNewestFirst()
{
    const QJsonObject overview = marginOverview(kClock);
    const QJsonArray sh = overview.value(QStringLiteral("sh")).toArray();
    const QJsonArray sz = overview.value(QStringLiteral("sz")).toArray();
    const QJsonArray ls = overview.value(QStringLiteral("ls")).toArray();
    QCOMPARE(sh.size(), kMarginOverviewDays);
    QCOMPARE(sz.size(), kMarginOverviewDays);
    QCOMPARE(ls.size(), kMarginOverviewDays);
    // The figures of a day are published on the next trading day.
    QCOMPARE(text(ls.at(0), "tradedate"), QStringLiteral("2020-08-12 00:00:00"));
    for (int i = 0; i < ls.size(); ++i) {
        if (i > 0)
            QVERIFY(text(ls.at(i), "tradedate") < text(ls.at(i - 1), "tradedate"));
        // The three lists run in step, so index i is the same day in each, and ls is the sum of sh
        // and sz. QCOMPARE compares doubles with a small relative tolerance, which leaves room for
        // summing error.
        QCOMPARE(number(ls.at(i), "rzye"), number(sh.at(i), "rzye") + number(sz.at(i), "rzye"));
        QCOMPARE(number(ls.at(i), "rzrqye"), number(ls.at(i), "rzye") + number(ls.at(i), "rqye"));
        QVERIFY(number(ls.at(i), "rqye") > 0);
        QVERIFY(number(ls.at(i), "rqye") < number(ls.at(i), "rzye"));
    }
    // Balances drift with prices; a day never moves the market's balance by a tenth.
    for (int i = 1; i < ls.size(); ++i)
        QVERIFY(qAbs(number(ls.at(i), "rzye") / number(ls.at(i - 1), "rzye") - 1) < 0.1);
}

void tst_InfoFixtures::marginTopLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("prefixes");
    // Two prefixes because this list mixes both main boards. An empty list stands for a type that
    // must return nothing.
    QTest::newRow("main boards") << 1 << QStringList { "60", "000" };
    QTest::newRow("SME") << 2 << QStringList { "002" };
    QTest::newRow("ChiNext") << 3 << QStringList { "300" };
    QTest::newRow("unknown") << 4 << QStringList();
}

void tst_InfoFixtures::marginTopLists()
{
    QFETCH(int, type);
    QFETCH(QStringList, prefixes);
    const QJsonArray top = marginTop(type, kClock);
    QCOMPARE(top.size(), prefixes.isEmpty() ? 0 : 10);
    bool sixty = false;
    for (int i = 0; i < top.size(); ++i) {
        // The first four characters of the ten-character code are skipped: "0101600000" becomes
        // "600000".
        const QString code = text(top.at(i), "securitycode").mid(4);
        QVERIFY2(std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const QString &p) { return code.startsWith(p); }),
            qPrintable(code));
        QVERIFY(hasMarginData(securityOf(top.at(i))));
        // Remembers whether a "60" code appeared. The prefix check alone would accept a main-board
        // list made up entirely of "000" shares.
        sixty = sixty || code.startsWith(QLatin1String("60"));
        if (i > 0)
            QVERIFY(number(top.at(i), "rzrqye") <= number(top.at(i - 1), "rzrqye"));
    }
    QCOMPARE(sixty, type == 1);
}

void tst_InfoFixtures::marginOfOneStock()
{
    // The second argument is an offset in rows and the third a row limit. The call below with 1
    // and 5 shows it: its first row equals row 1 of this series, not row 5. It also shows that the
    // short code finds the same stock.
    const QJsonArray series = marginStock(QStringLiteral("0101600000"), 0, 90, kClock);
    QCOMPARE(series.size(), 90);
    QCOMPARE(text(series.at(0), "tradedate"), QStringLiteral("2020-08-12 00:00:00"));
    for (int i = 1; i < series.size(); ++i)
        QVERIFY(text(series.at(i), "tradedate") < text(series.at(i - 1), "tradedate"));
    QCOMPARE(text(series.at(0), "securitycode"), QStringLiteral("0101600000"));
    QCOMPARE(number(series.at(0), "rzrqye"),
        number(series.at(0), "rzye") + number(series.at(0), "rqye"));
    QVERIFY(number(series.at(0), "qfqgj") > 0);

    const QJsonArray page = marginStock(QStringLiteral("600000"), 1, 5, kClock);
    QCOMPARE(page.size(), 5);
    QCOMPARE(page.at(0), series.at(1));
    // An oversized request is cut to 250 rows.
    QCOMPARE(marginStock(QStringLiteral("0101600000"), 0, 100000, kClock).size(), 250);

    // The IPO calendar's shares and the indices have no margin figures.
    IpoQuery query;
    // The first row is the newest issue, whose subscription is still ahead.
    const QString newShare = text(rowsOf(query).at(0), "securitycode");
    QVERIFY(marginStock(newShare, 0, 91, kClock).isEmpty());
    QVERIFY(marginStock(QStringLiteral("0105000001"), 0, 91, kClock).isEmpty());
    // An unknown code gives an empty series, just like a security without margin figures.
    QVERIFY(marginStock(QStringLiteral("nothing"), 0, 91, kClock).isEmpty());
}

// A day's financing bought less repaid is what moved the financing balance from the day before,
// and the shares lent and sold less returned what moved the shares lent out.
void tst_InfoFixtures::marginFlowsMoveTheBalances()
{
    const QVector<const Security *> stocks = market().stocks();
    int checked = 0;
    // Samples every ninth stock. One without margin figures returns an empty series, and the inner
    // loop then does nothing.
    for (int i = 0; i < stocks.size(); i += 9) {
        const QJsonArray series = marginStock(stocks.at(i)->code, 0, 90, kClock);
        // The series runs newest first, so k + 1 is the day before k. The oldest row has no
        // predecessor and serves only as "before".
        for (int k = 0; k + 1 < series.size(); ++k) {
            const QJsonValue &day = series.at(k);
            const QJsonValue &before = series.at(k + 1);
            const double financed = number(day, "rzye") - number(before, "rzye");
            QVERIFY(number(day, "rzmre") > 0 && number(day, "rzche") > 0);
            // The tolerance is relative to the balance, because subtracting two large doubles
            // loses precision in proportion to their size.
            QVERIFY2(qAbs(number(day, "rzmre") - number(day, "rzche") - financed)
                    <= 1e-6 * number(day, "rzye"),
                qPrintable(text(day, "securitycode") + QLatin1Char(' ') + text(day, "tradedate")));
            // rqye is a value that also moves with the price, so the shares behind it are
            // recovered by dividing by that day's qfqgj: 1250 at 12.5 is 100 shares. Rounding
            // removes the division error.
            const auto lent = [](const QJsonValue &row) {
                return std::llround(number(row, "rqye") / number(row, "qfqgj"));
            };
            // Multiplying back must give the balance again, which proves that it stands for a
            // whole number of shares.
            QCOMPARE(number(day, "rqye"), double(lent(day)) * number(day, "qfqgj"));
            QVERIFY(number(day, "rqmcl") >= 0 && number(day, "rqchl") >= 0);
            // Compares share counts, not money, so a change in price alone doesn't look like
            // lending.
            QCOMPARE(qint64(number(day, "rqmcl") - number(day, "rqchl")),
                qint64(lent(day) - lent(before)));
            ++checked;
        }
    }
    // A full series of 90 rows gives 89 pairs, so at least twelve sampled stocks must have margin
    // figures.
    QVERIFY(checked > 1000);
}

QTEST_GUILESS_MAIN(tst_InfoFixtures)
#include "tst_infofixtures.moc"
