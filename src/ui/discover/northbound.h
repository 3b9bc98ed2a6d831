#pragma once

// The arithmetic of the northbound-capital views, apart from any widget: trading windows, dates,
// the preview's texts and quota fill, the intraday chart's time axis and scales, and the history
// chart's series, ranges and day slots.

#include "domain/capitalflow.h"
#include "domain/trend.h"

#include <QDate>
#include <QList>
#include <QString>

namespace Viroz {
namespace Northbound {

// The daily quota of each connect scheme, in 亿 yuan.
constexpr float kQuota = 520.f;
// Flows within this of zero count as none.
constexpr float kZero = 0.000001f;

// The periodic requests and the ranking's pushes run from 09:00 to 11:31 and 13:00 to 15:01.
bool inTradingWindow(int minute);
// 09:00 to 09:29: today's values are not shown yet.
bool inPreOpen(int minute);

int dateNumber(const QDate &date);
QDate dateOf(int yyyymmdd);
// "yyyy-MM-dd" of an eight-digit date; other numbers as plain decimal text.
QString dateText(int yyyymmdd);

// How a text or bar is coloured: grey, the skin's rise colour or its fall colour.
enum class Tone { Neutral, Rise, Fall };

// --- Preview panel ---------------------------------------------------------------------------

QString marketStateText(bool tradingDay, int minute, int date);

struct NetLine
{
    QString caption;
    QString amount;
    Tone tone = Tone::Neutral;
};
NetLine netLine(bool tradingDay, int minute, float sh, float sz);

struct SchemeRow
{
    QString amount;
    QString remaining;
    Tone tone = Tone::Neutral;
    float fill = 0; // pixels of the quota bar
};
SchemeRow schemeRow(bool tradingDay, int minute, float flow, float barWidth);

// --- Intraday flow chart ---------------------------------------------------------------------

constexpr int kSlots = 241;

// Slot of a clock time written hhmm (935, 1300): 09:30 is slot 0, 11:30 and 13:00 slot 120.
int timeToIndex(int hhmm);
// Slot of a minute of the day (570 for 09:30).
int minuteToSlot(int minute);
// 935 → "9:35", 1305 → "13:05".
QString clockText(int hhmm);

struct Scale
{
    float lo = 0;
    float hi = 0;
    bool isEmpty() const { return hi == lo; }
};
// Symmetric about zero over 沪股通, 深股通 and their sum; empty below two records.
Scale flowScale(const QList<SHZHCapitalFlowTrendInfo> &flows);
// The lowest and highest price; empty below two points.
Scale priceScale(const QList<TrendDesc> &points);
// The scale a chart draws with: the values' range widened by a twentieth of it above and below,
// so that a line reaching the range's ends stays inside the plot, clear of its frame.
Scale drawnScale(const Scale &scale);
// The y of a value in a plot of height ph whose top edge is at 60.
double toY(float value, const Scale &scale, double plotHeight);

// Grid rows and columns of a plot.
int gridRows(double plotHeight);
int gridColumns(double plotWidth);

// --- History flow chart ----------------------------------------------------------------------

constexpr int kDays = 30;

enum class Series { Northbound, Shanghai, Shenzhen };
float seriesValue(const HSHKCapitalFlowKline &day, Series series);

struct FlowSeries
{
    QList<HSHKCapitalFlowKline> net; // the last 30 days
    QList<HSHKCapitalFlowKline> cumulative; // per day, the sums of the 30 days ending on it
};
// The net days need 30 records, the cumulative days 59.
FlowSeries buildFlowSeries(const QList<HSHKCapitalFlowKline> &days);

struct Range
{
    float max = 0;
    float min = 0;
};
// Over both schemes and their sum, whichever series is shown; always holds the zero level.
Range netRange(const QList<HSHKCapitalFlowKline> &net);
Range cumulativeRange(const QList<HSHKCapitalFlowKline> &cumulative, Series series);

struct DaySlots
{
    float slot = 0;
    float barWidth = 0;
    float gap = 0;
};
// Thirty day slots across the plot; bars fill four fifths of a slot wider than 4 px.
DaySlots daySlots(float plotWidth);

} // namespace Northbound
} // namespace Viroz
