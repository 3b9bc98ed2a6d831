// The intraday chart without a server: data setters and range, layout values, painting probed
// in grabbed images, the cross-hair, keys, zoom, wheel and menus.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "domain/portfolio.h"
#include "trendtesting.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Viroz;
using namespace Viroz::TrendTesting;

namespace {

const QString kStock = QStringLiteral("0101600000");

SecCodeModel securityOf(int type, int market = 1, const QString &code = kStock)
{
    SecCodeModel model;
    model.dtSecCode = code;
    model.market = market;
    model.type = type;
    return model;
}

RDQuoteSortDescModel rowOf(const QString &code, float preClose)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    row.name = QStringLiteral("测试股份");
    row.preClose = preClose;
    row.high = preClose;
    row.low = preClose;
    row.now = preClose;
    return row;
}

// A one-day chart of a stock at 800 × 500, points rising from 10.00 to 10.48 on a previous
// close of 10.00, the volume pane shown.
void loadDay(TrendView &view, int width = 800, int height = 500)
{
    view.setObjectName(QStringLiteral("1234567890"));
    view.resize(width, height);
    view.addDefaultInducatorView(TrendVolume);
    view.setSecCode(securityOf(1));
    view.setTrendBaseData(rowOf(kStock, 10.0f));
    view.clearTrendData();
    view.setPreClose(10.0f);
    QList<TrendDescModel> points = day(10.0f, 0, 0.002f);
    for (TrendDescModel &point : points)
        point.avgPrice = 10.0f + (point.price - 10.0f) / 2;
    view.setTrendDesc(points);
    view.setMaxVolumn(100);
    view.setNeedsLayout();
}

void hoverTo(TrendView &view, QPointF pos)
{
    QHoverEvent event(QEvent::HoverMove, pos, pos);
    QCoreApplication::sendEvent(&view, &event);
}

int distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// An antialiased line of one pixel shows its colour best on one of the pixels around its
// computed point.
bool lineAt(const QImage &image, QPoint p, const QColor &color, int tolerance = 60)
{
    int best = 1000;
    for (int dy = -1; dy <= 1; ++dy)
        best = std::min(best, distance(image.pixelColor(p + QPoint(0, dy)), color));
    return best <= tolerance;
}

// The share of a one-pixel line of colour that column x holds about y, against the ground: each
// pixel's share on the channel where colour and ground differ most, summed over the rows the line
// can light.
double coverage(const QImage &image, int x, double y, const QColor &colour, const QColor &ground)
{
    const int channels[3][2] = { { colour.red(), ground.red() }, { colour.green(), ground.green() },
        { colour.blue(), ground.blue() } };
    int channel = 0;
    for (int c = 1; c < 3; ++c) {
        if (qAbs(channels[c][0] - channels[c][1])
            > qAbs(channels[channel][0] - channels[channel][1]))
            channel = c;
    }
    const auto value = [channel](const QColor &c) {
        return channel == 0 ? c.red() : channel == 1 ? c.green() : c.blue();
    };
    double sum = 0;
    for (int row = int(std::floor(y)) - 1; row <= int(std::floor(y)) + 1; ++row) {
        const double share = double(value(image.pixelColor(x, row)) - channels[channel][1])
            / (channels[channel][0] - channels[channel][1]);
        sum += std::clamp(share, 0.0, 1.0);
    }
    return sum;
}

QVector<RecordedOp> textsNamed(const RecordingPaintDevice &device, const QString &text)
{
    QVector<RecordedOp> result;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text == text)
            result.append(op);
    }
    return result;
}

// What an owner hands a chart on a new day before its first trade: the row without a price, no
// minutes yet.
void startNewDay(TrendView &view, float preClose)
{
    RDQuoteSortDescModel row = rowOf(kStock, preClose);
    row.now = 0;
    view.setTrendBaseData(row);
    view.clearTrendData();
    view.setPreClose(preClose);
    view.setTrendDesc({});
}

// A snapshot of the call auction: its indicative price, nothing traded.
SecQuoteModel auctionSnapshot(float preClose, float indicative)
{
    SecQuoteModel quote;
    quote.preClose = quote.pushPreClose = preClose;
    quote.now = indicative;
    return quote;
}

// The texts of a pane's legend line, title and values, as the pane paints them.
QStringList legendOf(TrendIndicatorView *pane)
{
    RecordingPaintDevice device(pane->size());
    {
        QPainter painter(&device);
        pane->render(&painter);
    }
    QStringList texts;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.point.y() <= pane->legendRect().bottom())
            texts << op.text;
    }
    return texts;
}

// Whether a paint of the whole view draws text as one piece.
bool paintsText(TrendView &view, const QString &text)
{
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    return device.text(text).kind == RecordedOp::Text;
}

} // namespace

class tst_TrendView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void dataSetters();
    void sealedLineRunsInsideThePlot_data();
    void sealedLineRunsInsideThePlot();
    void headerTextsWholeAndApart_data();
    void headerTextsWholeAndApart();
    void referenceAndRange_data();
    void referenceAndRange();
    void autionTickExtremes();

    void layoutFromTheWidget();
    void auctionAreaLabels_data();
    void auctionAreaLabels();
    void paintedLines_data();
    void paintedLines();
    void emptyChartDrawsNoLine();
    void priceLabelsOfAFlatScale();
    void newDayHeaderWaitsForTheFirstTrade();
    void auctionTicksShowNoAverage();
    void auctionKeepsItsScaleBeforeTheMatch_data();
    void auctionKeepsItsScaleBeforeTheMatch();
    void quietDaysLabelEveryRowApart_data();
    void quietDaysLabelEveryRowApart();

    void hoverSelectsTheMinute();
    void paneLegendsReadTheNewestMinute_data();
    void paneLegendsReadTheNewestMinute();
    void hoverOverHistory();
    void cursorReadsTheNewSecurity();
    void keysStepTheCursor_data();
    void keysStepTheCursor();
    void printableKeysAndReturn();
    void zoomAndAuctionSwitch();
    void wheelZoomsWithControlOnly();
    void doubleClickCarriesTheRow();

    void menuBuiltOnce();
    void menuKeyOpensAtTheCrossHair_data();
    void menuKeyOpensAtTheCrossHair();
    void watchListLimit_data();
    void watchListLimit();
    void watchListPostsTheRow();

private:
    QTemporaryDir m_home;
};

void tst_TrendView::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
}

void tst_TrendView::init()
{
    if (!startStep())
        return;

    CacheManager *cache = CacheManager::instance();
    cache->setDeepStyle();
    cache->keyModifiers = 0;
}

void tst_TrendView::dataSetters()
{
    TrendView view;
    view.resize(800, 500);
    TrendViewTesting t(&view);

    // Ticks only take room with the call-auction area on.
    view.setTrendDesc(day(10.0f).mid(0, 100));
    QList<TrendDescModel> ticks;
    for (int i = 0; i < 12; ++i)
        ticks << minute(91500 + i * 15, 9.8f + i * 0.01f);
    view.setTrendTickDesc(ticks);
    QCOMPARE(t.trendList().size(), 100);
    QCOMPARE(t.trendTickCount(), 0);
    t.openAutionTick() = true;
    view.setTrendTickDesc(ticks);
    QCOMPARE(t.trendList().size(), 112);
    QCOMPARE(t.trendTickCount(), 12);
    QCOMPARE(t.trendList().at(11).time, 91500 + 11 * 15);
    QCOMPARE(view.getMaxAutionTickPrice(), 9.8f + 11 * 0.01f);
    QCOMPARE(view.getMinAutionTickPrice(), 9.8f);
    // A later reply replaces the ticks held rather than standing before them: the auction so
    // far, once, then the minutes.
    ticks << minute(91800, 9.95f);
    view.setTrendTickDesc(ticks);
    QCOMPARE(t.trendTickCount(), 13);
    QCOMPARE(t.trendList().size(), 113);
    const QList<TrendDescModel> held = view.auctionTicks();
    QCOMPARE(held.size(), 13);
    for (int i = 0; i < 13; ++i)
        QCOMPARE(held.at(i).time, ticks.at(i).time);
    QCOMPARE(t.trendList().at(13).time, day(10.0f).first().time);

    // Whole days only; the days shown never pass the days held.
    t.hisDataDays() = 4;
    view.setTrendHisDesc(day(9.0f, 8.8f) + day(9.1f, 9.0f) + day(9.2f, 9.1f));
    QCOMPARE(t.hisDataDays(), 3);
    QCOMPARE(t.totalHisDays(), 3);
    view.setTrendHisDesc(day(9.0f).mid(0, 700 - 482) + day(9.0f) + day(9.0f));
    QCOMPARE(t.totalHisDays(), 2);

    // clearData keeps the history days.
    view.hisDates = { "20200811", "20200812", "20200813" };
    view.clearData();
    QCOMPARE(t.trendList().size(), 0);
    QCOMPARE(t.hisTrendList().size(), 700);
    QCOMPARE(t.hisDataDays(), 2);
    QCOMPARE(view.hisDates.size(), 3);
    QCOMPARE(view.dtSecCode, QString());
}

void tst_TrendView::referenceAndRange_data()
{
    QTest::addColumn<int>("shownDays");
    QTest::addColumn<float>("refPrice");
    QTest::addColumn<float>("todayPreClose");
    QTest::addRow("today only") << 0 << 10.0f << 10.0f;
    // With history shown the reference is the first shown day's previous close.
    QTest::addRow("two days shown") << 2 << 9.1f << 10.0f;
}

void tst_TrendView::referenceAndRange()
{
    QFETCH(int, shownDays);
    QFETCH(float, refPrice);
    QFETCH(float, todayPreClose);
    TrendView view;
    view.resize(800, 500);
    TrendViewTesting t(&view);
    view.setTrendBaseData(rowOf(kStock, 10.0f));
    t.hisDataDays() = shownDays;
    view.setTrendHisDesc(day(8.0f, 8.5f) + day(9.0f, 8.0f) + day(9.5f, 9.1f) + day(9.8f, 9.5f));
    QCOMPARE(t.refPrice(), refPrice);
    QCOMPARE(t.todayPreClose(), todayPreClose);

    // setPreClose moves the reference; today's previous close only without history shown.
    view.setPreClose(11.0f);
    QCOMPARE(t.refPrice(), 11.0f);
    QCOMPARE(t.todayPreClose(), shownDays == 0 ? 11.0f : todayPreClose);

    // The range covers the shown history days (prices and averages) and today's minutes.
    QList<TrendDescModel> today = day(10.0f);
    today[0].avgPrice = 50.0f; // the first minute's average is left out
    today[5].price = 10.7f;
    view.setTrendDesc(today);
    QCOMPARE(t.maxPrice(), 10.7f);
    QCOMPARE(t.minPrice(), shownDays == 0 ? 10.0f : 9.5f);
}

void tst_TrendView::autionTickExtremes()
{
    TrendView view;
    QCOMPARE(view.getMaxAutionTickPrice(), 0.0f); // the reference, 0
    view.setPreClose(7.0f);
    QCOMPARE(view.getMinAutionTickPrice(), 7.0f);
    view.setTrendDesc(day(10.0f).mid(0, 5));
    QCOMPARE(view.getMinAutionTickPrice(), 2147483648.0f);
    QCOMPARE(view.getMaxAutionTickPrice(), 0.0f);
    QCOMPARE(view.getMaxAvePrice(), 10.0f);
    view.clearTrendData();
    QCOMPARE(view.getMaxAvePrice(), 0.0f);
    QCOMPARE(view.getMinAvePrice(), 2147483648.0f);
}

void tst_TrendView::layoutFromTheWidget()
{
    TrendView view;
    TrendViewTesting t(&view);
    view.addDefaultInducatorView(TrendVolume);
    view.setInducatorType(TrendMacd);
    view.setInducatorType(TrendKdj);
    view.showBottomBar();
    view.resize(1000, 573);
    view.setNeedsLayout();
    // Three panes: the stack takes 3/5 of 573 − 24 − 25 − 24 = 500, less half a scale label
    // above it.
    const int room = int(std::ceil(QFontMetricsF(view.font()).height() / 2));
    const int stack = 300 - room;
    QCOMPARE(view.getBottomView()->geometry(), QRect(1, 573 - 24 - stack - 25, 998, stack));
    QCOMPARE(t.rowHeight() * t.numberRows(), 200.0 - 2);
    const QList<TrendIndicatorView *> panes = view.getBottomView()->getPanes();
    QCOMPARE(panes.size(), 3);
    QCOMPARE(panes.first()->getInducatorType(), quint32(TrendVolume));
    QCOMPARE(panes.at(1)->geometry().top(), panes.at(0)->geometry().bottom() + 1);
    QCOMPARE(panes.at(1)->columns, 4);
}

void tst_TrendView::auctionAreaLabels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("centred");
    QTest::addRow("wide: each on its line") << 1000 << true;
    // The detail page's chart in a window 1024 wide: an area narrower than the two labels.
    QTest::addRow("narrow: the start gives way") << 400 << false;
}

void tst_TrendView::auctionAreaLabels()
{
    QFETCH(int, width);
    QFETCH(bool, centred);
    TrendView view;
    TrendViewTesting t(&view);
    view.resize(width, 500);
    view.setSecCode(securityOf(1));
    view.setAutionTickStatus(true);
    view.setNeedsLayout();
    view.setNeedsLayout(); // the day widths leave out the area held before
    const double plot = width - 122;
    QCOMPARE(t.cellWidth(), plot / 4.5);
    QCOMPARE(t.autionWidth(), plot / 9.0);

    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    const auto advance
        = [](const RecordedOp &op) { return QFontMetricsF(op.font).horizontalAdvance(op.text); };
    const auto centre = [&](const RecordedOp &op) { return op.point.x() - 0.5 + advance(op) / 2; };
    // The opening where the area ends, centred on its line, whatever the width.
    const QVector<RecordedOp> open = textsNamed(device, QStringLiteral("09:30"));
    QCOMPARE(open.size(), 1);
    QVERIFY(qAbs(centre(open.first()) - (60 + plot / 9.0)) < 0.1);
    // The call auction's start on the left border where there is room, else moved left clear of
    // the opening, inside the chart.
    const QVector<RecordedOp> start = textsNamed(device, QStringLiteral("09:15"));
    QCOMPARE(start.size(), 1);
    const double startLeft = start.first().point.x() - 0.5;
    QCOMPARE(qAbs(centre(start.first()) - 60) < 0.1, centred);
    QVERIFY(startLeft >= 0);
    QVERIFY(startLeft + advance(start.first()) + 6 <= open.first().point.x() - 0.5 + 0.01);
    // Labels every half hour on a day of 8 cells, 11:30 followed by 13:30; every hour on 4.
    const bool halfHours = t.numberCurCells() == 8;
    QCOMPARE(textsNamed(device, QStringLiteral("13:30")).size(), halfHours ? 1 : 0);
    QCOMPARE(textsNamed(device, QStringLiteral("14:00")).size(), 1);
    QCOMPARE(textsNamed(device, QStringLiteral("13:00")).size(), 0);
}

void tst_TrendView::paintedLines_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("average");
    QTest::addColumn<bool>("fill");
    QTest::addRow("dark") << 1 << kStock << "#0096ff"
                          << "#d1d034" << true;
    QTest::addRow("classic") << 2 << kStock << "#fafafa"
                             << "#ffff00" << false;
    QTest::addRow("SSE 50") << 1 << "0105000016"
                            << "#0096ff"
                            << "" << true;
    QTest::addRow("CSI 300") << 2 << "0005399300"
                             << "#fafafa"
                             << "" << false;
    QTest::addRow("CSI 500") << 1 << "0105000905"
                             << "#0096ff"
                             << "" << true;
}

void tst_TrendView::paintedLines()
{
    QFETCH(int, skin);
    QFETCH(QString, code);
    QFETCH(QString, price);
    QFETCH(QString, average);
    QFETCH(bool, fill);
    CacheManager *cache = CacheManager::instance();
    skin == 1 ? cache->setDeepStyle() : cache->setClassicStyle();

    TrendView view;
    loadDay(view);
    SecQuoteModel quote;
    quote.dtSecCode = code;
    quote.pushPreClose = 10.0f;
    quote.high = 10.48f;
    quote.low = 10.0f;
    view.setQuote(quote);
    view.setTrendDesc(TrendViewTesting(&view).trendList());
    TrendViewTesting t(&view);
    const QImage image = view.grab().toImage();
    const TrendPriceScale scale = view.priceScale();

    image.save(QStringLiteral("trendview-lines-%1.png").arg(QTest::currentDataTag()));
    // The reference row: 2.5 px of grid colour at rows / 2, under the fill in the dark skin;
    // another row is one pixel.
    const double refRow = 24 + t.numberRows() / 2 * t.rowHeight() + 0.5;
    const double otherRow = 24 + t.rowHeight() + 0.5;
    const QColor grid(cache->chartLineColor);
    if (!fill) {
        // Classic grid on black: the red channel sums the line's coverage of a column.
        const auto coverage = [&image](double y) {
            int sum = 0;
            for (int dy = -3; dy <= 3; ++dy)
                sum += image.pixelColor(150, int(y) + dy).red();
            return sum / double(QColor(0xb0, 0, 0).red());
        };
        QVERIFY2(qAbs(coverage(refRow) - 2.5) < 0.3, qPrintable(QString::number(coverage(refRow))));
        QVERIFY2(
            qAbs(coverage(otherRow) - 1.0) < 0.3, qPrintable(QString::number(coverage(otherRow))));
        QCOMPARE(grid, QColor(0xb0, 0, 0));
    }
    QCOMPARE(scale.refPrice, 10.0);
    // On the middle row, to a thousandth of a pixel (the step is a float).
    QVERIFY(qAbs(scale.toY(10.0) - (24 + t.numberRows() / 2 * t.rowHeight())) < 1e-3);

    // Point 200 of the day: the price line and, half as far from the reference, the average.
    const double v = 800 - 120;
    const double x = 60 + 200 * v / 240;
    const TrendDescModel &point = t.trendList().at(200);
    const QPoint onPrice(int(x), int(std::lround(scale.toY(point.price))));
    // The line may fall between two pixel rows: what it lights in the column, summed, is a line.
    const double lit = coverage(
        image, int(x), scale.toY(point.price), QColor(price), QColor(cache->backgroundColor));
    QVERIFY2(lit > 0.75, qPrintable(QString::number(lit)));
    const QPoint onAverage(int(x), int(std::lround(scale.toY(point.avgPrice))));
    if (average.isEmpty())
        QVERIFY(!lineAt(image, onAverage, QColor("#d1d034"), 150)
            && !lineAt(image, onAverage, QColor("#ffff00"), 150));
    else
        QVERIFY2(lineAt(image, onAverage, QColor(average), 120),
            qPrintable(image.pixelColor(onAverage).name()));

    // Under the line, above the average, the dark skin's fill tints the background blue.
    const QPoint under(int(x), int((scale.toY(point.price) + scale.toY(point.avgPrice)) / 2));
    const QColor background(cache->backgroundColor);
    const QColor seen = image.pixelColor(under);
    if (fill)
        QVERIFY2(seen.blue() > background.blue() + 20, qPrintable(seen.name()));
    else
        QCOMPARE(seen, background);
}

void tst_TrendView::emptyChartDrawsNoLine()
{
    // The scale's labels; false when a line other than the frame is drawn.
    const auto labels = [](TrendView &view, QStringList *prices, QStringList *percents) {
        RecordingPaintDevice device(view.size());
        {
            QPainter painter(&device);
            view.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        }
        // Each label by itself: the bottom row's price and percentage share a base line.
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            if (op.text.endsWith('%'))
                *percents << op.text;
            else if (op.point.x() < 60 && op.text.contains('.'))
                *prices << op.text;
        }
        const QVector<RecordedOp> lines = device.ops(RecordedOp::Polyline);
        return std::all_of(lines.begin(), lines.end(),
            [](const RecordedOp &op) { return op.polygon.size() == 5; });
    };
    // Without a price the scale has no range: every row, the middle one and those above and
    // below it, reads the reference and 0.00%.
    TrendView view;
    view.resize(800, 500);
    view.setStockNameAndCode(QStringLiteral("测试"), QStringLiteral("0101600000"));
    view.setPreClose(10.0f);
    QStringList prices;
    QStringList percents;
    QVERIFY2(labels(view, &prices, &percents), "only the frame is a polyline");
    const int rows = TrendViewTesting(&view).numberRows();
    QCOMPARE(prices, QStringList(QVector<QString>(rows + 1, QStringLiteral("10.00")).toList()));
    QCOMPARE(percents, QStringList(QVector<QString>(rows + 1, QStringLiteral("0.00%")).toList()));

    // Without a reference price (a security whose figures have never come) there is no scale:
    // no row reads 0.00.
    TrendView unknown;
    unknown.resize(800, 500);
    unknown.setStockNameAndCode(QStringLiteral("测试"), QStringLiteral("0101600000"));
    prices.clear();
    percents.clear();
    QVERIFY2(labels(unknown, &prices, &percents), "only the frame is a polyline");
    QCOMPARE(prices, QStringList());
    QCOMPARE(percents, QStringList());
}

void tst_TrendView::sealedLineRunsInsideThePlot_data()
{
    QTest::addColumn<QSize>("size");
    // The watch list's intraday box at the smallest window, at 1600 × 1000, and a detail page.
    QTest::newRow("323 x 280") << QSize(323, 280);
    QTest::newRow("531 x 460") << QSize(531, 460);
    QTest::newRow("800 x 500") << QSize(800, 500);
}

// A stock sealed at its limit-up price for the rest of the day: its price line runs along the
// plot's top inside the frame, not over it, and the top label names a price at or above the
// limit.
void tst_TrendView::sealedLineRunsInsideThePlot()
{
    QFETCH(QSize, size);
    TrendView view;
    loadDay(view, size.width(), size.height());
    QList<TrendDescModel> points = day(10.0f);
    for (int i = 0; i < points.size(); ++i) {
        points[i].price = i < 60 ? 10.0f + 0.016f * float(i) : 11.0f;
        points[i].avgPrice = 10.0f + (points[i].price - 10.0f) / 2;
    }
    view.setTrendDesc(points);
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    const TrendPriceScale scale = view.priceScale();
    QVERIFY(scale.step > 0);
    QVERIFY2(scale.toY(11.0) >= scale.top + 1.5, qPrintable(QString::number(scale.toY(11.0))));
    QVERIFY2(scale.scaleTop >= 11.0, qPrintable(QString::number(scale.scaleTop)));
    // Every line of the price keeps below the frame's top.
    const QColor price(CacheManager::instance()->accentColor);
    int lines = 0;
    for (const RecordedOp &op : device.ops()) {
        if (op.pen.color() != price || op.pen.style() == Qt::NoPen)
            continue;
        QRectF bounds;
        if (op.kind == RecordedOp::Line)
            bounds = QRectF(op.line.p1(), op.line.p2()).normalized();
        else if (op.kind == RecordedOp::Polyline)
            bounds = op.polygon.boundingRect();
        else if (op.kind == RecordedOp::Path)
            bounds = op.rect;
        else
            continue;
        if (bounds.top() < 22)
            continue; // the header's latest price
        ++lines;
        QVERIFY2(bounds.top() >= scale.top + 1, qPrintable(QString::number(bounds.top())));
    }
    QVERIFY(lines > 0);
}

void tst_TrendView::headerTextsWholeAndApart_data()
{
    QTest::addColumn<int>("width");
    // A cell of the nine-chart grid at the smallest window is about 325 pixels wide.
    QTest::newRow("300") << 300;
    QTest::newRow("325, the grid's cell") << 325;
    QTest::newRow("420") << 420;
    QTest::newRow("800") << 800;
}

// The header shows the name, the code, the latest price and the average, each whole and a blank
// or more apart, in a chart as narrow as a cell of the nine-chart grid.
void tst_TrendView::headerTextsWholeAndApart()
{
    QFETCH(int, width);
    TrendView view;
    // The program's charts draw their texts 12 pixels high.
    QFont font = view.font();
    font.setPixelSize(12);
    view.setFont(font);
    loadDay(view, width, 300);
    view.setStockNameAndCode(QStringLiteral("宏鑫能源"), kStock);
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    struct Run
    {
        QString text;
        double left;
        double right;
        double blank;
    };
    QList<Run> header;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.point.y() > 20)
            continue;
        const QFontMetricsF metrics(op.itemFont);
        const double right = op.point.x() + metrics.horizontalAdvance(op.text);
        // Runs of one text in two fonts follow each other; a text drawn with its trailing
        // blanks ends where the next begins.
        if (!header.isEmpty() && qAbs(header.last().right - op.point.x()) < 0.5
            && !header.last().text.endsWith(QLatin1Char(' ')))
            header.last()
                = { header.last().text + op.text, header.last().left, right, header.last().blank };
        else
            header.append(
                { op.text, op.point.x(), right, metrics.horizontalAdvance(QLatin1Char(' ')) });
    }
    QStringList texts;
    for (const Run &run : header)
        texts << run.text.trimmed();
    QVERIFY2(texts.size() == 4, qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.at(0), QStringLiteral("宏鑫能源"));
    QCOMPARE(texts.at(1), kStock.mid(4));
    QVERIFY2(texts.at(2).startsWith(QStringLiteral("最新价:")), qPrintable(texts.at(2)));
    QVERIFY2(texts.at(3).startsWith(QStringLiteral("均价:")), qPrintable(texts.at(3)));
    for (int i = 1; i < header.size(); ++i) {
        const double end
            = header.at(i - 1).left + QFontMetricsF(view.font()).horizontalAdvance(texts.at(i - 1));
        QVERIFY2(header.at(i).left >= end + header.at(i - 1).blank,
            qPrintable(texts.at(i - 1) + QLatin1Char(' ') + texts.at(i)));
    }
    QVERIFY2(header.last().right <= width, qPrintable(QString::number(header.last().right)));
}

void tst_TrendView::priceLabelsOfAFlatScale()
{
    // A range above 1000 prints its labels without decimals; the header keeps two.
    TrendView view;
    loadDay(view);
    TrendViewTesting t(&view);
    QList<TrendDescModel> points = day(3000.0f, 0, 0.5f);
    view.setPreClose(3000.0f);
    t.refPrice() = 3000.0f;
    view.setTrendDesc(points);
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    QVERIFY(device.text(QStringLiteral("3000")).kind == RecordedOp::Text);
    QVERIFY(device.text(QStringLiteral("最新价:3120.00")).kind == RecordedOp::Text);
}

// A chart that showed a day goes on to the next: until that day's first trade neither the latest
// price nor the average is a figure of the day before, or 0.00.
void tst_TrendView::newDayHeaderWaitsForTheFirstTrade()
{
    TrendView view;
    loadDay(view);
    const auto header = [&view](const QString &text) { return paintsText(view, text); };
    QVERIFY(header(QStringLiteral("最新价:10.48")));
    QVERIFY(header(QStringLiteral("均价:10.24")));

    // What an owner hands it on the new day: the row without a price, no minutes yet.
    startNewDay(view, 10.48f);
    QVERIFY(header(QStringLiteral("最新价:--")));
    QVERIFY(header(QStringLiteral("均价:--")));

    // A chart cleared while its day's minutes are asked again (the server out of reach): no
    // average of minutes it no longer holds.
    loadDay(view);
    QVERIFY(header(QStringLiteral("均价:10.24")));
    view.clearTrendData();
    QVERIFY(header(QStringLiteral("均价:--")));
    startNewDay(view, 10.48f);

    // A snapshot of the call auction: its indicative price, still no average.
    view.setQuote(auctionSnapshot(10.48f, 10.6f));
    QVERIFY(header(QStringLiteral("最新价:10.60")));
    QVERIFY(header(QStringLiteral("均价:--")));

    // The first trade gives both (the first push only seeds the chart's last quote).
    view.quotePushed(TrendTesting::push(kStock, 9, 30, 5, 10.5f, 100));
    view.quotePushed(TrendTesting::push(kStock, 9, 30, 9, 10.5f, 200));
    QVERIFY(header(QStringLiteral("最新价:10.50")));
    QVERIFY(header(QStringLiteral("均价:10.50")));
}

// The call auction's matches are indicated, not traded: whatever average a server sends with
// them, the header shows none while they are all the day has, or while the cursor stands on one.
void tst_TrendView::auctionTicksShowNoAverage()
{
    TrendView view;
    loadDay(view);
    view.show();
    TrendViewTesting t(&view);
    const auto header = [&view](const QString &text) { return paintsText(view, text); };
    startNewDay(view, 10.0f);
    view.setAutionTickStatus(true);
    // Each match with an "average" at its own price.
    view.setTrendTickDesc({ minute(91500, 9.9f), minute(91800, 9.95f), minute(92100, 10.1f) });
    view.setQuote(auctionSnapshot(10.0f, 10.1f));
    QVERIFY(header(QStringLiteral("最新价:10.10")));
    QVERIFY(header(QStringLiteral("均价:--")));

    // The keys' cursor on the newest match, then the mouse's on the first, then away.
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(t.selectIndex(), qint64(2));
    QVERIFY(header(QStringLiteral("最新价:10.10")));
    QVERIFY(header(QStringLiteral("均价:--")));
    hoverTo(view, QPointF(TrendMetrics::SIDE_MARGIN + 2, 100));
    QCOMPARE(t.selectIndex(), qint64(0));
    QVERIFY(header(QStringLiteral("最新价:9.90")));
    QVERIFY(header(QStringLiteral("均价:--")));
    hoverTo(view, QPointF(5, 100));
    QVERIFY(header(QStringLiteral("最新价:10.10")));
    QVERIFY(header(QStringLiteral("均价:--")));
    QHoverEvent leave(QEvent::HoverLeave, QPointF(), QPointF());
    QCoreApplication::sendEvent(&view, &leave);
    QVERIFY(header(QStringLiteral("均价:--")));

    // Once minutes follow the ticks, a minute's average shows, under the cursor and without it.
    t.trendList() = t.trendList().mid(0, t.trendTickCount())
        + QList<TrendDescModel> { minute(570, 10.1f), minute(571, 10.2f, 10.15f) };
    hoverTo(view, QPointF(5, 100));
    QVERIFY(header(QStringLiteral("均价:10.15")));
}

void tst_TrendView::auctionKeepsItsScaleBeforeTheMatch_data()
{
    QTest::addColumn<QString>("order");
    QTest::addRow("ticks, then the snapshot") << "ticks snapshot";
    QTest::addRow("snapshot, then the ticks") << "snapshot ticks";
    QTest::addRow("snapshot, then pushes") << "snapshot pushes";
}

// A chart opened during the call auction: the snapshot has no high or low before the match, yet
// the scale spans the auction's prices and the auction's line is drawn, whichever comes first.
void tst_TrendView::auctionKeepsItsScaleBeforeTheMatch()
{
    QFETCH(QString, order);
    TrendView view;
    loadDay(view);
    TrendViewTesting t(&view);
    startNewDay(view, 10.0f);
    view.setAutionTickStatus(true);
    view.setNeedsLayout();
    const QList<TrendDescModel> ticks
        = { minute(91500, 9.9f), minute(91800, 9.95f), minute(92100, 10.1f) };
    for (const QString &step : order.split(QLatin1Char(' '))) {
        if (step == QLatin1String("ticks"))
            view.setTrendTickDesc(ticks);
        else if (step == QLatin1String("snapshot"))
            view.setQuote(auctionSnapshot(10.0f, 9.9f));
        else {
            for (const TrendDescModel &tick : ticks) {
                const int hhmmss = tick.time;
                // The auction's indicative price alone: nothing has traded.
                SecQuote quote = push(
                    kStock, hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100, tick.price, 0, 0);
                quote.fOpen = quote.fHigh = quote.fLow = 0;
                view.quotePushed(quote);
            }
        }
    }
    QCOMPARE(t.trendTickCount(), 3);

    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    const TrendPriceScale scale = view.priceScale();
    QVERIFY(scale.step > 0);
    // Both extremes inside the plot, the lowest below the reference.
    const double top = scale.top;
    const double bottom = scale.top + scale.areaHeight;
    QVERIFY(scale.toY(10.1) >= top && scale.toY(10.1) < scale.toY(10.0));
    QVERIFY(scale.toY(9.9) > scale.toY(10.0) && scale.toY(9.9) <= bottom);
    // The auction's line: from the area's left edge at the reference through each tick.
    int lines = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Polyline)) {
        if (op.polygon.size() != ticks.size() + 1)
            continue;
        ++lines;
        // The painter stands half a pixel off the grid.
        QVERIFY(qAbs(op.polygon.first().x() - (TrendMetrics::SIDE_MARGIN + 1.5)) < 0.01);
        QVERIFY(qAbs(op.polygon.first().y() - (scale.toY(10.0) + 0.5)) < 0.01);
        QVERIFY(qAbs(op.polygon.last().y() - (scale.toY(10.1) + 0.5)) < 0.01);
    }
    QCOMPARE(lines, 1);
}

void tst_TrendView::quietDaysLabelEveryRowApart_data()
{
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("step");

    QTest::addRow("a plate above 1000") << 1032.0f << 0.001f;
    QTest::addRow("a fund") << 2.65f << 0.00001f;
    QTest::addRow("a flat day") << 10.0f << 0.0f;
}

void tst_TrendView::quietDaysLabelEveryRowApart()
{
    QFETCH(float, price);
    QFETCH(float, step);
    TrendView view;
    loadDay(view);
    view.setTrendBaseData(rowOf(kStock, price));
    view.setPreClose(price);
    view.setTrendDesc(day(price, 0, step));
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    // The labels beside the price rows, below the header: prices at the left, percentages at
    // the right.
    QStringList prices;
    QStringList percents;
    for (const RecordedOp &op : device.texts()) {
        if (op.point.y() < 24 || op.point.y() > 24 + 6 * TrendViewTesting(&view).rowHeight() + 2)
            continue;
        if (op.point.x() < 60)
            prices << op.text;
        else if (op.text.endsWith('%'))
            percents << op.text;
    }
    QCOMPARE(prices.size(), 7);
    QCOMPARE(percents.size(), 7);
    for (const QStringList &labels : { prices, percents }) {
        QVERIFY2(QSet<QString>(labels.cbegin(), labels.cend()).size() == labels.size(),
            qPrintable(labels.join(QStringLiteral(", "))));
    }
}

void tst_TrendView::hoverSelectsTheMinute()
{
    TrendView view;
    loadDay(view);
    view.show();
    TrendViewTesting t(&view);
    // Width 800: W = 681; dx 340 is index (241 × 340 / 681) = 120, 11:30's point.
    hoverTo(view, QPointF(60 + 340, 100));
    QCOMPARE(t.selectIndex(), qint64(120));
    QCOMPARE(t.timeLabel()->text(), QStringLiteral("11:30"));
    QVERIFY(t.crossVisible());
    QVERIFY(t.hLine()->isVisible());
    QVERIFY(view.getHoverPanel()->isVisible());
    QCOMPARE(view.getHoverPanel()->valueList.first(), QStringLiteral("11:30"));
    QCOMPARE(view.getHoverPanel()->width(), 160);
    // Left of the middle (400.5), away from the edges: the box stands on the left.
    QCOMPARE(view.getHoverPanel()->x(), 61);
    hoverTo(view, QPointF(450, 100));
    QCOMPARE(view.getHoverPanel()->x(), int(681 + 61 - 160));
    // Near the left edge the box flips to the right.
    hoverTo(view, QPointF(100, 100));
    QCOMPARE(view.getHoverPanel()->x(), int(681 + 61 - 160));
    // The header follows the cursor.
    QCOMPARE(t.nowPrice(), t.trendList().at(t.selectIndex()).price);

    // Over the time axis: no horizontal line.
    hoverTo(view, QPointF(400, 500 - 30));
    QVERIFY(!t.crossVisible());
    QVERIFY(!t.hLine()->isVisible());

    QHoverEvent leave(QEvent::HoverLeave, QPointF(), QPointF());
    QCoreApplication::sendEvent(&view, &leave);
    QCOMPARE(t.selectIndex(), qint64(-1));
    QVERIFY(!view.getHoverPanel()->isVisible());
    QCOMPARE(t.nowPrice(), t.trendList().last().price);
}

void tst_TrendView::paneLegendsReadTheNewestMinute_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("MACDFS") << int(TrendMacd);
    QTest::newRow("KDJFS") << int(TrendKdj);
    QTest::newRow("RSIFS") << int(TrendRsi);
    QTest::newRow("BOLLFS") << int(TrendBoll);
    QTest::newRow("OBVFS") << int(TrendObv);
}

// A pane added to a chart, and every pane after the pointer has left the chart, reads the
// newest minute, as the header does; while the pointer is over the chart, the minute under it.
void tst_TrendView::paneLegendsReadTheNewestMinute()
{
    QFETCH(int, type);
    TrendView view;
    loadDay(view);
    // Ups and downs, so that the indicators read differently from minute to minute, rising into
    // the newest minute: a day falling to its low there would have KDJFS read 0.00 there as at
    // the first minute.
    QList<TrendDescModel> points = day(10.0f);
    for (int i = 0; i < points.size(); ++i) {
        points[i].price = 10.0f + 0.3f * std::cos(i / 23.0f) + 0.001f * i;
        points[i].avgPrice = 10.0f;
        points[i].volume = 100 + (i * 37) % 200;
    }
    view.setTrendDesc(points);
    view.setNeedsLayout();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    TrendViewTesting t(&view);
    t.button(TrendInducatorType(type))->click();
    TrendIndicatorView *pane = view.getBottomView()->getPanes().last();
    QCOMPARE(pane->getInducatorType(), quint32(type));
    const QStringList added = legendOf(pane);

    // The same pane on the newest minute and on the first, chosen.
    const long newest = long(t.trendList().size() - 1);
    pane->setSelectedCandleIndex(newest);
    const QStringList newestLegend = legendOf(pane);
    pane->setSelectedCandleIndex(0);
    const QStringList firstLegend = legendOf(pane);
    QVERIFY2(newestLegend != firstLegend, qPrintable(newestLegend.join(QLatin1Char(' '))));
    QCOMPARE(added, newestLegend);

    // 11:30 under the pointer, then the pointer leaves.
    hoverTo(view, QPointF(60 + 340, 100));
    QCOMPARE(t.selectIndex(), qint64(120));
    const QStringList hovered = legendOf(pane);
    pane->setSelectedCandleIndex(120);
    QCOMPARE(hovered, legendOf(pane));
    QVERIFY(hovered != newestLegend);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(), QPointF());
    QCoreApplication::sendEvent(&view, &leave);
    for (TrendIndicatorView *shown : view.getBottomView()->getPanes())
        QCOMPARE(shown->selectedIndex, qint64(-1));
    QCOMPARE(legendOf(pane), newestLegend);
}

void tst_TrendView::hoverOverHistory()
{
    TrendView view;
    loadDay(view);
    view.show();
    TrendViewTesting t(&view);
    view.setTrendHisDesc(day(9.0f, 9.2f) + day(9.5f, 9.0f) + day(9.6f, 9.5f) + day(9.9f, 9.6f));
    view.hisDates = { "20200807", "20200810", "20200811", "20200812", "20200813" };
    t.hisDataDays() = 2;
    view.setNeedsLayout();
    // Two of four days shown: 723 positions over W = 681.
    const double W = 681;
    const int slot = 241 + 65; // 10:35 of the second shown day (08/12)
    hoverTo(view, QPointF(60 + (slot + 0.5) * W / 723, 100));
    QVERIFY(t.selectOnHis());
    QCOMPARE(t.selectIndex(), qint64(2 * 241 + slot));
    QCOMPARE(t.timeLabel()->text(), QStringLiteral("08/12 10:35"));
    QCOMPARE(t.timeLabel()->width(), 110);
    // The box of a history point reads against that day's previous close.
    QCOMPARE(view.getHoverPanel()->valueList.at(0), QStringLiteral("08/12 10:35"));
    QCOMPARE(view.getHoverPanel()->valueList.at(2), QStringLiteral("0.30"));

    // A date list shorter than the days shown labels no date rather than reading past it.
    view.hisDates = { "20200813" };
    hoverTo(view, QPointF(60 + (slot + 0.5) * W / 723, 100));
    QCOMPARE(t.timeLabel()->text(), QStringLiteral("10:35"));
    view.grab();
}

void tst_TrendView::cursorReadsTheNewSecurity()
{
    // The detail page switches rows under a still mouse (the wheel over the chart): the cursor
    // must read the new security's prices, as it would had the mouse moved there.
    TrendView view;
    loadDay(view);
    view.show();
    TrendViewTesting t(&view);
    const QPointF still(60 + 340, 120);
    hoverTo(view, still);
    const QString before = t.priceLabel()->text();

    const auto switchTo = [](TrendView &chart) {
        const QString other = QStringLiteral("0101600036");
        chart.setSecCode(securityOf(1, 1, other));
        chart.setTrendBaseData(rowOf(other, 40.0f));
        chart.clearTrendData();
        chart.setPreClose(40.0f);
        chart.setTrendDesc(day(40.0f, 0, -0.01f));
        chart.setNeedsDisplay();
    };
    switchTo(view);
    const QStringList followed = { t.priceLabel()->text(), t.percentLabel()->text(),
        t.timeLabel()->text(), view.getHoverPanel()->valueList.value(1) };
    QVERIFY2(followed.first() != before, qPrintable(before));
    QVERIFY(view.getHoverPanel()->isVisible());

    // The same as a mouse that moves there afterwards reads.
    hoverTo(view, still + QPointF(1, 0));
    hoverTo(view, still);
    const QStringList moved = { t.priceLabel()->text(), t.percentLabel()->text(),
        t.timeLabel()->text(), view.getHoverPanel()->valueList.value(1) };
    QCOMPARE(followed, moved);

    // A cursor the keys placed stays on its point.
    QTest::keyClick(&view, Qt::Key_Left);
    const qint64 stepped = t.selectIndex();
    switchTo(view);
    QCOMPARE(t.selectIndex(), stepped);
}

void tst_TrendView::keysStepTheCursor_data()
{
    QTest::addColumn<int>("shownDays");
    QTest::addColumn<bool>("auction");
    QTest::addColumn<bool>("onHis");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("endOnHis");
    QTest::addColumn<qint64>("end");

    const int last = 240;
    QTest::addRow("Left from none")
        << 0 << false << false << qint64(-1) << int(Qt::Key_Left) << false << qint64(last);
    QTest::addRow("Left at 0") << 0 << false << false << qint64(0) << int(Qt::Key_Left) << false
                               << qint64(0);
    QTest::addRow("Left steps") << 0 << false << false << qint64(5) << int(Qt::Key_Left) << false
                                << qint64(4);
    QTest::addRow("Left into history")
        << 2 << false << false << qint64(0) << int(Qt::Key_Left) << true << qint64(4 * 241 - 1);
    QTest::addRow("Left at first shown")
        << 2 << false << true << qint64(2 * 241) << int(Qt::Key_Left) << true << qint64(2 * 241);
    QTest::addRow("Left onto last tick")
        << 0 << true << false << qint64(3) << int(Qt::Key_Left) << false << qint64(2);
    QTest::addRow("Right from none")
        << 0 << false << false << qint64(-1) << int(Qt::Key_Right) << false << qint64(0);
    QTest::addRow("Right from none, history")
        << 2 << false << false << qint64(-1) << int(Qt::Key_Right) << true << qint64(2 * 241);
    QTest::addRow("Right at last")
        << 0 << false << false << qint64(last) << int(Qt::Key_Right) << false << qint64(last);
    QTest::addRow("Right back to today")
        << 2 << false << true << qint64(4 * 241 - 1) << int(Qt::Key_Right) << false << qint64(0);
}

void tst_TrendView::keysStepTheCursor()
{
    QFETCH(int, shownDays);
    QFETCH(bool, auction);
    QFETCH(bool, onHis);
    QFETCH(qint64, start);
    QFETCH(int, key);
    QFETCH(bool, endOnHis);
    QFETCH(qint64, end);

    TrendView view;
    loadDay(view);
    TrendViewTesting t(&view);
    if (shownDays > 0) {
        view.setTrendHisDesc(day(9.0f) + day(9.5f) + day(9.6f) + day(9.9f));
        t.hisDataDays() = shownDays;
    }
    if (auction) {
        view.setAutionTickStatus(true);
        view.setTrendTickDesc({ minute(91500, 9.9f), minute(91800, 9.95f), minute(92100, 10.0f) });
    }
    t.selectOnHis() = onHis;
    t.selectIndex() = start;
    QTest::keyClick(&view, Qt::Key(key));
    QCOMPARE(t.selectOnHis(), endOnHis);
    QCOMPARE(t.selectIndex(), end);
}

void tst_TrendView::printableKeysAndReturn()
{
    TrendView view;
    QSignalSpy sent(&view, &TrendView::keySend);
    QSignalSpy entered(&view, &TrendView::keyEnter);
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyClick(&view, Qt::Key_5);
    QTest::keyClick(&view, Qt::Key_BracketLeft); // 91: not sent
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("a"));
    QCOMPARE(sent.at(1).at(0).toString(), QStringLiteral("5"));
    QCOMPARE(entered.size(), 1);
}

void tst_TrendView::zoomAndAuctionSwitch()
{
    TrendView view;
    loadDay(view);
    TrendViewTesting t(&view);
    QSignalSpy history(&view, &TrendView::getHisData);
    QSignalSpy ticksWanted(&view, &TrendView::autionTickDidShow);

    // Without canZoom nothing moves.
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(t.hisDataDays(), 0);

    view.canZoom = true;
    view.setAutionTickStatus(true);
    QCOMPARE(ticksWanted.size(), 1);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(t.hisDataDays(), 1);
    QCOMPARE(history.size(), 1); // no history held yet
    QVERIFY(!t.openAutionTick());
    QVERIFY(t.autionWasOpen());
    QCOMPARE(t.autionWidth(), 0.0);

    view.setTrendHisDesc(day(9.0f, 8.9f) + day(9.5f, 9.0f) + day(9.6f, 9.5f) + day(9.9f, 9.6f));
    QCOMPARE(t.hisDataDays(), 1);
    QCOMPARE(t.refPrice(), 9.6f);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(t.hisDataDays(), 4);
    QCOMPARE(t.refPrice(), 8.9f);
    QVERIFY(t.selectOnHis());
    QCOMPARE(t.selectIndex(), qint64(0));

    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(t.hisDataDays(), 0);
    // Back on today the area returns, and asks for its ticks again.
    QVERIFY(t.openAutionTick());
    QCOMPARE(ticksWanted.size(), 2);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(t.hisDataDays(), 0);
    QCOMPARE(t.refPrice(), 10.0f);
}

void tst_TrendView::wheelZoomsWithControlOnly()
{
    TrendView view;
    loadDay(view);
    view.canZoom = true;
    view.setTrendHisDesc(day(9.0f) + day(9.5f) + day(9.6f) + day(9.9f));
    TrendViewTesting t(&view);
    const auto turn = [&view](int delta) {
        QWheelEvent event(QPointF(200, 100), QPointF(200, 100), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    };
    CacheManager *cache = CacheManager::instance();
    cache->keyModifiers = int(Qt::ShiftModifier | Qt::ControlModifier);
    turn(-120);
    QCOMPARE(t.hisDataDays(), 0);
    cache->keyModifiers = int(Qt::ControlModifier);
    turn(-120);
    QCOMPARE(t.hisDataDays(), 1);
    turn(120);
    QCOMPARE(t.hisDataDays(), 0);
}

void tst_TrendView::doubleClickCarriesTheRow()
{
    TrendView view;
    loadDay(view);
    QStringList codes;
    connect(&view, &TrendView::trendViewDoubleClicked, this,
        [&codes](const RDQuoteSortDescModel &row) { codes << row.dtSecCode; });
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(300, 100));
    QCOMPARE(codes, QStringList { kStock });
}

void tst_TrendView::menuKeyOpensAtTheCrossHair_data()
{
    QTest::addColumn<int>("leftPresses"); // cross-hair steps by the keys; 0 for none
    QTest::newRow("cross-hair on the newest minute") << 1;
    QTest::newRow("cross-hair three minutes back") << 3;
    QTest::newRow("no cross-hair") << 0;
}

// The Menu key opens the chart's menu where the keyboard is: at the cross-hair it moved, or in
// the middle of the price area, wherever the pointer stands.
void tst_TrendView::menuKeyOpensAtTheCrossHair()
{
    QFETCH(int, leftPresses);
    TrendView view;
    loadDay(view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    TrendViewTesting t(&view);
    for (int press = 0; press < leftPresses; ++press)
        QTest::keyClick(&view, Qt::Key_Left);

    QContextMenuEvent key(QContextMenuEvent::Keyboard, view.rect().center());
    QCoreApplication::sendEvent(&view, &key);
    QMenu *menu = view.getContextMenu();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QPoint expected;
    if (leftPresses > 0) {
        QVERIFY(t.vLine()->isVisible());
        // The cross-hair of the minute the keys stand on.
        const int x = t.vLine()->x();
        QVERIFY(x > 60 && x <= view.width() - 59);
        expected = view.mapToGlobal(QPoint(x, t.vLine()->geometry().center().y()));
    } else {
        QVERIFY(!t.vLine()->isVisible());
        expected = view.mapToGlobal(QPoint(int(60 + (view.width() + 1 - 120) / 2.0),
            int(t.topMargin() + t.numberRows() * t.rowHeight() / 2)));
    }
    QVERIFY((QCursor::pos() - expected).manhattanLength() > 10);
    // Within the frame the platform may put around a window.
    QVERIFY2((menu->pos() - expected).manhattanLength() <= 6,
        qPrintable(QStringLiteral("menu at %1,%2, expected %3,%4")
                       .arg(menu->x())
                       .arg(menu->y())
                       .arg(expected.x())
                       .arg(expected.y())));
    menu->hide();

    // The right button opens it at the pointer, as before.
    QCursor::setPos(view.mapToGlobal(QPoint(200, 150)));
    QContextMenuEvent click(
        QContextMenuEvent::Mouse, QPoint(200, 150), view.mapToGlobal(QPoint(200, 150)));
    QCoreApplication::sendEvent(&view, &click);
    QVERIFY(menu->isVisible());
    QVERIFY((menu->pos() - QCursor::pos()).manhattanLength() <= 6);
    menu->hide();
}

void tst_TrendView::menuBuiltOnce()
{
    struct Case
    {
        int type;
        bool hideMenu;
        bool visible;
    };
    // A stock offers the call-auction entry; a fund and an index hide it; a compact chart
    // never builds it.
    for (const Case &c : { Case { 1, false, true }, Case { 3, false, false },
             Case { 5, false, false }, Case { 7, true, false } }) {
        TrendView view;
        view.hideAutionMenu = c.hideMenu;
        loadDay(view);
        view.setSecCode(securityOf(c.type));
        TrendViewTesting t(&view);
        view.customMenu(QPoint());
        QMenu *menu = view.getContextMenu();
        QVERIFY(menu);
        menu->hide();
        view.customMenu(QPoint());
        QCOMPARE(view.getContextMenu(), menu);
        QCOMPARE(menu->findChildren<QMenu *>().size(), c.hideMenu ? 0 : 1);
        if (c.hideMenu)
            QVERIFY(!t.autionAction());
        else
            QCOMPARE(t.autionAction()->isVisible(), c.visible);
        QCOMPARE(t.myStockAction()->text(), QStringLiteral("添加自选股"));
        QVERIFY(!t.optionButton());
        menu->hide();
    }
}

void tst_TrendView::watchListLimit_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("added");
    QTest::addRow("199") << 199 << true;
    QTest::addRow("200") << 200 << false;
}

void tst_TrendView::watchListLimit()
{
    QFETCH(int, held);
    QFETCH(bool, added);
    CacheManager *cache = CacheManager::instance();
    const ProSecInfoList saved = cache->watchList;
    cache->watchList.vProSecInfo.clear();
    for (int i = 0; i < held; ++i) {
        ProSecInfo info;
        info.sDtSecCode = QStringLiteral("0001%1").arg(i, 6, 10, QLatin1Char('0'));
        cache->watchList.vProSecInfo.append(info);
    }
    TrendView view;
    loadDay(view);
    TrendViewTesting t(&view);
    view.customMenu(QPoint());
    view.getContextMenu()->hide();

    bool popped = false;
    QTimer::singleShot(0, this, [&popped] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            popped = true;
            dialog->close();
        }
    });
    view.modifyMyStock();
    QCOMPARE(popped, !added);
    QCOMPARE(t.myStockAction()->text(),
        added ? QStringLiteral("删除自选股") : QStringLiteral("添加自选股"));
    cache->watchList = saved;
}

void tst_TrendView::watchListPostsTheRow()
{
    // The snapshot may belong to another security: the row's code is the one checked and
    // the one posted.
    CacheManager *cache = CacheManager::instance();
    const ProSecInfoList saved = cache->watchList;
    cache->watchList.vProSecInfo.clear();
    TrendView view;
    loadDay(view);
    SecQuoteModel other;
    other.dtSecCode = QStringLiteral("0001000002");
    view.setQuote(other);
    view.customMenu(QPoint());
    view.getContextMenu()->hide();
    view.modifyMyStock();
    QVERIFY(cache->isStockIn(kStock) || cache->watchList.vProSecInfo.isEmpty());
    QVERIFY(!cache->isStockIn(QStringLiteral("0001000002")));
    cache->watchList = saved;
}

QTEST_MAIN(tst_TrendView)
#include "tst_trendview.moc"
