/*
 * Computes K, D and J from minute prices and draws them as three lines with a legend. calculateHis
 * has to run before calculate, which pushes the stored history first so that today's smoothing
 * starts warm, then discards it. push does the arithmetic for every point and advances m_state;
 * m_beforeLast holds the state from before the newest point, which lets updateLast replace that
 * point without a full calculation.
 */
#include "model/index/kdjfsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QPainter>

#include <algorithm>

namespace Viroz {

KDJFSModel::KDJFSModel() = default;

void KDJFSModel::calculateHis(QList<TrendDescModel> points, int from, int)
{
    historyPoints = points.mid(std::max(0, from));
}

void KDJFSModel::push(float price)
{
    // The price joins the list first so that the low and high can include it.
    closeList.append(double(price));
    const double low = LLV(closeList, 9);
    const double high = HHV(closeList, 9);
    // Price 12 between a low of 10 and a high of 15 gives 40; a flat window gives 0 instead of
    // dividing by zero.
    const float rsv = high - low == 0 ? 0.0f : float((price - low) * 100 / (high - low));
    const float k = SMA(rsv, 3, 1, m_state.lastK);
    m_state.lastK = k;
    // D smooths the K just computed, so K must come first.
    const float d = SMA(k, 3, 1, m_state.lastD);
    m_state.lastD = d;
    // J can leave the 0 to 100 band: K 90 and D 70 give 130, so it has to widen the range as well.
    const double j = 3.0 * k - 2.0 * d;
    kList.append(k);
    dList.append(d);
    jList.append(j);
    m_state.range.widen(k);
    m_state.range.widen(d);
    m_state.range.widen(j);
}

void KDJFSModel::publishRange()
{
    maxValue = m_state.range.maxValue;
    minValue = m_state.range.minValue;
    // A flat line still gets a scale one unit high, as long as today has points.
    if (m_todayGiven && maxValue == minValue)
        minValue -= 1;
}

void KDJFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    kList.clear();
    dList.clear();
    jList.clear();
    closeList.clear();
    m_state = State();
    m_beforeLast = m_state;
    for (const TrendDescModel &point : qAsConst(historyPoints)) {
        m_beforeLast = m_state;
        push(point.price);
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i) {
        m_beforeLast = m_state;
        push(points.at(i).price);
    }
    m_todayGiven = !points.isEmpty();
    publishRange();
    // Cleared so that a later calculate without new history does not count the old one again.
    historyPoints.clear();
}

void KDJFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (kList.isEmpty()) {
        appendPoint(point);
        return;
    }
    kList.removeLast();
    dList.removeLast();
    jList.removeLast();
    // closeList shrinks too, or the replaced price would still count towards the low and high.
    closeList.removeLast();
    m_state = m_beforeLast;
    push(point.price);
    m_todayGiven = true;
    publishRange();
}

void KDJFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    m_beforeLast = m_state;
    push(point.price);
    m_todayGiven = true;
    publishRange();
}

void KDJFSModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    // A single point has no spacing, and count - 1 would then be a zero divisor.
    if (count > 1) {
        const float step = (width - leftMargin - rightMargin) / (count - 1);
        if (step > pointSpace)
            pointWidth = step - pointSpace;
    }
    const bool legendShown = legendReached(painter);
    const int titleWidth = legendShown ? drawTitle(painter, QStringLiteral("KDJFS(9,3,3)")) : 0;

    const float cell = sequenceCell();
    const IndexScale scale(maxValue, minValue, float(gridCount * rowHeight));
    const QList<double> *series[] = { &kList, &dList, &jList };
    const QColor colors[] = { IndexColors::line1(), IndexColors::line2(), IndexColors::line3() };
    const ClipBounds clip = clipBounds(painter);
    PenCache pens(painter);
    // Starting at 1 or later guarantees that i - 1 exists for the left end of each segment.
    const auto range = clippedRange(painter, double(leftMargin + autionWidth), double(cell),
        std::max(1, from + 1), kList.size());
    for (int i = range.begin; i < range.end; ++i) {
        const float x = float((leftMargin + autionWidth) + double(float(i * cell)));
        for (int s = 0; s < 3; ++s) {
            const QList<double> &values = *series[s];
            if (i >= values.size())
                continue;
            const auto y0 = scale.y(values.at(i - 1), top);
            const auto y1 = scale.y(values.at(i), top);
            if (!y0 || !y1 || !clip.reachesRows(*y0, *y1))
                continue;
            pens.use(colors[s]);
            painter->drawLine(int(x - cell), *y0, int(x), *y1);
        }
    }

    if (!legendShown)
        return;
    const int index = legendIndex(from, kList.size());
    if (index < 0 || index >= kList.size())
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    legend.add(QStringLiteral("K:") + DisplayRules::scaleText(kList.at(index)), colors[0]);
    legend.add(QStringLiteral("D:") + DisplayRules::scaleText(dList.at(index)), colors[1]);
    legend.add(QStringLiteral("J:") + DisplayRules::scaleText(jList.at(index)), colors[2]);
}

} // namespace Viroz
