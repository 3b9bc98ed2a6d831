#include "ui/charts/klinecandleview.h"

#include "cache/cachemanager.h"
#include "core/stockutil.h"
#include "model/displayrules.h"
#include "model/index/baseindexmodel.h"
#include "model/index/boolmodel.h"
#include "model/index/mamodel.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klinelayout.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

const QColor kCandleNeutral(0xd3, 0xd8, 0xdf);
// The price levels end this far inside the pane's right edge.
constexpr double kLabelEdgeRoom = 4;

double readValue(const BullBearTrendSigParam &param, const char *key)
{
    return param.mValue.value(QLatin1String(key), 0.0);
}

QImage drawIcon(KlineIcon which)
{
    // Twice the size they are drawn at, for sharp edges on dense screens.
    const bool buySell = which == KlineIcon::Buy || which == KlineIcon::Sell
        || which == KlineIcon::BuyAbove || which == KlineIcon::SellBelow;
    const bool addMinus = which == KlineIcon::Add || which == KlineIcon::Minus
        || which == KlineIcon::AddAbove || which == KlineIcon::MinusBelow;
    const QSize size = buySell ? QSize(36, 80) : addMinus ? QSize(32, 54) : QSize(42, 52);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(0xe8, 0x3a, 0x3a), green(0x1f, 0xb3, 0x5b), white(Qt::white);
    const int w = size.width(), h = size.height();
    auto badge = [&](const QColor &colour, const QString &text, bool pointUp) {
        // A round badge with a stem pointing at the bar.
        const int d = w;
        const QRect circle(0, pointUp ? h - d : 0, d, d);
        painter.setPen(QPen(colour, 3));
        if (pointUp)
            painter.drawLine(w / 2, 0, w / 2, h - d);
        else
            painter.drawLine(w / 2, d, w / 2, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(circle);
        QFont font;
        font.setPixelSize(d * 6 / 10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(white);
        painter.drawText(circle, Qt::AlignCenter, text);
    };
    switch (which) {
    case KlineIcon::Buy:
    case KlineIcon::BuyAbove:
        badge(red, QStringLiteral("B"), which == KlineIcon::Buy);
        break;
    case KlineIcon::Sell:
    case KlineIcon::SellBelow:
        badge(green, QStringLiteral("S"), which == KlineIcon::SellBelow);
        break;
    case KlineIcon::Add:
    case KlineIcon::AddAbove:
        badge(red, QStringLiteral("+"), which == KlineIcon::Add);
        break;
    case KlineIcon::Minus:
    case KlineIcon::MinusBelow:
        badge(green, QStringLiteral("-"), which == KlineIcon::MinusBelow);
        break;
    case KlineIcon::Bull:
    case KlineIcon::Bear: {
        const bool bull = which == KlineIcon::Bull;
        painter.setPen(Qt::NoPen);
        painter.setBrush(bull ? red : green);
        QPolygonF arrow;
        if (bull)
            arrow << QPointF(w / 2.0, 0) << QPointF(w, h * 0.5) << QPointF(w * 0.68, h * 0.5)
                  << QPointF(w * 0.68, h) << QPointF(w * 0.32, h) << QPointF(w * 0.32, h * 0.5)
                  << QPointF(0, h * 0.5);
        else
            arrow << QPointF(w * 0.32, 0) << QPointF(w * 0.68, 0) << QPointF(w * 0.68, h * 0.5)
                  << QPointF(w, h * 0.5) << QPointF(w / 2.0, h) << QPointF(0, h * 0.5)
                  << QPointF(w * 0.32, h * 0.5);
        painter.drawPolygon(arrow);
        break;
    }
    }
    return image;
}

} // namespace

const QImage &klineIcon(KlineIcon which)
{
    static const QImage icons[] = { drawIcon(KlineIcon::Buy), drawIcon(KlineIcon::Sell),
        drawIcon(KlineIcon::Add), drawIcon(KlineIcon::Minus), drawIcon(KlineIcon::Bear),
        drawIcon(KlineIcon::Bull), drawIcon(KlineIcon::BuyAbove), drawIcon(KlineIcon::SellBelow),
        drawIcon(KlineIcon::AddAbove), drawIcon(KlineIcon::MinusBelow) };
    return icons[int(which)];
}

KlineCandleView::KlineCandleView(QWidget *parent)
    : QWidget(parent)
{ }

KlineCandleView::~KlineCandleView()
{
    delete bollModel;
    delete maModel;
}

void KlineCandleView::layoutFor(int w, int h)
{
    visibleCount = qint64((w - leftMargin - rightMargin) / (candleWidth + 2.0));
    if (visibleCount < 0)
        visibleCount = 0;
    drawIndex = std::max<qint64>(bars().size() - visibleCount, 0);
    chartWidth = w - leftMargin - rightMargin;
    gridRows = h >= 601 ? 12 : (h >= 301 ? 6 : 3);
    rowHeight = (h - topMargin - 10) / gridRows;
}

void KlineCandleView::resizeEvent(QResizeEvent *)
{
    layoutFor(width(), height());
    reCalculate();
    update();
}

void KlineCandleView::setKLineDesc(const QVector<KlineDescModel> &list, bool keepPosition)
{
    if (keepPosition) {
        m_bars.assign(list);
        reCalculate();
        return;
    }
    visibleCount
        = std::max<qint64>(qint64((width() - leftMargin - rightMargin) / (candleWidth + 2.0)), 0);
    m_bars.assign(list);
    drawIndex = std::max<qint64>(bars().size() - visibleCount, 0);
    reCalculate();
}

qint64 KlineCandleView::firstVisible() const
{
    return visibleCount > bars().size() ? 0 : drawIndex;
}

double KlineCandleView::priceY(double price) const
{
    const double h = plotHeight();
    const double range = double(topPrice) - double(bottomPrice);
    if (range == 0.0 || !std::isfinite(range) || !std::isfinite(price))
        return topMargin + h * 0.5;
    const double y = topMargin + float(topPrice - float(price)) * h / range;
    // Far outside the pane (a broken price) stays a finite, drawable row.
    return std::clamp(y, -1e6, 1e6);
}

void KlineCandleView::takePushedBars(const QVector<KlineDescModel> &list)
{
    m_bars.assign(list);
    calculateRange(true);
}

void KlineCandleView::reCalculate()
{
    calculateRange(false);
}

void KlineCandleView::calculateRange(bool pushed)
{
    gaps.clear();
    const qint64 n = bars().size();
    if (n == 0 || visibleCount <= 0)
        return;
    maxPrice = 0;
    minPrice = 2147483648.0f;
    topPrice = bottomPrice = 0;
    maxIndex = minIndex = 0;
    const qint64 s = firstVisible();
    const qint64 end = std::min(s + visibleCount, n);
    for (qint64 j = std::max<qint64>(s, 0); j < end; ++j) {
        const KlineDescModel &bar = bars().at(int(j));
        if (bar.high > maxPrice) {
            maxPrice = bar.high;
            maxIndex = j;
        }
        if (bar.low < minPrice) {
            minPrice = bar.low;
            minIndex = j;
        }
        if (j > 0) {
            const KlineDescModel &prev = bars().at(int(j - 1));
            if (bar.low > prev.high)
                gaps.append({ j, bar.low, prev.high, true });
            else if (prev.low > bar.high)
                gaps.append({ j, prev.low, bar.high, true });
        }
        for (KlineGap &gap : gaps) {
            if (bar.high >= gap.upper && gap.lower >= bar.low)
                gap.unfilled = false;
            else if (bar.low > gap.lower && gap.upper > bar.low)
                gap.upper = bar.low;
            else if (bar.high > gap.lower && gap.upper > bar.high)
                gap.lower = bar.high;
        }
    }
    if (masterSignalShow || longBullSignalShow) {
        for (qint64 j = std::max<qint64>(s, 0); j < s + visibleCount && j < trendParams.size();
             ++j) {
            for (const char *key : { "BUYSIG", "SELSIG" }) {
                const float value = float(readValue(trendParams.at(int(j)), key));
                maxPrice = std::max(maxPrice, value);
                minPrice = std::min(minPrice, value);
            }
        }
    }
    const float d = maxPrice - minPrice;
    const float pad = d == 0.0f ? maxPrice * 0.22f * 0.5f : (d / 0.78f - d) * 0.5f;
    topPrice = maxPrice + pad;
    bottomPrice = minPrice - pad;

    const float h = float(plotHeight());
    if (maShow && maModel) {
        const QString title = leftLabelHidden ? stockName : stockName + QStringLiteral("120分");
        const int titleWidth = QFontMetrics(QFont()).boundingRect(title).width();
        // The legend begins after the title as it is drawn, and its entries stay whole.
        const QFontMetricsF metrics(font());
        const double titleEnd = titleNameX(metrics.horizontalAdvance(klinePeriodName(klineType)))
            + metrics.horizontalAdvance(stockName);
        maModel->setBarOwner(m_bars.owner());
        if (pushed)
            maModel->takePushedBars(bars(), int(drawIndex), int(visibleCount));
        else
            maModel->calculate(bars(), int(drawIndex), int(visibleCount));
        maModel->setPos(
            int(leftMargin), int(topMargin), std::max(titleWidth, int(std::ceil(titleEnd)) - 10));
        maModel->legendRight = int(titleRight());
        maModel->legendLineRight = legendLineRight();
        maModel->legendRows = m_legendRows;
        maModel->titleEnd = int(std::ceil(titleEnd));
        maModel->nameStart = leftLabelHidden
            ? 0
            : int(titleNameX(metrics.horizontalAdvance(klinePeriodName(klineType))));
        maModel->setDrawHeight(h);
        maModel->setCandleSpace(candleSpace);
        maModel->setCandleWidth(candleWidth);
        maModel->setSelectIndex(int(selectedIndex));
        if (maModel->getMaxValue() > topPrice)
            topPrice = maModel->getMaxValue();
        else if (topPrice > maModel->getMaxValue())
            maModel->setMaxValue(topPrice);
        if (bottomPrice > maModel->getMinValue())
            bottomPrice = maModel->getMinValue();
        else if (maModel->getMinValue() > bottomPrice)
            maModel->setMinValue(bottomPrice);
    }
    if (bollShow && bollModel) {
        bollModel->setBarOwner(m_bars.owner());
        if (pushed)
            bollModel->takePushedBars(bars(), int(drawIndex), int(visibleCount));
        else
            bollModel->calculate(bars(), int(drawIndex), int(visibleCount));
        bollModel->setPos(int(leftMargin), int(topMargin));
        bollModel->setDrawHeight(h);
        bollModel->setCandleSpace(candleSpace);
        bollModel->setCandleWidth(candleWidth);
        if (bollModel->getMaxValue() > topPrice)
            topPrice = bollModel->getMaxValue();
        else if (topPrice > bollModel->getMaxValue())
            bollModel->setMaxValue(topPrice);
        if (bottomPrice > bollModel->getMinValue())
            bottomPrice = bollModel->getMinValue();
        else if (bollModel->getMinValue() > bottomPrice)
            bollModel->setMinValue(bottomPrice);
    }
}

void KlineCandleView::setNeedsDisplay()
{
    update();
}

void KlineCandleView::clearKlineData()
{
    m_bars.clear();
    stockName.clear();
    secCode.clear();
    maxPrice = 0;
    minPrice = 2147483648.0f;
    topPrice = bottomPrice = 0;
    maxIndex = minIndex = 0;
}

void KlineCandleView::resetShowPrice()
{
    maxPrice = 0;
    minPrice = 2147483648.0f;
    topPrice = 0;
    bottomPrice = 1;
}

void KlineCandleView::setKlineBaseData(const RDQuoteSortDescModel &row)
{
    baseData = row;
    stockName = row.name;
    secCode = row.dtSecCode;
}

void KlineCandleView::setHeaderReservedRight(int pixels)
{
    if (pixels == headerReservedRight)
        return;
    headerReservedRight = pixels;
    if (maModel)
        maModel->legendRight = int(titleRight());
    update(0, 0, width(), int(topMargin));
}

int KlineCandleView::legendRowsFor(int width) const
{
    QFont legend;
    legend.setPixelSize(13);
    const QFontMetrics entries(legend);
    const QFontMetrics title(font());
    const double name = titleNameX(title.horizontalAdvance(klinePeriodName(klineType)))
        + title.horizontalAdvance(QStringLiteral("股票名称"));
    // The entries at their usual places after the title, and from the left on the lines under
    // it, which reach further right than the title's.
    const double rights[]
        = { width - 1.0 - headerReservedRight, double(width - kLegendLineMargin) };
    double x = name + 20;
    int rows = 1;
    for (const char *entry :
        { "MA5:0000.00", "MA10:0000.00", "MA20:0000.00", "MA30:0000.00", "MA60:0000.00" }) {
        const int advance = entries.horizontalAdvance(QLatin1String(entry));
        if (x + advance > rights[rows > 1 ? 1 : 0]) {
            ++rows;
            x = leftMargin;
        }
        x += advance + 10;
    }
    return std::min(rows, kMostLegendRows);
}

void KlineCandleView::setLegendRows(int rows)
{
    m_legendRows = std::clamp(rows, 1, kMostLegendRows);
    topMargin = kTitleTop + (m_legendRows - 1) * MAModel::kLegendLineHeight;
}

void KlineCandleView::setStockNameAndCode(const QString &name, const QString &code)
{
    stockName = name;
    secCode = code;
}

void KlineCandleView::setMAShow(bool on)
{
    maShow = on;
    if (on) {
        bollShow = false;
        redBlueShow = false;
        if (!maModel)
            maModel = new MAModel;
    }
    reCalculate();
    update();
}

void KlineCandleView::setBoolShow(bool on)
{
    bollShow = on;
    if (on) {
        maShow = false;
        redBlueShow = false;
        if (!bollModel)
            bollModel = new BoolModel;
    }
    reCalculate();
    update();
}

void KlineCandleView::setRedBlueShow(bool on)
{
    redBlueShow = on;
    if (on) {
        maShow = false;
        bollShow = false;
    }
    reCalculate();
    update();
}

void KlineCandleView::setBullBearTrendParam(
    const QMap<int, QList<BullBearTrendSigParam>> &signalMap)
{
    const QList<BullBearTrendSigParam> list = signalMap.value(1);
    if (list.isEmpty())
        return;
    trendParams.clear();
    for (int i = list.size() - 1; i >= 0; --i)
        trendParams.append(list.at(i));
    reCalculate();
    update();
}

void KlineCandleView::setSigType(const QMap<int, int> &types)
{
    sigTypeKeys.clear();
    for (auto it = types.constBegin(); it != types.constEnd(); ++it) {
        if (it.value() == 5)
            sigTypeKeys.append(it.key());
    }
    update();
}

void KlineCandleView::setBullBearSimpleSignal(const QList<BullBearSimpleSignal> &list)
{
    const qint64 n = bars().size();
    if (n == 0)
        return;
    signalMarks.clear();
    simpleSignals.clear();
    signalMarks.append({ n - 1, 0, bars().last().close });
    for (int i = list.size() - 1; i >= 0; --i) {
        const BullBearSimpleSignal &signal = list.at(i);
        simpleSignals.append(signal);
        if (signal.eMarker != 0 || (signal.eBullBear != 1 && signal.eBullBear != 2))
            continue;
        for (qint64 j = n - 1; j >= 0; --j) {
            if (bars().at(int(j)).date == qint64(signal.iDate)) {
                signalMarks.append({ j, signal.eBullBear, signal.fPrice });
                break;
            }
        }
    }
    update();
}

void KlineCandleView::setDuoKongBSPoint(const QList<DuoKongBSPoint> &list)
{
    duoKongPoints = list;
    update();
}

void KlineCandleView::clearBullBearData()
{
    trendParams.clear();
    simpleSignals.clear();
    duoKongPoints.clear();
    signalMarks.clear();
}

void KlineCandleView::clearTrendSignalParam()
{
    trendParams.clear();
}

bool KlineCandleView::isLimitColoured() const
{
    if (!showUplimit || klineType != E_KLT_DAY)
        return false;
    const int type = StockUtil::getSecCodeFromDtSecCode(baseData.dtSecCode).type;
    return type == 1 || type == 7;
}

KlineCandleView::ViewState KlineCandleView::viewState() const
{
    return { topPrice, bottomPrice, drawIndex, visibleCount, maxIndex, minIndex };
}

QRegion KlineCandleView::pushRegion() const
{
    QRegion region(0, 0, width(), int(topMargin) + 1);
    const qint64 n = bars().size();
    const qint64 s = firstVisible();
    const int plotTop = int(topMargin);
    const int plotBottom = int(topMargin + plotHeight()) + 2;
    for (qint64 j = std::max<qint64>(n - 2, s); j < n; ++j) {
        const qint64 slot = j - s;
        if (slot < 0 || slot >= visibleCount)
            continue;
        const int left = int(std::floor(slotX(slot))) - 2;
        const int right = int(std::ceil(slotX(slot) + candleWidth)) + 2;
        region += QRect(left, plotTop, right - left, plotBottom - plotTop);
    }
    // With range and viewport unchanged a label changes only with the bar it belongs to; the
    // label of an older bar keeps its text and place (where it crosses the newest columns it
    // is painted again with them).
    ExtremeLabel label;
    if (maxIndex < n - 2 && minIndex < n - 2)
        return region;
    const QVector<QRectF> marks = rectsOf(placedMarks());
    if (maxIndex >= n - 2
        && extremeLabel(maxIndex, maxIndex < n ? bars().at(int(maxIndex)).high : 0, label, marks))
        region += label.bounds;
    if (minIndex >= n - 2
        && extremeLabel(minIndex, minIndex < n ? bars().at(int(minIndex)).low : 0, label, marks))
        region += label.bounds;
    return region;
}

void KlineCandleView::setOpaqueBackground(bool on)
{
    setAttribute(Qt::WA_OpaquePaintEvent, on);
    update();
}

const KlineCandleView::Colours &KlineCandleView::colours()
{
    // Parsed again only when the skin's strings change, not on every paint.
    const CacheManager *cache = CacheManager::instance();
    const QString *const sources[] = { &cache->upColor, &cache->fallCandleColor, &cache->downColor,
        &cache->indicatorLineColor, &cache->chartLineColor, &cache->backgroundColor };
    bool same = m_colours.skinId == cache->skinId;
    for (int i = 0; same && i < 6; ++i)
        same = m_colours.sources[i] == *sources[i];
    if (same)
        return m_colours;
    m_colours.skinId = cache->skinId;
    for (int i = 0; i < 6; ++i)
        m_colours.sources[i] = *sources[i];
    m_colours.rise = QColor(cache->upColor);
    m_colours.fallCandle = QColor(cache->fallCandleColor);
    m_colours.fall = QColor(cache->downColor);
    m_colours.title = QColor(cache->indicatorLineColor);
    m_colours.grid = QColor(cache->chartLineColor);
    m_colours.background = QColor(cache->backgroundColor);
    if (!m_colours.background.isValid())
        m_colours.background = Qt::black;
    return m_colours;
}

bool KlineCandleView::BackdropKey::operator==(const BackdropKey &other) const
{
    return size == other.size && pixelRatio == other.pixelRatio && opaque == other.opaque
        && dotted == other.dotted && grid == other.grid && background == other.background
        && left == other.left && top == other.top && width == other.width
        && rowHeight == other.rowHeight && rows == other.rows;
}

void KlineCandleView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion region = event->region();
    if (region.rectCount() <= 1) {
        m_paintBounds = region.boundingRect();
        // The overlays cull their drawing to an explicit clip only.
        if (m_paintBounds != rect())
            painter.setClipRect(m_paintBounds);
        paintContent(painter);
        return;
    }
    // A push invalidates the title line and the newest columns. The raster engine clips a
    // region of several rectangles far more slowly than one rectangle, and the overlays cull
    // their drawing to the painter's clip: one pass for the title line and one for the plot,
    // each clipped to the rectangle around what it repaints.
    const QRect title(0, 0, width(), int(topMargin) + 1);
    const QRect plot(0, title.bottom() + 1, width(), height());
    for (const QRect &band : { title, plot }) {
        const QRect clip = (region & band).boundingRect();
        if (clip.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        m_paintBounds = clip;
        paintContent(painter);
        painter.restore();
    }
}

void KlineCandleView::paintContent(QPainter &painter)
{
    drawBackdrop(painter);
    painter.save();
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool dayBars = klineType == E_KLT_DAY;
    if (m_paintBounds.top() <= topMargin)
        drawTitle(painter);
    drawMasterZZ(painter);
    if ((masterSignalShow || widthSignalShow) && dayBars)
        drawDuoKongPeriods(painter);
    if (m_paintBounds.right() >= leftMargin + chartWidth)
        drawPrice(painter);
    // Candles lie below the highest high (the top of the range leaves room above it): a paint
    // of the title line alone has none to draw.
    if (m_paintBounds.bottom() >= priceY(maxPrice) - 3)
        drawCandles(painter);
    const QVector<PlacedMark> marks = placedMarks();
    drawMaxAndMinPrice(painter, rectsOf(marks));
    if (redBlueShow && (masterSignalShow || longBullSignalShow || widthSignalShow) && dayBars)
        drawTrendSignal(painter);
    for (const PlacedMark &mark : marks)
        painter.drawImage(mark.rect, klineIcon(mark.icon));
    const qint64 n = bars().size();
    const qint64 from = visibleCount > n ? 0 : drawIndex;
    const qint64 count = visibleCount > n ? n : visibleCount;
    if (from >= 0) {
        if (maShow && maModel)
            maModel->draw(&painter, bars(), int(from), int(count));
        if (bollShow && bollModel)
            bollModel->draw(&painter, int(from), int(count));
        if (gapType != E_GAP_NONE)
            drawGaps(painter);
    }
    painter.restore();
}

// Background, border and grid lines change with size, skin and layout only: drawn once into a
// pixmap. A paint fills the background and copies only the strips around the lines.
void KlineCandleView::drawBackdrop(QPainter &painter)
{
    const Colours &skin = colours();
    const QPaintDevice *target = painter.paintEngine() && painter.paintEngine()->paintDevice()
        ? painter.paintEngine()->paintDevice()
        : painter.device();
    BackdropKey key;
    key.size = size();
    key.pixelRatio = target ? target->devicePixelRatioF() : 1.0;
    key.opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    key.dotted = CacheManager::instance()->skinId == 2;
    key.grid = skin.grid.rgba();
    key.background = skin.background.rgba();
    key.left = leftMargin;
    key.top = topMargin;
    key.width = chartWidth;
    key.rowHeight = rowHeight;
    key.rows = gridRows;
    if (m_backdrop.isNull() || !(key == m_backdropKey)) {
        m_backdropKey = key;
        m_backdrop = QPixmap(key.size * key.pixelRatio);
        m_backdrop.setDevicePixelRatio(key.pixelRatio);
        if (key.opaque)
            m_backdrop.fill(skin.background);
        else
            m_backdrop.fill(Qt::transparent);
        QPainter backdrop(&m_backdrop);
        backdrop.translate(0.5, 0.5);
        backdrop.setRenderHint(QPainter::Antialiasing, true);
        drawBorders(backdrop);
        // Every line with a pixel of margin on each side of its antialiased edges.
        const double l = leftMargin, t = topMargin, w = chartWidth, h = plotHeight();
        const int left = int(std::floor(l)) - 2;
        const int right = int(std::ceil(l + w)) + 3;
        const int top = int(std::floor(t)) - 2;
        const int bottom = int(std::ceil(t + h)) + 3;
        QRegion strips;
        for (int i = 0; i <= gridRows; ++i) {
            const double y = i < gridRows ? t + i * rowHeight : t + h;
            strips += QRect(left, int(std::floor(y)) - 2, right - left, 5);
        }
        strips += QRect(left, top, 5, bottom - top);
        strips += QRect(int(std::floor(l + w)) - 2, top, 5, bottom - top);
        m_backdropStrips.clear();
        const QRegion inside = strips & QRect(QPoint(), key.size);
        for (const QRect &strip : inside)
            m_backdropStrips.append(strip);
    }
    if (key.opaque)
        painter.fillRect(m_paintBounds, skin.background);
    for (const QRect &strip : qAsConst(m_backdropStrips)) {
        const QRect part = strip & m_paintBounds;
        if (part.isEmpty())
            continue;
        painter.drawPixmap(part.topLeft(), m_backdrop,
            QRectF(QPointF(part.topLeft()) * key.pixelRatio, QSizeF(part.size()) * key.pixelRatio));
    }
}

KlineCandleView::CachedText::CachedText() = default;
KlineCandleView::CachedText::~CachedText() = default;

void KlineCandleView::CachedText::prepare(QPainter &painter, const QString &value)
{
    const QFont &current = painter.font();
    const int currentDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!layout || value != text || currentDpi != dpi || !(current == font)) {
        text = value;
        font = current;
        dpi = currentDpi;
        layout = std::make_unique<QTextLayout>(value, current, painter.device());
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        layout->endLayout();
        line.setPosition(QPointF());
        ascent = line.ascent();
        advance = QFontMetricsF(current).horizontalAdvance(value);
    }
}

void KlineCandleView::CachedText::draw(
    QPainter &painter, const QPointF &baseline, const QString &value)
{
    if (value.isEmpty())
        return;
    prepare(painter, value);
    layout->draw(&painter, QPointF(baseline.x(), baseline.y() - ascent));
}

double KlineCandleView::titleNameX(qreal periodAdvance) const
{
    if (leftLabelHidden)
        return 10;
    // A period label wider than its 35 pixels pushes the name on instead of touching it.
    return std::max(45.0, 10 + periodAdvance + 6);
}

void KlineCandleView::drawTitle(QPainter &painter)
{
    // Measured in the painter's font, as drawn: it may differ from the widget's in resolution.
    const QFont font = painter.font();
    const double nameX = titleNameX(m_measures.advance(font, klinePeriodName(klineType)));
    const auto fits = [&](double x, const QString &text) {
        return x + m_measures.advance(font, text) <= titleRight();
    };
    if (!leftLabelHidden) {
        const QString period = klinePeriodName(klineType);
        if (!fits(10, period))
            return;
        painter.setPen(colours().title);
        m_titleTexts[0].draw(painter, QPointF(10, 18), period);
    }
    if (!fits(nameX, stockName))
        return;
    // Where the moving averages would not all fit after the name, they stand over its place: an
    // average left out is shown nowhere, the name by the page around the chart (the side
    // panel's head, the selected row).
    if (maShow && maModel) {
        const qint64 n = bars().size();
        const qint64 from = visibleCount > n ? 0 : drawIndex;
        const qint64 count = visibleCount > n ? n : visibleCount;
        if (from >= 0 && maModel->legendCoversName(&painter, bars(), int(from), int(count)))
            return;
    }
    painter.setPen(kCandleNeutral);
    m_titleTexts[1].draw(painter, QPointF(nameX, 18), stockName);
}

void KlineCandleView::drawBorders(QPainter &painter)
{
    const QColor grid(m_backdropKey.grid);
    const double l = leftMargin, t = topMargin, w = chartWidth, h = plotHeight();
    painter.setPen(QPen(grid, 1.0));
    painter.drawLine(QPointF(l, t), QPointF(l + w, t));
    painter.drawLine(QPointF(l + w, t), QPointF(l + w, t + h));
    painter.drawLine(QPointF(l + w, t + h), QPointF(l, t + h));
    painter.drawLine(QPointF(l, t + h), QPointF(l, t));
    QPen gridPen(grid, 1.0, m_backdropKey.dotted ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap,
        Qt::BevelJoin);
    painter.setPen(gridPen);
    for (int i = 0; i < gridRows; ++i)
        painter.drawLine(QPointF(l, t + i * rowHeight), QPointF(l + w, t + i * rowHeight));
}

void KlineCandleView::drawPrice(QPainter &painter)
{
    painter.setPen(colours().rise);
    // Without bars (no security chosen yet) the scale has no levels: none read 0.00.
    if (gridRows <= 0 || bars().isEmpty())
        return;
    // Four-digit index levels with two decimals fit the axis at this size.
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const double step = (double(topPrice) - double(bottomPrice)) / gridRows;
    if (!std::isfinite(step) || topPrice < bottomPrice) {
        painter.restore();
        return;
    }
    for (int i = 0; i < gridRows && i < int(std::size(m_priceTexts)); ++i) {
        // A level wider than the margin moves left rather than run to the edge, where a host's
        // frame (the watch list's, at the window's edge) would cover its last digit.
        // Measured once per text and font, with the shaping the label keeps for drawing.
        const QString text = DisplayRules::scaleText(topPrice - i * step);
        CachedText &label = m_priceTexts[i];
        label.prepare(painter, text);
        label.draw(painter,
            QPointF(fittedX(label.advance, leftMargin + chartWidth + 10, width() - kLabelEdgeRoom),
                topMargin + 5 + i * rowHeight),
            text);
    }
    painter.restore();
}

void KlineCandleView::drawCandles(QPainter &painter)
{
    const Colours &skin = colours();
    const qint64 n = bars().size();
    const qint64 s = firstVisible();
    const bool limits = isLimitColoured();
    const double h = plotHeight();
    const double range = double(topPrice) - double(bottomPrice);
    const bool drawable = range != 0.0 && std::isfinite(range);
    const double step = candleWidth + candleSpace;
    qint64 first = 0;
    qint64 last = std::min(visibleCount, n) - 1;
    if (step > 0 && !m_paintBounds.isNull()) {
        // Only the slots whose candle, widened by the antialiased edge, meets the paint.
        first = std::max<qint64>(
            0, qint64(std::floor((m_paintBounds.left() - 3 - leftMargin - candleWidth) / step)));
        last = std::min<qint64>(
            last, qint64(std::ceil((m_paintBounds.right() + 3 - leftMargin) / step)));
    }

    // A body is outlined with a 1.1-px pen centred on the edges of its whole-pixel rectangle:
    // the edges cover their pixel rows and columns entirely (and a twentieth of a pixel
    // beside them, which no eye tells apart). Such bodies are filled as whole-pixel rectangles
    // without antialiasing; wicks (1.4 px, square ends) and the bodies of candles one pixel
    // wide or less are antialiased lines, gathered per colour and drawn in one call each.
    // Antialiased outlines and a pen per candle sent every candle through the general stroker.
    enum { Rise, FallCandle, Fall, Title, ColourCount };
    const QColor colourOf[ColourCount] = { skin.rise, skin.fallCandle, skin.fall, skin.title };
    QVector<QRect> bodies[ColourCount];
    QVector<QLineF> thinBodies[ColourCount];
    QVector<QLineF> wicks[ColourCount];
    const QTransform &transform = painter.worldTransform();
    for (qint64 k = first; k <= last; ++k) {
        const qint64 j = s + k;
        if (j >= n)
            break;
        if (j < 0)
            continue;
        const KlineDescModel &bar = bars().at(int(j));
        int colour = FallCandle;
        bool hollow = false;
        if (bar.close > bar.open
            || (bar.close == bar.open && j > 0 && bar.open > bars().at(int(j - 1)).close)) {
            colour = Rise;
            hollow = true;
        }
        if (limits) {
            if (bar.limitDown != 0
                && (bar.close <= bar.limitDown || std::fabs(bar.close - bar.limitDown) <= 1e-6f)) {
                colour = Fall;
                hollow = false;
            } else if (bar.limitUp != 0
                && (bar.close >= bar.limitUp || std::fabs(bar.close - bar.limitUp) <= 1e-6f)) {
                colour = Title;
                hollow = false;
            }
        }
        const float top = std::max(bar.open, bar.close);
        const float bottom = std::min(bar.open, bar.close);
        const double x = slotX(k);
        const double bodyHeight = drawable ? (top - bottom) * h / range : 0.0;
        const double topY = priceY(top);
        const double cx = x + candleWidth * 0.5;
        if (candleWidth > 1) {
            // The pixels the outline covers, both edges included.
            const QRect outer(
                int(x), int(topY), int(candleWidth) + 1, int(std::clamp(bodyHeight, 0.0, 1e6)) + 1);
            QVector<QRect> &out = bodies[colour];
            if (!hollow || outer.width() <= 2 || outer.height() <= 2) {
                out.append(outer);
            } else {
                out.append(QRect(outer.left(), outer.top(), outer.width(), 1));
                out.append(QRect(outer.left(), outer.bottom(), outer.width(), 1));
                out.append(QRect(outer.left(), outer.top() + 1, 1, outer.height() - 2));
                out.append(QRect(outer.right(), outer.top() + 1, 1, outer.height() - 2));
            }
        } else {
            thinBodies[colour].append(QLineF(cx, topY, cx, topY + bodyHeight));
        }
        if (bar.high != bar.low) {
            if (bar.high != top)
                wicks[colour].append(QLineF(cx, priceY(bar.high), cx, topY - 1));
            if (bar.low != bottom)
                wicks[colour].append(QLineF(cx, priceY(bottom), cx, priceY(bar.low)));
        }
    }

    painter.save();
    // Whole pixels: the half-pixel shift of the strokes does not apply to fills.
    painter.setWorldTransform(QTransform::fromTranslate(-0.5, -0.5) * transform);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (int c = 0; c < ColourCount; ++c) {
        if (bodies[c].isEmpty())
            continue;
        painter.setBrush(colourOf[c]);
        painter.drawRects(bodies[c]);
    }
    painter.restore();
    for (int c = 0; c < ColourCount; ++c) {
        if (!thinBodies[c].isEmpty()) {
            painter.setPen(QPen(colourOf[c], 1.1));
            painter.drawLines(thinBodies[c]);
        }
        if (!wicks[c].isEmpty()) {
            painter.setPen(QPen(colourOf[c], 1.4));
            painter.drawLines(wicks[c]);
        }
    }
}

bool KlineCandleView::extremeLabel(
    qint64 index, float value, ExtremeLabel &label, const QVector<QRectF> &marks) const
{
    if (index < 0 || index >= bars().size())
        return false;
    const QFontMetrics metrics = fontMetrics();
    if (!(m_boundsFont == font()) || m_textBounds.size() > 16) {
        m_boundsFont = font();
        m_textBounds.clear();
    }
    const auto bounds = [&](const QString &text) {
        auto it = m_textBounds.constFind(text);
        if (it == m_textBounds.constEnd())
            it = m_textBounds.insert(text, metrics.boundingRect(text));
        return *it;
    };
    const double y = priceY(value);
    const double cx
        = leftMargin + (candleWidth + candleSpace) * (index - firstVisible()) + candleWidth * 0.5;
    const QRect measured = bounds(QString::number(value, 'g', 6));
    const int tw = measured.width();
    const double baseline = std::clamp(y - int(measured.top() / 2), 0.0, double(height() - 1));
    label.text = QString::number(value, 'f', 2);
    const int textWidth = bounds(label.text).width();
    // The text to the right of the bar, or to its left, gap pixels from its centre.
    const auto place = [&](bool right, double gap) {
        const double textX = right ? cx + gap : cx - gap - tw;
        label.textOrigin = QPointF(textX, baseline);
        label.leader = QLineF(cx, y, right ? cx + gap : cx - gap, y);
        label.bounds
            = QRect(int(std::min(textX, cx)) - 2, int(std::min(baseline - metrics.ascent(), y)) - 2,
                int(std::max(textX + textWidth, cx) - std::min(textX, cx)) + 5,
                int(std::max(double(metrics.height()), std::fabs(baseline - y) + metrics.height()))
                    + 5);
    };
    const double plotRight = width() - 1 - leftMargin - rightMargin;
    const bool roomRight = cx + 10 + tw <= plotRight;
    place(roomRight, 10);
    // A mark near the bar (its own, or a neighbour's at about the same price) would cover the
    // text: the text takes the bar's other side, or a longer leader past the marks.
    const auto textBox = [&] {
        return QRectF(label.textOrigin.x(), label.textOrigin.y() - metrics.ascent(), textWidth,
            metrics.height());
    };
    const auto coveredBy = [&marks](const QRectF &text) {
        QRectF covering;
        for (const QRectF &mark : marks) {
            if (mark.intersects(text))
                covering |= mark;
        }
        return covering;
    };
    if (coveredBy(textBox()).isEmpty())
        return true;
    const ExtremeLabel first = label;
    for (const bool right : { !roomRight, roomRight }) {
        double gap = 10;
        for (int tries = 0; tries < 4; ++tries) {
            place(right, gap);
            const QRectF text = textBox();
            if (text.left() < leftMargin || text.right() > plotRight)
                break;
            const QRectF cover = coveredBy(text);
            if (cover.isEmpty())
                return true;
            // The text then ends 3 pixels off the marks (on the left, its width as drawn).
            gap = right ? cover.right() + 3 - cx : cx - tw + textWidth - (cover.left() - 3);
        }
    }
    label = first;
    return true;
}

void KlineCandleView::drawMaxAndMinPrice(QPainter &painter, const QVector<QRectF> &marks)
{
    const qint64 n = bars().size();
    if (n == 0)
        return;
    const QPen textPen(kCandleNeutral, 1.1);
    const QPen leaderPen(kCandleNeutral, 1.0, Qt::DotLine);
    ExtremeLabel label;
    const auto draw = [&](qint64 index, float value, CachedText &cached) {
        if (!extremeLabel(index, value, label, marks)
            || !label.bounds.adjusted(-4, -4, 4, 4).intersects(m_paintBounds))
            return;
        painter.setPen(textPen);
        cached.draw(painter, label.textOrigin, label.text);
        painter.setPen(leaderPen);
        painter.drawLine(label.leader);
    };
    draw(minIndex, minIndex >= 0 && minIndex < n ? bars().at(int(minIndex)).low : 0,
        m_extremeTexts[0]);
    draw(maxIndex, maxIndex >= 0 && maxIndex < n ? bars().at(int(maxIndex)).high : 0,
        m_extremeTexts[1]);
}

void KlineCandleView::drawGaps(QPainter &painter)
{
    if (gaps.isEmpty() || bars().isEmpty())
        return;
    QFont font(QStringLiteral("DIN"));
    font.setPointSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const qint64 s = firstVisible();
    const double end = leftMargin + (candleWidth + candleSpace) * visibleCount;
    int remaining = gapType;
    for (int i = gaps.size() - 1; i >= 0; --i) {
        const KlineGap &gap = gaps.at(i);
        if (!gap.unfilled)
            continue;
        if (remaining <= 0)
            break;
        const double x
            = leftMargin + (candleWidth + candleSpace) * (gap.barIndex - s) + candleWidth * 0.5;
        const double yU = priceY(gap.upper), yL = priceY(gap.lower);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 0x4D));
        const int bandWidth = std::max(int(std::fabs(end - x)), 1);
        painter.drawRect(QRect(int(x), int(yU), bandWidth, std::max(int(std::fabs(yL - yU)), 1)));
        const QString text = QString::number(gap.lower, 'f', 2) + QLatin1Char('-')
            + QString::number(gap.upper, 'f', 2);
        QRect textRect = metrics.boundingRect(text);
        textRect.moveTopLeft(QPoint(int(x), int(yL)));
        if (textRect.width() > bandWidth)
            textRect.setWidth(bandWidth);
        painter.setPen(kCandleNeutral);
        painter.drawText(textRect, 0, text);
        --remaining;
    }
}

void KlineCandleView::drawTrendSignal(QPainter &painter)
{
    const CacheManager *cache = CacheManager::instance();
    const qint64 n = bars().size();
    const qint64 s = firstVisible();
    const qint64 size = trendParams.size();
    const double h = plotHeight();
    const double range = double(topPrice) - double(bottomPrice);
    if (range == 0.0 || !std::isfinite(range))
        return;
    for (qint64 t = 0; t < std::min(visibleCount, n); ++t) {
        const qint64 p = s + t - (n - size);
        if (p < 0)
            continue;
        if (p >= size)
            break;
        const BullBearTrendSigParam &param = trendParams.at(int(p));
        float upper = 0, lower = 0;
        QColor colour;
        // The long/short series names its bull continuation "BUCONTINUE".
        if (readValue(param, "BUYCONTINUE") == 1.0 || readValue(param, "BUCONTINUE") == 1.0) {
            colour = QColor(cache->trendSignalRedColor);
            upper = float(readValue(param, "BUYSIG"));
            lower = float(readValue(param, "SELSIG"));
        } else if (readValue(param, "SELCONTINUE") == 1.0) {
            colour = QColor(cache->trendSignalBlueColor);
            upper = float(readValue(param, "SELSIG"));
            lower = float(readValue(param, "BUYSIG"));
        } else {
            continue;
        }
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawRect(QRect(int(slotX(t)), int(priceY(upper)), int(candleWidth),
            int(std::clamp((upper - lower) * h / range, -1e6, 1e6))));
    }
}

// result: 0 none, 1 profit, 2 avoided loss.
void KlineCandleView::drawPeriodBand(
    QPainter &painter, double x0, double w, int result, double percent)
{
    const CacheManager *cache = CacheManager::instance();
    const QColor background(cache->backgroundColor);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, background);
    if (result == 1)
        gradient.setColorAt(1, QColor(0x5a, 0x05, 0x05));
    else if (result == 2)
        gradient.setColorAt(1, QColor(0x0b, 0x3f, 0x1f));
    painter.setPen(background);
    painter.setBrush(gradient);
    painter.drawRect(QRect(int(x0), int(topMargin), int(w), int(plotHeight())));
    if (result == 0)
        return;
    const QString text = (result == 1 ? QStringLiteral("获利") : QStringLiteral("避损"))
        + QString::number(percent, 'f', 2) + QLatin1Char('%');
    painter.setPen(QColor(result == 1 ? cache->upColor : cache->downColor));
    painter.drawText(QPointF(x0 + w * 0.5 - 30, topMargin + plotHeight() - 5), text);
}

void KlineCandleView::drawMasterZZ(QPainter &painter)
{
    if (selectedIndex < 0 || !longBullSignalShow || !cursorInside || signalMarks.size() < 2)
        return;
    const qint64 n = bars().size();
    const qint64 target = selectedIndex + drawIndex;
    for (int k = 1; k < signalMarks.size(); ++k) {
        const SignalMark &a = signalMarks.at(k);
        const SignalMark &b = signalMarks.at(k - 1);
        if (!(a.barIndex <= target && target <= b.barIndex))
            continue;
        periodStartSlot = a.barIndex - drawIndex;
        periodEndSlot = b.barIndex - drawIndex;
        // A signal without a price has no ratio.
        const double ratio = a.price != 0.0f ? (double(b.price) - a.price) / a.price : 0.0;
        double x0 = 0;
        qint64 m = 0;
        if (periodStartSlot >= 0) {
            x0 = centreX(periodStartSlot);
            m = periodEndSlot - periodStartSlot;
        } else {
            x0 = leftMargin;
            periodStartSlot = 0;
            m = periodEndSlot;
        }
        if (periodEndSlot - periodStartSlot > visibleCount) {
            periodEndSlot = visibleCount;
            m = visibleCount - periodStartSlot;
        }
        double w = (candleWidth + candleSpace) * m;
        if (periodEndSlot == n - 1 - drawIndex)
            w += candleWidth;
        const double right = leftMargin + chartWidth;
        if (x0 + w > right)
            w = right - x0;
        int result = 0;
        double percent = 0;
        if (a.price != 0.0f && a.direction == 1 && ratio > 0) {
            result = 1;
            percent = ratio * 100;
        } else if (a.price != 0.0f && a.direction == 2 && ratio < 0) {
            result = 2;
            percent = -ratio * 100;
        }
        drawPeriodBand(painter, x0, w, result, percent);
        return;
    }
}

void KlineCandleView::drawDuoKongPeriods(QPainter &painter)
{
    if (selectedIndex < 0 || duoKongPoints.isEmpty() || bars().isEmpty())
        return;
    const qint64 n = bars().size();
    const double right = leftMargin + chartWidth;
    const float newestClose = bars().last().close;
    for (int i = 0; i < duoKongPoints.size(); ++i) {
        const DuoKongBSPoint &p = duoKongPoints.at(i);
        const DuoKongBSPoint &next = i + 1 < duoKongPoints.size() ? duoKongPoints.at(i + 1) : p;
        qint64 ts = -1;
        double x0 = 0;
        for (qint64 j = std::max<qint64>(drawIndex, 0); j < n; ++j) {
            const qint64 t = j - drawIndex;
            const qint64 date = bars().at(int(j)).date;
            if (ts < 0) {
                if (date != qint64(p.iDate))
                    continue;
                const bool valid = (p.ePointType == 1 && p.fPeriodChg > 0)
                    || (p.ePointType == 2 && p.fPeriodChg < 0);
                if (!valid)
                    break;
                ts = t;
                x0 = centreX(ts);
            }
            if (p.iDate == next.iDate && ts < selectedIndex && selectedIndex < t) {
                int result = 0;
                if (p.ePointType == 1 && newestClose > p.fPrice)
                    result = 1;
                else if (p.ePointType == 2 && p.fPrice > newestClose)
                    result = 2;
                if (result != 0) {
                    const double w = std::min(centreX(n - 1 - drawIndex), right) - x0;
                    drawPeriodBand(painter, x0, w, result,
                        result == 1 ? p.fPeriodChg * 100.0 : -p.fPeriodChg * 100.0);
                }
                break;
            }
            if (date == qint64(next.iDate) && ts < selectedIndex && selectedIndex < t) {
                const double w = std::min(centreX(t), right) - x0;
                if (next.ePointType == 2)
                    drawPeriodBand(painter, x0, w, 1, p.fPeriodChg * 100.0);
                else if (next.ePointType == 1)
                    drawPeriodBand(painter, x0, w, 2, -p.fPeriodChg * 100.0);
                break;
            }
        }
    }
}

QVector<QRectF> KlineCandleView::extremeLabelBounds() const
{
    QVector<QRectF> bounds;
    const qint64 n = bars().size();
    ExtremeLabel label;
    if (maxIndex >= 0 && maxIndex < n
        && extremeLabel(maxIndex, bars().at(int(maxIndex)).high, label))
        bounds << QRectF(label.bounds);
    if (minIndex >= 0 && minIndex < n
        && extremeLabel(minIndex, bars().at(int(minIndex)).low, label))
        bounds << QRectF(label.bounds);
    return bounds;
}

QVector<KlineCandleView::PlacedMark> KlineCandleView::placedMarks() const
{
    QVector<PlacedMark> marks;
    if (klineType != E_KLT_DAY || !(masterSignalShow || widthSignalShow || longBullSignalShow))
        return marks;
    const qint64 n = bars().size();
    const double right = leftMargin + chartWidth;
    const QRectF plot(leftMargin, topMargin, chartWidth, plotHeight());
    const QVector<QRectF> keepClear = extremeLabelBounds();
    // Of a mark that points at its bar from its usual side, or from the other; never over the
    // title line, where a bar near the top of a short pane would put it.
    const auto place = [&](const QRectF &usual, const QRectF &other, KlineIcon icon,
                           KlineIcon otherIcon) {
        const bool swap = KlineLayout::markerSwapsSide(usual, other, plot, keepClear);
        marks.append(
            { KlineLayout::markerInPlot(swap ? other : usual, plot), swap ? otherIcon : icon });
    };
    if (masterSignalShow || widthSignalShow) {
        for (const DuoKongBSPoint &point : duoKongPoints) {
            for (qint64 j = std::max<qint64>(drawIndex, 0); j < n; ++j) {
                const KlineDescModel &bar = bars().at(int(j));
                if (bar.date != qint64(point.iDate))
                    continue;
                const double cx = centreX(j - drawIndex);
                if (cx >= right)
                    continue;
                const QRectF below(cx - 9, priceY(bar.low) + 3, 18, 40);
                const QRectF above(cx - 9, priceY(bar.high) - 30, 18, 40);
                if (point.ePointType == 1)
                    place(below, above, KlineIcon::Buy, KlineIcon::BuyAbove);
                else if (point.ePointType == 2)
                    place(above, below, KlineIcon::Sell, KlineIcon::SellBelow);
            }
        }
    }
    if (!longBullSignalShow)
        return marks;
    for (const BullBearSimpleSignal &signal : simpleSignals) {
        for (qint64 j = std::max<qint64>(drawIndex, 0); j < n; ++j) {
            const KlineDescModel &bar = bars().at(int(j));
            if (bar.date != qint64(signal.iDate))
                continue;
            const double cx = centreX(j - drawIndex);
            if (cx - 8 < right - 16) {
                const QRectF below(cx - 8, priceY(bar.low) + 3, 16, 27);
                const QRectF above(cx - 8, priceY(bar.high) - 30, 16, 27);
                if (signal.eMarker == 1)
                    place(below, above, KlineIcon::Add, KlineIcon::AddAbove);
                else if (signal.eMarker == 2)
                    place(above, below, KlineIcon::Minus, KlineIcon::MinusBelow);
                else if (signal.eMarker == 0 && signal.eBullBear == 2)
                    marks.append({ KlineLayout::markerInPlot(
                                       QRectF(cx - 10, priceY(bar.high) - 29, 21, 26), plot),
                        KlineIcon::Bear });
                else if (signal.eMarker == 0 && signal.eBullBear == 1)
                    marks.append({ KlineLayout::markerInPlot(
                                       QRectF(cx - 10, priceY(bar.low) + 2, 21, 26), plot),
                        KlineIcon::Bull });
            }
            break;
        }
    }
    return marks;
}

QVector<QRectF> KlineCandleView::rectsOf(const QVector<PlacedMark> &marks)
{
    QVector<QRectF> rects;
    rects.reserve(marks.size());
    for (const PlacedMark &mark : marks)
        rects.append(mark.rect);
    return rects;
}

} // namespace Viroz

#include "moc_klinecandleview.cpp"
