#pragma once

// Where the children of the stock detail page and of its information panel go, as pure
// functions of the sizes and states involved.

#include <QRect>
#include <QSize>
#include <QVector>

namespace Viroz {

struct QuotePanelLayoutInput
{
    QSize size;
    int sidePanelWidth = 0; // the side panel's current width
    int leftTableWidth = 0; // the left table's current width
    int sidePanelMinWidth = 250;
    bool leftCollapsed = false;
    bool sidePanelCollapsed = false;
    int infoHeight = 25;
    // The price-adjustment button stands in the bar (a stock's K-line chart is shown).
    bool adjustmentShown = false;
    // The widths of the period tabs' captions in their font; empty keeps the tabs at their
    // fixed widths whatever the bar's width.
    QVector<int> tabTextWidths;
};

struct QuotePanelGeometry
{
    QRect topBar;
    QRect chart; // both charts
    QRect sidePanel;
    QRect leftTable;
    QRect info;
    // In the top bar.
    QRect rightButton;
    QRect masterButton;
    QRect tabScrollArea;
    QRect adjustmentButton;
    // The period tabs in the scroll area's holder, in tab order, and the holder's width.
    QVector<QRect> tabs;
    int tabContainerWidth = 0;
    // The frame painted round the bar and the chart, before its half-pixel shift.
    QRect frame;
};

QuotePanelGeometry layoutQuotePanel(const QuotePanelLayoutInput &in);

// The plates page's first table: its usual width, and the least it takes where the member table
// beside it would be left too narrow.
constexpr int kPlateTableWidth = 370;
constexpr int kPlateTableLeastWidth = 284;

struct InfoViewGeometry
{
    QRect tabBar;
    QRect foldButton; // in the tab bar
    QRect stack;
    QRect page; // in the stack
    // In the current page.
    QRect plateTable;
    QRect plateStockTable;
    QRect newsList;
    QRect noticeList;
    QRect studyList;
    QRect studyEmptyLabel;
    QRect industryNewsList;
    QRect industryReportList;
    QRect industryNewsEmptyLabel;
    QRect industryReportEmptyLabel;
    bool industryReportShown = true; // false for an index: one news list at full width
};

// size is the panel's; securityType the kind it shows; plateTableWidth the width of the plates
// page's first table (the member table takes the rest).
InfoViewGeometry layoutInfoView(
    const QSize &size, int securityType, int plateTableWidth = kPlateTableWidth);

// The plate table's column widths on a plates page pageWidth wide, whose member table needs
// memberWidth to keep its frozen columns beside any other: the usual 120, 83, 83 and 84 where
// both fit; on a narrower page each comes down evenly towards its compact width (84, 68, 62, 70,
// enough for its title, sort mark and figures) to leave the member table its room, and no
// further.
QVector<int> plateTableColumns(int pageWidth, int memberWidth);
// A 100 × 30 notice centred on (x, y).
QRect noticeRect(int x, int y);

// The row, in the panel, that the strategy product's live badge takes in its one-line form of
// width badgeWidth, where it covers no bar of the chart: the information panel's tab bar right of
// its tabs (infoTabsRight, in the panel's own coordinates), or else the top bar's second row left
// of its buttons; an empty rectangle where neither has the room.
QRect liveBadgeRow(const QuotePanelGeometry &g, int infoTabsRight, int badgeWidth);

} // namespace Viroz
