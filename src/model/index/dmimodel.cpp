/*
 * Computes the four DMI lines bar by bar and draws them as one oscillator pane. Running sums live
 * in m_steps, one entry per bar beside the four output lists, so a change at one bar costs only
 * that bar and those after it. Both entry points recompute first and then rebuild the scale,
 * because updateRange reads the steps and lists that computeFrom has just brought level with the
 * bars.
 */
#include "model/index/dmimodel.h"

#include "model/index/indexpalette.h"

#include <algorithm>
#include <cmath>

namespace Viroz {

void DMIModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
    updateRange();
}

void DMIModel::barsChanged(int first)
{
    computeFrom(first);
    updateRange();
}

void DMIModel::computeFrom(int first)
{
    // A start past the stored steps is pulled back to their end so that no bar is left out: with
    // 50 steps and first 60, work resumes at bar 50.
    first = std::clamp(first, 0, int(m_steps.size()));
    m_steps.resize(first);
    truncateList(di1List, first);
    truncateList(di2List, first);
    truncateList(adxList, first);
    truncateList(adxrList, first);
    for (int i = first; i < bars().size(); ++i) {
        if (i == 0) {
            m_steps.append(Step());
            di1List.append(0);
            di2List.append(0);
            adxList.append(0);
            adxrList.append(0);
            continue;
        }
        const KlineDescModel &bar = bars().at(i);
        const KlineDescModel &previous = bars().at(i - 1);
        const Step &before = m_steps.at(i - 1);
        Step step;
        const float highMove = std::max(bar.high - previous.high, 0.0f);
        const float lowMove = std::max(previous.low - bar.low, 0.0f);
        if (highMove > lowMove)
            step.plusDm = highMove;
        else if (lowMove > highMove)
            step.minusDm = lowMove;
        // The previous close lets a gap count: high 12, low 11 and previous close 9 give 3, not 1.
        step.trueRange = std::max({ std::fabs(bar.high - bar.low),
            std::fabs(bar.high - previous.close), std::fabs(bar.low - previous.close) });

        step.plusSum = before.plusSum;
        step.minusSum = before.minusSum;
        step.rangeSum = before.rangeSum;
        // At bar 14 the step that leaves is bar 0, which is all zeros, so the sums then cover bars
        // 1 to 14.
        if (i >= 14) {
            const Step &leaving = m_steps.at(i - 14);
            step.plusSum += step.plusDm - leaving.plusDm;
            step.minusSum += step.minusDm - leaving.minusDm;
            step.rangeSum += step.trueRange - leaving.trueRange;
        } else {
            step.plusSum += step.plusDm;
            step.minusSum += step.minusDm;
            step.rangeSum += step.trueRange;
        }

        float di1 = 0;
        float di2 = 0;
        if (step.rangeSum != 0) {
            di1 = float(step.plusSum / step.rangeSum * 100.0);
            di2 = float(step.minusSum / step.rangeSum * 100.0);
        }
        step.dx = di1 + di2 == 0 ? 0.0f : std::fabs(di1 - di2) / (di1 + di2) * 100.0f;

        float adx;
        // Bar 0 counts with a dx of 0 until it leaves at bar 6, so at bar 1 the mean is half of
        // that bar's dx.
        if (i >= 6) {
            step.dxSum = before.dxSum + (step.dx - m_steps.at(i - 6).dx);
            adx = float(step.dxSum / 6.0);
        } else {
            step.dxSum = before.dxSum + step.dx;
            adx = float(step.dxSum / (i + 1));
        }
        const float adxr = (adx + adxList.at(i >= 6 ? i - 6 : i - 1)) * 0.5f;

        // The reference before points into m_steps, and append may move the storage, so it must
        // not be read after this.
        m_steps.append(step);
        di1List.append(di1);
        di2List.append(di2);
        adxList.append(adx);
        adxrList.append(adxr);
    }
}

void DMIModel::updateRange()
{
    resetRange();
    // Bar 0 has no movement of its own and stays out of the scale.
    for (int i = std::max(visibleBegin(), 1); i < visibleEnd(); ++i) {
        if (m_steps.at(i).rangeSum != 0) {
            widen(di1List.at(i));
            widen(di2List.at(i));
        }
        widen(adxList.at(i));
        widen(adxrList.at(i));
    }
}

void DMIModel::draw(QPainter *painter, int from, int count)
{
    drawOscillator(painter, from, count, QStringLiteral("DMI(14,6)"), 13,
        { { QStringLiteral("DI1:"), &di1List, IndexColors::line1() },
            { QStringLiteral("DI2:"), &di2List, IndexColors::purple() },
            { QStringLiteral("ADX:"), &adxList, IndexColors::dmiAdx() },
            { QStringLiteral("ADXR:"), &adxrList, IndexColors::dmiAdxr() } },
        true);
}

} // namespace Viroz
