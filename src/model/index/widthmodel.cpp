/*
 * Stores a list of width values and paints it as connected line segments, each coloured by how it
 * leaves the low or high zone. calculate() has to bring values first, because draw() gives up
 * while no range is set. draw() then makes two passes over the same list: the segments the clip
 * reaches, and a legend with the chosen bar's value and an arrow against the bar before it.
 */
#include "model/index/widthmodel.h"

#include "model/displayrules.h"
#include "model/index/indeximages.h"
#include "model/index/indexpalette.h"
#include "model/index/klineindexmodel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace Viroz {

void WidthModel::calculate(QList<WidthIndicatorVlaue> values, int, int)
{
    if (values.isEmpty())
        return;
    widthList = values;
    maxValue = 100.0;
    minValue = 0.0;
}

void WidthModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const int titleWidth = drawKLineFrame(painter, label);
    const IndexScale valueScale = scale();
    const int size = int(widthList.size());
    const QPen neutralPen = colorPen(IndexColors::neutral());
    const QPen upPen = colorPen(IndexColors::widthUp());
    const QPen downPen = colorPen(IndexColors::widthDown());
    // Segment k − 1 → k for the columns k the clip reaches; the first column starts none.
    const int first = std::max<qint64>(qint64(from) + 1, 1) - from;
    // Keeps both i and i − 1 inside the list. With from = −3, first is 4, so i starts at 1; with
    // size 10, from 4 and count 20, end is 6 and i stops at 9.
    const int end = int(std::clamp<qint64>(qint64(size) - from, first, std::max(count, first)));
    const IndexRange columns
        = clippedRange(painter, originX + candleWidth * 0.5, candleWidth + candleSpace, first, end);
    const ClipBounds clip(painter);
    for (int k = columns.begin; k < columns.end; ++k) {
        const int i = from + k;
        const float current = widthList.at(i).fValue;
        const float previous = widthList.at(i - 1).fValue;
        const QPen *pen = &neutralPen;
        if (previous < 20 && current > previous)
            pen = &upPen;
        else if (previous > 80 && current < previous)
            pen = &downPen;
        const auto y0 = valueScale.y(previous, top);
        const auto y1 = valueScale.y(current, top);
        if (!y0 || !y1 || !clip.reaches(candleCenterX(k - 1), *y0, candleCenterX(k), *y1))
            continue;
        painter->setPen(*pen);
        painter->drawLine(candleCenterX(k - 1), *y0, candleCenterX(k), *y1);
    }
    // A window reaching past the series has no legend.
    if (count > 0 && qint64(from) + count > size)
        return;

    // Computed in 64 bits so the sum cannot overflow. A selectIndex of −1 means no bar is chosen,
    // and the legend then falls back to the last value of the whole list.
    qint64 idx = qint64(from) + selectIndex;
    if (idx >= size || size == 0)
        return;
    if (selectIndex == -1)
        idx = size - 1;
    if (idx < 0)
        return;
    const float value = widthList.at(int(idx)).fValue;
    const QString text = DisplayRules::scaleText(value, 0);
    painter->setPen(IndexColors::neutral());
    painter->drawText(QPoint(titleWidth + 20, 13), text);
    // The first value has no predecessor and is measured against 0, so any positive one gets the
    // up arrow.
    const float previous = idx >= 1 ? widthList.at(int(idx) - 1).fValue : 0.0f;
    const QPoint corner(titleWidth + textWidth(painter, text) + 25, 1);
    if (value > previous)
        painter->drawImage(corner, indexImage(IndexImage::Up));
    else if (value < previous)
        painter->drawImage(corner, indexImage(IndexImage::Down));
}

} // namespace Viroz
