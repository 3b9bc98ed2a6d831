/*
 * Computes and paints three lines showing how far each close lies from its average over 6, 12 and
 * 24 bars. calculate() starts from bar 0, while barsChanged() resumes at the first changed bar
 * from the running sums kept in m_steps. Both then rebuild the value range from the visible bars,
 * and draw() paints nothing until that range is set. m_steps and the three lists grow by one entry
 * per bar and must stay equally long.
 */
#include "model/index/biasmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

void BIASModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
    updateRange();
}

void BIASModel::barsChanged(int first)
{
    computeFrom(first);
    updateRange();
}

void BIASModel::computeFrom(int first)
{
    static constexpr int periods[3] = { 6, 12, 24 };
    // Steps before first are kept and their sums reused, so a change to the last bar costs one
    // step. The upper bound stops a first beyond the computed steps from leaving a gap in the
    // sums.
    first = std::clamp(first, 0, int(m_steps.size()));
    m_steps.resize(first);
    truncateList(bias6List, first);
    truncateList(bias12List, first);
    truncateList(bias24List, first);
    QList<float> *const lists[3] = { &bias6List, &bias12List, &bias24List };
    for (int i = first; i < bars().size(); ++i) {
        const float close = bars().at(i).close;
        Step step;
        if (i == 0) {
            for (int p = 0; p < 3; ++p) {
                step.sums[p] = close;
                lists[p]->append(0);
            }
            m_steps.append(step);
            continue;
        }
        // This reference is last used before the append below, which may move the steps in memory.
        const Step &before = m_steps.at(i - 1);
        for (int p = 0; p < 3; ++p) {
            const int n = periods[p];
            double average;
            // From bar n on, the window slides: the new close comes in and the one n bars back
            // goes out. Earlier bars average what there is: closes 10 and 12 give at bar 1 a sum
            // of 22, an average of 11 and a bias of about 9.09.
            if (i >= n) {
                step.sums[p] = before.sums[p] + (close - bars().at(i - n).close);
                average = step.sums[p] / n;
            } else {
                step.sums[p] = before.sums[p] + close;
                average = step.sums[p] / (i + 1);
            }
            // Keeps the division below away from zero. A run of zero closes therefore reads −100,
            // not 0.
            if (average > -1e-8 && average < 1e-8)
                average = 1e-4;
            double bias = (close - average) / average * 100.0;
            if (!std::isfinite(bias))
                bias = 0;
            step.bias[p] = bias;
            lists[p]->append(float(bias));
        }
        m_steps.append(step);
    }
}

void BIASModel::updateRange()
{
    // Without a visible bar past bar 0 the range stays unset, and draw() returns at once.
    resetRange();
    // Bar 0 has no average to deviate from.
    for (int i = std::max(visibleBegin(), 1); i < visibleEnd(); ++i)
        for (double bias : m_steps.at(i).bias)
            widen(bias);
}

void BIASModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    const QString title = QStringLiteral("BIAS(6,12,24)");
    painter->setPen(palette.title);
    painter->drawText(QPointF(10, 13), title);
    const int titleWidth = textWidth(painter, title);

    painter->setPen(QPen(palette.grid, 1));
    const double left = originX;
    const double right = originX + columnWidth;
    const ClipBounds frameClip(painter);
    for (int j = 0; j <= gridCount; ++j)
        frameClip.drawLine(painter, QLineF(left, 19 + j * rowHeight, right, 19 + j * rowHeight));
    // The sides join the top and bottom lines.
    const double bottom = 19 + gridCount * rowHeight;
    frameClip.drawLine(painter, QLineF(left, 19, left, bottom));
    frameClip.drawLine(painter, QLineF(right, 19, right, bottom));

    const float step = gridCount > 0 ? float((maxValue - minValue) / gridCount) : 0.0f;
    for (int j = 0; j <= gridCount && hasLevels(); ++j) {
        const double value = DisplayRules::scaleLevel(maxValue - double(float(j) * step));
        // The same label offsets as in drawKLineFrame(), so the scale texts line up with those of
        // other panes.
        const int d = j == gridCount ? 2 : (j == 0 ? 20 : 12);
        painter->setPen(signColor(value));
        const QString text = DisplayRules::scaleText(value);
        painter->drawText(QPointF(labelX(painter, text, right + 10), j * rowHeight + 13 + d), text);
    }

    const IndexScale valueScale = scale();
    const QList<float> *const lists[3] = { &bias6List, &bias12List, &bias24List };
    const QColor colors[3] = { IndexColors::orange(), IndexColors::cyan(), IndexColors::line3() };
    const QPen pens[3] = { QPen(colors[0], 1), QPen(colors[1], 1), QPen(colors[2], 1) };
    const int size = int(bias6List.size());
    // The drawn window ends at the series' end even when the pane asks for more.
    const int first = std::max(from + 1, 1);
    // Each segment needs its left neighbour inside the window, so drawing starts one bar after
    // from. With from 100, count 50 and 130 bars, i runs from 101 to 129. The sum is taken in 64
    // bits so that it cannot overflow.
    const int end = int(std::min<qint64>(qint64(from) + count, size));
    // Segment k − 1 → k for the columns k the clip reaches.
    const IndexRange columns = clippedRange(painter, originX + candleWidth * 0.5,
        candleWidth + candleSpace, first - from, std::max(first, end) - from);
    const ClipBounds clip(painter);
    for (int i = columns.begin + from; i < columns.end + from; ++i) {
        const int k = i - from;
        for (int p = 0; p < 3; ++p) {
            const auto y0 = valueScale.y(lists[p]->at(i - 1), top);
            const auto y1 = valueScale.y(lists[p]->at(i), top);
            // Beyond the column range, each segment is tested by its rows too, and a value the
            // scale cannot place drops the two segments that touch it.
            if (!y0 || !y1 || !clip.reaches(candleCenterX(k - 1), *y0, candleCenterX(k), *y1))
                continue;
            painter->setPen(pens[p]);
            painter->drawLine(candleCenterX(k - 1), *y0, candleCenterX(k), *y1);
        }
    }

    const int e = legendIndex(from, size);
    if (e < 0)
        return;
    // The title starts at x = 10, so this leaves about 10 pixels between it and the first item.
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    legend.add(QStringLiteral("BIAS1:") + DisplayRules::scaleText(bias6List.at(e)), colors[0]);
    legend.add(QStringLiteral("BIAS2:") + DisplayRules::scaleText(bias12List.at(e)), colors[1]);
    legend.add(QStringLiteral("BIAS3:") + DisplayRules::scaleText(bias24List.at(e)), colors[2]);
}

} // namespace Viroz
