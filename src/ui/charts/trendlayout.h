#pragma once

// The geometry and the price mapping of the intraday chart as plain functions and values, so
// that layout, painting, the cross-hair and pushes share one computation each.

#include <QVector>
#include <QtGlobal>

namespace Viroz {

// Margins and strips of the intraday chart, in pixels.
namespace TrendMetrics {
constexpr double SIDE_MARGIN = 60;
constexpr double TOP_MARGIN = 24;
constexpr int TIME_AXIS_HEIGHT = 25;
constexpr int BUTTON_STRIP_HEIGHT = 24;
constexpr int MIN_CELL_WIDTH = 60;
} // namespace TrendMetrics

struct TrendLayoutInput
{
    int width = 0;
    int height = 0;
    bool buttonStripShown = false;
    int paneCount = 0; // 0 without a pane stack
    int hisDataDays = 0;
    // The call-auction area takes room (switched on, and the security is a stock).
    bool auctionShown = false;
    // The area's width as held before this layout: the day widths leave it out.
    double previousAutionWidth = 0;
    // Height of a scale label: the pane stack starts half of it lower, so that the price area's
    // bottom labels and the top labels of the pane below stand apart.
    double labelHeight = 0;
};

struct TrendLayout
{
    int numberCells = 4;
    int numberRows = 4;
    double cellWidth = 0;
    double autionWidth = 0;
    double rowHeight = 0;
    int numberCurCells = 4;
    int oneCurCellWidth = 0;
    int oneHisCellWidth = 0;
    int stackTop = 0;
    int stackHeight = 0;
};

TrendLayout computeTrendLayout(const TrendLayoutInput &in);

// Grid columns and the call-auction width for a chart width, as the layout and the switching of
// the area compute them.
void trendColumns(
    int width, int numberCells, bool auctionShown, double *cellWidth, double *autionWidth);

// The price scale of the price area: scaleTop at its top edge, refPrice on its middle row line,
// step the price per grid row (0 when the range is empty or degenerate).
struct TrendPriceScale
{
    double scaleTop = 0;
    double step = 0;
    double refPrice = 0;
    int rows = 1;
    double areaHeight = 0; // rows × row height
    double top = TrendMetrics::TOP_MARGIN;

    double toY(double value) const
    {
        if (step == 0)
            return top + areaHeight * 0.5;
        return top + (scaleTop - value) * areaHeight / (rows * step);
    }
    double toValue(double y) const
    {
        if (areaHeight == 0)
            return scaleTop;
        return scaleTop - (y - top) * rows * step / areaHeight;
    }
    bool operator==(const TrendPriceScale &o) const
    {
        return scaleTop == o.scaleTop && step == o.step && refPrice == o.refPrice && rows == o.rows
            && areaHeight == o.areaHeight && top == o.top;
    }
    bool operator!=(const TrendPriceScale &o) const { return !(*this == o); }
};

// Decimals of the price labels of a scale whose top is scaleTop: none from 1000 up, else two.
int trendPriceDecimals(double scaleTop);
// The half range of a scale (its top less the reference price) made wide enough that labels one
// grid row apart differ at the decimals they show, the prices' and the percentages' two (a
// plate's or a fund's quiet day would otherwise label several rows alike), and widened to a
// whole number of the price labels' last unit a row, so that the labels step evenly.
double trendDistinctHalfRange(double refPrice, double halfRange, int rows);
// The half range widened so that prices halfRange from the reference lie two pixels inside a
// price area of halfHeight pixels above and below it: a line at its extreme (a stock sealed at its
// limit) runs inside the plot, under its frame rather than over it.
double trendHalfRangeWithRoom(double halfRange, double halfHeight);

// Minute positions of a trading day: 570 (the opening point) is 0, 571 … 690 are 1 … 120 and
// 781 … 900 are 121 … 240; any other minute has none (-1).
int trendMinutePosition(int minute);
// The minute of a position 0 … 240.
int trendPositionMinute(int position);

// Where axis labels go, in order, from their measured widths: each centred on its own x, moved in
// to lie between left and right, and left out (NaN) where it would come nearer than gap to the
// label kept before it. No label is cut at an edge, none runs into another.
QVector<double> axisLabelLefts(const QVector<double> &centres, const QVector<double> &widths,
    double left, double right, double gap);

// The left of the call auction's start label of a width, centred on its line at centre where it
// keeps gap before the first label after it (at next; NaN for none), moved left as far as the
// widget's edge (0) where it would not; NaN where even there it would not keep the gap.
double auctionLabelLeft(double width, double centre, double next, double gap);

// The header line's texts after the name (drawn at x 10): the code, the latest price and the
// average. Their usual places follow the name and the price as measured at 13 points; where the
// last of them (the average, or the latest price without one) would not end before right, the
// texts close up to two blanks apart in the font they are drawn in. A text that still does not
// fit is left out (-1) with those after it.
struct TrendHeaderInput
{
    double nameAt13 = 0; // the name and two blanks, measured at 13 points
    double latestAt13 = 0; // the latest price's caption, two blanks and figure, at 13 points
    double name = 0; // the drawn widths
    double code = 0;
    double latest = 0;
    double average = 0; // 0: no average
    double blank = 0; // one blank, drawn
    double right = 0;
};
struct TrendHeaderPlaces
{
    double code = -1;
    double latest = -1;
    double average = -1;
};
TrendHeaderPlaces trendHeaderPlaces(const TrendHeaderInput &in);

} // namespace Viroz
