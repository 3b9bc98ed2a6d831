// The intraday chart's geometry, minute positions and info-box rows, as plain functions.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "ui/charts/trendinfo.h"
#include "ui/charts/trendlayout.h"

#include <QtTest>

using namespace Viroz;

class tst_TrendLayout : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void stackShare();
    void minutePositions();
    void halfRangeWithRoom();
    void headerPlaces_data();
    void headerPlaces();
    void labelsOfAScaleDifferAndStepEvenly_data();
    void labelsOfAScaleDifferAndStepEvenly();
    void infoRows_data();
    void infoRows();
    void tickColours();
};

void tst_TrendLayout::initTestCase()
{
    CacheManager::instance()->setDeepStyle();
}

void tst_TrendLayout::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("auction");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("curCells");
    QTest::addColumn<double>("cellWidth");

    // Plot 921 − 120 = 801 > 800 with H > 600: the big grid.
    QTest::addRow("921x601") << 921 << 601 << false << 8 << 12 << 8 << 799.0 / 8;
    QTest::addRow("920x601") << 920 << 601 << false << 4 << 6 << 8 << 798.0 / 4;
    QTest::addRow("921x600") << 921 << 600 << false << 4 << 6 << 8 << 799.0 / 4;
    QTest::addRow("H 399") << 700 << 399 << false << 4 << 4 << 8 << 578.0 / 4;
    QTest::addRow("H 400") << 700 << 400 << false << 4 << 6 << 8 << 578.0 / 4;
    // A day of 479 px has 4 cells, one of 480 px 8.
    QTest::addRow("day 479") << 601 << 500 << false << 4 << 6 << 4 << 479.0 / 4;
    QTest::addRow("day 480") << 602 << 500 << false << 4 << 6 << 8 << 480.0 / 4;
    QTest::addRow("auction 1000x500") << 1000 << 500 << true << 4 << 6 << 8 << 878.0 / 4.5;
}

void tst_TrendLayout::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, auction);
    QFETCH(int, cells);
    QFETCH(int, rows);
    QFETCH(int, curCells);
    QFETCH(double, cellWidth);

    TrendLayoutInput in;
    in.width = width;
    in.height = height;
    in.auctionShown = auction;
    const TrendLayout out = computeTrendLayout(in);
    QCOMPARE(out.numberCells, cells);
    QCOMPARE(out.numberRows, rows);
    QCOMPARE(out.numberCurCells, curCells);
    QCOMPARE(out.cellWidth, cellWidth);
    QCOMPARE(out.autionWidth, auction ? cellWidth / 2 : 0.0);
}

void tst_TrendLayout::stackShare()
{
    // Three panes: the price area takes 2/5 of H − 24 − 25 − b (less 2 px), the stack 3/5.
    TrendLayoutInput in;
    in.width = 800;
    in.height = 549;
    in.buttonStripShown = true;
    in.paneCount = 3;
    const TrendLayout out = computeTrendLayout(in);
    const int free = 549 - 24 - 25 - 24; // 476
    QCOMPARE(out.rowHeight * out.numberRows, free * 2.0 / 5 - 2);
    QCOMPARE(out.stackHeight, int(free * 3.0f / 5));
    QCOMPARE(out.stackTop, 549 - 24 - out.stackHeight - 25);

    // The stack starts half a scale label's height lower; the price area keeps its rows.
    in.labelHeight = 17;
    const TrendLayout spaced = computeTrendLayout(in);
    QCOMPARE(spaced.rowHeight, out.rowHeight);
    QCOMPARE(spaced.stackTop, out.stackTop + 9);
    QCOMPARE(spaced.stackHeight, out.stackHeight - 9);

    in.paneCount = 0;
    const TrendLayout none = computeTrendLayout(in);
    QCOMPARE(none.stackHeight, 0);
    QCOMPARE(none.rowHeight * none.numberRows, double(free) - 2);
}

// Prices at the range's ends lie two pixels inside the price area; an area too low keeps the
// range as it is.
void tst_TrendLayout::halfRangeWithRoom()
{
    QCOMPARE(trendHalfRangeWithRoom(1.0, 100), 100.0 / 98);
    const double half = trendHalfRangeWithRoom(1.0, 100);
    QCOMPARE(100 - 1.0 * 100 / half, 2.0);
    QCOMPARE(trendHalfRangeWithRoom(1.0, 16), 1.0);
    QCOMPARE(trendHalfRangeWithRoom(0.0, 100), 0.0);
}

void tst_TrendLayout::headerPlaces_data()
{
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("average"); // its drawn width, 0 for none
    QTest::addColumn<QList<double>>("places"); // code, latest, average
    // Name 48 wide (70 with its blanks at 13 points), code 40, latest 80 (110 at 13 points),
    // blanks of 4.
    QTest::newRow("room for the usual places") << 400.0 << 60.0 << QList<double> { 80, 145, 255 };
    QTest::newRow("the average closes the texts up")
        << 300.0 << 60.0 << QList<double> { 66, 114, 202 };
    QTest::newRow("closed up, still no room for the average")
        << 240.0 << 60.0 << QList<double> { 66, 114, -1 };
    QTest::newRow("no average: the usual places") << 240.0 << 0.0 << QList<double> { 80, 145, -1 };
    // A plate's box in a small window: its price closes up to its name rather than going.
    QTest::newRow("no average, the latest price closes the texts up")
        << 220.0 << 0.0 << QList<double> { 66, 114, -1 };
    QTest::newRow("not even the latest price") << 180.0 << 60.0 << QList<double> { 66, -1, -1 };
    QTest::newRow("not even the code") << 100.0 << 60.0 << QList<double> { -1, -1, -1 };
}

void tst_TrendLayout::headerPlaces()
{
    QFETCH(double, right);
    QFETCH(double, average);
    QFETCH(QList<double>, places);
    TrendHeaderInput in;
    in.nameAt13 = 70;
    in.latestAt13 = 110;
    in.name = 48;
    in.code = 40;
    in.latest = 80;
    in.average = average;
    in.blank = 4;
    in.right = right;
    const TrendHeaderPlaces got = trendHeaderPlaces(in);
    QCOMPARE((QList<double> { got.code, got.latest, got.average }), places);
}

void tst_TrendLayout::minutePositions()
{
    QCOMPARE(trendMinutePosition(570), 0);
    QCOMPARE(trendMinutePosition(690), 120);
    QCOMPARE(trendMinutePosition(781), 121);
    QCOMPARE(trendMinutePosition(900), 240);
    QCOMPARE(trendMinutePosition(780), -1);
    QCOMPARE(trendMinutePosition(691), -1);
    QCOMPARE(trendMinutePosition(901), -1);
    for (int p = 0; p <= 240; ++p)
        QCOMPARE(trendMinutePosition(trendPositionMinute(p)), p);
}

void tst_TrendLayout::labelsOfAScaleDifferAndStepEvenly_data()
{
    QTest::addColumn<double>("refPrice");
    QTest::addColumn<double>("halfRange");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("widened");

    QTest::addRow("a stock's ordinary day") << 10.0 << 0.5 << 4 << false;
    QTest::addRow("a plate's quiet day above 1000") << 1032.4 << 0.3 << 4 << true;
    QTest::addRow("a fund's quiet day") << 2.65 << 0.004 << 6 << true;
    QTest::addRow("a flat day") << 10.0 << 0.0 << 12 << true;
    QTest::addRow("widened to 1000 and beyond") << 999.98 << 0.01 << 4 << true;
    // Prices would differ by a cent; their percentages would read alike.
    QTest::addRow("a dear stock's quiet day") << 500.0 << 0.03 << 6 << true;
    QTest::addRow("an index's ordinary day") << 3200.0 << 30.0 << 12 << false;
    // Rows of 1.25 would read 1067, 1066, 1064, 1063, 1062.
    QTest::addRow("a plate's box above 1000") << 1064.4 << 2.5 << 4 << true;
    QTest::addRow("an index's box") << 3339.26 << 33.0 << 4 << true;
    QTest::addRow("an index above 10000") << 12150.4 << 215.0 << 4 << true;
    QTest::addRow("a stock's day of twelve rows") << 10.0 << 0.5 << 12 << true;
}

void tst_TrendLayout::labelsOfAScaleDifferAndStepEvenly()
{
    QFETCH(double, refPrice);
    QFETCH(double, halfRange);
    QFETCH(int, rows);
    QFETCH(bool, widened);

    const double half = trendDistinctHalfRange(refPrice, halfRange, rows);
    QCOMPARE(half > halfRange, widened);
    // The labels as the chart draws them, from the top row line down, the step in single
    // precision.
    const double top = refPrice + half;
    const float step = float(2 * half / rows);
    const int decimals = trendPriceDecimals(top);
    QStringList prices;
    QStringList percents;
    for (int k = 0; k <= rows; ++k) {
        const double value = top - double(k * step);
        prices << QString::number(value, 'f', decimals);
        percents << TrendText::percentText(value, refPrice);
    }
    for (const QStringList &labels : { prices, percents }) {
        QVERIFY2(QSet<QString>(labels.cbegin(), labels.cend()).size() == labels.size(),
            qPrintable(labels.join(QStringLiteral(", "))));
    }
    // The prices step evenly: every row the same whole number of their last unit.
    const double unit = std::pow(10.0, -decimals);
    const qint64 first = qRound64((prices.at(0).toDouble() - prices.at(1).toDouble()) / unit);
    for (int k = 1; k < rows; ++k) {
        const qint64 units
            = qRound64((prices.at(k).toDouble() - prices.at(k + 1).toDouble()) / unit);
        QVERIFY2(units == first, qPrintable(prices.join(QStringLiteral(", "))));
    }
    // Widened no further than needed: less than one unit more a row than the range, or than
    // the 0.01 % that tells the percentages apart, asks for.
    const double least = std::max(2 * halfRange / rows, refPrice * 1e-4);
    QVERIFY2(2 * half / rows < least + unit, qPrintable(QString::number(2 * half / rows)));
}

void tst_TrendLayout::infoRows_data()
{
    QTest::addColumn<float>("amount");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<QString>("volumeText");
    QTest::addColumn<QString>("amountText");
    QTest::addRow("亿") << 123456789.0f << qint64(9999) << "9999手"
                        << "1.23亿";
    QTest::addRow("万亿") << 2.5e12f << qint64(10000) << "1.00万手"
                          << "2.50万亿";
    QTest::addRow("千亿") << 1.5e11f << qint64(123456789) << "1.23亿手"
                          << "1.50千亿";
    QTest::addRow("negative") << -2.0e4f << qint64(0) << "0手"
                              << "-2.00万";
    QTest::addRow("small") << 2.5f << qint64(1) << "1手"
                           << "2.5";
    QTest::addRow("zero") << 0.0f << qint64(0) << "0手"
                          << "0.00";
}

void tst_TrendLayout::infoRows()
{
    QFETCH(float, amount);
    QFETCH(qint64, volume);
    QFETCH(QString, volumeText);
    QFETCH(QString, amountText);
    TrendDescModel point;
    point.time = 690;
    point.price = 10.5f;
    point.avgPrice = 10.2f;
    point.volume = volume;
    point.amount = amount;
    const QStringList labels = getLabelList(point, 10.0f);
    QCOMPARE(labels,
        (QStringList { "11:30", "10.50", "0.50", "5.00%", "10.20", volumeText, amountText }));
    const QStringList colors = getColorList(point, 10.0f);
    QCOMPARE(colors,
        (QStringList {
            "#d3d8df", "#d1252d", "#d1252d", "#d1252d", "#d1252d", "#f5a623", "#f5a623" }));

    // Against a reference of 0 the change percent reads 0.00%, as the margin labels do.
    QCOMPARE(getLabelList(point, 0).at(3), QStringLiteral("0.00%"));
}

void tst_TrendLayout::tickColours()
{
    TrendDescModel tick;
    tick.time = 92130;
    tick.price = 9.9f;
    tick.totalVolume = 123456;
    tick.buyVolume = 3000;
    QCOMPARE(getLabelList(tick, 10.0f),
        (QStringList { "09:21:30", "9.90", "-0.10", "-1.00%", "12.35万手", "3000" }));
    QCOMPARE(getColorList(tick, 10.0f),
        (QStringList { "#d3d8df", "#2cab6a", "#2cab6a", "#2cab6a", "#d1252d", "#d1252d" }));
    tick.sellVolume = 5;
    QCOMPARE(getColorList(tick, 10.0f).at(5), QStringLiteral("#2cab6a"));
    tick.buyVolume = tick.sellVolume = 0;
    QCOMPARE(getColorList(tick, 10.0f).at(4), QStringLiteral("#d3d8df"));
}

QTEST_MAIN(tst_TrendLayout)
#include "tst_trendlayout.moc"
