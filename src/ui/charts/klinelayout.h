#pragma once

// How the K-line panel shares its height between the candle pane and the stack of indicator
// panes, as pure functions of the heights and the number of panes. A pane below its least height
// would draw its scale's labels over each other: the panes that do not fit are left out instead,
// the last ones first.

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVector>

namespace Viroz::KlineLayout {

// The least height of an indicator pane: its title line and a plot whose top and bottom scale
// labels stand clear of each other.
constexpr int kMinPaneHeight = 60;

// The panes, of count, that keep the least height in a stack height pixels tall.
int panesThatFit(int height, int count);

// The candle pane's default share of plotHeight, the height the candle pane and the stack share:
// two parts for the candles and one for each pane shown, where the panes shown are as many of
// count as keep the least height. 1 without panes.
double candleShare(int plotHeight, int count);

// The panes' places in a stack of size: the panes that fit share its height equally, top to
// bottom; the others get an empty rectangle.
QVector<QRect> stackPaneRects(const QSize &size, int count);

// Where a signal marker of a bar stands: at its own side of the bar (preferred) while it stays
// inside the plot and clear of the texts to keep clear of (the extreme price labels); else at the
// other side of the bar (other) where that fits; where neither fits, at its own side, moved into
// the plot (markerInPlot). True when the marker goes to the other side.
bool markerSwapsSide(const QRectF &preferred, const QRectF &other, const QRectF &plot,
    const QVector<QRectF> &keepClear);

// The marker moved up or down by the least that brings it inside the plot's height, so that it
// stays off the title and legend line above the plot and off the pane's bottom edge; one taller
// than the plot stands at its top.
QRectF markerInPlot(const QRectF &marker, const QRectF &plot);

} // namespace Viroz::KlineLayout
