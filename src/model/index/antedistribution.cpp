/*
 * Estimates at which prices the volume of up to 90 bars was bought, and paints the result.
 * calculate() builds an ascending list of price levels with volumes, from which it derives the
 * profit ratio and the two cost ranges; setCursorPrice() reads the same list later. Pushed bars
 * change the stored list and run the whole calculation again for its last bar. draw() works from
 * stored results, and needs setDrawHeight() beforehand because the view height places both the
 * chips and the text.
 */
#include "model/index/antedistribution.h"

#include "core/constants.h"
#include "model/index/indexpalette.h"
#include "model/index/indexscale.h"

#include <QFont>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

namespace {

// A level holds at most this many grid prices (about 300 arise; the bound keeps broken figures
// from looping).
constexpr int MAX_LEVELS = 100000;

QString percentText(double ratio)
{
    // 0 / 0 and other undefined ratios read as nothing held.
    if (!std::isfinite(ratio))
        ratio = 0;
    QString text = QString::number(ratio * 100, 'f', 2);
    // A tiny negative ratio such as -0.00001 rounds to "-0.00"; the sign is dropped so that the
    // panel shows a plain zero.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + QStringLiteral("%");
}

// Prices in 1/10000 of the unit, truncated toward zero; 0 for figures no integer holds.
qint64 tenThousandths(double price)
{
    const double value = price * 10000;
    // The bound lies just under 2^63, so the cast below is defined. A price of 12.5 becomes
    // 125000.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return qint64(value);
}

// Volumes from the network are summed without overflowing: past 2^63 the sum saturates.
void addVolume(qint64 &sum, qint64 value)
{
    // The builtin stores the wrapped sum and reports the overflow. A sum can overflow only when
    // both operands have the same sign, so the sign of value tells which limit was passed.
    if (__builtin_add_overflow(sum, value, &sum))
        sum = value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

void AnteDistribution::calculate(const QVector<KlineDescModel> &bars, const QString &code,
    int index, float top, float bottom, int gridRowsValue, double rowHeightValue)
{
    // An index outside the list leaves the previous results in place.
    if (bars.isEmpty() || index < 0 || index >= bars.size())
        return;
    // Reuse is decided by index and code alone. A caller whose bars changed under the same index
    // has to set selectedIndex to -1 first, as recalculateLast() does.
    if (index == selectedIndex && code == stockCode)
        return;
    selectedIndex = index;
    stockCode = code;
    klineList = bars;
    topPrice = top;
    bottomPrice = bottom;
    gridRows = gridRowsValue;
    rowHeight = std::isfinite(rowHeightValue) && std::fabs(rowHeightValue) < 2e9
        ? int(rowHeightValue)
        : 0;
    maxLevelVolume = 0;
    chipVolumeMap.clear();
    choumaList.clear();

    const float close = bars.at(index).close;
    // The window includes the selected bar, so 89 steps back make 90 bars: index 100 reads bars 11
    // to 100, index 10 reads bars 0 to 10.
    const int firstBar = std::max(0, index - 89);
    float highest = bars.at(firstBar).high;
    float lowest = bars.at(firstBar).low;
    double amounts = 0;
    qint64 volumes = 0;
    for (int j = firstBar; j <= index; ++j) {
        highest = std::max(highest, bars.at(j).high);
        lowest = std::min(lowest, bars.at(j).low);
        amounts += double(bars.at(j).amount);
        addVolume(volumes, bars.at(j).volume);
    }
    averageCost = volumes == 0 ? 0.0f : float(amounts / double(volumes));
    // Splits the price range into 300 steps, but none finer than 0.01: 10 to 85 gives steps of
    // 0.25, while 10 to 11 would give 0.0033 and uses 0.01, about 100 levels.
    const float step = std::max((highest - lowest) / 300.0f, 0.01f);
    // Grid prices are L + k × step: accumulating the step in single precision would stall
    // below H once the prices pass 2^18.
    auto gridPrice = [&](int k) { return lowest + float(k) * step; };

    // Counts how many grid prices fall inside a bar's low to high, both ends included; the bar's
    // volume is later divided by this. On a grid with steps of 0.25 a bar from 20 to 21 counts 5.
    QVector<int> counts(index - firstBar + 1, 0);
    if (highest > lowest) {
        for (int k = 0; k < MAX_LEVELS && gridPrice(k) < highest; ++k) {
            const float p = gridPrice(k);
            for (int j = firstBar; j <= index; ++j)
                if (bars.at(j).low <= p && p <= bars.at(j).high)
                    ++counts[j - firstBar];
        }
    }

    double total = 0;
    if (highest > 0) {
        float previousLevel = 0;
        for (int k = 0; k < MAX_LEVELS; ++k) {
            // The last level is capped to the highest price itself, so the top of the range gets a
            // level even when the steps do not land on it.
            const float level = std::min(highest, gridPrice(k));
            qint64 volume = 0;
            for (int j = firstBar; j <= index; ++j) {
                const KlineDescModel &bar = bars.at(j);
                if (level < bar.low || level > bar.high) {
                    // A bar whose whole range lies between two levels would be missed by both, so
                    // the upper one takes its full volume: 20.30 to 20.40 goes to level 20.50 when
                    // the level before was 20.25.
                    if (previousLevel < bar.low && bar.high < level)
                        addVolume(volume, bar.volume);
                    continue;
                }
                // A bar with a single price has no spread to weight, and its whole volume goes to
                // the level at that price.
                if (bar.high == bar.low) {
                    addVolume(volume, bar.volume);
                    continue;
                }
                const qint64 lo = tenThousandths(bar.low);
                const qint64 hi = tenThousandths(bar.high);
                const qint64 lv = tenThousandths(level);
                // The average traded price is the peak of the bar's triangle; the close stands in
                // when there is no volume to divide by.
                const qint64 mean = tenThousandths(
                    bar.volume == 0 ? double(bar.close) : double(bar.amount) / double(bar.volume));
                double weight;
                // With the average outside the bar's own range there is no peak to use, and the
                // weight rises evenly from 0 at the low to 1 at the high.
                if (hi < mean || mean < lo) {
                    const qint64 range = tenThousandths(float(bar.high - bar.low));
                    weight = range == 0 ? 0.0 : double(lv - lo) / double(range);
                } else if (lv < mean) {
                    weight = mean == lo ? 0.0 : double(lv - lo) / double(mean - lo);
                } else {
                    // When the average equals the high, the level at the high would divide 0 by 0;
                    // it gets weight 0.
                    weight = hi == mean ? 0.0 : double(hi - lv) / double(hi - mean);
                }
                // The counting loop stops before the highest price while this one includes it, so
                // a bar reached only there has a count of 0 and is divided by 1.
                const int c = counts.at(j - firstBar) > 0 ? counts.at(j - firstBar) : 1;
                // Triangular weights average about one half, hence the doubling below. Volume 1000
                // from 20 to 21 with 5 levels and average 20.5 has a base of 200; the weights 0,
                // 0.5, 1, 0.5, 0 add 0, 200, 400, 200 and 0. That makes 800, so the levels need
                // not add up to the bar's volume.
                const double share = std::trunc(weight * double(float(bar.volume) / float(c)));
                // The bound keeps the doubled share inside 64 bits.
                if (std::isfinite(share) && std::fabs(share) < 4e18)
                    addVolume(volume, 2 * qint64(share));
            }
            choumaList.append({ level, volume });
            chipVolumeMap.insert(QString::number(level, 'f', 2), volume);
            maxLevelVolume = std::max(maxLevelVolume, double(volume));
            total += double(volume);
            previousLevel = level;
            if (!(level < highest))
                break;
        }
    }

    // Profit ratio: the chips bought below the close.
    double ratio = 0;
    if (close >= highest) {
        ratio = 1;
    } else {
        double below = 0;
        for (const ChoumaLevel &level : choumaList) {
            // Levels ascend, so the first one above the close ends the sum, and a level at the
            // close still counts as profit. Volumes 100, 200, 100 at 10, 11, 12 with close 11 give
            // 300 / 400, or 75.00%.
            if (level.price > close) {
                ratio = below / total;
                break;
            }
            below += double(level.volume);
        }
    }
    if (!std::isfinite(ratio))
        ratio = 0;
    profitRatioText = percentText(std::clamp(ratio, 0.0, 1.0));

    // The targets are shares of the bars' volume, not of the levels' sum. If the levels hold less
    // than the target, the range runs out to both ends of the list.
    costRange(0.9 * double(volumes), &cost90Text, &concentration90Text);
    costRange(0.7 * double(volumes), &cost70Text, &concentration70Text);
}

void AnteDistribution::updateLast(const KlineDescModel &bar)
{
    if (klineList.isEmpty()) {
        appendBar(bar);
        return;
    }
    replaceLastBar(klineList, bar);
    recalculateLast();
}

void AnteDistribution::appendBar(const KlineDescModel &bar)
{
    klineList.append(bar);
    recalculateLast();
}

void AnteDistribution::recalculateLast()
{
    // Only the last 90 bars count; the reuse check would keep results of the old bar.
    const QVector<KlineDescModel> bars = klineList;
    selectedIndex = -1;
    calculate(bars, stockCode, int(bars.size()) - 1, topPrice, bottomPrice, gridRows, rowHeight);
    // calculate() does not touch the cursor's profit text, so it is worked out again over the new
    // levels.
    setCursorPrice(cursorPrice);
}

// Widens from the average cost, one level down and one up per round, until the volume reaches
// target. Volumes 100, 200, 300, 100 at 10, 11, 12, 13 with average 11.5 start at 11 and 12 and
// collect 500; a target of 490 ends there with "11.00 - 12.00" and a concentration of 1 / 23, or
// 4.35%. A target of 0 leaves both prices at 0.
void AnteDistribution::costRange(double target, QString *costText, QString *concentrationText) const
{
    float low = 0;
    float high = 0;
    if (target != 0) {
        int m = 0;
        for (int i = 0; i < choumaList.size(); ++i) {
            if (!(choumaList.at(i).price < averageCost)) {
                m = i;
                break;
            }
        }
        int down = m - 1;
        int up = m;
        double added = 0;
        while (!(down < 0 && up >= choumaList.size())) {
            // A side that has run out keeps its last price while the other goes on.
            if (down >= 0) {
                low = choumaList.at(down).price;
                added += double(choumaList.at(down).volume);
            }
            if (up < choumaList.size()) {
                high = choumaList.at(up).price;
                added += double(choumaList.at(up).volume);
            }
            --down;
            ++up;
            if (added >= target)
                break;
        }
    }
    *costText
        = QString::number(low, 'f', 2) + QStringLiteral(" - ") + QString::number(high, 'f', 2);
    const float concentration = (high - low) / (low + high);
    *concentrationText = percentText(std::isfinite(concentration) ? concentration : 0.0);
}

void AnteDistribution::setCursorPrice(float price)
{
    if (selectedIndex == -1 || klineList.isEmpty())
        return;
    cursorPrice = price;
    double total = 0;
    double part = 0;
    for (const ChoumaLevel &level : choumaList) {
        total += double(level.volume);
        // Strictly below, unlike the ratio at the close, which includes a level at that price. A
        // cursor at 0 or less yields 0.00%.
        if (price > 0 && level.price < price)
            part += double(level.volume);
    }
    const float ratio = float(part / total);
    cursorProfitText = percentText(std::isfinite(ratio) ? ratio : 0.0);
}

// draw() caps the height at view - 240 and stores the cap: 500 in a view of 600 becomes 360. The
// larger height returns only by another call.
void AnteDistribution::setDrawHeight(float height, int view)
{
    drawHeight = height;
    viewHeight = view;
}

void AnteDistribution::draw(QPainter *painter, int width)
{
    if (selectedIndex == -1 || klineList.isEmpty() || selectedIndex >= klineList.size())
        return;
    const IndexPalette palette = IndexPalette::current();
    // The chips share the side panel with the text block below them; never a negative height.
    drawHeight = std::max(std::min(drawHeight, float(viewHeight - 240)), 0.0f);
    const float close = klineList.at(selectedIndex).close;
    const IndexScale priceScale(topPrice, bottomPrice, drawHeight);
    if (topPrice >= bottomPrice && maxLevelVolume > 0) {
        QString lastText;
        for (const ChoumaLevel &level : choumaList) {
            const QString text = QString::number(level.price, 'f', 2);
            // Prices ascend, so levels with the same text are neighbours and comparing with the
            // last one is enough.
            if (text == lastText)
                continue;
            lastText = text;
            // Levels that round to one price text share its volume, drawn once.
            const qint64 volume = chipVolumeMap.value(text);
            const double p = text.toDouble();
            if (volume <= 0 || p > topPrice || p < bottomPrice)
                continue;
            const auto offset = priceScale.offset(p);
            if (!offset)
                continue;
            if (p > close)
                painter->setPen(QPen(palette.fall, 1));
            else if (p < close)
                painter->setPen(QPen(palette.rise, 1));
            const double y = *offset + 30;
            // The level with the largest volume reaches the full width; one with half of that ends
            // at half the width.
            painter->drawLine(QLineF(1, y, double(volume) * width / maxLevelVolume, y));
        }
    }

    QFont font = painter->font();
    font.setPixelSize(13);
    font.setFamily(FONT_FAMILY_REGULAR);
    painter->setFont(font);
    painter->setPen(IndexColors::chipText());
    const QString labels[8] = { QStringLiteral("日期"), QStringLiteral("获利比例"),
        QStringLiteral("光标获利"), QStringLiteral("平均成本"), QStringLiteral("90%成本"),
        QStringLiteral("集中度"), QStringLiteral("70%成本"), QStringLiteral("集中度") };
    // In views of at least 240 pixels the chips end no lower than viewHeight - 210, the cap plus
    // their offset of 30, which keeps them above this first baseline.
    for (int i = 0; i < 8; ++i)
        painter->drawText(QPoint(5, viewHeight - 184 + 20 * i), labels[i]);
    font.setFamily(FONT_FAMILY_DIGITS);
    painter->setFont(font);
    // The order must match labels, since rows are paired by index. The cursor's text is empty
    // until setCursorPrice() has run.
    const QString values[8] = { QString::number(klineList.at(selectedIndex).date), profitRatioText,
        cursorProfitText.isEmpty() ? QStringLiteral("0.00%") : cursorProfitText,
        QString::number(averageCost, 'f', 2), cost90Text, concentration90Text, cost70Text,
        concentration70Text };
    for (int i = 0; i < 8; ++i)
        painter->drawText(QRect(width - 105, viewHeight - 198 + 20 * i, 100, 26),
            Qt::AlignRight | Qt::AlignTop, values[i]);
}

} // namespace Viroz
