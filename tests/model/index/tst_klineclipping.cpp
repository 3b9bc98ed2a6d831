// K-line models draw only what their painter's clip reaches (a pushed bar repaints the newest
// columns and the legend line). Whatever they leave out must not show: inside the clip, a
// culled draw gives the pixels of a whole draw under the same clip, for every model and for
// clips in the middle of the series, at its newest columns, along the legend line and over a
// push's region.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "klinetestbars.h"
#include "model/index/amountmodel.h"
#include "model/index/bankerlift.h"
#include "model/index/biasmodel.h"
#include "model/index/boolmodel.h"
#include "model/index/bullbearbsmodel.h"
#include "model/index/buybottommodel.h"
#include "model/index/dmimodel.h"
#include "model/index/institutetrend.h"
#include "model/index/kdjmodel.h"
#include "model/index/lgthoadstockmodel.h"
#include "model/index/macdmodel.h"
#include "model/index/mamodel.h"
#include "model/index/quoteadaptddzmodel.h"
#include "model/index/rsimodel.h"
#include "model/index/stockactivity.h"
#include "model/index/volumnmodel.h"
#include "model/index/widthmodel.h"
#include "model/index/wrmodel.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace Viroz;

namespace {

constexpr int PANE_WIDTH = 1080;
constexpr int PANE_HEIGHT = 160;
constexpr int BAR_COUNT = 600;
constexpr int FROM = 150;

// A model laid out and calculated over the bars, drawing its visible window.
using Draw = std::function<void(QPainter *)>;

struct Geometry
{
    float candleWidth;
    float candleSpace;
    int count; // visible bars that fill the drawing width
};

template<typename Model>
void layOut(Model &model, const Geometry &geometry)
{
    const float drawWidth = PANE_WIDTH - 70;
    model.setPos(drawWidth, float(klineRowHeight(PANE_HEIGHT)));
    model.setWidthAndHeight(drawWidth, PANE_HEIGHT);
    model.setGridCount(klineGridRows(PANE_HEIGHT));
    model.setCandleWidth(geometry.candleWidth);
    model.setCandleSpace(geometry.candleSpace);
    model.setSelectIndex(-1);
}

template<typename Model>
Draw pane(const QVector<KlineDescModel> &bars, const Geometry &geometry)
{
    auto model = std::make_shared<Model>();
    layOut(*model, geometry);
    model->calculate(bars, FROM, geometry.count);
    return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
}

// Signal records, one a bar: buy and sell signals that cross each other and zero, a holding
// level that turns negative now and then, trend colours in runs.
QList<BullBearTrendSigParam> signalRecords()
{
    QList<BullBearTrendSigParam> records;
    for (int i = 0; i < BAR_COUNT; ++i) {
        BullBearTrendSigParam record;
        record.iDate = 20200000 + i;
        const double buy = 30 * std::sin(i / 6.0);
        const double sell = 25 * std::cos(i / 4.0);
        record.mValue.insert(QStringLiteral("BUYSIG"), buy);
        record.mValue.insert(QStringLiteral("SELSIG"), sell);
        record.mValue.insert(QStringLiteral("KONGPAN"), 40 * std::sin(i / 9.0) + 10);
        record.mValue.insert(QStringLiteral("CLOSE"), 11.0);
        record.mValue.insert(QStringLiteral("COST"), 10.0);
        record.mValue.insert(QStringLiteral("VAR2"), i % 3 == 0 ? 60.0 : 40.0);
        record.mValue.insert(QStringLiteral("BUYCONTINUE"), (i / 7) % 2 == 0 ? 1.0 : 0.0);
        record.mValue.insert(QStringLiteral("SELCONTINUE"), (i / 7) % 2 == 1 ? 1.0 : 0.0);
        records.append(record);
    }
    return records;
}

template<typename Model>
Draw signalStrip(const Geometry &geometry)
{
    auto model = std::make_shared<Model>();
    model->setPos(PANE_WIDTH - 70, float(klineRowHeight(PANE_HEIGHT)));
    model->setGridCount(klineGridRows(PANE_HEIGHT));
    model->setCandleWidth(geometry.candleWidth);
    model->setCandleSpace(geometry.candleSpace);
    model->setSelectIndex(-1);
    QMap<int, int> types;
    for (int i = 0; i < BAR_COUNT; i += 11)
        types.insert(20200000 + i, 5); // highlighted columns
    model->setSigType(types);
    model->calculate(signalRecords(), FROM, geometry.count);
    return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
}

Draw makeDraw(const QString &name, const Geometry &geometry)
{
    const QVector<KlineDescModel> bars = KlineTest::walk(7, BAR_COUNT);
    if (name == QLatin1String("VOL"))
        return pane<VolumnModel>(bars, geometry);
    if (name == QLatin1String("AMOUNT"))
        return pane<AmountModel>(bars, geometry);
    if (name == QLatin1String("MACD"))
        return pane<MACDModel>(bars, geometry);
    if (name == QLatin1String("KDJ"))
        return pane<KDJModel>(bars, geometry);
    if (name == QLatin1String("RSI"))
        return pane<RSIModel>(bars, geometry);
    if (name == QLatin1String("WR"))
        return pane<WRModel>(bars, geometry);
    if (name == QLatin1String("DMI"))
        return pane<DMIModel>(bars, geometry);
    if (name == QLatin1String("BIAS"))
        return pane<BIASModel>(bars, geometry);
    if (name == QLatin1String("buy bottom"))
        return pane<BuybottomModel>(bars, geometry);
    if (name == QLatin1String("width")) {
        auto model = std::make_shared<WidthModel>();
        model->setLabel(QStringLiteral("宽度蓝短："));
        layOut(*model, geometry);
        QList<WidthIndicatorVlaue> values;
        for (int i = 0; i < BAR_COUNT; ++i) {
            WidthIndicatorVlaue value;
            // Crosses 20 and 80, so all three colours show.
            value.fValue = float(50 + 45 * std::sin(i / 5.0));
            values.append(value);
        }
        model->calculate(values, FROM, geometry.count);
        return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
    }
    if (name == QLatin1String("institute trend"))
        return signalStrip<InstitueTrend>(geometry);
    if (name == QLatin1String("banker lift"))
        return signalStrip<BankerLift>(geometry);
    if (name == QLatin1String("stock activity"))
        return signalStrip<StockActivity>(geometry);
    if (name == QLatin1String("idle capital"))
        return signalStrip<IdelCapital>(geometry);
    if (name == QLatin1String("hot money")) {
        auto model = std::make_shared<QuoteAdaptDDZModel>();
        SecQuoteModel quote;
        quote.preClose = 10;
        quote.circShares = 5000;
        quote.lotSize = 100;
        model->setBaseQuoteInfo(quote);
        layOut(*model, geometry);
        QList<CapitalAllDDZDesc> records;
        for (int i = 0; i < BAR_COUNT; ++i) {
            CapitalAllDDZDesc record;
            record.lBuy1 = qint64(1e6 * (2 + std::sin(i / 5.0)));
            record.lSell1 = qint64(1e6 * (2 + std::cos(i / 3.0)));
            records.append(record);
        }
        model->calculate(records, FROM, geometry.count);
        return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
    }
    if (name == QLatin1String("holdings")) {
        auto model = std::make_shared<LGTHoadStockModel>();
        layOut(*model, geometry);
        QList<HSHKPositionKline> records;
        for (int i = 0; i < BAR_COUNT; ++i) {
            HSHKPositionKline record;
            record.iDate = 20200000 + i;
            // Days without a figure leave gaps that the share line bridges.
            record.lHoldVolume = i % 9 == 4 ? 0 : qint64(1e6 * (3 + std::sin(i / 8.0)));
            record.lCirculationVolume = qint64(1e7 * (2 + std::cos(i / 13.0)));
            records.append(record);
        }
        model->calculate(records, FROM, geometry.count);
        return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
    }
    if (name == QLatin1String("trend line")) {
        auto model = std::make_shared<BullBearBSModel>();
        layOut(*model, geometry);
        model->inducatorType = KlineWeekTrend;
        QVector<KlineDescModel> flatted = bars;
        for (int i = 0; i < flatted.size(); i += 5)
            flatted[i].open = flatted[i].close; // flat bars keep the colour before them
        model->calculate(flatted, FROM, geometry.count);
        model->setBullBearTrendParam(signalRecords());
        return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
    }
    if (name == QLatin1String("MA")) {
        auto model = std::make_shared<MAModel>();
        model->calculate(bars, FROM, geometry.count);
        model->setPos(10, 20, 40);
        model->setDrawHeight(PANE_HEIGHT - 30);
        model->setCandleWidth(geometry.candleWidth);
        model->setCandleSpace(geometry.candleSpace);
        return [model, bars, geometry](QPainter *p) { model->draw(p, bars, FROM, geometry.count); };
    }
    if (name == QLatin1String("BOLL")) {
        auto model = std::make_shared<BoolModel>();
        model->calculate(bars, FROM, geometry.count);
        model->setPos(10, 20);
        model->setDrawHeight(PANE_HEIGHT - 30);
        model->setCandleWidth(geometry.candleWidth);
        model->setCandleSpace(geometry.candleSpace);
        return [model, geometry](QPainter *p) { model->draw(p, FROM, geometry.count); };
    }
    return {};
}

// How a paint is clipped: through the painter, which the models see and cull by, or through
// the device alone (as a widget's paint region), which they do not see: they draw everything
// and the engine cuts it. The raster engine may shade a clip's edge pixels otherwise than
// an unclipped paint does, so a clipped paint is compared with the device-clipped one.
enum Clipping { SystemClip, PainterClip };

// The pane as a view paints it, within clip (device pixels).
QImage paint(const Draw &draw, const QRegion &clip, Clipping clipping)
{
    QImage image(PANE_WIDTH, PANE_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    if (clipping == SystemClip)
        image.paintEngine()->setSystemClip(clip);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (clipping == PainterClip)
        painter.setClipRegion(clip);
    painter.translate(0.5, 0.5);
    draw(&painter);
    return image;
}

// Drawing operations other than text (frames and legends are few).
int shapeOps(const Draw &draw, const QRegion &clip)
{
    RecordingPaintDevice device(QSize(PANE_WIDTH, PANE_HEIGHT));
    QPainter painter(&device);
    if (!clip.isEmpty())
        painter.setClipRegion(clip);
    painter.translate(0.5, 0.5);
    draw(&painter);
    painter.end();
    int ops = 0;
    for (const RecordedOp &op : device.ops())
        ops += op.kind != RecordedOp::Text;
    return ops;
}

const char *const MODELS[] = { "VOL", "AMOUNT", "MACD", "KDJ", "RSI", "WR", "DMI", "BIAS",
    "buy bottom", "width", "institute trend", "banker lift", "stock activity", "idle capital",
    "hot money", "holdings", "trend line", "MA", "BOLL" };

} // namespace

class tst_KlineClipping : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clippedDrawMatchesFullDraw_data();
    void clippedDrawMatchesFullDraw();
    void narrowClipDrawsFewColumns_data();
    void narrowClipDrawsFewColumns();

private:
    QTemporaryDir m_home;
};

void tst_KlineClipping::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_KlineClipping::clippedDrawMatchesFullDraw_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<float>("candleWidth");
    QTest::addColumn<float>("candleSpace");
    QTest::addColumn<QRegion>("clip");
    // The wide geometry shows 101 bars, the narrow one 336: the clips cut into segments,
    // bars and the legend at different column phases.
    const Geometry wide { 8, 2, 101 };
    const Geometry narrow { 1, 2, 336 };
    const struct
    {
        const char *name;
        QRegion clip;
    } clips[] = {
        { "middle columns", QRect(503, 0, 7, PANE_HEIGHT) },
        { "newest columns", QRect(990, 20, 14, PANE_HEIGHT - 20) },
        { "legend line", QRect(0, 0, PANE_WIDTH, 20) },
        { "box", QRect(311, 47, 23, 31) },
        // What a push repaints: the legend line and the two newest columns.
        { "push", QRegion(0, 0, PANE_WIDTH, 20) + QRect(988, 20, 13, PANE_HEIGHT - 20)
                + QRect(998, 20, 13, PANE_HEIGHT - 20) },
    };
    for (const char *model : MODELS)
        for (const Geometry &geometry : { wide, narrow })
            for (const auto &clip : clips)
                QTest::addRow("%s, width %g, %s", model, double(geometry.candleWidth), clip.name)
                    << QString::fromLatin1(model) << geometry.candleWidth
                    << geometry.candleSpace << clip.clip;
}

void tst_KlineClipping::clippedDrawMatchesFullDraw()
{
    QFETCH(QString, model);
    QFETCH(float, candleWidth);
    QFETCH(float, candleSpace);
    QFETCH(QRegion, clip);
    const Geometry geometry { candleWidth, candleSpace,
        int((PANE_WIDTH - 80) / (candleWidth + candleSpace)) };
    const Draw draw = makeDraw(model, geometry);
    QVERIFY(draw);
    const QImage whole = paint(draw, clip, SystemClip);
    const QImage clipped = paint(draw, clip, PainterClip);
    bool drawn = false;
    for (const QRect &rect : clip) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (whole.pixel(x, y) != clipped.pixel(x, y)) {
                    whole.save(QStringLiteral("clipping-everything.png"));
                    clipped.save(QStringLiteral("clipping-culled.png"));
                    QFAIL(qPrintable(
                        QStringLiteral("pixel (%1, %2) differs: %3 drawn whole, %4 culled")
                            .arg(x)
                            .arg(y)
                            .arg(whole.pixel(x, y), 8, 16)
                            .arg(clipped.pixel(x, y), 8, 16)));
                }
                drawn = drawn || whole.pixel(x, y) != qRgb(0, 0, 0);
            }
        }
    }
    // A column band down the plot always crosses the series: the comparison saw them.
    if (clip.boundingRect().height() == PANE_HEIGHT)
        QVERIFY(drawn);
}

void tst_KlineClipping::narrowClipDrawsFewColumns_data()
{
    QTest::addColumn<QString>("model");
    // The activity strips fill one path per run of a sign: a few dozen, culled by run.
    for (const char *model : MODELS)
        if (qstrcmp(model, "stock activity") != 0 && qstrcmp(model, "idle capital") != 0)
            QTest::newRow(model) << QString::fromLatin1(model);
}

// Pushes repaint two columns: the models must not walk every bar for them.
void tst_KlineClipping::narrowClipDrawsFewColumns()
{
    QFETCH(QString, model);
    const Geometry geometry { 1, 2, 336 };
    const Draw draw = makeDraw(model, geometry);
    const int all = shapeOps(draw, QRegion());
    const int clipped = shapeOps(draw, QRect(990, 20, 14, PANE_HEIGHT - 20));
    const int legend = shapeOps(draw, QRect(0, 0, PANE_WIDTH, 20));
    QVERIFY2(all > 300, qPrintable(QString::number(all)));
    QVERIFY2(clipped < all / 10, qPrintable(QStringLiteral("%1 of %2").arg(clipped).arg(all)));
    // The legend line spans the pane: what reaches its band from below still draws.
    QVERIFY2(legend < all / 4, qPrintable(QStringLiteral("%1 of %2").arg(legend).arg(all)));
}

QTEST_MAIN(tst_KlineClipping)
#include "tst_klineclipping.moc"
