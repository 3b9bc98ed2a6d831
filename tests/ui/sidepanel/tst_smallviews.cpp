// The small views of the index and plate panes: capital-flow bars, rise/fall distribution,
// money-making-effect gauge, limit comparison and connect flow.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "recordedtexts.h"
#include "ui/sidepanel/changestatview.h"
#include "ui/sidepanel/earneffectview.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/platechangestatview.h"

#include <QHelpEvent>
#include <QLabel>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Viroz;

namespace {

// Every drawing check below goes through here: the view paints into a device of its own size that
// keeps a list of operations, so tests compare geometry, pens and texts instead of pixels.
QVector<RecordedOp> record(QWidget &view)
{
    RecordingPaintDevice device(view.size());
    {
        // The inner block ends the painter before the operations are read below.
        QPainter painter(&device);
        // The view's own painting: no window background, no child labels.
        view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    return device.ops();
}

// Keeps the drawing order, which the tests rely on when they pick operations by index, such as the
// first three lines being the grid.
QVector<RecordedOp> ofKind(const QVector<RecordedOp> &ops, RecordedOp::Kind kind)
{
    QVector<RecordedOp> found;
    for (const RecordedOp &op : ops) {
        if (op.kind == kind)
            found.append(op);
    }
    return found;
}

// Null means the text was not drawn; tests use this both ways, to require a text and to rule one
// out.
const RecordedOp *textOp(const QVector<RecordedOp> &ops, const QString &text)
{
    return SidePanelTexts::findText(ops, text);
}

// Times are plain strings, passed both as "925" and as "0931". Only the two limit counts are
// filled in, which is all the limit comparison tests need.
ChangeStatDesc point(const QString &time, int up, int down)
{
    ChangeStatDesc p;
    p.sTime = time;
    p.iLimitUpCount = up;
    p.iLimitDownCount = down;
    return p;
}

// Amounts are already in the unit the view prints: flow(1, 2) is expected to read as 3.00亿.
SHZHCapitalFlowTrendInfo flow(float shanghai, float shenzhen)
{
    SHZHCapitalFlowTrendInfo p;
    p.fSHNetInflow = shanghai;
    p.fSZNetInflow = shenzhen;
    return p;
}

// Degrees run clockwise from upright. Image y grows downwards, hence the minus before the cosine.
// With centre (120, 95), radius 15 and 100 degrees, the offsets are 14.77 and 2.60, giving pixel
// (135, 98), just below the pivot's height.
QColor rotatedPixelColour(const QImage &image, int cx, int cy, double degrees, double radius)
{
    const double a = qDegreesToRadians(degrees);
    const int x = int(std::lround(cx + radius * std::sin(a)));
    const int y = int(std::lround(cy - radius * std::cos(a)));
    return image.pixelColor(x, y);
}

// Wide thresholds instead of one exact colour, so a pixel blended with its surroundings can still
// count as part of the needle.
bool reddish(const QColor &c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

} // namespace

Q_DECLARE_METATYPE(QList<double>)

class tst_SmallViews : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flowBars_data();
    void flowBars();
    void flowBarsLayOutAcrossTheWidth();
    void riseFallBars();
    void riseFallTips_data();
    void riseFallTips();
    void gauge_data();
    void gauge();
    void gaugeNeedlePoints();
    void limitComparison();
    void connectFlow();
    void chartWithoutScaleOrPastTheDay();
    void timeLabelsWhole_data();
    void timeLabelsWhole();
};

void tst_SmallViews::initTestCase()
{
    // The expected greys and text colours belong to the dark style. The cache manager is shared by
    // all tests of the process, so a test that switches the style has to switch it back.
    CacheManager::instance()->setDeepStyle();
}

void tst_SmallViews::flowBars_data()
{
    // The largest absolute net gets the full 52 pixels and the others are in proportion: -1.5e8
    // against 3e8 gives 26 downwards, and 2e7 gives 2e7 / 3e8 * 52 = 3.4667.
    QTest::addColumn<QList<double>>("nets");
    QTest::addColumn<QList<double>>("heights"); // positive rises from 77, negative hangs
    QTest::addColumn<QStringList>("texts");
    QTest::addRow("mixed") << QList<double> { 3e8, -1.5e8, 0, 2e7 }
                           << QList<double> { 52, -26, 0, 3.4667 }
                           << QStringList { "3.00亿", "-1.50亿", "0.00", "2000.00万" };
    // A lone net is its own scale, so even 1234.5 fills the bar. The zeros beside it are still
    // written as 0.00, since something has flowed; only a row of four zeros turns into dashes.
    QTest::addRow("one class") << QList<double> { 0, 0, 1234.5, 0 } << QList<double> { 0, 0, 52, 0 }
                               << QStringList { "0.00", "0.00", "1234.5", "0.00" };
    // Flows are of the continuous trades by their side: before the first (the call auction, the
    // opening match) every amount is 0, and there is no flow to show, not four zeros.
    QTest::addRow("nothing flowed yet")
        << QList<double> { 0, 0, 0, 0 } << QList<double> { 0, 0, 0, 0 }
        << QStringList { "--", "--", "--", "--" };
}

void tst_SmallViews::flowBars()
{
    QFETCH(QList<double>, nets);
    QFETCH(QList<double>, heights);
    QFETCH(QStringList, texts);
    RDQuoteSortDescModel row;
    // Inflows against zero outflows, so each net is the inflow (or minus the outflow).
    float *in[4] = { &row.mainInflow1, &row.mainInflow2, &row.mediumInflow, &row.smallInflow };
    float *out[4] = { &row.mainOutflow1, &row.mainOutflow2, &row.mediumOutflow, &row.smallOutflow };
    // The sign picks the side: -1.5e8 is stored as an outflow of 1.5e8, because the model holds
    // inflow and outflow as separate amounts.
    for (int i = 0; i < 4; ++i)
        *(nets[i] >= 0 ? in[i] : out[i]) = float(std::fabs(nets[i]));
    MoneyFlow view;
    view.show();
    // Resizing after show() delivers the resize event at once; for a hidden widget Qt holds it
    // back until the widget is shown.
    view.resize(284, 170);
    view.setStockBaseData(row);
    const QVector<RecordedOp> ops = record(view);
    const QVector<RecordedOp> bars = ofKind(ops, RecordedOp::Rect);
    // Counts drawn rectangles separately from classes, as a class with zero height draws none. In
    // the "mixed" row the three rectangles belong to classes 0, 1 and 3.
    int bar = 0;
    const QColor rise(QStringLiteral("#ff3232"));
    const QColor fall(QStringLiteral("#229d22"));
    for (int i = 0; i < 4; ++i) {
        if (heights[i] == 0)
            continue;
        QVERIFY(bar < bars.size());
        const RecordedOp &op = bars.at(bar++);
        // The tolerance covers float amounts and the rounded 3.4667 in the data.
        QVERIFY(qAbs(op.rect.height() - std::fabs(heights[i])) < 0.01);
        // Rising bars end on the base line, hanging bars start there.
        QCOMPARE(heights[i] > 0 ? op.rect.bottom() : op.rect.top(), 77.5);
        QCOMPARE(op.brush.color(), heights[i] > 0 ? rise : fall);
    }
    // No rectangle may be left over, so a zero class that drew a bar would fail here.
    QCOMPARE(bar, bars.size());
    for (int i = 0; i < 4; ++i) {
        const RecordedOp *text = textOp(ops, texts[i]);
        QVERIFY2(text, qPrintable(texts[i]));
        // A class without a net is grey, not in the colour of the class before it.
        if (nets[i] == 0)
            QCOMPARE(text->pen.color(), QColor(QStringLiteral("#d3d8df")));
    }
}

void tst_SmallViews::flowBarsLayOutAcrossTheWidth()
{
    RDQuoteSortDescModel row;
    row.mainInflow1 = row.mainInflow2 = row.mediumInflow = row.smallInflow = 1e6f;
    MoneyFlow view;
    view.show();
    view.resize(284, 170);
    view.setStockBaseData(row);
    // Four bars of 51, three gaps of 20 and a margin of 10 at each side make up the 284 pixels, so
    // each bar starts 71 after the one before.
    QCOMPARE(view.barWidth(), 51.0f);
    const double left[4] = { 10, 81, 152, 223 };
    for (int i = 0; i < 4; ++i)
        QCOMPARE(view.barRect(i).left(), left[i]);
    // A second row with a smaller amount still fills its bar: each row sets its own scale.
    row.mainInflow1 = 10;
    row.mainInflow2 = row.mediumInflow = row.smallInflow = 0;
    view.setStockBaseData(row);
    // 10 is now the largest net, so it gets all 52 pixels; against the earlier 1e6 it would hardly
    // be visible.
    QCOMPARE(view.barRect(0).height(), 52.0);
    QVERIFY(view.barRect(1).isNull());
}

void tst_SmallViews::riseFallBars()
{
    PlateChangeStatView view;
    view.show();
    view.resize(230, 110);
    // The width is shared out as 23 steps: eleven bars, ten gaps and two margins, each one step
    // wide.
    QCOMPARE(view.step(), 10.0f);
    // Nothing received: the two texts and no bars.
    QVector<RecordedOp> ops = record(view);
    QVERIFY(ofKind(ops, RecordedOp::Rect).isEmpty());
    QVERIFY(textOp(ops, QStringLiteral("跌停")));
    QVERIFY(textOp(ops, QStringLiteral("涨停")));

    ChangeStatDesc first;
    first.iBand12 = 1000;
    first.iLimitUpCount = 40;
    // The bars come from the last element of the list; the empty first one must not show.
    view.setValue({ ChangeStatDesc(), first });
    // Bars are numbered from right to left, with left edge 210 - 20 * index: 0 is 涨停 at 210, 5 the
    // middle bar at 110, and 10 is 跌停 at 10. The largest count takes 70 pixels, so 40 of 1000
    // gives 2.8.
    QCOMPARE(view.barRect(5).height(), 70.0);
    QCOMPARE(view.barRect(5).bottom(), 90.0);
    QCOMPARE(view.barRect(5).left(), 110.0);
    QVERIFY(qAbs(view.barRect(0).height() - 2.8) < 1e-4);
    QCOMPARE(view.barRect(0).left(), 210.0);
    ops = record(view);
    // Once data has arrived all eleven bars are drawn, even those whose count is 0, unlike the
    // empty view above.
    QCOMPARE(ofKind(ops, RecordedOp::Rect).size(), 11);

    // A later, smaller series is drawn against its own largest count.
    ChangeStatDesc later;
    later.iBand12 = 100;
    later.iBand2 = 30;
    later.iBand3 = 20;
    view.setValue({ later });
    QCOMPARE(view.scale(), 100.0);
    // One bar can gather several bands: 30 + 20 = 50, which is half of the scale of 100 and so 35
    // pixels high.
    QCOMPARE(view.counts()[9], 50);
    QCOMPARE(view.barRect(9).height(), 35.0);
    QCOMPARE(view.barRect(9).left(), 30.0);

    // An empty list leaves the bars.
    view.setValue({});
    QCOMPARE(view.counts()[5], 100);
}

void tst_SmallViews::riseFallTips_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("tip"); // empty: no bar there
    QTest::addRow("left of the first bar") << 9 << "";
    QTest::addRow("跌停 bar") << 10 << "跌停：4";
    QTest::addRow("gap") << 25 << "";
    // newRow() takes the name as it stands. addRow() reads it as a printf format, where the
    // percent sign would start a conversion.
    QTest::newRow("<-7% bar") << 30 << "<-7%：9";
    QTest::addRow("middle bar, left edge") << 110 << "平盘：35";
    // Both edges belong to a bar, so the middle one answers from 110 to 120 inclusive; 9 and 221
    // are each one pixel outside the outermost bars.
    QTest::addRow("middle bar, right edge") << 120 << "平盘：35";
    QTest::newRow("0%-3%") << 130 << "0%-3%：6";
    QTest::addRow("涨停 bar") << 220 << "涨停：2";
    QTest::addRow("right of the last bar") << 221 << "";
}

void tst_SmallViews::riseFallTips()
{
    QFETCH(int, x);
    QFETCH(QString, tip);
    PlateChangeStatView view;
    view.show();
    view.resize(230, 110);
    ChangeStatDesc p;
    p.iLimitDownCount = 4;
    // Bands 2 to 4 add up to the 9 of the <-7% tip, and bands 13 to 15 to the 6 of the 0%-3% tip.
    p.iBand2 = 2;
    p.iBand3 = 3;
    p.iBand4 = 4;
    p.iBand12 = 35;
    p.iBand13 = 1;
    p.iBand14 = 2;
    p.iBand15 = 3;
    p.iLimitUpCount = 2;
    view.setValue({ p });
    // Any height: only x counts.
    QCOMPARE(view.isInPos(QPoint(x, 500)), !tip.isEmpty());
    if (!tip.isEmpty())
        QCOMPARE(view.tipText(), tip);
    // The event must be reported as handled for every x, including those without a bar, where
    // there is no tip to show.
    QHelpEvent help(QEvent::ToolTip, QPoint(x, 50), QPoint(x, 50));
    QVERIFY(QCoreApplication::sendEvent(&view, &help));
}

void tst_SmallViews::gauge_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<float>("angle");
    // Comparisons with NaN are false, so a range check can let it through; the view is expected to
    // treat it as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The angle is 2 * value - 1 after limiting the value to 0..1: 0.6 gives 0.2, and 7 gives 1.
    // The caption is grey at 0, green at 0.001 and red from 0.5, so the middle already counts as
    // red.
    QTest::addRow("0") << 0.0f << "赚钱效应：<font color = #d3d8df >0.00%</font>" << -1.0f;
    QTest::addRow("0.001") << 0.001f << "赚钱效应：<font color = #2cab6a >0.10%</font>" << -0.998f;
    QTest::addRow("0.5") << 0.5f << "赚钱效应：<font color = #d1252d >50.00%</font>" << 0.0f;
    QTest::addRow("0.6") << 0.6f << "赚钱效应：<font color = #d1252d >60.00%</font>" << 0.2f;
    QTest::addRow("below 0") << -0.3f << "赚钱效应：<font color = #d3d8df >0.00%</font>" << -1.0f;
    QTest::addRow("above 1") << 7.0f << "赚钱效应：<font color = #d1252d >100.00%</font>" << 1.0f;
    QTest::addRow("not a number") << nan << "赚钱效应：<font color = #d3d8df >0.00%</font>"
                                  << -1.0f;
}

void tst_SmallViews::gauge()
{
    QFETCH(float, value);
    QFETCH(QString, caption);
    QFETCH(float, angle);
    EarnEffectView view;
    // Before the first value the caption has no number at all, not 0.00%.
    QCOMPARE(view.caption(), QStringLiteral("赚钱效应："));
    view.setEffectText(value);
    QCOMPARE(view.caption(), caption);
    QVERIFY2(
        qAbs(view.pointerAngle() - angle) < 1e-4, qPrintable(QString::number(view.pointerAngle())));
}

void tst_SmallViews::gaugeNeedlePoints()
{
    // The needle turns about (W/2, 95): upright at 50 %, 100 degrees either way at the ends.
    EarnEffectView view;
    view.show();
    view.resize(240, 120);
    // The needle's degrees are the pointer angle times 100: 0.75 gives 0.5 and so 50 degrees.
    for (const auto &[value, degrees] : { std::pair(0.5f, 0.0), std::pair(1.0f, 100.0),
             std::pair(0.0f, -100.0), std::pair(0.75f, 50.0) }) {
        view.setEffectText(value);
        const QImage image = view.grab().toImage();
        QVERIFY2(reddish(rotatedPixelColour(image, 120, 95, degrees, 15)),
            qPrintable(QStringLiteral("needle at %1 degrees").arg(degrees)));
        // A quarter turn further on must not be red; otherwise a red background would pass the
        // check above.
        QVERIFY(!reddish(rotatedPixelColour(image, 120, 95, degrees + 90, 15)));
    }
    view.resize(300, 120);
    // The caption label follows the view's width, staying 5 pixels narrower.
    QCOMPARE(view.findChild<QLabel *>()->width(), 295);
}

void tst_SmallViews::limitComparison()
{
    ChangeStatView view;
    view.show();
    view.resize(251, 130);
    view.setViewType(LimitCompareView);
    QCOMPARE(view.title(), QStringLiteral("涨跌停对比："));
    // At this width one slot is one pixel, so the first two points are expected at x 5.5 and 6.5.
    QCOMPARE(view.step(), 1.0f);
    // The call auction's point is dropped; the lists pair by position.
    view.setChangeStatDesc({ point("925", 9, 9), point("930", 1, 0), point("0931", 2, 1) },
        { point("925", 9, 9), point("930", 2, 1), point("931", 3, 1), point("932", 50, 50) });
    // Without "925" the pairs are (1,0)+(2,1) and (2,1)+(3,1), giving sums of 3:1 and 5:2. The
    // "932" point has no partner and is left out, so its 50 reaches neither the maximum nor the
    // title, which shows the last pair.
    QCOMPARE(view.limitPointCount(), 2);
    QCOMPARE(view.maximum(), 5.0);
    QCOMPARE(view.title(),
        QStringLiteral("涨跌停对比：<font color=#ff3232>5</font> : <font color=#229d22>2</font>"));
    const QVector<RecordedOp> ops = record(view);
    QVERIFY(textOp(ops, QStringLiteral("5")));
    const QVector<RecordedOp> lines = ofKind(ops, RecordedOp::Line);
    // Three grid lines, then one segment for each of the two series.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0).pen.color(), QColor(QStringLiteral("#262e37")));
    QCOMPARE(lines.at(0).pen.style(), Qt::DotLine);
    QCOMPARE(lines.at(3).pen.color(), QColor(QStringLiteral("#ff3232")));
    // The half pixel puts the line on the pixel's centre. The second point equals the maximum of
    // 5, so it lies on the top edge of the plot, at 27.
    QCOMPARE(lines.at(3).line.p1(), QPointF(5.5, view.limitY(3) + 0.5));
    QCOMPARE(lines.at(3).line.p2(), QPointF(6.5, 27.5));
    QCOMPARE(lines.at(4).pen.color(), QColor(QStringLiteral("#229d22")));

    // An empty list changes nothing.
    view.setChangeStatDesc({}, { point("930", 1, 1) });
    QCOMPARE(view.maximum(), 5.0);
}

void tst_SmallViews::connectFlow()
{
    ChangeStatView view;
    view.show();
    view.resize(251, 130);
    view.setViewType(ConnectFlowView);
    QCOMPARE(view.title(), QStringLiteral("沪深股通："));
    view.setCapitalInfo({ flow(-8, 30), flow(12.5f, -20) });
    // The scale is the largest absolute flow of a single market, here 30, and not of the sums,
    // which are 22 and -7.5. The title does use the sum, that of the last point.
    QCOMPARE(view.maximum(), 30.0);
    QCOMPARE(view.title(), QStringLiteral("沪深股通：净流出<font color=#229d22>-7.50亿</font>"));
    // The plot runs from 27 to 108 with zero in the middle: 27 + 40.5 is cut to 67. Flows of 30
    // and -30 reach the two edges.
    QCOMPARE(view.flowY(0), int(27 + 81.0 / 2));
    QCOMPARE(view.flowY(30), 27);
    QCOMPARE(view.flowY(-30), 27 + 81);
    const QVector<RecordedOp> ops = record(view);
    QVERIFY(textOp(ops, QStringLiteral("30.00亿")));
    QVERIFY(textOp(ops, QStringLiteral("-30.00亿")));
    QVERIFY(textOp(ops, QStringLiteral("11:30")));
    view.setCapitalInfo({ flow(1, 2) });
    QCOMPARE(view.title(), QStringLiteral("沪深股通：净流入<font color=#ff3232>3.00亿</font>"));
    view.setCapitalInfo({ flow(1, -1) });
    // A sum of exactly zero has neither a direction nor a colour nor a unit.
    QCOMPARE(view.title(), QStringLiteral("沪深股通：0"));
}

void tst_SmallViews::chartWithoutScaleOrPastTheDay()
{
    ChangeStatView view;
    view.show();
    view.resize(251, 130);
    view.setViewType(LimitCompareView);
    // All sums 0: no scale, so no data lines, only the grid.
    view.setChangeStatDesc(
        { point("930", 0, 0), point("931", 0, 0) }, { point("930", 0, 0), point("931", 0, 0) });
    // Two points would otherwise add one segment per series, making five lines as in
    // limitComparison().
    QCOMPARE(ofKind(record(view), RecordedOp::Line).size(), 3);

    // Connect flows of nothing yet: no scale, and no labels of one ("-0.00亿").
    ChangeStatView still;
    still.show();
    still.resize(251, 130);
    still.setViewType(ConnectFlowView);
    still.setCapitalInfo({ flow(0, 0), flow(0, 0) });
    const QVector<RecordedOp> stillOps = record(still);
    QCOMPARE(ofKind(stillOps, RecordedOp::Line).size(), 3);
    QVERIFY(!textOp(stillOps, QStringLiteral("0.00亿")));
    QVERIFY(!textOp(stillOps, QStringLiteral("-0.00亿")));

    // 300 points: the segments stop at the day's last slot.
    std::vector<SHZHCapitalFlowTrendInfo> points;
    // The values cycle through 0 to 6 and 0 to -4, so there is a scale and the number of lines
    // depends only on the number of slots.
    for (int i = 0; i < 300; ++i)
        points.push_back(flow(float(i % 7), -float(i % 5)));
    ChangeStatView connect;
    connect.show();
    connect.resize(251, 130);
    connect.setViewType(ConnectFlowView);
    connect.setCapitalInfo(points);
    const QVector<RecordedOp> lines = ofKind(record(connect), RecordedOp::Line);
    // Slots 0 to 240 are joined by 240 segments for each of the two series, besides the three grid
    // lines; the remaining 59 points are not drawn.
    QCOMPARE(lines.size(), 3 + 2 * 240);
    for (const RecordedOp &line : lines)
        QVERIFY(line.line.x2() <= connect.slotX(240) + 0.5);

    // A view of another type draws only the time texts.
    ChangeStatView other;
    other.show();
    other.resize(251, 130);
    other.setViewType(PankouViewType(2));
    const QVector<RecordedOp> ops = record(other);
    QVERIFY(ofKind(ops, RecordedOp::Line).isEmpty());
    QCOMPARE(ofKind(ops, RecordedOp::Text).size(), 3);
}

void tst_SmallViews::timeLabelsWhole_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("classic");
    // The side panel's widths in the windows of 1024, 1280 and 1600 pixels, and narrower.
    for (const bool classic : { false, true }) {
        for (const int type : { int(ConnectFlowView), int(LimitCompareView) }) {
            for (const int width : { 200, 232, 251, 300 }) {
                // The formatted name, such as "dark flows 251", tells which of the 16 combinations
                // failed.
                QTest::addRow("%s %s %d", classic ? "classic" : "dark",
                    type == ConnectFlowView ? "flows" : "limits", width)
                    << type << width << classic;
            }
        }
    }
}

// The session's times under the chart read whole, each inside the view, written as every other
// chart writes them: "09:30", "11:30" and "15:00" from left to right.
void tst_SmallViews::timeLabelsWhole()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(bool, classic);
    CacheManager *cache = CacheManager::instance();
    classic ? cache->setClassicStyle() : cache->setDeepStyle();
    ChangeStatView view;
    view.show();
    view.resize(width, 130);
    view.setViewType(PankouViewType(type));
    if (type == ConnectFlowView)
        view.setCapitalInfo({ flow(-8, 30), flow(12.5f, -20) });
    else
        view.setChangeStatDesc(
            { point("930", 1, 0), point("931", 2, 1) }, { point("930", 2, 1), point("931", 3, 1) });
    const QVector<RecordedOp> ops = record(view);
    // Starting from 0 with a strict comparison means the first label must begin to the right of
    // the view's edge, and each later one after the end of the label before it.
    qreal previousRight = 0;
    for (const QString &time :
        { QStringLiteral("09:30"), QStringLiteral("11:30"), QStringLiteral("15:00") }) {
        const RecordedOp *op = textOp(ops, time);
        QVERIFY2(op, qPrintable(time));
        const qreal left = op->point.x();
        // The recorded point gives the text's left end; its right end is measured with the font it
        // was drawn in.
        const qreal right = left + QFontMetricsF(op->itemFont).horizontalAdvance(time);
        QVERIFY2(left >= 0 && right <= width - 1,
            qPrintable(QStringLiteral("%1: %2..%3").arg(time).arg(left).arg(right)));
        QVERIFY2(left > previousRight, qPrintable(time));
        previousRight = right;
    }
    // "09:30" contains "9:30", so this check depends on the lookup comparing whole texts.
    QVERIFY(!textOp(ops, QStringLiteral("9:30")));
    // Writes one picture per data row into the working directory for viewing; the test does not
    // depend on the save succeeding.
    view.grab().save(QStringLiteral("changestat-%1-%2-%3.png")
                         .arg(QLatin1String(type == ConnectFlowView ? "flows" : "limits"))
                         .arg(width)
                         .arg(QLatin1String(classic ? "classic" : "dark")));
    // Returns the shared manager to the style set in initTestCase(), which the other tests'
    // colours expect.
    cache->setDeepStyle();
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_SmallViews)
#include "tst_smallviews.moc"
