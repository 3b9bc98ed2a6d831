#include "ui/discover/northbound.h"

#include "model/displayrules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {
namespace Northbound {

using DisplayRules::f2;

bool inTradingWindow(int minute)
{
    return (minute >= 540 && minute <= 691) || (minute >= 780 && minute <= 901);
}

bool inPreOpen(int minute)
{
    return minute >= 540 && minute <= 569;
}

int dateNumber(const QDate &date)
{
    return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

QDate dateOf(int yyyymmdd)
{
    return QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

QString dateText(int yyyymmdd)
{
    QString text = QString::number(yyyymmdd);
    if (text.size() != 8)
        return text;
    text.insert(6, QLatin1Char('-'));
    text.insert(4, QLatin1Char('-'));
    return text;
}

// --- Preview panel ---------------------------------------------------------------------------

QString marketStateText(bool tradingDay, int minute, int date)
{
    if (tradingDay) {
        if (inPreOpen(minute))
            return QStringLiteral("待开市");
        if ((minute >= 570 && minute <= 690) || (minute >= 780 && minute <= 900))
            return QStringLiteral("交易中");
        return QStringLiteral("已收盘");
    }
    return date != 0 ? QStringLiteral("已收盘") : QStringLiteral("网络请求中");
}

NetLine netLine(bool tradingDay, int minute, float sh, float sz)
{
    NetLine line;
    const float sum = sh + sz;
    // Before the open, and while nothing has flowed, there is no figure: neither an inflow nor
    // an outflow.
    if ((tradingDay && inPreOpen(minute)) || std::fabs(sum) <= kZero) {
        line.caption = QStringLiteral("当日净流入");
        line.amount = QStringLiteral("--");
        line.tone = Tone::Neutral;
        return line;
    }
    if (sum > 0) {
        line.caption = QStringLiteral("当日净流入");
        line.amount = QLatin1Char('+') + f2(sum) + QStringLiteral("亿");
        line.tone = Tone::Rise;
    } else {
        line.caption = QStringLiteral("当日净流出");
        line.amount = f2(sum) + QStringLiteral("亿");
        line.tone = Tone::Fall;
    }
    return line;
}

SchemeRow schemeRow(bool tradingDay, int minute, float flow, float barWidth)
{
    SchemeRow row;
    const float remaining = kQuota - flow;
    row.remaining = QStringLiteral("剩余额度 ") + f2(remaining) + QStringLiteral("亿");
    const float size = std::fabs(flow);
    if (tradingDay && inPreOpen(minute)) {
        row.amount = QStringLiteral("请耐心等待数据刷新");
        row.remaining = QStringLiteral("剩余额度 520.00亿");
    } else if (size <= kZero) {
        row.amount = QStringLiteral("当日净流入: 0.00亿");
    } else if (flow > 0) {
        row.amount = QStringLiteral("当日净流入: +") + f2(size) + QStringLiteral("亿");
        row.tone = Tone::Rise;
        row.fill = size * barWidth / kQuota;
    } else {
        row.amount = QStringLiteral("当日净流入: -") + f2(size) + QStringLiteral("亿");
        row.tone = Tone::Fall;
        row.fill = barWidth * size / (size + kQuota);
    }
    return row;
}

// --- Intraday flow chart ---------------------------------------------------------------------

int timeToIndex(int hhmm)
{
    const int minute = hhmm / 100 * 60 + hhmm % 100;
    return hhmm < 1300 ? minute - 570 : minute - 660;
}

int minuteToSlot(int minute)
{
    return minute < 780 ? minute - 570 : minute - 660;
}

QString clockText(int hhmm)
{
    QString text = QString::number(hhmm);
    if (text.size() >= 3)
        text.insert(text.size() - 2, QLatin1Char(':'));
    return text;
}

Scale flowScale(const QList<SHZHCapitalFlowTrendInfo> &flows)
{
    if (flows.size() < 2)
        return Scale();
    float max = -2147483648.f;
    float min = 2147483648.f;
    for (const SHZHCapitalFlowTrendInfo &flow : flows) {
        const float a = flow.fSHNetInflow;
        const float b = flow.fSZNetInflow;
        const float s = a + b;
        max = std::max({ max, s, a, b });
        min = std::min({ min, s, a, b });
    }
    const float m = std::max(max, std::fabs(min));
    return Scale { -m, m };
}

Scale priceScale(const QList<TrendDesc> &points)
{
    if (points.size() < 2)
        return Scale();
    Scale scale { points.first().fNow, points.first().fNow };
    for (const TrendDesc &point : points) {
        scale.lo = std::min(scale.lo, point.fNow);
        scale.hi = std::max(scale.hi, point.fNow);
    }
    return scale;
}

Scale drawnScale(const Scale &scale)
{
    const float margin = (scale.hi - scale.lo) / 20;
    return { scale.lo - margin, scale.hi + margin };
}

double toY(float value, const Scale &scale, double plotHeight)
{
    return plotHeight - double(value - scale.lo) * plotHeight / double(scale.hi - scale.lo) + 60;
}

int gridRows(double plotHeight)
{
    if (plotHeight > 660)
        return 12;
    // The top axis label hangs below its line and the next one is centred on its own: on a
    // short plot six rows would run them into each other.
    return plotHeight >= 6 * 32 ? 6 : 4;
}

int gridColumns(double plotWidth)
{
    return plotWidth > 640 ? 8 : 4;
}

// --- History flow chart ----------------------------------------------------------------------

float seriesValue(const HSHKCapitalFlowKline &day, Series series)
{
    switch (series) {
    case Series::Shanghai:
        return day.fSHNetInflow;
    case Series::Shenzhen:
        return day.fSZNetInflow;
    default:
        return day.fSHNetInflow + day.fSZNetInflow;
    }
}

FlowSeries buildFlowSeries(const QList<HSHKCapitalFlowKline> &days)
{
    FlowSeries series;
    const int n = days.size();
    if (n < kDays)
        return series;
    series.net = days.mid(n - kDays);
    // Each cumulative day sums the 30 days ending on it, so the first needs 29 before the net days.
    if (n < 2 * kDays - 1)
        return series;
    float sumSH = 0;
    float sumSZ = 0;
    for (int i = n - 2 * kDays + 1; i < n - kDays; ++i) {
        sumSH += days.at(i).fSHNetInflow;
        sumSZ += days.at(i).fSZNetInflow;
    }
    for (int i = n - kDays; i < n; ++i) {
        const HSHKCapitalFlowKline &day = days.at(i);
        sumSH += day.fSHNetInflow;
        sumSZ += day.fSZNetInflow;
        HSHKCapitalFlowKline total;
        total.iDate = day.iDate;
        total.fSHNetInflow = sumSH;
        total.fSZNetInflow = sumSZ;
        series.cumulative.append(total);
        sumSH -= days.at(i - kDays + 1).fSHNetInflow;
        sumSZ -= days.at(i - kDays + 1).fSZNetInflow;
    }
    return series;
}

Range netRange(const QList<HSHKCapitalFlowKline> &net)
{
    if (net.size() < 2)
        return Range();
    Range range { -std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
    for (const HSHKCapitalFlowKline &day : net) {
        const float sh = day.fSHNetInflow;
        const float sz = day.fSZNetInflow;
        range.max = std::max({ range.max, sh + sz, sh, sz });
        range.min = std::min({ range.min, sh + sz, sh, sz });
    }
    if (range.min >= kZero)
        range.min = kZero;
    if (range.max < kZero)
        range.max = kZero;
    return range;
}

Range cumulativeRange(const QList<HSHKCapitalFlowKline> &cumulative, Series series)
{
    if (cumulative.size() < 2)
        return Range();
    Range range { -std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
    for (const HSHKCapitalFlowKline &day : cumulative) {
        range.max = std::max(range.max, seriesValue(day, series));
        range.min = std::min(range.min, seriesValue(day, series));
    }
    if (range.min >= 0)
        range.min = 0;
    if (range.max < kZero)
        range.max = kZero;
    return range;
}

DaySlots daySlots(float plotWidth)
{
    DaySlots widths;
    widths.slot = plotWidth / kDays;
    if (widths.slot <= 4) {
        widths.barWidth = widths.slot;
    } else {
        widths.barWidth = 4 * widths.slot / 5;
        widths.gap = widths.slot / 5;
    }
    return widths;
}

} // namespace Northbound
} // namespace Viroz
