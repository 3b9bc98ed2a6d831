// The arithmetic of the northbound views: trading windows, dates, preview texts and quota fill,
// the intraday time axis and scales, the history series and ranges.

#include "common/testcase.h"
#include "discovertesting.h"
#include "ui/discover/northbound.h"

#include <QtTest>

using namespace Viroz;
using namespace Viroz::Northbound;
using namespace Viroz::DiscoverTesting;

namespace {

// n days with distinct values: day i has 沪股通 i + 1 and 深股通 -(i % 7).
QList<HSHKCapitalFlowKline> days(int n)
{
    // Builds consecutive calendar days from Monday 2020-03-02 on, weekends included, so a record
    // can be recognised by its iDate alone and its place in the list is its day number i.
    QList<HSHKCapitalFlowKline> list;
    QDate date(2020, 3, 2);
    // The cycle of 7 keeps 30-day sums sensitive to their bounds: moving a window on by one day
    // swaps i % 7 for (i + 30) % 7, which is (i + 2) % 7 and so never the same value. A window off
    // by one day therefore fails on 深股通 as well as on 沪股通.
    for (int i = 0; i < n; ++i, date = date.addDays(1))
        list.append(flowDay(dateNumber(date), float(i + 1), -float(i % 7)));
    return list;
}

} // namespace

// Calls the free functions of Northbound with fixed numbers and declares no fields, so no test
// depends on what another one left behind. Minutes, dates and flows are passed in as arguments,
// which is why no clock has to be set.
class tst_Northbound : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // added there; renaming one of the two without the other leaves the test without its rows.
    void tradingWindows_data();
    void tradingWindows();
    void dates();
    void marketState_data();
    void marketState();
    void previewTexts_data();
    void previewTexts();
    void timeSlots_data();
    void timeSlots();
    void scales();
    void grid_data();
    void grid();
    void series_data();
    void series();
    void ranges();
    void daySlotWidths_data();
    void daySlotWidths();
};

// Minutes count from midnight, so 09:30 is 9 * 60 + 30 = 570. The rows stand on both sides of each
// edge: the window holds 540 to 691 and 780 to 901, both ends included, thus one minute beyond
// 11:30 and 15:00. Pre-open is the part from 540 to 569, which lies inside the window.
void tst_Northbound::tradingWindows_data()
{
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("preOpen");
    QTest::addRow("08:59") << 539 << false << false;
    QTest::addRow("09:00") << 540 << true << true;
    QTest::addRow("09:29") << 569 << true << true;
    QTest::addRow("09:30") << 570 << true << false;
    QTest::addRow("11:31") << 691 << true << false;
    QTest::addRow("11:32") << 692 << false << false;
    QTest::addRow("12:59") << 779 << false << false;
    QTest::addRow("13:00") << 780 << true << false;
    QTest::addRow("15:01") << 901 << true << false;
    QTest::addRow("15:02") << 902 << false << false;
}

void tst_Northbound::tradingWindows()
{
    // QFETCH looks a column up by the variable's name and needs exactly the type given to
    // addColumn; a mismatch aborts the test at run time, the compiler does not notice it.
    QFETCH(int, minute);
    QFETCH(bool, window);
    QFETCH(bool, preOpen);
    QCOMPARE(inTradingWindow(minute), window);
    QCOMPARE(inPreOpen(minute), preOpen);
}

// A date travels as the number yyyymmdd: 2020 * 10000 + 8 * 100 + 12 = 20200812. dateNumber and
// dateOf undo each other for a valid date.
void tst_Northbound::dates()
{
    QCOMPARE(dateNumber(QDate(2020, 8, 12)), 20200812);
    QCOMPARE(dateOf(20200812), QDate(2020, 8, 12));
    QCOMPARE(dateText(20200812), QStringLiteral("2020-08-12"));
    // Anything but eight digits stays as it is instead of growing blanks.
    QCOMPARE(dateText(0), QStringLiteral("0"));
    // An invalid date becomes 0, the same number the "no record" row of marketState_data passes as
    // its date.
    QCOMPARE(dateNumber(QDate()), 0);
}

// The text follows narrower limits than inTradingWindow: minute 901 is still in the window there
// but already reads 已收盘 here, while 900 reads 交易中. Minute 555 lies in the pre-open part, and 730
// is 12:10, in the lunch break.
void tst_Northbound::marketState_data()
{
    QTest::addColumn<bool>("tradingDay");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("date");
    QTest::addColumn<QString>("state");
    QTest::addRow("before nine") << true << 539 << 20200813 << "已收盘";
    QTest::addRow("pre-open") << true << 555 << 20200813 << "待开市";
    QTest::addRow("open") << true << 570 << 20200813 << "交易中";
    QTest::addRow("11:30") << true << 690 << 20200813 << "交易中";
    QTest::addRow("lunch 12:10") << true << 730 << 20200813 << "已收盘";
    QTest::addRow("15:00") << true << 900 << 20200813 << "交易中";
    QTest::addRow("15:01") << true << 901 << 20200813 << "已收盘";
    QTest::addRow("past day") << false << 600 << 20200812 << "已收盘";
    // Date 0 decides this row: the row above has the same tradingDay and minute but a real date,
    // and reads 已收盘.
    QTest::addRow("no record") << false << 600 << 0 << "网络请求中";
}

void tst_Northbound::marketState()
{
    QFETCH(bool, tradingDay);
    QFETCH(int, minute);
    QFETCH(int, date);
    QFETCH(QString, state);
    QCOMPARE(marketStateText(tradingDay, minute, date), state);
}

void tst_Northbound::previewTexts_data()
{
    QTest::addColumn<bool>("tradingDay");
    QTest::addColumn<int>("minute");
    QTest::addColumn<float>("sh");
    QTest::addColumn<float>("sz");
    QTest::addColumn<QStringList>("net"); // caption, amount
    QTest::addColumn<int>("netTone");
    QTest::addColumn<QStringList>("shRow"); // amount, remaining
    QTest::addColumn<int>("shTone");
    QTest::addColumn<QStringList>("szRow");
    QTest::addColumn<int>("szTone");
    // The tones go into the table as int, the type of their columns, and previewTexts casts the
    // results in the same way before comparing.
    const int neutral = int(Tone::Neutral), rise = int(Tone::Rise), fall = int(Tone::Fall);
    // The net amount is the sum of both sides, 30.5 - 10.25 = 20.25. What remains is the quota
    // less the net inflow, so an outflow raises it above the quota: 520 - 30.5 = 489.50 and 520 +
    // 10.25 = 530.25.
    QTest::addRow("+30.5/-10.25") << true << 600 << 30.5f << -10.25f
                                  << QStringList { "当日净流入", "+20.25亿" } << rise
                                  << QStringList { "当日净流入: +30.50亿", "剩余额度 489.50亿" }
                                  << rise
                                  << QStringList { "当日净流入: -10.25亿", "剩余额度 530.25亿" }
                                  << fall;
    // In the pre-open minutes the flows passed in are ignored: the same 30.5 and -10.25 as above
    // give a placeholder, a neutral tone and the full quota.
    QTest::addRow("minute 555") << true << 555 << 30.5f << -10.25f
                                << QStringList { "当日净流入", "--" } << neutral
                                << QStringList { "请耐心等待数据刷新", "剩余额度 520.00亿" }
                                << neutral
                                << QStringList { "请耐心等待数据刷新", "剩余额度 520.00亿" }
                                << neutral;
    // The lunch break lies outside the trading window, yet the flows are still shown; only the
    // pre-open minutes hide them.
    QTest::addRow("minute 730") << true << 730 << 1.0f << 2.0f
                                << QStringList { "当日净流入", "+3.00亿" } << rise
                                << QStringList { "当日净流入: +1.00亿", "剩余额度 519.00亿" }
                                << rise
                                << QStringList { "当日净流入: +2.00亿", "剩余额度 518.00亿" }
                                << rise;
    // Two zero flows show differently in the two places: the net line falls back to "--", while
    // the rows print 0.00亿 without a plus sign.
    QTest::addRow("no record") << false << 600 << 0.0f << 0.0f
                               << QStringList { "当日净流入", "--" } << neutral
                               << QStringList { "当日净流入: 0.00亿", "剩余额度 520.00亿" }
                               << neutral
                               << QStringList { "当日净流入: 0.00亿", "剩余额度 520.00亿" }
                               << neutral;
}

void tst_Northbound::previewTexts()
{
    QFETCH(bool, tradingDay);
    QFETCH(int, minute);
    QFETCH(float, sh);
    QFETCH(float, sz);
    QFETCH(QStringList, net);
    QFETCH(int, netTone);
    QFETCH(QStringList, shRow);
    QFETCH(int, shTone);
    QFETCH(QStringList, szRow);
    QFETCH(int, szTone);

    const NetLine line = netLine(tradingDay, minute, sh, sz);
    QCOMPARE(QStringList({ line.caption, line.amount }), net);
    QCOMPARE(int(line.tone), netTone);
    // The last argument is the quota in 亿 that the remaining amount is counted from; both rows get
    // the same 520.
    const SchemeRow a = schemeRow(tradingDay, minute, sh, 520);
    QCOMPARE(QStringList({ a.amount, a.remaining }), shRow);
    QCOMPARE(int(a.tone), shTone);
    const SchemeRow b = schemeRow(tradingDay, minute, sz, 520);
    QCOMPARE(QStringList({ b.amount, b.remaining }), szRow);
    QCOMPARE(int(b.tone), szTone);
}

// Slots count trading minutes from 9:30, 120 in the morning and 120 in the afternoon. 11:30 and
// 13:00 share slot 120, so the axis has no gap for lunch, and 13:05 lands on 120 + 5 = 125.
void tst_Northbound::timeSlots_data()
{
    QTest::addColumn<int>("hhmm");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("clock");
    QTest::addRow("9:30") << 930 << 0 << "9:30";
    QTest::addRow("9:31") << 931 << 1 << "9:31";
    QTest::addRow("9:35") << 935 << 5 << "9:35";
    QTest::addRow("11:30") << 1130 << 120 << "11:30";
    QTest::addRow("13:00") << 1300 << 120 << "13:00";
    QTest::addRow("13:05") << 1305 << 125 << "13:05";
    QTest::addRow("15:00") << 1500 << 240 << "15:00";
}

void tst_Northbound::timeSlots()
{
    QFETCH(int, hhmm);
    QFETCH(int, slot);
    QFETCH(QString, clock);
    QCOMPARE(timeToIndex(hhmm), slot);
    // Turns hhmm into minutes since midnight, 1305 into 13 * 60 + 5 = 785, so that both ways to a
    // slot are held to the same result.
    QCOMPARE(minuteToSlot(hhmm / 100 * 60 + hhmm % 100), slot);
    QCOMPARE(clockText(hhmm), clock);
}

void tst_Northbound::scales()
{
    // A single minute gives no scale, however large its flows are; two are the least that give
    // one.
    QVERIFY(flowScale({ flowMinute(930, 3, -5) }).isEmpty());
    // 3, -5 and their sum -2: symmetric about zero at the largest size.
    const Scale flows = flowScale({ flowMinute(930, 3, -5), flowMinute(931, 1, 1) });
    QCOMPARE(flows.lo, -5.f);
    QCOMPARE(flows.hi, 5.f);
    // The plot begins 60 px down and y grows downwards: with height 200, the top value 5 lies at
    // 60 and zero halves the range at 60 + 100 = 160.
    QCOMPARE(toY(0, flows, 200), 160.0);
    QCOMPARE(toY(5, flows, 200), 60.0);
    // Drawn a twentieth of the range wider at each end: ±5 stays 10 px inside a 220-px plot.
    const Scale drawn = drawnScale(flows);
    QCOMPARE(drawn.lo, -5.5f);
    QCOMPARE(drawn.hi, 5.5f);
    // The drawn range is 11 wide, so 5 lies 0.5 / 11 * 220 = 10 px below the plot's top at 60, and
    // -5 lies 10 px above its bottom at 280. Rounding keeps float remainders out of the
    // comparison.
    QCOMPARE(qRound(toY(5, drawn, 220)), 70);
    QCOMPARE(qRound(toY(-5, drawn, 220)), 270);
    QVERIFY(drawnScale(Scale()).isEmpty());

    TrendDesc a, b;
    a.fNow = 3300;
    b.fNow = 3350;
    QVERIFY(priceScale({ a }).isEmpty());
    // Prices take their plain lowest and highest value, not a range symmetric about zero as the
    // flows do. The lowest comes first and last here, so a scale built from the end points alone
    // would fail.
    const Scale prices = priceScale({ a, b, a });
    QCOMPARE(prices.lo, 3300.f);
    QCOMPARE(prices.hi, 3350.f);
}

// Each pair of rows is one step of a limit: 4 rows become 6 at 192 and 12 above 660, and 4 columns
// become 8 above 640. One size feeds both functions, though their limits differ.
void tst_Northbound::grid_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addRow("191") << 191.0 << 4 << 4;
    QTest::addRow("192") << 192.0 << 6 << 4;
    QTest::addRow("640") << 640.0 << 6 << 4;
    QTest::addRow("641") << 641.0 << 6 << 8;
    QTest::addRow("660") << 660.0 << 6 << 8;
    QTest::addRow("661") << 661.0 << 12 << 8;
}

void tst_Northbound::grid()
{
    QFETCH(double, size);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QCOMPARE(gridRows(size), rows);
    QCOMPARE(gridColumns(size), columns);
}

// The net series is the last 30 records, so firstNet is count - 30. Its first cumulative day sums
// the 30 records ending there, from firstNet - 29 on: 60 - 29 = 31 for 90 days. With 59 days that
// start is 0, the shortest input whose first sum still has all its 30 records.
void tst_Northbound::series_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstNet"); // index of the record the first net day copies
    QTest::addColumn<int>("firstSumFrom"); // first cumulative day: sum of records from .. to
    QTest::addColumn<int>("firstSumTo");
    QTest::addColumn<bool>("cumulative");
    QTest::addRow("90") << 90 << 60 << 31 << 60 << true;
    QTest::addRow("60") << 60 << 30 << 1 << 30 << true;
    QTest::addRow("59") << 59 << 29 << 0 << 29 << true;
    // With 30 days no cumulative series is built, and the test returns before it reads the two sum
    // columns.
    QTest::addRow("30") << 30 << 0 << 0 << 0 << false;
}

void tst_Northbound::series()
{
    QFETCH(int, count);
    QFETCH(int, firstNet);
    QFETCH(int, firstSumFrom);
    QFETCH(int, firstSumTo);
    QFETCH(bool, cumulative);
    const QList<HSHKCapitalFlowKline> input = days(count);
    const FlowSeries built = buildFlowSeries(input);
    QCOMPARE(built.net.size(), 30);
    QCOMPARE(built.net.first().iDate, input.at(firstNet).iDate);
    QCOMPARE(built.net.last().iDate, input.last().iDate);
    QCOMPARE(built.cumulative.size(), cumulative ? 30 : 0);
    if (!cumulative)
        return;
    // Adds the input up record by record, both bounds included, as a reference independent of
    // buildFlowSeries. For 59 days the first 沪股通 sum is 1 + 2 + … + 30 = 465.
    const auto sum = [&](int from, int to, bool shanghai) {
        float total = 0;
        for (int i = from; i <= to; ++i)
            total += shanghai ? input.at(i).fSHNetInflow : input.at(i).fSZNetInflow;
        return total;
    };
    QCOMPARE(built.cumulative.first().iDate, built.net.first().iDate);
    QCOMPARE(built.cumulative.first().fSHNetInflow, sum(firstSumFrom, firstSumTo, true));
    QCOMPARE(built.cumulative.first().fSZNetInflow, sum(firstSumFrom, firstSumTo, false));
    QCOMPARE(built.cumulative.last().fSHNetInflow, sum(count - 30, count - 1, true));
    QCOMPARE(built.cumulative.last().fSZNetInflow, sum(count - 30, count - 1, false));

    // Below 30 days there is nothing to draw.
    QVERIFY(buildFlowSeries(days(29)).net.isEmpty());
}

void tst_Northbound::ranges()
{
    // All inflows: the bars stand on the bottom line.
    QList<HSHKCapitalFlowKline> up { flowDay(20200810, 1, 2), flowDay(20200811, 3, 4) };
    Range range = netRange(up);
    // The largest value is the sum of both sides on one day, 3 + 4 = 7, not the largest single
    // flow, 4.
    QCOMPARE(range.max, 7.f);
    QCOMPARE(range.min, kZero);
    // All outflows: they hang from the top line.
    QList<HSHKCapitalFlowKline> down { flowDay(20200810, -1, -2), flowDay(20200811, -3, -4) };
    range = netRange(down);
    QCOMPARE(range.max, kZero);
    QCOMPARE(range.min, -7.f);
    // The net range covers both schemes whichever is shown; the cumulative one only the shown.
    QList<HSHKCapitalFlowKline> mixed { flowDay(20200810, 5, -2), flowDay(20200811, 6, -1) };
    // The days' sums are 3 and 5, so the single flows 6 and -2 set the net limits here, while the
    // Northbound series below, which takes the sums alone, reaches 5.
    QCOMPARE(netRange(mixed).max, 6.f);
    QCOMPARE(netRange(mixed).min, -2.f);
    QCOMPARE(cumulativeRange(mixed, Series::Shanghai).max, 6.f);
    QCOMPARE(cumulativeRange(mixed, Series::Shanghai).min, 0.f);
    QCOMPARE(cumulativeRange(mixed, Series::Shenzhen).max, kZero);
    QCOMPARE(cumulativeRange(mixed, Series::Shenzhen).min, -2.f);
    QCOMPARE(cumulativeRange(mixed, Series::Northbound).max, 5.f);
    // A single day does not open a range: its inflow of 5 leaves the maximum at 0.
    QCOMPARE(netRange({ flowDay(20200810, 5, -2) }).max, 0.f);
}

// A slot is a thirtieth of the plot. The wider rows split it four to one, 10 px into 8 and 2; at 4
// px the bar stays 4 wide and takes the gap's share, where four fifths would be 3.2.
void tst_Northbound::daySlotWidths_data()
{
    QTest::addColumn<float>("plotWidth");
    QTest::addColumn<float>("bar");
    QTest::addColumn<float>("gap");
    QTest::addRow("120") << 120.f << 4.f << 0.f;
    QTest::addRow("150") << 150.f << 4.f << 1.f;
    QTest::addRow("300") << 300.f << 8.f << 2.f;
}

void tst_Northbound::daySlotWidths()
{
    QFETCH(float, plotWidth);
    QFETCH(float, bar);
    QFETCH(float, gap);
    const DaySlots widths = daySlots(plotWidth);
    QCOMPARE(widths.barWidth, bar);
    QCOMPARE(widths.gap, gap);
    // Bar and gap must fill the slot exactly, or 30 of them would drift away from the plot's right
    // edge.
    QCOMPARE(widths.barWidth + widths.gap, plotWidth / 30);
}

// Runs on a QCoreApplication without a GUI, which is enough for plain arithmetic; a test that
// creates widgets or pixmaps could not be added under this main.
QTEST_GUILESS_MAIN(tst_Northbound)
#include "tst_northbound.moc"
