#include "model/index/quantityradiofsmodel.h"

#include "model/index/indexpalette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

quantityradioFSModel::quantityradioFSModel() = default;

void quantityradioFSModel::calculateHis(QList<TrendDescModel>, int, int) { }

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

void quantityradioFSModel::rebuildToday()
{
    qrrList.erase(qrrList.begin() + m_historyCount, qrrList.end());
    avgVolumnList.clear();
    maxValue = m_historyRange.maxValue;
    minValue = m_historyRange.minValue;

    qint64 sum = 0;
    for (int k = 1; k <= m_todayVolumes.size(); ++k) {
        if (__builtin_add_overflow(sum, m_todayVolumes.at(k - 1), &sum))
            sum = std::numeric_limits<qint64>::max();
        avgVolumnList.append(float(sum / k));
    }
    if (avgVolumnList.isEmpty())
        return;

    const float ratio = volumeRatio;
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
    if (m_todayVolumes.isEmpty())
        m_todayVolumes.append(point.volume);
    else
        m_todayVolumes.last() = point.volume;
    rebuildToday();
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
    m_todayVolumes.append(point.volume);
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
    legend.add(QStringLiteral("量比指标:") + QString::number(qrrList.at(index), 'f', 2),
        IndexColors::line1());
}

} // namespace Viroz
