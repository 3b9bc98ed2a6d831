// The K-line chart's arithmetic apart from its widgets: read-out texts and colours, the
// 120-minute merge, signal completion, series alignment and pushed quotes applied to bars.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "ui/charts/klinebars.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klinelayout.h"

#include <QtTest>

using namespace Viroz;

namespace {

// Volume 1000 and amount 10000 are fixed, and expected sums further down build on them, such as
// 2000 for two merged hours.
KlineDescModel bar(qint64 date, qint64 minute, float open, float high, float low, float close)
{
    KlineDescModel b;
    b.date = date;
    b.lMinute = minute;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.volume = 1000;
    b.amount = 10000;
    return b;
}

// Splits a date such as 20200813 by division: 2020, then 202008 % 100 = 8, then 13. The time is
// taken as China time in both conversions.
QDateTime china(int date, const QTime &time)
{
    return ChinaTime::fromSecsSinceEpoch(
        ChinaTime::toSecsSinceEpoch(QDate(date / 10000, date / 100 % 100, date % 100), time));
}

// A quote whose total is the day's volume so far, while current is the latest trade's. Amount and
// turnover rate are preset to 1,000,000 and 0.05, and tests that need other figures overwrite the
// fields.
SecQuote push(float price, qint64 current, qint64 total)
{
    SecQuote q;
    q.fNow = price;
    q.lCurVolumn = current;
    q.lVolumn = total;
    q.fAmount = 1e6f;
    q.fLTGB = 100.0f;
    q.fHSL = 0.05f;
    return q;
}

// China midnight of a date, the form in which the capital flow entries carry their day.
qint64 secs(int date)
{
    return ChinaTime::toSecsSinceEpoch(
        QDate(date / 10000, date / 100 % 100, date % 100), QTime(0, 0));
}

} // namespace

class tst_KlineFormat : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // The skin is fixed once because infoRows() compares with a literal colour as well as with the
    // cache's current ones.
    void initTestCase() { CacheManager::instance()->setDeepStyle(); }

    void amounts_data();
    void amounts();
    void timesAndDates_data();
    void timesAndDates();
    void weekdays_data();
    void weekdays();
    void paneValueTexts_data();
    void paneValueTexts();
    void infoRows();
    void paneStack_data();
    void paneStack();
    void infoRowsWithoutBaseDivideNothing();

    void hourPairsMergeWithinTheDay();
    void completionAddsFillersNewestFirst();
    void daySignalsFillToOneEntryPerBar();
    void capitalFlowAlignsDayAndIsoWeek();
    void capitalFlowStaysEmptyOnMinuteBars();
    void holdingsAlignToDayBars();

    void minutePushes_data();
    void minutePushes();
    void dayWeekYearPushes();
};

void tst_KlineFormat::amounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The value is divided by its unit and shown with two decimals, here 2e12 / 1e12. The rows
    // below step down through 1e11, 1e8 and 1e4.
    QTest::newRow("trillions") << 2e12 << "2.00万亿";
    QTest::newRow("hundred billions") << 5e11 << "5.00千亿";
    QTest::newRow("hundred millions") << 1.5e9 << "15.00亿";
    QTest::newRow("ten thousands") << 25000.0 << "2.50万";
    // Just under ten thousand there is no unit and no decimals, whereas zero does get two
    // decimals.
    QTest::newRow("small") << 9999.0 << "9999";
    QTest::newRow("zero") << 0.0 << "0.00";
    // The unit follows the magnitude, so a negative amount is scaled like a positive one.
    QTest::newRow("negative") << -25000.0 << "-2.50万";
    QTest::newRow("not a number") << qQNaN() << "nan";
}

void tst_KlineFormat::amounts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatKlineAmount(value), text);
}

void tst_KlineFormat::timesAndDates_data()
{
    // The formatters run while the table is built, and the test function merely compares two
    // strings. That lets one table cover several functions.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // 570 counts minutes since midnight, 9 * 60 + 30.
    QTest::newRow("minutes") << formatKlineTime(570) << "09:30";
    // Larger numbers are read as hours, minutes and seconds in decimal digits. 93005 below needs a
    // leading zero for its hour.
    QTest::newRow("clock time") << formatKlineTime(150000) << "15:00:00";
    QTest::newRow("clock with seconds") << formatKlineTime(93005) << "09:30:05";
    // A full date and a bare month and day must give the same text, so the year is dropped when
    // there is one.
    QTest::newRow("server minute-bar date") << formatKlineDate(20200813) << "08-13";
    QTest::newRow("month-day date") << formatKlineDate(813) << "08-13";
    QTest::newRow("day") << formatKlineDay(20200813) << "2020/08/13";
    // A day bar is labelled with its date and weekday, a minute bar with month, day and the time
    // its minute count stands for: 575 is 09:35.
    QTest::newRow("day label") << klineDateLabelText(bar(20200813, 20200813, 1, 1, 1, 1), E_KLT_DAY)
                               << "2020/08/13 星期四";
    QTest::newRow("minute label") << klineDateLabelText(bar(20200813, 575, 1, 1, 1, 1), E_KLT_5_MIN)
                                  << "08-13 09:35";
}

void tst_KlineFormat::timesAndDates()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void tst_KlineFormat::weekdays_data()
{
    QTest::addColumn<qint64>("date");
    QTest::addColumn<QString>("name");
    // The casts are needed: QtTest checks a value's type against its column, and a plain int would
    // not match qint64.
    QTest::newRow("thursday") << qint64(20200813) << "星期四";
    QTest::newRow("monday") << qint64(20200810) << "星期一";
    QTest::newRow("sunday") << qint64(20200816) << "星期日";
    QTest::newRow("january counts as month 13") << qint64(20210101) << "星期五";
    QTest::newRow("february of a leap year") << qint64(20200229) << "星期六";
}

void tst_KlineFormat::weekdays()
{
    QFETCH(qint64, date);
    QFETCH(QString, name);
    QCOMPARE(weekdayName(date), name);
}

// The unit depends on the top of the pane's range rather than on the value, so that all read-outs
// of one pane share a scale.
void tst_KlineFormat::paneValueTexts_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("top");
    QTest::addColumn<QString>("text");
    // With a top of 2,000,000 the value is divided by 10,000, giving 12.3456 and so 12.35. The
    // same value under a top of 5,000 is printed in full in the next row.
    QTest::newRow("volume in ten thousands") << 0x1u << 123456.0 << 2000000.0 << "12.35";
    QTest::newRow("volume plain") << 0x1u << 123456.0 << 5000.0 << "123456";
    QTest::newRow("amount in hundred billions") << 0x4u << 2.5e11 << 5e11 << "2.50";
    // Without a unit the text keeps six significant digits rather than two decimals.
    QTest::newRow("amount small") << 0x4u << 123.456789 << 9000.0 << "123.457";
    QTest::newRow("macd") << 0x8u << -0.1234 << 1.0 << "-0.12";
    // Rounding -1e-9 to two decimals must not leave a minus sign in front of zero.
    QTest::newRow("macd a hair below zero") << 0x8u << -1e-9 << 1.0 << "0.00";
    // A negative holding reads as a plain 0, without decimals, though the range would call for a
    // unit.
    QTest::newRow("holdings zero") << 0x1000000u << -5.0 << 1e9 << "0";
    QTest::newRow("holdings hundred millions") << 0x1000000u << 2.5e8 << 1e9 << "2.50";
    // 1e30 is far beyond a 64-bit integer; the row pins the text for a range that large.
    QTest::newRow("huge volume range") << 0x1u << 1e30 << 1e30 << "0.00";
}

void tst_KlineFormat::paneValueTexts()
{
    QFETCH(quint32, type);
    QFETCH(double, value);
    QFETCH(double, top);
    QFETCH(QString, text);
    QCOMPARE(klinePaneValueText(type, value, top), text);
}

void tst_KlineFormat::paneStack_data()
{
    QTest::addColumn<int>("plotHeight"); // what the candles and the stack share
    QTest::addColumn<int>("panes");
    QTest::addColumn<int>("candleHeight");
    QTest::addColumn<int>("shown");
    // Two parts for the candles, one per pane, while each pane keeps its least height.
    QTest::newRow("no pane") << 300 << 0 << 300 << 0;
    // Three parts of 100 each: two for the candles, one for the pane.
    QTest::newRow("one pane") << 300 << 1 << 200 << 1;
    QTest::newRow("four panes in room") << 600 << 4 << 200 << 4;
    // The Marvok mode's four panes at the smallest window with the information panel open.
    QTest::newRow("four panes, room for three") << 335 << 4 << 134 << 3;
    // With three panes shown, 300 / 5 gives 60 each and 120 for the candles. A fourth would bring
    // each down to 50.
    QTest::newRow("three at their least") << 300 << 4 << 120 << 3;
    // Three panes would get 50 each, which is too low. Two get 250 / 4 = 62.5, so the candles take
    // 125 and the stack the other 125.
    QTest::newRow("four panes, room for two") << 250 << 4 << 125 << 2;
    // Even one pane would get just 150 / 3 = 50, so the stack is dropped and the candles take the
    // full height.
    QTest::newRow("room for none") << 150 << 2 << 150 << 0;
}

// The candle pane's part and the panes shown: none lower than its least height, the last ones
// left out first, and the stack's panes tile its height.
void tst_KlineFormat::paneStack()
{
    QFETCH(int, plotHeight);
    QFETCH(int, panes);
    QFETCH(int, candleHeight);
    QFETCH(int, shown);
    const double share = KlineLayout::candleShare(plotHeight, panes);
    QCOMPARE(int(plotHeight * share), candleHeight);
    // The stack gets what the truncated candle height leaves over, so both parts together are
    // exactly the plot height.
    const QSize stack(400, plotHeight - int(plotHeight * share));
    QCOMPARE(KlineLayout::panesThatFit(stack.height(), panes), shown);
    const QVector<QRect> rects = KlineLayout::stackPaneRects(stack, panes);
    QCOMPARE(rects.size(), panes);
    int bottom = 0;
    for (int i = 0; i < panes; ++i) {
        // The result has an entry for hidden panes too. They are empty and come last, so an index
        // still names the same pane.
        if (i >= shown) {
            QVERIFY(rects.at(i).isEmpty());
            continue;
        }
        QVERIFY2(
            rects.at(i).height() >= KlineLayout::kMinPaneHeight, qPrintable(QString::number(i)));
        // Each shown pane starts where the one before ended. QRect::bottom() is the last row
        // inside the rectangle, hence the 1 added below.
        QCOMPARE(rects.at(i).top(), bottom);
        QCOMPARE(rects.at(i).width(), 400);
        bottom = rects.at(i).bottom() + 1;
    }
    // Whole-pixel division may leave fewer rows than there are panes: 125 split in two is 62 each
    // with 1 left. With no pane shown the limit is 1, so the stack must have no height.
    QVERIFY(stack.height() - bottom < std::max(shown, 1));
}

void tst_KlineFormat::infoRows()
{
    const CacheManager *cache = CacheManager::instance();
    KlineDescModel b = bar(20200813, 20200813, 10, 11, 9.5f, 10.5f);
    b.volume = 123456789;
    b.amount = 1500000000;
    b.turnoverRate = 0.0123f;
    SecCodeModel stock;
    stock.type = 1;
    const QStringList labels = getLabelList(b, nullptr, E_KLT_DAY, stock);
    // The base is 10, the open, as there is no previous close. The change is 0.5 / 10 = 5% and the
    // swing (11 - 9.5) / 10 = 15%. A stock's 123,456,789 shares become 1,234,567.89 lots, shown in
    // ten thousands.
    QCOMPARE(labels,
        QStringList({ "20200813", "10.00", "10.50", "11.00", "9.50", "5.00%", "15.00%",
            "123.46万手", "15.00亿", "1.23%" }));
    SecCodeModel index;
    index.type = 5;
    // An index's volume already counts lots, so nothing is divided by 100 and the larger unit
    // applies.
    QCOMPARE(getLabelList(b, nullptr, E_KLT_DAY, index).at(7), QStringLiteral("1.23亿手"));
    // No previous close, no previous bar: the open is the base, so a rising bar reads rise.
    const QStringList colours = getColorList(b, nullptr);
    QCOMPARE(colours.at(0), QStringLiteral("#d3d8df"));
    QCOMPARE(colours.at(1), QStringLiteral("#d3d8df"));
    // Prices are coloured against the base of 10: the close of 10.5 lies above it, and the low of
    // 9.5 in row 4 below it.
    QCOMPARE(colours.at(2), cache->upColor);
    QCOMPARE(colours.at(4), cache->downColor);
    for (int row = 6; row < 10; ++row)
        QCOMPARE(colours.at(row), cache->orangeTextColor);
    const KlineDescModel minute = bar(813, 575, 1, 1, 1, 1);
    QCOMPARE(
        getLabelList(minute, nullptr, E_KLT_5_MIN, stock).first(), QStringLiteral("08-13 09:35"));
    // A close a hair below its base: a change that rounds to nothing, without a minus sign.
    KlineDescModel flat = bar(20200813, 20200813, 10, 10, 9.9999f, 9.9999f);
    // The change is -0.001%, which rounds to zero.
    flat.preClose = 10;
    QCOMPARE(getLabelList(flat, nullptr, E_KLT_DAY, stock).at(5), QStringLiteral("0.00%"));
}

void tst_KlineFormat::infoRowsWithoutBaseDivideNothing()
{
    // With open and previous close both zero there is no base to divide by, and both percentages
    // fall back to 0.00%.
    KlineDescModel b = bar(20200813, 20200813, 0, 1, 0, 1);
    const QStringList labels = getLabelList(b, nullptr, E_KLT_DAY, SecCodeModel());
    QCOMPARE(labels.at(5), QStringLiteral("0.00%"));
    QCOMPARE(labels.at(6), QStringLiteral("0.00%"));
    // A previous close that is not a number counts as missing, so the open of 2 becomes the base:
    // (1 - 2) / 2 = -50%.
    b.preClose = qQNaN();
    b.open = 2;
    QCOMPARE(getLabelList(b, nullptr, E_KLT_DAY, SecCodeModel()).at(5), QStringLiteral("-50.00%"));
}

void tst_KlineFormat::hourPairsMergeWithinTheDay()
{
    // A page that starts with an afternoon's second hour, two full days, and the morning's first
    // hour of the third day in progress.
    QVector<KlineDescModel> hours;
    // Minute 900 is 15:00. Its partner, the 14:00 hour, would stand on an older page, so this bar
    // can't be merged.
    hours << bar(20200811, 900, 9, 9.5f, 8.9f, 9.2f);
    // The hours end at 10:30, 11:30, 14:00 and 15:00, written as minutes since midnight. The first
    // two form the morning's bar, the last two the afternoon's.
    for (int date : { 20200812, 20200813 }) {
        hours << bar(date, 630, 10, 11, 9, 10.5f) << bar(date, 690, 10.5f, 12, 10, 11)
              << bar(date, 840, 11, 11.5f, 10.8f, 11.2f) << bar(date, 900, 11.2f, 11.3f, 10, 10.1f);
    }
    hours << bar(20200814, 630, 10, 10.2f, 9.8f, 10.1f);
    // Tags 11 and 12: the day's figures as of each hour's end.
    for (KlineDescModel &hour : hours) {
        // Values tied to the minute show which hour a merged bar took its figure from: the later
        // one gives 6900, a sum of both would give 13200.
        hour.value11 = hour.lMinute * 10;
        hour.value12 = hour.lMinute * 100;
    }
    // Receives how many of the hours went into the result.
    int used = 0;
    const QVector<KlineDescModel> merged = KlineBars::mergeHourPairs(hours, true, &used);
    QCOMPARE(merged.size(), 5);
    // Nine of the ten hours: eight in pairs plus the one in progress. The leading 15:00 hour is
    // left out.
    QCOMPARE(used, 9);
    QCOMPARE(merged.at(0).date, qint64(20200812));
    QCOMPARE(merged.at(0).lMinute, qint64(690));
    // The open comes from the first hour and the close from the second; high and low are the
    // extremes of both, and the volumes add up to 2000.
    QCOMPARE(merged.at(0).open, 10.0f);
    QCOMPARE(merged.at(0).close, 11.0f);
    QCOMPARE(merged.at(0).high, 12.0f);
    QCOMPARE(merged.at(0).low, 9.0f);
    QCOMPARE(merged.at(0).volume, qint64(2000));
    QCOMPARE(merged.at(0).preClose, 10.0f); // the first hour's open
    QCOMPARE(merged.at(0).value11, qint64(6900)); // the later hour's, not a sum
    QCOMPARE(merged.at(0).value12, qint64(69000));
    QCOMPARE(merged.at(1).lMinute, qint64(900));
    // From the second merged bar on, the previous close is the close of the bar before it.
    QCOMPARE(merged.at(1).preClose, merged.at(0).close);
    QCOMPARE(merged.last().date, qint64(20200814)); // the hour in progress stays
    // The single 10:30 hour is relabelled to 11:30. A push at 10:31 then falls inside it, where
    // the old label would already have ended.
    QCOMPARE(merged.last().lMinute, qint64(690)); // ending with its half-day
    // The next hour's pushes join it instead of opening a second morning bar.
    QVector<KlineDescModel> live = merged;
    QCOMPARE(KlineBars::applyPush(
                 live, push(10.3f, 2, 900), E_KLT_120_MIN, 1, china(20200814, QTime(10, 31))),
        KlineBars::PushResult::Updated);
    QCOMPARE(live.size(), merged.size());
    QCOMPARE(live.last().close, 10.3f);
    // So do an afternoon's: the kept 14:00 hour ends at 15:00.
    const QVector<KlineDescModel> afternoon
        = { bar(20200814, 690, 10, 11, 9, 10.5f), bar(20200814, 840, 10.5f, 11, 10, 10.8f) };
    const QVector<KlineDescModel> kept = KlineBars::mergeHourPairs(afternoon, true, &used);
    // The lone 11:30 hour is dropped because its first half is absent. The 14:00 hour is a first
    // half at the end of the page and stays.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.last().lMinute, qint64(900));
    QVector<KlineDescModel> afterLunch = kept;
    QCOMPARE(KlineBars::applyPush(
                 afterLunch, push(10.9f, 2, 900), E_KLT_120_MIN, 1, china(20200814, QTime(14, 5))),
        KlineBars::PushResult::Updated);
    QCOMPARE(afterLunch.size(), 1);
    // An older page drops an unpaired hour at either end.
    QCOMPARE(KlineBars::mergeHourPairs(hours, false, &used).size(), 4);
    // Without the flag for the newest page, both the leading 15:00 hour and the trailing 10:30
    // hour go, which leaves four full pairs.
    QCOMPARE(used, 8);
}

// Bars run from oldest to newest and signals from newest to oldest. completeSignals() adds entries
// for the bars that have none, and reversed() turns the result into bar order.
void tst_KlineFormat::completionAddsFillersNewestFirst()
{
    QVector<KlineDescModel> bars;
    for (int d = 10; d <= 14; ++d)
        bars << bar(20200800 + d, 20200800 + d, 1, 1, 1, 1);
    QList<BullBearTrendSigParam> list;
    for (int d : { 14, 13, 12 }) {
        BullBearTrendSigParam p;
        p.iDate = 20200800 + d;
        // A real entry has a single key here, so a filler can be told apart by its full set of
        // ten.
        p.mValue.insert(QStringLiteral("BUYSIG"), d);
        list << p;
    }
    const QList<BullBearTrendSigParam> stored = KlineBars::reversed(
        KlineBars::completeSignals(list, bars, KlineBars::trendBuySellKeys()));
    QCOMPARE(stored.size(), 5);
    QCOMPARE(stored.at(0).iDate, 20200810);
    QCOMPARE(stored.at(1).iDate, 20200811);
    QCOMPARE(stored.at(1).mValue.size(), 10);
    // The default of -1 separates a key that is absent from one that is present with the value 0.
    QCOMPARE(stored.at(1).mValue.value(QStringLiteral("SELSIG"), -1.0), 0.0);
    QCOMPARE(stored.at(2).iDate, 20200812);
    QCOMPARE(stored.at(4).iDate, 20200814);
    // As many entries as bars: stored reversed, nothing added.
    list << list.first() << list.first();
    QCOMPARE(KlineBars::completeSignals(list, bars, KlineBars::controlKeys()).size(), 5);
    // The sizes of the key lists are pinned because a filler gets one zero per key.
    QCOMPARE(KlineBars::controlKeys().size(), 26);
    QCOMPARE(KlineBars::longShortKeys().size(), 9);
    QCOMPARE(KlineBars::longShortBuySellKeys().size(), 11);
}

void tst_KlineFormat::daySignalsFillToOneEntryPerBar()
{
    QVector<KlineDescModel> bars;
    QList<BullBearTrendSigParam> signalList;
    for (int i = 0; i < 500; ++i) {
        const QDate day = QDate(2019, 1, 1).addDays(i);
        const qint64 date = day.year() * 10000 + day.month() * 100 + day.day();
        bars << bar(date, date, 1, 1, 1, 1);
        // Three days out of five carry a signal, 300 of 500, which leaves 200 gaps spread over the
        // whole range.
        if (i % 5 < 3) {
            BullBearTrendSigParam p;
            p.iDate = qint32(date);
            p.mValue.insert(QStringLiteral("KONGPAN"), 1.0);
            // Prepending puts the newest signal first, the opposite order to the bars.
            signalList.prepend(p);
        }
    }
    QCOMPARE(signalList.size(), 300);
    const QList<BullBearTrendSigParam> filled = KlineBars::fillDaySignals(signalList, bars);
    QCOMPARE(filled.size(), 500);
    int fillers = 0;
    for (int i = 0; i < 500; ++i) {
        // Entry i must belong to bar i, so the result is in the bars' order and not in the
        // signals'.
        QCOMPARE(qint64(filled.at(i).iDate), bars.at(i).date);
        // Real signals have one key and fillers the 26 control keys, so the size tells them apart.
        if (filled.at(i).mValue.size() == 26)
            ++fillers;
    }
    QCOMPARE(fillers, 200);
    // A list that already has one entry per bar does not grow when it is filled again.
    QCOMPARE(KlineBars::fillDaySignals(filled, bars).size(), 500);
}

void tst_KlineFormat::capitalFlowAlignsDayAndIsoWeek()
{
    QVector<KlineDescModel> days;
    for (int d = 10; d <= 14; ++d)
        days << bar(20200800 + d, 20200800 + d, 1, 1, 1, 1);
    QList<CapitalDDZDesc> flow;
    // Newest first, with no entries for the 10th and the 12th. The amount equals the day, so a
    // value shows which entry landed on which bar.
    for (int d : { 14, 13, 11 }) {
        CapitalDDZDesc e;
        e.lTime = secs(20200800 + d);
        e.fMainBuy1 = d;
        flow << e;
    }
    // The last argument is the current time; at 20:00 today's entry counts.
    const qint64 evening = secs(20200814) + 20 * 3600;
    const QList<CapitalDDZDesc> aligned
        = KlineBars::alignCapitalFlow(flow, days, E_KLT_DAY, evening);
    QCOMPARE(aligned.size(), 5);
    // One value per bar from the 10th to the 14th, zero where the flow had no entry.
    const float expected[] = { 0, 11, 0, 13, 14 };
    for (int i = 0; i < 5; ++i) {
        // Fillers carry their bar's midnight too, so an entry can be dated without looking at its
        // bar.
        QCOMPARE(aligned.at(i).lTime, secs(20200810 + i));
        QCOMPARE(aligned.at(i).fMainBuy1, expected[i]);
    }
    // Before the open, today's entry is dropped on day bars.
    const qint64 morning = secs(20200814) + 9 * 3600 + 10 * 60;
    // At 09:10 the entry for the 14th is treated as absent and its bar gets a zero filler, so the
    // list keeps its length.
    QCOMPARE(KlineBars::alignCapitalFlow(flow, days, E_KLT_DAY, morning).last().fMainBuy1, 0.0f);
    // Week bars: a Monday entry matches the bar dated that week's Friday.
    QVector<KlineDescModel> weeks;
    weeks << bar(20200807, 20200807, 1, 1, 1, 1) << bar(20200814, 20200814, 1, 1, 1, 1);
    QList<CapitalAllDDZDesc> all;
    CapitalAllDDZDesc monday;
    // 10 August 2020 is a Monday, in the same ISO week as the bar of the 14th and in the week
    // after the bar of the 7th.
    monday.lTime = secs(20200810);
    monday.fExtra1 = 7;
    all << monday;
    const QList<CapitalAllDDZDesc> weekly
        = KlineBars::alignCapitalFlow(all, weeks, E_KLT_WEEK, morning);
    QCOMPARE(weekly.size(), 2);
    QCOMPARE(weekly.at(1).fExtra1, 7.0f);
    QCOMPARE(weekly.at(0).fExtra1, 0.0f);
}

// The flow has one figure per day, so it has no place on minute bars, and the result is empty
// although an entry was given.
void tst_KlineFormat::capitalFlowStaysEmptyOnMinuteBars()
{
    QVector<KlineDescModel> bars;
    bars << bar(20200814, 630, 1, 1, 1, 1) << bar(20200814, 690, 1, 1, 1, 1);
    QList<CapitalDDZDesc> flow;
    flow << CapitalDDZDesc();
    QVERIFY(KlineBars::alignCapitalFlow(flow, bars, E_KLT_60_MIN, secs(20200814)).isEmpty());
}

void tst_KlineFormat::holdingsAlignToDayBars()
{
    QVector<KlineDescModel> days;
    for (int d : { 12, 13, 14 })
        days << bar(20200800 + d, 20200800 + d, 1, 1, 1, 1);
    QList<HSHKPositionKline> holdings;
    // The 11th has no bar and is dropped; the 12th and the 14th have no holding and get a filler
    // of zero.
    for (int d : { 11, 13 }) {
        HSHKPositionKline h;
        h.iDate = 20200800 + d;
        h.lHoldVolume = d;
        holdings << h;
    }
    const QList<HSHKPositionKline> aligned = KlineBars::alignHoldings(holdings, days, E_KLT_DAY);
    QCOMPARE(aligned.size(), 3);
    QCOMPARE(aligned.at(0).iDate, 20200812);
    QCOMPARE(aligned.at(0).lHoldVolume, qint64(0));
    QCOMPARE(aligned.at(1).lHoldVolume, qint64(13));
    QCOMPARE(aligned.at(2).iDate, 20200814);
    // On week bars the list comes back with its own two entries, not one per bar.
    QCOMPARE(KlineBars::alignHoldings(holdings, days, E_KLT_WEEK).size(), 2);
}

void tst_KlineFormat::minutePushes_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("securityType");
    QTest::addColumn<qint64>("lastDate");
    QTest::addColumn<qint64>("lastMinute");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("expectedBars");
    QTest::addColumn<qint64>("newestMinute");
    QTest::addColumn<qint64>("newestDate");
    QTest::addColumn<bool>("applied");
    // A push falls in the bar whose period holds its time, as the server counts that trade: each
    // session's bars count from its open, a trade at a bar's end counts in the next bar, and the
    // session's close (11:30:00, 15:00:00) ends its last one.
    const auto row = [](const char *name, int period, int type, qint64 lastDate, qint64 lastMinute,
                         const QTime &time, int bars, qint64 newestMinute, qint64 newestDate,
                         bool applied = true) {
        QTest::newRow(name) << period << type << lastDate << lastMinute << time << bars
                            << newestMinute << newestDate << applied;
    };
    const qint64 day = 20200813;
    // 575 is 09:35, the end of the bar that began at 09:30.
    row("inside the bar", E_KLT_5_MIN, 1, day, 575, QTime(9, 34, 50), 1, 575, day);
    row("next bar", E_KLT_5_MIN, 1, day, 575, QTime(9, 35, 20), 2, 580, day);
    row("on the bar's end", E_KLT_5_MIN, 1, day, 575, QTime(9, 35), 2, 580, day);
    row("first push late", E_KLT_5_MIN, 1, day, 575, QTime(9, 36, 5), 2, 580, day);
    // 09:41:10 lies between 09:40 and 09:45, so the new bar ends at 585. The period without
    // pushes, ending at 580, gets no bar of its own.
    row("late into a later period", E_KLT_5_MIN, 1, day, 575, QTime(9, 41, 10), 2, 585, day);
    // By the usual rule 11:30 would count in the next bar, but the session has none, so it closes
    // the bar ending at 690.
    row("the morning's close", E_KLT_5_MIN, 1, day, 685, QTime(11, 30), 2, 690, day);
    row("the morning's close joins its bar", E_KLT_5_MIN, 1, day, 690, QTime(11, 30), 1, 690, day);
    // The afternoon counts from 13:00, so its first five-minute bar ends at 785, or 13:05, and
    // nothing is opened for the lunch break.
    row("afternoon", E_KLT_5_MIN, 1, day, 690, QTime(13, 0), 2, 785, day);
    row("afternoon, late", E_KLT_5_MIN, 1, day, 690, QTime(13, 7, 40), 2, 790, day);
    row("ends at the close", E_KLT_5_MIN, 1, day, 895, QTime(14, 58), 2, 900, day);
    row("a STAR-board stock's too", E_KLT_5_MIN, 7, day, 895, QTime(14, 58), 2, 900, day);
    row("closing push joins the last bar", E_KLT_5_MIN, 1, day, 900, QTime(15, 0), 1, 900, day);
    row("a new day opens a bar dated today", E_KLT_5_MIN, 1, 20200812, 900, QTime(9, 31), 2, 575,
        day);
    // The newest bar ends at 10:00 and the push belongs to a period ending at 09:45, so it must
    // change nothing.
    row("older than the newest bar", E_KLT_5_MIN, 1, day, 600, QTime(9, 40), 1, 600, day, false);
    row("a later bar date", E_KLT_5_MIN, 1, 20200814, 600, QTime(9, 40), 1, 600, 20200814, false);
    row("1 minute, late", E_KLT_1_MIN, 1, day, 613, QTime(10, 14, 59), 2, 615, day);
    row("15 minutes, late", E_KLT_15_MIN, 1, day, 585, QTime(10, 7, 30), 2, 615, day);
    // 10:44 lies between 10:30 and 11:00, so the bar ends at 660.
    row("30 minutes, late", E_KLT_30_MIN, 1, day, 600, QTime(10, 44), 2, 660, day);
    // 60-minute bars end at 10:30, 11:30, 14:00 and 15:00.
    row("60 minutes, late", E_KLT_60_MIN, 1, day, 630, QTime(10, 45), 2, 690, day);
    row("60 minutes, across lunch", E_KLT_60_MIN, 1, day, 690, QTime(13, 5), 2, 840, day);
    row("60 minutes, the hour's last second", E_KLT_60_MIN, 1, day, 840, QTime(13, 59, 59), 1, 840,
        day);
    row("60 minutes, the next hour", E_KLT_60_MIN, 1, day, 840, QTime(14, 0), 2, 900, day);
    // The afternoon's 120 minutes are a single bar, so even a push at 13:01 gets the end 900.
    row("120 minutes, across lunch", E_KLT_120_MIN, 1, day, 690, QTime(13, 1), 2, 900, day);
    // An index's and a plate's quotes and bars both count lots.
    row("index, next bar", E_KLT_5_MIN, 5, day, 575, QTime(9, 35, 20), 2, 580, day);
    row("plate, inside the bar", E_KLT_5_MIN, 20, day, 575, QTime(9, 34, 50), 1, 575, day);
    row("index, a new day", E_KLT_5_MIN, 5, 20200812, 900, QTime(9, 31), 2, 575, day);
}

void tst_KlineFormat::minutePushes()
{
    QFETCH(int, period);
    QFETCH(int, securityType);
    QFETCH(qint64, lastDate);
    QFETCH(qint64, lastMinute);
    QFETCH(QTime, time);
    QFETCH(int, expectedBars);
    QFETCH(qint64, newestMinute);
    QFETCH(qint64, newestDate);
    QFETCH(bool, applied);
    // A stock's bars count shares, its quotes lots.
    const qint64 unit = securityType == 1 || securityType == 7 ? 100 : 1;
    QVector<KlineDescModel> bars;
    bars << bar(lastDate, lastMinute, 10, 10.5f, 9.5f, 10);
    // The day had traded 4,000 lots for 900,000 when the bar was built; the push says 5,000 lots
    // for 1,000,000.
    bars.last().value11 = 4000 * unit;
    bars.last().value12 = 900000;
    // The 3 passed as the latest trade's volume appears in no expected figure: the gain comes from
    // the difference between the day's totals, which also covers pushes that were missed.
    KlineBars::applyPush(bars, push(10.8f, 3, 5000), period, securityType, china(20200813, time));
    QCOMPARE(bars.size(), expectedBars);
    QCOMPARE(bars.last().lMinute, newestMinute);
    QCOMPARE(bars.last().date, newestDate);
    const bool sameDay = lastDate == 20200813;
    // On the same day the bar gains 5000 - 4000 = 1000 lots, 100,000 shares for a stock. On a new
    // day the old totals don't apply, so all 5000 lots count.
    const qint64 gainedVolume = (sameDay ? 1000 : 5000) * unit;
    const qint64 gainedAmount = sameDay ? 100000 : 1000000;
    // A new bar opens at the push's price and takes the last bar's close, 10, as its previous
    // close. It starts from the gain alone, without the older bar's 1000.
    if (expectedBars == 2) {
        QCOMPARE(bars.last().open, 10.8f);
        QCOMPARE(bars.last().volume, gainedVolume);
        QCOMPARE(bars.last().amount, gainedAmount);
        QCOMPARE(bars.last().preClose, 10.0f);
    } else if (applied) {
        QCOMPARE(bars.last().volume, 1000 + gainedVolume);
        QCOMPARE(bars.last().amount, 10000 + gainedAmount);
    } else {
        // A push that is not applied must leave the stored day totals alone as well, or the next
        // gain would be computed from the wrong start.
        QCOMPARE(bars.last().volume, qint64(1000));
        QCOMPARE(bars.last().value11, 4000 * unit);
        return;
    }
    // The stored totals move on to the push's figures, so the next push adds only what was traded
    // since.
    QCOMPARE(bars.last().value11, 5000 * unit);
    QCOMPARE(bars.last().value12, qint64(1000000));
}

void tst_KlineFormat::dayWeekYearPushes()
{
    // A stock's day bar is the day's figures, in shares.
    QVector<KlineDescModel> days;
    days << bar(20200812, 20200812, 10, 10.5f, 9.5f, 10);
    SecQuote q = push(10.8f, 7, 5000);
    QCOMPARE(KlineBars::applyPush(days, q, E_KLT_DAY, 1, china(20200813, QTime(9, 31))),
        KlineBars::PushResult::Appended);
    QCOMPARE(days.last().date, qint64(20200813));
    // On a day bar the minute field repeats the date.
    QCOMPARE(days.last().lMinute, qint64(20200813));
    QCOMPARE(days.last().preClose, 10.0f);
    // The quote's 5000 lots are stored as 500,000 shares.
    QCOMPARE(days.last().volume, qint64(500000));
    QCOMPARE(days.last().amount, qint64(1000000));
    QCOMPARE(days.last().turnoverRate, 0.05f);
    q.fNow = 11.0f;
    q.lVolumn = 5100;
    q.fAmount = 1.1e6f;
    QCOMPARE(KlineBars::applyPush(days, q, E_KLT_DAY, 1, china(20200813, QTime(10, 0))),
        KlineBars::PushResult::Updated);
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.last().high, 11.0f);
    // The second push replaces the day's figures: 5100 lots make 510,000 shares, with the first
    // 5000 not counted twice.
    QCOMPARE(days.last().volume, qint64(510000));
    QCOMPARE(days.last().amount, qint64(1100000));
    // An index's price is a level in points: its bar's amount is the quote's, whatever the price.
    q.fNow = 3300.0f;
    QCOMPARE(KlineBars::applyPush(days, q, E_KLT_DAY, 5, china(20200813, QTime(10, 1))),
        KlineBars::PushResult::Updated);
    // Type 5 keeps the quote's 5100 lots as they are, although the list is the one the stock's
    // pushes filled.
    QCOMPARE(days.last().volume, qint64(5100));
    QCOMPARE(days.last().amount, qint64(1100000));

    // A week bar keeps its earlier days and takes the day's figures once, however many pushes.
    QVector<KlineDescModel> weeks;
    weeks << bar(20200812, 20200812, 10, 10.5f, 9.5f, 10);
    // The totals of the last day included in the bar. They let a later push tell what the current
    // day adds to the earlier ones.
    weeks.last().value11 = 200; // the 12th's own lots
    weeks.last().value12 = 2000;
    q.fNow = 11.0f;
    QCOMPARE(KlineBars::applyPush(weeks, q, E_KLT_WEEK, 5, china(20200813, QTime(9, 31))),
        KlineBars::PushResult::Updated);
    QCOMPARE(weeks.size(), 1);
    QCOMPARE(weeks.last().date, qint64(20200813));
    QCOMPARE(weeks.last().high, 11.0f);
    // The push is from the 13th, a day the bar has not seen, so its full 5100 lots are added to
    // the 1000 already there.
    QCOMPARE(weeks.last().volume, qint64(1000 + 5100));
    QCOMPARE(weeks.last().amount, qint64(10000 + 1100000));
    q.lVolumn = 5200;
    q.fAmount = 1.2e6f;
    QCOMPARE(KlineBars::applyPush(weeks, q, E_KLT_WEEK, 5, china(20200813, QTime(9, 32))),
        KlineBars::PushResult::Updated);
    // A second push on the same day adds just the 100 new lots: 6100 becomes 6200, not 11,300.
    QCOMPARE(weeks.last().volume, qint64(1000 + 5200));
    QCOMPARE(weeks.last().amount, qint64(10000 + 1200000));
    // 17 August 2020 is the next Monday, so a new week starts, holding that day's 5200 lots alone.
    QCOMPARE(KlineBars::applyPush(weeks, q, E_KLT_WEEK, 5, china(20200817, QTime(9, 31))),
        KlineBars::PushResult::Appended);
    QCOMPARE(weeks.size(), 2);
    QCOMPARE(weeks.last().volume, qint64(5200));

    QVector<KlineDescModel> years;
    years << bar(20200102, 20200102, 10, 10.5f, 9.5f, 10);
    // January and August share a year, so the bar is updated despite the months between them.
    QCOMPARE(KlineBars::applyPush(years, q, E_KLT_YEAR, 1, china(20200813, QTime(9, 31))),
        KlineBars::PushResult::Updated);
    QCOMPARE(years.size(), 1);
    // The push is dated before the newest bar, so it is ignored.
    QCOMPARE(KlineBars::applyPush(years, q, E_KLT_DAY, 1, china(20200101, QTime(9, 31))),
        KlineBars::PushResult::Ignored);
}

QTEST_MAIN(tst_KlineFormat)
#include "tst_klineformat.moc"
