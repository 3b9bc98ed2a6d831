#pragma once

#include <QString>

namespace Viroz::ListFormat {

// Amounts for the list cells: exactly 0 gives "0.00"; from 1e12 "万亿", from 1e11 "千亿", from
// 1e8 "亿", from 1e4 "万", each with two decimals; below 1e4 the value with six significant
// digits. Negative values keep their sign.
QString formatAmount(double value);

// Amounts where zero means "no figure": exactly 0 gives "--"; from 1e8 in either direction "亿",
// from 1e4 "万", each with two decimals; below 1e4 the value with six significant digits.
QString formatAmountOrDash(double value);

// formatAmount, with "--" for exactly 0: a zero in these cells means the figure is missing.
QString formatAmountZeroAsDash(double value);

// A net amount of money (a capital flow such as 主力净额), always with its unit, so that a
// column of them reads in 万 and 亿 alike and a small one is not read as 万: from 1e8 in either
// direction "亿", otherwise "万", each with two decimals ("0.95万" for 9540); a net that rounds
// to nothing never reads "-0.00万".
QString formatNetAmount(double value);

// A volume, a count of hands or shares: its digits below 1e4 (no decimals, a count has none),
// from 1e4 "万" and from 1e8 "亿" with two decimals. A net volume (bought less sold) keeps its
// sign; its size picks the unit.
QString volumeText(qint64 volume);

// The sign colour of a value against a base: the skin's rise colour above, its fall colour
// below, the neutral grey when equal or when either is not a number.
QString signColor(float value, float base);

// Two decimals.
inline QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// A percentage with two decimals and "%", a value that rounds to nothing never written "-0.00%".
QString percentText(float percent);

// A latest price of 0 is no price: nothing has traded yet today (before the call auction, or a
// halted security). The figures that need a trade show "--" until there is one, in the neutral
// grey, and the previous close stays the reference.

// Two decimals, or "--" when the value is exactly 0.
QString priceOrDash(double value);
// price − base with two decimals ("-0.00" as "0.00"); "--" without a price.
QString changeOrDash(float price, float base);
// (price − base) × 100 ÷ base with two decimals and "%" ("-0.00%" as "0.00%"); "--" without a
// price, "0.00%" without a base.
QString percentOrDash(float price, float base);
// The sign colour of a price against its base; the neutral grey without a price.
QString priceColor(float price, float base);
// A free-float turnover (换手Z), a ratio (0.0123 for 1.23 %), as every list writes it: percentText,
// "--" where that reads "0.00%". It counts from the start of the day, the call auction's matching
// volume with it: it waits for no trade.
QString turnoverZText(float rate);

// A change speed, a ratio (0.0123 for 1.23 %), as percentText; "--" until the day has traded
// (traded false: no price, or the call auction's indicative one): a speed is of trades.
QString speedOrDash(bool traded, float speed);
// The colour of speedOrDash's text: the rise or the fall colour by the speed's sign, the neutral
// grey until the day has traded or where it reads "0.00%".
QString speedColor(bool traded, float speed);

} // namespace Viroz::ListFormat
