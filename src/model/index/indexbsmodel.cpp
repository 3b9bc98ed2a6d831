/*
 * Turns the buy and sell counters of successive points into a strength series and draws it as
 * vertical bars around a zero line. Full and incremental calculation both go through push, which
 * carries the last counters, strength and range in m_state. m_beforeLast keeps that state as it
 * was before the newest point, so updateLast can take the point back and push its replacement.
 */
#include "model/index/indexbsmodel.h"

#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

IndexBSModel::IndexBSModel()
{
    originX = 60;
    top = 24;
}

qint64 IndexBSModel::strength(
    qint64 buy, qint64 sell, qint64 previousBuy, qint64 previousSell, qint64 previousStrength)
{
    // Counters come from the network: wide arithmetic keeps any of them from overflowing.
    using Wide = __int128;
    // Buy 300 and sell 100 after 100 and 100 give 700 against 300, so the strength is 400 × 10000
    // / 1000 = 4000.
    const Wide buying = Wide(2) * buy + previousBuy;
    const Wide selling = Wide(2) * sell + previousSell;
    const Wide denominator = buying + selling;
    if (denominator == 0)
        return previousStrength;
    // Multiplying before dividing keeps the fraction that integer division would drop. Negative
    // counters can make the denominator tiny, which is why the quotient is clamped before
    // narrowing.
    const Wide value = (buying - selling) * 10000 / denominator;
    return qint64(std::clamp<Wide>(
        value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

void IndexBSModel::push(const TrendDescModel &point)
{
    if (m_state.count >= 2) {
        m_state.value
            = strength(point.buyVolume, point.sellVolume, m_state.buy, m_state.sell, m_state.value);
        m_state.range.widen(double(m_state.value));
    }
    // The first two points have no strength of their own.
    strengthList.append(m_state.count >= 2 ? m_state.value : 0);
    m_state.buy = point.buyVolume;
    m_state.sell = point.sellVolume;
    ++m_state.count;
}

void IndexBSModel::publishRange()
{
    maxValue = m_state.range.maxValue;
    minValue = m_state.range.minValue;
}

void IndexBSModel::calculate(QList<TrendDescModel> points, int, int)
{
    if (points.isEmpty())
        return;
    strengthList.clear();
    m_state = State();
    m_beforeLast = m_state;
    for (const TrendDescModel &point : qAsConst(points)) {
        // Copied before every push, so after the loop it excludes just the last point.
        m_beforeLast = m_state;
        push(point);
    }
    publishRange();
}

void IndexBSModel::updateLast(const TrendDescModel &point)
{
    if (strengthList.isEmpty()) {
        appendPoint(point);
        return;
    }
    strengthList.removeLast();
    // The range goes back too, so an extreme set by the replaced value does not linger in the
    // scale.
    m_state = m_beforeLast;
    push(point);
    publishRange();
}

void IndexBSModel::appendPoint(const TrendDescModel &point)
{
    m_beforeLast = m_state;
    push(point);
    publishRange();
}

void IndexBSModel::draw(QPainter *painter, int, int)
{
    // 13 pixels, as the pane's layout assumes: a point size grows with the screen's dots per
    // inch (17 pixels at 96).
    QFont font;
    font.setPixelSize(13);
    painter->setFont(font);
    if (strengthList.isEmpty())
        return;
    const double xStep = gridCount * columnWidth / 240;
    const double magnitude = std::trunc(std::max(std::fabs(maxValue), std::fabs(minValue)));
    const double zeroY = top + columnCount * rowHeight / 2;
    // A bar of the largest magnitude is one row tall; all-zero strengths have no scale at all.
    const IndexScale scale(magnitude, 0.0, rowHeight);
    if (!scale.isDrawable())
        return;
    const IndexPalette palette = IndexPalette::current();
    const ClipBounds clip = clipBounds(painter);
    PenCache pens(painter);
    const auto range = clippedRange(painter, originX, xStep, 0, strengthList.size());
    for (int i = range.begin; i < range.end; ++i) {
        const qint64 value = strengthList.at(i);
        const auto offset = scale.offset(double(value));
        if (!offset)
            continue;
        // The scale runs from 0 to the magnitude over one row, so with magnitude 8000 and rows of
        // 40 pixels, 4000 has offset 20 and ends 20 pixels above zero, while -8000 has offset 80
        // and ends 40 below.
        const int barTop = int(zeroY - rowHeight + *offset);
        if (!clip.reachesRows(int(zeroY), barTop))
            continue;
        pens.use(value > 0 ? palette.rise : (value < 0 ? palette.fall : IndexColors::neutral()));
        const int x = int(originX + i * xStep);
        painter->drawLine(QLine(x, int(zeroY), x, barTop));
    }
}

} // namespace Viroz
