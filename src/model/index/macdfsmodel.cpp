/*
 * Keeps DIFF, DEA and MACD as one running sequence over history and today's minutes, and draws
 * them as two lines and sign-coloured bars. calculateHis() must come before calculate(), which
 * replays the stored history and then today through push(). After that, updateLast() and
 * appendPoint() extend the same sequence without a replay, because m_beforeLast holds the state
 * from before the last point.
 */
#include "model/index/macdfsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QPainter>

#include <algorithm>

namespace Viroz {

MACDFSModel::MACDFSModel()
{
    decimals = 3;
    pointSpace = 1.0f;
    pointWidth = 0;
}

void MACDFSModel::calculateHis(QList<TrendDescModel> points, int from, int)
{
    // A negative from keeps all points.
    historyPoints = points.mid(std::max(0, from));
}

void MACDFSModel::push(float price)
{
    // The first price seeds the averages; each later value needs only the previous point and the
    // new price, which is why one saved state is enough to redo the last minute.
    m_state.point = m_state.count == 0 ? macdSeed(price) : macdNext(m_state.point, price);
    ++m_state.count;
    diffList.append(m_state.point.diff);
    deaList.append(m_state.point.dea);
    macdList.append(m_state.point.macd);
    // The range is part of m_state, so going back to a saved state also takes back the widening by
    // the replaced point.
    m_state.range.widen(double(m_state.point.diff));
    m_state.range.widen(double(m_state.point.dea));
    m_state.range.widen(double(m_state.point.macd));
}

void MACDFSModel::publishRange()
{
    maxValue = m_state.range.maxValue;
    minValue = m_state.range.minValue;
}

void MACDFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    diffList.clear();
    deaList.clear();
    macdList.clear();
    m_state = State();
    m_beforeLast = m_state;
    for (const TrendDescModel &point : qAsConst(historyPoints)) {
        // Saved before each push: after prices a, b and c it describes the sequence a, b.
        m_beforeLast = m_state;
        push(point.price);
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i) {
        m_beforeLast = m_state;
        push(points.at(i).price);
    }
    publishRange();
    // The history serves one calculation. Its effect stays in the series and in m_state, but
    // another calculate() without a new calculateHis() covers today alone.
    historyPoints.clear();
}

void MACDFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    // There is no point to take back yet.
    if (macdList.isEmpty()) {
        appendPoint(point);
        return;
    }
    diffList.removeLast();
    deaList.removeLast();
    macdList.removeLast();
    // m_beforeLast itself is left as it is, so the same minute can be replaced any number of
    // times.
    m_state = m_beforeLast;
    push(point.price);
    publishRange();
}

void MACDFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    // Moves the saved state on by one point, so that later updates replace this new minute.
    m_beforeLast = m_state;
    push(point.price);
    publishRange();
}

void MACDFSModel::draw(QPainter *painter, int from, int)
{
    if (from < 0 || !isRangeSet())
        return;
    const double auction = openAutionTick ? autionWidth : 0.0;
    const float plotWidth = width - leftMargin - rightMargin;
    // The width is shared by all minutes of the history days and 240 for today, whether or not
    // they have data yet. Without history or auction, a plot of 480 gives a step of 2, and point
    // 30 lies 60 right of the margin.
    const float step = float(plotWidth - auction) / float(hisDataDays * POINTS_PER_DAY + 240);
    const auto x = [&](int k) { return int(leftMargin + k * step + auction); };

    // When the repaint does not touch the legend, the title is skipped too, and titleWidth is not
    // used.
    const bool legendShown = legendReached(painter);
    const int titleWidth = legendShown ? drawTitle(painter, QStringLiteral("MACDFS(12,26,9)")) : 0;
    if (!macdList.isEmpty()) {
        const IndexScale scale = this->scale();
        // Where the scale cannot place 0 the bars have no base line and are left out, while the
        // two lines are still drawn.
        const auto zero = scale.y(0.0, top);
        const ClipBounds clip = clipBounds(painter);
        // The sign colours as signColor() gives them, looked up once.
        const QColor rise = signColor(1.0);
        const QColor fall = signColor(-1.0);
        const QColor flat = signColor(0.0);
        const QColor diffColor = IndexColors::line1();
        const QColor deaColor = IndexColors::line2();
        PenCache pens(painter);
        const int count = std::min({ macdList.size(), diffList.size(), deaList.size() });
        const auto range = clippedRange(painter, leftMargin + auction, step, 0, count);
        for (int k = range.begin; k < range.end; ++k) {
            const float macd = macdList.at(k);
            const auto bar = scale.y(macd, top);
            if (bar && zero && clip.reachesRows(*bar, *zero)) {
                pens.use(macd > 0 ? rise : (macd < 0 ? fall : flat));
                painter->drawLine(x(k), *bar, x(k), *zero);
            }
            // No segment starts before from, and as from is not negative here, k − 1 is a valid
            // index.
            if (k > from) {
                const auto diff0 = scale.y(diffList.at(k - 1), top);
                const auto diff1 = scale.y(diffList.at(k), top);
                if (diff0 && diff1 && clip.reachesRows(*diff0, *diff1)) {
                    pens.use(diffColor);
                    painter->drawLine(x(k - 1), *diff0, x(k), *diff1);
                }
                const auto dea0 = scale.y(deaList.at(k - 1), top);
                const auto dea1 = scale.y(deaList.at(k), top);
                if (dea0 && dea1 && clip.reachesRows(*dea0, *dea1)) {
                    pens.use(deaColor);
                    painter->drawLine(x(k - 1), *dea0, x(k), *dea1);
                }
            }
        }
    }

    if (!legendShown)
        return;
    const int idx = legendIndex(from, macdList.size());
    // The index was found for macdList alone, so it is checked against the other two series as
    // well.
    if (idx < 0 || idx >= macdList.size() || idx >= diffList.size() || idx >= deaList.size())
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    const float macd = macdList.at(idx);
    legend.add(
        QStringLiteral("MACDFS:") + DisplayRules::scaleText(macd, decimals), signColor(macd));
    legend.add(QStringLiteral("DIFF:") + DisplayRules::scaleText(diffList.at(idx), decimals),
        IndexColors::line1());
    legend.add(QStringLiteral("DEA:") + DisplayRules::scaleText(deaList.at(idx), decimals),
        IndexColors::line2());
}

} // namespace Viroz
