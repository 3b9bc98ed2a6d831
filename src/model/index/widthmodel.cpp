#include "model/index/widthmodel.h"

#include "model/index/indeximages.h"
#include "model/index/indexpalette.h"

#include <QImage>
#include <QPainter>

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
    for (int k = 0; k < count; ++k) {
        const qint64 i = qint64(from) + k;
        if (i >= size)
            return;
        if (k == 0 || i < 1)
            continue;
        const float current = widthList.at(int(i)).fValue;
        const float previous = widthList.at(int(i) - 1).fValue;
        QColor color = IndexColors::neutral();
        if (previous < 20 && current > previous)
            color = IndexColors::widthUp();
        else if (previous > 80 && current < previous)
            color = IndexColors::widthDown();
        const auto y0 = valueScale.y(previous, top);
        const auto y1 = valueScale.y(current, top);
        if (!y0 || !y1)
            continue;
        painter->setPen(color);
        painter->drawLine(candleCenterX(k - 1), *y0, candleCenterX(k), *y1);
    }

    qint64 idx = qint64(from) + selectIndex;
    if (idx >= size || size == 0)
        return;
    if (selectIndex == -1)
        idx = size - 1;
    if (idx < 0)
        return;
    const float value = widthList.at(int(idx)).fValue;
    const QString text = QString::number(value, 'f', 0);
    painter->setPen(IndexColors::neutral());
    painter->drawText(QPoint(titleWidth + 20, 13), text);
    const float previous = idx >= 1 ? widthList.at(int(idx) - 1).fValue : 0.0f;
    const QPoint corner(titleWidth + textWidth(painter, text) + 25, 1);
    if (value > previous)
        painter->drawImage(corner, indexImage(IndexImage::Up));
    else if (value < previous)
        painter->drawImage(corner, indexImage(IndexImage::Down));
}

} // namespace Viroz
