#pragma once

// The style sheets of the stock detail page and its information panel, built from the active
// skin's colours each time one is asked for, so that a sheet applied after a skin switch wears
// the new skin.

#include <QString>

class QWidget;

namespace Viroz {
namespace DetailStyle {

// Buttons of the top bar.
QString normalTab();
QString selectedTab();
QString normalStrategy();
QString selectedStrategy();

// Frames of the page and its children.
QString topBar();
QString arrowButton();
QString tabScrollArea();
// The side panel's frame, selected by the panel's own class.
QString sidePanelFrame(const QWidget *sidePanel);
QString klineFrame();
QString trendFrame();
QString infoFrame();

// The stock table at the left.
QString leftTable();
QString leftTableHorizontalScrollBar();
QString leftTableVerticalScrollBar();
QString leftTableHeader();

// The price-adjustment drop-down: a list below (or above) its button.
QString adjustmentCombo();

// The information panel.
QString infoTabBar();
QString infoTab(bool highlighted);
QString infoPage(const QString &objectName);
QString infoList();
QString infoListScrollBar();
QString emptyNotice();
QString strategyListButton();
QString plateView();
QString plateTable();
QString plateTableScrollBar();
QString plateStockTable();
QString plateStockScrollBars();
QString plateStockVerticalHeader();
QString groupMenu();

} // namespace DetailStyle
} // namespace Viroz
