/*
 * Keeps the running means of every bar beside the three result lists, so a change at one bar is
 * recomputed from there instead of from the start. Both entry points run computeFrom() and then
 * updateRange(), which reads the fresh lists.
 */
#include "model/index/rsimodel.h"

#include "model/index/indexpalette.h"

#include <algorithm>
#include <cmath>

namespace Viroz {

void RSIModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
    updateRange();
}

void RSIModel::barsChanged(int first)
{
    computeFrom(first);
    updateRange();
}

void RSIModel::computeFrom(int first)
{
    static constexpr int periods[3] = { 6, 12, 24 };
    // Bar first needs the means of bar first - 1, so the start cannot lie beyond the stored means.
    first = std::clamp(first, 0, int(m_means.size()));
    m_means.resize(first);
    truncateList(rsi1List, first);
    truncateList(rsi2List, first);
    truncateList(rsi3List, first);
    QList<float> *const lists[3] = { &rsi1List, &rsi2List, &rsi3List };
    for (int i = first; i < bars().size(); ++i) {
        // The first close counts as a move up from 0.
        const float previousClose = i == 0 ? 0.0f : bars().at(i - 1).close;
        const float change = bars().at(i).close - previousClose;
        const float up = std::max(change, 0.0f);
        const float move = std::fabs(change);
        // Closes 12 and then 9 with n = 6: the first bar gives means 2 and 2, so 100; the second
        // gives 1.667 and 2.167, so about 76.9.
        Means means = i == 0 ? Means() : m_means.at(i - 1);
        for (int p = 0; p < 3; ++p) {
            const int n = periods[p];
            means.up[p] = float((double(means.up[p] * float(n - 1)) + double(up)) / n);
            means.move[p] = (means.move[p] * float(n - 1) + move) / float(n);
            // No move since the first bar (every close 0): no strength either way.
            const float rsi = means.move[p] == 0 ? 0.0f : means.up[p] / means.move[p] * 100.0f;
            // Only the listed value is replaced; the means pass to the next bar as computed.
            lists[p]->append(std::isfinite(rsi) ? rsi : 0.0f);
        }
        m_means.append(means);
    }
}

void RSIModel::updateRange()
{
    resetRange();
    // Only visible bars set the scale, so scrolling can change it without changing a value.
    for (int i = visibleBegin(); i < visibleEnd(); ++i) {
        widen(rsi1List.at(i));
        widen(rsi2List.at(i));
        widen(rsi3List.at(i));
    }
}

void RSIModel::draw(QPainter *painter, int from, int count)
{
    drawOscillator(painter, from, count, QStringLiteral("RSI(6,12,24)"), 13,
        { { QStringLiteral("RSI6:"), &rsi1List, IndexColors::line1() },
            { QStringLiteral("RSI12:"), &rsi2List, IndexColors::line2() },
            { QStringLiteral("RSI24:"), &rsi3List, IndexColors::line3() } });
}

} // namespace Viroz
