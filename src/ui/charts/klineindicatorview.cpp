/*
 * Runs one indicator pane from its type bit to the painted strip. The type picks a model fed by
 * bars, signals or widths; the list setters store data in the pane, and setNeedsLayout hands sizes
 * and data to the model and lets it calculate. Painting then draws the slots from startIndex on.
 * The type has to be set before the quote, hands or signal types, which go straight to the model
 * and are dropped without one. A list stored after a layout reaches the model at the next
 * setNeedsLayout. Pushed bars take a shorter path that repaints only the newest columns when it
 * can.
 */
#include "ui/charts/klineindicatorview.h"

#include "domain/stockpolicy.h"
#include "model/index/amountmodel.h"
#include "model/index/bankerlift.h"
#include "model/index/biasmodel.h"
#include "model/index/bullbearbsmodel.h"
#include "model/index/buybottommodel.h"
#include "model/index/dmimodel.h"
#include "model/index/institutetrend.h"
#include "model/index/kdjmodel.h"
#include "model/index/lgthoadstockmodel.h"
#include "model/index/macdmodel.h"
#include "model/index/quoteadaptddzmodel.h"
#include "model/index/rsimodel.h"
#include "model/index/stockactivity.h"
#include "model/index/volumnmodel.h"
#include "model/index/widthmodel.h"
#include "model/index/wrmodel.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

KlineIndicatorView::KlineIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    // Titles and legends stand on base lines 12 and 13 pixels down: 12-pixel text fits there
    // whole, whatever the screen's dots per inch make of a point size.
    QFont text = font();
    text.setPixelSize(12);
    setFont(text);
    vLine = new QWidget(this);
    vLine->setObjectName(QStringLiteral("bottomline"));
    vLine->setStyleSheet(QStringLiteral("#bottomline{background-color: #ffffff}"));
    vLine->setAttribute(Qt::WA_StyledBackground);
    vLine->hide();
}

// The pane owns its models, and a kind it never made is still null, which delete accepts. vLine is
// a child widget and goes with the QWidget base.
KlineIndicatorView::~KlineIndicatorView()
{
    delete widthModel;
    delete model;
    delete signalModel;
}

// A model is made only while the slot of its kind is null, so a repeated call keeps the model and
// its data. A different type does not replace it either, and setNeedsLayout casts the model by
// inducatorType: give a pane one type for its lifetime.
void KlineIndicatorView::setInducatorType(quint32 type)
{
    inducatorType = type;
    switch (type) {
    case 0x1:
        if (!model)
            model = new VolumnModel;
        break;
    case 0x4:
        if (!model)
            model = new AmountModel;
        break;
    case 0x8:
        if (!model)
            model = new MACDModel;
        break;
    case 0x10:
        if (!model)
            model = new KDJModel;
        break;
    case 0x20:
        if (!model)
            model = new RSIModel;
        break;
    case 0x80:
        if (!model)
            model = new WRModel;
        break;
    case 0x100:
        if (!model)
            model = new DMIModel;
        break;
    case 0x200:
        if (!model)
            model = new BIASModel;
        break;
    case 0x400:
        if (!model)
            model = new BuybottomModel;
        break;
    // These three bits share a model class; the model tells them apart by the inducatorType it
    // gets below the switch.
    case 0x8000:
    case 0x10000:
    case 0x20000:
        if (!model)
            model = new BullBearBSModel;
        break;
    case 0x40000:
        if (!model)
            model = new QuoteAdaptDDZModel;
        break;
    case 0x1000000:
        if (!model)
            model = new LGTHoadStockModel;
        break;
    case 0x1000:
        if (!signalModel)
            signalModel = new InstitueTrend;
        break;
    case 0x2000:
        if (!signalModel)
            signalModel = new BankerLift;
        break;
    case 0x4000:
        if (!signalModel)
            signalModel = new StockActivity;
        break;
    case 0x80000:
        if (!signalModel)
            signalModel = new IdelCapital;
        break;
    case 0x100000:
    case 0x200000:
    case 0x400000:
    case 0x800000:
        // The four width bits share one class too, and the legend label is the difference set
        // here.
        if (!widthModel) {
            widthModel = new WidthModel;
            const char *label = type == 0x100000 ? "宽度蓝短："
                : type == 0x200000               ? "宽度蓝中："
                : type == 0x400000               ? "宽度全短："
                                                 : "宽度全中：";
            widthModel->setLabel(QString::fromUtf8(label));
        }
        break;
    // The overlay bits 0x2, 0x40 and 0x800 end here as well: such a pane has no model and paints
    // nothing.
    default:
        break;
    }
    if (model) {
        model->inducatorType = int(type);
        model->setSelectIndex(int(selectedIndex));
    }
    // The signal and width strips read the pane's selection as well: the newest bar until the
    // cursor selects one.
    if (signalModel)
        signalModel->setSelectIndex(int(selectedIndex));
    if (widthModel)
        widthModel->setSelectIndex(int(selectedIndex));
    update();
}

// Whole slots between the margins, the fraction cut off: a pane 875 wide with 8-pixel candles
// gives (875 - 10 - 60) / 10 = 80.5, so 80. Narrower than the margins the count is zero or
// negative, which setNeedsLayout takes as no room.
void KlineIndicatorView::computeDrawCount()
{
    drawCount = qint64(float(width() - leftMargin - rightMargin) / (candleWidth + 2.0f));
}

// With keepPosition the window (startIndex, drawCount) stays where it is; without it the window is
// counted anew and moved to the newest bars.
void KlineIndicatorView::setKLineDesc(const QVector<KlineDescModel> &list, bool keepPosition)
{
    if (keepPosition) {
        m_bars.assign(list);
    } else {
        computeDrawCount();
        m_bars.assign(list);
        // 200 bars in 80 slots start at bar 120; 50 bars start at 0 and leave slots empty.
        startIndex = drawCount < bars().size() ? bars().size() - drawCount : 0;
    }
    setNeedsLayout();
}

void KlineIndicatorView::setBullBearTrendSignalList(const QList<BullBearTrendSigParam> &list)
{
    // The signal setters only count the slots and store the list; the signal model sees it at the
    // next setNeedsLayout. The second and third lists are read by type 0x2000 alone.
    computeDrawCount();
    signalList = list;
}

void KlineIndicatorView::setBullBearTrendSignal2List(const QList<BullBearTrendSigParam> &list)
{
    computeDrawCount();
    signal2List = list;
}

void KlineIndicatorView::setBullBearTrendSignal3List(const QList<BullBearTrendSigParam> &list)
{
    computeDrawCount();
    signal3List = list;
}

void KlineIndicatorView::setCapitalAllDDZDesc(const QList<CapitalAllDDZDesc> &list)
{
    // The two capital-flow series exclude each other. Dropping the other one here lets
    // setNeedsLayout choose by which list is not empty.
    capitalDDZ.clear();
    capitalAllDDZ = list;
}

void KlineIndicatorView::setCapitalDDZDesc(const QList<CapitalDDZDesc> &list)
{
    capitalAllDDZ.clear();
    capitalDDZ = list;
}

void KlineIndicatorView::setWidthIndicatorList(const QList<WidthIndicatorVlaue> &list)
{
    widthValues = list;
}

void KlineIndicatorView::setHoadStockList(const QList<HSHKPositionKline> &list)
{
    holdings = list;
}

void KlineIndicatorView::setBaseQuoteInfo(const SecQuoteModel &quote)
{
    if (model)
        model->setBaseQuoteInfo(quote);
}

void KlineIndicatorView::setHands(int hands)
{
    if (model)
        model->hands = hands;
}

void KlineIndicatorView::setSigType(const QMap<int, int> &types)
{
    if (signalModel) {
        signalModel->setSigType(types);
        update();
    }
}

void KlineIndicatorView::setBullBearPeriodList(const QList<BullBearPeriodBS> &list)
{
    // Types other than 0x8000 and the week and month panes ignore the list, and the cast guards
    // against a model of another class.
    if (inducatorType == 0x8000 || isPeriodType()) {
        if (auto *bs = dynamic_cast<BullBearBSModel *>(model))
            bs->setPeriods(list);
    }
}

void KlineIndicatorView::setBullBearTrendParam(const QList<BullBearTrendSigParam> &list)
{
    if (auto *bs = dynamic_cast<BullBearBSModel *>(model))
        bs->setBullBearTrendParam(list);
}

// index is a slot counted from startIndex, not an index into the bars; -1 means no selection.
void KlineIndicatorView::setSelectedCandleIndex(long index)
{
    selectedIndex = index;
    // A week or month pane has other bars than the chart, so the chart's slot means nothing to its
    // model. Only the reset to -1 passes; setSpecialCandleIndex selects by date instead.
    if (model && (!isPeriodType() || index == -1))
        model->setSelectIndex(int(index));
    if (signalModel)
        signalModel->setSelectIndex(int(index));
    if (widthModel)
        widthModel->setSelectIndex(int(index));
}

// Finds the first bar dated on or after date whose predecessor lies before it, which needs bars in
// ascending date order. With bars 20200807 and 20200814, the day 20200812 selects the bar of
// 20200814. A date after the last bar, or one reached only by bar 0, leaves the selection as it
// was.
void KlineIndicatorView::setSpecialCandleIndex(long long date)
{
    if (!isPeriodType())
        return;
    for (int i = bars().size() - 1; i >= 1; --i) {
        if (bars().at(i).date >= date && bars().at(i - 1).date < date) {
            selectedIndex = i - startIndex;
            if (model)
                model->setSelectIndex(int(selectedIndex));
            return;
        }
    }
}

int KlineIndicatorView::lineX() const
{
    // Centre of the selected slot: slot 3 with the default sizes is 4 + 10 * 3 + 10 = 44.
    const float x = candleWidth * 0.5f
        + ((candleSpace + candleWidth) * float(selectedIndex) + float(leftMargin));
    // Converting a float that does not fit an int is undefined in C++, so infinite, NaN or huge
    // positions give 0.
    return std::isfinite(x) && std::fabs(x) < 1e7f ? int(x) : 0;
}

void KlineIndicatorView::setVLineGeometry(int)
{
    // The argument is ignored; the place follows from the selection and the last layout. Two rows
    // of 39 pixels give a line of 77, and before the first layout the height is held at 0.
    vLine->setGeometry(lineX(), topMargin, 1, std::max(int(rows * rowHeight) - 1, 0));
}

void KlineIndicatorView::setVLineVisible(bool visible)
{
    vLine->setVisible(visible);
}

int KlineIndicatorView::legendRowsFor(int width) const
{
    return dynamic_cast<const VolumnModel *>(model) && inducatorType == 0x1
        ? VolumnModel::legendRowsFor(font(), width)
        : 1;
}

void KlineIndicatorView::setLegendRows(int rows)
{
    auto *volume = inducatorType == 0x1 ? dynamic_cast<VolumnModel *>(model) : nullptr;
    const int lines = volume ? std::clamp(rows, 1, 2) : 1;
    if (volume) {
        volume->legendRows = lines;
        // The model's top and the pane's topMargin must move together, or plot and cursor line
        // would start at different heights. rowHeight follows at the next setNeedsLayout.
        volume->top = kTopMargin + (lines - 1) * VolumnModel::kLegendLineHeight;
    }
    topMargin = kTopMargin + (lines - 1) * VolumnModel::kLegendLineHeight;
}

void KlineIndicatorView::setNeedsLayout()
{
    // No slots counted yet or no room: the model keeps what it had calculated before.
    if (drawCount <= 0)
        return;
    const int h = height();
    rows = h >= 301 ? 3 : (h >= 80 ? 2 : 1);
    // Integer division, then one pixel less per row: 300 high with a top margin of 20 has 2 rows
    // of 280 / 2 - 1 = 139, while 301 high has 3 rows of 281 / 3 - 1 = 92.
    rowHeight = double((h - topMargin) / rows - 1);
    drawWidth = width() - leftMargin - rightMargin;
    const int from = int(startIndex);
    const int count = int(drawCount);
    if (model) {
        model->setPos(float(drawWidth), float(rowHeight));
        model->setWidthAndHeight(float(drawWidth), float(h));
        model->paneRight = float(width());
        model->setGridCount(rows);
        model->setCandleSpace(candleSpace);
        model->setCandleWidth(candleWidth);
        // These two types are calculated from their own series instead of the bars. The static
        // casts rely on setInducatorType having made the model for this very type.
        if (inducatorType == 0x40000) {
            auto *flow = static_cast<QuoteAdaptDDZModel *>(model);
            if (!capitalAllDDZ.isEmpty())
                flow->calculate(capitalAllDDZ, from, count);
            else if (!capitalDDZ.isEmpty())
                flow->calculate(capitalDDZ, from, count);
        } else if (inducatorType == 0x1000000) {
            // Without bars no security is shown: the pane has nothing to say of its holdings,
            // not that it is outside the scheme.
            if (!bars().isEmpty())
                static_cast<LGTHoadStockModel *>(model)->calculate(holdings, from, count);
        } else {
            model->setBarOwner(m_bars.owner());
            model->calculate(bars(), from, count);
        }
    }
    if (signalModel) {
        signalModel->setPos(float(drawWidth), float(rowHeight));
        signalModel->paneRight = float(width());
        signalModel->setGridCount(rows);
        signalModel->setCandleSpace(candleSpace);
        signalModel->setCandleWidth(candleWidth);
        // The two extra lists have to be in the model before calculate runs on the first one.
        if (inducatorType == 0x2000) {
            auto *banker = static_cast<BankerLift *>(signalModel);
            banker->setBullBearTrendSigParam(signal2List);
            banker->setBullBearBlueRedSigParam(signal3List);
        }
        signalModel->calculate(signalList, from, count);
    }
    if (widthModel) {
        widthModel->setPos(float(drawWidth), float(rowHeight));
        widthModel->setWidthAndHeight(float(drawWidth), float(h));
        widthModel->paneRight = float(width());
        widthModel->setGridCount(rows);
        widthModel->setCandleSpace(candleSpace);
        widthModel->setCandleWidth(candleWidth);
        widthModel->calculate(widthValues, from, count);
    }
}

QRegion KlineIndicatorView::pushBars(const QVector<KlineDescModel> &list)
{
    const qint64 held = bars().size();
    // The short path needs a model holding as many bars as the pane and a new list of the same
    // length or one longer: from 200 bars, 200 or 201 qualify and 202 recalculates. Week and month
    // panes are left out, as are the two types calculated from series of their own.
    const bool incremental = model && !isPeriodType() && inducatorType != 0x40000
        && inducatorType != 0x1000000 && held > 0 && !list.isEmpty() && model->bars().size() == held
        && (list.size() == held || list.size() == held + 1);
    if (!incremental) {
        m_bars.assign(list);
        setNeedsLayout();
        return QRegion(rect());
    }
    // The range is kept from before the push, because a changed range rescales every column and
    // then the whole pane has to be repainted.
    const double oldMax = model->maxValue, oldMin = model->minValue;
    m_bars.assign(list);
    model->setBarOwner(m_bars.owner());
    model->takePushedBars(bars());
    if (model->maxValue != oldMax || model->minValue != oldMin)
        return QRegion(rect());
    // The legend line ends above the plot's top frame line: that line runs across the whole
    // pane and costs more than the rest of a push to draw, so only the pushed columns take it.
    const int legendBottom = topMargin - 1;
    QRegion region(0, 0, width(), legendBottom);
    const qint64 n = bars().size();
    // The same first bar paintEvent uses: with fewer bars than slots, drawing starts at bar 0
    // whatever startIndex says.
    const qint64 s = drawCount > n ? 0 : startIndex;
    // The last two bars, as far as they are in the window: of 200 bars from 120 on, bars 198 and
    // 199 are slots 78 and 79. If bar 200 is appended while the 80 slots still start at 120, it
    // would be slot 80 and is skipped.
    for (qint64 j = std::max<qint64>(n - 2, s); j < n; ++j) {
        const qint64 slot = j - s;
        if (slot < 0 || slot >= drawCount)
            continue;
        const double x = leftMargin + (candleWidth + candleSpace) * slot;
        // A few pixels wider than the candle on both sides, which leaves room for antialiased
        // edges and the half-pixel shift in paintEvent.
        region += QRect(int(x) - 2, legendBottom, int(candleWidth) + 5, height() - legendBottom);
    }
    return region;
}

void KlineIndicatorView::setNeedsDisplay()
{
    update();
}

// Empties the bars and the bar and width models; the stored signal, flow, width and holding lists
// stay.
void KlineIndicatorView::clearData()
{
    m_bars.clear();
    if (model)
        model->clearData();
    if (widthModel)
        widthModel->clearData();
    update();
}

// Drops the signal lists and the bars without a layout or repaint; both are left to the caller.
void KlineIndicatorView::clearBullBearData()
{
    signalList.clear();
    signal2List.clear();
    signal3List.clear();
    m_bars.clear();
}

// A toggle: the first call saves the geometry and fills the parent, the second puts the saved
// geometry back. The size change reaches resizeEvent, which counts the slots anew.
void KlineIndicatorView::setFullscreen()
{
    if (!fullscreen) {
        savedGeometry[0] = x();
        savedGeometry[1] = y();
        savedGeometry[2] = width();
        savedGeometry[3] = height();
        fullscreen = true;
        if (parentWidget())
            setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
        // Sibling panes later in the stacking order would otherwise cover the enlarged pane.
        raise();
    } else {
        fullscreen = false;
        setGeometry(savedGeometry[0], savedGeometry[1], savedGeometry[2], savedGeometry[3]);
        savedGeometry[0] = savedGeometry[1] = savedGeometry[2] = savedGeometry[3] = 0;
    }
}

// A pane with one type has one model, so the order of the tests does not matter; without a model
// the value is 0.
double KlineIndicatorView::getShowMaxValue() const
{
    if (model)
        return model->maxValue;
    if (signalModel)
        return signalModel->maxValue;
    if (widthModel)
        return widthModel->maxValue;
    return 0;
}

double KlineIndicatorView::getShowMinValue() const
{
    if (model)
        return model->minValue;
    if (signalModel)
        return signalModel->minValue;
    if (widthModel)
        return widthModel->minValue;
    return 0;
}

void KlineIndicatorView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The models draw only what their painter's clip can show. A push invalidates the legend
    // line and the newest columns: the clip is that region as it stands. Clipped to one
    // rectangle per band instead, the raster engine would cut the lines crossing a band's edge
    // geometrically and shade the edge pixels otherwise than a whole repaint does.
    const QRegion region = event->region();
    if (region != QRegion(rect()))
        painter.setClipRegion(region, Qt::IntersectClip);
    // Puts whole coordinates on pixel centres, so that one-pixel lines stay sharp under
    // antialiasing.
    painter.translate(0.5, 0.5);
    const qint64 n = bars().size();
    const qint64 m = signalList.size();
    qint64 from = startIndex;
    qint64 count = drawCount;
    // Fewer bars than slots: draw them all from the first, 50 bars in 80 slots as 0 and 50.
    if (model && drawCount > n) {
        from = 0;
        count = n;
    } else if (from < 0) {
        return;
    }
    // Signal strips are counted by their own list, which can be shorter than the bars.
    if (signalModel && drawCount > m) {
        from = 0;
        count = m;
    }
    if (inducatorType == 0x1 || inducatorType == 0x4) {
        if (model)
            model->draw(&painter, int(from), int(count));
        return;
    }
    if (model)
        model->draw(&painter, int(from), int(count));
    if (signalModel) {
        if (isSignalType()) {
            // Turns a bar index into a signal index by lining both lists up at their newest entry:
            // with 200 bars, 150 signals and bar 120 first, the strip starts at signal 120 - 200 +
            // 150 = 70. A negative result starts at 0.
            const qint64 aligned = from - n + m;
            signalModel->draw(&painter, int(m > 0 && aligned >= 0 ? aligned : 0), int(count));
        }
    } else if (widthModel) {
        widthModel->draw(&painter, int(from), int(count));
    }
}

// A resize moves the window to the newest bars, wherever it stood before.
void KlineIndicatorView::resizeEvent(QResizeEvent *)
{
    computeDrawCount();
    const qint64 n = bars().size();
    startIndex = n - drawCount > 0 ? n - drawCount : 0;
    // rows and rowHeight still belong to the old size here, so the line takes its height from the
    // widget instead of setVLineGeometry.
    vLine->setGeometry(lineX(), topMargin, 1, std::max(height() - 1 - topMargin, 0));
    setNeedsLayout();
    update();
}

} // namespace Viroz

#include "moc_klineindicatorview.cpp"
