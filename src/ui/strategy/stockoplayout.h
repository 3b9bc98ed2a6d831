#pragma once

// Where the children of the stock-opportunity tab go, as a pure function of the tab page's size.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Viroz {

struct StockOpGeometry
{
    QRect list; // the strategy-operation list
    QRect table; // the strategy-pool table
    QRect rightFrame;
    QRect trendChart;
    QRect klineChart;
    QPoint dateButton;
    QRect calendar;
    QRect pickingTip; // centred on the table
    // The painted summary (name, description, count) between the list and the right column.
    int summaryLeft = 0;
    int summaryWidth = 0;
};

// The pool table keeps at least this width (name, code, the pick's gain and the advice) where
// the page allows: narrower pages take it from the list and the chart column.
constexpr int kPoolTableLeastWidth = 450;
// Neither the list nor the chart column gives up more than this.
constexpr int kStockOpColumnLeastWidth = 250;

StockOpGeometry layoutStockOp(const QSize &page);

} // namespace Viroz
