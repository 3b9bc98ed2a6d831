#include "ui/home/homelayout.h"

#include <algorithm>

namespace Viroz {
namespace HomeLayout {

HomeRects homePanel(const QSize &size)
{
    // Integer division truncating toward zero: the remainders go to the right and bottom
    // margins.
    const int b = (size.width() - 24) / 3;
    const int c = (size.height() - 18) / 3;
    HomeRects rects;
    rects.tiles[1] = QRect(6, 6, b, c);
    rects.tiles[2] = QRect(b + 12, 6, b, c);
    rects.tiles[3] = QRect(2 * b + 18, 6, b, c);
    rects.watchList = QRect(6, c + 12, b, 2 * c);
    rects.tiles[4] = QRect(b + 12, c + 12, b, c);
    rects.tiles[5] = QRect(2 * b + 18, c + 12, b, c);
    // The third row ends level with the bottom of the watch list.
    rects.tiles[7] = QRect(b + 12, 2 * c + 18, b, c - 6);
    rects.tiles[6] = QRect(2 * b + 18, 2 * c + 18, b, c - 6);
    return rects;
}

int rankingRows(int listHeight)
{
    return (listHeight - 25) / 26;
}

std::array<int, 3> rankingColumns(
    int kind, int listWidth, const std::array<int, 2> &figureWidths, int nameWidth)
{
    const int q = listWidth / 3;
    std::array<int, 3> widths = kind == 6 ? std::array<int, 3> { q - 1, q - 16, q + 14 }
                                          : std::array<int, 3> { q + 14, q - 16, q - 1 };
    // A figure cut short misleads; a name cut short still tells the stock.
    for (int column = 1; column < 3; ++column) {
        const int missing = std::min(figureWidths[column - 1] - widths[column], widths[0]);
        if (missing > 0) {
            widths[column] += missing;
            widths[0] -= missing;
        }
    }
    // Where the names are left too little, the figure columns first give up what they hold
    // beyond their figures.
    for (int column = 1; column < 3 && widths[0] < nameWidth; ++column) {
        const int spare
            = std::min(widths[column] - figureWidths[column - 1], nameWidth - widths[0]);
        if (spare > 0) {
            widths[column] -= spare;
            widths[0] += spare;
        }
    }
    // A name of one or two characters tells nothing: where the figures leave too little for
    // one, the price gives way, the tile's own figure staying beside the name.
    if (widths[0] < nameWidth) {
        const int total = widths[0] + widths[1] + widths[2];
        widths[2] = std::min(std::max(widths[2], figureWidths[1]), total);
        widths[1] = 0;
        widths[0] = total - widths[2];
    }
    return widths;
}

int rankingComboWidth(int tileWidth)
{
    // The right box starts 3 or 4 pixels past the middle; 4 pixels stay free at the right edge.
    return std::clamp(tileWidth / 2 - 8, 0, 170);
}

MyStocksPanelRects myStocksPanel(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    MyStocksPanelRects rects;
    rects.watchList = QRect(1, 1, 2 * w / 3 - 5, h - 2);
    const int v = rects.watchList.width();
    rects.rightContainer = QRect(v + 6, 1, w - v - 6, h - 2);
    const int cw = rects.rightContainer.width();
    const int ch = rects.rightContainer.height();
    rects.trendBox = QRect(1, 1, cw - 2, ch / 2 - 2);
    rects.klineBox = QRect(1, ch / 2 - 1, cw - 2, ch / 2 - 2);
    return rects;
}

} // namespace HomeLayout
} // namespace Viroz
