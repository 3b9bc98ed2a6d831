/*
 * Builds one running line from the history points and then today's, and keeps its extremes for the
 * scale. calculate(), updateLast() and appendPoint() all go through push(), so a full pass and a
 * live update follow the same arithmetic. m_beforeLast holds the state before the newest point,
 * which lets that point be replaced without running through the others again. calculateHis() must
 * come before the calculate() that is to use its points, because that call clears them once they
 * are worked in.
 */
#include "model/index/obvfsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace Viroz {

OBVFSModel::OBVFSModel() = default;

void OBVFSModel::calculateHis(QList<TrendDescModel> points, int from, int)
{
    historyPoints = points.mid(std::max(0, from));
}

void OBVFSModel::push(const TrendDescModel &point)
{
    // Saturates instead of overflowing on volumes no exchange reports.
    if (__builtin_add_overflow(m_state.totalVolumn, point.volume, &m_state.totalVolumn))
        m_state.totalVolumn = point.volume < 0 ? std::numeric_limits<qint64>::min()
                                               : std::numeric_limits<qint64>::max();
    if (obvList.isEmpty()) {
        obvList.append(0.0);
    } else {
        const double step = double(m_state.totalVolumn) / 100;
        double value = obvList.last();
        if (point.price > m_state.lastPrice)
            value += step;
        else if (point.price < m_state.lastPrice)
            value -= step;
        obvList.append(value);
        m_state.range.widen(value);
    }
    m_state.lastPrice = point.price;
}

void OBVFSModel::publishRange()
{
    maxValue = m_state.range.maxValue;
    minValue = m_state.range.minValue;
    // This adjusts the published copies, while m_state.range keeps the raw extremes for the next
    // push().
    widenFlatRange();
}

void OBVFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    // Returning here leaves the history points in place for the next call, along with the line
    // drawn so far.
    if (points.isEmpty())
        return;
    obvList.clear();
    m_state = State();
    m_beforeLast = m_state;
    for (const TrendDescModel &point : qAsConst(historyPoints)) {
        m_beforeLast = m_state;
        push(point);
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i) {
        m_beforeLast = m_state;
        push(points.at(i));
    }
    historyPoints.clear();
    if (obvList.isEmpty()) {
        // Only call-auction ticks and no history: there is no line yet.
        maxValue = UNSET_MAX_VALUE;
        minValue = UNSET_MIN_VALUE;
        return;
    }
    publishRange();
}

void OBVFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (obvList.isEmpty()) {
        appendPoint(point);
        return;
    }
    obvList.removeLast();
    // Going back to the earlier state takes the old volume, price and extremes out again, so
    // repeated updates of one minute are not counted twice.
    m_state = m_beforeLast;
    push(point);
    publishRange();
}

void OBVFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (obvList.isEmpty())
        m_state = State();
    m_beforeLast = m_state;
    push(point);
    publishRange();
}

void OBVFSModel::draw(QPainter *painter, int from, int)
{
    if (!isRangeSet() || obvList.isEmpty())
        return;
    const bool legendShown = legendReached(painter);
    const int titleWidth = legendShown ? drawTitle(painter, QStringLiteral("OBVFS")) : 0;

    const float cell = sequenceCell();
    const IndexScale scale = this->scale();
    const ClipBounds clip = clipBounds(painter);
    painter->setPen(QPen(IndexColors::line1(), 1));
    // Segment k joins entries k - 1 and k. Starting at 2 leaves out the opening 0, which push()
    // also keeps out of the range.
    const auto range
        = clippedRange(painter, double(leftMargin + autionWidth), double(cell), 2, obvList.size());
    for (int k = range.begin; k < range.end; ++k) {
        const auto y0 = scale.y(obvList.at(k - 1), top);
        const auto y1 = scale.y(obvList.at(k), top);
        if (!y0 || !y1 || !clip.reachesRows(*y0, *y1))
            continue;
        const float x = float(leftMargin + autionWidth + float(k * cell));
        painter->drawLine(int(x - cell), *y0, int(x), *y1);
    }

    if (!legendShown)
        return;
    const int index = legendIndex(from, obvList.size());
    if (index < 0 || index >= obvList.size())
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    legend.add(QStringLiteral("OBVFS:") + DisplayRules::scaleText(obvList.at(index)),
        IndexColors::line1());
}

} // namespace Viroz
