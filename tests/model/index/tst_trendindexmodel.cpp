// The intraday pane frame and point placement shared by every intraday indicator pane.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "model/index/trendindexmodel.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;

namespace {

// Only the time is set, as HHMMSS, because placing a call-auction tick needs nothing else from the
// record.
TrendDescModel point(int time)
{
    TrendDescModel model;
    model.time = time;
    return model;
}

// A model laid out as the intraday pane does: 600 × 200, margins 60, two rows.
void layOut(TrendIndexModel &model)
{
    // The margins leave 600 - 60 - 60 = 480 pixels from x = 60 to x = 540, so each of the 240
    // minutes is 2 pixels wide as long as no call-auction area takes a share.
    model.leftMargin = 60;
    model.rightMargin = 60;
    model.setGridCount(2);
    model.columnCount = 4;
    // Comes after the grid count. Tests that change the count call setChartPos again before they
    // look at rowHeight.
    model.setChartPos(600, 200);
}

} // namespace

class tst_TrendIndexModel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cursorX_data();
    void cursorX();
    void labelDecimals_data();
    void labelDecimals();
    void drawnLabels_data();
    void drawnLabels();
    void gridLines_data();
    void gridLines();
    void clearDataLeavesZeroFrame();

private:
    QTemporaryDir m_home;
};

void tst_TrendIndexModel::initTestCase()
{
    // Set before the CacheManager is first used here, so that lookups under the home directory go
    // to the temporary one.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_TrendIndexModel::cleanup()
{
    const auto step = endStep();

    // The classic row of gridLines switches the skin of the shared CacheManager. Qt runs cleanup
    // after each data row, also after a failed check, so the next row starts with the dark skin
    // again.
    CacheManager::instance()->setDeepStyle();
}

void tst_TrendIndexModel::cursorX_data()
{
    QTest::addColumn<bool>("auctionShown");
    QTest::addColumn<double>("auctionWidth");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");

    const QList<int> ticks { 91500, 92030, 92600 };
    // The area covers the 600 seconds from 09:15 to 09:25. At 09:20:30 330 of them have passed, so
    // the tick lies 60 × 330 / 600 = 33 pixels into it. At 09:26 it would be 66, which is not
    // clamped.
    QTest::newRow("tick at 09:20:30, area 60") << true << 60.0 << ticks << 3 << 1 << 60.0 + 33;
    QTest::newRow("tick at 09:15:00") << true << 60.0 << ticks << 3 << 0 << 60.0;
    QTest::newRow("tick after 09:25 runs past the area")
        << true << 60.0 << ticks << 3 << 2 << 60.0 + 66;
    QTest::newRow("minute 0 without area") << false << 0.0 << QList<int> { 570 } << 0 << 0 << 60.0;
    // Minute 240 is the closing edge: 60 + 240 × 2 = 540.
    QTest::newRow("index 240 at the right border")
        << false << 0.0 << QList<int> { 570 } << 0 << 240 << 540.0;
    // Indices count the ticks first, so index 20 after 20 ticks is minute 0, directly right of the
    // 80-pixel area.
    QTest::newRow("first minute after 20 ticks")
        << true << 80.0 << QVector<int>(20, 91500).toList() << 20 << 20 << 60.0 + 80;
    // Minute 260 - 20 = 240. The minutes share the remaining 400 pixels, so the last one still
    // ends at the right border.
    QTest::newRow("last minute after ticks at the right border")
        << true << 80.0 << QVector<int>(20, 91500).toList() << 20 << 260 << 540.0;
    QTest::newRow("negative index") << true << 60.0 << ticks << 3 << -5 << 60.0;
    // Three ticks are announced but just one is in the list, so index 2 has no time to read. It is
    // placed as minute 2 - 3 = -1, one minute width of 420 / 240 = 1.75 pixels left of the
    // minutes' start at 120.
    QTest::newRow("tick index beyond the list falls back to minutes")
        << true << 60.0 << QList<int> { 91500 } << 3 << 2 << 60.0 + 60 - 420.0 / 240;
}

void tst_TrendIndexModel::cursorX()
{
    QFETCH(bool, auctionShown);
    QFETCH(double, auctionWidth);
    QFETCH(QList<int>, times);
    QFETCH(int, tickCount);
    QFETCH(int, index);
    QFETCH(double, expected);

    TrendIndexModel model;
    layOut(model);
    model.openAutionTick = auctionShown;
    model.autionWidth = auctionWidth;
    model.trendTickCount = tickCount;
    for (int time : times)
        model.trendDesc.append(point(time));
    QCOMPARE(model.getCursorXpoint(index), expected);
}

void tst_TrendIndexModel::labelDecimals_data()
{
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<int>("expected");

    // One bound of at least 1000 in size, of either sign, removes the decimals from the whole
    // column.
    QTest::newRow("-1200 … 300") << 300.0 << -1200.0 << 0;
    QTest::newRow("-999 … 300") << 300.0 << -999.0 << 3;
    QTest::newRow("999.9 … 0 truncates to 999") << 999.9 << 0.0 << 3;
    QTest::newRow("1000 … 0") << 1000.0 << 0.0 << 0;
}

void tst_TrendIndexModel::labelDecimals()
{
    QFETCH(double, maxValue);
    QFETCH(double, minValue);
    QFETCH(int, expected);
    QCOMPARE(TrendIndexModel::labelDecimals(maxValue, minValue, 3, true), expected);
    // With the last argument false the size of the bounds does not matter and the 3 requested
    // decimals stay.
    QCOMPARE(TrendIndexModel::labelDecimals(maxValue, minValue, 3, false), 3);
}

void tst_TrendIndexModel::drawnLabels_data()
{
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<QStringList>("expected");

    // The middle label is the mean of the bounds: (300 - 1200) / 2 = -450.
    QTest::newRow("-1200 … 300") << 300.0 << -1200.0 << QStringList { "300", "-450", "-1200" };
    QTest::newRow("-999 … 300") << 300.0 << -999.0
                                << QStringList { "300.00", "-349.50", "-999.00" };
    // A pane without data labels no level: a scale of 0 … 0 would read 0.00 at each.
    QTest::newRow("unset range") << UNSET_MAX_VALUE << 0.0 << QStringList();
    QTest::newRow("cleared range") << 0.0 << 0.0 << QStringList();
}

void tst_TrendIndexModel::drawnLabels()
{
    QFETCH(double, maxValue);
    QFETCH(double, minValue);
    QFETCH(QStringList, expected);

    TrendIndexModel model;
    layOut(model);
    model.maxValue = maxValue;
    model.minValue = minValue;
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.drawGrid(&painter);
    }
    // Labels appear on both sides of the plot. Those left of the margin at x = 60 form the left
    // column, and the remaining ones form the right column.
    QStringList left;
    QStringList right;
    for (const RecordedOp &op : device.texts())
        (op.point.x() < 60 ? left : right).append(op.text);
    QCOMPARE(left, expected);
    QCOMPARE(right, expected);
    if (expected.isEmpty())
        return;
    // Each label in its sign colour; the right column starts at the right border.
    const RecordedOp top = device.texts().at(expected.size());
    // The left column is drawn first, so the entry at index expected.size() is the top label of
    // the right column.
    QCOMPARE(top.point.x(), 540.0);
    const QColor expectedTop
        = maxValue > 0 ? QColor(CacheManager::instance()->upColor) : QColor("#d3d8df");
    QCOMPARE(top.pen.color(), expectedTop);
}

void tst_TrendIndexModel::gridLines_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("color");

    QTest::newRow("dark skin: solid") << 1 << int(Qt::SolidLine) << "#1a1a24";
    QTest::newRow("classic skin: dotted") << 2 << int(Qt::DotLine) << "#b00000";
}

void tst_TrendIndexModel::gridLines()
{
    QFETCH(int, skin);
    QFETCH(int, style);
    QFETCH(QString, color);
    // The row for skin 1 needs no call, because the dark style is already active at the start of
    // each row.
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();

    TrendIndexModel model;
    layOut(model);
    model.setGridCount(3);
    // Called again after the new grid count so that the row height fits three rows, on a wider
    // pane that leaves room for history days.
    model.setChartPos(1000, 200);
    model.hisDataDays = 2;
    model.oneHisCellWidth = 200;
    model.numberCurCells = 4;
    model.oneCurCellWidth = 100;
    model.openAutionTick = true;
    model.autionWidth = 40;
    RecordingPaintDevice device(QSize(1000, 200));
    {
        QPainter painter(&device);
        model.drawGrid(&painter);
    }
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    // Border 4, call-auction edge 1, history separators 2, time divisions 3, row lines 2.
    QCOMPARE(lines.size(), 12);
    for (const RecordedOp &op : lines) {
        QCOMPARE(int(op.pen.style()), style);
        QCOMPARE(op.pen.color(), QColor(color));
    }
    // Line positions are cut to whole pixels, as the row height need not be a whole number when
    // the pane is divided into three rows.
    const int bottom = int(20 + 3 * model.rowHeight);
    QCOMPARE(lines.at(0).line, QLineF(60, 20, 60, bottom));
    QCOMPARE(lines.at(4).line.x1(), 60.0 + 1 + 40);
    // History separators, heavier than the rest.
    QCOMPARE(lines.at(5).line.x1(), 60.0 + 201);
    QCOMPARE(lines.at(6).line.x1(), 60.0 + 401);
    QCOMPARE(lines.at(5).pen.widthF(), 2.5);
    QCOMPARE(lines.at(6).pen.widthF(), 2.5);
    QCOMPARE(lines.at(7).pen.widthF(), 1.0);
    // Today's time divisions after the call-auction area and both history days.
    QCOMPARE(lines.at(7).line.x1(), 60.0 + 1 + 40 + 400 + 100);
    QCOMPARE(lines.at(9).line.x1(), 60.0 + 1 + 40 + 400 + 300);
    QCOMPARE(
        lines.at(10).line, QLineF(60, int(20 + model.rowHeight), 940, int(20 + model.rowHeight)));
}

void tst_TrendIndexModel::clearDataLeavesZeroFrame()
{
    TrendIndexModel model;
    layOut(model);
    model.trendTickCount = 16;
    model.maxValue = 12;
    model.minValue = -3;
    model.clearData();
    QCOMPARE(model.trendTickCount, 0);
    QCOMPARE(model.maxValue, 0.0);
    QCOMPARE(model.minValue, 0.0);
    // A pane without rows draws its border on one line rather than dividing by zero.
    model.setGridCount(0);
    model.setChartPos(600, 200);
    // With no rows the height is set to 0, which puts the top and bottom border on the same y.
    QCOMPARE(model.rowHeight, 0.0);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.drawGrid(&painter);
    }
    QCOMPARE(device.ops(RecordedOp::Line).size(), 4);
    model.setGridCount(2);

    // Later indices map as minutes.
    model.openAutionTick = true;
    model.autionWidth = 60;
    model.trendDesc = { point(91500) };
    // The tick count is 0 after clearData, so index 0 is minute 0, right of the 60-pixel area,
    // although the list holds a tick again. Had the count stayed at 16, the tick of 09:15:00 would
    // be placed at x = 60.
    QCOMPARE(model.getCursorXpoint(0), 60.0 + 60);
}

QTEST_MAIN(tst_TrendIndexModel)
#include "tst_trendindexmodel.moc"
