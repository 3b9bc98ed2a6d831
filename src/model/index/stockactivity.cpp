/*
 * Draws a signed per-bar value as runs of equal sign, and a Style chooses between filled areas and
 * plain lines. calculate() fills three parallel lists and takes the value range from the requested
 * window; draw() then walks the bars, collects the points of a run and hands them to the virtual
 * drawActivity() when the sign changes or the window ends. calculate() also records its window in
 * calcFrom and calcCount, which draw() uses to find the last bar, so it has to run first.
 */
#include "model/index/stockactivity.h"

#include "model/displayrules.h"
#include "model/index/baseindexmodel.h"
#include "model/index/indeximages.h"
#include "model/index/indexpalette.h"
#include "model/index/indexscale.h"
#include "model/index/klineindexmodel.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// Tests the box against the painter's clip, so that shapes and markers outside the repainted area
// cost no drawing.
bool reaches(const QPainter *painter, const QRectF &box)
{
    return ClipBounds(painter).reaches(box.left(), box.top(), box.right(), box.bottom());
}

} // namespace

StockActivity::StockActivity()
    : StockActivity(
        Style { QStringLiteral("股性强弱"), QStringLiteral("股性强度:"), 10, true, false, false })
{ }

StockActivity::StockActivity(const Style &style)
    : m_style(style)
{ }

IdelCapital::IdelCapital()
    : StockActivity(
        Style { QStringLiteral("游资动向"), QStringLiteral("游资强度:"), 5, false, true, true })
{ }

void StockActivity::calculate(QList<BullBearTrendSigParam> records, int from, int count)
{
    if (records.isEmpty()) {
        // This style leaves lists, range and window untouched; the other one drops the old bars so
        // that they are not drawn for an empty result.
        if (m_style.keepOnEmpty)
            return;
        maxValue = 0;
        minValue = 0;
        buySigList.clear();
        selSigList.clear();
        dateList.clear();
        return;
    }
    calcFrom = from;
    calcCount = count;
    resetRange();
    buySigList.clear();
    selSigList.clear();
    dateList.clear();
    for (int j = 0; j < records.size(); ++j) {
        const double buy = valueOf(records.at(j), "BUYSIG");
        const double sell = valueOf(records.at(j), "SELSIG");
        buySigList.append(buy);
        selSigList.append(sell);
        dateList.append(records.at(j).iDate);
        // All records are stored, but only those in the window set the scale. The sum is taken in
        // 64 bits because from + count could overflow an int. The sell value widens the range too,
        // although draw() plots the buy value alone.
        if (j >= from && qint64(j) < qint64(from) + count) {
            widenRange(buy);
            widenRange(sell);
        }
    }
}

// Closes the run into an area by going back to the first x at the height of the last point. The
// last point lies on the middle line, so points (10,5), (20,8), (25,30) get the closing corner
// (10,30), and the fill joins that corner to (10,5).
void StockActivity::drawActivity(
    QPainter *painter, QPainterPath *path, QVector<QPoint> points, const QColor &color)
{
    if (points.isEmpty())
        return;
    path->moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path->lineTo(points.at(i));
    path->lineTo(QPointF(points.first().x(), points.last().y()));
    // A path that cannot reach the clip is left out; it still holds its points.
    if (!reaches(painter, path->controlPointRect()))
        return;
    painter->setPen(QPen(color, 1));
    painter->setBrush(color);
    painter->drawPath(*path);
}

// Leaves the run open and sets no brush. drawPath() fills with whatever brush the painter carries,
// so it should arrive here without one.
void IdelCapital::drawActivity(
    QPainter *painter, QPainterPath *path, QVector<QPoint> points, const QColor &color)
{
    if (points.isEmpty())
        return;
    path->moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path->lineTo(points.at(i));
    // A path that cannot reach the clip is left out; it still holds its points.
    if (!reaches(painter, path->controlPointRect()))
        return;
    painter->setPen(QPen(color, 1));
    painter->drawPath(*path);
}

void StockActivity::draw(QPainter *painter, int from, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const int titleWidth = drawFrame(painter, m_style.title, m_style.labelGap);
    const int n = int(buySigList.size());
    const float plot = float(gridCount * rowHeight);
    const float half = plot * 0.5f;
    const IndexScale valueScale(maxValue, minValue, plot);
    auto v = [&](qint64 i) { return float(buySigList.at(int(i))); };

    bool legend = true;
    // A flat scale has no positions: frame and legend only.
    if (count > 0 && valueScale.isDrawable()) {
        // Bars that start beyond the data end the drawing here, legend included.
        if (n <= from)
            return;
        auto yOff = [&](qint64 i) { return int(valueScale.offset(v(i)).value_or(0.0)); };
        auto point = [&](qint64 i) { return QPoint(slotCenter(int(i - from)), top + yOff(i)); };
        auto middle = [&](qint64 i) { return QPoint(slotCenter(int(i - from)), int(top + half)); };
        // Finds where the line from bar i - 1 to bar i meets the middle line, by interpolating
        // between pixel heights. For x 100 and 110, heights 20 and 60 and the middle at 50, xc is
        // 100 + 10 * (-30) / (-40) = 107.5, cut to 107. Equal heights would divide by zero, so
        // they take the midpoint.
        auto crossing = [&](qint64 i) {
            const int k = int(i - from);
            const double xa = slotCenter(k - 1);
            const double xb = slotCenter(k);
            const double ya = top + yOff(i - 1);
            const double yb = top + yOff(i);
            const double ym = top + half;
            double xc;
            if (yOff(i - 1) == yOff(i))
                xc = (int(xa) + int(xb)) / 2;
            else
                xc = xa + (xb - xa) * (ya - ym) / (ya - yb);
            return QPoint(int(xc), int(ym));
        };
        // Last bar of the calculated window, counting no more bars than exist: calcFrom 0,
        // calcCount 60 and 40 values give 39.
        const qint64 endMark = qint64(calcFrom) + std::min(calcCount, n) - 1;
        const qint64 lastSlot = qint64(from) + count - 1;
        QVector<QPoint> points;
        QPainterPath path;
        bool positive = false;
        const QColor buy = palette.inflow;
        const QColor sell = palette.outflow;
        for (qint64 i = std::max(from, 0);; ++i) {
            // The lists are read with one index, so the shortest ends the walk; the legend is then
            // left out.
            if (i >= selSigList.size() || i >= dateList.size() || i >= n) {
                legend = false;
                break;
            }
            const float value = v(i);
            if (i == from) {
                if (value > 0) {
                    points.append(point(i));
                    positive = true;
                } else if (value < 0) {
                    points.append(point(i));
                    positive = false;
                }
            } else if (value != 0 && (value > 0) == positive) {
                points.append(point(i));
                if (i == endMark) {
                    if (m_style.filled)
                        points.append(middle(i));
                    drawActivity(painter, &path, points, positive ? buy : sell);
                }
            } else if (value != 0) {
                const QPoint cross = crossing(i);
                if (m_style.upMarker && value > 0
                    && reaches(painter, QRectF(cross, indexImage(IndexImage::Up).size())))
                    painter->drawImage(cross, indexImage(IndexImage::Up));
                // The crossing ends the old run and begins the new one, so the two colours meet
                // without a gap. The path must be replaced as well, because drawActivity() adds to
                // what it is given.
                points.append(cross);
                drawActivity(painter, &path, points, positive ? buy : sell);
                points.clear();
                path = QPainterPath();
                points.append(cross);
                points.append(point(i));
                positive = value > 0;
                // A run that begins on the last slot has no later bar to finish it, so it is drawn
                // at once.
                if (i == lastSlot) {
                    if (m_style.filled)
                        points.append(middle(i));
                    drawActivity(painter, &path, points, positive ? buy : sell);
                }
            }
            if (i + 1 >= qint64(from) + count)
                break;
        }
    }
    if (!legend)
        return;

    const qint64 selected = qint64(from) + selectIndex;
    if (n == 0 || selSigList.isEmpty() || selected >= n || selected >= selSigList.size())
        return;
    // Without a selection the legend shows the newest value.
    const qint64 idx = selectIndex == -1 ? n - 1 : selected;
    if (idx < 0)
        return;
    const float value = v(idx);
    if (value > 0)
        painter->setPen(palette.inflow);
    else if (value < 0)
        painter->setPen(palette.outflow);
    const QString text = m_style.legendLabel + DisplayRules::scaleText(value);
    painter->drawText(QPoint(titleWidth + 20, 13), text);
    // The first bar is compared with 0, so a positive value there gets the up image; equal values
    // get none.
    const float previous = idx >= 1 ? v(idx - 1) : 0.0f;
    const QPoint corner(titleWidth + textWidth(painter, text) + 25, 1);
    if (value > previous)
        painter->drawImage(corner, indexImage(IndexImage::Up));
    else if (value < previous)
        painter->drawImage(corner, indexImage(IndexImage::Down));
}

} // namespace Viroz
