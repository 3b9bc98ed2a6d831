#pragma once

// The rows of the intraday chart's cursor info box: colours and texts of one point against a
// reference price, and the time, volume and amount texts they use.

#include "model/trenddescmodel.h"

#include <QString>
#include <QStringList>

namespace Viroz {

// Colour names of the rows of a minute (time, price, change, change %, average, volume, amount)
// or of a call-auction tick (time, price, change, change %, matched, unmatched).
QStringList getColorList(TrendDescModel point, float refPrice);
// Texts of the same rows.
QStringList getLabelList(TrendDescModel point, float refPrice);

namespace TrendText {
// "09:31" for minute 571, "09:21:30" for the tick time 92130.
QString timeText(int time);
// "0", "9999", "1.00万", "1.23亿".
QString volumeText(qint64 volume);
// "0.00", "1.23万", "1.23亿", "1.23千亿", "2.50万亿", negative alike.
QString amountText(float amount);
// (value − ref) × 100 / ref with decimals and "%"; "0.00%" against a reference of 0.
QString percentText(double value, double refPrice, int decimals = 2);
} // namespace TrendText

} // namespace Viroz
