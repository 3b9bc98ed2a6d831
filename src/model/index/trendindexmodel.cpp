/*
 * Supplies the layout, frame, scale labels and sequence arithmetic that the intraday panes share.
 * setChartPos() turns the pane size into row and column sizes, which the grid and label drawing
 * then read together with the value range. Drawing asks clipBounds() what the repaint reaches and
 * skips inner lines and labels outside it. The data methods do nothing here and are left to the
 * panes.
 */
#include "model/index/trendindexmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

TrendIndexModel::TrendIndexModel()
{
    largeValueNoDecimals = true;
}

// Reads minutes and seconds from the last four digits and subtracts the 900 seconds of the first
// quarter hour: 92030 gives 20 * 60 + 30 - 900 = 330. A minute before 15 gives a negative result,
// which getCursorXpoint() holds at the left margin.
int TrendIndexModel::auctionSeconds(int time)
{
    if (!isTickTime(time))
        return 0;
    const int minuteSecond = time % 10000;
    return minuteSecond / 100 * 60 + minuteSecond % 100 - 900;
}

int TrendIndexModel::labelDecimals(
    double maxValue, double minValue, int decimals, bool noLargeDecimals)
{
    // Truncation puts the limit at 1000 exactly: 999.9 keeps its decimals, while 1000 and -1200
    // lose them.
    if (noLargeDecimals && std::trunc(std::max(std::fabs(maxValue), std::fabs(minValue))) > 999)
        return 0;
    return decimals;
}

// The index counts call-auction ticks first and minutes after them. A tick is placed by its time,
// so 330 of 600 seconds lies at 55% of the auction area. Minutes are evenly spaced over 240 steps:
// the 121st, at step 120, stands halfway across the rest. With the auction area closed, a tick
// index gives a negative step and ends at the left margin.
double TrendIndexModel::getCursorXpoint(int index)
{
    if (index < 0)
        return leftMargin;
    const double auction = openAutionTick ? autionWidth : 0.0;
    double x;
    if (openAutionTick && trendTickCount > 0 && index < trendTickCount
        && index < trendDesc.size()) {
        x = leftMargin + autionWidth / AUCTION_SECONDS * auctionSeconds(trendDesc.at(index).time);
    } else {
        const float plotWidth = width - leftMargin - rightMargin;
        x = leftMargin + auction + (index - trendTickCount) * (plotWidth - auction) / 240;
    }
    return std::max(x, double(leftMargin));
}

// Resets the tick count and the range only; the point lists stay as they are.
void TrendIndexModel::clearData()
{
    trendTickCount = 0;
    maxValue = 0;
    minValue = 0;
}

void TrendIndexModel::calculate(QList<TrendDescModel>, int, int) { }

void TrendIndexModel::calculateHis(QList<TrendDescModel>, int, int) { }

void TrendIndexModel::updateLast(const TrendDescModel &) { }

void TrendIndexModel::appendPoint(const TrendDescModel &) { }

// gridCount, columnCount, top and the margins must be set before this call, because a later change
// does not reach the stored row and column sizes.
void TrendIndexModel::setChartPos(float w, float h)
{
    width = w;
    height = h;
    // Without rows or columns there is nothing to divide: a zero size rather than an infinite
    // one that would reach pixel conversions.
    rowHeight = gridCount > 0 ? (h - top - 2) / gridCount : 0.0f;
    columnWidth = columnCount > 0 ? (w - leftMargin - rightMargin) / columnCount : 0.0f;
}

void TrendIndexModel::setTrendTickDesc(const QList<TrendDescModel> &list)
{
    // Lists that share their data are equal, so the assignment can be skipped without comparing
    // elements.
    if (!trendTickDesc.isSharedWith(list))
        trendTickDesc = list;
}

void TrendIndexModel::drawGrid(QPainter *painter)
{
    drawGridLines(painter);
    drawScaleLabels(painter);
}

void TrendIndexModel::drawGridLines(QPainter *painter)
{
    const IndexPalette palette = IndexPalette::current();
    // Lines and labels that the clip does not reach are left out: a push repaints a few
    // columns and the legend band, and a heavy line is stroked whole even where it is clipped.
    const ClipBounds clip = clipBounds(painter);
    QPen pen(QBrush(palette.grid), 1.0, palette.skinId == 2 ? Qt::DotLine : Qt::SolidLine,
        Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);

    const int left = int(leftMargin);
    const int right = int(width - rightMargin);
    const int topY = top;
    const int bottom = int(top + gridCount * rowHeight);
    painter->drawLine(left, topY, left, bottom);
    painter->drawLine(left, bottom, right, bottom);
    painter->drawLine(right, bottom, right, topY);
    painter->drawLine(right, topY, left, topY);

    const double bottomF = top + gridCount * rowHeight;
    if (openAutionTick) {
        const double x = leftMargin + 1 + autionWidth;
        if (clip.reachesColumns(x, x))
            painter->drawLine(QLineF(x, topY, x, bottomF));
    }

    // History days are parted by heavier lines than the time divisions of today.
    pen.setWidthF(2.5);
    painter->setPen(pen);
    // The last separator, at i == hisDataDays, parts the history from today.
    for (int i = 1; i <= hisDataDays; ++i) {
        const float x = float(leftMargin + 1 + i * oneHisCellWidth);
        if (clip.reachesColumns(x, x))
            painter->drawLine(QLineF(x, topY, x, bottomF));
    }

    pen.setWidthF(1.0);
    painter->setPen(pen);
    // One line fewer than there are cells, since the border already closes the last one; the rows
    // below follow the same rule.
    if (numberCurCells >= 2) {
        for (int i = 1; i <= numberCurCells - 1; ++i) {
            const float x = float(leftMargin + 1 + autionWidth + hisDataDays * oneHisCellWidth
                + float(i * oneCurCellWidth));
            if (clip.reachesColumns(x, x))
                painter->drawLine(QLineF(x, topY, x, bottomF));
        }
    }
    if (gridCount >= 2) {
        for (int i = 1; i <= gridCount - 1; ++i) {
            const int y = int(top + i * rowHeight);
            if (clip.reachesRows(y, y))
                painter->drawLine(left, y, right, y);
        }
    }
}

void TrendIndexModel::drawScaleLabels(QPainter *painter)
{
    const ClipBounds clip = clipBounds(painter);
    // The label columns stand in the margins: the left one ends before the wider margin, the
    // right one starts after the plot.
    const double margin = std::max(leftMargin, rightMargin);
    // The clip is already widened by a few pixels, so a column is drawn a little earlier than
    // strictly needed. The calls are virtual, which lets a pane replace one column and keep the
    // other.
    if (clip.left <= margin)
        drawLeftDelta(painter);
    if (clip.right >= width - margin)
        drawRightDelta(painter);
}

void TrendIndexModel::drawLeftDelta(QPainter *painter)
{
    drawScaleColumn(painter, true);
}

void TrendIndexModel::drawRightDelta(QPainter *painter)
{
    drawScaleColumn(painter, false);
}

void TrendIndexModel::drawScaleColumn(QPainter *painter, bool left)
{
    // Writes 0 into the public range of a pane without values. This is one reason why the models
    // keep their running range elsewhere.
    if (!isRangeSet()) {
        maxValue = 0;
        minValue = 0;
    }
    if (gridCount < 1 || !hasLevels())
        return;
    const ClipBounds clip = clipBounds(painter);
    const QFontMetricsF metrics(painter->font());
    const int digits = labelDecimals(maxValue, minValue, decimals, largeValueNoDecimals);
    // gridCount rows need gridCount + 1 labels: a range of 20 to 80 over 4 rows has step 15 and
    // the labels 80, 65, 50, 35 and 20.
    const float step = float((maxValue - minValue) / gridCount);
    PenCache pens(painter);
    for (int i = 0; i <= gridCount; ++i) {
        const double value = DisplayRules::scaleLevel(maxValue - float(i * step), digits);
        // The first label is moved down and the last one up against the even spacing, which keeps
        // both inside the pane.
        const int off = i == 0 ? 20 : (i == gridCount ? 2 : 12);
        if (left) {
            const QRectF box(0, i * rowHeight + off, leftMargin - 3, 35);
            // A font taller than the box still counts with its full height, so its lower part is
            // not missed in a repaint.
            if (!clip.reachesRows(box.top(), box.top() + std::max(box.height(), metrics.height())))
                continue;
            pens.use(signColor(float(value)));
            drawLeftLabel(painter, box, Qt::AlignTop, DisplayRules::scaleText(value, digits));
        } else {
            const double baseline = i * rowHeight + 5 + off + 8;
            if (!clip.reachesRows(baseline - metrics.ascent(), baseline + metrics.descent()))
                continue;
            pens.use(signColor(float(value)));
            const QString text = DisplayRules::scaleText(value, digits);
            painter->drawText(
                QPointF(fittedX(painter, text, width - rightMargin, width), baseline), text);
        }
    }
}

int TrendIndexModel::firstMinuteIndex(const QList<TrendDescModel> &today) const
{
    // A tick count larger than the list gives the list's size, so a loop starting here simply does
    // not run.
    return std::clamp(trendTickCount, 0, int(today.size()));
}

float TrendIndexModel::sequenceCell() const
{
    // Four history days give 4 * 241 + 240 = 1204 cells for 1205 points, which puts the last point
    // of a full day on the right edge.
    return float(width - leftMargin - rightMargin - autionWidth)
        / float(hisDataDays * POINTS_PER_DAY + 240);
}

// With from 0, selection 30 and 12 ticks the result is 18. An empty series without a selection
// gives -1, and a selection can lie past the end, so callers check both bounds.
int TrendIndexModel::legendIndex(int from, int seriesSize) const
{
    if (selectIndex == -1)
        return seriesSize - 1;
    return std::max(0, from + selectIndex - trendTickCount);
}

void TrendIndexModel::widenFlatRange()
{
    // Written as a negation so that a NaN difference returns here too. The limit is a distance,
    // not equality: 50.000 to 50.004 counts as flat and becomes 0 to 50.004.
    if (!(std::fabs(maxValue - minValue) < 0.01))
        return;
    if (std::fabs(float(maxValue)) <= 0.000001f)
        maxValue += 1;
    else if (maxValue > 0)
        minValue = 0;
    else
        minValue = maxValue - 1;
}

TrendIndexModel::ClipBounds TrendIndexModel::clipBounds(const QPainter *painter)
{
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    if (!painter || !painter->hasClipping())
        return { -unbounded, -unbounded, unbounded, unbounded };
    const QRectF clip = painter->clipBoundingRect();
    // An empty clip gets reversed infinite bounds, so that no finite row or column passes the
    // reach tests.
    if (clip.isEmpty())
        return { unbounded, unbounded, -unbounded, -unbounded };
    constexpr double slackPixels = 4.0;
    return { clip.left() - slackPixels, clip.top() - slackPixels, clip.right() + slackPixels,
        clip.bottom() + slackPixels };
}

// Measures with the painter's current font, so the font for the title has to be set before this
// test.
bool TrendIndexModel::legendReached(const QPainter *painter, int baseline)
{
    const QFontMetrics metrics(painter->font());
    return clipBounds(painter).reachesRows(
        baseline - metrics.ascent(), baseline + metrics.descent());
}

// The returned width leaves out the start at x = 10: a caller that continues at width + 20 gets a
// gap of 10 pixels. The pen keeps the title colour afterwards.
int TrendIndexModel::drawTitle(QPainter *painter, const QString &title, int baseline) const
{
    painter->setPen(IndexPalette::current().title);
    painter->drawText(QPointF(10, baseline), title);
    return textWidth(painter, title);
}

} // namespace Viroz
