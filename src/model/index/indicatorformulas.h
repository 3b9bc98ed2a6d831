#pragma once

// Recurrences shared by the K-line and intraday indicator models. Each step takes the state of
// the previous bar or point and returns the state of the next, so that a full calculation and an
// incremental update of the last bar run the very same arithmetic.

namespace Viroz {

// MACD(12, 26, 9) in single precision: DIFF = EMA12 − EMA26, DEA the 9-bar smoothing of DIFF,
// the histogram bar 2 × (DIFF − DEA).
struct MacdPoint
{
    float ema12 = 0;
    float ema26 = 0;
    float dea = 0;
    float diff = 0;
    float macd = 0;
};

// The first bar: both averages start at its close, DIFF, DEA and the bar are 0.
inline MacdPoint macdSeed(float close)
{
    MacdPoint point;
    point.ema12 = close;
    point.ema26 = close;
    return point;
}

inline MacdPoint macdNext(const MacdPoint &previous, float close)
{
    MacdPoint point;
    const float twice = close + close;
    point.ema12 = (previous.ema12 * 11.0f + twice) / 13.0f;
    point.ema26 = (twice + previous.ema26 * 25.0f) / 27.0f;
    point.dea = ((point.ema12 - point.ema26) * 2.0f + previous.dea * 8.0f) / 10.0f;
    point.diff = point.ema12 - point.ema26;
    point.macd = (point.ema12 - point.ema26 - point.dea) * 2.0f;
    return point;
}

} // namespace Viroz
