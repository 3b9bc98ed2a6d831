#include "ui/charts/trendlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

using namespace TrendMetrics;

void trendColumns(
    int width, int numberCells, bool auctionShown, double *cellWidth, double *autionWidth)
{
    const double plot = width - 2 * SIDE_MARGIN - 2;
    if (auctionShown) {
        *cellWidth = plot / (numberCells + 0.5);
        *autionWidth = *cellWidth * 0.5;
    } else {
        *cellWidth = numberCells > 0 ? plot / numberCells : 0;
        *autionWidth = 0;
    }
}

int trendPriceDecimals(double scaleTop)
{
    return scaleTop >= 1000 ? 0 : 2;
}

double trendDistinctHalfRange(double refPrice, double halfRange, int rows)
{
    if (rows < 2 || !(refPrice > 0) || !std::isfinite(halfRange))
        return halfRange;
    // One percent label unit, 0.01 %, of the reference: a row of at least that many whole price
    // units labels its percentages apart too.
    const double percentUnit = refPrice * 1e-4;
    // A row a whole number of the price labels' last unit, one at least: the labels, the
    // reference's figures plus whole units, then step evenly (a whole-number scale with rows of
    // 1.25 labelled 1067, 1066, 1064, 1063) and never round alike through the float step. Thrice
    // at most: widening may carry the top to 1000, where the unit is 1.
    double half = halfRange;
    for (int pass = 0; pass < 3; ++pass) {
        const double priceUnit = trendPriceDecimals(refPrice + half) == 0 ? 1.0 : 0.01;
        const double row = std::max(2 * half / rows, percentUnit);
        // A row that is a whole number of units but for the float's last bits stays as it is.
        const double units = std::max(1.0, std::ceil(row / priceUnit - 1e-6));
        const double wanted = units * priceUnit * rows / 2;
        if (wanted == half)
            break;
        half = wanted;
    }
    return half;
}

double trendHalfRangeWithRoom(double halfRange, double halfHeight)
{
    constexpr double room = 2;
    // A price area too low for the room keeps its range.
    if (!(halfHeight > 8 * room) || !std::isfinite(halfRange))
        return halfRange;
    return halfRange * halfHeight / (halfHeight - room);
}

TrendLayout computeTrendLayout(const TrendLayoutInput &in)
{
    TrendLayout out;
    const int b = in.buttonStripShown ? BUTTON_STRIP_HEIGHT : 0;
    const int n = in.paneCount;

    double daySpace = in.width - 2 * SIDE_MARGIN - 2;
    if (in.auctionShown)
        daySpace -= in.previousAutionWidth;
    const double day = daySpace / (in.hisDataDays + 1);
    out.oneHisCellWidth = int(day);
    out.numberCurCells = int(day / MIN_CELL_WIDTH) > 7 ? 8 : 4;
    out.oneCurCellWidth = int(day / out.numberCurCells);

    if (in.width - 2 * SIDE_MARGIN > 800 && in.height > 600) {
        out.numberCells = 8;
        out.numberRows = 12;
    } else {
        out.numberCells = 4;
        out.numberRows = in.height > 399 ? 6 : 4;
    }

    const int free = in.height - int(TOP_MARGIN) - TIME_AXIS_HEIGHT - b;
    const int labelRoom = int(std::ceil(in.labelHeight / 2));
    out.stackHeight = n == 0 ? 0 : std::max(0, int(float(n) / float(n + 2) * free) - labelRoom);
    out.stackTop = int(in.height - b - out.stackHeight - TIME_AXIS_HEIGHT);

    trendColumns(in.width, out.numberCells, in.auctionShown, &out.cellWidth, &out.autionWidth);

    const double q = double(free) * 2 / (n + 2);
    out.rowHeight = (q - 2) / out.numberRows;
    return out;
}

int trendMinutePosition(int minute)
{
    if (minute >= 570 && minute <= 690)
        return minute - 570;
    if (minute >= 781 && minute <= 900)
        return minute - 660;
    return -1;
}

int trendPositionMinute(int position)
{
    return position <= 120 ? 570 + position : 660 + position;
}

QVector<double> axisLabelLefts(const QVector<double> &centres, const QVector<double> &widths,
    double left, double right, double gap)
{
    QVector<double> lefts(centres.size(), std::numeric_limits<double>::quiet_NaN());
    double reached = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < centres.size(); ++i) {
        const double width = widths.at(i);
        if (width > right - left)
            continue;
        const double x = std::clamp(centres.at(i) - width / 2, left, right - width);
        if (x < reached + gap)
            continue;
        lefts[i] = x;
        reached = x + width;
    }
    return lefts;
}

double auctionLabelLeft(double width, double centre, double next, double gap)
{
    double x = std::max(0.0, centre - width / 2);
    if (!std::isnan(next))
        x = std::min(x, next - gap - width);
    return x < 0 ? std::numeric_limits<double>::quiet_NaN() : x;
}

TrendHeaderPlaces trendHeaderPlaces(const TrendHeaderInput &in)
{
    TrendHeaderPlaces usual;
    usual.code = in.nameAt13 + 10;
    // The latest price follows the code, however wide the font makes the code.
    usual.latest = std::max(in.nameAt13 + 75, usual.code + in.code + 10);
    usual.average = usual.latest + in.latestAt13;
    TrendHeaderPlaces places = usual;
    // The last text's end at the usual places: the average's, or the latest price's without one.
    const double usualEnd = in.average > 0 ? usual.average + in.average : usual.latest + in.latest;
    if (usualEnd > in.right) {
        const double gap = 2 * in.blank;
        places.code = 10 + in.name + gap;
        places.latest = places.code + in.code + gap;
        places.average = places.latest + in.latest + gap;
    }
    // Each text whole before the right end, or left out with those after it.
    if (places.code + in.code > in.right)
        return {};
    if (places.latest + in.latest > in.right) {
        places.latest = -1;
        places.average = -1;
    } else if (in.average <= 0 || places.average + in.average > in.right) {
        places.average = -1;
    }
    return places;
}

} // namespace Viroz
