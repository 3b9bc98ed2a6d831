/*
 * Exercises the indicator strips under the candle chart in two ways: by the lists and scale that a
 * calculation leaves behind, and by the pixels that a drawing produces. A typical test builds
 * records with text keys, hands them to calculate together with a visible range, then draws into a
 * RecordingPaintDevice and compares the recorded lines, rectangles, paths, images and texts. Tests
 * that check pixels call layOut first, and calculate has to run before draw because drawing maps
 * values through the stored maxValue and minValue. The colours come from the shared CacheManager,
 * whose style is set once before the first test.
 */
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "model/index/bankerlift.h"
#include "model/index/institutetrend.h"
#include "model/index/stockactivity.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Viroz;

namespace {

// Keys that are not listed stay absent from the record, which bankerLevels relies on. The date
// matters just where a strip matches records by date, so the other tests leave it at 0.
BullBearTrendSigParam record(
    std::initializer_list<std::pair<const char *, double>> values, int date = 0)
{
    BullBearTrendSigParam p;
    p.iDate = date;
    for (const auto &[key, value] : values)
        p.mValue.insert(QLatin1String(key), value);
    return p;
}

// The sell value of 0 is not neutral: it takes part in the scale. The series 1, 2, 3 is therefore
// drawn on 0 … 3, not on 1 … 3.
QList<BullBearTrendSigParam> buySeries(std::initializer_list<double> values)
{
    QList<BullBearTrendSigParam> records;
    for (double v : values)
        records.append(record({ { "BUYSIG", v }, { "SELSIG", 0 } }));
    return records;
}

// Fixes the geometry that the expected pixels are worked out from. A bar of 8 and a space of 2
// make slots of 10 pixels, so slot i has its bar at x = 10 × (i + 1) and its centre at 14 + 10 ×
// i. The plot starts at y = 20 and is rows × rowHeight high. Index -1 selects no record, which
// leaves the legend on the last value.
void layOut(BullBearTrendSigModel &strip, int rows = 2, double rowHeight = 50)
{
    strip.setPos(600, float(rowHeight));
    strip.setGridCount(rows);
    strip.setCandleWidth(8);
    strip.setCandleSpace(2);
    strip.setSelectIndex(-1);
}

} // namespace

class tst_KlineStrips : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void alignment_data();
    void alignment();
    void sigTypeKeys();
    void frameLabels();
    void zeroLineReadsZero_data();
    void zeroLineReadsZero();
    void bankerLevels();
    void bankerGeometry();
    void bankerFlatScaleStandsOnTheZeroLine_data();
    void bankerFlatScaleStandsOnTheZeroLine();
    void institutionalCrossing();
    void institutionalRangeCoversTheDrawnRecords();
    void activityCrossingOnTheMiddleLine();
    void activityRunsAndLegend();
    void hotMoneyActivityKeepsOnEmpty();
    void brokenValuesDrawInsideThePane_data();
    void brokenValuesDrawInsideThePane();

private:
    // Deleted with its contents when the test object is destroyed, so it outlives every test
    // function that runs with HOME pointing into it.
    QTemporaryDir m_home;
};

void tst_KlineStrips::initTestCase()
{
    // HOME has to change before the first call of CacheManager::instance() here, so that whatever
    // is looked up under the home directory from then on lands in the temporary one.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

// Both lists end on the same day, so a bar index shifts by the difference in length and stops at
// 0. With 500 bars and 480 records, bar 100 maps to 100 - 20 = 80, and bar 10 would give -10 and
// becomes 0.
void tst_KlineStrips::alignment_data()
{
    QTest::addColumn<int>("firstBar");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("first");
    QTest::newRow("records end with the bars") << 100 << 480 << 500 << 80;
    QTest::newRow("before the first record") << 10 << 480 << 500 << 0;
    QTest::newRow("no records") << 10 << 0 << 500 << 0;
    QTest::newRow("equal lists") << 7 << 30 << 30 << 7;
}

void tst_KlineStrips::alignment()
{
    QFETCH(int, firstBar);
    QFETCH(int, records);
    QFETCH(int, bars);
    QFETCH(int, first);
    QCOMPARE(BullBearTrendSigModel::alignedFirstRecord(firstBar, records, bars), first);
}

void tst_KlineStrips::sigTypeKeys()
{
    InstitueTrend strip;
    // Keys with the value 5 are kept, those with 4 or 1 are dropped, and the result is in
    // ascending key order.
    strip.setSigType({ { 7, 5 }, { 8, 4 }, { 9, 5 }, { 3, 1 } });
    QCOMPARE(strip.bladeKeys, (QList<int> { 7, 9 }));
    // Each call replaces the previous keys, so an empty map clears them.
    strip.setSigType({});
    QVERIFY(strip.bladeKeys.isEmpty());
}

void tst_KlineStrips::frameLabels()
{
    InstitueTrend strip;
    layOut(strip, 3, 40);
    // A range of 10 - (-2) = 12 over three rows gives a step of 4 from label to label: 10, 6, 2,
    // -2.
    strip.calculate({ record({ { "BUYSIG", 10 }, { "SELSIG", -2 } }) }, 0, 1);
    RecordingPaintDevice device(QSize(700, 160));
    {
        // The inner block destroys the painter before the recorded operations are read, and before
        // the device itself goes away. The other drawing tests follow the same pattern.
        QPainter painter(&device);
        strip.draw(&painter, 0, 0);
    }
    QStringList labels;
    QList<qreal> baselines;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // The scale labels stand 20 pixels right of the plot width of 600, which tells them apart
        // from other text.
        if (op.point.x() == 620) {
            labels << op.text;
            baselines << op.point.y();
        }
    }
    QCOMPARE(labels, (QStringList { "10.00", "6.00", "2.00", "-2.00" }));
    // The grid lines lie at y = 20, 60, 100 and 140. Inner labels sit 5 pixels below their line,
    // while the top one is moved down by 13 and the bottom one up by 5 to stay within the plot.
    QCOMPARE(baselines, (QList<qreal> { 33, 65, 105, 135 }));
}

void tst_KlineStrips::zeroLineReadsZero_data()
{
    QTest::addColumn<QString>("strip");
    QTest::newRow("股性强弱") << QStringLiteral("activity");
    QTest::newRow("游资动向") << QStringLiteral("hot money");
    QTest::newRow("主力动向") << QStringLiteral("institutional");
}

// A strip whose values run from -0.3 to 0.3: its middle label is the zero line, "0.00" in the
// neutral colour; the float step that ends a hair below zero shows no minus sign.
void tst_KlineStrips::zeroLineReadsZero()
{
    QFETCH(QString, strip);
    std::unique_ptr<BullBearTrendSigModel> model;
    if (strip == QLatin1String("activity"))
        model = std::make_unique<StockActivity>();
    else if (strip == QLatin1String("hot money"))
        model = std::make_unique<IdelCapital>();
    else
        model = std::make_unique<InstitueTrend>();
    layOut(*model, 2, 30);
    // Buy and sell values swap places between the two records, so both lines reach both ends and
    // the scale is symmetrical whichever line a strip reads.
    const QList<BullBearTrendSigParam> records
        = { record({ { "BUYSIG", 0.3 }, { "SELSIG", -0.3 } }),
              record({ { "BUYSIG", -0.3 }, { "SELSIG", 0.3 } }) };
    model->calculate(records, 0, records.size());
    RecordingPaintDevice device(QSize(700, 100));
    {
        QPainter painter(&device);
        model->draw(&painter, 0, records.size());
    }
    QStringList labels;
    QColor zeroColour;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // Text left of x = 600 is not part of the scale column and would shift the count of labels
        // below.
        if (op.point.x() < 600)
            continue;
        labels << op.text;
        // Labels are drawn from top to bottom, so the second of three belongs to the middle line.
        if (labels.size() == 2)
            zeroColour = op.pen.color();
    }
    QCOMPARE(labels, (QStringList { "0.30", "0.00", "-0.30" }));
    QCOMPARE(zeroColour, QColor(QStringLiteral("#d3d8df")));
}

void tst_KlineStrips::bankerLevels()
{
    BankerLift strip;
    QList<BullBearTrendSigParam> records;
    for (double k : { -1.0, 2.0, 3.0, 1.0 })
        records.append(
            record({ { "KONGPAN", k }, { "VAR2", 60 }, { "CLOSE", 10 }, { "COST", 9 } }));
    strip.calculate(records, 0, 4);
    // A negative value gives level 1 and a fall, here from 3 to 1, gives 16. The step from -1 to 2
    // is a start and has a level 2 higher than the plain rise from 2 to 3: 14 against 12.
    QCOMPARE(strip.levelList, (QList<int> { 1, 14, 12, 16 }));
    QCOMPARE(strip.startList, (QList<int> { 0, 1, 0, 0 }));
    for (auto &r : records)
        r.mValue[QStringLiteral("VAR2")] = 50;
    strip.calculate(records, 0, 4);
    // The lower VAR2 changes just the two rising records, from 14 and 12 to 6 and 4. The negative
    // and the falling record keep their levels.
    QCOMPARE(strip.levelList, (QList<int> { 1, 6, 4, 16 }));
    // A missing key reads 0 and the record keeps lacking it.
    const QList<BullBearTrendSigParam> bare = { record({}) };
    strip.calculate(bare, 0, 1);
    // The lists are rebuilt by each calculation, so one record leaves one level. With KONGPAN and
    // VAR2 both read as 0 and no record before it, it gets the level of a plain rise with a low
    // VAR2.
    QCOMPARE(strip.levelList, QList<int> { 4 });
    QVERIFY(!bare.first().mValue.contains(QStringLiteral("KONGPAN")));
}

void tst_KlineStrips::bankerGeometry()
{
    BankerLift strip;
    layOut(strip);
    QList<BullBearTrendSigParam> records;
    for (double k : { -1.0, 3.0, -1.0, 2.0 })
        records.append(record({ { "KONGPAN", k } }));
    strip.calculate(records, 0, 4);
    // The range of 4 over 100 pixels makes 25 pixels per unit, which puts the zero line at 20 + 3
    // × 25 = 95. The expected rectangles below follow from these two numbers.
    QCOMPARE(strip.maxValue, 3.0);
    QCOMPARE(strip.minValue, -1.0);
    RecordingPaintDevice device(QSize(700, 140));
    {
        QPainter painter(&device);
        strip.draw(&painter, 0, 4);
    }
    const auto rects = device.ops(RecordedOp::Rect);
    // One rectangle per record and nothing else, so the index into rects is also the slot number.
    QCOMPARE(rects.size(), 4);
    // A bar of 2 spans y = 45 … 94, a bar of −1 spans 97 … 121; slot 3 spans x = 40 … 47.
    QCOMPARE(rects.at(3).rect, QRectF(40, 45, 8, 50));
    QCOMPARE(rects.at(2).rect, QRectF(30, 97, 8, 25));
    // The start caret of slot 3 on the zero line y = 95.
    bool caret = false;
    // The frame is drawn with lines too, so the caret is searched for among all of them instead of
    // by position.
    for (const RecordedOp &op : device.ops(RecordedOp::Line))
        caret |= op.line == QLineF(40, 95, 44, 85);
    QVERIFY(caret);
}

void tst_KlineStrips::bankerFlatScaleStandsOnTheZeroLine_data()
{
    QTest::addColumn<double>("value"); // of every record
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QRectF>("bar"); // of slot 1
    // Two grid rows of 50 pixels from y = 20: the plot spans y = 20 … 119.
    QTest::newRow("an index's control at its bound")
        << 100.0 << 100.0 << 0.0 << QRectF(20, 20, 8, 100);
    // Without zero in the scale the range would be 2 - 2 = 0. Widened to 0 … 2, the bar fills the
    // whole plot height of 100.
    QTest::newRow("alike and positive") << 2.0 << 2.0 << 0.0 << QRectF(20, 20, 8, 100);
    // The zero line is now the top edge at y = 20, and a falling bar begins 2 pixels below it,
    // hence y = 22.
    QTest::newRow("alike and negative") << -2.0 << 0.0 << -2.0 << QRectF(20, 22, 8, 100);
    // Widening to zero does not help when the values are zero themselves, so the maximum becomes
    // 1. The null rectangle tells the test that no visible bar is expected.
    QTest::newRow("all zero") << 0.0 << 1.0 << 0.0 << QRectF();
}

// Visible values all alike: the scale takes in the zero line the bars stand on, and the bars show.
void tst_KlineStrips::bankerFlatScaleStandsOnTheZeroLine()
{
    QFETCH(double, value);
    BankerLift strip;
    layOut(strip);
    strip.calculate({ record({ { "KONGPAN", value } }), record({ { "KONGPAN", value } }) }, 0, 2);
    QTEST(strip.maxValue, "maximum");
    QTEST(strip.minValue, "minimum");
    RecordingPaintDevice device(QSize(700, 140));
    {
        QPainter painter(&device);
        strip.draw(&painter, 0, 2);
    }
    QFETCH(QRectF, bar);
    const auto rects = device.ops(RecordedOp::Rect);
    if (bar.isNull()) {
        // Bars of height 0.
        for (const RecordedOp &op : rects)
            QVERIFY(op.rect.height() <= 1);
        return;
    }
    QCOMPARE(rects.size(), 2);
    QCOMPARE(rects.at(1).rect, bar);
    QVERIFY(!device.ops(RecordedOp::Line).isEmpty());
}

void tst_KlineStrips::institutionalCrossing()
{
    InstitueTrend strip;
    layOut(strip, 3, 40);
    // The buy value goes from below the sell value (1 against 2) to above it (3 against 2), which
    // is the crossing that draws an image at the second record.
    strip.calculate({ record({ { "BUYSIG", 1 }, { "SELSIG", 2 } }, 20200101),
                        record({ { "BUYSIG", 3 }, { "SELSIG", 2 } }, 20200102) },
        0, 2);
    // Highlights are matched by date. Only the second record carries 20200102, so exactly one
    // column rectangle is expected below.
    strip.setSigType({ { 20200102, 5 } });
    RecordingPaintDevice device(QSize(700, 160));
    {
        QPainter painter(&device);
        strip.draw(&painter, 0, 2);
    }
    const auto images = device.ops(RecordedOp::Image);
    QCOMPARE(images.size(), 1);
    // The scale 1 … 3 over 120 pixels puts the sell value of 2 at y = 20 + 60. The image begins 3
    // pixels left of the centre of slot 1, at 24 - 3 = 21.
    QCOMPARE(images.first().rect, QRectF(int(4 + 10 + 10 - 3), 20 + 60, 5, 9));
    QVERIFY(!images.first().image.isNull());
    // The blade-3 bar gets its column highlight.
    QCOMPARE(device.ops(RecordedOp::Rect).size(), 1);

    // No crossing when the sell value was not strictly above before.
    strip.calculate({ record({ { "BUYSIG", 2 }, { "SELSIG", 2 } }),
                        record({ { "BUYSIG", 3 }, { "SELSIG", 2 } }) },
        0, 2);
    // A fresh device is needed because the first one still holds the image of the real crossing.
    RecordingPaintDevice none(QSize(700, 160));
    {
        QPainter painter(&none);
        strip.draw(&painter, 0, 2);
    }
    QVERIFY(none.ops(RecordedOp::Image).isEmpty());
}

void tst_KlineStrips::institutionalRangeCoversTheDrawnRecords()
{
    InstitueTrend strip;
    const QList<BullBearTrendSigParam> records = { record({ { "BUYSIG", 1 }, { "SELSIG", 2 } }),
        record({ { "BUYSIG", 5 }, { "SELSIG", -3 } }) };
    strip.calculate(records, 0, 2);
    // The scale spans both keys: the maximum comes from a buy value and the minimum from a sell
    // value.
    QCOMPARE(strip.maxValue, 5.0);
    QCOMPARE(strip.minValue, -3.0);
    strip.calculate(records, 0, 1);
    // With the range cut to the first record, the 5 and the -3 of the second no longer count.
    QCOMPARE(strip.maxValue, 2.0);
    QCOMPARE(strip.minValue, 1.0);
    // An empty list keeps the previous lines and scale.
    strip.calculate({}, 0, 1);
    // Two entries, although the last filled calculation covered one record: the lines are built
    // from the whole list and the range limits just the scale.
    QCOMPARE(strip.buySigList.size(), 2);
}

void tst_KlineStrips::activityCrossingOnTheMiddleLine()
{
    StockActivity strip;
    layOut(strip);
    // The sell values of 0 lie within -1 … 1 and do not widen the scale, so here the middle line
    // is also the zero line.
    strip.calculate(buySeries({ -1, 1 }), 0, 2);
    RecordingPaintDevice device(QSize(700, 140));
    {
        QPainter painter(&device);
        strip.draw(&painter, 0, 2);
    }
    const auto paths = device.ops(RecordedOp::Path);
    QCOMPARE(paths.size(), 2);
    // The green run ends and the red run starts halfway between the slot centres (14 and 24),
    // on the middle line y = 20 + 50.
    QCOMPARE(paths.at(0).brush.color(), QColor(CacheManager::instance()->outflowColor));
    QCOMPARE(paths.at(1).brush.color(), QColor(CacheManager::instance()->inflowColor));
    QCOMPARE(paths.at(0).rect.right(), 19.0);
    QCOMPARE(paths.at(1).rect.left(), 19.0);
    QCOMPARE(paths.at(1).rect.bottom(), 70.0);
}

void tst_KlineStrips::activityRunsAndLegend()
{
    StockActivity strip;
    layOut(strip);
    strip.calculate(buySeries({ 1, 2, 3 }), 0, 3);
    RecordingPaintDevice device(QSize(700, 140));
    {
        QPainter painter(&device);
        strip.draw(&painter, 0, 3);
    }
    const auto paths = device.ops(RecordedOp::Path);
    // The value 1 is drawn at y = 86, below the middle line at y = 70, yet the run does not split
    // there, because the three values are all positive.
    QCOMPARE(paths.size(), 1);
    // One area from the curve (3 at the top, 1 at 20 + trunc(2 × 100 / 3) on the 0 … 3 scale
    // that the sell values widen) down to the middle line at the end mark.
    QCOMPARE(paths.first().rect.top(), 20.0);
    QCOMPARE(paths.first().rect.bottom(), 86.0);
    // The legend compares the last value with the one before: up.
    const auto images = device.ops(RecordedOp::Image);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().image.size(), QSize(12, 28));

    // Calculated over other records than drawn: the open run is not closed at the end mark.
    strip.calculate(buySeries({ 1, 2, 3 }), 0, 2);
    // Record 0 has no record before it, the edge case for a legend that compares with the previous
    // value.
    strip.setSelectIndex(0);
    RecordingPaintDevice shorter(QSize(700, 140));
    {
        QPainter painter(&shorter);
        strip.draw(&painter, 0, 3);
    }
    QCOMPARE(shorter.ops(RecordedOp::Path).size(), 1);

    // A flat scale keeps the frame and the legend, and draws no run.
    strip.calculate({ record({ { "BUYSIG", 2 }, { "SELSIG", 2 } }),
                        record({ { "BUYSIG", 2 }, { "SELSIG", 2 } }) },
        0, 2);
    RecordingPaintDevice flat(QSize(700, 140));
    {
        QPainter painter(&flat);
        strip.draw(&painter, 0, 2);
    }
    // Highest and lowest are both 2, so there is no range by which a value could be scaled to a
    // height.
    QVERIFY(flat.ops(RecordedOp::Path).isEmpty());
}

void tst_KlineStrips::hotMoneyActivityKeepsOnEmpty()
{
    IdelCapital strip;
    layOut(strip);
    strip.calculate(buySeries({ -1, 1, 2 }), 0, 3);
    // The empty list leaves the three values and their scale in place, so the drawing below still
    // shows the earlier series.
    strip.calculate({}, 0, 3);
    QCOMPARE(strip.buySigList.size(), 3);
    RecordingPaintDevice device(QSize(700, 140));
    {
        QPainter painter(&device);
        strip.draw(&painter, 0, 3);
    }
    // An up marker at the upward crossing, lines without fill.
    const auto images = device.ops(RecordedOp::Image);
    QVERIFY(!images.isEmpty());
    // Between −1 (y 120) and 1 (y 53) the curve meets the middle line y 70 at x 21.
    QCOMPARE(images.first().rect.topLeft(), QPointF(21, 70));
    for (const RecordedOp &op : device.ops(RecordedOp::Path))
        QCOMPARE(op.brush.style(), Qt::NoBrush);

    StockActivity activity;
    activity.calculate(buySeries({ 1 }), 0, 1);
    activity.calculate({}, 0, 1);
    // StockActivity treats the same empty input the other way round: it drops its values and sets
    // the scale back to 0.
    QVERIFY(activity.buySigList.isEmpty());
    QCOMPARE(activity.maxValue, 0.0);
}

void tst_KlineStrips::brokenValuesDrawInsideThePane_data()
{
    // The numbers select the class in the if chain of the test, where the last branch takes
    // whatever is not 0, 1 or 2.
    QTest::addColumn<int>("strip");
    QTest::newRow("banker lift") << 0;
    QTest::newRow("institutional trend") << 1;
    QTest::newRow("stock activity") << 2;
    QTest::newRow("hot-money activity") << 3;
}

void tst_KlineStrips::brokenValuesDrawInsideThePane()
{
    QFETCH(int, strip);
    std::unique_ptr<BullBearTrendSigModel> model;
    if (strip == 0)
        model = std::make_unique<BankerLift>();
    else if (strip == 1)
        model = std::make_unique<InstitueTrend>();
    else if (strip == 2)
        model = std::make_unique<StockActivity>();
    else
        model = std::make_unique<IdelCapital>();
    layOut(*model);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QList<BullBearTrendSigParam> records;
    // Each record carries the three keys that the strips read, so one list serves the four
    // classes. The negated sell value puts the opposite infinity on the second line.
    for (double v : { 1.0, nan, -2.0, inf, 3.0, -inf, -1.0, 1e300, 0.5 })
        records.append(record({ { "BUYSIG", v }, { "SELSIG", -v }, { "KONGPAN", v } }));
    model->calculate(records, 0, int(records.size()));
    // NaN and the infinities must not reach the scale, since one of them there would spoil the
    // position of each point. The value 1e300 is finite and may stretch it.
    QVERIFY(std::isfinite(model->maxValue) && std::isfinite(model->minValue));
    RecordingPaintDevice device(QSize(700, 140));
    {
        QPainter painter(&device);
        model->draw(&painter, 0, int(records.size()));
        // Index 1 is the NaN record, so the second drawing makes the legend and the selection work
        // on a broken value. Both drawings go into the same device and are checked together below.
        model->setSelectIndex(1);
        model->draw(&painter, 0, int(records.size()));
    }
    // The device area of 700 × 140 with one pixel of tolerance on each side.
    const QRectF inside(-1, -1, 702, 142);
    for (const RecordedOp &op : device.ops()) {
        if (op.kind == RecordedOp::Line)
            QVERIFY(inside.contains(op.line.p1()) && inside.contains(op.line.p2()));
        if (op.kind == RecordedOp::Rect || op.kind == RecordedOp::Path)
            QVERIFY(inside.contains(op.rect.topLeft()) && inside.contains(op.rect.bottomRight()));
    }
}

// Drawing text and images needs a GUI application, which QTEST_MAIN creates when Qt GUI is in use.
// The moc file is included here because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_KlineStrips)
#include "tst_klinestrips.moc"
