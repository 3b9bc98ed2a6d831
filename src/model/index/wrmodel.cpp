/*
 * Computes two oscillator lists over 6 and 10 bars, one value per bar, and hands them to the
 * shared oscillator painter. A full calculation and a change from some bar onwards both run
 * computeFrom() and then updateRange(), in that order, since the range is read from the lists.
 */
#include "model/index/wrmodel.h"

#include "model/index/indexpalette.h"

#include <algorithm>
#include <cmath>

namespace Viroz {

void WRModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
    updateRange();
}

void WRModel::barsChanged(int first)
{
    computeFrom(first);
    updateRange();
}

// With a high of 12, a low of 10 and a close of 11.5 the result is 0.5 × 100 / 2 = 25. Early bars
// use the shorter window they have.
float WRModel::williams(int i, int n) const
{
    float highest = bars().at(i).high;
    float lowest = bars().at(i).low;
    for (int j = std::max(0, i - n + 1); j < i; ++j) {
        highest = std::max(highest, bars().at(j).high);
        lowest = std::min(lowest, bars().at(j).low);
    }
    const float span = highest - lowest;
    // Written as a negation so that a NaN span is caught along with a flat one.
    if (!(span > 0))
        return 100.0f;
    const float value = float(double(highest - bars().at(i).close) * 100.0 / double(span));
    return std::isfinite(value) ? value : 100.0f;
}

void WRModel::computeFrom(int first)
{
    // Value i depends on no later bar, so values before first stay valid.
    first = std::clamp(first, 0, int(wr1List.size()));
    truncateList(wr1List, first);
    truncateList(wr2List, first);
    for (int i = first; i < bars().size(); ++i) {
        wr2List.append(williams(i, 10));
        wr1List.append(williams(i, 6));
    }
}

void WRModel::updateRange()
{
    resetRange();
    for (int i = visibleBegin(); i < visibleEnd(); ++i) {
        widen(wr2List.at(i));
        widen(wr1List.at(i));
    }
}

void WRModel::draw(QPainter *painter, int from, int count)
{
    drawOscillator(painter, from, count, QStringLiteral("W&R(6,10)"), 13,
        { { QStringLiteral("W&R6:"), &wr1List, IndexColors::line1() },
            { QStringLiteral("W&R10:"), &wr2List, IndexColors::purple() } });
}

} // namespace Viroz
