/*
 * Turns a window of price bars into a volume pane: columns in hands, a 5- and a 10-bar average
 * line, right-hand labels and a one-line or wrapped legend. calculate() stores the bars, finds the
 * top of the scale in maxValue and fills the two average lists, which can still raise that top.
 * draw() then reads these results, so it needs a calculate() for the same window first. Columns
 * and average lines share one scale from maxValue down to 0, which keeps them comparable by
 * height. The legend works out its averages again from the bars, because it describes a single bar
 * that may lack a full window.
 */
#include "model/index/volumnmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

namespace {

// Shared by draw() and legendStart(), so the text that is measured is the text that is painted.
QString title()
{
    return QStringLiteral("成交量");
}

// Where the legend starts on the title's line: after the title as metrics measure it, and no
// nearer the pane's left edge than 50 past the plot's.
int legendStart(const QFontMetrics &metrics, int originX)
{
    // The 10 is the x at which draw() puts the title and the 8 is a gap after it. With originX 10,
    // a title 39 wide gives max(60, 57) = 60, and one 52 wide gives max(60, 70) = 70.
    return std::max(originX + 50, 10 + metrics.boundingRect(title()).width() + 8);
}

} // namespace

// The thresholds are in hundredths: 1000000 is 10000 hands and 10000000000 is 100 million hands.
// The fraction of a hand is cut before scaling, so 1234500 becomes 12345 hands and reads 1.23万. An
// input of 1 to 99 gives "0", while exactly 0 gives "0.00".
QString getHandsString(qint64 hundredths)
{
    if (hundredths == 0)
        return QStringLiteral("0.00");
    const qint64 value = hundredths / 100;
    if (hundredths >= 10000000000LL)
        return QString::number(double(value) / 100000000.0, 'f', 2) + QStringLiteral("亿");
    if (hundredths >= 1000000)
        return QString::number(double(value) / 10000.0, 'f', 2) + QStringLiteral("万");
    return QString::number(value);
}

qint64 VolumnModel::handsOf(const KlineDescModel &bar) const
{
    // A hand divisor below 1 would divide by zero: count shares then.
    return bar.volume / std::max(hands, 1);
}

// The order matters: setBars() comes before the visible range and the averages are read, and
// maxValue must be set before caculateMa(), which compares against it. An empty list returns at
// once and leaves the earlier results as they were.
void VolumnModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    if (bars.isEmpty())
        return;
    setBars(bars, from, count);
    maxVolume = 0;
    minVolume = std::numeric_limits<qint64>::max();
    bool found = false;
    for (int i = visibleBegin(); i < visibleEnd(); ++i) {
        const qint64 q = handsOf(bars.at(i));
        maxVolume = std::max(maxVolume, q);
        minVolume = std::min(minVolume, q);
        found = true;
    }
    if (!found) {
        // No visible bar: nothing to scale, the pane stays empty.
        resetRange();
        ma5List.clear();
        ma10List.clear();
        return;
    }
    // Headroom: half the margin that would let the visible range fill 82 % of the pane.
    const qint64 range = maxVolume - minVolume;
    // With visible volumes from 170 to 1000 the range is 830, widened to 1012, and half the
    // difference adds 91: maxValue is 1091. When all visible volumes are equal the headroom is 0
    // and the columns reach the top.
    const qint64 widened = qint64(double(range) / 0.82);
    maxValue = double(maxVolume + (widened - range) / 2);

    // The averages belong to the window that draw() shows; a heavy average may raise the scale.
    const int n = int(bars.size());
    const int shownCount = std::min(count, n);
    // With fewer bars than columns the window starts at bar 0 whatever from says.
    // drawVolumnOrAmountCandle() applies the same rule, and the two must agree or the lines shift
    // against the columns.
    const int shownFrom = n < count ? 0 : from;
    caculateMa(E_K_LINE_MA5, shownCount, shownFrom);
    caculateMa(E_K_LINE_MA10, shownCount, shownFrom);
}

// Averages whole hands over the period bars ending at each visible bar, reaching back before the
// window where bars exist. Bars without a full window get no entry: from bar 0 with 30 columns the
// 5-bar list has 26 entries, and maVolumnCaculate() makes up for the missing 4 by aligning to the
// right.
void VolumnModel::caculateMa(E_K_LINE_MA_TYPE type, int count, int from)
{
    const int period = maPeriod(type);
    QList<qint64> &list = type == E_K_LINE_MA5 ? ma5List : ma10List;
    list.clear();
    for (int k = 0; k < count; ++k) {
        const qint64 i = qint64(from) + k;
        if (i < period - 1)
            continue;
        if (i >= bars().size())
            break;
        qint64 sum = 0;
        for (qint64 j = i - period + 1; j <= i; ++j)
            sum += handsOf(bars().at(int(j)));
        const qint64 average = sum / period;
        // Heavy bars left of the window can lift an average above every visible column. An average
        // of 1000 over a maxValue of 950 moves the top to 1200, so the line stays inside the pane.
        if (double(average) > maxValue)
            maxValue = 1.2 * double(average);
        list.append(average);
    }
}

void VolumnModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    const double plot = gridCount * rowHeight;
    painter->setPen(palette.title);
    painter->drawText(QPointF(10, 12), title());
    // Measured while the pane's font is still set, since the legend is painted in that font;
    // drawVolumnMAText() below relies on this value.
    legendX = legendStart(QFontMetrics(painter->font()), originX);

    // The legend keeps the pane's font, which fits its base line; the scale is larger. The
    // right margin is sized for 13-pixel figures: a point size would grow with the screen's dots
    // per inch (17 pixels at 96) and push the figures over the bars.
    const QFont paneFont = painter->font();
    QFont font;
    font.setPixelSize(13);
    painter->setFont(font);

    painter->setPen(IndexColors::neutral());
    const double labelLeft = originX + columnWidth + 2;
    // The top value picks the unit for all the labels, so that one unit at the foot of the pane
    // holds for each figure.
    const double top64 = std::trunc(maxValue);
    for (int k = 0; k < gridCount && hasLevels(); ++k) {
        const double v = std::trunc(maxValue / (k + 1));
        QString text;
        if (v == 0)
            text = QStringLiteral("0.00");
        else if (top64 >= 100000000)
            text = DisplayRules::scaleText(v / 100000000);
        else if (top64 >= 10000)
            text = DisplayRules::scaleText(v / 10000);
        else
            text = DisplayRules::scaleText(v, 0);
        // The y is the text's base line: 13 below the top keeps the first figure inside the pane,
        // while 5 below a row line roughly centres the others on it.
        painter->drawText(
            QPointF(labelX(painter, text, labelLeft), k == 0 ? top + 13 : top + 5 + k * rowHeight),
            text);
    }
    const QString unit = maxValue >= 100000000 ? QStringLiteral("亿")
        : maxValue >= 10000                    ? QStringLiteral("万")
                                               : QString();
    if (!unit.isEmpty() && hasLevels())
        painter->drawText(QPointF(labelX(painter, unit, labelLeft), top - 2 + plot), unit);

    const QPen solid(palette.grid, 1);
    const QPen inner(palette.grid, 1.0, palette.skinId == 2 ? Qt::DotLine : Qt::SolidLine);
    const ClipBounds clip(painter);
    for (int j = 0; j <= gridCount; ++j) {
        painter->setPen(j == 0 || j == gridCount ? solid : inner);
        const double y = top - 1 + j * rowHeight;
        clip.drawLine(painter, QLineF(originX, y, originX + columnWidth, y));
    }
    painter->setPen(solid);
    clip.drawLine(painter, QLineF(originX, top, originX, top + plot));
    clip.drawLine(painter, QLineF(originX + columnWidth, top, originX + columnWidth, top + plot));

    drawVolumnOrAmountCandle(painter, from, count);
    painter->setFont(paneFont);
    drawVolumnMAText(painter, from, count);
    if ((from != 0 || count != 0) && !bars().isEmpty()) {
        const int shown = std::min(count, int(bars().size()));
        maVolumnCaculate(painter, E_K_LINE_MA5, shown);
        maVolumnCaculate(painter, E_K_LINE_MA10, shown);
    }
}

// Lays the sample entries out one after another with a gap of 10, then takes off the gap after the
// last. A start of 60 and widths of 100, 90 and 95 end at 365, so a pane 365 wide needs one line
// and one 364 wide needs two.
int VolumnModel::legendRowsFor(const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    int x = legendStart(metrics, 10);
    for (const char *entry : { "总量:0000.00万手", "MA5:0000.00万手", "MA10:0000.00万手" })
        x += metrics.boundingRect(QString::fromUtf8(entry)).width() + 10;
    return x - 10 <= width ? 1 : 2;
}

void VolumnModel::drawVolumnOrAmountCandle(QPainter *painter, int from, int count)
{
    if (from == 0 && count == 0)
        return;
    const IndexPalette palette = IndexPalette::current();
    const int n = int(bars().size());
    const int shown = std::min(count, n);
    // Must match the window start used for the averages in calculate().
    const int first = n < count ? 0 : from;
    const double plot = gridCount * rowHeight;
    // The bars stand on 0: the scale runs from maxValue down to 0.
    const IndexScale barScale(maxValue, 0.0, plot);
    const QPen risePen(palette.rise, 1);
    const QPen fallPen(palette.fallingBar, 1);
    const QBrush riseBrush(palette.risingFill);
    const QBrush fallBrush(palette.fallingBar);
    const IndexRange columns
        = clippedRange(painter, originX, candleWidth + candleSpace, 0, std::max(shown, 0));
    const ClipBounds clip(painter);
    for (int k = columns.begin; k < columns.end; ++k) {
        const qint64 i = qint64(first) + k;
        if (i < 0)
            continue;
        if (i >= n)
            break;
        const KlineDescModel &bar = bars().at(int(i));
        bool rising;
        if (bar.close > bar.open)
            rising = true;
        else if (bar.open > bar.close)
            rising = false;
        else
            rising = i == 0 || bar.close > bars().at(int(i) - 1).close;
        // An equal open and close takes its direction from the previous close: higher is rising,
        // equal or lower is falling. The very first bar has no predecessor and counts as rising.
        const auto offset = barScale.offset(double(handsOf(bar)));
        // Height from the share count, so 99 shares of a stock still count as 0.99 hands.
        const double height = double(bar.volume) * plot / std::max(hands, 1) / maxValue;
        // Written as a negated comparison so that a NaN height, such as 0 / 0 on a zero scale, is
        // skipped too; the bound also keeps the conversion to int below within range.
        if (!offset || !(std::fabs(height) < 16777216.0))
            continue;
        const int left = candleLeftX(k);
        const int y = top + int(*offset);
        if (!clip.reaches(left, y, left + int(candleWidth), y + int(height)))
            continue;
        painter->setPen(rising ? risePen : fallPen);
        painter->setBrush(rising ? riseBrush : fallBrush);
        painter->drawRect(left, y, int(candleWidth), int(height));
    }
    // Otherwise the last column's fill would stay on the painter for whatever is drawn next.
    painter->setBrush(Qt::NoBrush);
}

void VolumnModel::drawVolumnMAText(QPainter *painter, int from, int count)
{
    if (from == 0 && count == 0)
        return;
    // A negative index means there is no bar to describe, and the legend is left out.
    const int idx = legendBarIndex(int(bars().size()), from, count);
    if (idx >= 0)
        drawVolumnMA(painter, bars().at(idx).volume, idx);
}

void VolumnModel::drawVolumnMA(QPainter *painter, qint64 volume, int index)
{
    const IndexPalette palette = IndexPalette::current();
    const int divisor = std::max(hands, 1);
    // Multiplying before dividing keeps the hundredths: 123456 shares at 100 a hand are 123456
    // hundredths, shown as 1234手.
    const QString total = getHandsString(volume * 100 / divisor) + QStringLiteral("手");
    // One after the other from the end of the title, each whole or not at all.
    LegendWriter legend(painter, legendX, 12, int(paneRight));
    legend.wrapTo(10, legendRows, kLegendLineHeight);
    legend.add(QStringLiteral("总量:") + total, palette.fall);

    // An empty result stands for a bar without a full window and is shown as "--".
    auto average = [&](int period) -> QString {
        if (index < period - 1 || bars().size() < period)
            return QString();
        qint64 sum = 0;
        for (int j = index - period + 1; j <= index; ++j)
            sum += handsOf(bars().at(j));
        // Sum times 100 / period is the average in hundredths, exact because 5 and 10 both divide
        // 100; another period such as 30 would be cut to a factor of 3. Five bars totalling 12345
        // hands give 246900, shown as 2469手.
        return getHandsString(sum * (100 / period)) + QStringLiteral("手");
    };
    const QString ma5 = average(5);
    legend.add(ma5.isEmpty() ? QStringLiteral("MA5:--") : QStringLiteral("MA5:") + ma5,
        IndexColors::neutral());
    const QString ma10 = average(10);
    legend.add(
        ma10.isEmpty() ? QStringLiteral("MA10:--") : QStringLiteral("MA10:") + ma10, palette.title);
}

// Joins neighbouring averages from column centre to column centre. The colours repeat those of the
// legend entries in drawVolumnMA(), which is how a reader tells the lines apart.
void VolumnModel::maVolumnCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const QList<qint64> &list = type == E_K_LINE_MA5 ? ma5List : ma10List;
    painter->setPen(QPen(type == E_K_LINE_MA5 ? IndexColors::neutral() : palette.title, 1));
    const IndexScale lineScale(maxValue, 0.0, gridCount * rowHeight);
    const int n = int(list.size());
    auto x = [&](int slot) {
        return originX + slot * (candleWidth + candleSpace) + candleWidth * 0.5f;
    };
    // Entry j stands in column count − n + j.
    const double step = candleWidth + candleSpace;
    // Starts at entry 1 because each segment runs from entry j - 1 to j; a list of one entry or
    // none therefore draws nothing. The origin is the centre of entry 0's column.
    const IndexRange entries = clippedRange(
        painter, originX + candleWidth * 0.5 + double(count - n) * step, step, 1, std::max(n, 1));
    const ClipBounds clip(painter);
    for (int j = entries.begin; j < entries.end; ++j) {
        const auto y0 = lineScale.offset(double(list.at(j - 1)));
        const auto y1 = lineScale.offset(double(list.at(j)));
        // A value the scale cannot place leaves a gap, as both segments touching it are skipped.
        if (!y0 || !y1)
            continue;
        const int slot = count - n + j;
        const QLineF segment(x(slot - 1), top + *y0, x(slot), top + *y1);
        if (clip.reaches(segment.x1(), segment.y1(), segment.x2(), segment.y2()))
            painter->drawLine(segment);
    }
}

} // namespace Viroz
