#pragma once

// Periods, gap choices and analysis modes of the K-line chart.

#include "model/index/klineindexmodel.h"

#include <QString>

namespace Viroz {

enum E_K_LINE_TYPE : qint32 {
    E_KLT_5_MIN = 0,
    E_KLT_15_MIN = 1,
    E_KLT_30_MIN = 2,
    E_KLT_60_MIN = 3,
    E_KLT_DAY = 4,
    E_KLT_WEEK = 5,
    E_KLT_MONTH = 6,
    E_KLT_1_MIN = 7,
    E_KLT_YEAR = 8,
    // Asked for as 60-minute bars and merged in pairs; never sent to the server.
    E_KLT_120_MIN = 99,
};

// How many of the newest unfilled price gaps the candle pane draws.
enum E_GAP : qint32 {
    E_GAP_NONE = 0,
    E_GAP_1 = 1,
    E_GAP_2 = 2,
    E_GAP_3 = 3,
    E_GAP_4 = 4,
    E_GAP_5 = 5,
};

// The analysis mode of a K-line panel; it selects which indicator mask is in force.
enum IndicatorModel : qint32 {
    IndicatorNormal = 0,
    IndicatorKestrin = 1,
    IndicatorOlvaro = 2,
    IndicatorTavisk = 3,
};

// The mask value that means "no indicator".
constexpr quint32 KLINE_MASK_NONE = 0x80000000u;

// Day, week, month and year bars.
inline bool isDayOrLonger(int period)
{
    return period >= 0 && period <= 8 && ((368 >> period) & 1) != 0;
}

// 1, 5, 15, 30, 60 and 120-minute bars.
inline bool isMinutePeriod(int period)
{
    return period == E_KLT_5_MIN || period == E_KLT_15_MIN || period == E_KLT_30_MIN
        || period == E_KLT_60_MIN || period == E_KLT_1_MIN || period == E_KLT_120_MIN;
}

// Minutes one bar of a minute period spans; 0 for the other periods.
int periodMinutes(int period);

// "5分" … "120分"; empty for an unknown period.
QString klinePeriodName(int period);

// Whether the bars of a security of this kind count their volume in shares: a stock's (types 1
// and 7) do, and its quotes count lots; an index's, a plate's and any other's count lots, as
// their quotes do.
inline bool barsCountShares(int securityType)
{
    return securityType == 1 || securityType == 7;
}

} // namespace Viroz
