/*
 * Builds a middle line from four moving averages of the price, with an upper and a lower band six
 * deviations away, and paints them over an intraday pane. calculateHis() has to come before
 * calculate(), which pushes the stored history first, then the day's points, and then discards the
 * history. After that, appendPoint() adds a price and updateLast() replaces the newest one. All of
 * them go through push(), which extends the lists and the running range.
 */
#include "model/index/bollfsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QPainter>

#include <algorithm>

namespace Viroz {

BOLLFSModel::BOLLFSModel() = default;

void BOLLFSModel::calculateHis(QList<TrendDescModel> points, int from, int)
{
    // Drops the first from points; a negative from keeps them all.
    historyPoints = points.mid(std::max(0, from));
}

void BOLLFSModel::resetSeries()
{
    bbiList = QList<double>();
    uprList = QList<double>();
    dwnList = QList<double>();
    closeList.clear();
    // The zeros fill the places of prices too early for a value, so index i of each list belongs
    // to price i. They are not widened into the range.
    for (int i = 0; i < BBI_WARM_UP; ++i)
        bbiList.append(0.0);
    for (int i = 0; i < BAND_WARM_UP; ++i) {
        uprList.append(0.0);
        dwnList.append(0.0);
    }
    m_range = RunningRange();
    m_rangeBeforeLast = m_range;
}

void BOLLFSModel::push(float price)
{
    closeList.append(double(price));
    if (closeList.size() <= BBI_WARM_UP)
        return;
    // MA() returns 0 for a list that is too short, so BBI_WARM_UP must be at least 23 for the
    // 24-price average to be real here.
    const double bbi
        = (MA(closeList, 3) + MA(closeList, 6) + MA(closeList, 12) + MA(closeList, 24)) * 0.25;
    bbiList.append(bbi);
    m_range.widen(bbi);
    if (bbiList.size() <= BAND_WARM_UP)
        return;
    // The deviation covers the last 11 middle values, this one included. A middle of 10 with a
    // deviation of 0.05 gives bands at 10.3 and 9.7.
    const double deviation = STD(bbiList, 11);
    const double upper = bbi + 6 * deviation;
    const double lower = bbi - 6 * deviation;
    uprList.append(upper);
    dwnList.append(lower);
    m_range.widen(upper);
    m_range.widen(lower);
}

void BOLLFSModel::publishRange()
{
    maxValue = m_range.maxValue;
    minValue = m_range.minValue;
    // A flat series at 10 gets the range 9 … 10, so the scale has a span. m_range itself stays as
    // it was, and later prices widen the true range.
    if (m_todayGiven && maxValue == minValue)
        minValue -= 1;
}

void BOLLFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    resetSeries();
    for (const TrendDescModel &point : qAsConst(historyPoints)) {
        m_rangeBeforeLast = m_range;
        push(point.price);
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i) {
        m_rangeBeforeLast = m_range;
        push(points.at(i).price);
    }
    m_todayGiven = !points.isEmpty();
    publishRange();
    historyPoints.clear();
}

void BOLLFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (closeList.isEmpty()) {
        appendPoint(point);
        return;
    }
    // Undoes exactly what the last push() appended. The sizes are tested before closeList shrinks,
    // and during warm-up the padding zeros stay in place.
    if (closeList.size() > BBI_WARM_UP) {
        if (closeList.size() > BAND_WARM_UP) {
            uprList.removeLast();
            dwnList.removeLast();
        }
        bbiList.removeLast();
    }
    closeList.removeLast();
    // A range can only widen, so the extremes of the replaced price are removed by going back to
    // the copy taken before its push. The copy is left unchanged, which lets the same price be
    // replaced again and again.
    m_range = m_rangeBeforeLast;
    push(point.price);
    m_todayGiven = true;
    publishRange();
}

void BOLLFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    // Lets points arrive without a calculate() before them: the padding must be there before the
    // first push.
    if (bbiList.isEmpty())
        resetSeries();
    m_rangeBeforeLast = m_range;
    push(point.price);
    m_todayGiven = true;
    publishRange();
}

void BOLLFSModel::draw(QPainter *painter, int from, int)
{
    const QColor colors[] = { IndexColors::line1(), IndexColors::line2(), IndexColors::line3() };

    if (legendReached(painter)) {
        const int titleWidth = drawTitle(painter, QStringLiteral("BOLLFS(11,6)"));
        const int index = legendIndex(from, bbiList.size());
        if (!bbiList.isEmpty() && index >= 0 && index < bbiList.size()) {
            LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
            const auto value = [&](const QList<double> &list) {
                return DisplayRules::scaleText(index < list.size() ? float(list.at(index)) : 0.0f);
            };
            legend.add(QStringLiteral("BBIBOLL:") + value(bbiList), colors[0]);
            legend.add(QStringLiteral("UPR:") + value(uprList), colors[1]);
            legend.add(QStringLiteral("DWN:") + value(dwnList), colors[2]);
        }
    }
    if (bbiList.isEmpty())
        return;

    const float cell = sequenceCell();
    const IndexScale scale(maxValue, minValue, float(gridCount * rowHeight));
    const ClipBounds clip = clipBounds(painter);
    PenCache pens(painter);
    const auto segment = [&](const QList<double> &values, int k, const QColor &color) {
        if (k >= values.size())
            return;
        const auto y0 = scale.offset(float(values.at(k - 1)));
        const auto y1 = scale.offset(float(values.at(k)));
        if (!y0 || !y1)
            return;
        const int top0 = int(top + *y0);
        const int top1 = int(top + *y1);
        if (!clip.reachesRows(top0, top1))
            return;
        const float x = float(leftMargin + autionWidth + float(k * cell));
        pens.use(color);
        painter->drawLine(int(x - cell), top0, int(x), top1);
    };
    // The first real middle value is at index BBI_WARM_UP, so the first segment ends one later;
    // otherwise a line would rise from a padding zero.
    const auto range = clippedRange(painter, double(leftMargin + autionWidth), double(cell),
        std::max(BBI_WARM_UP + 1, from + 1), bbiList.size());
    for (int k = range.begin; k < range.end; ++k) {
        segment(bbiList, k, colors[0]);
        // The bands begin later for the same reason: with from 0, their first segment joins
        // indexes BAND_WARM_UP and BAND_WARM_UP + 1.
        if (k >= from + BAND_WARM_UP + 1) {
            segment(uprList, k, colors[1]);
            segment(dwnList, k, colors[2]);
        }
    }
}

} // namespace Viroz
