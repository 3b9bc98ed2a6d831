#include "ui/strategy/stockoplayout.h"

#include <algorithm>

namespace Viroz {

StockOpGeometry layoutStockOp(const QSize &page)
{
    const int ws = page.width();
    const int hs = page.height();
    int list = 350;
    int r = std::max(hs / 2, 410) - 60;
    // Short of the table's least width, the list and the chart column give up half the shortfall
    // each, down to their own least widths.
    const int shortfall = kPoolTableLeastWidth - (ws - r - 366);
    if (shortfall > 0) {
        list = std::max(kStockOpColumnLeastWidth, list - (shortfall + 1) / 2);
        r = std::max(kStockOpColumnLeastWidth, r - shortfall / 2);
    }
    const int tableLeft = list + 11;

    StockOpGeometry g;
    g.list = QRect(6, 5, list, hs);
    g.table = QRect(tableLeft, 120, ws - r - tableLeft - 5, hs - 120);
    g.rightFrame = QRect(ws - 1 - r, 120, r - 2, hs - 120);
    g.trendChart = QRect(ws - r, 120, r - 7, hs / 2 - 60);
    g.klineChart = QRect(ws - r, hs / 2 + 60, r - 7, hs / 2 - 60);
    g.dateButton = QPoint(ws - 120, 90);
    g.calendar = QRect(ws - 300, 110, 300, 300);
    g.pickingTip = QRect(g.table.x() + (g.table.width() - 300) / 2,
        g.table.y() + (g.table.height() - 100) / 2, 300, 100);
    g.summaryLeft = tableLeft + 5;
    g.summaryWidth = ws - r - 4 - g.summaryLeft;
    return g;
}

} // namespace Viroz
