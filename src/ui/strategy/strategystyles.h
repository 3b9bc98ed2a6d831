#pragma once

// Style sheets of the strategy page, built from the skin in use when they are asked for, so
// that a skin switch gives the page what a page built in the new skin has.

#include <QString>

namespace Viroz {
namespace StrategyStyles {

// The page's rounded frame, for the page of that object name.
QString frame(const QString &objectName);
// A plain ground of the skin's background colour (the tab stack, the charts).
QString background();
// The tab bar: background with a bottom line.
QString tabBar();
// The 板块分析 title over the plate tables.
QString plateTitle();
// The plate and member tables of the 综合全景 tab.
QString landscapeTable();
// The strategy pool table of the 个股机会 tab.
QString poolTable();
// The frame of the 个股机会 tab's right column.
QString rightContainer();

} // namespace StrategyStyles
} // namespace Viroz
