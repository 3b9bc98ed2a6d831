#pragma once

#include <QRect>
#include <QSize>

#include <array>

namespace Viroz {

// The geometry of the home page, its tiles and the watch-list page, as pure functions of a size,
// so that every child's rectangle can be checked without a widget.
namespace HomeLayout {

// The home page: the seven tiles (indexed by their kind, 1 to 7; index 0 unused) and the watch
// list, in a 3 × 3 grid with 6-pixel margins and gaps, the watch list spanning rows 2 and 3 of
// the first column.
struct HomeRects
{
    std::array<QRect, 8> tiles;
    QRect watchList;
};
HomeRects homePanel(const QSize &size);

// The rows a ranking list of this height asks for; 0 or less means the list shows none.
int rankingRows(int listHeight);

// Column widths of a ranking list of a tile of kind 5 (gain and speed) or 6 (capital flows):
// the name, the price and the third figure. figureWidths are the widths the two figure columns
// need for their widest texts; a figure column narrower than that gets it, from the name column.
// Where that leaves the names less than nameWidth, the price column gets none (0) and the names
// the rest.
std::array<int, 3> rankingColumns(
    int kind, int listWidth, const std::array<int, 2> &figureWidths = {}, int nameWidth = 0);

// The width of either ranking combo box of a tile this wide: 170 pixels, less where the tile's
// halves are narrower, so that the two boxes neither overlap nor run past the tile.
int rankingComboWidth(int tileWidth);

// The watch-list page: the list on the left two thirds, the frame of the two chart boxes on the
// right, and the boxes inside that frame.
struct MyStocksPanelRects
{
    QRect watchList;
    QRect rightContainer;
    QRect trendBox; // in rightContainer
    QRect klineBox; // in rightContainer
};
MyStocksPanelRects myStocksPanel(const QSize &size);

} // namespace HomeLayout
} // namespace Viroz
