#pragma once

// What an intraday chart's or pane's cached grid layer depends on: when any of it changes, the
// layer is painted again.

#include <QSize>
#include <QString>

class QWidget;

namespace Viroz {

struct TrendGridKey
{
    QSize size;
    qreal pixelRatio = 0;
    bool opaque = false;
    QString styleSheet;
    QString lineColor;
    int skinId = 0;
    int rows = 0;
    double rowHeight = 0;
    double top = 0;
    double left = 0;
    double right = 0;
    bool auction = false;
    double auctionWidth = 0;
    int historyDays = 0;
    double historyCell = 0;
    int todayCells = 0;
    double todayCell = 0;

    // The widget's size, pixel ratio, style sheets and skin; the layout is left for the caller.
    static TrendGridKey of(const QWidget *widget);
    bool operator==(const TrendGridKey &other) const;
    bool operator!=(const TrendGridKey &other) const { return !(*this == other); }
};

} // namespace Viroz
