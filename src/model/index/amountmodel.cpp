/*
 * Scales and paints a pane of trading amounts. calculate() takes the highest and lowest amount of
 * the visible window and derives maxValue from them; draw() does nothing until that range is set.
 * Bars and average lines share a scale from 0 to maxValue, so they can be read against each other.
 * draw() also measures the title and leaves the legend's start in legendX, which the legend step
 * reads afterwards.
 */
#include "model/index/amountmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QBrush>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

// The unit is the largest threshold the magnitude reaches, and rounding comes after that choice:
// 2.5e11 gives 2.50千亿, 4.56e10 gives 456.00亿, and 99,999,999 stays in 万 and reads 10000.00万.
QString amountWithUnit(double x)
{
    // Zero is handled apart because the 'g' format at the end would print it as "0", without
    // decimals.
    if (x == 0)
        return QStringLiteral("0.00");
    if (x >= 1e12 || x <= -1e12)
        return QString::number(x / 1e12, 'f', 2) + QStringLiteral("万亿");
    if (x >= 1e11 || x <= -1e11)
        return QString::number(x / 1e11, 'f', 2) + QStringLiteral("千亿");
    if (x >= 1e8 || x <= -1e8)
        return QString::number(x / 1e8, 'f', 2) + QStringLiteral("亿");
    if (x >= 10000 || x <= -10000)
        return QString::number(x / 10000, 'f', 2) + QStringLiteral("万");
    return QString::number(x, 'g', 6);
}

void AmountModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    // An empty list leaves the previous bars, maxima and range as they were, unlike a window
    // without bars, which clears the range further down.
    if (bars.isEmpty())
        return;
    // Comes before the loop because visibleBegin() and visibleEnd() take no arguments and depend
    // on the window handed over here.
    setBars(bars, from, count);
    maxAmount = 0;
    // Starts at the largest integer so that the first visible bar sets it; maxAmount starts at 0
    // and so cannot end up negative.
    minAmount = std::numeric_limits<qint64>::max();
    bool found = false;
    for (int i = visibleBegin(); i < visibleEnd(); ++i) {
        maxAmount = std::max(maxAmount, bars.at(i).amount);
        minAmount = std::min(minAmount, bars.at(i).amount);
        found = true;
    }
    if (!found) {
        // A window without bars has nothing to scale: the pane stays empty.
        resetRange();
        return;
    }
    // Leaves headroom above the tallest bar. Amounts from 2000 to 3000 give a range of 1000,
    // widened to 1219, and half of the extra 219 (109) puts maxValue at 3109. If the visible
    // amounts are equal the range is 0 and the bars fill the full height.
    const qint64 range = maxAmount - minAmount;
    const qint64 widened = qint64(double(range) / 0.82);
    maxValue = double(maxAmount + (widened - range) / 2);
}

void AmountModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    const double plot = gridCount * rowHeight;
    painter->setPen(palette.title);
    const QString title = QStringLiteral("成交额");
    painter->drawText(QPointF(10, 12), title);
    // Must be set before drawAmountMAText() runs. The legend starts 8 pixels after the title, but
    // not closer than 50 pixels to the left edge of the plot.
    legendX = std::max(originX + 50, 10 + textWidth(painter, title) + 8);

    painter->setPen(IndexColors::neutral());
    const double labelLeft = originX + columnWidth + 2;
    for (int i = 0; i < gridCount && hasLevels(); ++i) {
        const double v = maxValue / (i + 1);
        QString text;
        if (v == 0)
            text = QStringLiteral("0");
        else if (maxValue >= 1e11)
            text = DisplayRules::scaleText(v / 1e11);
        else if (maxValue >= 1e8)
            text = DisplayRules::scaleText(v / 1e8);
        else if (maxValue >= 10000)
            text = DisplayRules::scaleText(v / 10000);
        else
            text = QString::number(v, 'g', 6);
        painter->drawText(
            QPointF(labelX(painter, text, labelLeft), i == 0 ? 33 : i * rowHeight + 25), text);
    }
    // One unit stands for the whole column of labels, so labels and unit test maxValue and not the
    // single label. With maxValue 1.5e8 a label of 7.5e7 is divided by 1e8 and reads as 0.75 under
    // 亿. Below 10,000 there is no unit.
    QString unit;
    if (maxValue >= 1e11)
        unit = QStringLiteral("千亿");
    else if (maxValue >= 1e8)
        unit = QStringLiteral("亿");
    else if (maxValue >= 10000)
        unit = QStringLiteral("万");
    if (!unit.isEmpty() && hasLevels())
        painter->drawText(QPointF(labelX(painter, unit, labelLeft), plot + 18), unit);

    const QPen solid(palette.grid, 1);
    const QPen inner(palette.grid, 1, palette.skinId == 2 ? Qt::DotLine : Qt::SolidLine,
        Qt::SquareCap, Qt::BevelJoin);
    const ClipBounds clip(painter);
    for (int j = 0; j <= gridCount; ++j) {
        // gridCount rows need gridCount + 1 lines; the first and last belong to the frame and stay
        // solid when the skin dots the inner ones.
        painter->setPen(j == 0 || j == gridCount ? solid : inner);
        const double y = top + j * rowHeight - 1;
        clip.drawLine(painter, QLineF(originX, y, originX + columnWidth, y));
    }
    painter->setPen(solid);
    clip.drawLine(painter, QLineF(originX, top, originX, top + plot));
    clip.drawLine(painter, QLineF(originX + columnWidth, top, originX + columnWidth, top + plot));

    // Painting order is stacking order: the average lines come last so that the bars do not cover
    // them.
    drawVolumnOrAmountCandle(painter, from, count);
    drawAmountMAText(painter, from, count);
    maAmountCaculate(painter, E_K_LINE_MA5, count, from);
    maAmountCaculate(painter, E_K_LINE_MA10, count, from);
}

void AmountModel::drawVolumnOrAmountCandle(QPainter *painter, int from, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const int n = int(bars().size());
    const int shown = std::min(count, n);
    // A series shorter than the window is drawn from its first bar and from is ignored: 30 bars in
    // a window of 60 fill the first 30 columns. The average lines repeat this rule to stay above
    // their bars.
    const int first = n < count ? 0 : from;
    const double plot = gridCount * rowHeight;
    const IndexScale barScale(maxValue, 0.0, plot);
    const QPen risePen(palette.rise, 1);
    const QPen fallPen(palette.fallingBar, 1);
    const QBrush riseBrush(palette.risingFill);
    const QBrush fallBrush(palette.fallingBar);
    const IndexRange columns
        = clippedRange(painter, originX, candleWidth + candleSpace, 0, std::max(shown, 0));
    const ClipBounds clip(painter);
    for (int k = columns.begin; k < columns.end; ++k) {
        // Added in 64 bits so that a large from cannot overflow. A negative index leaves its
        // column empty, while one past the end stops the loop because later ones are larger still.
        const qint64 i = qint64(first) + k;
        if (i < 0)
            continue;
        if (i >= n)
            break;
        const KlineDescModel &bar = bars().at(int(i));
        // A bar that closes where it opened takes its direction from the previous close. Without a
        // previous bar, or with an equal previous close, it counts as falling.
        bool rising;
        if (bar.close > bar.open)
            rising = true;
        else if (bar.open > bar.close)
            rising = false;
        else
            rising = i > 0 && bar.close > bars().at(int(i) - 1).close;
        const auto offset = barScale.offset(double(bar.amount));
        const double height = plot * double(bar.amount) / maxValue;
        // Written as a negated comparison so that a height that is not a number is rejected too;
        // the conversion to int below then stays within range.
        if (!offset || !(std::fabs(height) < 16777216.0))
            continue;
        const int left = candleLeftX(k);
        const int y = top + int(*offset);
        if (!clip.reaches(left, y, left + int(candleWidth), y + int(height)))
            continue;
        painter->setPen(rising ? risePen : fallPen);
        painter->setBrush(rising ? riseBrush : fallBrush);
        painter->drawRect(left, y, int(candleWidth), int(height));
    }
    // The brush stays on the painter after this method, so it is cleared to keep later shapes from
    // being filled.
    painter->setBrush(Qt::NoBrush);
}

void AmountModel::drawAmountMAText(QPainter *painter, int from, int count)
{
    // A negative index means there is no bar to describe, and the legend is left out.
    const int idx = legendBarIndex(int(bars().size()), from, count);
    if (idx >= 0)
        drawAmountMA(painter, bars().at(idx).amount, idx);
}

void AmountModel::drawAmountMA(QPainter *painter, qint64 amount, int index)
{
    const IndexPalette palette = IndexPalette::current();
    const int n = int(bars().size());
    const QString total = amountWithUnit(double(amount));
    // One after the other from the end of the title, each whole or not at all.
    LegendWriter legend(painter, legendX, 12, int(paneRight));
    legend.add(QStringLiteral("总额:") + total, palette.fall);

    // Sums whole amounts and drops the fraction: 10, 11, 12, 13 and 15 add up to 61 and average
    // 12. It does not check its start, so callers must make sure that index is at least period -
    // 1.
    auto average = [&](int period) {
        qint64 sum = 0;
        for (int j = index - period + 1; j <= index; ++j)
            sum += bars().at(j).amount;
        return sum / period;
    };
    QString ma5Text = QStringLiteral("MA5:--");
    // Index 4 is the first bar with five bars behind it, itself included. Before that the text
    // shows "--" and ma5Value keeps its earlier value; ma10Value follows the same rule from index
    // 9.
    if (index >= 4 && n >= 5) {
        ma5Value = average(5);
        ma5Text = QStringLiteral("MA5:") + amountWithUnit(double(ma5Value));
    }
    legend.add(ma5Text, IndexColors::neutral());
    QString ma10Text = QStringLiteral("MA10:--");
    QColor ma10Colour = IndexColors::neutral();
    if (index >= 9 && n >= 10) {
        ma10Value = average(10);
        ma10Text = QStringLiteral("MA10:") + amountWithUnit(double(ma10Value));
        ma10Colour = palette.title;
    }
    legend.add(ma10Text, ma10Colour);
}

void AmountModel::maAmountCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count, int from)
{
    const IndexPalette palette = IndexPalette::current();
    // Types other than E_K_LINE_MA10 are drawn as the 5-bar average.
    const int period = type == E_K_LINE_MA10 ? 10 : 5;
    painter->setPen(QPen(type == E_K_LINE_MA10 ? palette.title : IndexColors::neutral(), 1));
    const int n = int(bars().size());
    const int shown = std::min(count, n);
    const int first = n < count ? 0 : from;
    const IndexScale lineScale(maxValue, 0.0, gridCount * rowHeight);
    auto x = [&](int k) { return originX + (candleWidth + candleSpace) * k + candleWidth * 0.5f; };
    bool hasPrevious = false;
    double previous = 0;
    // A segment needs the column before it: the walk starts one column early.
    const IndexRange columns = clippedRange(painter, originX + candleWidth * 0.5,
        candleWidth + candleSpace, 0, std::max(shown, 0));
    const ClipBounds clip(painter);
    for (int k = std::max(columns.begin - 1, 0); k < columns.end; ++k) {
        const qint64 b = qint64(first) + k;
        if (b >= n)
            break;
        // The first period - 1 bars have no full window, so the 5-bar line starts at bar 4 and its
        // first segment joins bars 4 and 5. Negative indices from a window that begins before the
        // series end up here too.
        if (b < period - 1) {
            hasPrevious = false;
            continue;
        }
        qint64 sum = 0;
        for (qint64 j = b - period + 1; j <= b; ++j)
            sum += bars().at(int(j)).amount;
        const auto y = lineScale.offset(double(sum / period));
        if (hasPrevious && y) {
            const QLineF segment(x(k - 1), 20 + previous, x(k), 20 + *y);
            if (clip.reaches(segment.x1(), segment.y1(), segment.x2(), segment.y2()))
                painter->drawLine(segment);
        }
        // A point without a position breaks the line: no segment leads to it, and none starts from
        // it in the next column.
        hasPrevious = bool(y);
        previous = y.value_or(0.0);
    }
}

} // namespace Viroz
