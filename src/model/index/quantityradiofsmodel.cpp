/*
 * Draws a line of volume ratios: the stored values of past days, then today's minutes as the mean
 * volume so far divided by a common base. The base comes from the newest mean and volumeRatio, so
 * a new minute or quote can change all of today's ratios. updateLast() and appendPoint() therefore
 * try refreshLast(), which redoes the last entry alone, and fall back to rebuildToday() when it
 * refuses. qrrList holds both parts, with m_historyCount marking where today begins.
 */
#include "model/index/quantityradiofsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

quantityradioFSModel::quantityradioFSModel() = default;

void quantityradioFSModel::calculateHis(QList<TrendDescModel>, int, int) { }

// Reads the third and fourth characters of the code as a number. Text that is not a number gives 0
// and so counts as unsupported.
bool quantityradioFSModel::isSupportedSecurity() const
{
    const int type = stockCode.mid(2, 2).toInt();
    return type == 1 || type == 7;
}

void quantityradioFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    if (!isSupportedSecurity()) {
        maxValue = 0;
        minValue = 0;
        return;
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i)
        pointList.append(points.at(i));
    qrrList.clear();

    m_historyRange = RunningRange();
    const int days = hisFVolume.size();
    // Takes the newest hisDataDays days: with 5 stored and 3 wanted, days 2 to 4. With fewer
    // stored than wanted, it starts at day 0.
    for (int day = std::max(0, days - hisDataDays); day < days; ++day) {
        for (const auto &point : hisFVolume.at(day).points) {
            qrrList.append(point.second);
            m_historyRange.widen(double(point.second));
        }
    }
    m_historyCount = qrrList.size();

    m_todayVolumes.clear();
    m_todayVolumes.reserve(pointList.size());
    for (const TrendDescModel &point : qAsConst(pointList))
        m_todayVolumes.append(point.volume);
    pointList.clear();
    rebuildToday();
}

namespace {

// On overflow the wrapped sum is dropped for the largest qint64, so that a mean of huge volumes
// stays large instead of turning negative.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

} // namespace

void quantityradioFSModel::rebuildToday()
{
    // Cuts off today's part and keeps the history that calculate() put in front of it.
    qrrList.erase(qrrList.begin() + m_historyCount, qrrList.end());
    avgVolumnList.clear();
    maxValue = m_historyRange.maxValue;
    minValue = m_historyRange.minValue;

    qint64 sum = 0;
    m_sumBeforeLast = 0;
    m_minMeanBeforeLast = std::numeric_limits<float>::infinity();
    m_maxMeanBeforeLast = -std::numeric_limits<float>::infinity();
    for (int k = 1; k <= m_todayVolumes.size(); ++k) {
        if (k > 1) {
            const float before = avgVolumnList.last();
            m_minMeanBeforeLast = std::min(m_minMeanBeforeLast, before);
            m_maxMeanBeforeLast = std::max(m_maxMeanBeforeLast, before);
        }
        // Taken before minute k is added, like the extremes above, so after the loop these members
        // describe the minutes before the last. refreshLast() needs them to redo the last minute
        // alone.
        m_sumBeforeLast = sum;
        sum = saturatingAdd(sum, m_todayVolumes.at(k - 1));
        // The division is done in integers: volumes 100 and 201 give means of 100 and 150.
        avgVolumnList.append(float(sum / k));
    }
    const float ratio = volumeRatio;
    // Remembered so that refreshLast() notices a new quote, which calls for a new base.
    m_ratioUsed = ratio;
    m_base = 0;
    if (avgVolumnList.isEmpty())
        return;

    if (ratio == 0) {
        // No quote yet: today's ratios are 0 and the scale has no height.
        for (int k = 0; k < avgVolumnList.size(); ++k)
            qrrList.append(0.0f);
        maxValue = 0;
        minValue = 0;
        return;
    }
    // The mean volume per minute of the preceding days that the quote's ratio implies.
    const float base = std::trunc(avgVolumnList.last() / ratio);
    // With means 100 and 150 and a ratio of 1.5 the base is 100, so the ratios are 1.0 and 1.5,
    // and the last minute matches the quote.
    m_base = base;
    RunningRange range = m_historyRange;
    for (const float mean : qAsConst(avgVolumnList)) {
        const float value = mean / base;
        qrrList.append(value);
        // A mean below the quote's ratio truncates base to 0: such minutes have no ratio to
        // scale by, and the line leaves them out.
        if (std::isfinite(value))
            range.widen(double(value));
    }
    maxValue = range.maxValue;
    minValue = range.minValue;
}

void quantityradioFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (!isSupportedSecurity()) {
        maxValue = 0;
        minValue = 0;
        return;
    }
    if (m_todayVolumes.isEmpty()) {
        m_todayVolumes.append(point.volume);
        rebuildToday();
        return;
    }
    m_todayVolumes.last() = point.volume;
    if (!refreshLast())
        rebuildToday();
}

// Recomputes the last minute from the sum and extremes of those before it. It returns false, with
// nothing changed yet, when the lists are out of step, the quote is new or the base moves; the
// caller then has to rebuild.
bool quantityradioFSModel::refreshLast()
{
    const int n = m_todayVolumes.size();
    if (n == 0 || avgVolumnList.size() != n || qrrList.size() != m_historyCount + n
        || volumeRatio != m_ratioUsed)
        return false;
    const float mean = float(saturatingAdd(m_sumBeforeLast, m_todayVolumes.last()) / n);
    const float ratio = volumeRatio;
    if (ratio == 0) {
        avgVolumnList.last() = mean;
        qrrList.last() = 0.0f;
        maxValue = 0;
        minValue = 0;
        return true;
    }
    const float base = std::trunc(mean / ratio);
    // The earlier ratios stay valid as long as the base does. At a ratio of 1.5, a mean going from
    // 150 to 151 keeps the base at 100, while 152 gives 101 and forces a rebuild.
    if (base != m_base)
        return false;
    avgVolumnList.last() = mean;
    const float value = mean / base;
    qrrList.last() = value;
    // Division by one base keeps the order of the means, so the earlier minutes' ratios span
    // what their extreme means give.
    // With no earlier minute the extremes are infinite and stay out, as do ratios of a base of 0.
    RunningRange range = m_historyRange;
    for (const float scaled : { m_minMeanBeforeLast / base, m_maxMeanBeforeLast / base, value }) {
        if (std::isfinite(scaled))
            range.widen(double(scaled));
    }
    maxValue = range.maxValue;
    minValue = range.minValue;
    return true;
}

void quantityradioFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (!isSupportedSecurity()) {
        maxValue = 0;
        minValue = 0;
        return;
    }
    if (m_todayVolumes.isEmpty() || avgVolumnList.size() != m_todayVolumes.size()) {
        m_todayVolumes.append(point.volume);
        rebuildToday();
        return;
    }
    // The minute that was last is settled now.
    const float settled = avgVolumnList.last();
    // Folds the previous last minute into the sum and extremes, so that they cover the minutes
    // before the new one. This has to happen before the new volume is appended, while last() is
    // still the old minute.
    m_sumBeforeLast = saturatingAdd(m_sumBeforeLast, m_todayVolumes.last());
    m_minMeanBeforeLast = std::min(m_minMeanBeforeLast, settled);
    m_maxMeanBeforeLast = std::max(m_maxMeanBeforeLast, settled);
    m_todayVolumes.append(point.volume);
    // Placeholders that bring both lists to the lengths refreshLast() checks for. It overwrites
    // them, and if it refuses, rebuildToday() fills today's part anew.
    avgVolumnList.append(0.0f);
    qrrList.append(0.0f);
    if (!refreshLast())
        rebuildToday();
}

void quantityradioFSModel::draw(QPainter *painter, int from, int)
{
    const bool legendShown = legendReached(painter);
    const int titleWidth = legendShown ? drawTitle(painter, QStringLiteral("量比指标")) : 0;
    if (!isSupportedSecurity()) {
        painter->setPen(IndexColors::neutral());
        painter->drawText(QRect(int(leftMargin + originX), top,
                              int(width - leftMargin - rightMargin - autionWidth), plotHeight()),
            Qt::AlignCenter, QStringLiteral("暂不支持此类型"));
        return;
    }
    if (!isRangeSet() || qrrList.isEmpty())
        return;

    const float cell = sequenceCell();
    const IndexScale scale = this->scale();
    const ClipBounds clip = clipBounds(painter);
    painter->setPen(QPen(IndexColors::line1(), 1));
    // Entry 0 has no predecessor, so segments start at 1. The line runs on from the last history
    // value into today's first minute without a break.
    const auto range
        = clippedRange(painter, double(leftMargin + autionWidth), double(cell), 1, qrrList.size());
    for (int k = range.begin; k < range.end; ++k) {
        const auto y0 = scale.y(qrrList.at(k - 1), top);
        const auto y1 = scale.y(qrrList.at(k), top);
        if (!y0 || !y1 || !clip.reachesRows(*y0, *y1))
            continue;
        const float x = float(leftMargin + autionWidth + float(k * cell));
        painter->drawLine(int(x - cell), *y0, int(x), *y1);
    }

    if (!legendShown)
        return;
    const int index = legendIndex(from, qrrList.size());
    if (index < 0 || index >= qrrList.size())
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    legend.add(QStringLiteral("量比指标:") + DisplayRules::scaleText(qrrList.at(index)),
        IndexColors::line1());
}

} // namespace Viroz
