#include "model/displayrules.h"

#include "cache/cachemanager.h"

#include <algorithm>
#include <cmath>

namespace Viroz {

void amountToStr(QString &valueText, QString &numberText, QString &unitText)
{
    int point = valueText.indexOf(QLatin1Char('.'));
    if (point < 0) {
        valueText.append(QLatin1String(".000"));
        point = valueText.indexOf(QLatin1Char('.'));
    }
    const bool negative = valueText.startsWith(QLatin1Char('-'));
    if (negative) {
        numberText = valueText.mid(1);
        --point;
    } else {
        numberText = valueText;
    }
    // point is now the count of integer digits.
    if (point <= 4) {
        unitText.clear();
    } else if (point >= 9) {
        unitText = QStringLiteral("亿");
        numberText.remove(point, 1);
        numberText.insert(point - 8, QLatin1Char('.'));
    } else {
        unitText = QStringLiteral("万");
        numberText.remove(point, 1);
        numberText.insert(point - 4, QLatin1Char('.'));
    }
    numberText = DisplayRules::f2(numberText.toFloat());
    if (negative)
        numberText.prepend(QLatin1Char('-'));
}

QString getColor(float value, float base)
{
    if (std::isnan(value) || std::isnan(base))
        return COLOR_TEXT;
    const CacheManager *cache = CacheManager::instance();
    if (value > base)
        return cache->upColor;
    if (value < base)
        return cache->downColor;
    return COLOR_TEXT;
}

namespace DisplayRules {

QString f2(double x)
{
    return QString::number(x, 'f', 2);
}

QString percentText(float r)
{
    return f2(r) + QLatin1Char('%');
}

QString percentTextZeroFixed(float r)
{
    QString text = percentText(r);
    if (text == QLatin1String("-0.00%"))
        text = QStringLiteral("0.00%");
    return text;
}

QString changePercentText(bool priced, float percent)
{
    return priced ? percentTextZeroFixed(percent) : TEXT_MISSING;
}

double scaleLevel(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The level rounds to zero exactly when its text is all zeros but for a sign.
    const QString text = QString::number(value, 'f', std::max(decimals, 0));
    for (const QChar c : text) {
        if (c.isDigit() && c != QLatin1Char('0'))
            return value;
    }
    return 0.0;
}

QString scaleText(double value, int decimals)
{
    return QString::number(scaleLevel(value, decimals), 'f', std::max(decimals, 0));
}

namespace {

QString amountTextOf(QString valueText)
{
    QString numberText;
    QString unitText;
    amountToStr(valueText, numberText, unitText);
    return numberText + unitText;
}

// amountToStr of a finite magnitude, without the text: the unit follows the integer digits
// (fewer than five below 10^4, nine or more from 10^8), and the moved decimal point reads back as
// the correctly rounded quotient, which is what an IEEE division by the exact 10^4 or 10^8 gives.
QString scaledAmount(bool negative, double magnitude)
{
    QString text;
    if (magnitude < 1e4)
        text = f2(float(magnitude));
    else if (magnitude < 1e8)
        text = f2(float(magnitude / 1e4)) + QStringLiteral("万");
    else
        text = f2(float(magnitude / 1e8)) + QStringLiteral("亿");
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

QString amountText(double value)
{
    // The text form prints 100 decimals; every step of it is exact for finite values, so the
    // cheap form gives the same text. Not-a-number and infinity keep the text form's answer.
    if (!std::isfinite(value))
        return amountTextOf(QString::number(value, 'f', 100));
    return scaledAmount(value < 0, std::fabs(value));
}

QString amountText(qint64 value)
{
    // Exact as a double up to 2^53; beyond, the digits are read as text.
    constexpr qint64 exact = qint64(1) << 53;
    if (value < -exact || value > exact)
        return amountTextOf(QString::number(value));
    return scaledAmount(value < 0, std::fabs(double(value)));
}

QString netVolumeText64(qint64 v1, qint64 v2, qint64 v3, qint64 v4)
{
    const auto buy = qint64(quint64(v2) + quint64(v4));
    const auto sell = qint64(quint64(v1) + quint64(v3));
    return f2(double(buy) - double(sell));
}

bool isMissing(float x)
{
    return std::fabs(double(x)) <= 0.000001;
}

QString textSignColor(const QString &text)
{
    if (text == QLatin1String("0.00%") || text == QLatin1String("0.00") || text == TEXT_MISSING
        || text == QLatin1String("0") || text == QStringLiteral("0.00万"))
        return COLOR_TEXT;
    const CacheManager *cache = CacheManager::instance();
    if (text.startsWith(QLatin1Char('-')))
        return cache->downColor;
    return cache->upColor;
}

QString stockListTextColor(const QString &text)
{
    if (text == QLatin1String("0"))
        return CacheManager::instance()->upColor;
    return textSignColor(text);
}

float percentTextValue(const QString &text)
{
    return text.left(text.size() - 1).toFloat();
}

} // namespace DisplayRules

} // namespace Viroz
