// Where the detail page and its information panel put their children, as pure functions and
// on the real widgets.

#include "common/testcase.h"
#include "ui/detail/detaillayout.h"

#include <QtTest>

#include <numeric>

using namespace Viroz;

class tst_DetailLayout : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void page_data();
    void page();
    void tabRow_data();
    void tabRow();
    void liveBadgeRow_data();
    void liveBadgeRow();
    void infoPanel_data();
    void infoPanel();
    void platePageColumns_data();
    void platePageColumns();
};

void tst_DetailLayout::page_data()
{
    QTest::addColumn<bool>("leftCollapsed");
    QTest::addColumn<bool>("sideCollapsed");
    QTest::addColumn<int>("infoHeight");
    QTest::addColumn<bool>("adjustment");
    QTest::addColumn<QRect>("topBar");
    QTest::addColumn<QRect>("chart");
    QTest::addColumn<QRect>("info");
    QTest::addColumn<QRect>("master");
    QTest::addColumn<QRect>("scrollArea");

    QTest::newRow("both sides, closed panel")
        << false << false << 25 << false << QRect(230, 0, 720, 25) << QRect(231, 30, 709, 740)
        << QRect(231, 775, 719, 25) << QRect(623, 3, 70, 20) << QRect(30, 0, 650, 25);
    QTest::newRow("open panel") << false << false << 200 << false << QRect(230, 0, 720, 25)
                                << QRect(231, 30, 709, 565) << QRect(231, 600, 719, 200)
                                << QRect(623, 3, 70, 20) << QRect(30, 0, 650, 25);
    QTest::newRow("left collapsed")
        << true << false << 25 << false << QRect(0, 0, 950, 25) << QRect(1, 30, 939, 740)
        << QRect(1, 775, 949, 25) << QRect(853, 3, 70, 20) << QRect(30, 0, 880, 25);
    QTest::newRow("side collapsed")
        << false << true << 25 << false << QRect(230, 0, 970, 25) << QRect(231, 30, 959, 740)
        << QRect(231, 775, 969, 25) << QRect(873, 3, 70, 20) << QRect(30, 0, 900, 25);
    QTest::newRow("K-line of a stock")
        << false << false << 25 << true << QRect(230, 0, 720, 25) << QRect(231, 30, 709, 740)
        << QRect(231, 775, 719, 25) << QRect(553, 3, 70, 20) << QRect(30, 0, 580, 25);
}

void tst_DetailLayout::page()
{
    QFETCH(bool, leftCollapsed);
    QFETCH(bool, sideCollapsed);
    QFETCH(int, infoHeight);
    QFETCH(bool, adjustment);

    QuotePanelLayoutInput in;
    in.size = QSize(1200, 800);
    // Widths as a first layout leaves them; the layout settles on the least widths.
    in.sidePanelWidth = 100;
    in.leftTableWidth = 100;
    in.leftCollapsed = leftCollapsed;
    in.sidePanelCollapsed = sideCollapsed;
    in.infoHeight = infoHeight;
    in.adjustmentShown = adjustment;
    QuotePanelGeometry g = layoutQuotePanel(in);
    in.sidePanelWidth = g.sidePanel.width();
    in.leftTableWidth = g.leftTable.width();
    const QuotePanelGeometry settled = layoutQuotePanel(in);
    QCOMPARE(settled.topBar, g.topBar);
    g = settled;

    QTEST(g.topBar, "topBar");
    QTEST(g.chart, "chart");
    QTEST(g.info, "info");
    QTEST(g.masterButton, "master");
    QTEST(g.tabScrollArea, "scrollArea");
    QCOMPARE(g.leftTable, QRect(0, 0, 225, 800));
    QCOMPARE(g.sidePanel, QRect(955, 0, 245, 800));
    QCOMPARE(g.rightButton, QRect(g.topBar.width() - 27, 3, 26, 19));
    QCOMPARE(g.adjustmentButton, QRect(g.topBar.width() - 97, 3, 70, 19));
    // The chart's bottom lies 5 px above the panel and its right end 10 px short of the bar's.
    QCOMPARE(g.chart.bottom() + 6, g.info.top());
    QCOMPARE(g.chart.right() + 10, g.topBar.right());
    QCOMPARE(g.frame, QRect(g.topBar.x(), 0, g.topBar.width() - 1, 25 + g.chart.height() + 5));
}

void tst_DetailLayout::tabRow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("adjustment");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<bool>("fixedTabs");

    // The page is the window less the 48 px navigation bar: 976 at the smallest window.
    QTest::newRow("wide: fixed tabs") << 1200 << false << 25 << true;
    QTest::newRow("wide, adjustment: fixed tabs") << 1232 << true << 25 << true;
    QTest::newRow("narrower: tabs fitted to their captions") << 1080 << false << 25 << false;
    QTest::newRow("smallest window: strategy button on a second row")
        << 976 << false << 47 << false;
    QTest::newRow("smallest window, adjustment") << 976 << true << 47 << false;
}

// The period tabs, the strategy button and the price-adjustment button lie whole and apart in
// the bar at any page width down to the smallest window's, in the tabs' order.
void tst_DetailLayout::tabRow()
{
    QFETCH(int, width);
    QFETCH(bool, adjustment);
    QFETCH(int, barHeight);
    QFETCH(bool, fixedTabs);

    QuotePanelLayoutInput in;
    in.size = QSize(width, 615);
    in.sidePanelWidth = 245;
    in.leftTableWidth = 225;
    in.adjustmentShown = adjustment;
    // Captions at 12 px: 分时, 日线, 1分, 5分, 15分, 30分, 60分, 120分, 周线, 月线, 年线.
    in.tabTextWidths = { 24, 24, 19, 19, 26, 26, 26, 33, 24, 24, 24 };
    const QuotePanelGeometry g = layoutQuotePanel(in);

    QCOMPARE(g.topBar.height(), barHeight);
    QCOMPARE(g.chart.top(), barHeight + 5);
    QCOMPARE(g.chart.bottom() + 6, g.info.top());
    QCOMPARE(g.frame.height(), barHeight + g.chart.height() + 5);
    QCOMPARE(g.tabs.size(), 11);
    if (fixedTabs) {
        for (int i = 0; i < 11; ++i)
            QCOMPARE(g.tabs.at(i), QRect(4 + 49 * i, 3, 45, 19));
    }
    const QRect viewport(g.tabScrollArea.topLeft(), g.tabScrollArea.size());
    QList<QRect> inBar;
    for (int i = 0; i < 11; ++i) {
        const QRect tab = g.tabs.at(i).translated(g.tabScrollArea.topLeft());
        QVERIFY2(
            g.tabs.at(i).width() >= in.tabTextWidths.at(i) + 4, qPrintable(QString::number(i)));
        QVERIFY2(viewport.contains(tab), qPrintable(QString::number(i)));
        QVERIFY(g.tabs.at(i).right() < g.tabContainerWidth);
        if (i > 0)
            QVERIFY(tab.left() > inBar.last().right());
        inBar.append(tab);
    }
    inBar.append(g.masterButton);
    if (adjustment) {
        QVERIFY(g.adjustmentButton.left() > g.masterButton.right());
        inBar.append(g.adjustmentButton);
    }
    inBar.append(g.rightButton);
    for (int i = 0; i < inBar.size(); ++i) {
        QVERIFY(QRect(0, 0, g.topBar.width(), g.topBar.height()).contains(inBar.at(i)));
        for (int j = i + 1; j < inBar.size(); ++j)
            QVERIFY2(!inBar.at(i).intersects(inBar.at(j)),
                qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
}

void tst_DetailLayout::liveBadgeRow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tabsRight"); // the information panel's tabs' end
    QTest::addColumn<int>("where"); // 0 the information tab bar, 1 the top bar's second row
    // The detail page at the smallest window (five tabs in strategy mode), at 1280 and at 1600.
    QTest::newRow("976, strategy mode") << 976 << 400 << 1;
    QTest::newRow("1232, strategy mode") << 1232 << 400 << 0;
    QTest::newRow("1552, strategy mode") << 1552 << 400 << 0;
    QTest::newRow("1232, four tabs") << 1232 << 320 << 0;
}

// The live badge's one-line form takes a row that holds it whole, right of everything else in
// that row: the information tab bar where it has the room, else the top bar's second row.
void tst_DetailLayout::liveBadgeRow()
{
    QFETCH(int, width);
    QFETCH(int, tabsRight);
    QFETCH(int, where);
    QuotePanelLayoutInput in;
    in.size = QSize(width, 615);
    in.sidePanelWidth = 245;
    in.leftTableWidth = 225;
    in.adjustmentShown = true;
    in.tabTextWidths = { 24, 24, 19, 19, 26, 26, 26, 33, 24, 24, 24 };
    in.infoHeight = 200;
    const QuotePanelGeometry g = layoutQuotePanel(in);
    const int badge = 145;
    const QRect row = Viroz::liveBadgeRow(g, tabsRight, badge);
    QVERIFY(!row.isEmpty());
    // Where HoverButton::placeInRow puts the badge.
    const QRect placed(row.right() - 19 - badge, row.top() + (row.height() - 24) / 2, badge, 24);
    QVERIFY(!placed.intersects(g.chart));
    if (where == 0) {
        const QRect bar(g.info.topLeft(), QSize(g.info.width(), 25));
        QVERIFY(bar.contains(placed));
        QVERIFY(placed.left() >= g.info.left() + tabsRight + 8);
        QVERIFY(placed.right() < g.info.right() - 26);
    } else {
        QVERIFY(g.topBar.height() > 25);
        QVERIFY(g.topBar.contains(placed));
        const QRect master = g.masterButton.translated(g.topBar.topLeft());
        QVERIFY(placed.right() < master.left());
        QVERIFY(placed.top() >= g.topBar.top() + 25 - 3);
    }
}

void tst_DetailLayout::infoPanel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("industryNews");
    QTest::addColumn<QRect>("industryReport");

    QTest::newRow("stock") << 1 << QSize(719, 200) << QRect(1, 0, 359, 174)
                           << QRect(359, 0, 358, 174);
    QTest::newRow("index: one list at full width")
        << 5 << QSize(719, 200) << QRect(1, 0, 719, 174) << QRect();
    QTest::newRow("plate") << 20 << QSize(800, 200) << QRect(1, 0, 400, 174)
                           << QRect(400, 0, 399, 174);
    // The smallest window's panel: side by side the titles would show four characters.
    QTest::newRow("stock, narrow: one above the other")
        << 1 << QSize(490, 200) << QRect(1, 0, 488, 86) << QRect(1, 87, 488, 87);
}

void tst_DetailLayout::infoPanel()
{
    QFETCH(int, type);
    QFETCH(QSize, size);

    const InfoViewGeometry g = layoutInfoView(size, type);
    const int w = size.width();
    QCOMPARE(g.tabBar, QRect(0, 0, w, 25));
    QCOMPARE(g.foldButton, QRect(w - 26, 5, 17, 17));
    QCOMPARE(g.stack, QRect(0, 25, w, size.height() - 25));
    QCOMPARE(g.plateTable, QRect(1, 0, 370, 174));
    QCOMPARE(g.plateStockTable, QRect(372, 0, w - 372, 174));
    // The stock news and notices stand as the industry news and reports do.
    if (type != 5) {
        QCOMPARE(g.newsList, g.industryNewsList);
        QCOMPARE(g.noticeList, g.industryReportList);
    }
    QCOMPARE(g.studyList, QRect(1, 0, w - 2, 174));
    QCOMPARE(g.studyEmptyLabel, QRect(w / 2 - 50, 87 - 15, 100, 30));
    QTEST(g.industryNewsList, "industryNews");
    QTEST(g.industryReportList, "industryReport");
    QCOMPARE(g.industryReportShown, type != 5);
    // Each notice stands in the middle of its list.
    if (type != 5) {
        QVERIFY(qAbs(g.industryNewsEmptyLabel.center().x() - g.industryNewsList.center().x()) <= 2);
        QVERIFY(qAbs(g.industryNewsEmptyLabel.center().y() - g.industryNewsList.center().y()) <= 2);
        QVERIFY(
            qAbs(g.industryReportEmptyLabel.center().x() - g.industryReportList.center().x()) <= 2);
        QVERIFY(
            qAbs(g.industryReportEmptyLabel.center().y() - g.industryReportList.center().y()) <= 2);
    }
}

void tst_DetailLayout::platePageColumns_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QVector<int>>("plate");
    QTest::addColumn<QVector<int>>("members");
    // The member table: 48 pixels of frame, row numbers and scroll bar, names and codes of 100,
    // and 130 for its widest other column.
    QTest::newRow("1280 window: room for both")
        << 751 << QVector<int> { 120, 83, 83, 84 } << QVector<int> { 100, 100 };
    QTest::newRow("a pixel short")
        << 750 << QVector<int> { 120, 83, 83, 83 } << QVector<int> { 100, 100 };
    QTest::newRow("plate table compact")
        << 665 << QVector<int> { 84, 68, 62, 70 } << QVector<int> { 100, 100 };
    QTest::newRow("names and codes half way")
        << 640 << QVector<int> { 84, 68, 62, 70 } << QVector<int> { 89, 86 };
    QTest::newRow("涨停家数 left out")
        << 619 << QVector<int> { 84, 68, 62, 0 } << QVector<int> { 80, 76 };
    QTest::newRow("1024 window: the plates' names and changes")
        << 495 << QVector<int> { 84, 68, 0, 0 } << QVector<int> { 80, 76 };
    QTest::newRow("narrower still: the names and changes stay")
        << 400 << QVector<int> { 84, 68, 0, 0 } << QVector<int> { 80, 76 };
}

// The member table keeps its names and codes with its widest other column beside them; the
// plate table takes the rest, its columns coming in evenly, then the members' names and codes,
// then the plate table's last columns are left out, never its name and change.
void tst_DetailLayout::platePageColumns()
{
    QFETCH(int, page);
    QFETCH(QVector<int>, plate);
    QFETCH(QVector<int>, members);
    PlatePageInput in;
    in.pageWidth = page;
    in.memberChrome = 48;
    in.memberWidest = 130;
    in.memberFrozen = { 100, 100 };
    const PlatePageColumns columns = Viroz::platePageColumns(in);
    QCOMPARE(columns.plate, plate);
    QCOMPARE(columns.memberFrozen, members);
    const int table = columns.plateWidth();
    const InfoViewGeometry g = layoutInfoView(QSize(page, 200), 1, table);
    QCOMPARE(g.plateTable, QRect(1, 0, table, 174));
    QCOMPARE(g.plateStockTable, QRect(table + 2, 0, page - table - 2, 174));
    const int frozen = std::accumulate(members.begin(), members.end(), 0);
    if (page >= 480)
        QVERIFY(g.plateStockTable.width() >= in.memberChrome + frozen + in.memberWidest);
}

QTEST_GUILESS_MAIN(tst_DetailLayout)
#include "tst_detaillayout.moc"
