#pragma once

// The number-to-text and sign-colour rules shared by every quote table, chart pane and list:
// the missing-value text "--", two-decimal and percentage texts, the amount formatter with its
// units 万 and 亿, and the rise/fall colours of the active skin.

#include "core/constants.h"

#include <QString>

namespace Viroz {

// COLOR_TEXT (core/constants.h) is the neutral grey of unchanged values, codes, tag numbers and
// "--". The blue of the blue tag icons.
inline const QString COLOR_TAG_BLUE = QStringLiteral("#0096ff");
inline const QString TEXT_MISSING = QStringLiteral("--");

// Formats an amount by the count of its integer digits, so that the unit never depends on a
// floating-point comparison at a boundary. valueText is the plain decimal text of the value (it
// gets ".000" appended when it has no point); numberText receives the scaled value with two
// decimals, unitText "", "万" or "亿". The caller shows numberText followed by unitText.
void amountToStr(QString &valueText, QString &numberText, QString &unitText);

// The sign colour of value against base, as a colour name of the active skin: rise when above,
// fall when below, neutral grey when equal or when either is not a number.
QString getColor(float value, float base = 0);

namespace DisplayRules {

// Two decimals, fixed notation, of x widened to double.
QString f2(double x);
// f2(r) followed by "%".
QString percentText(float r);
// percentText with "-0.00%" written as "0.00%".
QString percentTextZeroFixed(float r);
// A change in percent as the quote rows show it: "--" while there is no figure yet (no price, or
// for a figure of trades no trade), else percentTextZeroFixed.
QString changePercentText(bool priced, float percent);
// A scale level as its axis label reads, fixed notation with decimals digits: 0 when it rounds to
// zero there, so that the zero line is neither "-0.00" nor coloured as a fall.
double scaleLevel(double value, int decimals = 2);
// The axis label of a scale level: scaleLevel in fixed notation with decimals digits. Every
// chart pane writes its scale's labels with it.
QString scaleText(double value, int decimals = 2);
// amountToStr of the value printed with 100 decimals, number text followed by unit text.
QString amountText(double value);
// amountToStr of the plain decimal digits of an integer.
QString amountText(qint64 value);
// f2 of (v2 + v4) - (v1 + v3): each sum in 64 bits (wrapping instead of overflowing on absurd
// counters from the network), converted to double before the subtraction.
QString netVolumeText64(qint64 v1, qint64 v2, qint64 v3, qint64 v4);
// A percentage text read without its "%": "12.34%" reads 12.34, "--" becomes "-" and reads 0.
float percentTextValue(const QString &text);
// |x| <= 1e-6: the value counts as missing.
bool isMissing(float x);
// The text colour rule: "0.00%", "0.00", "0.00万", "--" and "0" neutral; a leading "-" fall; any
// other text (the empty one too) rise. Returns a colour name of the active skin.
QString textSignColor(const QString &text);
// The rule of the plate stock list, where "0" is no neutral text and reads as a rise; "0.00万",
// the net amount of nothing, stays neutral as its "0.00" is.
QString stockListTextColor(const QString &text);

} // namespace DisplayRules

} // namespace Viroz
