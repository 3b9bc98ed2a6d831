/*
 * Turns one intraday point into parallel lists of colours and texts for an info box.
 * getColorList() and getLabelList() branch on the same isTick() test and append in the same order,
 * so an entry of one belongs to the entry at the same index of the other: seven for a minute, six
 * for a tick. A row added to one list must be added to the other. The TrendText helpers turn the
 * numbers into text.
 */
#include "ui/charts/trendinfo.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/displayrules.h"

namespace Viroz {

namespace TrendText {

QString timeText(int time)
{
    const QChar zero(QLatin1Char('0'));
    // A day has only 1440 minutes, so values from 90001 up are clock digits. 571 splits into 9 and
    // 31; 92130 splits into 9, 21 and 30.
    if (time < 90001) {
        return QStringLiteral("%1:%2").arg(time / 60, 2, 10, zero).arg(time % 60, 2, 10, zero);
    }
    return QStringLiteral("%1:%2:%3")
        .arg(time / 10000, 2, 10, zero)
        .arg(time / 100 % 100, 2, 10, zero)
        .arg(time % 100, 2, 10, zero);
}

// 12345 becomes 1.23万; anything below 10000, negatives included, is printed as a plain number.
QString volumeText(qint64 volume)
{
    if (volume == 0)
        return QStringLiteral("0");
    if (volume >= 100000000)
        return QString::number(double(volume) / 1e8, 'f', 2) + QStringLiteral("亿");
    if (volume >= 10000)
        return QString::number(double(volume) / 1e4, 'f', 2) + QStringLiteral("万");
    return QString::number(volume);
}

QString amountText(float amount)
{
    if (amount == 0)
        return QStringLiteral("0.00");
    const double a = amount;
    struct Unit
    {
        double limit;
        const char *name;
    };
    // Ordered from the largest down, because the loops take the first unit that fits: 5e9 misses
    // the first two and becomes 50.00亿.
    static const Unit units[]
        = { { 1e12, "万亿" }, { 1e11, "千亿" }, { 1e8, "亿" }, { 1e4, "万" } };
    for (const Unit &unit : units) {
        if (a >= unit.limit)
            return QString::number(a / unit.limit, 'f', 2) + QString::fromUtf8(unit.name);
    }
    // Dividing by the positive limit keeps the sign, so -12300 becomes -1.23万.
    for (const Unit &unit : units) {
        if (a <= -unit.limit)
            return QString::number(a / unit.limit, 'f', 2) + QString::fromUtf8(unit.name);
    }
    // Smaller amounts keep up to six significant digits without trailing zeros, so 1234.5 stays
    // 1234.5.
    return QString::number(a, 'g', 6);
}

QString percentText(double value, double refPrice, int decimals)
{
    // Guards the division below; otherwise 10.5 against 10 gives 5 percent.
    if (refPrice == 0)
        return QStringLiteral("0.00%");
    return DisplayRules::scaleText((value - refPrice) * 100 / refPrice, decimals)
        + QStringLiteral("%");
}

} // namespace TrendText

namespace {
bool isTick(const TrendDescModel &point)
{
    return point.time >= 90001;
}
} // namespace

QStringList getColorList(TrendDescModel point, float refPrice)
{
    const CacheManager *cache = CacheManager::instance();
    const QString priceColor = getColor(point.price, refPrice);
    QStringList colors { COLOR_TEXT, priceColor, priceColor, priceColor };
    if (isTick(point)) {
        QString unmatched = COLOR_TEXT;
        // The text shows both sides added together, so the colour tells the side; a sell volume is
        // tested first, and with neither side the plain text colour stays.
        if (point.sellVolume > 0)
            unmatched = cache->downColor;
        else if (point.buyVolume > 0)
            unmatched = cache->upColor;
        colors << unmatched << unmatched;
    } else {
        colors << getColor(point.avgPrice, refPrice) << cache->orangeTextColor
               << cache->orangeTextColor;
    }
    return colors;
}

QStringList getLabelList(TrendDescModel point, float refPrice)
{
    const auto f2 = [](double v) { return QString::number(v, 'f', 2); };
    QStringList labels { TrendText::timeText(point.time), f2(point.price),
        DisplayRules::scaleText(double(point.price) - double(refPrice)),
        TrendText::percentText(point.price, refPrice) };
    if (isTick(point)) {
        labels << TrendText::volumeText(point.totalVolume) + QStringLiteral("手")
               << QString::number(point.buyVolume + point.sellVolume);
    } else {
        labels << f2(point.avgPrice) << TrendText::volumeText(point.volume) + QStringLiteral("手")
               << TrendText::amountText(point.amount);
    }
    return labels;
}

} // namespace Viroz
