#include "ui/detail/detaillayout.h"

#include "ui/detail/detailcodes.h"

#include <algorithm>
#include <numeric>

namespace Viroz {

namespace {

constexpr int kBarHeight = 25;
constexpr int kBarRowHeight = 22;
constexpr int kMasterWidth = 70;
constexpr int kTabCount = 11;
constexpr int kTabWidth = 45;
constexpr int kTabHeight = 19;
constexpr int kTabStep = 49;
constexpr int kTabContainerWidth = 600;
constexpr int kTabsLeft = 30; // the scroll area's left edge in the bar
// Tabs fitted to their captions where the fixed ones would run under the strategy button.
constexpr int kCompactPadding = 5;
constexpr int kCompactGap = 3;
// Side by side, two information lists narrower than this would cut their titles to a few
// characters beside the dates: they stand one above the other instead.
constexpr int kSideBySideListsMinWidth = 680;

} // namespace

QuotePanelGeometry layoutQuotePanel(const QuotePanelLayoutInput &in)
{
    const int w = in.size.width();
    const int h = in.size.height();
    // The layout gives the side panel R - 5 and the table L - 5, so both settle at their least
    // widths from the second layout on.
    const int r = std::max(in.sidePanelWidth, in.sidePanelMinWidth);
    const int l = std::max(in.sidePanelMinWidth - 20, in.leftTableWidth + 5);
    const int chartLeft = in.leftCollapsed ? 1 : l + 1;
    const int barLeft = in.leftCollapsed ? 0 : l;
    const int end = in.sidePanelCollapsed ? w - 1 : w - r - 1;
    const int barWidth = end - barLeft + 1;
    const int b = barWidth - 1;
    const int reserve = in.adjustmentShown ? kMasterWidth : 0;
    const int masterLeft = b - reserve - 96;

    QuotePanelGeometry g;
    g.rightButton = QRect(b - 26, 3, 26, 19);
    g.tabContainerWidth = kTabContainerWidth;
    for (int i = 0; i < kTabCount; ++i)
        g.tabs.append(QRect(4 + kTabStep * i, 3, kTabWidth, kTabHeight));
    g.tabScrollArea = QRect(kTabsLeft, 0, b - reserve - kMasterWidth + 1, kBarHeight);
    int barHeight = kBarHeight;

    // Where the fixed tabs would end under the strategy button, they are fitted to their
    // captions; where even those reach it, the strategy and price-adjustment buttons take a
    // second row at their places, so that every tab and button stays whole and apart.
    const bool fixedFit = kTabsLeft + g.tabs.last().right() + 1 + 4 <= masterLeft;
    if (!fixedFit && in.tabTextWidths.size() == kTabCount) {
        int x = 4;
        for (int i = 0; i < kTabCount; ++i) {
            const int tabWidth = in.tabTextWidths.at(i) + 2 * kCompactPadding;
            g.tabs[i] = QRect(x, 3, tabWidth, kTabHeight);
            x += tabWidth + kCompactGap;
        }
        const int tabsEnd = kTabsLeft + g.tabs.last().right() + 1;
        g.tabContainerWidth = std::max(x, kTabContainerWidth);
        if (tabsEnd + 4 <= masterLeft) {
            g.tabScrollArea.setWidth(masterLeft - 4 - kTabsLeft);
        } else {
            barHeight = kBarHeight + kBarRowHeight;
            g.tabScrollArea.setWidth(g.rightButton.left() - 2 - kTabsLeft);
        }
    }
    const int row = barHeight - kBarHeight; // the second row's offset, 0 in one row
    g.topBar = QRect(barLeft, 0, barWidth, barHeight);
    g.chart = QRect(chartLeft, barHeight + 5, w - 10 - chartLeft - (in.sidePanelCollapsed ? 0 : r),
        h - barHeight - 10 - in.infoHeight);
    g.sidePanel = QRect(w - r + 5, 0, r - 5, h);
    g.leftTable = QRect(0, 0, l - 5, h);
    g.info = QRect(chartLeft, h - in.infoHeight, end - chartLeft + 1, in.infoHeight);
    g.masterButton = QRect(masterLeft, 3 + row, kMasterWidth, 20);
    g.adjustmentButton = QRect(b - 96, 3 + row, kMasterWidth, 19);
    g.frame
        = QRect(g.topBar.x(), 0, g.topBar.width() - 1, g.topBar.height() + g.chart.height() + 5);
    return g;
}

QRect noticeRect(int x, int y)
{
    return QRect(x - 50, y - 15, 100, 30);
}

namespace {

// Widths from usual towards compact, each column giving its share of give (at most the columns'
// whole range), rounded on the running total so that they add up to the usual total less give.
QVector<int> shrinkEvenly(const QVector<int> &usual, const QVector<int> &compact, int give)
{
    int range = 0;
    for (int column = 0; column < usual.size(); ++column)
        range += usual.at(column) - compact.at(column);
    give = std::clamp(give, 0, range);
    QVector<int> widths;
    int room = 0;
    int taken = 0;
    for (int column = 0; column < usual.size(); ++column) {
        room += usual.at(column) - compact.at(column);
        const int takenSoFar = range > 0 ? room * give / range : 0;
        widths.append(usual.at(column) - (takenSoFar - taken));
        taken = takenSoFar;
    }
    return widths;
}

int sum(const QVector<int> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

} // namespace

int PlatePageColumns::plateWidth() const
{
    return sum(plate);
}

PlatePageColumns platePageColumns(const PlatePageInput &in)
{
    const QVector<int> plateUsual = { 120, 83, 83, 84 };
    const QVector<int> plateCompact = { 84, 68, 62, 70 };
    // The name and the code: a title of four characters with its sort mark.
    static const int memberCompactWidths[] = { 80, 76 };
    QVector<int> memberCompact;
    for (int column = 0; column < in.memberFrozen.size(); ++column) {
        const int compact = column < 2 ? memberCompactWidths[column] : in.memberFrozen.at(column);
        memberCompact.append(std::min(compact, in.memberFrozen.at(column)));
    }
    // What the plate table and the member table's frozen columns share; the page keeps a pixel
    // between the tables and one at each end.
    const int room = in.pageWidth - 3 - in.memberChrome - in.memberWidest;

    PlatePageColumns out;
    out.memberFrozen = in.memberFrozen;
    out.plate
        = shrinkEvenly(plateUsual, plateCompact, sum(plateUsual) - (room - sum(in.memberFrozen)));
    if (out.plateWidth() + sum(in.memberFrozen) <= room)
        return out;
    out.memberFrozen = shrinkEvenly(
        in.memberFrozen, memberCompact, sum(in.memberFrozen) - (room - out.plateWidth()));
    if (out.plateWidth() + sum(out.memberFrozen) <= room)
        return out;
    // The plate's name and change stay; the columns after them go, the last first.
    for (int column = out.plate.size() - 1; column >= 2; --column) {
        if (out.plateWidth() + sum(out.memberFrozen) <= room)
            break;
        out.plate[column] = 0;
    }
    return out;
}

InfoViewGeometry layoutInfoView(const QSize &size, int securityType, int plateTableWidth)
{
    const int w = size.width();
    const int h = size.height();
    InfoViewGeometry g;
    g.stack = QRect(0, kBarHeight, w, h - kBarHeight);
    const int pw = g.stack.width();
    const int ph = g.stack.height();
    g.page = QRect(0, 0, pw, ph);
    g.plateTable = QRect(1, 0, plateTableWidth, ph - 1);
    g.plateStockTable = QRect(plateTableWidth + 2, 0, pw - plateTableWidth - 2, ph - 1);
    const bool sideBySide = pw >= kSideBySideListsMinWidth;
    const QRect first = sideBySide ? QRect(1, 0, pw / 2, ph - 1) : QRect(1, 0, pw - 2, ph / 2 - 1);
    const QRect second = sideBySide ? QRect(pw / 2, 0, pw / 2 - 1, ph - 1)
                                    : QRect(1, ph / 2, pw - 2, ph - ph / 2 - 1);
    g.newsList = first;
    g.noticeList = second;
    g.studyList = QRect(1, 0, pw - 2, ph - 1);
    g.studyEmptyLabel = noticeRect(pw / 2, ph / 2);
    // Each notice in the middle of its list, where the reply that has none puts it and every
    // layout after (an index's are hidden by the layout).
    g.industryNewsEmptyLabel
        = sideBySide ? noticeRect(pw / 4, ph / 2) : noticeRect(pw / 2, first.center().y());
    g.industryReportEmptyLabel
        = sideBySide ? noticeRect(3 * pw / 4, ph / 2) : noticeRect(pw / 2, second.center().y());
    if (securityType == kSecurityIndex) {
        g.industryReportShown = false;
        g.industryNewsList = QRect(1, 0, pw, ph - 1);
    } else {
        g.industryNewsList = first;
        g.industryReportList = second;
    }
    g.tabBar = QRect(0, 0, w, kBarHeight);
    g.foldButton = QRect(w - 26, 5, 17, 17);
    return g;
}

QRect liveBadgeRow(const QuotePanelGeometry &g, int infoTabsRight, int badgeWidth)
{
    // The badge stands 20 pixels from its row's right end (HoverButton::placeInRow) and keeps
    // 8 pixels from what lies left of it.
    const int needed = badgeWidth + 20 + 8;
    const InfoViewGeometry info = layoutInfoView(g.info.size(), 1);
    const QRect infoRow(g.info.x() + infoTabsRight, g.info.y(),
        info.foldButton.left() - 4 - infoTabsRight, info.tabBar.height());
    if (infoRow.width() >= needed)
        return infoRow;
    if (g.topBar.height() > kBarHeight) {
        const QRect barRow(g.topBar.x() + 4, g.topBar.y() + g.masterButton.y(),
            g.masterButton.left() - 4 - 4, g.masterButton.height());
        if (barRow.width() >= needed)
            return barRow;
    }
    return QRect();
}

} // namespace Viroz
