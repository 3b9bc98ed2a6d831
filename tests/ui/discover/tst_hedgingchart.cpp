// The margin-trading chart: its axes, the places of its records and date labels, the series
// the draw types select, the lines in both skins and the hover read-out.

#include "cache/cachemanager.h"
#include "common/minuszero.h"
#include "common/testcase.h"
#include "painttesting.h"
#include "ui/charts/boxtesting.h"
#include "ui/charts/hoverpanel.h"
#include "ui/discover/hedgingchartview.h"

#include <QHoverEvent>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace Viroz;

namespace {

// n market days, newest first, balances rising towards the newest.
std::vector<std::unique_ptr<MarginTrading>> marketDays(int n)
{
    std::vector<std::unique_ptr<MarginTrading>> days;
    QDate date(2020, 8, 12);
    for (int i = 0; i < n; ++i) {
        auto day = std::make_unique<MarginTrading>();
        day->rzye = 1.0e12 - i * 1.0e9;
        day->rqye = 1.0e10 + i * 1.0e7;
        day->rzrqye = day->rzye + day->rqye;
        day->tradedate = date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        date = date.addDays(-1);
        days.push_back(std::move(day));
    }
    return days;
}

std::vector<std::unique_ptr<StockTrend>> securityDays(int n)
{
    std::vector<std::unique_ptr<StockTrend>> days;
    QDate date(2020, 8, 12);
    for (int i = 0; i < n; ++i) {
        auto day = std::make_unique<StockTrend>();
        day->securitycode = QStringLiteral("0101600000");
        day->securityname = QStringLiteral("华远科技");
        day->rzrqye = 5.0e9 + i * 1.0e7;
        day->qfqgj = 10 + (i % 7);
        day->tradedate = date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        date = date.addDays(-1);
        days.push_back(std::move(day));
    }
    return days;
}

template<typename T>
QList<T *> pointers(const std::vector<std::unique_ptr<T>> &owned)
{
    QList<T *> list;
    for (const auto &item : owned)
        list.append(item.get());
    return list;
}

// The chart as the page shows one security's balance and close, or both markets' balances.
void showSeries(HedgingChartView &chart, bool security,
    const std::vector<std::unique_ptr<MarginTrading>> &market,
    const std::vector<std::unique_ptr<StockTrend>> &stock)
{
    if (security) {
        chart.setType(HedgingSecurity);
        chart.setDrawType(HedgingDrawSecurityTotal | HedgingDrawSecurityClose);
        chart.setStockData(pointers(stock));
    } else {
        chart.setType(HedgingBothMarkets);
        chart.setDrawType(HedgingDrawMarginTotal | HedgingDrawFinance | HedgingDrawLending);
        chart.setData(pointers(market));
    }
}

QVector<RecordedOp> recordOps(QWidget &widget, RecordedOp::Kind kind)
{
    RecordingPaintDevice device(widget.size());
    {
        QPainter painter(&device);
        widget.render(&painter);
    }
    return kind == RecordedOp::Text ? PaintTesting::joinedTexts(device) : device.ops(kind);
}

void hover(QWidget &widget, QEvent::Type type, const QPoint &point)
{
    QHoverEvent event(type, point, QPoint(-1, -1));
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

class tst_HedgingChart : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!startStep())
            return;
        CacheManager::instance()->setDeepStyle();
    }

    void axis_data();
    void axis();
    void recordPlaces();
    void dateLabels_data();
    void dateLabels();
    void hoverRecord_data();
    void hoverRecord();
    void labelLists_data();
    void labelLists();
    void drawTypesSelectSeries_data();
    void drawTypesSelectSeries();
    void oneRecord();
    void axisLabelsInOneSizePerAxis_data();
    void axisLabelsInOneSizePerAxis();
    void axisLabelsInEvenSteps_data();
    void axisLabelsInEvenSteps();
    void axisSteps_data();
    void axisSteps();
    void axisLabelsRoundAcrossZero_data();
    void axisLabelsRoundAcrossZero();
    void legendNoLargerThanTheTitle_data();
    void legendNoLargerThanTheTitle();
    void legendClearOfWhatThePagePutsOverIt();
    void linesAtTheNewestRecord_data();
    void linesAtTheNewestRecord();
    void hoverPanel();
};

void tst_HedgingChart::axis_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("minimum");
    QTest::newRow("positive") << QList<double> { 100, 50 } << 102.0 << 49.0;
    QTest::newRow("negative, widened outward") << QList<double> { -100, -50 } << -49.0 << -102.0;
    QTest::newRow("across zero") << QList<double> { -100, 50 } << 51.0 << -102.0;
    QTest::newRow("one value") << QList<double> { 10 } << 10.2 << 9.8;
}

void tst_HedgingChart::axis()
{
    QFETCH(QList<double>, values);
    QFETCH(double, maximum);
    QFETCH(double, minimum);
    HedgingChartView::Axis axis = HedgingChartView::Axis::empty();
    for (double value : values)
        axis.widen(value);
    axis.pad();
    QCOMPARE(axis.maximum, maximum);
    QCOMPARE(axis.minimum, minimum);
    // Top and bottom of a plot of 5 rows (35 to 235).
    QCOMPARE(axis.toY(maximum, 5), 35);
    // Truncated: the bottom may come out a pixel short.
    QVERIFY(qAbs(axis.toY(minimum, 5) - 235) <= 1);
    QCOMPARE(axis.lineValue(0, 5), maximum);
    QCOMPARE(axis.lineValue(5, 5), minimum);

    // Every value 0: one value, drawn at mid height.
    HedgingChartView::Axis flat = HedgingChartView::Axis::empty();
    flat.widen(0);
    flat.pad();
    QCOMPARE(flat.toY(0, 5), 135);
    QCOMPARE(flat.toY(0, 0), 35);
}

void tst_HedgingChart::recordPlaces()
{
    // The newest record at the right edge of the plot, the others a step each to the left.
    QCOMPARE(HedgingChartView::recordX(0, 90, 870), 935);
    QCOMPARE(HedgingChartView::recordX(1, 90, 870), 925);
    QCOMPARE(HedgingChartView::recordX(89, 90, 870), 74);
    QCOMPARE(HedgingChartView::recordX(0, 0, 870), 65);
}

void tst_HedgingChart::dateLabels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("records");
    QTest::addColumn<QVector<int>>("labelled");
    // Every 30th record; the 90th would cover the first date in the corner.
    QTest::newRow("1000 px") << 1000 << 91 << QVector<int> { 30, 60 };
    QTest::newRow("1400 px") << 1400 << 91 << QVector<int> { 18, 36, 54, 72 };
    QTest::newRow("700 px, every 91st of 91") << 700 << 91 << QVector<int>();
    QTest::newRow("593 px, no room") << 593 << 91 << QVector<int>();
    QTest::newRow("narrower still") << 300 << 91 << QVector<int>();
    QTest::newRow("fewer records than labels") << 1000 << 2 << QVector<int>();
}

void tst_HedgingChart::dateLabels()
{
    QFETCH(int, width);
    QFETCH(int, records);
    QTEST(HedgingChartView::dateLabelRecords(width, records), "labelled");
}

void tst_HedgingChart::hoverRecord_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("record");
    // 1000 px wide, 90 records: steps of 9.67 px from x 65.
    QTest::newRow("left edge, the oldest") << 65 << 89;
    QTest::newRow("right edge, the newest") << 934 << 0;
    QTest::newRow("past the last step") << 936 << -1;
    QTest::newRow("left of the plot") << 50 << -1;
    QTest::newRow("second step") << 75 << 88;
}

void tst_HedgingChart::hoverRecord()
{
    QFETCH(int, x);
    QTEST(HedgingChartView::hoverRecord(x, 1000, 90), "record");
    QCOMPARE(HedgingChartView::hoverRecord(500, 1000, 0), -1);
}

void tst_HedgingChart::labelLists_data()
{
    QTest::addColumn<int>("drawType");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("all three") << 15 << QStringList { "1.01万亿", "1.00万亿", "100.00亿" };
    QTest::newRow("balance and lending") << (1 + 2 + 8) << QStringList { "1.01万亿", "100.00亿" };
    QTest::newRow("financing only") << (1 + 4) << QStringList { "1.00万亿" };
    QTest::newRow("none") << 1 << QStringList();
}

void tst_HedgingChart::labelLists()
{
    QFETCH(int, drawType);
    MarginTrading day;
    day.rzye = 1.0e12;
    day.rqye = 1.0e10;
    day.rzrqye = day.rzye + day.rqye;
    QTEST(getLabelList(&day, drawType), "labels");

    StockTrend security;
    security.rzrqye = 5.0e9;
    security.qfqgj = 12.5;
    QCOMPARE(getLabelList(&security), QStringList({ "50.00亿", "12.50" }));
}

void tst_HedgingChart::drawTypesSelectSeries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("drawType");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<bool>("leftLabels");
    QTest::addColumn<bool>("rightLabels");
    QTest::addColumn<QStringList>("hoverTitles");
    QTest::newRow("market, all") << 0 << 14 << QStringList { "#f5a623", "#dd3481", "#188be6" }
                                 << true << true
                                 << QStringList { "融资融券余额", "融资余额", "融券余额" };
    QTest::newRow("market, lending only")
        << 1 << (1 + 8) << QStringList { "#188be6" } << false << true << QStringList { "融券余额" };
    QTest::newRow("market, none") << 2 << 1 << QStringList() << false << false << QStringList();
    QTest::newRow("security, both") << 3 << 48 << QStringList { "#f5a623", "#188be6" } << true
                                    << true << QStringList { "融资融券余额", "收盘价" };
    QTest::newRow("security, close only")
        << 3 << (1 + 32) << QStringList { "#188be6" } << false << true << QStringList { "收盘价" };
}

// Each selected series draws n - 1 segments in its colour; the axes of unselected series have
// no labels.
void tst_HedgingChart::drawTypesSelectSeries()
{
    QFETCH(int, type);
    QFETCH(int, drawType);
    QFETCH(QStringList, colours);
    QFETCH(bool, leftLabels);
    QFETCH(bool, rightLabels);
    HedgingChartView chart;
    chart.resize(1000, 460);
    chart.setType(HedgingType(type));
    chart.setDrawType(drawType);
    const auto market = marketDays(90);
    const auto security = securityDays(90);
    if (type == HedgingSecurity)
        chart.setStockData(pointers(security));
    else
        chart.setData(pointers(market));
    QTEST(chart.hoverPanel()->titleList, "hoverTitles");

    QMap<QString, int> segments;
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Line)) {
        if (op.pen.style() == Qt::SolidLine)
            ++segments[op.pen.color().name()];
    }
    QCOMPARE(segments.keys(), [&] {
        QStringList sorted = colours;
        sorted.sort();
        return sorted;
    }());
    for (const QString &colour : colours)
        QCOMPARE(segments.value(colour), 89);

    const QVector<RecordedOp> texts = recordOps(chart, RecordedOp::Text);
    bool left = false;
    bool right = false;
    for (const RecordedOp &op : texts) {
        if (op.point.y() < 35 || op.point.y() > 460 - 25)
            continue;
        left = left || op.point.x() < 65;
        right = right || op.point.x() >= 1000 - 60;
    }
    QCOMPARE(left, leftLabels);
    QCOMPARE(right, rightLabels);

    // The legend in the title row names each drawn line, after a swatch of its colour.
    QStringList legend;
    for (const RecordedOp &op : texts) {
        if (op.point.y() < 35 && op.point.x() > 160)
            legend.append(op.text);
    }
    QTEST(legend, "hoverTitles");
    QStringList swatches;
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Rect)) {
        if (op.rect.top() < 35 && op.rect.height() < 5)
            swatches.append(op.brush.color().name());
    }
    QCOMPARE(swatches, colours);
}

void tst_HedgingChart::axisLabelsInOneSizePerAxis_data()
{
    QTest::addColumn<int>("width");
    // A chart of the overview at the smallest window, and at 1600 × 1000.
    QTest::newRow("318") << 318;
    QTest::newRow("510") << 510;
}

// Each axis labels its lines in one size, as far as its widest label needs, and every label ends
// inside the chart: "102.84亿" and "99.30亿" on one axis read alike.
void tst_HedgingChart::axisLabelsInOneSizePerAxis()
{
    QFETCH(int, width);
    HedgingChartView chart;
    chart.resize(width, 300);
    chart.setType(HedgingBothMarkets);
    chart.setDrawType(HedgingDrawMarginTotal | HedgingDrawFinance | HedgingDrawLending);
    // Lending balances from 99 to 103 亿 yuan.
    auto days = marketDays(90);
    for (int i = 0; i < int(days.size()); ++i)
        days[std::size_t(i)]->rqye = 1.03e10 - i * 4.0e7 / 0.9;
    chart.setData(pointers(days));
    RecordingPaintDevice device(chart.size());
    {
        QPainter painter(&device);
        chart.render(&painter);
    }
    QMap<int, QSet<qreal>> sizes; // 0 the left axis, 1 the right one
    for (const RecordedOp &op : PaintTesting::joinedTexts(device)) {
        if (op.point.y() < HedgingChartView::kPlotTop || op.point.y() > chart.height() - 25)
            continue;
        const int side = op.point.x() < width / 2 ? 0 : 1;
        sizes[side] << (op.font.pixelSize() > 0 ? op.font.pixelSize() : op.font.pointSizeF());
        QFont font = CacheManager::instance()->digitFont;
        if (op.font.pixelSize() > 0)
            font.setPixelSize(op.font.pixelSize());
        else
            font.setPointSizeF(op.font.pointSizeF());
        const qreal right = op.point.x() + QFontMetricsF(font).horizontalAdvance(op.text);
        QVERIFY2(
            right <= width - 3, qPrintable(op.text + QLatin1Char(' ') + QString::number(right)));
    }
    QCOMPARE(sizes.value(0).size(), 1);
    QCOMPARE(sizes.value(1).size(), 1);
}

void tst_HedgingChart::axisLabelsInEvenSteps_data()
{
    QTest::addColumn<bool>("security");
    QTest::addColumn<int>("height");
    // The lowest line as close to the dates as it comes (the rows fill the height exactly), and
    // with room to spare.
    for (bool security : { false, true }) {
        for (int height : { 300, 318, 339 })
            QTest::addRow("%s %d", security ? "security" : "market", height) << security << height;
    }
}

// Each axis labels its lines in one step, the lowest as every other, and the lowest label stays
// clear of the date below it.
void tst_HedgingChart::axisLabelsInEvenSteps()
{
    QFETCH(bool, security);
    QFETCH(int, height);
    HedgingChartView chart;
    chart.resize(600, height);
    const auto market = marketDays(90);
    const auto stock = securityDays(90);
    showSeries(chart, security, market, stock);
    const int rows = (height - 60) / HedgingChartView::kRowHeight;
    const auto box = [](const RecordedOp &op) {
        return QFontMetricsF(op.itemFont).tightBoundingRect(op.text).translated(op.point);
    };
    QMap<int, QList<RecordedOp>> sides; // 0 the left axis, 1 the right one
    RecordedOp startDate;
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Text)) {
        if (op.text == chart.startDate())
            startDate = op;
        // Below the title row, above the dates' row (their base lines lie 7 pixels above the
        // bottom).
        else if (op.point.y() > HedgingChartView::kPlotTop - 5 && op.point.y() < height - 12
            && (op.point.x() < HedgingChartView::kLeftMargin || op.point.x() > 600 - 65))
            sides[op.point.x() < 300 ? 0 : 1].append(op);
    }
    QCOMPARE(sides.size(), 2);
    for (const QList<RecordedOp> &labels : qAsConst(sides)) {
        QCOMPARE(labels.size(), rows + 1);
        for (int i = 1; i < labels.size(); ++i)
            QCOMPARE(labels.at(i).point.y() - labels.at(i - 1).point.y(),
                qreal(HedgingChartView::kRowHeight));
        QVERIFY2(!box(labels.last()).intersects(box(startDate)),
            qPrintable(labels.last().text + QLatin1Char(' ') + startDate.text));
        QVERIFY(box(labels.last()).bottom() < height - 1);
    }
}

namespace {

// Whether step is 1, 2 or 5 times a power of ten.
bool roundStep(double step)
{
    if (!(step > 0))
        return false;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (double round : { 1.0, 2.0, 5.0, 10.0 }) {
        if (std::abs(mantissa - round) < 1e-6)
            return true;
    }
    return false;
}

// The value of an axis label: its figure times its unit.
double labelValue(const QString &text)
{
    const struct
    {
        const char16_t *name;
        double unit;
    } units[] = { { u"万亿", 1e12 }, { u"千亿", 1e11 }, { u"亿", 1e8 }, { u"万", 1e4 } };
    for (const auto &unit : units) {
        const QString name = QString::fromUtf16(unit.name);
        if (text.endsWith(name))
            return text.chopped(name.size()).toDouble() * unit.unit;
    }
    return text.toDouble();
}

} // namespace

void tst_HedgingChart::axisSteps_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("rows");
    QTest::newRow("margin balances") << 1.07e12 << 1.16e12 << 6;
    QTest::newRow("margin balances, many rows") << 1.07e12 << 1.16e12 << 12;
    QTest::newRow("lending balances") << 9.93e9 << 1.03e10 << 5;
    QTest::newRow("across zero") << -100.0 << 50.0 << 5;
    QTest::newRow("barely across zero") << -0.3 << 0.9 << 7;
    QTest::newRow("below zero") << -7.3e8 << -2.1e8 << 4;
    QTest::newRow("one row") << 10.0 << 11.0 << 1;
    QTest::newRow("prices") << 10.0 << 16.0 << 6;
}

// The drawn range of an axis: rows of one round step, lines on whole steps, the values' range
// inside it.
void tst_HedgingChart::axisSteps()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, rows);
    HedgingChartView::Axis axis = HedgingChartView::Axis::empty();
    axis.widen(low);
    axis.widen(high);
    axis.pad();
    const HedgingChartView::Axis drawn = axis.stepped(rows);
    const double step = (drawn.maximum - drawn.minimum) / rows;
    QVERIFY2(roundStep(step), qPrintable(QString::number(step)));
    QVERIFY(drawn.maximum >= axis.maximum);
    QVERIFY(drawn.minimum <= axis.minimum);
    const double steps = drawn.minimum / step;
    QVERIFY2(std::abs(steps - std::round(steps)) < 1e-6, qPrintable(QString::number(steps)));
    for (int i = 0; i <= rows; ++i) {
        const double value = drawn.lineValue(i, rows);
        const double lines = value / step;
        QVERIFY(std::abs(lines - std::round(lines)) < 1e-6);
        if (std::round(lines) == 0)
            QCOMPARE(value, 0.0);
    }

    // No range: the axis as it was.
    HedgingChartView::Axis flat = HedgingChartView::Axis::empty();
    flat.widen(0);
    flat.pad();
    QCOMPARE(flat.stepped(rows).maximum, flat.maximum);
}

void tst_HedgingChart::axisLabelsRoundAcrossZero_data()
{
    QTest::addColumn<bool>("security");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("skin");
    for (bool security : { false, true }) {
        for (int height : { 300, 339, 600 }) {
            for (int skin : { 1, 2 }) {
                QTest::addRow("%s %d %s", security ? "security" : "market", height,
                    skin == 1 ? "dark" : "classic")
                    << security << height << skin;
            }
        }
    }
}

// The axes' labels step evenly by a round step, the left one over margin balances near a
// trillion as the right one over values across zero, and none reads "-0.00".
void tst_HedgingChart::axisLabelsRoundAcrossZero()
{
    QFETCH(bool, security);
    QFETCH(int, height);
    QFETCH(int, skin);
    CacheManager *cache = CacheManager::instance();
    skin == 1 ? cache->setDeepStyle() : cache->setClassicStyle();
    HedgingChartView chart;
    chart.resize(600, height);
    auto market = marketDays(90);
    auto stock = securityDays(90);
    for (int i = 0; i < 90; ++i) {
        MarginTrading &day = *market[std::size_t(i)];
        day.rzye = 1.07e12 + 0.09e12 * std::sin(i * 0.07);
        day.rqye = -0.3 + 1.2 * i / 89.0;
        day.rzrqye = day.rzye + 0.0086e12;
        stock[std::size_t(i)]->qfqgj = -0.7 + 1.2 * i / 89.0;
    }
    showSeries(chart, security, market, stock);
    QMap<int, QList<double>> sides; // 0 the left axis, 1 the right one
    QStringList texts;
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Text)) {
        if (op.point.y() > HedgingChartView::kPlotTop - 5 && op.point.y() < height - 12
            && (op.point.x() < HedgingChartView::kLeftMargin || op.point.x() > 600 - 65)) {
            texts << op.text;
            QVERIFY2(!readsMinusZero(op.text), qPrintable(op.text));
            sides[op.point.x() < 300 ? 0 : 1].append(labelValue(op.text));
        }
    }
    QCOMPARE(sides.size(), 2);
    for (const QList<double> &values : qAsConst(sides)) {
        const double step = values.at(0) - values.at(1);
        QVERIFY2(roundStep(step), qPrintable(texts.join(QLatin1Char(' '))));
        for (int i = 1; i < values.size(); ++i) {
            QVERIFY2(std::abs(values.at(i - 1) - values.at(i) - step) < step * 1e-3,
                qPrintable(texts.join(QLatin1Char(' '))));
        }
    }
    chart.grab().save(QStringLiteral("hedgingchart-%1-%2-%3.png")
                          .arg(QLatin1String(security ? "security" : "market"))
                          .arg(height)
                          .arg(skin));
    cache->setDeepStyle();
}

void tst_HedgingChart::legendNoLargerThanTheTitle_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    // The overview's charts in the windows of 1024, 1280 and 1600 pixels, and a chart wide
    // enough for the names unshrunk; a title too long for its box.
    QTest::newRow("318") << 318 << QStringLiteral("沪深两市");
    QTest::newRow("400") << 400 << QStringLiteral("沪深两市");
    QTest::newRow("510") << 510 << QStringLiteral("沪深两市");
    QTest::newRow("1200") << 1200 << QStringLiteral("沪深两市");
    QTest::newRow("long title") << 1200 << QStringLiteral("沪深两市融资融券余额走势图（亿元）");
}

// The legend's names are drawn no larger than the title beside them, in a chart whose own font
// (the page's) is smaller than the application's: the names shrunk to fit are shrunk from the
// size the title is drawn at.
void tst_HedgingChart::legendNoLargerThanTheTitle()
{
    QFETCH(int, width);
    QFETCH(QString, title);
    HedgingChartView chart;
    // The page's style sets its widgets' font, smaller than the application's.
    chart.setStyleSheet(QStringLiteral("font-size: 9px"));
    chart.resize(width, 300);
    chart.setType(HedgingBothMarkets);
    chart.setDrawType(HedgingDrawMarginTotal | HedgingDrawFinance | HedgingDrawLending);
    chart.setTitle(title);
    const auto days = marketDays(90);
    chart.setData(pointers(days));
    const QStringList names { "融资融券余额", "融资余额", "融券余额" };
    qreal titleHeight = 0;
    QList<qreal> legendHeights;
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Text)) {
        const qreal height = QFontMetricsF(op.font).height();
        if (op.text == title)
            titleHeight = height;
        else if (names.contains(op.text) && op.point.y() < HedgingChartView::kPlotTop)
            legendHeights << height;
    }
    QVERIFY(titleHeight > 0);
    QCOMPARE(legendHeights.size(), 3);
    for (qreal height : qAsConst(legendHeights))
        QVERIFY2(height <= titleHeight,
            qPrintable(QStringLiteral("%1 > %2").arg(height).arg(titleHeight)));
    chart.grab().save(QStringLiteral("hedgingchart-legend-%1.png").arg(QTest::currentDataTag()));
}

// A widget of the page over the title row's right end (the security chart's code search): the
// legend names both lines before it.
void tst_HedgingChart::legendClearOfWhatThePagePutsOverIt()
{
    HedgingChartView chart;
    chart.resize(1200, 400);
    chart.setType(HedgingSecurity);
    chart.setDrawType(HedgingDrawSecurityTotal | HedgingDrawSecurityClose);
    chart.setTitle(QStringLiteral("华远科技(600000)"));
    const auto days = securityDays(90);
    chart.setStockData(pointers(days));
    chart.setTitleRowReservedRight(265);
    QStringList legend;
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Text)) {
        if (op.point.y() < 35 && op.point.x() > 160)
            legend << op.text;
    }
    // The last name ends before the covered part, measured as the chart lays it out (in its
    // font unshrunk: the room is ample).
    const QFontMetricsF metrics(CacheManager::instance()->textFont);
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Text)) {
        if (op.point.y() >= 35 || op.point.x() < 160)
            continue;
        const qreal right = op.point.x() + metrics.horizontalAdvance(op.text);
        QVERIFY2(right <= 1200 - 265 - 10 + 1,
            qPrintable(op.text + QLatin1Char(' ') + QString::number(right)));
    }
    QCOMPARE(legend, (QStringList { "融资融券余额", "收盘价" }));
}

void tst_HedgingChart::oneRecord()
{
    HedgingChartView chart;
    chart.resize(600, 300);
    chart.setType(HedgingBothMarkets);
    chart.setDrawType(14);
    const auto days = marketDays(1);
    chart.setData(pointers(days));
    // The drawn axis holds the one record's values with their margins.
    QVERIFY(chart.leftAxis().maximum >= days[0]->rzrqye * 1.02);
    QVERIFY(chart.leftAxis().minimum <= days[0]->rzye * 0.98);
    QCOMPARE(chart.startDate(), QStringLiteral("2020-08-12"));
    QCOMPARE(chart.endDate(), QStringLiteral("2020-08-12"));
    for (const RecordedOp &op : recordOps(chart, RecordedOp::Line))
        QCOMPARE(op.pen.style(), Qt::DotLine);

    // An empty list keeps the grid, the title and the dates, without labels or lines.
    chart.setTitle(QStringLiteral("沪深两市"));
    chart.setData({});
    const QVector<RecordedOp> texts = recordOps(chart, RecordedOp::Text);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(chart.endDate(), QStringLiteral("2020-08-12"));
}

void tst_HedgingChart::linesAtTheNewestRecord_data()
{
    QTest::addColumn<bool>("classic");
    QTest::newRow("dark") << false;
    QTest::newRow("classic") << true;
}

// The three lines end at the newest record's x, each at its value's y, in the skin's colours;
// the background is the skin's page colour.
void tst_HedgingChart::linesAtTheNewestRecord()
{
    QFETCH(bool, classic);
    if (classic)
        CacheManager::instance()->setClassicStyle();
    const CacheManager *cache = CacheManager::instance();
    HedgingChartView chart;
    chart.resize(1000, 460);
    chart.setType(HedgingBothMarkets);
    chart.setDrawType(14);
    const auto days = marketDays(90);
    chart.setData(pointers(days));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage image = chart.grab().toImage();
    const int x = HedgingChartView::recordX(0, 90, chart.plotWidth());
    QCOMPARE(x, 935);
    const int rows = chart.rowCount();
    QCOMPARE(rows, 10);
    const int total = chart.leftAxis().toY(days[0]->rzrqye, rows);
    const int finance = chart.leftAxis().toY(days[0]->rzye, rows);
    const int lending = chart.rightAxis().toY(days[0]->rqye, rows);
    using BoxTesting::hasColour;
    QVERIFY(hasColour(image, QRect(x - 3, total - 2, 4, 5), QColor(cache->orangeTextColor)));
    QVERIFY(hasColour(image, QRect(x - 3, finance - 2, 4, 5), QColor(cache->marginLineColor)));
    QVERIFY(hasColour(image, QRect(x - 3, lending - 2, 4, 5), QColor(cache->comboAccentColor)));
    QVERIFY(!hasColour(image, QRect(x + 3, 35, 20, 400), QColor(cache->orangeTextColor)));
    QCOMPARE(image.pixelColor(500, 450), QColor(cache->backgroundColor));
}

// The read-out follows the mouse over the plot: the line at x, the panel right of it near the
// left edge and left of it elsewhere, with the day under the mouse.
void tst_HedgingChart::hoverPanel()
{
    HedgingChartView chart;
    chart.resize(1000, 460);
    chart.setType(HedgingSecurity);
    chart.setDrawType(48);
    const auto days = securityDays(90);
    chart.setStockData(pointers(days));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    hover(chart, QEvent::HoverMove, QPoint(934, 100));
    QVERIFY(chart.hoverLine()->isVisible());
    QCOMPARE(chart.hoverLine()->geometry(), QRect(934, 35, 1, 400));
    QVERIFY(chart.hoverPanel()->isVisible());
    QCOMPARE(chart.hoverPanel()->geometry(), QRect(934 - 180, 100, 170, 69));
    QCOMPARE(chart.hoverPanel()->headerText, QStringLiteral("2020-08-12"));
    QCOMPARE(chart.hoverPanel()->valueList, QStringList({ "50.00亿", "10.00" }));

    hover(chart, QEvent::HoverMove, QPoint(100, 50));
    QCOMPARE(chart.hoverPanel()->geometry(), QRect(110, 50, 170, 69));
    QCOMPARE(chart.hoverPanel()->headerText, days[86]->tradedate.left(10));

    chart.setDrawType(1 + 32);
    hover(chart, QEvent::HoverMove, QPoint(934, 100));
    QCOMPARE(chart.hoverPanel()->titleList, QStringList({ "收盘价" }));
    QCOMPARE(chart.hoverPanel()->valueList, QStringList({ "10.00" }));
    QCOMPARE(chart.hoverPanel()->height(), 46);

    hover(chart, QEvent::HoverMove, QPoint(40, 100));
    QVERIFY(chart.hoverPanel()->isHidden());
    QVERIFY(chart.hoverLine()->isHidden());
    hover(chart, QEvent::HoverMove, QPoint(500, 100));
    QVERIFY(chart.hoverPanel()->isVisible());
    hover(chart, QEvent::HoverLeave, QPoint(500, 100));
    QVERIFY(chart.hoverPanel()->isHidden());
}

QTEST_MAIN(tst_HedgingChart)
#include "tst_hedgingchart.moc"
