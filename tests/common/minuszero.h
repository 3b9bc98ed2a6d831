#pragma once

// Whether a label reads a zero with a minus sign ("-0", "-0.00", "-0.00%", "K:-0.000万"): a
// figure that rounds to nothing is written without one.

#include <QRegularExpression>
#include <QString>

inline bool readsMinusZero(const QString &text)
{
    static const QRegularExpression minusZero(QStringLiteral("(^|[^\\d.])-0(\\.0+)?($|[^\\d.])"));
    return minusZero.match(text).hasMatch();
}
