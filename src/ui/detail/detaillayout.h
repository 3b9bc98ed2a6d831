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

// The plates page's first table at its usual width.
constexpr int kPlateTableWidth = 370;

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

// The plates page's two tables side by side: the member table keeps its frozen columns (the
// name and the code) with the widest of its other columns beside them, so that every column can
// be scrolled in and read whole beside the name; the plate table takes the rest. As the page
// narrows, first the plate table's columns come in evenly from their usual 120, 83, 83 and 84
// towards their compact 84, 68, 62 and 70 (enough for a title, its sort mark and the figures),
// then the member table's frozen columns from their usual widths towards their compact ones,
// then the plate table leaves out its last columns (涨停家数, then 涨速), keeping its name and
// change whole.
struct PlatePageInput
{
    int pageWidth = 0;
    // The member table's frame, row numbers and vertical scroll bar together.
    int memberChrome = 0;
    // The widest of its scrolled columns.
    int memberWidest = 0;
    // Its frozen columns' usual widths.
    QVector<int> memberFrozen;
};
struct PlatePageColumns
{
    QVector<int> plate; // the plate table's four columns, 0 for one left out
    QVector<int> memberFrozen; // the member table's frozen columns
    int plateWidth() const;
};
PlatePageColumns platePageColumns(const PlatePageInput &in);
// A 100 × 30 notice centred on (x, y).
QRect noticeRect(int x, int y);

// The row, in the panel, that the strategy product's live badge takes in its one-line form of
// width badgeWidth, where it covers no bar of the chart: the information panel's tab bar right of
// its tabs (infoTabsRight, in the panel's own coordinates), or else the top bar's second row left
// of its buttons; an empty rectangle where neither has the room.
QRect liveBadgeRow(const QuotePanelGeometry &g, int infoTabsRight, int badgeWidth);

} // namespace Viroz
