/*
 * Splits signal records into parallel buy, sell and date lists and draws the two signals as lines
 * with date highlights, crossing markers and a legend. calculate keeps every record but scales
 * only to the window it is given, so draw expects the same window for the lines to fit the pane.
 * Records are indexed from the start of the series, while columns are counted from the start of
 * the window.
 */
#include "model/index/institutetrend.h"

#include "model/displayrules.h"
#include "model/index/baseindexmodel.h"
#include "model/index/indeximages.h"
#include "model/index/indexpalette.h"
#include "model/index/indexscale.h"
#include "model/index/klineindexmodel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace Viroz {

void InstitueTrend::calculate(QList<BullBearTrendSigParam> records, int from, int count)
{
    // An empty list leaves the earlier series and scale in place.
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
        // The sum is taken in 64 bits because from + count may not fit an int.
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
    const QPen inflowPen = colorPen(palette.inflow);
    const QPen outflowPen = colorPen(palette.outflow);
    const int begin = std::max(from, 0);
    const int end = int(std::min<qint64>(qint64(from) + std::max(count, 0), size));
    // Columns are relative to the window: with from at 100, record 105 is column 5, and the loop
    // adds from back to reach the lists.
    const BaseIndexModel::IndexRange columns = BaseIndexModel::clippedRange(
        painter, originX, candleWidth + candleSpace, begin - from, std::max(begin, end) - from);
    const ClipBounds clip(painter);
    for (int j = columns.begin + from; j < columns.end + from; ++j) {
        const int k = j - from;
        if (isBladeKey(bladeKeys, dateList.at(j))
            && clip.reaches(slotLeft(k), top, slotLeft(k) + candleWidth, top + plot))
            drawColumnHighlight(painter, k, true);
        // A segment needs the record before it, and for the window's first column that one would
        // lie left of the window.
        if (j <= from || j < 1)
            continue;
        const float buy = float(buySigList.at(j));
        const float sell = float(selSigList.at(j));
        const float previousBuy = float(buySigList.at(j - 1));
        const float previousSell = float(selSigList.at(j - 1));
        const int x0 = slotCenter(k - 1);
        const int x1 = slotCenter(k);
        const auto b0 = valueScale.y(previousBuy, top);
        const auto b1 = valueScale.y(buy, top);
        if (b0 && b1 && clip.reaches(x0, *b0, x1, *b1)) {
            painter->setPen(inflowPen);
            painter->drawLine(x0, *b0, x1, *b1);
        }
        const auto s0 = valueScale.y(previousSell, top);
        const auto s1 = valueScale.y(sell, top);
        if (s0 && s1 && clip.reaches(x0, *s0, x1, *s1)) {
            painter->setPen(outflowPen);
            painter->drawLine(x0, *s0, x1, *s1);
        }
        // Both comparisons are strict: buy 5 and sell 6 followed by 7 and 6 is marked, but 6 and 6
        // followed by 7 and 6 is not.
        if (buy > sell && previousSell > previousBuy) {
            const int left
                = int(candleWidth * 0.5f + (candleSpace + candleWidth) * k + originX - 3);
            // The marker sits at half the plot height, not at the height of the crossing.
            const QRect mark(left, top + int(plot) / 2, 5, 9);
            if (clip.reaches(mark.left(), mark.top(), mark.right() + 1, mark.bottom() + 1))
                painter->drawImage(mark, indexImage(IndexImage::Increase));
        }
    }
    // A window reaching past the series has no legend.
    if (count > 0 && qint64(from) + count > size)
        return;

    const qint64 selected = qint64(from) + selectIndex;
    if (buySigList.isEmpty() || selSigList.isEmpty() || selected >= buySigList.size()
        || selected >= selSigList.size())
        return;
    // With no selection, marked by -1, the legend shows the newest record that both series have.
    const qint64 r
        = selectIndex == -1 ? std::min(buySigList.size(), selSigList.size()) - 1 : selected;
    if (r < 0)
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    legend.add(QStringLiteral("主力出货:") + DisplayRules::scaleText(float(buySigList.at(int(r)))),
        palette.inflow);
    legend.add(QStringLiteral("散户强度:") + DisplayRules::scaleText(float(selSigList.at(int(r)))),
        palette.outflow);
}

} // namespace Viroz
