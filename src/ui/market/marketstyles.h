#pragma once

// Style sheets of the market centre, built from the active skin's colours whenever they are
// applied.

#include <QString>

namespace Viroz {
namespace MarketStyles {

// The frame of a page below the tab bar: sides and bottom, rounded at the bottom.
QString page();
// The same frame for the widget of that object name only.
QString page(const QString &objectName);
// A list and its header, and the header alone.
QString list();
QString header();
// The bar of board or plate-kind buttons along the bottom of a page.
QString buttonBar();
// The tab bar of the market centre.
QString tabBar();
// The box of the hot-spot page's two charts.
QString chartBox();
// The ranking view's tables, their headers and their title labels.
QString rankingTable();
QString rankingHeader();
QString rankingLabel();
// Sub-menus of the row menus: the watch-list groups and the limit highlighting.
QString groupMenu();
QString limitMenu();
// The text colour of a figure that stands out when it is not 0: the skin's orange, else the
// neutral grey.
QString highlightOrGrey(double x);

} // namespace MarketStyles
} // namespace Viroz
