#include "widgets/listformat.h"

#include "widgets/widgetskin.h"

#include <cmath>

namespace Viroz::ListFormat {

QString formatAmount(double value)
{
    if (value == 0)
        return QStringLiteral("0.00");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e12)
        return twoDecimals(value / 1e12) + QStringLiteral("万亿");
    if (magnitude >= 1e11)
        return twoDecimals(value / 1e11) + QStringLiteral("千亿");
    if (magnitude >= 1e8)
        return twoDecimals(value / 1e8) + QStringLiteral("亿");
    if (magnitude >= 1e4)
        return twoDecimals(value / 1e4) + QStringLiteral("万");
    return QString::number(value, 'g', 6);
}

QString formatAmountOrDash(double value)
{
    if (value == 0)
        return QStringLiteral("--");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e8)
        return twoDecimals(value / 1e8) + QStringLiteral("亿");
    if (magnitude >= 1e4)
        return twoDecimals(value / 1e4) + QStringLiteral("万");
    return QString::number(value, 'g', 6);
}

QString formatAmountZeroAsDash(double value)
{
    return value == 0 ? QStringLiteral("--") : formatAmount(value);
}

QString formatNetAmount(double value)
{
    const bool large = std::fabs(value) >= 1e8;
    QString text = twoDecimals(value / (large ? 1e8 : 1e4));
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + (large ? QStringLiteral("亿") : QStringLiteral("万"));
}

QString volumeText(qint64 volume)
{
    const double magnitude = std::fabs(double(volume));
    if (magnitude >= 1e8)
        return twoDecimals(double(volume) / 1e8) + QStringLiteral("亿");
    if (magnitude >= 1e4)
        return twoDecimals(double(volume) / 1e4) + QStringLiteral("万");
    return QString::number(volume);
}

QString signColor(float value, float base)
{
    if (std::isnan(value) || std::isnan(base))
        return WidgetSkin::grey();
    if (value > base)
        return WidgetSkin::riseColor();
    if (value < base)
        return WidgetSkin::fallColor();
    return WidgetSkin::grey();
}

QString priceOrDash(double value)
{
    return value == 0 ? QStringLiteral("--") : twoDecimals(value);
}

QString changeOrDash(float price, float base)
{
    if (price == 0)
        return QStringLiteral("--");
    const QString text = twoDecimals(double(price - base));
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

QString percentText(float percent)
{
    const QString text = twoDecimals(double(percent));
    return (text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text) + QLatin1Char('%');
}

QString percentOrDash(float price, float base)
{
    if (price == 0)
        return QStringLiteral("--");
    if (base == 0)
        return QStringLiteral("0.00%");
    return percentText((price - base) * 100.0f / base);
}

QString priceColor(float price, float base)
{
    return price == 0 ? WidgetSkin::grey() : signColor(price, base);
}

QString turnoverZText(float rate)
{
    const QString text = percentText(rate * 100.0f);
    return text == QLatin1String("0.00%") ? QStringLiteral("--") : text;
}

QString speedOrDash(bool traded, float speed)
{
    return traded ? percentText(speed * 100.0f) : QStringLiteral("--");
}

QString speedColor(bool traded, float speed)
{
    if (!traded || percentText(speed * 100.0f) == QLatin1String("0.00%"))
        return WidgetSkin::grey();
    return speed > 0 ? WidgetSkin::riseColor()
        : speed < 0  ? WidgetSkin::fallColor()
                     : WidgetSkin::grey();
}

} // namespace Viroz::ListFormat
