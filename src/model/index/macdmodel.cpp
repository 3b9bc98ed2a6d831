/*
 * Keeps one MACD state per bar and recomputes from the first changed bar on, since a state depends
 * on the one before it. A full calculation and a change of bars both run computeFrom() and then
 * updateRange(), in that order, because the range is read from the fresh lists. The recurrence
 * runs over the whole bar list, while the scale covers the visible bars. draw() works from the
 * stored lists and that range, and does nothing until a range is set.
 */
#include "model/index/macdmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

void MACDModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
    updateRange();
}

void MACDModel::barsChanged(int first)
{
    computeFrom(first);
    updateRange();
}

void MACDModel::computeFrom(int first)
{
    // Clamping to the stored states leaves no gap: with 99 states, a first of 100 becomes 99, and
    // that bar continues from state 98.
    first = std::clamp(first, 0, int(m_points.size()));
    m_points.resize(first);
    truncateList(diffList, first);
    truncateList(deaList, first);
    truncateList(macdList, first);
    for (int i = first; i < bars().size(); ++i) {
        const float close = bars().at(i).close;
        // Bar 0 has no predecessor, so its close seeds the recurrence. With 100 bars and first =
        // 99, state 98 is read and a single step computed.
        const MacdPoint point = i == 0 ? macdSeed(close) : macdNext(m_points.at(i - 1), close);
        m_points.append(point);
        diffList.append(point.diff);
        deaList.append(point.dea);
        macdList.append(point.macd);
    }
}

void MACDModel::updateRange()
{
    resetRange();
    for (int i = visibleBegin(); i < visibleEnd(); ++i) {
        widen(diffList.at(i));
        widen(deaList.at(i));
        widen(macdList.at(i));
    }
}

void MACDModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const int titleWidth = drawKLineFrame(painter, QStringLiteral("MACD(12,26,9)"));
    const IndexScale valueScale = scale();
    // The histogram's zero line: top + trunc(|max| × H / (max − min)).
    const auto zero = valueScale.offset(maxValue - std::fabs(maxValue));
    const QColor diffColor = IndexColors::line1();
    const QColor deaColor = IndexColors::line2();
    const SignPens signPens;
    const QPen diffPen = colorPen(diffColor);
    const QPen deaPen = colorPen(deaColor);
    const int size = int(std::min({ diffList.size(), deaList.size(), macdList.size() }));
    const int begin = std::max(from, 0);
    // The sum is taken in 64 bits, so a large count cannot overflow before it is cut to size.
    const int end = int(std::min<qint64>(qint64(from) + count, size));
    // The columns are relative to from, and the loop adds from back. The max() turns a window past
    // the end of the lists into an empty range instead of a reversed one.
    const IndexRange columns = clippedRange(painter, originX + candleWidth * 0.5,
        candleWidth + candleSpace, begin - from, std::max(begin, end) - from);
    const ClipBounds clip(painter);
    for (int i = columns.begin + from; i < columns.end + from; ++i) {
        const int k = i - from;
        const int x = candleCenterX(k);
        if (zero) {
            const int z = top + int(*zero);
            const auto y = valueScale.y(macdList.at(i), top);
            if (y && clip.reaches(x, *y, x, z)) {
                painter->setPen(signPens.of(macdList.at(i)));
                painter->drawLine(x, *y, x, z);
            }
        }
        // The first column gets its histogram bar, but has no column to its left from which a line
        // could start.
        if (k == 0)
            continue;
        const int previousX = candleCenterX(k - 1);
        const auto d0 = valueScale.y(diffList.at(i - 1), top);
        const auto d1 = valueScale.y(diffList.at(i), top);
        if (d0 && d1 && clip.reaches(previousX, *d0, x, *d1)) {
            painter->setPen(diffPen);
            painter->drawLine(previousX, *d0, x, *d1);
        }
        const auto e0 = valueScale.y(deaList.at(i - 1), top);
        const auto e1 = valueScale.y(deaList.at(i), top);
        if (e0 && e1 && clip.reaches(previousX, *e0, x, *e1)) {
            painter->setPen(deaPen);
            painter->drawLine(previousX, *e0, x, *e1);
        }
    }

    const int idx = legendIndex(from, size);
    if (idx < 0)
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    legend.add(QStringLiteral("MACD:") + DisplayRules::scaleText(macdList.at(idx)),
        signColor(macdList.at(idx)));
    legend.add(QStringLiteral("DIFF:") + DisplayRules::scaleText(diffList.at(idx)), diffColor);
    legend.add(QStringLiteral("DEA:") + DisplayRules::scaleText(deaList.at(idx)), deaColor);
}

} // namespace Viroz
