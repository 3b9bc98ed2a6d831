/*
 * Calculates the moving averages of the visible window, derives the pane's price range from them
 * and the candles, and draws the lines with their legend. calculate() stores the bars and the
 * window, which updateLast() and appendBar() reuse to run it again; takePushedBars() has a shorter
 * path for a change of the last bar. The lines are drawn from maSeries, but the legend works its
 * averages out from the bars passed to it, so it can show a selected bar. Positions, candle sizes
 * and draw height have to be set before drawing.
 */
#include "model/index/mamodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QFont>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Viroz {

namespace {

QColor periodColor(int period)
{
    switch (period) {
    case 5:
        return IndexColors::neutral();
    case 10:
        return IndexPalette::current().title;
    case 20:
        return IndexColors::line3();
    case 30:
        return IndexColors::green();
    default:
        return IndexColors::line2();
    }
}

// This order is also that of the legend entries and of drawing, so a longer average is painted
// over a shorter one.
constexpr E_K_LINE_MA_TYPE allTypes[]
    = { E_K_LINE_MA5, E_K_LINE_MA10, E_K_LINE_MA20, E_K_LINE_MA30, E_K_LINE_MA60 };

} // namespace

void MAModel::setPos(int x, int y, int legend)
{
    originX = x;
    originY = y;
    legendX = legend;
}

void MAModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    m_bars.assign(bars);
    // The window is stored as passed, before from is reset for a short list, so that
    // takePushedBars() can compare it with its own arguments.
    m_from = from;
    m_count = count;
    m_calculatedSize = int(bars.size());
    // The low starts above the high, so that the first positive prices replace both.
    highValue = 0;
    lowValue = 2147483648.0f;
    const int n = int(bars.size());
    if (n < count)
        from = 0;
    bool found = false;
    for (qint64 i = std::max(from, 0); i < qint64(from) + count && i < n; ++i) {
        highValue = std::max(highValue, bars.at(int(i)).high);
        lowValue = std::min(lowValue, bars.at(int(i)).low);
        found = true;
    }
    const int shownCount = std::min(count, n);
    // The averages widen highValue and lowValue too, so this runs after the candle scan and before
    // the final applyRangeRule().
    for (E_K_LINE_MA_TYPE type : allTypes)
        maReCalculate(type, bars, shownCount, from);
    // No visible bar: no price range to offer the candle pane.
    if (!found && maSeries.value(5).isEmpty()) {
        maxValue = -2147483648.0f;
        minValue = 2147483648.0f;
        return;
    }
    applyRangeRule();
}

void MAModel::updateLast(const KlineDescModel &bar)
{
    if (m_bars.list().isEmpty()) {
        appendBar(bar);
        return;
    }
    replaceLastBar(m_bars.writable(), bar);
    calculate(m_bars.list(), m_from, m_count);
}

void MAModel::appendBar(const KlineDescModel &bar)
{
    m_bars.writable().append(bar);
    // The stored window does not move with the new bar: with m_from 140 and m_count 60, a bar
    // appended at index 200 lies outside it.
    calculate(m_bars.list(), m_from, m_count);
}

void MAModel::takePushedBars(const QVector<KlineDescModel> &bars, int from, int count)
{
    // With 200 bars, from 140 and count 60, the window ends at 140 + 60 = 200. The last entry of a
    // series then belongs to the last bar, which is what allows it to be overwritten below.
    const int n = int(bars.size());
    const int first = n < count ? 0 : from;
    const int shown = std::min(count, n);
    // Only a changed last bar inside the window of the last calculation keeps the other
    // averages; anything else is a new calculation.
    if (n == 0 || shown <= 0 || n != m_calculatedSize || from != m_from || count != m_count
        || first < 0 || qint64(first) + shown != n) {
        calculate(bars, from, count);
        return;
    }
    m_bars.assign(bars);
    for (E_K_LINE_MA_TYPE type : allTypes) {
        const int period = maPeriod(type);
        auto found = maSeries.find(period);
        // A period longer than the list has an empty series, so there is no entry to replace.
        if (found != maSeries.end() && !found->isEmpty() && n >= period)
            found->last() = maAt(bars, period, n - 1);
    }
    // The extremes are gathered again from the start, because the changed bar may have held the
    // old high or low and the range must be able to shrink.
    highValue = 0;
    lowValue = 2147483648.0f;
    for (int i = first; i < n; ++i) {
        highValue = std::max(highValue, bars.at(i).high);
        lowValue = std::min(lowValue, bars.at(i).low);
    }
    for (const QList<float> &series : qAsConst(maSeries)) {
        for (const float average : series) {
            if (average > highValue)
                highValue = average;
            if (average < lowValue)
                lowValue = average;
        }
    }
    applyRangeRule();
}

void MAModel::applyRangeRule()
{
    // Dividing by 0.88 makes the raw range 88 % of the final one: a range of 88 becomes 100, with
    // 6 added above and 6 below. A flat range has no height to enlarge, so it takes 6 % of the
    // price on each side: 10 gives 9.4 to 10.6.
    const float range = highValue - lowValue;
    float margin;
    if (range == 0)
        margin = float(double(highValue) * 0.12 * 0.5);
    else
        margin = (float(double(range) / 0.88) - range) * 0.5f;
    maxValue = highValue + margin;
    minValue = lowValue - margin;
}

void MAModel::priceCaculate(float high, float low)
{
    bool changed = false;
    if (high > highValue) {
        highValue = high;
        changed = true;
    }
    if (low < lowValue) {
        lowValue = low;
        changed = true;
    }
    if (changed)
        applyRangeRule();
}

// Sums the window afresh in double instead of carrying a running sum, so rounding errors do not
// build up from bar to bar. It needs i >= period - 1 and i inside the list, which both callers
// check first.
float MAModel::maAt(const QVector<KlineDescModel> &bars, int period, qint64 i) const
{
    double sum = 0;
    for (qint64 j = i - period + 1; j <= i; ++j)
        sum += bars.at(int(j)).close;
    return float(sum / period);
}

void MAModel::maReCalculate(
    E_K_LINE_MA_TYPE type, const QVector<KlineDescModel> &bars, int count, int from)
{
    const int period = maPeriod(type);
    QList<float> list;
    for (int k = 0; k < count; ++k) {
        const qint64 i = qint64(from) + k;
        // Bars without a full window are skipped at the front alone, so the list has no holes and
        // lines up with the columns from its right end. With from 0 and count 60, MA20 skips 19
        // bars and holds 41 entries.
        if (i < period - 1)
            continue;
        // A window past the list keeps what exists of it.
        if (i >= bars.size())
            break;
        const float average = maAt(bars, period, i);
        priceCaculate(average, average);
        list.append(average);
    }
    maSeries.insert(period, list);
}

void MAModel::draw(QPainter *painter, const QVector<KlineDescModel> &bars, int from, int count)
{
    drawPriceMAText(painter, bars, from, count);
    const int shown = std::min(int(bars.size()), count);
    for (E_K_LINE_MA_TYPE type : allTypes)
        maPriceCaculate(painter, type, shown);
}

void MAModel::maPriceCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count)
{
    const int period = maPeriod(type);
    const auto found = maSeries.constFind(period);
    if (found == maSeries.constEnd())
        return;
    const QList<float> &series = *found;
    const int n = int(series.size());
    if (n < 2)
        return;
    painter->setPen(QPen(periodColor(period), 1));
    const IndexScale priceScale(maxValue, minValue, drawHeight);
    auto x = [&](int slot) {
        return originX + slot * (candleWidth + candleSpace) + candleWidth * 0.5f;
    };
    // Entry j stands in column count − n + j.
    const double step = candleWidth + candleSpace;
    const BaseIndexModel::IndexRange entries = BaseIndexModel::clippedRange(
        painter, originX + candleWidth * 0.5 + double(count - n) * step, step, 1, n);
    // A series longer than the columns shown (the bars it was worked out from went, say) draws
    // nothing left of the first column.
    const int firstShown = std::max(entries.begin, n - count + 1);
    const ClipBounds clip(painter);
    for (int j = firstShown; j < entries.end; ++j) {
        const auto y0 = priceScale.offset(series.at(j - 1));
        const auto y1 = priceScale.offset(series.at(j));
        if (!y0 || !y1)
            continue;
        // With 41 entries in 60 columns, j = 1 gives slot 20, joined to slot 19, the first column
        // with a full MA20 window.
        const int slot = count - n + j;
        const QLineF segment(x(slot - 1), originY + *y0, x(slot), originY + *y1);
        if (clip.reaches(segment.x1(), segment.y1(), segment.x2(), segment.y2()))
            painter->drawLine(segment);
    }
}

// Turns the selection, which counts from the first visible bar, into an index of the list. With
// 200 bars, from 100 and count 60, no selection gives bar 159 and selectIndex 5 gives bar 105.
qint64 MAModel::legendIndex(const QVector<KlineDescModel> &bars, int from, int count) const
{
    const int n = int(bars.size());
    if (n == 0)
        return -1;
    const int shown = std::min(count, n);
    const int first = n < count ? 0 : from;
    if (qint64(first) + shown > n)
        return -1;
    if (selectIndex == -1)
        return qint64(first) + shown - 1;
    if (selectIndex < -1)
        return -1;
    // Every selected bar has a legend; periods without a full window show "--".
    return std::min<qint64>(qint64(first) + selectIndex, n - 1);
}

void MAModel::drawPriceMAText(
    QPainter *painter, const QVector<KlineDescModel> &bars, int from, int count)
{
    const qint64 idx = legendIndex(bars, from, count);
    if (idx < 0)
        return;
    drawMA(painter, bars, bars.at(int(idx)).close, int(idx));
}

bool MAModel::legendCoversName(
    QPainter *painter, const QVector<KlineDescModel> &bars, int from, int count)
{
    const qint64 idx = legendIndex(bars, from, count);
    if (idx < 0)
        return false;
    QVector<LegendEntry> entries = legendEntries(bars, bars.at(int(idx)).close, int(idx));
    // placeLegend() changes the painter's font while measuring, so the painter's state is saved
    // around it and this query leaves no trace.
    painter->save();
    const bool covers = placeLegend(painter, entries).coversName;
    painter->restore();
    return covers;
}

QVector<MAModel::LegendEntry> MAModel::legendEntries(
    const QVector<KlineDescModel> &bars, float close, int index) const
{
    QVector<LegendEntry> entries;
    for (E_K_LINE_MA_TYPE type : allTypes) {
        const int period = maPeriod(type);
        const QString label = QStringLiteral("MA") + QString::number(period) + QLatin1Char(':');
        QString text = label + QStringLiteral("--");
        if (index >= period - 1 && bars.size() >= period) {
            // The bar's own close comes in as a parameter, so the loop stops before index: for
            // period 20 and index 19 it adds bars 0 to 18.
            double sum = close;
            for (int j = index - period + 1; j < index; ++j)
                sum += bars.at(j).close;
            const double average = sum / period;
            if (!std::isnan(average))
                text = label + DisplayRules::scaleText(average);
        }
        entries.append({ text, 0, period });
    }
    return entries;
}

MAModel::LegendPlace MAModel::placeLegend(QPainter *painter, QVector<LegendEntry> &entries)
{
    // 13 pixels, as the pane's layout assumes: a point size grows with the screen's dots per
    // inch (17 pixels at 96). The usual places are 10 pixels apart after the title's room; where
    // the five would not all fit, they close up to two blanks apart right after the title, then
    // take a pixel or two less; where even that leaves one out, they stand over the title's name
    // instead (the period stays), before any is left out.
    const int sizes[] = { 13, 12, 11 };
    QFont font;
    LegendPlace place { legendX + 20, 10, false };
    const auto measure = [&](int pixels) {
        font.setPixelSize(pixels);
        painter->setFont(font);
        int total = 0;
        for (LegendEntry &entry : entries) {
            // The widths kept in the entries belong to the size measured last, which is also the
            // font left on the painter. drawMA() relies on the two agreeing.
            entry.width = m_legendWidths.width(font, entry.text);
            total += entry.width;
        }
        return total;
    };
    // Whether the entries fit from place.x, on as many lines as the legend may take.
    const auto fits = [&](int total) {
        if (legendRows <= 1)
            return place.x + total + place.gap * (int(entries.size()) - 1) <= legendRight;
        // Wraps the entries in the same way as drawMA(), so the answer matches what is drawn. An
        // entry too wide even for a line of its own counts as not fitting.
        int row = 0;
        int x = place.x;
        for (const LegendEntry &entry : qAsConst(entries)) {
            if (x + entry.width > lineRight(row)) {
                if (++row >= legendRows || originX + entry.width > lineRight(row))
                    return false;
                x = originX;
            }
            x += entry.width + place.gap;
        }
        return true;
    };
    for (int pixels : sizes) {
        const int total = measure(pixels);
        // Without a right limit or a known title end there is nothing to fit against, so the usual
        // places at 13 pixels stand.
        if (legendRight <= 0 || titleEnd <= 0)
            return place;
        if (pixels == 13 && fits(total))
            return place;
        place.gap = 2 * painter->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // The min() keeps a long title from pushing the legend to the right of its usual place.
        place.x = std::min(legendX + 20, titleEnd + place.gap);
        if (fits(total))
            return place;
    }
    if (nameStart > 0 && nameStart < titleEnd) {
        for (int pixels : sizes) {
            const int total = measure(pixels);
            // Holds the closed-up place after the title, to go back to when the entries do not fit
            // from nameStart either.
            const LegendPlace closed = place;
            place.gap = 2 * painter->fontMetrics().horizontalAdvance(QLatin1Char(' '));
            place.x = nameStart;
            place.coversName = true;
            if (fits(total))
                return place;
            place = closed;
        }
        // Nothing gained: the name stays, and the entries that do not fit after it are left out.
        measure(sizes[std::size(sizes) - 1]);
    }
    return place;
}

int MAModel::lineRight(int row) const
{
    return row > 0 && legendLineRight > 0 ? legendLineRight : legendRight;
}

void MAModel::drawMA(QPainter *painter, const QVector<KlineDescModel> &bars, float close, int index)
{
    QVector<LegendEntry> entries = legendEntries(bars, close, index);
    const LegendPlace place = placeLegend(painter, entries);
    int x = place.x;
    int row = 0;
    for (const LegendEntry &entry : qAsConst(entries)) {
        // A line under the title's starts where the title does.
        if (legendRight > 0 && x + entry.width > lineRight(row)) {
            if (++row >= legendRows)
                return;
            x = originX;
        }
        painter->setPen(periodColor(entry.period));
        // The baselines of successive lines are 18, 35 and 52.
        painter->drawText(QPoint(x, 18 + row * kLegendLineHeight), entry.text);
        x += entry.width + place.gap;
    }
}

} // namespace Viroz
