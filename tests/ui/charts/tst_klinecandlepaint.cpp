// The candle pane's pixels: bodies, outlines and wicks at their computed coordinates in both
// skins, on its own opaque background and on a transparent one; a skin switch; and a paint of
// a push's region or of one rectangle, which must leave exactly what a whole paint leaves.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "model/index/klinetestbars.h"
#include "ui/charts/klinecandleview.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Viroz;

namespace {

KlineDescModel bar(qint64 date, float open, float high, float low, float close)
{
    return KlineTest::datedBar(date, open, high, low, close);
}

// Prepares a pane that is never shown. Qt holds back the resize event of a hidden widget, so the
// event is sent by hand once size, period and bars are set. The tests can then read slotX, priceY
// and the margins before the first render.
void setUpPane(KlineCandleView &pane, const QVector<KlineDescModel> &bars)
{
    pane.resize(400, 300);
    pane.setKlineType(E_KLT_DAY);
    pane.setKLineDesc(bars, false);
    QResizeEvent resize(pane.size(), QSize());
    QCoreApplication::sendEvent(&pane, &resize);
}

// Paints the pane into an image whose device pixel ratio is the scale, so a scale of 2 gives 800
// by 600 device pixels for the 400 by 300 pane while logical coordinates stay the same.
QImage render(KlineCandleView &pane, const QColor &underneath = Qt::black, int scale = 1)
{
    QImage image(pane.size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(underneath);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background
    // first. Where the pane itself paints nothing, the colour underneath stays visible.
    pane.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The largest difference over red, green and blue, with alpha left out: (10, 20, 30) against (12,
// 15, 30) gives 5. A limit on it therefore bounds all three channels at once.
int distance(QRgb pixel, const QColor &colour)
{
    return std::max({ std::abs(qRed(pixel) - colour.red()),
        std::abs(qGreen(pixel) - colour.green()), std::abs(qBlue(pixel) - colour.blue()) });
}

// Skin 2 is the classic one and any other number selects the deep one. The choice lives in the
// CacheManager singleton, so it outlasts the test that made it until cleanup() resets it.
void useSkin(int skin)
{
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();
    else
        CacheManager::instance()->setDeepStyle();
}

} // namespace

class tst_KlineCandlePaint : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // QtTest runs this after each data row as well as after each plain test, so a classic row
    // can't leave its colours to the next one.
    void cleanup()
    {
        const auto step = endStep();
        CacheManager::instance()->setDeepStyle();
    }

    void candlePixels_data();
    void candlePixels();
    void skinSwitchRepaintsWithTheNewColours();
    void priceLevelsClearOfTheRightEdge_data();
    void priceLevelsClearOfTheRightEdge();
    void maLegendWholeBesideTheTitle_data();
    void maLegendWholeBesideTheTitle();
    void pushRegionPaintEqualsWholePaint_data();
    void pushRegionPaintEqualsWholePaint();
};

void tst_KlineCandlePaint::candlePixels_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("rising");
    QTest::addColumn<bool>("limitUp");
    QTest::addColumn<int>("scale"); // device pixels per pixel
    QTest::newRow("dark rising hollow") << 1 << true << true << false << 1;
    QTest::newRow("dark falling solid") << 1 << true << false << false << 1;
    QTest::newRow("classic rising hollow") << 2 << true << true << false << 1;
    QTest::newRow("classic falling solid") << 2 << true << false << false << 1;
    // Limit-up is combined with a rising candle on purpose: without the limit the body would be
    // hollow, so a solid one shows that the limit takes precedence.
    QTest::newRow("dark limit-up solid") << 1 << true << true << true << 1;
    QTest::newRow("transparent rising hollow") << 1 << false << true << false << 1;
    QTest::newRow("transparent falling solid") << 1 << false << false << false << 1;
    QTest::newRow("dark rising hollow, double density") << 1 << true << true << false << 2;
    QTest::newRow("dark falling solid, double density") << 1 << true << false << false << 2;
}

// Computes where the first candle's edges, inside and wicks must lie from the pane's own geometry,
// then compares single pixels there with the colour expected for the row.
void tst_KlineCandlePaint::candlePixels()
{
    QFETCH(int, skin);
    QFETCH(bool, opaque);
    QFETCH(bool, rising);
    QFETCH(bool, limitUp);
    QFETCH(int, scale);
    // The skin is chosen before the pane is built and before any colour is read from the cache, so
    // the painted and the expected colours come from the same skin.
    useSkin(skin);
    const CacheManager *cache = CacheManager::instance();
    KlineCandleView pane;
    pane.setOpaqueBackground(opaque);
    RDQuoteSortDescModel row;
    row.dtSecCode = QStringLiteral("0101600000");
    pane.setKlineBaseData(row);
    pane.showUplimit = limitUp;
    // Both directions span 10 to 11, only with open and close exchanged, so one set of coordinates
    // serves rising and falling rows. The second bar's wider range, 8.5 to 12.5, keeps the first
    // candle's wick ends away from the extremes of the data.
    const float open = rising ? 10 : 11, close = rising ? 11 : 10;
    QVector<KlineDescModel> bars;
    bars << bar(20200810, open, 12, 9, close) << bar(20200811, 10.4f, 12.5f, 8.5f, 10.5f);
    // A close equal to the bar's limit price makes it a limit-up candle; the pane's showUplimit
    // flag is set from the same row value.
    if (limitUp)
        bars[0].limitUp = close;
    setUpPane(pane, bars);
    const QImage rendered = render(pane, Qt::black, scale);
    // Written before the first check, so the picture is there even when a check fails. Spaces in
    // the row's name become underscores, as in klinecandlepaint_dark_rising_hollow.png.
    rendered.save(
        QStringLiteral("klinecandlepaint_%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));

    // The device pixel in the middle of logical pixel (x, y).
    struct
    {
        const QImage &image;
        int scale;
        QRgb pixel(int x, int y) const
        {
            // At scale 1 this is pixel x itself. At scale 2, logical pixel 10 covers device pixels
            // 20 and 21, and 10 * 2 + 1 picks 21.
            return image.pixel(x * scale + scale / 2, y * scale + scale / 2);
        }
    } const image { rendered, scale };

    // The limit-up colour is tested first because those rows are rising too and would otherwise
    // expect the rising colour.
    const QColor colour = limitUp ? QColor(cache->indicatorLineColor)
        : rising                  ? QColor(cache->upColor)
                                  : QColor(cache->fallCandleColor);
    // A transparent pane leaves the black that render() filled in, so black is the background to
    // expect there.
    const QColor background = opaque ? QColor(cache->backgroundColor) : QColor(Qt::black);
    const bool hollow = rising && !limitUp;

    // The body: its whole-pixel rectangle, both edges included.
    const int left = int(pane.slotX(0));
    const int right = left + int(pane.candleWidth);
    const int top = int(pane.priceY(11));
    // The height is truncated on its own and added to the truncated top, which can differ from
    // truncating priceY(10). With 100.6 for price 11 and 161.3 for price 10, the bottom is 100 +
    // 60 = 160, not 161.
    const int bottom
        = top + int((11.0 - 10.0) * pane.plotHeight() / (pane.topPrice - pane.bottomPrice));
    const int midY = (top + bottom) / 2;
    const int midX = (left + right) / 2;
    // Six levels per channel are allowed for blending; a pixel of the wrong colour lies much
    // further off.
    QVERIFY2(distance(image.pixel(left, midY), colour) <= 6, "left edge");
    QVERIFY2(distance(image.pixel(right, midY), colour) <= 6, "right edge");
    QVERIFY2(distance(image.pixel(midX, top), colour) <= 6, "top edge");
    QVERIFY2(distance(image.pixel(midX, bottom), colour) <= 6, "bottom edge");
    QVERIFY2(distance(image.pixel(midX, midY), hollow ? background : colour) <= 6, "inside");
    // For a hollow body this also limits the outline to one pixel, since the very next column must
    // already be background.
    QVERIFY2(distance(image.pixel(left + 1, midY), hollow ? background : colour) <= 6,
        "just inside the left edge");
    // Nothing bleeds into the gap before the next candle, nor left of the plot.
    QVERIFY2(distance(image.pixel(left - 2, midY), background) <= 6, "left of the body");
    // The column directly after the right edge must be clean, so a body one pixel too wide fails
    // here.
    QVERIFY2(distance(image.pixel(right + 1, midY), background) <= 6, "right of the body");

    // The wicks: 1.4 px centred on the candle, the centre column fully covered, the column two
    // pixels aside untouched.
    const int wickX = int(pane.slotX(0) + pane.candleWidth * 0.5);
    // Halfway between the body and the wick's end, clear of the outline and of the tip.
    const int upperY = int((pane.priceY(12) + pane.priceY(11)) / 2);
    const int lowerY = int((pane.priceY(10) + pane.priceY(9)) / 2);
    QVERIFY2(distance(image.pixel(wickX, upperY), colour) <= 6, "upper wick");
    QVERIFY2(distance(image.pixel(wickX, lowerY), colour) <= 6, "lower wick");
    // The direct neighbours are not checked: a 1.4 pixel wick centred in its column reaches 0.2
    // into each of them. The upper wick is checked on its right and the lower one on its left.
    QVERIFY2(distance(image.pixel(wickX + 2, upperY), background) <= 6, "beside the upper wick");
    QVERIFY2(distance(image.pixel(wickX - 2, lowerY), background) <= 6, "beside the lower wick");
    // The wick stops at the high: a few pixels above it is background.
    QVERIFY2(
        distance(image.pixel(wickX, int(pane.priceY(12)) - 3), background) <= 6, "above the high");

    // The plot's left border, solid in both skins, in the line colour (below the lowest low,
    // where no candle covers it).
    QVERIFY2(
        distance(image.pixel(int(pane.leftMargin), int(pane.topMargin + pane.plotHeight()) - 3),
            QColor(cache->chartLineColor))
            <= 6,
        "left border");
}

// One pane lives through all the switches and gets no new data between them, so colours it kept
// from an earlier skin would show up here.
void tst_KlineCandlePaint::skinSwitchRepaintsWithTheNewColours()
{
    KlineCandleView pane;
    pane.setOpaqueBackground(true);
    QVector<KlineDescModel> bars;
    bars << bar(20200810, 10, 12, 9, 11) << bar(20200811, 10.4f, 12.5f, 8.5f, 10.5f);
    setUpPane(pane, bars);
    // The left edge of the first candle at mid-body, where a rising candle shows its outline in
    // either skin.
    const QPoint edge(int(pane.slotX(0)), int((pane.priceY(11) + pane.priceY(10)) / 2));
    // With two bars loaded, slot 10 holds no candle.
    const QPoint empty(int(pane.slotX(10)), int(pane.topMargin + pane.plotHeight() / 2 + 5));
    // Going back to skin 1 checks the switch in both directions.
    for (int skin : { 1, 2, 1 }) {
        useSkin(skin);
        // Magenta underneath makes a pixel the pane failed to paint differ from both colours
        // checked below.
        const QImage image = render(pane, Qt::magenta);
        const CacheManager *cache = CacheManager::instance();
        QVERIFY(distance(image.pixel(edge), QColor(cache->upColor)) <= 6);
        QVERIFY(distance(image.pixel(empty), QColor(cache->backgroundColor)) <= 6);
    }
}

void tst_KlineCandlePaint::priceLevelsClearOfTheRightEdge_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("price");
    // The watch list's K-line box at the smallest window is 323 pixels wide, its frame at the
    // window's edge.
    QTest::newRow("watch list, an index") << 323 << 4000.0f;
    QTest::newRow("watch list, a stock") << 323 << 63.0f;
    QTest::newRow("wide, an index") << 800 << 4000.0f;
}

// The price axis's levels end a few pixels inside the pane's right edge, clear of a host's frame,
// and start right of the plot.
void tst_KlineCandlePaint::priceLevelsClearOfTheRightEdge()
{
    QFETCH(int, width);
    QFETCH(float, price);
    KlineCandleView pane;
    QFont font = pane.font();
    // A fixed pixel size keeps the text widths from following the default font size of the
    // machine.
    font.setPixelSize(12);
    pane.setFont(font);
    QVector<KlineDescModel> bars;
    // The closes repeat over nine steps, so 4000 runs up to 4320. The value named close is passed
    // as the open, and the bar's own close lies one percent above it, which makes all these bars
    // rise.
    for (int i = 0; i < 60; ++i) {
        const float close = price * (1.0f + 0.01f * float(i % 9));
        bars << bar(20200101 + i, close, close * 1.02f, close * 0.97f, close * 1.01f);
    }
    setUpPane(pane, bars);
    pane.resize(width, 180);
    // setUpPane() laid the pane out at 400 by 300. The new size needs its own event, and the bars
    // are set again afterwards so that they are applied at the final width.
    QResizeEvent resize(pane.size(), QSize());
    QCoreApplication::sendEvent(&pane, &resize);
    pane.setKLineDesc(bars, false);
    RecordingPaintDevice device(pane.size());
    {
        // The inner block ends the painter, and with it the painting, before the recorded
        // operations are read.
        QPainter painter(&device);
        pane.render(&painter);
    }
    int levels = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const double left = op.point.x();
        // Texts that start left of the plot's right end are not price levels, so they are passed
        // over.
        if (left < pane.leftMargin + pane.chartWidth)
            continue;
        ++levels;
        // The width is measured in the font recorded with the text, which need not be the pane's
        // own font.
        const double right = left + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
        QVERIFY2(right <= width - 3,
            qPrintable(op.text + QStringLiteral(" ends at ") + QString::number(right)));
        QVERIFY2(left >= pane.leftMargin + pane.chartWidth + 3, qPrintable(op.text));
    }
    // Without this the loop would also pass when it had found no level at all.
    QVERIFY(levels >= 3);
}

void tst_KlineCandlePaint::maLegendWholeBesideTheTitle_data()
{
    QTest::addColumn<int>("width");
    // The detail page's chart at the smallest window is about 490 pixels wide.
    QTest::newRow("470") << 470;
    QTest::newRow("490, the smallest window") << 490;
    QTest::newRow("640") << 640;
    QTest::newRow("1000") << 1000;
}

// The title and the five moving averages' legend stand on one line, each whole and a blank or
// more apart, down to the detail page's chart at the smallest window.
void tst_KlineCandlePaint::maLegendWholeBesideTheTitle()
{
    QFETCH(int, width);
    KlineCandleView pane;
    // The program's charts draw their titles 12 pixels high.
    QFont font = pane.font();
    font.setPixelSize(12);
    pane.setFont(font);
    pane.setStockNameAndCode(QStringLiteral("宏鑫能源"), QStringLiteral("0101600000"));
    QVector<KlineDescModel> bars;
    // 120 bars are twice the longest average's 60, so all five averages have a value at the newest
    // bar.
    for (int i = 0; i < 120; ++i) {
        const float close = 63.0f + float(i % 7) * 0.37f;
        bars << bar(20200101 + i, close - 0.2f, close + 0.5f, close - 0.6f, close);
    }
    pane.setMAShow(true);
    setUpPane(pane, bars);
    pane.resize(width, 300);
    QResizeEvent resize(pane.size(), QSize());
    QCoreApplication::sendEvent(&pane, &resize);
    pane.setKLineDesc(bars, false);

    RecordingPaintDevice device(pane.size());
    {
        QPainter painter(&device);
        pane.render(&painter);
    }
    struct Run
    {
        QString text;
        double left;
        double right;
        // The width of a space in the run's font, which is the least gap demanded before the next
        // run. Joined runs keep the first part's value.
        double blank;
    };
    QList<Run> line;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // Leaves the texts recorded in the top 22 pixels, the line that title and legend share.
        if (op.point.y() > 22)
            continue;
        const QFontMetricsF metrics(op.itemFont);
        const double right = op.point.x() + metrics.horizontalAdvance(op.text);
        // A text in two fonts comes in runs that follow each other.
        if (!line.isEmpty() && qAbs(line.last().right - op.point.x()) < 0.5)
            line.last()
                = { line.last().text + op.text, line.last().left, right, line.last().blank };
        else
            line.append(
                { op.text, op.point.x(), right, metrics.horizontalAdvance(QLatin1Char(' ')) });
    }
    QStringList texts;
    for (const Run &run : line)
        texts << run.text;
    // The order matters: runs are kept in the order they were painted and compared with these
    // labels index by index.
    const QStringList labels = { QStringLiteral("日线"), QStringLiteral("宏鑫能源"),
        QStringLiteral("MA5:"), QStringLiteral("MA10:"), QStringLiteral("MA20:"),
        QStringLiteral("MA30:"), QStringLiteral("MA60:") };
    QVERIFY2(texts.size() == labels.size(), qPrintable(texts.join(QLatin1Char('|'))));
    for (int i = 0; i < labels.size(); ++i) {
        QVERIFY2(texts.at(i).startsWith(labels.at(i)), qPrintable(texts.at(i)));
        // From index 2 on the runs are averages, and a decimal point shows that the number follows
        // its label.
        if (i >= 2)
            QVERIFY2(texts.at(i).contains(QLatin1Char('.')), qPrintable(texts.at(i)));
        if (i > 0)
            QVERIFY2(line.at(i).left >= line.at(i - 1).right + line.at(i - 1).blank,
                qPrintable(texts.at(i - 1) + QLatin1Char(' ') + texts.at(i)));
    }
    QVERIFY(line.last().right <= width - 1);
}

void tst_KlineCandlePaint::pushRegionPaintEqualsWholePaint_data()
{
    QTest::addColumn<bool>("newestHigh");
    QTest::addColumn<bool>("ma");
    QTest::addColumn<QRect>("single"); // instead of the push's region
    QTest::newRow("newest columns") << false << false << QRect();
    QTest::newRow("newest columns with MA") << false << true << QRect();
    QTest::newRow("newest bar holds the high") << true << false << QRect();
    // The rectangle covers x from 103 to 143 and y from 50 to 169. The other rows pass an invalid
    // QRect, which selects the pane's own push region.
    QTest::newRow("one rectangle inside the plot, MA") << false << true << QRect(103, 50, 41, 120);
}

// Renders the pane whole as the reference, spoils the region's pixels in a copy, repaints that
// region alone and compares all pixels of both images.
void tst_KlineCandlePaint::pushRegionPaintEqualsWholePaint()
{
    QFETCH(bool, newestHigh);
    QFETCH(bool, ma);
    QFETCH(QRect, single);
    KlineCandleView pane;
    pane.setOpaqueBackground(true);
    QVector<KlineDescModel> bars;
    QDate day(2020, 1, 1);
    for (int i = 0; i < 80; ++i) {
        const float mid = 20.0f + 4.0f * std::sin(i / 9.0f);
        // The different cycles of five and seven mix rising and falling candles. The highs stay
        // near 25 at most, so the 30 set below for the newest bar is clearly the highest.
        const float open = mid - 0.3f * float((i % 5) - 2);
        const float close = mid + 0.3f * float((i % 7) - 3);
        bars << bar(day.year() * 10000 + day.month() * 100 + day.day(), open,
            std::max(open, close) + 0.2f, std::min(open, close) - 0.2f, close);
        day = day.addDays(1);
    }
    if (newestHigh)
        bars.last().high = 30;
    setUpPane(pane, bars);
    if (ma)
        pane.setMAShow(true);
    const QImage whole = render(pane);
    const QRegion region = single.isValid() ? QRegion(single) : pane.pushRegion();
    // A push region of a single rectangle could be the entire pane, and the comparison would then
    // say nothing about partial painting.
    QVERIFY(single.isValid() || region.rectCount() > 1);

    // Paint over the region's pixels, then paint the region only.
    QImage part = whole;
    {
        // QImage copies on write, so painting on part detaches it and the reference stays as it
        // was. A pixel the partial paint leaves out keeps its magenta and shows as a large
        // difference.
        QPainter painter(&part);
        for (const QRect &rect : region)
            painter.fillRect(rect, Qt::magenta);
    }
    // render() places the region's top-left corner at the offset given.
    pane.render(&part, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    // The scan covers the pixels outside the region too: the partial paint must not touch them.
    int worst = 0;
    QPoint where;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const int d = distance(part.pixel(x, y), QColor::fromRgb(whole.pixel(x, y)));
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= 2,
        qPrintable(
            QStringLiteral("differs by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));
}

// The pane is a widget and needs a QApplication, which QTEST_MAIN creates when Qt Widgets is in
// use. The .moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_KlineCandlePaint)
#include "tst_klinecandlepaint.moc"
