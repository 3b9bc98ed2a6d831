#include "model/index/bullbeartrendsigmodel.h"

#include "model/displayrules.h"
#include "model/index/baseindexmodel.h"
#include "model/index/indexpalette.h"
#include "model/index/klineindexmodel.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

BullBearTrendSigModel::~BullBearTrendSigModel() = default;

void BullBearTrendSigModel::draw(QPainter *, int, int) { }

void BullBearTrendSigModel::calculate(QList<BullBearTrendSigParam>, int, int) { }

void BullBearTrendSigModel::setPos(float drawWidth, float rowHeightValue)
{
    columnWidth = drawWidth;
    rowHeight = rowHeightValue;
}

void BullBearTrendSigModel::setSigType(const QMap<int, int> &types)
{
    bladeKeys.clear();
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        if (it.value() == 5)
            bladeKeys.append(it.key());
}

int BullBearTrendSigModel::alignedFirstRecord(int firstVisibleBar, int records, int bars)
{
    if (records <= 0)
        return 0;
    const qint64 first = qint64(firstVisibleBar) + records - bars;
    return first < 0 ? 0 : int(std::min<qint64>(first, records));
}

double BullBearTrendSigModel::valueOf(const BullBearTrendSigParam &record, const char *key)
{
    return record.mValue.value(QLatin1String(key), 0.0);
}

void BullBearTrendSigModel::resetRange()
{
    maxValue = -2147483647.0;
    minValue = 2147483647.0;
}

void BullBearTrendSigModel::widenRange(double value)
{
    if (!std::isfinite(value))
        return;
    maxValue = std::max(maxValue, value);
    minValue = std::min(minValue, value);
}

double BullBearTrendSigModel::plotHeight() const
{
    const double pixels = gridCount * rowHeight;
    return std::isfinite(pixels) && pixels > 0 ? std::trunc(std::min(pixels, 1e7)) : 0.0;
}

int BullBearTrendSigModel::slotLeft(int k) const
{
    return int(float(originX) + float(k) * (candleWidth + candleSpace));
}

int BullBearTrendSigModel::slotCenter(int k) const
{
    return int(float(originX) + float(k) * (candleWidth + candleSpace) + candleWidth * 0.5f);
}

int BullBearTrendSigModel::drawFrame(QPainter *painter, const QString &title, int labelGap) const
{
    const IndexPalette palette = IndexPalette::current();
    painter->setPen(palette.title);
    painter->drawText(QPointF(10, 12), title);
    const int titleWidth = textWidth(painter, title);

    painter->setPen(palette.grid);
    const double right = originX + columnWidth;
    const ClipBounds frameClip(painter);
    for (int i = 0; i <= gridCount; ++i)
        frameClip.drawLine(painter, QLineF(originX, 19 + i * rowHeight, right, 19 + i * rowHeight));
    frameClip.drawLine(painter, QLineF(originX, 19, originX, 19 + gridCount * rowHeight));
    frameClip.drawLine(painter, QLineF(right, 19, right, 19 + gridCount * rowHeight));

    if (gridCount >= 0) {
        const float step = gridCount > 0 ? float((maxValue - minValue) / gridCount) : 0.0f;
        for (int j = 0; j <= gridCount; ++j) {
            const double value = DisplayRules::scaleLevel(maxValue - double(float(j) * step));
            const int a = j == gridCount ? 2 : (j == 0 ? 20 : 12);
            painter->setPen(BaseIndexModel::signColor(value));
            const QString text = DisplayRules::scaleText(value);
            const double x = paneRight > 0 ? fittedX(painter, text, right + labelGap, paneRight)
                                           : right + labelGap;
            painter->drawText(QPointF(x, j * rowHeight + 5 + a + 8), text);
        }
    }
    return titleWidth;
}

void BullBearTrendSigModel::drawColumnHighlight(QPainter *painter, int index, bool withBrush) const
{
    painter->setPen(IndexColors::band());
    if (withBrush)
        painter->setBrush(IndexColors::band());
    const int left = slotLeft(index);
    const int height = int(plotHeight());
    painter->drawRect(
        QRect(QPoint(left, top), QPoint(left + int(candleWidth) - 1, top + height - 1)));
}

bool isBladeKey(const QList<int> &keys, int value)
{
    return keys.contains(value);
}

} // namespace Viroz
