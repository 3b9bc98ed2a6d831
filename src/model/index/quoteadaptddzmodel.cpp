/*
 * Computes one net hot-money figure per record, scaled by lot size times circulating shares, and
 * draws the figures as bars around a zero line with 5, 10 and 20 period averages. Either
 * calculate() fills netList, then caches the averages, then fits the value range to the visible
 * window; draw() only reads these results. The order matters, because the averages and the range
 * are derived from netList and do not follow later changes to it. Until a range has been set,
 * draw() paints nothing.
 */
#include "model/index/quoteadaptddzmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QBrush>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

namespace {

// A float figure truncated toward zero; figures that no 64-bit integer holds count as 0.
qint64 truncated(float value)
{
    // The limit lies just below 2^63, about 9.22e18, so what passes fits the conversion.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18f)
        return 0;
    return qint64(value);
}

// a − b + c − d of the wire integers; in double when 64 bits would overflow.
double netOf(qint64 a, qint64 b, qint64 c, qint64 d)
{
    qint64 first = 0;
    qint64 second = 0;
    qint64 total = 0;
    // Integers keep the result exact for as long as possible; a double alone would lose units
    // beyond 2^53 before the subtraction.
    if (__builtin_sub_overflow(a, b, &first) || __builtin_sub_overflow(c, d, &second)
        || __builtin_add_overflow(first, second, &total))
        return double(a) - double(b) + double(c) - double(d);
    return double(total);
}

} // namespace

QString hotMoneyAmountText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return QStringLiteral("0.00");
    const qint64 t = qint64(value);
    if (t == 0)
        return QStringLiteral("0.00");
    // The unit is chosen on the undivided figure but the text shows a hundredth of it: 1000000
    // gives 10000 and reads 1.00万, 10000000000 reads 1.00亿, and 12345 reads 123.
    const qint64 q = t / 100;
    if (t >= 10000000000LL)
        return QString::number(double(q) / 1e8, 'f', 2) + QStringLiteral("亿");
    if (t >= 1000000)
        return QString::number(double(q) / 1e4, 'f', 2) + QStringLiteral("万");
    return QString::number(q);
}

// Zero is the single mark for "no scale": a product that is not finite is folded into it, so
// callers need only one test before dividing.
double QuoteAdaptDDZModel::scaleBase() const
{
    const double base = double(baseQuoteInfo.lotSize) * double(baseQuoteInfo.circShares);
    return std::isfinite(base) ? base : 0.0;
}

void QuoteAdaptDDZModel::calculate(QList<CapitalDDZDesc> records, int from, int count)
{
    const double base = scaleBase();
    const float preClose = baseQuoteInfo.preClose;
    // Without a snapshot (no circulating shares, hand size or previous close) the figures have
    // no scale: the pane stays as it was.
    if (records.isEmpty() || baseQuoteInfo.circShares == 0 || base == 0 || !(preClose != 0)
        || !std::isfinite(preClose))
        return;
    netList.clear();
    for (const CapitalDDZDesc &record : records) {
        // Each side is truncated before the subtraction: 9.1 bought and 5.9 sold net to 9 - 5 = 4,
        // not to 3.
        const qint64 buying = truncated((record.fMainBuy1 + record.fMainBuy2) / preClose);
        const qint64 selling = truncated((record.fMainSell1 + record.fMainSell2) / preClose);
        // With a lot size of 100, 1000 circulating shares, 300 bought and 100 sold, the entry is
        // 200 * 2 / 100000 = 0.004.
        netList.append(netOf(buying, selling, 0, 0) * 2 / base);
    }
    computeAverages();
    fitRange(from, count);
}

void QuoteAdaptDDZModel::calculate(QList<CapitalAllDDZDesc> records, int from, int count)
{
    // This kind clears before its checks, so a call without records or scale leaves an empty
    // series. Computing averages of the empty list drops the cached ones, which would otherwise
    // outlive their entries.
    netList.clear();
    computeAverages();
    const double base = scaleBase();
    if (records.isEmpty() || std::fabs(baseQuoteInfo.circShares) <= 1e-6f || base == 0)
        return;
    // The arguments alternate buy and sell, giving (buy1 - sell1) + (buy2 - sell2). The previous
    // close plays no part for this kind.
    for (const CapitalAllDDZDesc &record : records)
        netList.append(netOf(record.lBuy1, record.lSell1, record.lBuy2, record.lSell2) * 2 / base);
    computeAverages();
    fitRange(from, count);
}

void QuoteAdaptDDZModel::fitRange(int from, int count)
{
    resetRange();
    // The window is cut to the series, in 64 bits so that from plus count cannot overflow: from 90
    // with count 20 over 100 entries covers 90 to 99.
    const qint64 end = std::min<qint64>(qint64(from) + std::max(count, 0), netList.size());
    for (qint64 i = std::max(from, 0); i < end; ++i)
        widen(netList.at(int(i)));
    // A window holding no entry leaves the range unset, which makes draw() paint nothing.
    if (!isRangeSet())
        return;
    // A flat range still needs a height: stretch it to 0 or by one unit.
    if (std::fabs(maxValue - minValue) < 0.01) {
        // Values all at 0 get the range 0 to 1, all at 5 get 0 to 5, and all at -3 get -4 to -3.
        if (std::fabs(float(maxValue)) <= 1e-6f)
            maxValue += 1;
        else if (maxValue > 0)
            minValue = 0;
        else
            minValue = maxValue - 1;
    }
}

// Must run after every change to netList, because movingAverage() reads only this cache. Slot 0
// belongs to entry period - 1, the first with a full window, so seven entries give three 5-period
// averages.
void QuoteAdaptDDZModel::computeAverages()
{
    static constexpr int periods[3] = { 5, 10, 20 };
    for (int p = 0; p < 3; ++p) {
        const int period = periods[p];
        QVector<double> &averages = m_averages[p];
        averages.clear();
        for (int i = period - 1; i < netList.size(); ++i) {
            // Each window is summed afresh, so no rounding error carries over from one average to
            // the next.
            double sum = 0;
            for (int j = i - period + 1; j <= i; ++j)
                sum += netList.at(j);
            averages.append(sum / period);
        }
    }
}

// Entry 4 with period 5 maps to slot 0. Entries before the first full window or past the end give
// NaN, which callers must test for. A period other than 10 or 20 reads the 5-period cache.
double QuoteAdaptDDZModel::movingAverage(int index, int period) const
{
    const int p = period == 20 ? 2 : (period == 10 ? 1 : 0);
    const int slot = index - (period - 1);
    if (slot < 0 || slot >= m_averages[p].size())
        return std::numeric_limits<double>::quiet_NaN();
    return m_averages[p].at(slot);
}

void QuoteAdaptDDZModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    const QString title = QStringLiteral("游资动向");
    painter->setPen(palette.title);
    painter->drawText(QPointF(10, 12), title);

    const double labelLeft = originX + columnWidth + 2;
    for (int i = 0; i <= gridCount; ++i) {
        // Levels count down from the maximum: a range of 0 to 8 with four grid rows reads 8, 6, 4,
        // 2, 0. With no rows the division is skipped and only the maximum is labelled.
        const double value = DisplayRules::scaleLevel(
            maxValue - (gridCount > 0 ? i * (maxValue - minValue) / gridCount : 0.0));
        // Relative to its grid level, the top label's baseline ends up 14 pixels below, the middle
        // ones 6 below and the bottom one 6 above, which keeps the outer labels within the frame.
        const int off = i == gridCount ? 0 : (i == 0 ? 20 : 12);
        painter->setPen(value >= 0 ? palette.rise : palette.fall);
        const QString text = DisplayRules::scaleText(value);
        painter->drawText(
            QPointF(labelX(painter, text, labelLeft), i * rowHeight + 5 + off + 8), text);
    }
    painter->setPen(palette.grid);
    const double right = originX + columnWidth;
    const ClipBounds frameClip(painter);
    frameClip.drawLine(painter, QLineF(originX, 19, right, 19));
    frameClip.drawLine(
        painter, QLineF(originX, 19 + gridCount * rowHeight, right, 19 + gridCount * rowHeight));
    frameClip.drawLine(painter, QLineF(originX, 19, originX, 19 + gridCount * rowHeight));
    frameClip.drawLine(painter, QLineF(right, 19, right, 19 + gridCount * rowHeight));

    drawCandle(painter, from, count);
    drawMAText(painter, from, count);
    if (netList.isEmpty())
        return;
    const int n = int(netList.size());
    const int shown = std::min(count, n);
    // A series shorter than the window is read from entry 0: 30 entries in a window of 50 give 30
    // shown, starting at 0.
    const int first = n < count ? 0 : from;
    maCaculate(painter, E_K_LINE_MA5, shown, first);
    maCaculate(painter, E_K_LINE_MA10, shown, first);
    maCaculate(painter, E_K_LINE_MA20, shown, first);
}

void QuoteAdaptDDZModel::drawCandle(QPainter *painter, int from, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const double plot = gridCount * rowHeight;
    const IndexScale valueScale(maxValue, minValue, plot);
    const auto zero = valueScale.offset(0.0);
    const QPen risePen(palette.rise, 1);
    const QPen fallPen(palette.fallingBar, 1);
    const QBrush riseBrush(palette.rise);
    const QBrush fallBrush(palette.fallingBar);
    const IndexRange columns
        = clippedRange(painter, originX, candleWidth + candleSpace, 0, std::max(count, 0));
    const ClipBounds clip(painter);
    for (int k = columns.begin; k < columns.end; ++k) {
        const qint64 i = qint64(from) + k;
        // Indexes only grow, so the first one past the end finishes the loop, while a negative one
        // is merely skipped: with from at -2, entry 0 stands in column 2.
        if (i >= netList.size())
            break;
        if (i < 0)
            continue;
        const double v = netList.at(int(i));
        // The bar runs from the value down to the zero line, or from the zero line down.
        const auto y = valueScale.offset(v > 0 ? v : 0.0);
        // The bar's length is the value's share of the plot: over a range of -2 to 3 and 100
        // pixels, a value of 2 is 40 pixels high.
        const double height = std::fabs(v) * plot / (maxValue - minValue);
        // The negated comparison also rejects a NaN height, which an ordinary "too large" test
        // would let through to the integer conversion.
        if (!y || !zero || !(height < 16777216.0))
            continue;
        const int x = int((candleWidth + candleSpace) * k + originX);
        const int barTop = int(*y + top);
        if (!clip.reaches(x, barTop, x + int(candleWidth), barTop + int(height)))
            continue;
        painter->setPen(v > 0 ? risePen : fallPen);
        painter->setBrush(v > 0 ? riseBrush : fallBrush);
        painter->drawRect(x, barTop, int(candleWidth), int(height));
    }
    // Otherwise the last bar's fill would stay on the painter for later shapes.
    painter->setBrush(Qt::NoBrush);

    qint64 idx = qint64(from) + selectIndex;
    // With nothing selected, the newest visible entry is shown: 100 entries, from 60 and count 30
    // give entry 89.
    if (selectIndex == -1) {
        const int n = int(netList.size());
        idx = qint64(n < count ? 0 : from) + std::min(count, n) - 1;
    }
    if (idx < 0 || idx >= netList.size())
        return;
    // A net that rounds to nothing reads 0.00 in the neutral colour, never -0.00 as a fall.
    const double value = DisplayRules::scaleLevel(netList.at(int(idx)));
    painter->setPen(value > 0 ? palette.rise
            : value < 0       ? palette.fallingBar
                              : IndexColors::neutral());
    painter->drawText(QPoint(textWidth(painter, QStringLiteral("游资动向")) + 20, 13),
        QStringLiteral("游资净量 ") + DisplayRules::scaleText(value));
}

void QuoteAdaptDDZModel::drawMAText(QPainter *painter, int from, int count)
{
    const int n = int(netList.size());
    if (n == 0)
        return;
    const int shown = std::min(count, n);
    const int first = n < count ? 0 : from;
    // A window reaching past the end of the series gets no average text: from 80 with count 30
    // over 100 entries stops here.
    if (qint64(first) + shown > n || qint64(first) + shown <= 0)
        return;
    qint64 idx;
    // No selection means the last visible entry, other negative selections show nothing, and a
    // selection beyond the series falls back to its final entry.
    if (selectIndex == -1)
        idx = qint64(first) + shown - 1;
    else if (selectIndex < 0)
        return;
    else if (qint64(first) + selectIndex >= n)
        idx = n - 1;
    else
        idx = qint64(first) + selectIndex;
    if (idx < 0)
        return;
    drawMA(painter, netList.at(int(idx)), long(idx));
}

void QuoteAdaptDDZModel::drawMA(QPainter *painter, double value, long index)
{
    const IndexPalette palette = IndexPalette::current();
    // This text is only measured, not painted: it reserves room for the title and net figure that
    // draw() and drawCandle() put on the same row.
    const int w0
        = textWidth(painter, QStringLiteral("游资动向:    游资净量 ") + hotMoneyAmountText(value));
    auto item = [&](int period) -> QString {
        const QString label = QStringLiteral("MA") + QString::number(period) + QLatin1Char(':');
        const double average = movingAverage(int(index), period);
        // Entry 7 has a 5-period average but shows "--" for 10 and 20.
        if (std::isnan(average))
            return label + QStringLiteral("--");
        return label + DisplayRules::scaleText(average);
    };
    const QString ma5 = item(5);
    const QString ma10 = item(10);
    const QString ma20 = item(20);
    const int w1 = textWidth(painter, ma5);
    const int w2 = textWidth(painter, ma10);
    painter->setPen(IndexColors::orange());
    // The fixed offsets grow by 10 from label to label, so each starts 10 pixels after the
    // measured end of the one before.
    painter->drawText(QPoint(originX + w0 + 30, 12), ma5);
    painter->setPen(palette.accent);
    painter->drawText(QPoint(originX + w0 + w1 + 40, 12), ma10);
    painter->setPen(IndexColors::purple());
    painter->drawText(QPoint(originX + w0 + w1 + w2 + 50, 12), ma20);
}

// Collects the visible averages first and then joins neighbouring ones with segments, so a single
// average draws no line.
void QuoteAdaptDDZModel::maCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count, int from)
{
    const int period = maPeriod(type);
    const int n = int(netList.size());
    QList<double> averages;
    int shift = 0;
    for (int k = 0; k < count; ++k) {
        const qint64 idx = qint64(from) + k;
        if (idx < period - 1) {
            // Counts the leading columns without a full window: period 5 gives a shift of 4 from
            // entry 0, 2 from entry 2, and none from entry 4 on.
            ++shift;
            continue;
        }
        if (idx >= n)
            break;
        averages.append(movingAverage(int(idx), period));
    }
    QColor color = IndexColors::orange();
    if (type == E_K_LINE_MA10)
        color = IndexPalette::current().accent;
    else if (type == E_K_LINE_MA20)
        color = IndexColors::purple();
    painter->setPen(color);
    const IndexScale valueScale(maxValue, minValue, gridCount * rowHeight);
    auto x = [&](int k) { return originX + k * (candleWidth + candleSpace) + candleWidth * 0.5f; };
    // Averages are placed at their own bars, also when the series ends before the window does:
    // entry j stands in column shift + j.
    const double step = candleWidth + candleSpace;
    // Entries start at 1 because segment j joins averages j - 1 and j. The lower limit of 1 on the
    // end turns an empty list into an empty range.
    const IndexRange entries = clippedRange(painter, originX + candleWidth * 0.5 + shift * step,
        step, 1, std::max(int(averages.size()), 1));
    const ClipBounds clip(painter);
    for (int j = entries.begin; j < entries.end; ++j) {
        const auto y0 = valueScale.offset(averages.at(j - 1));
        const auto y1 = valueScale.offset(averages.at(j));
        if (!y0 || !y1)
            continue;
        const QLineF segment(x(shift + j - 1), 20 + *y0, x(shift + j), 20 + *y1);
        if (clip.reaches(segment.x1(), segment.y1(), segment.x2(), segment.y2()))
            painter->drawLine(segment);
    }
}

} // namespace Viroz
