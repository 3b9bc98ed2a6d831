/*
 * Shows a holding volume per day as outlined bars and its percentage as a line, each on its own
 * scale. calculate() keeps the records and derives both ranges and the legend texts from the
 * visible ones; draw() must follow with the same from, since the texts are indexed by visible
 * column and the bars by record. A record with volume 0 counts as a day without data: it gets no
 * bar, and the line passes over it to the next point.
 */
#include "model/index/lgthoadstockmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Viroz {

// 250000000 gives 2.50亿 and 12345 gives 1.23万; smaller and negative values are written out with
// two decimals.
QString LGTHoadStockModel::valueToMoney(long long value)
{
    if (value >= 100000000)
        return QString::number(double(value) / 100000000, 'f', 2) + QStringLiteral("亿");
    if (value >= 10000)
        return QString::number(double(value) / 10000, 'f', 2) + QStringLiteral("万");
    return QString::number(double(value), 'f', 2);
}

void LGTHoadStockModel::calculate(QList<HSHKPositionKline> records, int from, int count)
{
    percentTexts.clear();
    moneyTexts.clear();
    hoadStockList = records;
    resetRange();
    // The start values are the wrong way round, maximum below minimum, so that the first usable
    // share replaces them. If no visible record has a volume, the minimum stays above the maximum
    // and draw() treats the shares as flat.
    percentMax = -2147483648.0f;
    percentMin = 2147483648.0f;
    if (records.isEmpty()) {
        // A stock outside the scheme: the frame and its notice.
        maxValue = minValue = 0;
        percentMax = percentMin = 0;
        return;
    }
    // The 64-bit sum cannot overflow, and a negative count gives an empty range.
    const qint64 end = std::min<qint64>(qint64(from) + std::max(count, 0), records.size());
    for (qint64 i = std::max(from, 0); i < end; ++i) {
        const HSHKPositionKline &record = records.at(int(i));
        const double share = record.holdingRatio();
        percentMax = std::max(percentMax, float(share));
        // An empty day stays out of both minima, as it would otherwise pull the bottom of the
        // scales down. It still gets its two texts below, which keeps their entries in step with
        // the columns.
        if (record.lHoldVolume != 0) {
            percentMin = std::min(percentMin, float(share));
            minValue = std::min(minValue, double(record.lHoldVolume));
        }
        maxValue = std::max(maxValue, double(record.lHoldVolume));
        percentTexts.append(QString::number(share, 'f', 2) + QStringLiteral("%"));
        moneyTexts.append(valueToMoney(record.lHoldVolume));
    }
    // With equal visible volumes the range would have no height. A single holding of 5000 then
    // gets the scale 0 to 5000 and a bar over the full plot.
    if (minValue >= maxValue)
        minValue = 0;
}

void LGTHoadStockModel::drawBorder(QPainter *painter)
{
    const IndexPalette palette = IndexPalette::current();
    painter->setPen(QPen(palette.grid, 1, Qt::SolidLine));
    const double right = originX + columnWidth;
    const ClipBounds frameClip(painter);
    for (int i = 0; i <= gridCount; ++i) {
        const double y = top + i * rowHeight - 1;
        frameClip.drawLine(painter, QLineF(originX, y, right, y));
    }
    frameClip.drawLine(painter, QLineF(originX, top, originX, top + gridCount * rowHeight));
    frameClip.drawLine(painter, QLineF(right, top, right, top + gridCount * rowHeight));

    double divisor = 1;
    // The bottom label shows the minimum only while the maximum is below 10000. Above that it
    // names the unit by which the other labels are divided: a maximum of 250000000 is labelled as
    // 2.5 with 亿 at the bottom.
    QString bottomText = DisplayRules::scaleText(minValue);
    if (maxValue >= 100000000) {
        divisor = 100000000;
        bottomText = QStringLiteral("亿");
    } else if (maxValue >= 10000) {
        divisor = 10000;
        bottomText = QStringLiteral("万");
    }
    painter->setPen(IndexColors::neutral());
    const int x = int(originX + columnWidth);
    // The frame is already painted, so a pane without levels keeps its grid and just lacks labels.
    if (!hasLevels())
        return;
    // Also guards the division by gridCount.
    if (gridCount > 0) {
        const double step = (maxValue - minValue) / gridCount;
        const QString topText = DisplayRules::scaleText(maxValue / divisor);
        const int h = QFontMetrics(painter->font()).boundingRect(topText).height();
        painter->drawText(QPointF(labelX(painter, topText, x), top + h / 2), topText);
        // The inner labels run downwards: for 100 to 400 in 3 rows the step is 100, and rows 1 and
        // 2 read 300 and 200.
        for (int i = 1; i < gridCount; ++i) {
            const QString text
                = DisplayRules::scaleText((minValue + (gridCount - i) * step) / divisor);
            painter->drawText(
                QPointF(labelX(painter, text, x), int(top + i * rowHeight + 3)), text);
        }
    }
    painter->drawText(
        QPointF(labelX(painter, bottomText, x), int(top + gridCount * rowHeight - 3)), bottomText);
}

void LGTHoadStockModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    drawBorder(painter);
    const QString title = QStringLiteral("陆股通持股");
    painter->setPen(IndexColors::neutral());
    painter->drawText(QPoint(originX, 13), title);

    painter->setPen(palette.rise);
    if (hoadStockList.isEmpty()) {
        const QString notice = QStringLiteral("该股非陆股通标的股");
        const QRect box = QFontMetrics(painter->font()).boundingRect(notice);
        painter->drawText(QPoint(int(columnWidth * 0.5 - box.width() / 2),
                              int(rowHeight * gridCount * 0.5 + 13 + box.height() * 0.5)),
            notice);
        return;
    }

    // The texts start at the first visible record, so selectIndex is used on them directly, while
    // the record itself needs from added. A negative selectIndex shows no legend.
    if (selectIndex >= 0 && selectIndex < moneyTexts.size() && selectIndex < percentTexts.size()) {
        const float x = originX + textWidth(painter, title) + 10;
        const qint64 index = qint64(from) + selectIndex;
        // A zero volume in the newest record means that its figures have not arrived, so a notice
        // replaces the numbers.
        if (index == hoadStockList.size() - 1 && hoadStockList.last().lHoldVolume == 0) {
            painter->setPen(IndexColors::neutral());
            painter->drawText(QPoint(int(x), 13), QStringLiteral("当日无最新数据，次日9点更新"));
        } else {
            const QString first = QStringLiteral("陆股通持股: ") + moneyTexts.at(selectIndex);
            painter->setPen(palette.rise);
            painter->drawText(QPoint(int(x), 13), first);
            painter->setPen(IndexColors::neutral());
            painter->drawText(QPoint(int(x + textWidth(painter, first) + 10), 13),
                QStringLiteral("陆股通持股占流通值比:") + percentTexts.at(selectIndex));
        }
    }

    const float plot = float(gridCount * rowHeight);
    const IndexScale holdingScale(maxValue, minValue, plot);
    // True when the shares have no usable spread; it also keeps the division in pointAt() away
    // from a zero or non-finite range.
    const bool flatShare = !(percentMax > percentMin) || !std::isfinite(percentMax - percentMin);
    const IndexScale shareScale(percentMax, percentMin, plot);
    painter->setPen(palette.rise);
    painter->setBrush(Qt::NoBrush);
    const int begin = std::max(from, 0);
    const int end = int(std::min<qint64>(qint64(from) + std::max(count, 0), hoadStockList.size()));
    // The columns count from the left edge of the pane, so adding from turns them back into record
    // indexes.
    const IndexRange columns = clippedRange(
        painter, originX, candleWidth + candleSpace, begin - from, std::max(begin, end) - from);
    const ClipBounds clip(painter);
    if (holdingScale.isDrawable()) {
        for (int i = columns.begin + from; i < columns.end + from; ++i) {
            const int k = i - from;
            const HSHKPositionKline &record = hoadStockList.at(i);
            if (record.lHoldVolume == 0)
                continue;
            // Heights count up from the bottom of the pane.
            const int h
                = int((double(record.lHoldVolume) - minValue) * plot / (maxValue - minValue));
            const int x = int(originX + k * candleWidth + k * candleSpace);
            // On a plot of 200 with volumes from 100 to 500, a volume of 300 is 200 × 200 / 400 =
            // 100 high and starts at top + 99.
            const int y = int(top + plot - h - 1);
            if (clip.reaches(x, y, x + int(candleWidth), y + h))
                painter->drawRect(QRect(QPoint(x, y), QPoint(x + int(candleWidth) - 1, y + h - 1)));
        }
    }

    // The share line joins the bars that have a point.
    const auto pointAt = [&](int i) -> std::optional<QPointF> {
        const HSHKPositionKline &record = hoadStockList.at(i);
        if (record.lHoldVolume == 0)
            return std::nullopt;
        // All visible shares equal: the line runs at mid height.
        double s = int(plot * 0.5);
        if (!flatShare) {
            // The scale is asked only whether the share can be placed; the height itself is
            // computed below and cut to whole pixels.
            if (!shareScale.offset(record.holdingRatio()))
                return std::nullopt;
            // With shares from 2 to 6 on a plot of 200, a share of 3 lies 50 above the bottom.
            s = int((record.holdingRatio() - percentMin) * plot / (percentMax - percentMin));
        }
        const int k = i - from;
        return QPointF(
            originX + k * candleWidth + k * candleSpace + candleWidth * 0.5, top + plot - s - 1);
    };
    // The points from two before the clipped columns to two after them: a segment reaching
    // into the clip keeps both its neighbours, so it stays inside its subpath, without the
    // caps that would shift its pixels.
    int first = columns.begin + from - 1;
    // Days without a point do not count, so the walk can go back over many records before it has
    // found two.
    for (int found = 0; first > begin; --first) {
        if (pointAt(first) && ++found == 2)
            break;
    }
    // The walk may already start left of the visible records, when the clip begins at the first
    // column.
    first = std::max(first, begin);
    int last = columns.end + from;
    for (int found = 0; last < end - 1; ++last) {
        if (pointAt(last) && ++found == 2)
            break;
    }
    last = std::min(last, end - 1);
    QVector<QPointF> points;
    for (int i = first; i <= last; ++i) {
        if (const std::optional<QPointF> point = pointAt(i))
            points.append(*point);
    }
    // Segment j joins points j − 1 and j; it is drawn when it or a neighbour reaches the clip.
    const int segments = int(points.size());
    // Entry 0 and the entry after the last segment stay false, so the neighbour tests below need
    // no bounds checks.
    QVector<bool> reached(std::max(segments + 1, 2), false);
    for (int j = 1; j < segments; ++j) {
        const QPointF &a = points.at(j - 1);
        const QPointF &b = points.at(j);
        reached[j] = clip.reaches(a.x(), a.y(), b.x(), b.y());
    }
    QPainterPath path;
    bool open = false;
    for (int j = 1; j < segments; ++j) {
        // If only segment 5 reaches the clip, segments 4, 5 and 6 are drawn as one subpath. A
        // skipped segment closes the subpath, and the next one drawn starts with its own moveTo().
        if (!reached[j - 1] && !reached[j] && !reached[j + 1]) {
            open = false;
            continue;
        }
        if (!open)
            path.moveTo(points.at(j - 1));
        path.lineTo(points.at(j));
        open = true;
    }
    painter->setPen(IndexColors::neutral());
    painter->drawPath(path);
}

} // namespace Viroz
