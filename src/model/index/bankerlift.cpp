#include "model/index/bankerlift.h"

#include "model/index/baseindexmodel.h"
#include "model/index/indexpalette.h"
#include "model/index/indexscale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

void BankerLift::calculate(QList<BullBearTrendSigParam> records, int from, int count)
{
    levelList.clear();
    kongpanList.clear();
    dateList.clear();
    startList.clear();
    if (records.isEmpty()) {
        maxValue = 0;
        minValue = 0;
        return;
    }
    sigParamList = records;
    resetRange();
    for (int i = 0; i < records.size(); ++i) {
        const BullBearTrendSigParam &record = records.at(i);
        const double k = valueOf(record, "KONGPAN");
        kongpanList.append(k);
        dateList.append(record.iDate);
        int level;
        int start = 0;
        if (k < 0) {
            level = Negative;
        } else if (i == 0) {
            level = Rising;
        } else {
            const double previous = kongpanList.at(i - 1);
            level = previous > k ? Falling : Rising;
            if (k > 0 && previous < 0) {
                level |= Started;
                start = 1;
            }
            if (k > previous && valueOf(record, "CLOSE") > valueOf(record, "COST")
                && valueOf(record, "VAR2") > 50)
                level |= Strong;
        }
        levelList.append(level);
        startList.append(start);
        if (i >= from && qint64(i) < qint64(from) + count)
            widenRange(k);
    }
}

void BankerLift::draw(QPainter *painter, int from, int count)
{
    drawFrame(painter, QStringLiteral("机构控盘"), 5);
    drawCandle(painter, from, count);
}

void BankerLift::drawCandle(QPainter *painter, int from, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const int n = int(sigParamList.size());
    const int shown = std::min(count, n);
    const int first = n >= count ? from : 0;
    const double plot = gridCount * rowHeight;
    const IndexScale valueScale(maxValue, minValue, plot);
    const auto zeroOffset = valueScale.offset(0.0);
    const float slot = candleWidth + candleSpace;
    const int size = int(std::min({ levelList.size(), kongpanList.size(), dateList.size() }));
    for (int k = 0; k < shown; ++k) {
        const qint64 r = qint64(first) + k;
        if (r >= size)
            return;
        if (r < 0)
            continue;
        const int level = levelList.at(int(r));
        QColor color = palette.banker[2];
        if (level & Falling)
            color = palette.banker[3];
        else if (level & Strong)
            color = palette.banker[0];
        else if (level & Rising)
            color = palette.banker[1];
        // A flat scale has no positions: the frame stays, the bars are left out.
        if (!zeroOffset)
            continue;
        const double v = kongpanList.at(int(r));
        const int x1 = slotLeft(k);
        const int x2 = x1 + int(candleWidth) - 1;
        const double span = maxValue - minValue;
        int y1;
        double height;
        if (v > 0) {
            const auto offset = valueScale.offset(v);
            if (!offset)
                continue;
            y1 = int(top + *offset);
            height = v * plot / span;
        } else {
            y1 = int(top + *zeroOffset + 2);
            height = -v * plot / span;
        }
        if (!(height < 16777216.0))
            continue;
        painter->setPen(color);
        painter->setBrush(color);
        painter->drawRect(QRect(QPoint(x1, y1), QPoint(x2, y1 + int(height) - 1)));
        painter->setBrush(Qt::NoBrush);

        const double z = top + *zeroOffset;
        const double xb = originX + k * slot;
        const double next = originX + (k + 1) * slot;
        painter->setPen(palette.title);
        if (startList.value(int(r)) == 1) {
            const QPointF peak(xb + slot * 0.5 - 1, z - 10);
            painter->drawLine(QLineF(QPointF(xb, z), peak));
            painter->drawLine(QLineF(peak, QPointF(next, z)));
        } else {
            painter->drawLine(QLineF(xb, z, next, z));
        }
    }

    const qint64 selected = qint64(first) + selectIndex;
    if (size == 0 || selected >= levelList.size())
        return;
    const qint64 r = selectIndex == -1 ? size - 1 : selected;
    if (r < 0)
        return;
    const int level = levelList.at(int(r));
    const QString value = QString::number(kongpanList.at(int(r)), 'f', 2);
    LegendWriter legend(painter, textWidth(painter, QStringLiteral("机构控盘")) + 20);
    if (level & Negative) {
        painter->setPen(palette.banker[2]);
        painter->drawText(QPoint(legend.x(), 13), QStringLiteral("无主力控盘:") + value);
    }
    if (level & Started)
        legend.add(QStringLiteral("开始控盘:") + value, palette.title);
    if (level & Strong)
        legend.add(QStringLiteral("高度控盘:") + value, palette.banker[0]);
    else if (level & Rising)
        legend.add(QStringLiteral("控盘强度:") + value, palette.banker[1]);
    if (level & Falling)
        legend.add(QStringLiteral("控盘强度:") + value, palette.banker[3]);
}

} // namespace Viroz
