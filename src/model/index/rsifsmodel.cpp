/*
 * Turns minute prices into three percentage lines and paints them as one curve. The full
 * calculate() and the pushed updates share the single step push(), so both arrive at the same
 * values. The running numbers of a step (last price, means and value range) live in m_state, and
 * m_beforeLast is a copy from before the newest point, which lets updateLast() rewind and replay
 * it. calculateHis() comes before calculate(), which uses up the stored history.
 */
#include "model/index/rsifsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

RSIFSModel::RSIFSModel() = default;

void RSIFSModel::calculateHis(QList<TrendDescModel> points, int from, int)
{
    historyPoints = points.mid(std::max(0, from));
}

// Updates both means in place and returns the share of upward movement in percent. With n = 6 and
// means at 0, a rise of 0.12 gives 0.02 and 0.02, so 100; a fall of 0.06 after it gives about
// 0.0167 and 0.0267, so 62.5. Without any movement so far the result is 0 instead of a division by
// zero.
float RSIFSModel::_calculate(
    float previous, float current, int n, float *upMean, float *absMean, RunningRange *range)
{
    const float change = current - previous;
    const float up = std::max(change, 0.0f);
    const float move = std::fabs(change);
    *upMean = SMA(up, n, 1, *upMean);
    *absMean = SMA(move, n, 1, *absMean);
    const float result = *absMean != 0 ? *upMean * 100 / *absMean : 0.0f;
    range->widen(double(result));
    return result;
}

void RSIFSModel::push(float price)
{
    // The first price only sets lastPrice and appends nothing; the placeholder stands for it,
    // which keeps one entry per point.
    if (m_state.count > 0) {
        const float previous = m_state.lastPrice;
        rsi1List.append(
            _calculate(previous, price, 6, &m_state.up6, &m_state.abs6, &m_state.range));
        rsi2List.append(
            _calculate(previous, price, 12, &m_state.up12, &m_state.abs12, &m_state.range));
        rsi3List.append(
            _calculate(previous, price, 24, &m_state.up24, &m_state.abs24, &m_state.range));
    }
    m_state.lastPrice = price;
    ++m_state.count;
}

void RSIFSModel::publishRange()
{
    maxValue = m_state.range.maxValue;
    minValue = m_state.range.minValue;
    // Works on the published copy only; m_state.range stays unwidened for the next point.
    widenFlatRange();
}

void RSIFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    // The first point has no predecessor: a placeholder 0 that takes no part in the scale.
    rsi1List = { 0.0f };
    rsi2List = { 0.0f };
    rsi3List = { 0.0f };
    m_state = State();
    m_beforeLast = m_state;
    for (const TrendDescModel &point : qAsConst(historyPoints)) {
        // Overwritten before every push, so after both loops it holds the state without the newest
        // point.
        m_beforeLast = m_state;
        push(point.price);
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i) {
        m_beforeLast = m_state;
        push(points.at(i).price);
    }
    publishRange();
    historyPoints.clear();
}

void RSIFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (m_state.count == 0) {
        appendPoint(point);
        return;
    }
    // With a single point the lists hold just the placeholder, which has to stay: the replay below
    // appends nothing for a first price.
    if (m_state.count > 1) {
        rsi1List.removeLast();
        rsi2List.removeLast();
        rsi3List.removeLast();
    }
    // Restoring the state also takes back what the replaced price added to the range.
    m_state = m_beforeLast;
    push(point.price);
    publishRange();
}

void RSIFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (rsi1List.isEmpty()) {
        rsi1List = { 0.0f };
        rsi2List = { 0.0f };
        rsi3List = { 0.0f };
    }
    m_beforeLast = m_state;
    push(point.price);
    publishRange();
}

void RSIFSModel::draw(QPainter *painter, int from, int)
{
    const QList<float> *series[] = { &rsi1List, &rsi2List, &rsi3List };
    const QColor colors[] = { IndexColors::line1(), IndexColors::line2(), IndexColors::line3() };

    if (legendReached(painter)) {
        const int titleWidth = drawTitle(painter, QStringLiteral("RSIFS(6,12,24)"));
        const int index = legendIndex(from, rsi1List.size());
        if (index >= 0 && index < rsi1List.size()) {
            LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
            const QString labels[]
                = { QStringLiteral("RSI1:"), QStringLiteral("RSI2:"), QStringLiteral("RSI3:") };
            for (int s = 0; s < 3; ++s) {
                if (index < series[s]->size())
                    legend.add(
                        labels[s] + DisplayRules::scaleText(series[s]->at(index)), colors[s]);
            }
        }
    }

    const float cell = sequenceCell();
    const IndexScale scale(maxValue, minValue, float(gridCount * rowHeight));
    const ClipBounds clip = clipBounds(painter);
    PenCache pens(painter);
    const auto range = clippedRange(
        painter, double(float(leftMargin + autionWidth)), double(cell), 2, rsi1List.size());
    // Segment i joins entry i - 1 to entry i, so the range must not begin before 1.
    for (int i = range.begin; i < range.end; ++i) {
        const float x = float(i * cell + float(leftMargin + autionWidth));
        for (int s = 0; s < 3; ++s) {
            const QList<float> &values = *series[s];
            if (i >= values.size())
                continue;
            const auto y0 = scale.offset(values.at(i - 1));
            const auto y1 = scale.offset(values.at(i));
            if (!y0 || !y1)
                continue;
            const int top0 = int(top + *y0);
            const int top1 = int(top + *y1);
            if (!clip.reachesRows(top0, top1))
                continue;
            pens.use(colors[s]);
            painter->drawLine(int(x - cell), top0, int(x), top1);
        }
    }
}

} // namespace Viroz
