/*
 * Turns the numbers of a K-line bar into the Chinese texts and colours the chart shows, and
 * answers small questions about periods and pane masks. The label list and the colour list of a
 * bar are built separately but measure it against the same reference price, so both must be given
 * the same previous bar. The functions keep no state between calls; the up, down and accent
 * colours are read from CacheManager at each call, so a list already returned keeps its old
 * colours.
 */
#include "ui/charts/klineformat.h"

#include "cache/cachemanager.h"
#include "model/displayrules.h"
#include "ui/charts/klineindicatorview.h"

#include <cmath>

namespace Viroz {

namespace {

const QString kFormatNeutral = QStringLiteral("#d3d8df");

// Pads but never cuts: 7 gives "07", while 120 stays "120".
QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString fixed2(double value)
{
    return QString::number(value, 'f', 2);
}

// The bar's reference price: its previous close, else the previous bar's close, else its open.
// A previous close that is not a number counts as missing.
double barBase(const KlineDescModel &bar, const KlineDescModel *previous)
{
    if (bar.preClose != 0.0f && std::isfinite(bar.preClose))
        return bar.preClose;
    if (previous)
        return previous->close;
    return bar.open;
}

// (value − base) × 100 ÷ base in single precision, a change that rounds to nothing as 0.00%;
// "0.00%" when the base cannot divide.
QString percentOf(float numerator, double base)
{
    // The numerator is already a difference, not a price: a close of 10.5 on a base of 10 arrives
    // as 0.5 and gives 5 percent.
    if (base == 0.0 || !std::isfinite(base))
        return QStringLiteral("0.00%");
    const float ratio = numerator * 100.0f / float(base);
    return DisplayRules::scaleText(std::isfinite(ratio) ? ratio : 0.0f) + QLatin1Char('%');
}

} // namespace

// Gives 0 for day, week, month, year and unknown periods, so a caller must test the result before
// dividing by it.
int periodMinutes(int period)
{
    switch (period) {
    case E_KLT_5_MIN:
        return 5;
    case E_KLT_15_MIN:
        return 15;
    case E_KLT_30_MIN:
        return 30;
    case E_KLT_60_MIN:
        return 60;
    case E_KLT_1_MIN:
        return 1;
    case E_KLT_120_MIN:
        return 120;
    default:
        return 0;
    }
}

QString klinePeriodName(int period)
{
    switch (period) {
    case E_KLT_5_MIN:
        return QStringLiteral("5分");
    case E_KLT_15_MIN:
        return QStringLiteral("15分");
    case E_KLT_30_MIN:
        return QStringLiteral("30分");
    case E_KLT_60_MIN:
        return QStringLiteral("60分");
    case E_KLT_DAY:
        return QStringLiteral("日线");
    case E_KLT_WEEK:
        return QStringLiteral("周线");
    case E_KLT_MONTH:
        return QStringLiteral("月线");
    case E_KLT_1_MIN:
        return QStringLiteral("1分");
    case E_KLT_YEAR:
        return QStringLiteral("年线");
    case E_KLT_120_MIN:
        return QStringLiteral("120分");
    default:
        return QString();
    }
}

QString klineSignColor(double value, double base)
{
    // NaN needs its own test: value > base is false for it, so it would otherwise take the down
    // colour.
    if (std::isnan(value) || std::isnan(base) || value == base)
        return kFormatNeutral;
    const CacheManager *cache = CacheManager::instance();
    return value > base ? cache->upColor : cache->downColor;
}

QStringList getColorList(KlineDescModel bar, const KlineDescModel *previous)
{
    const double base = barBase(bar, previous);
    const QString accent = CacheManager::instance()->orangeTextColor;
    // The ten entries pair by position with those of getLabelList(), so a change of order or count
    // must be made in both. The sixth, the percentage change, repeats the close's colour because
    // both depend on close against base.
    return { kFormatNeutral, klineSignColor(bar.open, base), klineSignColor(bar.close, base),
        klineSignColor(bar.high, base), klineSignColor(bar.low, base),
        klineSignColor(bar.close, base), accent, accent, accent, accent };
}

QStringList getLabelList(
    KlineDescModel bar, const KlineDescModel *previous, int period, SecCodeModel security)
{
    const double base = barBase(bar, previous);
    const QString time = isMinutePeriod(period) ? formatKlineDate(qint32(bar.date))
            + QLatin1Char(' ') + formatKlineTime(qint32(bar.lMinute))
                                                : QString::number(bar.date);
    // Turns shares into lots of 100 where bars count shares: 1000000 shares become 10000 and read
    // "1.00万手".
    const qint64 divisor = barsCountShares(security.type) ? 100 : 1;
    return { time, fixed2(bar.open), fixed2(bar.close), fixed2(bar.high), fixed2(bar.low),
        percentOf(float(bar.close - float(base)), base),
        percentOf(std::fabs(bar.high - bar.low), base),
        formatKlineAmount(double(bar.volume / divisor)) + QStringLiteral("手"),
        formatKlineAmount(double(bar.amount)),
        fixed2(bar.turnoverRate * 100.0f) + QLatin1Char('%') };
}

QString formatKlineTime(qint32 time)
{
    // Two encodings are told apart by size. Smaller values are minutes since midnight, so 570
    // gives "09:30"; larger ones are HHMMSS, so 93000 gives "09:30:00".
    if (time < 90001)
        return twoDigits(time / 60) + QLatin1Char(':') + twoDigits(time % 60);
    return twoDigits(time / 10000) + QLatin1Char(':') + twoDigits(time % 10000 / 100)
        + QLatin1Char(':') + twoDigits(time % 100);
}

QString formatKlineDate(qint32 date)
{
    // The server writes minute bars' dates as yyyyMMdd; the label wants month and day only.
    const qint32 monthDay = date % 10000;
    return twoDigits(monthDay / 100) + QLatin1Char('-') + twoDigits(monthDay % 100);
}

QString formatKlineAmount(double x)
{
    if (x == 0.0)
        return QStringLiteral("0.00");
    struct Unit
    {
        double size;
        const char *name;
    };
    // Must stay sorted from largest to smallest, since the first unit that fits wins: 2.5e8 gives
    // "2.50亿".
    static const Unit units[]
        = { { 1e12, "万亿" }, { 1e11, "千亿" }, { 1e8, "亿" }, { 1e4, "万" } };
    for (const Unit &unit : units) {
        if (x >= unit.size)
            return fixed2(x / unit.size) + QString::fromUtf8(unit.name);
    }
    // Negative amounts take the same units by magnitude, so -25000 gives "-2.50万". What passes
    // both loops is printed plain with six significant digits.
    for (const Unit &unit : units) {
        if (x <= -unit.size)
            return fixed2(x / unit.size) + QString::fromUtf8(unit.name);
    }
    return QString::number(x, 'g', 6);
}

QString formatKlineDay(qint32 date)
{
    const qint32 year = date / 10000;
    // For 20240315, date / 100 is 202403, and taking off 202400 leaves month 3: "2024/03/15".
    return QString::number(year) + QLatin1Char('/') + twoDigits(date / 100 - year * 100)
        + QLatin1Char('/') + twoDigits(date % 100);
}

QString weekdayName(qint64 a)
{
    qint64 m = a / 100 % 100;
    const qint64 d = a % 100;
    qint64 y = a / 10000;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m == 1 || m == 2) {
        m += 12;
        y -= 1;
    }
    // Remainder 0 is Monday. For 20240101, m is 13 and y is 2023: 1 + 26 + 8 + 2023 + 505 - 20 + 5
    // = 2548, which divides by 7 exactly.
    const qint64 w = (d + 2 * m + 3 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
    static const char *const names[]
        = { "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日" };
    // A negative date can leave a negative remainder, which must not index the table.
    if (w < 0 || w > 6)
        return QString();
    return QString::fromUtf8(names[w]);
}

QString klineDateLabelText(const KlineDescModel &bar, int period)
{
    if (isMinutePeriod(period))
        return formatKlineDate(qint32(bar.date)) + QLatin1Char(' ')
            + formatKlineTime(qint32(bar.lMinute));
    return formatKlineDay(qint32(bar.date)) + QLatin1Char(' ') + weekdayName(bar.date);
}

QString klinePaneValueText(quint32 paneType, double v, double vmax)
{
    // The label stands on the panes' value axis: it is written as their scale's labels are.
    using DisplayRules::scaleText;
    // The first three cases choose the unit by vmax, not v, so a small value keeps the unit of its
    // axis: a volume of 5000000 under a top of 200000000 is scaled to 0.05.
    switch (paneType) {
    case KlineHoadStock: {
        const float value = float(v);
        const float top = float(vmax);
        // Written as a negated test so that NaN gives "0" too, along with zero and negatives.
        if (!(value > 0))
            return QStringLiteral("0");
        if (top >= 1e8f)
            return scaleText(value / 1e8);
        if (top > 1e4f)
            return scaleText(value / 1e4);
        return scaleText(value);
    }
    case KlineAmount:
        if (v == 0.0)
            return QStringLiteral("0");
        if (vmax >= 1e11)
            return scaleText(v / 1e11);
        if (vmax >= 1e8)
            return scaleText(v / 1e8);
        if (vmax >= 1e4)
            return scaleText(v / 1e4);
        return QString::number(v, 'g', 6);
    case KlineVolume: {
        // Values far outside 64 bits (a broken range) read as 0.
        const qint64 k = std::fabs(v) < 9e18 ? qint64(v) : 0;
        const qint64 top = std::fabs(vmax) < 9e18 ? qint64(vmax) : 0;
        if (k == 0)
            return QStringLiteral("0.00");
        if (top >= 100000000)
            return scaleText(k / 1e8);
        if (top >= 10000)
            return scaleText(k / 1e4);
        return QString::number(k);
    }
    default:
        // Here v itself picks the unit and vmax is ignored. Ten-thousands start only above a
        // million: 5000000 is scaled to 500, 900000 stays whole.
        if (v > 1e8)
            return scaleText(v / 1e8);
        if (v > 1e6)
            return scaleText(v / 1e6);
        return scaleText(v);
    }
}

bool isIndicatorIn(const QList<KlineIndicatorView *> &panes, quint32 type)
{
    for (const KlineIndicatorView *pane : panes) {
        // Null entries in the list are skipped.
        if (pane && pane->inducatorType == type)
            return true;
    }
    return false;
}

int factorCount(quint32 mask)
{
    int count = 0;
    for (int bit = 0; bit <= 24; ++bit) {
        // These three bits are never counted, so mask 7 gives 2 and the result is at most 22.
        if (bit == 1 || bit == 6 || bit == 11)
            continue;
        if (mask & (1u << bit))
            ++count;
    }
    return count;
}

quint32 setInducatorTypeForKlineView(quint32 mask, quint32 bit)
{
    // Toggles rather than sets: 5 with bit 4 gives 1, and the same call again gives 5 back.
    return mask ^ bit;
}

} // namespace Viroz
