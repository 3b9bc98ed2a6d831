/*
 * Classifies a series of control values and paints it as coloured bars around a zero line.
 * calculate() gives each record a set of level flags by comparing it with the one before, and
 * takes the value scale from the visible window alone. drawCandle() reads those parallel lists, so
 * calculate() has to run first. The flags pick both the bar's colour and the texts of the legend.
 */
#include "model/index/bankerlift.h"

#include "model/displayrules.h"
#include "model/index/baseindexmodel.h"
#include "model/index/indexpalette.h"
#include "model/index/indexscale.h"
#include "model/index/klineindexmodel.h"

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
        // A value below zero carries Negative and no other flag. The first record has nothing to
        // compare with and counts as Rising if it is not negative.
        if (k < 0) {
            level = Negative;
        } else if (i == 0) {
            level = Rising;
        } else {
            const double previous = kongpanList.at(i - 1);
            level = previous > k ? Falling : Rising;
            // A start needs a direct step from below to above zero: -2 then 3 is Rising and
            // Started, while -2, 0, 3 marks no start because the value before 3 is not negative.
            if (k > 0 && previous < 0) {
                level |= Started;
                start = 1;
            }
            // Requires a real increase, so Strong comes together with Rising and not with Falling;
            // an unchanged value is Rising without Strong.
            if (k > previous && valueOf(record, "CLOSE") > valueOf(record, "COST")
                && valueOf(record, "VAR2") > 50)
                level |= Strong;
        }
        levelList.append(level);
        startList.append(start);
        // Records outside the window still get their flags, but must not stretch the scale.
        if (i >= from && qint64(i) < qint64(from) + count)
            widenRange(k);
    }
    // Visible values all alike (an index's control stays at its bound) would leave a flat scale
    // with no row for a bar: the bars stand on the zero line, which the scale then takes in.
    if (maxValue == minValue) {
        // Values all at 40 get the scale 0 to 40, all at -40 get -40 to 0, and all at 0 get 0 to
        // 1.
        if (maxValue > 0)
            minValue = 0;
        else if (maxValue < 0)
            maxValue = 0;
        else
            maxValue = 1;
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
    // The shortest list limits the index, so r is valid in all three. After an empty calculate()
    // this is 0, and neither bars nor legend appear.
    const int size = int(std::min({ levelList.size(), kongpanList.size(), dateList.size() }));
    QPen pens[4];
    QBrush brushes[4];
    for (int c = 0; c < 4; ++c) {
        pens[c] = colorPen(palette.banker[c]);
        brushes[c] = QBrush(palette.banker[c]);
    }
    const QPen titlePen = colorPen(palette.title);
    // Limits the columns to existing records. With 100 records and 10 columns, a first of -3 gives
    // columns 3 to 9, and a first of 95 gives columns 0 to 4.
    const int kBegin = int(std::clamp<qint64>(-qint64(first), 0, std::max(shown, 0)));
    const int kEnd = int(std::clamp<qint64>(qint64(size) - first, kBegin, std::max(shown, kBegin)));
    const BaseIndexModel::IndexRange columns
        = BaseIndexModel::clippedRange(painter, originX, slot, kBegin, kEnd);
    const ClipBounds clip(painter);
    // A flat scale has no positions: the frame stays, the bars are left out.
    for (int k = columns.begin; zeroOffset && k < columns.end; ++k) {
        const int r = first + k;
        const int level = levelList.at(r);
        // The order matters: a Strong record also carries Rising, so Strong is tested first. The
        // default 2 is left for Negative.
        int c = 2;
        if (level & Falling)
            c = 3;
        else if (level & Strong)
            c = 0;
        else if (level & Rising)
            c = 1;
        const double v = kongpanList.at(r);
        const int x1 = slotLeft(k);
        const int x2 = x1 + int(candleWidth) - 1;
        const double span = maxValue - minValue;
        int y1;
        double height;
        // Positive bars run from their value down to zero; others start 2 pixels under the zero
        // line and grow downwards. With a scale of -10 to 30 on 80 pixels, 15 is 30 pixels high
        // and -5 is 10.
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
        // QRect counts both corner points as inside, hence the -1 here and the + 1 in the clip
        // test.
        const QRect bar(QPoint(x1, y1), QPoint(x2, y1 + int(height) - 1));
        if (clip.reaches(bar.left(), bar.top(), bar.right() + 1, bar.bottom() + 1)) {
            painter->setPen(pens[c]);
            painter->setBrush(brushes[c]);
            painter->drawRect(bar);
            painter->setBrush(Qt::NoBrush);
        }

        const double z = top + *zeroOffset;
        const double xb = originX + k * slot;
        const double next = originX + (k + 1) * slot;
        if (!clip.reaches(xb, z - 10, next, z))
            continue;
        painter->setPen(titlePen);
        // The zero line is drawn slot by slot, so a starting record can replace its piece with a
        // peak 10 pixels high.
        if (startList.value(r) == 1) {
            const QPointF peak(xb + slot * 0.5 - 1, z - 10);
            painter->drawLine(QLineF(QPointF(xb, z), peak));
            painter->drawLine(QLineF(peak, QPointF(next, z)));
        } else {
            painter->drawLine(QLineF(xb, z, next, z));
        }
    }
    // A window reaching past the series has no legend.
    if (shown > 0 && qint64(first) + shown > size)
        return;

    const qint64 selected = qint64(first) + selectIndex;
    if (size == 0 || selected >= levelList.size())
        return;
    // Without a selection the legend describes the last record of the series, even when the window
    // ends before it.
    const qint64 r = selectIndex == -1 ? size - 1 : selected;
    if (r < 0)
        return;
    const int level = levelList.at(int(r));
    const QString value = DisplayRules::scaleText(kongpanList.at(int(r)));
    LegendWriter legend(
        painter, textWidth(painter, QStringLiteral("机构控盘")) + 20, 13, int(paneRight));
    if (level & Negative) {
        painter->setPen(palette.banker[2]);
        painter->drawText(QPoint(legend.x(), 13), QStringLiteral("无主力控盘:") + value);
    }
    if (level & Started)
        legend.add(QStringLiteral("开始控盘:") + value, palette.title);
    // Not an else of the Started test: a record that starts strongly shows both texts, the start
    // first. Strong hides the Rising text because both flags are set.
    if (level & Strong)
        legend.add(QStringLiteral("高度控盘:") + value, palette.banker[0]);
    else if (level & Rising)
        legend.add(QStringLiteral("控盘强度:") + value, palette.banker[1]);
    if (level & Falling)
        legend.add(QStringLiteral("控盘强度:") + value, palette.banker[3]);
}

} // namespace Viroz
