#pragma once

// Base of the indicator panes under the intraday chart. The chart hands every pane the intraday
// geometry (history days, call-auction area, time divisions); a pane computes over one sequence
// made of the history points kept by calculateHis() followed by today's minute points (the
// call-auction ticks at the head of today's list take no part), and calculate() consumes the kept
// history, so the pane calls calculateHis() before every calculate() while it shows history.
//
// Pushed minutes: updateLast() replaces the last point of the sequence and appendPoint() adds
// one, each giving exactly the values that a full calculate() over the changed list would.

#include "model/index/baseindexmodel.h"
#include "model/qrr5daysmodel.h"
#include "model/trenddescmodel.h"

#include <QList>

#include <algorithm>

namespace Viroz {

// Indicator panes of the intraday chart, one bit each.
enum TrendInducatorType {
    TrendVolume = 1,
    TrendMacd = 2,
    TrendKdj = 4,
    TrendRsi = 8,
    TrendBoll = 16,
    TrendObv = 32,
    TrendVolumeRatio = 64,
    TrendHotMoney = 128,
    TrendIndexStrength = 256,
};

class TrendIndexModel : public BaseIndexModel
{
public:
    // Points of one trading day, 09:30 to 15:00.
    static constexpr int POINTS_PER_DAY = 241;
    // Seconds of the call-auction area, 09:15:00 to 09:25:00.
    static constexpr int AUCTION_SECONDS = 600;

    TrendIndexModel();

    double getCursorXpoint(int index) override;
    void clearData() override;
    virtual void calculate(QList<TrendDescModel> points, int from, int count);
    virtual void calculateHis(QList<TrendDescModel> points, int from, int count);
    virtual void drawLeftDelta(QPainter *painter);
    // Whether the pane shows the values of a point in a legend line at its top; a push then
    // repaints that line.
    virtual bool hasLegend() const { return true; }
    virtual void drawRightDelta(QPainter *painter);
    // The newest minute changed (same minute, new price or volume).
    virtual void updateLast(const TrendDescModel &point);
    // A new minute began.
    virtual void appendPoint(const TrendDescModel &point);

    void setChartPos(float w, float h);
    // The pane frame: border, call-auction edge, history-day separators, time divisions, row
    // lines, then both label columns.
    void drawGrid(QPainter *painter);
    // The lines of drawGrid() alone: they follow the pane's geometry and the skin only.
    void drawGridLines(QPainter *painter);
    // The label columns of drawGrid(): they follow the value range.
    void drawScaleLabels(QPainter *painter);
    void setTrendTickDesc(const QList<TrendDescModel> &list);

    // A call-auction tick carries its time of day as HHMMSS, a minute point its minute of day.
    static bool isTickTime(int time) { return time >= 90001; }
    // Pushed call-auction ticks change the tick count and the area: the chart lays the panes
    // out again for them, so the minute panes take only minutes through updateLast() and
    // appendPoint().
    static bool isMinutePoint(const TrendDescModel &point) { return !isTickTime(point.time); }
    // Seconds after 09:15:00 of a tick time; the hour digits are not read.
    static int auctionSeconds(int time);
    // Decimals of the scale labels: none once the larger magnitude reaches 1000.
    static int labelDecimals(double maxValue, double minValue, int decimals, bool noLargeDecimals);

    bool openAutionTick = false;
    float volumeRatio = 0;
    double autionWidth = 0;
    int trendTickCount = 0;
    QList<TrendDescModel> trendTickDesc;
    QList<TrendDescModel> trendDesc;
    QList<TrendDescModel> trendHisDesc;
    QList<QRR5DaysModel> hisFVolume;
    int numberCurCells = 0;
    float oneCurCellWidth = 0;
    float oneHisCellWidth = 0;
    int totalHisDays = 4;

protected:
    // The range a calculation has widened so far. Models keep it apart from maxValue/minValue,
    // which painting and clearData() may overwrite, so that a pushed minute widens exactly the
    // range that a full calculation would have reached.
    struct RunningRange
    {
        double maxValue = UNSET_MAX_VALUE;
        double minValue = UNSET_MIN_VALUE;
        void widen(double value)
        {
            if (value > maxValue)
                maxValue = value;
            if (value < minValue)
                minValue = value;
        }
    };

    // The part of today's list after the call-auction ticks.
    int firstMinuteIndex(const QList<TrendDescModel> &today) const;
    // Width of one point of the sequence: history days take 241 cells, today 240, right of the
    // call-auction area.
    float sequenceCell() const;
    // Legend index of the sequence: the selection counted with the ticks, before the first
    // point raised to 0; no selection (−1) shows the newest point.
    int legendIndex(int from, int seriesSize) const;
    // Raises a flat range so that a line still has a height: a range of about 0 becomes 0 … 1,
    // another positive one 0 … max, a negative one max − 1 … max.
    void widenFlatRange();
    // Draws the title at (10, 13) in the skin's title colour; returns its width for the legend.
    int drawTitle(QPainter *painter, const QString &title, int baseline = 13) const;

    // What of the pane the painter's clip reaches, in logical coordinates, widened by a few
    // pixels for pen widths and antialiasing; unbounded when the painter does not clip. With
    // clippedRange() for the columns, a draw skips what lies above or below the clip: a push
    // repaints the legend band across the whole width.
    struct ClipBounds
    {
        double left;
        double top;
        double right;
        double bottom;
        bool reachesRows(double y0, double y1) const
        {
            return std::max(y0, y1) >= top && std::min(y0, y1) <= bottom;
        }
        bool reachesColumns(double x0, double x1) const
        {
            return std::max(x0, x1) >= left && std::min(x0, x1) <= right;
        }
    };
    static ClipBounds clipBounds(const QPainter *painter);
    // Whether the clip reaches the title and legend line at baseline.
    static bool legendReached(const QPainter *painter, int baseline = 13);

private:
    void drawScaleColumn(QPainter *painter, bool left);
};

} // namespace Viroz
