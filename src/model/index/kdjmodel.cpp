/*
 * Turns the bar list into the K, D and J series and draws them as three lines. calculate() stores
 * the bars and rebuilds from bar 0, while a pushed bar arrives through barsChanged() and rebuilds
 * from that bar on. Both end in computeFrom(), which cuts the three series and the two prefix
 * lists to one length before it appends, so all five stay aligned with the bars.
 */
#include "model/index/kdjmodel.h"

#include "model/index/indexpalette.h"

#include <algorithm>
#include <cmath>

namespace Viroz {

void KDJModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
}

void KDJModel::barsChanged(int first)
{
    computeFrom(first);
}

void KDJModel::computeFrom(int first)
{
    // K and D need the entry before them, so a start past the computed part moves back to the
    // first missing bar.
    first = std::clamp(first, 0, int(kList.size()));
    truncateList(kList, first);
    truncateList(dList, first);
    truncateList(jList, first);
    m_prefixMax.resize(first);
    m_prefixMin.resize(first);
    for (int i = first; i < bars().size(); ++i) {
        float highest = bars().at(i).high;
        float lowest = bars().at(i).low;
        for (int j = std::max(0, i - 8); j < i; ++j) {
            highest = std::max(highest, bars().at(j).high);
            lowest = std::min(lowest, bars().at(j).low);
        }
        // For a first bar with low 10 and high and close 20, rsv is 100, K is (100 + 100) / 3 =
        // 66.67, D is 55.56 and J is 88.89.
        float rsv = (bars().at(i).close - lowest) / (highest - lowest) * 100.0f;
        // A flat window has no stochastic (0 / 0, or a close off that level): 0.
        if (!std::isfinite(rsv))
            rsv = 0;
        const float previousK = i == 0 ? 50.0f : kList.at(i - 1);
        const float previousD = i == 0 ? 50.0f : dList.at(i - 1);
        const float k = (2.0f * previousK + rsv) / 3.0f;
        const float d = (2.0f * previousD + k) / 3.0f;
        const float j = 3.0f * k - 2.0f * d;
        kList.append(k);
        dList.append(d);
        jList.append(j);
        // J can leave 0 to 100 (K 90 and D 80 give 110), so the scale follows the values.
        double high = std::max({ double(k), double(d), double(j) });
        double low = std::min({ double(k), double(d), double(j) });
        if (i > 0) {
            high = std::max(high, m_prefixMax.at(i - 1));
            low = std::min(low, m_prefixMin.at(i - 1));
        }
        m_prefixMax.append(high);
        m_prefixMin.append(low);
    }
    if (m_prefixMax.isEmpty()) {
        resetRange();
    } else {
        maxValue = m_prefixMax.last();
        minValue = m_prefixMin.last();
    }
}

void KDJModel::draw(QPainter *painter, int from, int count)
{
    drawOscillator(painter, from, count, QStringLiteral("KDJ(9,3,3)"), 12,
        { { QStringLiteral("K:"), &kList, IndexColors::line1() },
            { QStringLiteral("D:"), &dList, IndexColors::line2() },
            { QStringLiteral("J:"), &jList, IndexColors::line3() } });
}

} // namespace Viroz
