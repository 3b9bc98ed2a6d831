/*
 * Qt Test cases for the chart's index panes: they check the numbers each model derives from its
 * bars or records and what it then paints. A typical test builds bars or records, calls calculate,
 * and compares the public result fields; the drawing tests also paint onto a RecordingPaintDevice
 * and search the recorded texts, lines and paths. Push tests feed one model bar by bar and compare
 * it with a second model calculated from scratch. The tests share the temporary home directory and
 * the style set in initTestCase, which runs before them, and each builds its own models.
 */
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "klinetestbars.h"
#include "model/index/amountmodel.h"
#include "model/index/antedistribution.h"
#include "model/index/biasmodel.h"
#include "model/index/boolmodel.h"
#include "model/index/bullbearbsmodel.h"
#include "model/index/indexpalette.h"
#include "model/index/lgthoadstockmodel.h"
#include "model/index/macdmodel.h"
#include "model/index/mamodel.h"
#include "model/index/quoteadaptddzmodel.h"
#include "model/index/volumnmodel.h"
#include "model/index/widthmodel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Viroz;
using namespace KlineTest;

namespace {

// Texts as drawn, one per base line run (a font fallback splits Chinese texts into runs).
QStringList textsOf(const RecordingPaintDevice &device)
{
    // These are the raw text operations, so an exact match works for texts drawn as one run, such
    // as "MA5:--". Mixed Chinese and digits are better searched with drew.
    QStringList texts;
    for (const RecordedOp &op : device.ops(RecordedOp::Text))
        texts << op.text;
    return texts;
}

bool drew(const RecordingPaintDevice &device, const QString &text)
{
    // Searches device.texts(), where the runs of one base line are joined, so a text that font
    // fallback split, such as "总量:123.46万手", is still found whole.
    for (const RecordedOp &op : device.texts())
        if (op.text.contains(text))
            return true;
    return false;
}

// Gives a pane 600 pixels of width and columns of 10 pixels each (candle 8 plus space 2). Row
// height and grid count are both derived from the same height, so they have to change together.
// The 670 pixel wide devices used with it leave 70 pixels beyond the plot.
void layOut(BaseIndexModel &model, int height = 100)
{
    model.setPos(600, klineRowHeight(height));
    model.setWidthAndHeight(600, height);
    model.setGridCount(klineGridRows(height));
    model.setCandleSpace(2);
    model.setCandleWidth(8);
}

// Carries the figures that scale the hot money net. A preClose or circShares of 0 is a case of its
// own: the model then yields no range, see hotMoneyWithoutSnapshot.
SecQuoteModel quote(float preClose, float circShares, int lotSize)
{
    SecQuoteModel q;
    q.preClose = preClose;
    q.circShares = circShares;
    q.lotSize = lotSize;
    return q;
}

// Builds one record of the trend line. The first two arguments decide the colour: (1, 0) gives a
// red record, (0, 1) a blue one and (0, 0) one without colour. The keys are spelled SEL, not SELL,
// for the sell side.
BullBearTrendSigParam trendRecord(double buyContinue, double sellContinue, double buy, double sell)
{
    BullBearTrendSigParam p;
    p.mValue.insert(QStringLiteral("BUYCONTINUE"), buyContinue);
    p.mValue.insert(QStringLiteral("SELCONTINUE"), sellContinue);
    p.mValue.insert(QStringLiteral("BUYSIG"), buy);
    p.mValue.insert(QStringLiteral("SELSIG"), sell);
    return p;
}

} // namespace

class tst_KlinePanes : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test finds tests through these slots and runs them in the order declared; a function
    // missing here does not run. A slot named like a test with _data added supplies its table, and
    // the test runs once per row.
    void initTestCase();
    void volumeLegendInHands();
    void maOverlayRange();
    void maOverlayLegendForEveryBar();
    void maOverlayPushedBars();
    void maOverlayStaysInItsColumns_data();
    void maOverlayStaysInItsColumns();
    void bollMatchesReferenceAndPushes();
    void hotMoneyNet();
    void hotMoneyFlatRange_data();
    void hotMoneyFlatRange();
    void hotMoneyWithoutSnapshot();
    void hotMoneyLegendAverages_data();
    void hotMoneyLegendAverages();
    void hotMoneyLegendNet_data();
    void hotMoneyLegendNet();
    void volumeAverageRaisesTheScale();
    void widthSegments_data();
    void widthSegments();
    void holdingTexts();
    void holdingFlatShareAtMidHeight();
    void trendLineJoinsColouredRecords();
    void trendLineScale();
    void chipsProfitAtHighest();
    void chipsGridAboveTwoToThe18();
    void chipsDegenerate();
    void chipsFollowPushedBars();
    void brokenRecordsDrawInsideThePane();
    void zeroLevelHasNoSign_data();
    void zeroLevelHasNoSign();
    void clearedPaneLabelsNoLevel_data();
    void clearedPaneLabelsNoLevel();

private:
    // Has to live as long as the test object, because HOME points into it; the directory is
    // removed when the object is destroyed.
    QTemporaryDir m_home;
};

void tst_KlinePanes::initTestCase()
{
    // Set before the first CacheManager::instance() call of the tests, so that whatever is looked
    // up through HOME from here on resolves inside the temporary directory.
    qputenv("HOME", m_home.path().toUtf8());
    // Fixes one style for the whole run. Later tests compare drawn colours, partly with literal
    // values such as "#d3d8df".
    CacheManager::instance()->setDeepStyle();
}

void tst_KlinePanes::volumeLegendInHands()
{
    VolumnModel model;
    // Volumes are divided by this number for display: 123456789 / 100 is about 1234568 hands,
    // which the legend prints as 123.46万手.
    model.hands = 100;
    layOut(model);
    model.setSelectIndex(-1);
    model.calculate({ bar(10, 10, 10, 10, 123456789) }, 0, 1);
    RecordingPaintDevice device(QSize(670, 100));
    {
        // The inner scope destroys the painter, which ends painting on the device before its
        // record is read. The other drawing tests do the same.
        QPainter painter(&device);
        model.draw(&painter, 0, 1);
    }
    const QStringList texts = textsOf(device);
    QVERIFY(drew(device, QStringLiteral("总量:123.46万手")));
    // One bar is too few for a five-bar average, so the legend shows dashes instead of a partial
    // mean.
    QVERIFY(texts.contains(QStringLiteral("MA5:--")));
    // getHandsString takes shares and does the division by 100 itself: 1234567 shares are about
    // 12346 hands, or 1.23万.
    QCOMPARE(getHandsString(1234567), QStringLiteral("1.23万"));
    QCOMPARE(getHandsString(0), QStringLiteral("0.00"));
}

void tst_KlinePanes::maOverlayRange()
{
    MAModel model;
    QVector<KlineDescModel> flat;
    for (int i = 0; i < 10; ++i)
        flat.append(closeBar(10));
    model.calculate(flat, 0, 10);
    // With every close at 10 the averages span no range at all, so the scale is widened on both
    // sides: 10 × 0.12 × 0.5 = 0.6, giving 9.40 to 10.60.
    QCOMPARE(model.getMaxValue(), 10.0f + float(10.0 * 0.12 * 0.5));
    QCOMPARE(model.getMinValue(), 10.0f - float(10.0 * 0.12 * 0.5));
    QCOMPARE(QString::number(model.getMaxValue(), 'f', 2), QStringLiteral("10.60"));
    QCOMPARE(QString::number(model.getMinValue(), 'f', 2), QStringLiteral("9.40"));

    // A window past the end keeps the averages of the bars that exist.
    model.calculate(walk(3, 30), 20, 20);
    // The window asks for bars 20 to 39 but only 30 bars exist, so 10 values remain. MA20 also has
    // all 10, since it is defined from bar 19 on and takes its earlier closes from left of the
    // window.
    QCOMPARE(model.maSeries.value(5).size(), 10);
    QCOMPARE(model.maSeries.value(20).size(), 10);
}

void tst_KlinePanes::maOverlayLegendForEveryBar()
{
    MAModel model;
    const QVector<KlineDescModel> bars = walk(5, 30);
    model.calculate(bars, 0, 30);
    model.setPos(10, 20, 40);
    model.setDrawHeight(200);
    model.setCandleWidth(8);
    model.setCandleSpace(2);
    // Bars 0 and 2 come before bar 4, the first with five closes behind it, so even the shortest
    // average has to read as dashes.
    for (int select : { 0, 2 }) {
        model.setSelectIndex(select);
        RecordingPaintDevice device(QSize(400, 240));
        {
            QPainter painter(&device);
            model.draw(&painter, bars, 0, 30);
        }
        QVERIFY(textsOf(device).contains(QStringLiteral("MA5:--")));
        QVERIFY(textsOf(device).contains(QStringLiteral("MA60:--")));
    }
    // With no bar selected the legend describes the last bar, here bar 29.
    model.setSelectIndex(-1);
    RecordingPaintDevice device(QSize(400, 240));
    {
        QPainter painter(&device);
        model.draw(&painter, bars, 0, 30);
    }
    const QStringList texts = textsOf(device);
    QVERIFY(texts.contains(QStringLiteral("MA60:--")));
    // MA30 gets its first value exactly at bar 29, so it shows a figure while MA60 has none. For
    // the count below, an average over n of 30 bars has 31 − n values and 30 − n segments: 25 for
    // MA5, 20 for MA10, 10 for MA20 and 0 for MA30.
    QVERIFY(!texts.contains(QStringLiteral("MA30:--")));
    // Four lines with segments; MA30 is a single point and MA60 is absent.
    QCOMPARE(device.ops(RecordedOp::Line).size(), 25 + 20 + 10 + 0);
}

void tst_KlinePanes::maOverlayStaysInItsColumns_data()
{
    QTest::addColumn<int>("columns");
    // The bars went (the server out of reach, the chart cleared) while the averages stayed.
    QTest::addRow("no bars left") << 0;
    QTest::addRow("fewer bars than averages") << 12;
}

void tst_KlinePanes::maOverlayStaysInItsColumns()
{
    QFETCH(int, columns);
    MAModel model;
    const QVector<KlineDescModel> bars = walk(5, 30);
    // The averages are calculated for all 30 bars, while draw below receives a shorter list and
    // count. The segments must follow what draw is given, not the length of the stored series.
    model.calculate(bars, 0, 30);
    const double originX = 40;
    model.setPos(originX, 20, 40);
    model.setDrawHeight(200);
    model.setCandleWidth(8);
    model.setCandleSpace(2);
    RecordingPaintDevice device(QSize(400, 240));
    {
        QPainter painter(&device);
        model.draw(&painter, bars.mid(0, columns), 0, columns);
    }
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    // The loop below passes by itself when nothing was drawn, so the empty chart needs its own
    // check that no segment appears.
    if (columns == 0)
        QVERIFY(lines.isEmpty());
    for (const RecordedOp &op : lines) {
        QVERIFY2(std::min(op.line.x1(), op.line.x2()) >= originX,
            qPrintable(QStringLiteral("a segment at x %1").arg(op.line.x1())));
        // Columns are 10 pixels wide, so with 12 of them no segment may pass x = 40 + 120 = 160.
        QVERIFY(std::max(op.line.x1(), op.line.x2()) <= originX + columns * 10);
    }
}

void tst_KlinePanes::maOverlayPushedBars()
{
    QVector<KlineDescModel> bars = walk(8, 100);
    MAModel pushed;
    // Starts from the same bars as the reference models below; from here on this model learns of
    // changes only through appendBar and updateLast.
    pushed.calculate(bars, 40, 60);
    Random random(4);
    for (int i = 0; i < 20; ++i) {
        KlineDescModel next = walkBar(random, bars.last().close, bars.size());
        // Seven of the 20 steps append a bar and the other 13 replace the last one, as when a bar
        // is still forming. The list and the model must get the same change in each step, or the
        // comparison means nothing.
        if (i % 3 == 0) {
            bars.append(next);
            pushed.appendBar(next);
        } else {
            bars.last() = next;
            pushed.updateLast(next);
        }
        MAModel full;
        // The reference keeps start 40 and count 60 while the list grows, so a push must not shift
        // the window either.
        full.calculate(bars, 40, 60);
        // The comparison is by bits, without a tolerance. A push path that sums the same closes in
        // another order can round differently and fail here.
        QVERIFY(sameBits(pushed.maxValue, full.maxValue));
        QVERIFY(sameBits(pushed.minValue, full.minValue));
        for (int period : { 5, 10, 20, 30, 60 })
            QVERIFY(sameSeries(pushed.maSeries.value(period), full.maSeries.value(period)));
    }
}

void tst_KlinePanes::bollMatchesReferenceAndPushes()
{
    QVector<KlineDescModel> bars = walk(20200813, 300);
    BoolModel model;
    // The window is bars 200 to 299, but the result lists are indexed by bar from 0, which is why
    // the loop below walks the whole history.
    model.calculate(bars, 200, 100);
    for (int i = 0; i < bars.size(); ++i) {
        double mean = 0;
        // The first 19 bars have fewer than 20 closes behind them, so the reference averages those
        // that exist. At bar 4 that is bars 0 to 4; at bar 0 the mean is the close itself and both
        // bands fall on it.
        const int first = std::max(0, i - 19);
        for (int j = first; j <= i; ++j)
            mean += bars[j].close;
        mean /= i - first + 1;
        double variance = 0;
        for (int j = first; j <= i; ++j)
            variance += (bars[j].close - mean) * (bars[j].close - mean);
        // Divides by the number of closes, not by one less, so the bands use the population
        // deviation.
        const double deviation = std::sqrt(variance / (i - first + 1));
        // Makes the tolerances relative to the price but not tighter than at a price of 1. At a
        // mean of 50 the average may differ by 0.005 and a band by 1.
        const double scale = std::max(1.0, mean);
        QVERIFY(std::fabs(model.ma20List[i] - mean) <= 1e-4 * scale);
        // Bands from running sums of squares lose digits: looser.
        QVERIFY2(std::fabs(model.upperList[i] - (mean + 2 * deviation)) <= 2e-2 * scale,
            qPrintable(QString::number(i)));
        QVERIFY(std::fabs(model.lowerList[i] - (mean - 2 * deviation)) <= 2e-2 * scale);
    }

    Random random(6);
    for (int i = 0; i < 30; ++i) {
        KlineDescModel next = walkBar(random, bars.last().close, bars.size());
        // Eight of the 30 pushes append and 22 replace the last bar. After each, all three lists
        // and the range must equal a full calculation, so errors cannot build up unnoticed over a
        // run of pushes.
        if (i % 4 == 0) {
            bars.append(next);
            model.appendBar(next);
        } else {
            bars.last() = next;
            model.updateLast(next);
        }
        BoolModel full;
        full.calculate(bars, 200, 100);
        QVERIFY(sameSeries(model.upperList, full.upperList));
        QVERIFY(sameSeries(model.lowerList, full.lowerList));
        QVERIFY(sameSeries(model.ma20List, full.ma20List));
        QVERIFY(sameBits(model.maxValue, full.maxValue));
        QVERIFY(sameBits(model.minValue, full.minValue));
    }
}

void tst_KlinePanes::hotMoneyNet()
{
    QuoteAdaptDDZModel model;
    model.setBaseQuoteInfo(quote(10, 1, 100));
    CapitalDDZDesc first;
    first.fMainBuy1 = 1000;
    first.fMainSell1 = 300;
    first.fMainBuy2 = 500;
    first.fMainSell2 = 200;
    // These records hold amounts of money, turned into shares by the previous close of 10: 100 −
    // 30 + 50 − 20 = 100 shares. The net is 100 × 2 / 100 = 2.0.
    model.calculate(QList<CapitalDDZDesc> { first }, 0, 1);
    QCOMPARE(model.netList, QList<double> { 2.0 });
    QCOMPARE(model.maxValue, 2.0);
    // The single net is 2.0, yet the scale starts at 0, so bars of positive nets have a base line
    // to stand on.
    QCOMPARE(model.minValue, 0.0);

    // This record type holds share counts, so the previous close plays no part. Its figures are
    // those of the first record divided by 10 and must give the same net.
    CapitalAllDDZDesc second;
    second.lBuy1 = 100;
    second.lSell1 = 30;
    second.lBuy2 = 50;
    second.lSell2 = 20;
    model.calculate(QList<CapitalAllDDZDesc> { second }, 0, 1);
    QCOMPARE(model.netList, QList<double> { 2.0 });

    // Buying of 19.99 at a previous close of 10 truncates to 1.
    CapitalDDZDesc small;
    small.fMainBuy1 = 19.99f;
    model.calculate(QList<CapitalDDZDesc> { small }, 0, 1);
    QCOMPARE(model.netList, QList<double> { 1 * 2.0 / 100 });

    // Figures no integer holds, and sums that overflow 64 bits, stay finite.
    CapitalDDZDesc huge;
    huge.fMainBuy1 = std::numeric_limits<float>::infinity();
    CapitalAllDDZDesc extreme;
    // Buying minus selling is 2^64 − 1 here, about twice what qint64 can hold, so an integer
    // subtraction would overflow.
    extreme.lBuy1 = std::numeric_limits<qint64>::max();
    extreme.lSell1 = std::numeric_limits<qint64>::min();
    model.calculate(QList<CapitalDDZDesc> { huge }, 0, 1);
    QVERIFY(std::isfinite(model.netList.at(0)));
    model.calculate(QList<CapitalAllDDZDesc> { extreme }, 0, 1);
    QVERIFY(std::isfinite(model.netList.at(0)));
}

void tst_KlinePanes::hotMoneyFlatRange_data()
{
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("minValue");
    // A scale of no height is widened by 1: all 0 becomes 0 to 1, and all −0.5 becomes −1.5 to
    // −0.5. With 0.5 the base line at 0 already gives it a height, so nothing is added.
    QTest::newRow("all 0") << 0.0 << 1.0 << 0.0;
    QTest::newRow("all -0.5") << -0.5 << -0.5 << -1.5;
    QTest::newRow("all 0.5") << 0.5 << 0.5 << 0.0;
}

void tst_KlinePanes::hotMoneyFlatRange()
{
    QFETCH(double, net);
    QFETCH(double, maxValue);
    QFETCH(double, minValue);
    QuoteAdaptDDZModel model;
    model.setBaseQuoteInfo(quote(10, 1, 100));
    // net = (buy − sell) × 2 / 100 with buy − sell in whole shares.
    QList<CapitalAllDDZDesc> records;
    for (int i = 0; i < 12; ++i) {
        CapitalAllDDZDesc record;
        // Inverts the formula above: for a net of −0.5 this stores −25 shares, and −25 × 2 / 100
        // is −0.5 again.
        record.lBuy1 = qint64(net * 50);
        records.append(record);
    }
    // Records 10 and 11 lie past the visible five and change nothing.
    records[11].lBuy1 = 5000;
    // Shows records 5 to 9. Record 11 has a net of 5000 × 2 / 100 = 100, which would plainly move
    // the maximum if the range looked past the window.
    model.calculate(records, 5, 5);
    QCOMPARE(model.maxValue, maxValue);
    QCOMPARE(model.minValue, minValue);
}

void tst_KlinePanes::hotMoneyWithoutSnapshot()
{
    QuoteAdaptDDZModel model;
    CapitalDDZDesc record;
    record.fMainBuy1 = 100;
    // No previous close: the figures have no scale, as without circulating shares.
    model.setBaseQuoteInfo(quote(0, 1, 100));
    model.calculate(QList<CapitalDDZDesc> { record }, 0, 1);
    QVERIFY(model.netList.isEmpty());
    QVERIFY(!model.isRangeSet());
    // Now the previous close is good and the circulating shares are 0. Both are divisors, so
    // either one missing has to leave the range unset.
    model.setBaseQuoteInfo(quote(10, 0, 100));
    model.calculate(QList<CapitalDDZDesc> { record }, 0, 1);
    QVERIFY(!model.isRangeSet());
}

void tst_KlinePanes::hotMoneyLegendAverages_data()
{
    QTest::addColumn<int>("select");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("bar 3") << 3 << QStringList { "MA5:--", "MA10:--", "MA20:--" };
    QTest::newRow("bar 4") << 4 << QStringList { "MA5:0.40", "MA10:--", "MA20:--" };
    // Bars 15 to 19 have nets of 0.40, so MA5 is 0.40 and MA10 is 5 × 0.40 / 10 = 0.20. MA20 also
    // takes in the 2.0 of bar 0: (2.0 + 2.0) / 20 = 0.20.
    QTest::newRow("bar 19") << 19 << QStringList { "MA5:0.40", "MA10:0.20", "MA20:0.20" };
}

void tst_KlinePanes::hotMoneyLegendAverages()
{
    QFETCH(int, select);
    QFETCH(QStringList, texts);
    QuoteAdaptDDZModel model;
    layOut(model);
    model.setBaseQuoteInfo(quote(10, 1, 100));
    // Nets 2.0 on bar 0, 0 after it.
    QList<CapitalAllDDZDesc> records;
    for (int i = 0; i < 25; ++i) {
        CapitalAllDDZDesc record;
        record.lBuy1 = i == 0 ? 100 : 0;
        records.append(record);
    }
    // Gives bars 15 to 24 a net of 20 × 2 / 100 = 0.40 each, so that bar 19 sees different
    // averages over 5 and 10 bars.
    for (int i = 15; i < 25; ++i)
        records[i].lBuy1 = 20;
    model.calculate(records, 0, 25);
    model.setSelectIndex(select);
    RecordingPaintDevice device(QSize(670, 100));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 25);
    }
    const QStringList drawn = textsOf(device);
    for (const QString &text : texts)
        QVERIFY2(drawn.contains(text), qPrintable(drawn.join(QLatin1Char(' '))));
}

void tst_KlinePanes::hotMoneyLegendNet_data()
{
    QTest::addColumn<qint64>("bought"); // shares, less those sold
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sign"); // of the legend's colour
    // net = shares × 2 / (100 × 1000)
    QTest::newRow("bought") << qint64(100000) << "游资净量 2.00" << 1;
    QTest::newRow("sold") << qint64(-100000) << "游资净量 -2.00" << -1;
    // The net is −200 × 2 / 100000 = −0.004. Plain formatting with two decimals would give -0.00,
    // so the sign has to be judged after rounding.
    QTest::newRow("a sale that rounds to nothing") << qint64(-200) << "游资净量 0.00" << 0;
}

// The legend's net of the bar shown reads its figure in its sign's colour; one that rounds to
// nothing reads 0.00 in the neutral colour, never -0.00 as a fall.
void tst_KlinePanes::hotMoneyLegendNet()
{
    QFETCH(qint64, bought);
    QFETCH(QString, text);
    QFETCH(int, sign);
    QuoteAdaptDDZModel model;
    layOut(model);
    model.setBaseQuoteInfo(quote(10, 1000, 100));
    CapitalAllDDZDesc record;
    // A net purchase goes into the buy field and a net sale into the sell field as a positive
    // count, so neither field is negative, as in real records.
    record.lBuy1 = std::max<qint64>(bought, 0);
    record.lSell1 = std::max<qint64>(-bought, 0);
    model.calculate(QList<CapitalAllDDZDesc> { record }, 0, 1);
    RecordingPaintDevice device(QSize(670, 100));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 1);
    }
    const IndexPalette palette = IndexPalette::current();
    // Mirrors the three-way choice expected of the legend; note that the fall uses the palette's
    // fallingBar colour.
    const QColor colour = sign > 0 ? palette.rise
        : sign < 0                 ? palette.fallingBar
                                   : IndexColors::neutral();
    int found = 0;
    // Its runs of one base line joined.
    for (const RecordedOp &op : device.texts()) {
        if (!op.text.startsWith(QStringLiteral("游资净量")))
            continue;
        ++found;
        QCOMPARE(op.text, text);
        QCOMPARE(op.pen.color(), colour);
    }
    // Without this count the loop would also pass if the legend had drawn no net at all.
    QCOMPARE(found, 1);
}

void tst_KlinePanes::volumeAverageRaisesTheScale()
{
    // Heavy bars just left of the window: the MA5 of the first visible bars tops the scale.
    QVector<KlineDescModel> bars;
    // In hands the first ten bars are 10000 each and the last ten 100 each, and the window below
    // shows just the last ten.
    for (int i = 0; i < 20; ++i)
        bars.append(bar(10, 10, 10, 10, i < 10 ? 1000000 : 10000));
    VolumnModel model;
    model.hands = 100;
    model.calculate(bars, 10, 10);
    QCOMPARE(model.maxVolume, qint64(100));
    // The MA5 of bar 10 covers bars 6 to 10: (4 × 10000 + 100) / 5 = 8020. The scale takes this
    // rather than the largest visible volume of 100, with a fifth added on top: 1.2 × 8020 = 9624.
    QCOMPARE(model.ma5List.first(), qint64((4 * 10000 + 100) / 5));
    QCOMPARE(model.maxValue, 1.2 * double((4 * 10000 + 100) / 5));
}

void tst_KlinePanes::widthSegments_data()
{
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");
    QTest::addColumn<QString>("color");
    // A segment's colour depends on its first value and its direction: red when it rises from
    // below 20, green when it falls from above 80. The other rows each miss one of the two
    // conditions and stay neutral.
    QTest::newRow("rise from below 20") << 15.0f << 25.0f << "#ff0000";
    QTest::newRow("fall below 20") << 15.0f << 10.0f << "#d3d8df";
    QTest::newRow("fall from above 80") << 85.0f << 70.0f << "#00ff00";
    QTest::newRow("rise above 80") << 85.0f << 90.0f << "#d3d8df";
    QTest::newRow("middle") << 50.0f << 60.0f << "#d3d8df";
}

void tst_KlinePanes::widthSegments()
{
    QFETCH(float, first);
    QFETCH(float, second);
    QFETCH(QString, color);
    WidthModel model;
    model.setLabel(QStringLiteral("宽度蓝短："));
    layOut(model);
    model.setSelectIndex(-1);
    WidthIndicatorVlaue a;
    a.fValue = first;
    WidthIndicatorVlaue b;
    b.fValue = second;
    model.calculate({ a, b }, 0, 2);
    RecordingPaintDevice device(QSize(670, 100));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 2);
    }
    const auto lines = device.ops(RecordedOp::Line);
    // Grid lines are recorded as lines too. Two values give a single segment, painted after the
    // grid, so it is the last line.
    QCOMPARE(lines.last().pen.color().name(), color);
    QCOMPARE(device.ops(RecordedOp::Image).size(), 1);
    // With no bar selected the figure shown is that of the last record, without decimals.
    QVERIFY(textsOf(device).contains(QString::number(second, 'f', 0)));
}

void tst_KlinePanes::holdingTexts()
{
    QCOMPARE(LGTHoadStockModel::valueToMoney(9999), QStringLiteral("9999.00"));
    QCOMPARE(LGTHoadStockModel::valueToMoney(10000), QStringLiteral("1.00万"));
    // The unit is chosen before rounding: 99999999 is below 亿, so it stays in 万, where 9999.9999
    // rounds up to 10000.00.
    QCOMPARE(LGTHoadStockModel::valueToMoney(99999999), QStringLiteral("10000.00万"));
    QCOMPARE(LGTHoadStockModel::valueToMoney(100000000), QStringLiteral("1.00亿"));
    // This exceeds the range of a 32-bit int (2147483647), so the amount must travel in a wider
    // type.
    QCOMPARE(LGTHoadStockModel::valueToMoney(3500000000), QStringLiteral("35.00亿"));
    QCOMPARE(LGTHoadStockModel::valueToMoney(-5), QStringLiteral("-5.00"));

    LGTHoadStockModel model;
    QList<HSHKPositionKline> records;
    for (int i = 0; i < 20; ++i) {
        HSHKPositionKline record;
        record.lHoldVolume = 2000000 + i;
        record.lCirculationVolume = 100000000;
        records.append(record);
    }
    model.calculate(records, 10, 5);
    QCOMPARE(model.moneyTexts.size(), 5);
    // The texts are indexed from the start of the window: entry 2 belongs to record 10 + 2, whose
    // holding is 2000012.
    QCOMPARE(model.moneyTexts.at(2), LGTHoadStockModel::valueToMoney(2000012));
    QCOMPARE(model.percentTexts.at(0), QStringLiteral("2.00%"));

    // Recalculating with no records has to drop the five texts from before; draw then shows a
    // message in place of figures.
    model.calculate(QList<HSHKPositionKline>(), 0, 5);
    layOut(model);
    RecordingPaintDevice device(QSize(670, 100));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 5);
    }
    QVERIFY(drew(device, QStringLiteral("该股非陆股通标的股")));
}

void tst_KlinePanes::holdingFlatShareAtMidHeight()
{
    LGTHoadStockModel model;
    layOut(model);
    HSHKPositionKline record;
    record.lHoldVolume = 5000;
    record.lCirculationVolume = 100000;
    model.calculate({ record, record }, 0, 2);
    // The volume scale starts at 0, while the share has a range of its own. Both records hold 5000
    // / 100000 = 5%, so that range has no height and cannot be divided by.
    QCOMPARE(model.minValue, 0.0);
    QCOMPARE(model.percentMax, model.percentMin);
    RecordingPaintDevice device(QSize(670, 100));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 2);
    }
    const auto paths = device.ops(RecordedOp::Path);
    QCOMPARE(paths.size(), 1);
    const double plot = model.plotHeight();
    // The share line falls back to half of the plot height. The cast to int repeats the rounding
    // of the drawn position, so it has to match the drawing code to the pixel.
    QCOMPARE(paths.first().rect.top(), model.top + plot - int(plot * 0.5) - 1);
    QCOMPARE(paths.first().rect.height(), 0.0);
}

void tst_KlinePanes::trendLineJoinsColouredRecords()
{
    BullBearBSModel model;
    layOut(model);
    model.inducatorType = KlineWeekTrend;
    model.setSelectIndex(-1);
    QVector<KlineDescModel> bars;
    for (int i = 0; i < 6; ++i)
        bars.append(bar(10, 11, 9, 10));
    model.calculate(bars, 0, 6);
    // Records 0 and 1 red, 2 without colour, 3 and 4 blue, 5 red.
    model.setBullBearTrendParam({ trendRecord(1, 0, 10.5, 10.3), trendRecord(1, 0, 10.6, 10.4),
        trendRecord(0, 0, 0, 0), trendRecord(0, 1, 10.2, 10.0), trendRecord(0, 1, 10.1, 9.9),
        trendRecord(1, 0, 10.4, 10.2) });
    RecordingPaintDevice device(QSize(670, 100));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 6);
    }
    // Each entry counts how far its record is into a run of one colour: red 1, 2, then 1 for the
    // uncoloured record, blue 1, 2, and red starting again at 1.
    QCOMPARE(model.trendRunLengths, (QList<int> { 1, 2, 1, 2, 1 }));
    // No bar is selected, so the legend reads record 5, the first of a new red run.
    QVERIFY(drew(device, QStringLiteral("红1")));
    // Segments 0–1, 3–4 and 4–5: record 0 is joined, nothing touches the uncoloured record 2.
    const QColor red(CacheManager::instance()->trendSignalRedColor);
    const QColor blue(CacheManager::instance()->trendSignalBlueColor);
    QVector<RecordedOp> trend;
    // Grid lines are in the record as well; the two signal colours pick out the trend segments.
    for (const RecordedOp &op : device.ops(RecordedOp::Line))
        if (op.pen.color() == red || op.pen.color() == blue)
            trend.append(op);
    QCOMPARE(trend.size(), 3);
    QCOMPARE(trend.at(0).pen.color(), red);
    QCOMPARE(trend.at(1).pen.color(), blue);
    // This segment runs from blue record 4 to red record 5, so a segment takes the colour of the
    // record it ends on.
    QCOMPARE(trend.at(2).pen.color(), red);
}

void tst_KlinePanes::trendLineScale()
{
    BullBearBSModel model;
    QVector<KlineDescModel> bars;
    for (int i = 0; i < 5; ++i)
        bars.append(bar(10, 10 + i * 0.25f, 9 + i * 0.25f, 10));
    model.calculate(bars, 0, 5);
    // The highest high is 10 + 4 × 0.25 = 11 and the lowest low is 9. The scale leaves room around
    // them: 11 × 1.1 = 12.1 and 9 × 0.5 = 4.5.
    QCOMPARE(model.maxValue, 11.0 * 1.1);
    QCOMPARE(model.minValue, 9.0 * 0.5);
    // The window starts past the five bars. The range set by the first calculation must be
    // withdrawn, not kept for an empty window.
    model.calculate(bars, 9, 5);
    QVERIFY(!model.isRangeSet());
}

void tst_KlinePanes::chipsProfitAtHighest()
{
    AnteDistribution chips;
    QVector<KlineDescModel> bars = walk(12, 120);
    // The last bar closes at its own high of 40, which is also the top price level, so the whole
    // volume lies at or below the close and counts as profit.
    bars.last().high = 40;
    bars.last().close = 40;
    chips.calculate(bars, QStringLiteral("0101600000"), bars.size() - 1, 41, 5, 2, 40);
    QCOMPARE(chips.profitRatioText, QStringLiteral("100.00%"));
    QCOMPARE(chips.choumaList.last().price, 40.0f);
    // The same bar and code reuse the results; a reset forces a new calculation.
    chips.profitRatioText.clear();
    chips.calculate(bars, QStringLiteral("0101600000"), bars.size() - 1, 41, 5, 2, 40);
    QVERIFY(chips.profitRatioText.isEmpty());
    // No bar has index −1, so the stored selection cannot match and the next call has to
    // calculate.
    chips.selectedIndex = -1;
    chips.calculate(bars, QStringLiteral("0101600000"), bars.size() - 1, 41, 5, 2, 40);
    QCOMPARE(chips.profitRatioText, QStringLiteral("100.00%"));

    // The cursor price takes the place of the close in the profit ratio: at 0 no level lies below
    // it, and at 100 the whole volume does.
    chips.setCursorPrice(0);
    QCOMPARE(chips.cursorProfitText, QStringLiteral("0.00%"));
    chips.setCursorPrice(100);
    QCOMPARE(chips.cursorProfitText, QStringLiteral("100.00%"));
}

void tst_KlinePanes::chipsGridAboveTwoToThe18()
{
    // At prices above 2^18 a step of 0.01 vanishes in single precision; the levels still
    // climb to the highest high.
    AnteDistribution chips;
    // Between 2^18 and 2^19 neighbouring floats are 0.03125 apart, so 300000 + 0.01 rounds back to
    // 300000 and a loop adding such steps would not advance.
    QVector<KlineDescModel> bars;
    for (int i = 0; i < 5; ++i)
        bars.append(bar(300000.0f, 300000.5f + i, 300000.0f, 300000.25f));
    chips.calculate(bars, QStringLiteral("x"), 4, 300010, 299990, 2, 40);
    QVERIFY(!chips.choumaList.isEmpty());
    // The highest high is 300000.5 + 4. From 300000 up to it, steps of 0.01 would need about 450
    // levels, so the limit below also shows that the grid uses a coarser step for a wide range.
    QCOMPARE(chips.choumaList.last().price, 300004.5f);
    QVERIFY(chips.choumaList.size() <= 302);
}

void tst_KlinePanes::chipsDegenerate()
{
    AnteDistribution chips;
    // One price: one level with the whole volume.
    chips.calculate({ bar(10, 10, 10, 10, 500), bar(10, 10, 10, 10, 700) }, QStringLiteral("a"), 1,
        11, 9, 2, 40);
    QCOMPARE(chips.choumaList.size(), 1);
    QCOMPARE(chips.choumaList.first().volume, qint64(1200));
    // Nothing traded: every ratio reads 0.00%, never nan.
    chips.calculate({ bar(10, 11, 9, 10, 0, 0), bar(10, 11, 9, 10, 0, 0) }, QStringLiteral("b"), 1,
        11, 9, 2, 40);
    // The total volume is the divisor of the ratios and is 0 here, so each ratio needs its own
    // case; the cursor's ratio below is checked for the same reason.
    QCOMPARE(chips.concentration90Text, QStringLiteral("0.00%"));
    chips.setCursorPrice(10);
    QCOMPARE(chips.cursorProfitText, QStringLiteral("0.00%"));
    // A side panel shorter than the text block draws no chip with a negative height.
    chips.setDrawHeight(300, 100);
    RecordingPaintDevice device(QSize(200, 100));
    {
        QPainter painter(&device);
        chips.draw(&painter, 190);
    }
    // The height left for the chips is held at 0 rather than going negative, which keeps the lines
    // below within the 100 pixels of the panel.
    QCOMPARE(chips.drawHeight, 0.0f);
    for (const RecordedOp &op : device.ops(RecordedOp::Line))
        QVERIFY(op.line.y1() >= 0 && op.line.y1() <= 100);
    // Out of range or empty: nothing changes.
    chips.calculate({}, QStringLiteral("c"), 0, 1, 0, 2, 40);
    // The empty list is turned away before the new code is stored, so the model still describes
    // "b" with its results.
    QCOMPARE(chips.stockCode, QStringLiteral("b"));
}

void tst_KlinePanes::chipsFollowPushedBars()
{
    QVector<KlineDescModel> bars = walk(31, 150);
    AnteDistribution pushed;
    pushed.calculate(bars, QStringLiteral("s"), bars.size() - 1, 20, 5, 2, 40);
    // Set once on the pushed model and not repeated, so each push has to refresh the cursor's
    // ratio by itself.
    pushed.setCursorPrice(10);
    Random random(2);
    for (int i = 0; i < 6; ++i) {
        KlineDescModel next = walkBar(random, bars.last().close, bars.size());
        // Odd steps append and even ones replace. Step 0 therefore replaces the last bar of the
        // first calculation before anything is appended.
        if (i % 2) {
            bars.append(next);
            pushed.appendBar(next);
        } else {
            bars.last() = next;
            pushed.updateLast(next);
        }
        AnteDistribution full;
        full.calculate(bars, QStringLiteral("s"), bars.size() - 1, 20, 5, 2, 40);
        full.setCursorPrice(10);
        QCOMPARE(pushed.choumaList.size(), full.choumaList.size());
        for (int j = 0; j < full.choumaList.size(); ++j) {
            QVERIFY(sameBits(pushed.choumaList[j].price, full.choumaList[j].price));
            QCOMPARE(pushed.choumaList[j].volume, full.choumaList[j].volume);
        }
        QCOMPARE(pushed.profitRatioText, full.profitRatioText);
        QCOMPARE(pushed.cursorProfitText, full.cursorProfitText);
        QCOMPARE(pushed.cost90Text, full.cost90Text);
        // The selection was on the last bar and has to move along when a bar is appended.
        QCOMPARE(pushed.selectedIndex, int(bars.size()) - 1);
    }
}

void tst_KlinePanes::brokenRecordsDrawInsideThePane()
{
    // Figures from the network that are not numbers, or far out of range.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QSize pane(670, 100);
    // The pane grown by one pixel on each side, which allows for pen width and rounding at the
    // edges.
    const QRectF inside(-1, -1, pane.width() + 2, pane.height() + 2);
    // QVERIFY returns from the function it stands in, here just the lambda. A failure is still
    // recorded against the test, but the code after the call goes on running.
    auto check = [&](const RecordingPaintDevice &device) {
        for (const RecordedOp &op : device.ops()) {
            if (op.kind == RecordedOp::Line)
                QVERIFY(inside.contains(op.line.p1()) && inside.contains(op.line.p2()));
            if (op.kind == RecordedOp::Rect || op.kind == RecordedOp::Path)
                QVERIFY(
                    inside.contains(op.rect.topLeft()) && inside.contains(op.rect.bottomRight()));
        }
    };

    QuoteAdaptDDZModel hotMoney;
    layOut(hotMoney);
    hotMoney.setSelectIndex(-1);
    hotMoney.setBaseQuoteInfo(quote(10, 1, 100));
    QList<CapitalDDZDesc> records;
    // Besides NaN and both infinities, 1e30 is finite but far beyond 64-bit integers, so a test
    // for finiteness alone does not make the conversion to shares valid. The 5.0 stands among them
    // as an ordinary figure.
    for (float v : { float(nan), float(inf), -float(inf), 1e30f, 5.0f }) {
        CapitalDDZDesc record;
        record.fMainBuy1 = v;
        record.fMainSell2 = 1;
        records.append(record);
    }
    hotMoney.calculate(records, 0, 5);
    for (double net : hotMoney.netList)
        QVERIFY(std::isfinite(net));
    RecordingPaintDevice hotMoneyDevice(pane);
    {
        QPainter painter(&hotMoneyDevice);
        hotMoney.draw(&painter, 0, 5);
    }
    check(hotMoneyDevice);

    WidthModel width;
    layOut(width);
    WidthIndicatorVlaue broken;
    broken.fValue = float(nan);
    WidthIndicatorVlaue fine;
    fine.fValue = 40;
    // The broken value stands between two good ones, so it is an end point of both possible
    // segments.
    width.calculate({ fine, broken, fine }, 0, 3);
    RecordingPaintDevice widthDevice(pane);
    {
        QPainter painter(&widthDevice);
        width.draw(&painter, 0, 3);
    }
    check(widthDevice);

    AnteDistribution chips;
    // One bar has a NaN open and an infinite high, and the two volumes are each the largest
    // qint64, so their plain sum would overflow.
    chips.calculate({ bar(float(nan), float(inf), 1, 2, std::numeric_limits<qint64>::max()),
                        bar(1, 2, 0.5f, 1, std::numeric_limits<qint64>::max()) },
        QStringLiteral("n"), 1, 3, 0, 2, 40);
    chips.setCursorPrice(1);
    chips.setDrawHeight(200, 500);
    RecordingPaintDevice chipDevice(QSize(200, 500));
    {
        QPainter painter(&chipDevice);
        chips.draw(&painter, 190);
    }
    QVERIFY(!chips.profitRatioText.contains(QLatin1String("nan")));
}

void tst_KlinePanes::zeroLevelHasNoSign_data()
{
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<int>("rows");
    // The zero line is a level of the grid in each row: here the step is 162.2 / 2 = 81.1, so it
    // is one step below the maximum.
    QTest::newRow("symmetric, two rows") << 81.10 << -81.10 << 2;
    QTest::newRow("symmetric, four rows") << 6.93 << -6.93 << 4;
    QTest::newRow("zero five steps down") << 1.0 << -0.2 << 6;
    // Steps of 0.1 are not exact in binary, so going down seven of them from 0.7 can end a tiny
    // amount below zero, which prints as -0.00 unless it is caught.
    QTest::newRow("zero seven steps down") << 0.7 << -0.7 << 14;
}

// The scale of an indicator pane (股性强弱 among them) labels its zero line "0.00" in the
// neutral colour, never "-0.00" in the fall colour, however the float steps add up.
void tst_KlinePanes::zeroLevelHasNoSign()
{
    QFETCH(double, maxValue);
    QFETCH(double, minValue);
    QFETCH(int, rows);
    // The using declaration makes the frame drawing callable from the test. The fields are set
    // directly instead of through layOut, since each row needs its own grid count.
    struct Pane : BaseIndexModel
    {
        using BaseIndexModel::drawKLineFrame;
    } pane;
    pane.maxValue = maxValue;
    pane.minValue = minValue;
    pane.gridCount = rows;
    pane.rowHeight = 20;
    pane.columnWidth = 300;
    RecordingPaintDevice device(QSize(400, 40 + 20 * rows));
    {
        QPainter painter(&device);
        pane.drawKLineFrame(&painter, QStringLiteral("股性强弱"));
    }
    int zeros = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        QVERIFY2(op.text != QStringLiteral("-0.00"), qPrintable(op.text));
        if (op.text == QStringLiteral("0.00")) {
            ++zeros;
            QCOMPARE(op.pen.color(), BaseIndexModel::signColor(0));
        }
    }
    // Exactly one zero label must exist; otherwise a frame that drew no labels would pass the loop
    // above.
    QCOMPARE(zeros, 1);
}

using PaneMaker = std::function<std::unique_ptr<KLineIndexModel>()>;
// Lets the test table hold the makers as a column type. The table copies its values, which a
// function object allows and a unique_ptr to a model does not.
Q_DECLARE_METATYPE(PaneMaker)

void tst_KlinePanes::clearedPaneLabelsNoLevel_data()
{
    QTest::addColumn<PaneMaker>("make");
    QTest::addColumn<QString>("title");
    // The lambda is wrapped in PaneMaker explicitly because the table checks each value's type
    // against that of its column.
    QTest::newRow("volume") << PaneMaker([] { return std::make_unique<VolumnModel>(); })
                            << QStringLiteral("成交量");
    QTest::newRow("amount") << PaneMaker([] { return std::make_unique<AmountModel>(); })
                            << QStringLiteral("成交额");
    QTest::newRow("MACD") << PaneMaker([] { return std::make_unique<MACDModel>(); })
                          << QStringLiteral("MACD");
    QTest::newRow("BIAS") << PaneMaker([] { return std::make_unique<BIASModel>(); })
                          << QStringLiteral("BIAS");
}

// A pane whose bars went (a box cleared for a security whose figures do not come, the server
// being out of reach) keeps its frame and title, and labels no level of a 0 … 0 scale: no
// column of 0.00 beside an empty pane.
void tst_KlinePanes::clearedPaneLabelsNoLevel()
{
    QFETCH(PaneMaker, make);
    QFETCH(QString, title);
    const std::unique_ptr<KLineIndexModel> model = make();
    layOut(*model, 200);
    model->setSelectIndex(-1);
    QVector<KlineDescModel> bars;
    // Prices, volumes and amounts vary from bar to bar, with volumes from 100000 to 295000, so the
    // panes get a real scale to label before they are cleared.
    for (int i = 0; i < 40; ++i)
        bars << bar(10 + i % 7, 11 + i % 7, 9 + i % 5, 10 + i % 3, 100000 + 5000 * i, 2000000 + i);
    model->calculate(bars, 0, bars.size());
    // Draws the pane with the given number of bars, appends each text to the list passed in and
    // returns those that stand right of the plot, where the scale has its labels.
    const auto scaleTexts = [&model](int count, QStringList *all) {
        RecordingPaintDevice device(QSize(700, 200));
        {
            QPainter painter(&device);
            model->draw(&painter, 0, count);
        }
        QStringList right;
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            *all << op.text;
            if (op.point.x() >= model->originX + model->columnWidth)
                right << op.text;
        }
        return right;
    };
    QStringList drawn;
    // Proves that a filled pane does put labels at this place. Without it the check after clearing
    // could pass simply because labels were looked for at the wrong x.
    QVERIFY(!scaleTexts(bars.size(), &drawn).isEmpty());
    model->clearData();
    drawn.clear();
    const QStringList levels = scaleTexts(0, &drawn);
    QVERIFY2(levels.isEmpty(), qPrintable(levels.join(QLatin1Char('|'))));
    // The runs are joined without a separator, so a title that font fallback split is still found.
    QVERIFY2(drawn.join(QString()).contains(title), qPrintable(drawn.join(QLatin1Char('|'))));
}

// Generates main with a Qt application, which painting texts needs. The moc file is included
// because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(tst_KlinePanes)
#include "tst_klinepanes.moc"
