#pragma once

// Texts and colours of the K-line chart's cursor read-outs: the info-box rows of a bar, the
// date, time and amount formats, the date label, the pane value under the cursor and the small
// helpers on indicator masks. Pure functions apart from reading the skin colours.

#include "core/seccodemodel.h"
#include "model/klinedescmodel.h"
#include "ui/charts/klinetypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Viroz {

class KlineIndicatorView;

// The ten colours of the info-box rows of bar; previous may be null.
QStringList getColorList(KlineDescModel bar, const KlineDescModel *previous);
// The ten value texts of the info-box rows of bar; previous may be null.
QStringList getLabelList(
    KlineDescModel bar, const KlineDescModel *previous, int period, SecCodeModel security);

// Minutes since midnight below 90001 (570 → "09:30"), else HHMMSS (150000 → "15:00:00").
QString formatKlineTime(qint32 time);
// Month and day of a date number: its last four digits, so 20200813 and 813 both read "08-13".
QString formatKlineDate(qint32 date);
// Two decimals with 万, 亿, 千亿 or 万亿; small values in short general notation.
QString formatKlineAmount(double value);
// yyyyMMdd → "2020/08/13".
QString formatKlineDay(qint32 date);
// yyyyMMdd → "星期一" … "星期日".
QString weekdayName(qint64 date);
// The cross-hair date label of a bar.
QString klineDateLabelText(const KlineDescModel &bar, int period);
// The value text of an indicator pane under the cursor.
QString klinePaneValueText(quint32 paneType, double value, double visibleMax);

// True when one of the panes shows type.
bool isIndicatorIn(const QList<KlineIndicatorView *> &panes, quint32 type);
// Pane bits of a mask (bits 0 to 24 without the overlays MA, BOLL and trend line).
int factorCount(quint32 mask);
// mask with bit toggled.
quint32 setInducatorTypeForKlineView(quint32 mask, quint32 bit);

// The sign colour of value against base in the current skin: rise above, fall below, neutral
// when equal or not a number.
QString klineSignColor(double value, double base);

} // namespace Viroz
