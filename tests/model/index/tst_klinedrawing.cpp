/*
 * Draws K-line indicator models over generated market data and checks them in two ways: by
 * inspecting recorded drawing operations, and by saving images to look at. panes() calculates one
 * model per family and wraps each in a closure, which one test records by itself and another
 * stacks below a price pane with the chip distribution at the side. The closures share ownership
 * of their models, so a pane can still be drawn after panes() has returned. The skin is global
 * state in the cache singleton: it is set before models are built, and tests that change it return
 * to skin 1 once their checks have passed.
 */
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "fixtures/signalfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "model/displayrules.h"
#include "model/index/antedistribution.h"
#include "model/index/bankerlift.h"
#include "model/index/boolmodel.h"
#include "model/index/bullbearbsmodel.h"
#include "model/index/kdjmodel.h"
#include "model/index/lgthoadstockmodel.h"
#include "model/index/macdmodel.h"
#include "model/index/mamodel.h"
#include "model/index/quoteadaptddzmodel.h"
#include "model/index/stockactivity.h"
#include "model/index/volumnmodel.h"
#include "model/index/widthmodel.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// A column takes a candle width of 8 and a space of 2, so 60 columns fill the drawing width of 600
// exactly. These numbers have to change together.
constexpr int VISIBLE = 60;
constexpr int PANE_WIDTH = 680; // drawing width 600 and the margins 10 and 70

// The local server's day bars of one stock.
QVector<KlineDescModel> marketBars(const Security &security, int count)
{
    QVector<KlineDescModel> bars;
    // Callers take this list as oldest first: the visible window is its tail, and the last bar's
    // close serves as the current price.
    for (const DayBar &day : market().dailyHistory(security, MarketClock().date, count)) {
        KlineDescModel bar;
        bar.date = day.date;
        bar.open = float(day.open);
        bar.high = float(day.high);
        bar.low = float(day.low);
        bar.close = float(day.close);
        bar.volume = day.volume;
        bar.amount = qint64(day.amount);
        bars.append(bar);
    }
    return bars;
}

// A template, so a model needs only these five setters and no common base. Row height and grid
// rows both derive from the height given here, which must be the height stored in the model's
// Pane.
template<typename Model>
void layOut(Model &model, int height)
{
    model.setPos(600, float(klineRowHeight(height)));
    model.setGridCount(klineGridRows(height));
    model.setCandleSpace(2);
    model.setCandleWidth(8);
    model.setSelectIndex(-1);
}

// One pane per family, laid out and calculated, ready to draw itself.
struct Pane
{
    QString name;
    int height;
    // Draws with the pane's top left corner as origin; the caller translates and clips.
    std::function<void(QPainter *)> draw;
};

// Builds new models on each call. Test rows refer to a pane by its index across separate calls, so
// the order and number of panes must not depend on the skin.
QVector<Pane> panes(const Security &security)
{
    const QVector<KlineDescModel> bars = marketBars(security, 200);
    // With 200 bars the window starts at 140 and ends at 199. Fewer than 60 bars would make this
    // negative.
    const int from = bars.size() - VISIBLE;
    QVector<Pane> out;

    auto macd = std::make_shared<MACDModel>();
    layOut(*macd, 100);
    macd->calculate(bars, from, VISIBLE);
    out.append({ "MACD", 100, [macd, from](QPainter *p) { macd->draw(p, from, VISIBLE); } });

    auto kdj = std::make_shared<KDJModel>();
    layOut(*kdj, 100);
    kdj->calculate(bars, from, VISIBLE);
    out.append({ "KDJ", 100, [kdj, from](QPainter *p) { kdj->draw(p, from, VISIBLE); } });

    auto volume = std::make_shared<VolumnModel>();
    volume->hands = security.lotSize;
    layOut(*volume, 100);
    volume->calculate(bars, from, VISIBLE);
    out.append({ "VOL", 100, [volume, from](QPainter *p) { volume->draw(p, from, VISIBLE); } });

    CapitalDDZReq capitalRequest;
    capitalRequest.sDtSecCode = security.code;
    capitalRequest.eSeriesType = 2;
    // Asks for one record per bar, so that after the reversal the records can share the bars'
    // window start.
    capitalRequest.iCount = bars.size();
    QList<CapitalAllDDZDesc> capital = capitalDDZReply(capitalRequest, MarketClock()).vAllDDZDesc;
    std::reverse(capital.begin(), capital.end()); // the reply is newest first
    auto hotMoney = std::make_shared<QuoteAdaptDDZModel>();
    SecQuoteModel quote;
    quote.preClose = bars.last().close;
    // The share count goes in divided by 10000: 50,000,000 shares become 5000.
    quote.circShares = float(security.floatShares / 10000);
    quote.lotSize = security.lotSize;
    hotMoney->setBaseQuoteInfo(quote);
    layOut(*hotMoney, 100);
    hotMoney->calculate(capital, from, VISIBLE);
    out.append(
        { "hot money", 100, [hotMoney, from](QPainter *p) { hotMoney->draw(p, from, VISIBLE); } });

    auto width = std::make_shared<WidthModel>();
    width->setLabel(QStringLiteral("宽度蓝短："));
    layOut(*width, 80);
    QList<WidthIndicatorVlaue> widths;
    for (int i = 0; i < bars.size(); ++i) {
        WidthIndicatorVlaue value;
        // Swings between 5 and 95 with a period of about 44 bars, so the 60 visible columns hold
        // more than one full wave.
        value.fValue = float(50 + 45 * std::sin(i / 7.0));
        widths.append(value);
    }
    width->calculate(widths, from, VISIBLE);
    out.append({ "width", 80, [width, from](QPainter *p) { width->draw(p, from, VISIBLE); } });

    auto holding = std::make_shared<LGTHoadStockModel>();
    layOut(*holding, 80);
    QList<HSHKPositionKline> holdings;
    for (int i = 0; i < bars.size(); ++i) {
        HSHKPositionKline record;
        // A steady rise with a five-day sawtooth on top, so the holding falls as well as grows:
        // record 4 is 32,200,000 and record 5 is 30,750,000.
        record.lHoldVolume = 30000000 + qint64(i) * 150000 + (i % 5) * 400000;
        record.lCirculationVolume = security.floatShares;
        holdings.append(record);
    }
    holding->calculate(holdings, from, VISIBLE);
    // Comes after layOut, which sets the index to -1. The index is that of the last visible
    // column, 59, not the bar's place in the whole series.
    holding->setSelectIndex(VISIBLE - 1);
    out.append(
        { "holding", 80, [holding, from](QPainter *p) { holding->draw(p, from, VISIBLE); } });

    BullBearTrendSigReq trendRequest;
    trendRequest.sDtSecCode = security.code;
    trendRequest.iCount = bars.size();
    // The server lists its signals newest first; the panes take them oldest first, as the K-line
    // panel turns them.
    const auto oldestFirst = [](QList<BullBearTrendSigParam> list) {
        // The list is taken by value, so the reply itself keeps its order.
        std::reverse(list.begin(), list.end());
        return list;
    };
    const BullBearTrendSigRsp signalReply = bullBearTrendSigReply(trendRequest, MarketClock());
    // The signal list may differ in length from the bars, so its first visible record is worked
    // out from both sizes. The result comes from series 2 and is used again for series 3, which
    // therefore needs the same length.
    const int first = BullBearTrendSigModel::alignedFirstRecord(
        from, signalReply.mTrendSig.value(2).size(), bars.size());
    auto activity = std::make_shared<StockActivity>();
    layOut(*activity, 80);
    activity->calculate(oldestFirst(signalReply.mTrendSig.value(2)), first, VISIBLE);
    out.append(
        { "activity", 80, [activity, first](QPainter *p) { activity->draw(p, first, VISIBLE); } });
    auto banker = std::make_shared<BankerLift>();
    layOut(*banker, 80);
    banker->calculate(oldestFirst(signalReply.mTrendSig.value(3)), first, VISIBLE);
    out.append({ "banker", 80, [banker, first](QPainter *p) { banker->draw(p, first, VISIBLE); } });

    trendRequest.ePeriod = 5;
    const BullBearTrendSigRsp weekReply = bullBearTrendSigReply(trendRequest, MarketClock());
    QVector<KlineDescModel> weeks;
    // A week here is five consecutive bars, whatever their dates: 200 bars give 40 weeks, and an
    // incomplete group at the end is dropped. Date, open, volume and amount stay those of the
    // group's first bar.
    for (int i = 0; i + 4 < bars.size(); i += 5) {
        KlineDescModel week = bars[i];
        for (int j = i + 1; j < i + 5; ++j) {
            week.high = std::max(week.high, bars[j].high);
            week.low = std::min(week.low, bars[j].low);
        }
        week.close = bars[i + 4].close;
        weeks.append(week);
    }
    auto trend = std::make_shared<BullBearBSModel>();
    trend->inducatorType = KlineWeekTrend;
    layOut(*trend, 120);
    trend->setWidthAndHeight(600, 120);
    trend->calculate(weeks, 0, int(weeks.size()));
    trend->setBullBearTrendParam(oldestFirst(weekReply.mTrendSig.value(1)));
    const int weekCount = int(weeks.size());
    out.append(
        { "week trend", 120, [trend, weekCount](QPainter *p) { trend->draw(p, 0, weekCount); } });
    return out;
}

// The price pane of the PNG: candles drawn plainly, the MA and BOLL overlays on top.
void drawPricePane(QPainter *painter, const Security &security, int height)
{
    const QVector<KlineDescModel> bars = marketBars(security, 200);
    const int from = bars.size() - VISIBLE;
    MAModel ma;
    ma.calculate(bars, from, VISIBLE);
    ma.setPos(10, 20, 120);
    ma.setDrawHeight(float(height - 30));
    ma.setCandleSpace(2);
    ma.setCandleWidth(8);
    ma.setSelectIndex(-1);
    BoolModel boll;
    boll.calculate(bars, from, VISIBLE);
    boll.setPos(10, 20);
    boll.setDrawHeight(float(height - 30));
    boll.setCandleSpace(2);
    boll.setCandleWidth(8);
    // The candle pane merges the two ranges into one.
    const float top = std::max(ma.getMaxValue(), boll.getMaxValue());
    const float bottom = std::min(ma.getMinValue(), boll.getMinValue());
    // Both overlays and the candles must map prices over the same range, top offset 20 and height
    // - 30, or a price would stand at different heights in each. In a pane of 260 the plot runs
    // from 20 to 250.
    ma.setMaxValue(top);
    ma.setMinValue(bottom);
    boll.setMaxValue(top);
    boll.setMinValue(bottom);
    const IndexScale scale(top, bottom, height - 30);
    const CacheManager *cache = CacheManager::instance();
    for (int k = 0; k < VISIBLE; ++k) {
        const KlineDescModel &bar = bars[from + k];
        // A bar that closes where it opened counts as rising.
        const bool rising = bar.close >= bar.open;
        const QColor color(rising ? cache->upColor : cache->fallCandleColor);
        painter->setPen(color);
        painter->setBrush(rising ? QColor(cache->backgroundColor) : color);
        const double x = 10 + k * 10;
        // The wick is drawn before the body, so a rising body filled with the background colour
        // covers its middle and looks hollow.
        painter->drawLine(
            QLineF(x + 4, 20 + *scale.offset(bar.high), x + 4, 20 + *scale.offset(bar.low)));
        const double y0 = 20 + *scale.offset(std::max(bar.open, bar.close));
        const double y1 = 20 + *scale.offset(std::min(bar.open, bar.close));
        // Offsets grow downwards, so the higher price gives the upper edge. A bar with equal open
        // and close would have height 0 and is raised to one pixel.
        painter->drawRect(QRectF(x, y0, 7, std::max(1.0, y1 - y0)));
    }
    // The loop leaves the last candle's brush set, which would fill any closed shape or path drawn
    // after it.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QColor(cache->indicatorLineColor));
    painter->drawText(QPoint(10, 18), security.name);
    ma.draw(painter, bars, from, VISIBLE);
    boll.draw(painter, from, VISIBLE);
}

// Skin 1 is the deep style; any other value selects the classic one.
void applySkin(int skin)
{
    if (skin == 1)
        CacheManager::instance()->setDeepStyle();
    else
        CacheManager::instance()->setClassicStyle();
}

} // namespace

class tst_KlineDrawing : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onePanePerFamilyInBothSkins_data();
    void onePanePerFamilyInBothSkins();
    void macdHistogramByPixel();
    void chipsBesideTheCandles();
    void marketPanesImage();

private:
    // Needs at least one stock in the market. The reference points into the market's own data, and
    // the same stock serves all tests here.
    const Security &stock() const { return *market().stocks().first(); }
    QTemporaryDir m_home;
};

void tst_KlineDrawing::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    applySkin(1);
}

void tst_KlineDrawing::onePanePerFamilyInBothSkins_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<int>("pane");
    // Nine panes in two skins give 18 rows, tagged like "MACD, skin 1".
    for (int skin : { 1, 2 })
        for (int i = 0; i < panes(stock()).size(); ++i)
            QTest::addRow("%s, skin %d", qPrintable(panes(stock())[i].name), skin) << skin << i;
}

void tst_KlineDrawing::onePanePerFamilyInBothSkins()
{
    QFETCH(int, skin);
    QFETCH(int, pane);
    // Set before panes() builds the models, so calculation and drawing see the same colours.
    applySkin(skin);
    const Pane p = panes(stock())[pane];
    RecordingPaintDevice device(QSize(PANE_WIDTH, p.height));
    {
        // The inner scope ends the painter before the recorded operations are read.
        QPainter painter(&device);
        p.draw(&painter);
    }
    const CacheManager *cache = CacheManager::instance();
    const QColor grid(cache->chartLineColor);
    bool gridDrawn = false;
    int data = 0;
    for (const RecordedOp &op : device.ops()) {
        if (op.kind == RecordedOp::Line || op.kind == RecordedOp::Rect) {
            gridDrawn |= op.pen.color() == grid;
            // Paths are not counted here. A pane may draw its data as filled paths alone, which is
            // why the check after the loop accepts either.
            data += op.pen.color() != grid;
        }
        // Nothing outside the pane.
        const QRectF inside(-1, -1, PANE_WIDTH + 2, p.height + 2);
        if (op.kind == RecordedOp::Line)
            QVERIFY(inside.contains(op.line.p1()) && inside.contains(op.line.p2()));
        // The corners are tested one by one because QRectF::contains rejects a rectangle of zero
        // width or height. One pixel of overhang is allowed: a pane 100 high accepts x from -1 to
        // 681 and y from -1 to 101.
        if (op.kind == RecordedOp::Rect || op.kind == RecordedOp::Path)
            QVERIFY(inside.contains(op.rect.topLeft()) && inside.contains(op.rect.bottomRight()));
    }
    QVERIFY2(gridDrawn, "the frame takes the skin's grid colour");
    QVERIFY2(data > 0 || !device.ops(RecordedOp::Path).isEmpty(), "the pane draws its data");
    // The title stands at the top left, in the skin's title or the neutral colour.
    const QVector<RecordedOp> texts = device.ops(RecordedOp::Text);
    QVERIFY(!texts.isEmpty());
    // The title is taken to be the first text recorded, so a model that writes another text before
    // it fails here.
    const QColor title = texts.first().pen.color();
    QVERIFY(title == QColor(cache->indicatorLineColor) || title == QColor("#d3d8df")
        || title == grid || title == QColor("#d3d8df"));
    applySkin(1);
}

void tst_KlineDrawing::macdHistogramByPixel()
{
    MACDModel macd;
    layOut(macd, 100);
    QVector<KlineDescModel> bars;
    // Open, high and low equal the close, so the five closes alone decide the result.
    for (float close : { 10.0f, 11.0f, 12.0f, 11.0f, 9.0f })
        bars.append([close] {
            KlineDescModel b;
            b.open = b.high = b.low = b.close = close;
            return b;
        }());
    macd.calculate(bars, 0, 5);
    RecordingPaintDevice device(QSize(PANE_WIDTH, 100));
    {
        QPainter painter(&device);
        macd.draw(&painter, 0, 5);
    }
    const IndexScale scale = macd.scale();
    // Zero lies below the top by the maximum's share of the range, cut to a whole pixel. With a
    // maximum of 3, a minimum of -1 and a plot 80 high, that is 3 * 80 / 4 = 60. The range must
    // not be empty.
    const int zero = macd.top
        + int(std::fabs(macd.maxValue) * macd.plotHeight() / (macd.maxValue - macd.minValue));
    int histogram = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Line)) {
        // A histogram bar is recognised as a vertical line whose second end lies on the zero line;
        // other lines are skipped. Bars are matched to values in drawing order, so they have to be
        // drawn from oldest to newest.
        if (op.line.x1() != op.line.x2() || op.line.y2() != zero)
            continue;
        const int k = histogram++;
        // Left margin 10, ten pixels per column, and 4 to the middle of the candle: bar 2 stands
        // at 34.
        QCOMPARE(op.line.x1(), qreal(int(10 + 10 * k + 4)));
        QCOMPARE(op.line.y1(), qreal(*scale.y(macd.macdList[k], macd.top)));
        const QColor expected(getColor(macd.macdList[k], 0));
        QCOMPARE(op.pen.color(), expected);
    }
    // Each bar must have its line, also one whose value is zero.
    QCOMPARE(histogram, 5);
}

void tst_KlineDrawing::chipsBesideTheCandles()
{
    const QVector<KlineDescModel> bars = marketBars(stock(), 120);
    AnteDistribution chips;
    float high = bars.last().high;
    float low = bars.last().low;
    // The price range leaves out the first 30 bars and then gets 2% of room at each end: a high of
    // 20 becomes 20.4, a low of 15 becomes 14.7.
    for (const KlineDescModel &bar : bars.mid(30)) {
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
    }
    chips.calculate(bars, stock().code, bars.size() - 1, high * 1.02f, low * 0.98f, 3, 60);
    chips.setDrawHeight(400, 640);
    chips.setCursorPrice(bars.last().close);
    RecordingPaintDevice device(QSize(230, 640));
    {
        QPainter painter(&device);
        chips.draw(&painter, 220);
    }
    const auto lines = device.ops(RecordedOp::Line);
    // Without a minimum the loop below could pass on an empty list.
    QVERIFY(lines.size() > 20);
    for (const RecordedOp &op : lines) {
        // The draw height of 400 begins at 30, so the lines must end by 430. The small excess over
        // the width of 220 allows for float rounding.
        QVERIFY(op.line.y1() >= 30 && op.line.y1() <= 430);
        QVERIFY(op.line.x2() <= 220.0001);
    }
    QVERIFY(chips.profitRatioText.endsWith(QLatin1Char('%')));
    QVERIFY(!chips.cost90Text.isEmpty());
}

void tst_KlineDrawing::marketPanesImage()
{
    for (int skin : { 1, 2 }) {
        applySkin(skin);
        const QVector<Pane> list = panes(stock());
        // Starts with the price pane's 260; the nine panes add 840, which makes 1100. That also
        // leaves room for the chip distribution's 640.
        int height = 260;
        for (const Pane &p : list)
            height += p.height;
        QImage image(PANE_WIDTH + 240, height, QImage::Format_ARGB32);
        image.fill(QColor(CacheManager::instance()->backgroundColor));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Moves whole coordinates to pixel centres, so that antialiasing doesn't spread a
            // one-pixel line over two rows.
            painter.translate(0.5, 0.5);
            drawPricePane(&painter, stock(), 260);
            int y = 260;
            for (const Pane &p : list) {
                painter.save();
                painter.translate(0, y);
                // Set after the translation, so it is in the pane's own coordinates and keeps one
                // pane from painting over the next.
                painter.setClipRect(QRect(-1, -1, PANE_WIDTH + 1, p.height + 1));
                p.draw(&painter);
                painter.restore();
                y += p.height;
            }
            const QVector<KlineDescModel> bars = marketBars(stock(), 120);
            AnteDistribution chips;
            // Calculated with a price range of 0 to 0; the real range is assigned below, from the
            // visible 60 bars with 4% of room at each end, before the draw height is set.
            chips.calculate(bars, stock().code, bars.size() - 1, 0, 0, 3, 60);
            float high = 0;
            float low = 1e9f;
            for (const KlineDescModel &bar : bars.mid(bars.size() - VISIBLE)) {
                high = std::max(high, bar.high);
                low = std::min(low, bar.low);
            }
            chips.topPrice = high * 1.04f;
            chips.bottomPrice = low * 0.96f;
            chips.setDrawHeight(400, 640);
            chips.setCursorPrice(bars.last().close);
            // Relies on the loop having restored the painter, and is not undone because the chips
            // come last. They start at 690 and are 220 wide, which ends inside the image's 920.
            painter.translate(PANE_WIDTH + 10, 0);
            chips.draw(&painter, 220);
        }
        const QString path = QCoreApplication::applicationDirPath()
            + QStringLiteral("/kline_panes_skin%1.png").arg(skin);
        QVERIFY(image.save(path));
    }
    applySkin(1);
}

QTEST_MAIN(tst_KlineDrawing)
#include "tst_klinedrawing.moc"
