#include "model/index/volumnfsmodel.h"

#include "core/tracelog.h"
#include "model/displayrules.h"
#include "model/index/pencache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace Viroz {

VolumnFSModel::VolumnFSModel()
{
    top = 0;
    maxValue = UNSET_VOLUME;
    minValue = 0;
}

void VolumnFSModel::calculateHis(QList<TrendDescModel> points, int from, int)
{
    historyPoints = points.mid(std::max(0, from));
}

QColor VolumnFSModel::barColor(const VolumnBar &bar, const IndexPalette &palette)
{
    if (bar.move > 0)
        return palette.risingVolume;
    if (bar.move < 0)
        return palette.fallingBar;
    return IndexColors::neutral();
}

void VolumnFSModel::push(const TrendDescModel &point)
{
    const double volume = double(point.volume);
    if (volume > m_state.maxValue)
        m_state.maxValue = volume;
    if (volume < m_state.minValue)
        m_state.minValue = volume;
    int move = 0;
    if (m_state.count > 0) {
        if (point.price > m_state.lastPrice)
            move = 1;
        else if (point.price < m_state.lastPrice)
            move = -1;
    }
    volumnList.append(VolumnBar { volume, move });
    m_state.lastPrice = point.price;
    ++m_state.count;
}

void VolumnFSModel::calculate(QList<TrendDescModel> points, int, int)
{
    qCDebug(lcTrace) << "分时成交量开始计算";
    volumnList.clear();
    autionTickList.clear();
    autionMaxVolumn = UNSET_VOLUME;
    maxValue = UNSET_VOLUME;
    minValue = 0;

    m_state = State();
    m_beforeLast = m_state;
    for (const TrendDescModel &point : qAsConst(historyPoints)) {
        m_beforeLast = m_state;
        push(point);
    }
    for (int i = firstMinuteIndex(points); i < points.size(); ++i) {
        m_beforeLast = m_state;
        push(points.at(i));
    }
    maxValue = m_state.maxValue;
    minValue = m_state.minValue;

    qCDebug(lcTrace).nospace() << "分时集合竞价成交量：trendTickCount-" << trendTickCount
                               << ";  vTrendDesc.size-" << points.size();
    qint64 matchedMax = 0;
    qint64 unmatchedMax = 0;
    for (int k = 0; k < trendTickCount && k < points.size(); ++k) {
        const TrendDescModel &tick = points.at(k);
        autionTickList.append(
            AutionTickBar { tick.totalVolume, tick.sellVolume, tick.buyVolume, tick.time });
        matchedMax = std::max(matchedMax, tick.totalVolume);
        unmatchedMax = std::max(unmatchedMax, std::max(tick.buyVolume, tick.sellVolume));
    }
    // The tallest matched and the tallest unmatched bar together fill 1/1.2 of the pane, so
    // the bars from the bottom and from the top never meet.
    autionMaxVolumn = (double(matchedMax) + double(unmatchedMax)) * 1.2;
    qCDebug(lcTrace) << "分时集合竞价成交量的集合竞价最大值：" << autionMaxVolumn;
    historyPoints.clear();
}

void VolumnFSModel::updateLast(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    if (volumnList.isEmpty()) {
        appendPoint(point);
        return;
    }
    volumnList.removeLast();
    m_state = m_beforeLast;
    push(point);
    maxValue = m_state.maxValue;
    minValue = m_state.minValue;
}

void VolumnFSModel::appendPoint(const TrendDescModel &point)
{
    if (!isMinutePoint(point))
        return;
    m_beforeLast = m_state;
    push(point);
    maxValue = m_state.maxValue;
    minValue = m_state.minValue;
}

void VolumnFSModel::draw(QPainter *painter, int from, int count)
{
    _drawAutionTick(painter, from, count);
    _drawVolumn(painter, from, count);
}

void VolumnFSModel::_drawAutionTick(QPainter *painter, int, int)
{
    if (!openAutionTick)
        return;
    qCDebug(lcTrace).nospace() << "开始集合竞价分时成交量绘制,集合竞价总根数："
                               << autionTickList.size() << ";竞价最大值：" << autionMaxVolumn;
    if (autionTickList.isEmpty())
        return;
    const double plotHeight = gridCount * rowHeight;
    const double bottom = top + plotHeight;
    // Ticks whose volumes are all 0 leave the auction scale at 0: no bar has a height then.
    const IndexScale scale(autionMaxVolumn, 0.0, plotHeight);
    if (!scale.isDrawable())
        return;
    const double pixelsPerSecond = autionWidth / AUCTION_SECONDS;
    const IndexPalette palette = IndexPalette::current();
    const ClipBounds clip = clipBounds(painter);
    PenCache pens(painter);

    for (int k = 0; k < autionTickList.size(); ++k) {
        const AutionTickBar &tick = autionTickList.at(k);
        double x = leftMargin;
        QColor color = IndexColors::neutral();
        if (k > 0) {
            x = std::min(
                leftMargin + auctionSeconds(tick.time) * pixelsPerSecond, leftMargin + autionWidth);
            if (tick.buyVolumn > 0)
                color = palette.rise;
            else if (tick.sellVolumn > 0)
                color = palette.fallingBar;
        }
        if (!clip.reachesColumns(x, x))
            continue;
        pens.use(color);
        if (k == 0 || tick.matchedVolumn > 0) {
            if (const auto offset = scale.offset(double(tick.matchedVolumn)))
                painter->drawLine(QLineF(x, bottom, x, top + *offset));
        }
        const qint64 unmatched = tick.buyVolumn + tick.sellVolumn;
        if (unmatched > 0) {
            if (const auto offset = scale.offset(double(unmatched)))
                painter->drawLine(QLineF(x, top, x, bottom - *offset));
        }
    }
}

void VolumnFSModel::_drawVolumn(QPainter *painter, int, int)
{
    if (maxValue == minValue || volumnList.isEmpty())
        return;
    const float plotHeight = float(gridCount * rowHeight);
    const IndexScale scale(maxValue, minValue, plotHeight);
    const float cell = float(width - leftMargin - rightMargin - autionWidth)
        / float(hisDataDays * POINTS_PER_DAY + 240);
    const int bottom = int(top + plotHeight);
    const ClipBounds clip = clipBounds(painter);
    const IndexPalette palette = IndexPalette::current();
    PenCache pens(painter);
    // Bars of one colour in a row go to the painter together: the same lines in the same
    // order, at a fraction of the calls.
    QVarLengthArray<QLine, 64> run;
    QColor runColor;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        pens.use(runColor);
        painter->drawLines(run.constData(), int(run.size()));
        run.clear();
    };
    const auto range = clippedRange(
        painter, double(leftMargin + autionWidth), double(cell), 0, volumnList.size());
    for (int i = range.begin; i < range.end; ++i) {
        const VolumnBar &bar = volumnList.at(i);
        const auto offset = scale.offset(bar.volumn);
        if (!offset)
            continue;
        const int barTop = int(top + *offset);
        if (!clip.reachesRows(bottom, barTop))
            continue;
        const int x = int(leftMargin + autionWidth + float(i * cell));
        const QColor color = barColor(bar, palette);
        if (color != runColor)
            flush();
        runColor = color;
        run.append(QLine(x, bottom, x, barTop));
    }
    flush();
}

void VolumnFSModel::drawLeftDelta(QPainter *painter)
{
    _drawLeftScale(painter);
}

void VolumnFSModel::drawRightDelta(QPainter *painter)
{
    _drawRightScale(painter);
}

int VolumnFSModel::volumeDecimals(double divisor) const
{
    // Whole hands have no decimals; a scale in 万 shows two while its figures stay short.
    if (divisor <= 1)
        return 0;
    if (maxValue == UNSET_VOLUME)
        return 2;
    const double larger = std::trunc(std::max(std::fabs(maxValue), std::fabs(minValue)));
    return std::trunc(larger / divisor) >= 1000 ? 0 : 2;
}

void VolumnFSModel::_drawLeftScale(QPainter *painter)
{
    double topValue = maxValue == UNSET_VOLUME ? 0.0 : maxValue;
    // With the call-auction area shown the left scale measures the ticks.
    if (openAutionTick && trendTickCount > 0)
        topValue = autionMaxVolumn == UNSET_VOLUME ? 0.0 : autionMaxVolumn;
    drawScale(painter, topValue, true);
}

void VolumnFSModel::_drawRightScale(QPainter *painter)
{
    const double topValue = maxValue == UNSET_VOLUME ? 0.0 : std::trunc(maxValue);
    // In the call auction the pane's bars are its ticks, which the left scale measures: the
    // minutes' scale has no figure yet, and a lone 0 beside the left's figures would read as
    // one.
    if (!(topValue > minValue) && openAutionTick && trendTickCount > 0
        && autionMaxVolumn != UNSET_VOLUME && autionMaxVolumn > 0)
        return;
    drawScale(painter, topValue, false);
}

void VolumnFSModel::drawScale(QPainter *painter, double topValue, bool left)
{
    if (gridCount < 1)
        return;
    const bool inUnits = topValue >= unitValue;
    const double divisor = inUnits ? unitValue : 1.0;
    const QString unitText = inUnits ? QStringLiteral("万") : QString::number(minValue, 'g', 6);
    // Decimals follow the minute volumes, also when the left side shows the auction scale.
    const int digits = volumeDecimals(divisor);
    const double step = (topValue - minValue) / gridCount;
    const int textWidth = int(rightMargin - 4);
    const int x = left ? 0 : int(width - (rightMargin - 4));
    // A label wider than its box still shows whole: on the left from the pane's edge, on the
    // right moved in from it.
    const auto label = [&](const QRect &box, int vertical, const QString &text) {
        if (left) {
            drawLeftLabel(painter, box, vertical, text);
            return;
        }
        QRectF moved(box);
        moved.moveLeft(fittedX(painter, text, box.left(), width));
        painter->drawText(moved, Qt::AlignLeft | vertical | Qt::TextDontClip, text);
    };
    const ClipBounds clip = clipBounds(painter);
    // Each label stands in a box 20 pixels high (below its row line, about it, above it); a
    // taller font reaches out of it.
    const double fontHeight = QFontMetricsF(painter->font()).height();
    const double overflow = std::max(0.0, fontHeight - 20);
    // A pane without a free line between its top label and the unit at its foot (a home tile
    // in a small window) shows its top value with the unit after it and nothing below: the unit
    // right under the figure reads as a second line of it, or runs into it.
    const bool low = gridCount * rowHeight < 3 * fontHeight;
    // Before the first trade the scale has no range: every row would read the same figure, so
    // only its foot is labelled.
    const bool flat = !(topValue > minValue);
    painter->setPen(IndexColors::neutral());
    for (int i = 0; i <= gridCount; ++i) {
        const double y = top + i * rowHeight;
        const double boxTop = i == 0 ? int(y) : (i < gridCount ? int(y - 10) : int(y - 20));
        if (!clip.reachesRows(boxTop - overflow, boxTop + 20 + overflow))
            continue;
        if (flat) {
            if (i == gridCount)
                label(QRect(x, int(y - 20), textWidth, 20), Qt::AlignBottom, unitText);
            continue;
        }
        if (i == 0) {
            QString text = DisplayRules::scaleText(topValue / divisor, digits);
            if (low && inUnits) {
                text += unitText;
                // With its unit the figure keeps to its margin, off the bars: without decimals
                // where they would not fit.
                if (QFontMetricsF(painter->font()).horizontalAdvance(text) > textWidth)
                    text = DisplayRules::scaleText(topValue / divisor, 0) + unitText;
            }
            label(QRect(x, int(y), textWidth, 20), Qt::AlignTop, text);
        } else if (low) {
            continue;
        } else if (i < gridCount) {
            label(QRect(x, int(y - 10), textWidth, 20), Qt::AlignVCenter,
                DisplayRules::scaleText((topValue - i * step) / divisor, digits));
        } else {
            label(QRect(x, int(y - 20), textWidth, 20), Qt::AlignBottom, unitText);
        }
    }
}

QString VolumnFSModel::getLeftScale(double y)
{
    // The left scale measures the call-auction ticks while their area is shown.
    if (openAutionTick)
        return QString();
    return getRightScale(y);
}

QString VolumnFSModel::getRightScale(double y)
{
    const double divisor = maxValue > unitValue ? unitValue : 1.0;
    const int digits = volumeDecimals(divisor);
    double topValue = 0;
    if (maxValue == UNSET_VOLUME)
        minValue = 0;
    else
        topValue = std::trunc(maxValue);
    const double e = height - y - 1;
    const int rows = int(float(height - top - 1));
    if (e < 0 || rows <= 0)
        return DisplayRules::scaleText(topValue);
    const double value = (e * float(topValue - minValue) / rows + minValue) / divisor;
    return DisplayRules::scaleText(value, digits);
}

} // namespace Viroz
