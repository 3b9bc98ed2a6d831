#include "model/index/institutetrend.h"

#include "model/index/baseindexmodel.h"
#include "model/index/indeximages.h"
#include "model/index/indexpalette.h"
#include "model/index/indexscale.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace Viroz {

void InstitueTrend::calculate(QList<BullBearTrendSigParam> records, int from, int count)
{
    if (records.isEmpty())
        return;
    resetRange();
    buySigList.clear();
    selSigList.clear();
    dateList.clear();
    for (int i = 0; i < records.size(); ++i) {
        const double buy = valueOf(records.at(i), "BUYSIG");
        const double sell = valueOf(records.at(i), "SELSIG");
        buySigList.append(buy);
        selSigList.append(sell);
        dateList.append(records.at(i).iDate);
        if (i >= from && qint64(i) < qint64(from) + count) {
            widenRange(buy);
            widenRange(sell);
        }
    }
}

void InstitueTrend::draw(QPainter *painter, int from, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const int titleWidth = drawFrame(painter, QStringLiteral("主力动向"), 10);
    const double plot = plotHeight();
    const IndexScale valueScale(maxValue, minValue, plot);
    const int size = int(std::min({ buySigList.size(), selSigList.size(), dateList.size() }));
    for (int k = 0; k < count; ++k) {
        const qint64 j = qint64(from) + k;
        if (j >= size)
            return;
        if (j < 0)
            continue;
        if (isBladeKey(bladeKeys, dateList.at(int(j))))
            drawColumnHighlight(painter, k, true);
        if (j <= from || j < 1)
            continue;
        const float buy = float(buySigList.at(int(j)));
        const float sell = float(selSigList.at(int(j)));
        const float previousBuy = float(buySigList.at(int(j) - 1));
        const float previousSell = float(selSigList.at(int(j) - 1));
        const auto b0 = valueScale.y(previousBuy, top);
        const auto b1 = valueScale.y(buy, top);
        if (b0 && b1) {
            painter->setPen(palette.inflow);
            painter->drawLine(slotCenter(k - 1), *b0, slotCenter(k), *b1);
        }
        const auto s0 = valueScale.y(previousSell, top);
        const auto s1 = valueScale.y(sell, top);
        if (s0 && s1) {
            painter->setPen(palette.outflow);
            painter->drawLine(slotCenter(k - 1), *s0, slotCenter(k), *s1);
        }
        if (buy > sell && previousSell > previousBuy) {
            const int left
                = int(candleWidth * 0.5f + (candleSpace + candleWidth) * k + originX - 3);
            painter->drawImage(
                QRect(left, top + int(plot) / 2, 5, 9), indexImage(IndexImage::Increase));
        }
    }

    const qint64 selected = qint64(from) + selectIndex;
    if (buySigList.isEmpty() || selSigList.isEmpty() || selected >= buySigList.size()
        || selected >= selSigList.size())
        return;
    const qint64 r
        = selectIndex == -1 ? std::min(buySigList.size(), selSigList.size()) - 1 : selected;
    if (r < 0)
        return;
    LegendWriter legend(painter, titleWidth + 20);
    legend.add(QStringLiteral("主力出货:") + QString::number(float(buySigList.at(int(r))), 'f', 2),
        palette.inflow);
    legend.add(QStringLiteral("散户强度:") + QString::number(float(selSigList.at(int(r))), 'f', 2),
        palette.outflow);
}

} // namespace Viroz
