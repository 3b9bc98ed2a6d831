#include "model/displayrules.h"

#include "cache/cachemanager.h"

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

QString amountText(double value)
{
    QString valueText = QString::number(value, 'f', 100);
    QString numberText;
    QString unitText;
    amountToStr(valueText, numberText, unitText);
    return numberText + unitText;
}

QString amountText(qint64 value)
{
    QString valueText = QString::number(value);
    QString numberText;
    QString unitText;
    amountToStr(valueText, numberText, unitText);
    return numberText + unitText;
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
        || text == QLatin1String("0"))
        return COLOR_TEXT;
    const CacheManager *cache = CacheManager::instance();
    if (text.startsWith(QLatin1Char('-')))
        return cache->downColor;
    return cache->upColor;
}

} // namespace DisplayRules

} // namespace Viroz
