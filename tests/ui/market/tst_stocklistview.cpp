// The quote table's structure: sort clicks, paging, keys, the rows on screen, drawing the
// columns and the frozen part.

#include "common/testcase.h"
#include "markettesting.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

using namespace Viroz;
using MarketTest::Table;

// Drives a StockListView through clicks, keys, wheel turns and direct calls, then checks its sort
// state, its requests for rows, the rows on screen and its frozen columns. The tests play the
// owner's part: a Table holds the view, fill puts rows into it, and a QSignalSpy on reload counts
// the requests, which a second fill at the next offset answers. The scroll position, the page
// counters and the stored rows change together, so the order of filling, showing, scrolling and
// spying matters in the tests that page. Slots ending in _data feed their rows to the slot of the
// same name.
class tst_StockListView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newTableDefaults();
    void sortClicks_data();
    void sortClicks();
    void sortClickRequestsBeforeTheRowsGo();
    void headerClickSortsOnceButNotTheVolumeColumn();
    void scrollingPagesOn_data();
    void scrollingPagesOn();
    void pageDownScrollsOrAsksForTheNextPage();
    void pageDownStopsAtTheLastScreen_data();
    void pageDownStopsAtTheLastScreen();
    void pageUpStaysOnLoadedRows();
    void pageDownLeavesAWholeRowOnTop();
    void pageDownWaitsForTheRowsBelow_data();
    void pageDownWaitsForTheRowsBelow();
    void pagesShowEveryRowOnce_data();
    void pagesShowEveryRowOnce();
    void homeAndEndReachTheEnds_data();
    void homeAndEndReachTheEnds();
    void keyboardFocusGivesARow_data();
    void keyboardFocusGivesARow();
    void downNearTheEndAsksOnlyAfterFullPages_data();
    void downNearTheEndAsksOnlyAfterFullPages();
    void returnOpensTheCurrentRow();
    void functionKeysOnlyForStocks();
    void rowsOnScreen_data();
    void rowsOnScreen();
    void drawSizesColumnsAndFrozenPart();
    void clearAndClearData();
    void newShareSortClicks();
    void rightClickFillsAndOpensTheMenu();
    void multiStocksCarriesRowsAndCurrentRow();
    void clicksInTheFirstColumnsNeverShiftSideways();
    void shiftWheelScrollsSideways();

private:
    // Kept as a member because QTemporaryDir removes its directory when destroyed. A local in
    // initTestCase would be gone before the first test ran.
    QTemporaryDir home;
};

void tst_StockListView::initTestCase()
{
    // QVERIFY returns from the function on failure, so the cache is not set up on a directory that
    // could not be created.
    QVERIFY(home.isValid());
    MarketTest::setUpCache(home);
}

void tst_StockListView::newTableDefaults()
{
    StockListView view(nullptr, false);
    QCOMPARE(view.sortField, 14);
    QCOMPARE(view.sortDirection, 0);
    QCOMPARE(view.boardSet, 1);
    QCOMPARE(view.pageSize, 100);
    QCOMPARE(view.startOffset, 0);
    QCOMPARE(view.pageLimit, -1);
    QCOMPARE(view.lastSortedColumn(), 3);
    QVERIFY(view.frozenView());
    // The second constructor argument decides on the frozen part: false gives a view that has one,
    // true a view whose frozenView() is null.
    QVERIFY(!StockListView(nullptr, true).frozenView());
    // One pixel short of 20 rows of 26 (520), so the division has to round down: 519 / 26 gives 19
    // whole rows.
    view.setShowCount(519);
    QCOMPARE(view.rowsPerScreen(), 19);
}

void tst_StockListView::sortClicks_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // The field asked for is not the column number: column 3 sorts by field 5, column 11 by 36 and
    // column 13 by 12. Direction 1 is ascending and 0 descending.
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<int>("resumes");
    QTest::addColumn<bool>("rowsKept");

    // A new table already reports column 3 as its last sorted column, with direction 0 (see
    // newTableDefaults), so the first click there turns the direction to 1 instead of starting at
    // 0.
    QTest::newRow("column 3 first sorts ascending")
        << QList<int> { 3 } << 5 << 1 << 1 << 0 << false;
    QTest::newRow("another column starts descending")
        << QList<int> { 11 } << 36 << 0 << 1 << 0 << false;
    // Three clicks give directions 0, 1, 0, and each one asks for the rows again, hence three
    // reloads.
    QTest::newRow("same column toggles") << QList<int> { 11, 11, 11 } << 36 << 0 << 3 << 0 << false;
    QTest::newRow("a new column starts over")
        << QList<int> { 11, 11, 13 } << 12 << 0 << 3 << 0 << false;
    // Going back to the server order uses resume instead of reload and leaves the rows standing,
    // with field -1 and direction 1.
    QTest::newRow("column 0 restores the server order")
        << QList<int> { 0 } << -1 << 1 << 0 << 1 << true;
    QTest::newRow("column 0 twice restores once")
        << QList<int> { 0, 0 } << -1 << 1 << 0 << 1 << true;
    QTest::newRow("the current volume never sorts")
        << QList<int> { 8 } << 14 << 0 << 0 << 0 << true;
    // Neither 40 nor -2 is one of the 27 columns. Such a click must leave the defaults, field 14
    // and direction 0, and signal nothing.
    QTest::newRow("beyond the columns") << QList<int> { 40, -2 } << 14 << 0 << 0 << 0 << true;
}

// Calls clickSection directly, so no window is needed. The way from a mouse press to the sort is
// covered by headerClickSortsOnceButNotTheVolumeColumn.
void tst_StockListView::sortClicks()
{
    QFETCH(QList<int>, clicks);
    Table table;
    table.fill(30);
    QSignalSpy reloads(&table.view, &StockListView::reload);
    QSignalSpy resumes(&table.view, &StockListView::resume);
    for (int column : clicks)
        table.view.clickSection(column);

    QTEST(table.view.sortField, "field");
    QTEST(table.view.sortDirection, "direction");
    QTEST(int(reloads.size()), "reloads");
    QTEST(int(resumes.size()), "resumes");
    // Both headers draw the same mark.
    QCOMPARE(table.header->sortField, table.view.sortField);
    QCOMPARE(table.header->sortDirection, table.view.sortDirection);
    auto *frozenHeader
        = qobject_cast<StockHeaderView *>(table.view.frozenView()->horizontalHeader());
    // The cast gives null for a header of another type, so this check has to come before the
    // header is read.
    QVERIFY(frozenHeader);
    // The frozen part marks no column until a click sorts.
    QCOMPARE(
        frozenHeader->sortField, reloads.size() + resumes.size() > 0 ? table.view.sortField : -1);
    QFETCH(bool, rowsKept);
    // A sort that reloads empties the model at once, while restoring the server order keeps its 30
    // rows.
    QCOMPARE(table.view.itemModel()->rowCount(), rowsKept ? 30 : 0);
    // The stored rows wait for the owner's reply.
    QCOMPARE(table.view.storedRows().size(), 30);
}

void tst_StockListView::sortClickRequestsBeforeTheRowsGo()
{
    Table table;
    table.fill(120);
    // Stands for a table already on its second page. The sort has to bring the offset back to 0,
    // or the request would ask for the wrong part of the newly ordered list.
    table.view.startOffset = 100;
    int rowsAtRequest = -1;
    int offsetAtRequest = -1;
    // The lambda runs inside clickSection, at the moment of the signal, so it records what an
    // owner would read while handling the request. A spy looked at afterwards would show just the
    // state after the rows had gone.
    connect(&table.view, &StockListView::reload, this, [&] {
        rowsAtRequest = table.view.itemModel()->rowCount();
        offsetAtRequest = table.view.startOffset;
    });
    table.view.clickSection(4);
    // At the signal the offset is already 0 but the 120 old rows are still in the model. By the
    // time clickSection returns they are gone.
    QCOMPARE(offsetAtRequest, 0);
    QCOMPARE(rowsAtRequest, 120);
    QCOMPARE(table.view.itemModel()->rowCount(), 0);
    QCOMPARE(table.view.firstRowInView(), 0);
    QCOMPARE(table.view.pageNumber(), 0);
}

void tst_StockListView::headerClickSortsOnceButNotTheVolumeColumn()
{
    Table table;
    table.fill(5);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy clicked(table.header, &QHeaderView::sectionClicked);
    QSignalSpy reloads(&table.view, &StockListView::reload);
    // sectionViewportPosition allows for sideways scrolling. The ten pixels keep the point away
    // from the section's edge, where a header can take a press for the start of a resize.
    const QPoint at(table.header->sectionViewportPosition(7) + 10, 5);
    // Press and release are sent apart to show which of the two sorts. If both did, the direction
    // would end at 1 instead of 0.
    QTest::mousePress(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Reported on the press...
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toInt(), 7);
    QCOMPARE(table.view.sortField, 7);
    QTest::mouseRelease(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // ... and the release does not turn the sort again: a new column sorts descending.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(table.view.sortDirection, 0);
    QCOMPARE(table.header->sortDirection, 0);

    // A full click on the same column counts once more: the second reload, with the direction
    // turned from 0 to 1.
    QTest::mouseClick(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(reloads.size(), 2);
    QCOMPARE(table.view.sortDirection, 1);

    // 现量 never sorts.
    clicked.clear();
    QTest::mouseClick(table.header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(table.header->sectionViewportPosition(8) + 10, 5));
    // The press on column 8 is not even reported as a click, so the sort stays on field 7 and the
    // reload count stays at 2.
    QVERIFY(clicked.isEmpty());
    QCOMPARE(table.view.sortField, 7);
    QCOMPARE(reloads.size(), 2);
}

void tst_StockListView::scrollingPagesOn_data()
{
    QTest::addColumn<int>("pageLimit");
    QTest::addColumn<bool>("noReload");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<int>("pages");

    // With -1 the view can't know where the list ends, so each of the four rounds asks for another
    // page.
    QTest::newRow("no limit known") << -1 << false << 4 << 4;
    QTest::newRow("no further page") << 0 << false << 0 << 0;
    // Pages count from 0 and the first is loaded already, so a limit of 3 leaves pages 1 and 2 to
    // ask for. The last two rounds ask for nothing.
    QTest::newRow("three pages") << 3 << false << 2 << 2;
    // With setNoneedReload(true) the page number and offset still move on four times, but no
    // reload is emitted.
    QTest::newRow("counters only") << -1 << true << 0 << 4;
}

// Scrolls to the end of the loaded rows four times, answering each request with a full page.
void tst_StockListView::scrollingPagesOn()
{
    QFETCH(int, pageLimit);
    QFETCH(bool, noReload);
    Table table;
    table.view.pageLimit = pageLimit;
    table.view.setNoneedReload(noReload);
    table.fill(100);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    // As the pages set it: a little more than the rows the view shows.
    table.view.setShowCount(table.view.viewport()->height() + 26);
    QSignalSpy reloads(&table.view, &StockListView::reload);
    for (int round = 0; round < 4; ++round) {
        // The page number, not the signal, tells whether the scroll turned a page, because the
        // "counters only" case moves on without a reload.
        const int pages = table.view.pageNumber();
        QCoreApplication::processEvents(); // the scroll range takes the new rows
        QScrollBar *bar = table.view.verticalScrollBar();
        // A scroll bar reports a value only when it changes. A later round scrolls again because
        // the page filled in the round before has raised the maximum.
        bar->setValue(bar->maximum());
        if (table.view.pageNumber() > pages) {
            QCOMPARE(table.view.startOffset, table.view.pageNumber() * 100);
            // The new page is appended after the stored rows: the first answer starts at 100, the
            // next at 200.
            table.fill(100, table.view.storedRows().size());
        }
    }
    QTEST(int(reloads.size()), "reloads");
    QTEST(table.view.pageNumber(), "pages");
}

void tst_StockListView::pageDownScrollsOrAsksForTheNextPage()
{
    Table table;
    // Two pages in the list with one loaded, so there is exactly one more page to ask for.
    table.view.pageLimit = 2;
    table.fill(100);
    table.view.setShowCount(20 * 26);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy reloads(&table.view, &StockListView::reload);
    // Integer division drops the row cut by the bottom edge. The next screen starts on that row,
    // which is why wholeRows is also its index when row 0 is on top.
    const int wholeRows = table.view.viewport()->height() / StockListView::kRowHeight;
    // visualRect is in viewport coordinates, so a top of exactly 0 means the row begins at the
    // edge. A row cut there would have a negative top.
    const auto onTop = [&](int row) {
        return table.view.visualRect(table.view.itemModel()->index(row, 0)).top() == 0;
    };

    // From the top: the first row the screen did not show whole comes to the top, inside the
    // first page.
    table.view.pageDown();
    QVERIFY(onTop(wholeRows));
    QCOMPARE(table.view.firstRowInView(), wholeRows);
    QCOMPARE(reloads.size(), 0);

    // From row 79 (short of the last screen, where scrolling alone would ask) the next screen
    // reaches past the rows asked for: a page first, then the scroll.
    table.view.verticalScrollBar()->setValue(79 * 26);
    QCOMPARE(table.view.firstRowInView(), 79);
    QCOMPARE(reloads.size(), 0);
    table.view.pageDown();
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(table.view.startOffset, 100);
    QVERIFY(onTop(79));
    table.fill(100, 100);
    // The scroll put off by pageDown is made up for once the rows arrive, with no further key
    // press.
    QVERIFY(onTop(79 + wholeRows));
}

void tst_StockListView::pageDownStopsAtTheLastScreen_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageLimit");
    QTest::addColumn<int>("reloads");

    // Six rows fit on one screen of 20, so Page Down has nowhere to go and the one known page
    // rules out a request.
    QTest::newRow("a list shorter than a screen") << 6 << 1 << 0;
    QTest::newRow("the only page") << 100 << 1 << 0;
    QTest::newRow("the last of two pages") << 200 << 2 << 0;
    QTest::newRow("a short second page") << 150 << 2 << 0;
    // With no limit known, a full page may have another after it, so the view has to ask. The test
    // leaves that request unanswered, and the remaining presses must not repeat it.
    QTest::newRow("a full page, no limit known") << 100 << -1 << 1;
}

// Presses Page Down well past the end: the view stops at the last screen, its rows stay the rows
// on screen, and only a list with rows after its pages asks for one, once.
void tst_StockListView::pageDownStopsAtTheLastScreen()
{
    QFETCH(int, rows);
    QFETCH(int, pageLimit);
    Table table;
    table.view.pageLimit = pageLimit;
    table.view.setShowCount(20 * 26);
    // Loads the first page at most. The rest of a longer list has to come as the answer to a
    // request, so that the page number and offset move on with it.
    table.fill(std::min(rows, 100));
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    if (rows > 100) {
        // The second page, asked for by scrolling to the end of the first.
        QCoreApplication::processEvents();
        // Reaching the end turns the page from 0 to 1. The fill that follows supplies the
        // remainder, 50 rows for a list of 150.
        table.view.verticalScrollBar()->setValue(table.view.verticalScrollBar()->maximum());
        QCOMPARE(table.view.pageNumber(), 1);
        table.fill(rows - 100, 100);
        // Back to the top, so that the presses walk through both pages from row 0. The spy is made
        // after this and does not count the request used for loading.
        table.view.verticalScrollBar()->setValue(0);
    }
    QSignalSpy reloads(&table.view, &StockListView::reload);
    for (int press = 0; press < 24; ++press)
        table.view.pageDown();
    QTEST(int(reloads.size()), "reloads");
    // In the case that asks, the answer never comes, so the checks below, which describe a list at
    // its end, do not apply.
    if (!reloads.isEmpty())
        return;
    QCOMPARE(table.view.startOffset, 100 * (rows > 100 ? 1 : 0));
    const int top = table.view.firstRowInView();
    QVERIFY(top >= 0 && top < rows);
    // The centre of the last row is tested, not its whole rectangle, so a row slightly cut at an
    // edge still counts as on screen.
    const QRect last = table.view.visualRect(table.view.itemModel()->index(rows - 1, 0));
    QVERIFY(table.view.viewport()->rect().contains(last.center()));
    const QList<RDQuoteSortDescModel> onScreen = table.view.getPushItems();
    QVERIFY(!onScreen.isEmpty());
    QCOMPARE(onScreen.first().dtSecCode, MarketTest::stockRow(top).dtSecCode);
    // The last row reported is held within the list: 6 rows with row 0 on top and 20 per screen
    // give min(6, 20) - 1, row 5.
    QCOMPARE(onScreen.last().dtSecCode,
        MarketTest::stockRow(std::min(rows, top + table.view.rowsPerScreen()) - 1).dtSecCode);
}

void tst_StockListView::pageUpStaysOnLoadedRows()
{
    Table table;
    table.fill(100);
    table.view.setShowCount(10 * 26);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    table.view.verticalScrollBar()->setValue(50 * 26);
    QSignalSpy reloads(&table.view, &StockListView::reload);
    table.view.pageUp();
    // The screen before ends on row 49, whole.
    const int wholeRows = table.view.viewport()->height() / StockListView::kRowHeight;
    QCOMPARE(table.view.firstRowInView(), 50 - wholeRows);
    // With screens of five rows or more, these presses cover what is left above. The surplus ones
    // must keep row 0 on top and ask for nothing.
    for (int i = 0; i < 10; ++i)
        table.view.pageUp();
    QCOMPARE(table.view.firstRowInView(), 0);
    QCOMPARE(reloads.size(), 0);
}

// The viewport is no whole number of rows high: a screen brought in from below would start on a
// row cut in half.
void tst_StockListView::pageDownLeavesAWholeRowOnTop()
{
    Table table;
    table.fill(100);
    // The height given is the whole widget's, so what is left for the viewport depends on header,
    // frame and scroll bar. The modulo check further down makes sure that it really ends inside a
    // row.
    table.view.resize(900, 26 * 12 + 53);
    table.view.setShowCount(table.view.height());
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QVERIFY(table.view.viewport()->height() % StockListView::kRowHeight != 0);
    for (int press = 1; press <= 3; ++press) {
        table.view.pageDown();
        const int offset = table.view.verticalScrollBar()->value();
        // The scroll bar counts in pixels here, so a whole row on top means an offset divisible by
        // the row height.
        QVERIFY2(offset > 0 && offset % StockListView::kRowHeight == 0,
            qPrintable(QStringLiteral("press %1: offset %2").arg(press).arg(offset)));
        QCOMPARE(table.view.firstRowInView() * StockListView::kRowHeight, offset);
        // rowAt(0) is the table's own lookup at the top pixel, a second witness beside the view's
        // firstRowInView.
        QCOMPARE(table.view.rowAt(0), table.view.firstRowInView());
    }
}

void tst_StockListView::pageDownWaitsForTheRowsBelow_data()
{
    QTest::addColumn<int>("past"); // how far past the last row loaded the screen would end
    QTest::addColumn<bool>("onItsWay"); // the next page asked for already
    QTest::addColumn<int>("reloads");

    QTest::newRow("a screen ending on the last row loaded") << 0 << false << 1;
    // The screen would end on row 100, the first one not loaded.
    QTest::newRow("a screen ending just past it") << 1 << false << 1;
    // The page was asked for before the spy existed, so a count of 0 means that Page Down did not
    // ask for it a second time.
    QTest::newRow("the next page on its way") << 0 << true << 0;
}

// A screen that would end on the last row loaded while more rows are to come: brought up at once,
// the last row could only come to the bottom edge and the top row would be cut in half. The view
// stays where it is until the rows have come.
void tst_StockListView::pageDownWaitsForTheRowsBelow()
{
    QFETCH(int, past);
    QFETCH(bool, onItsWay);
    Table table;
    table.view.pageLimit = 3;
    table.fill(100);
    table.view.resize(900, 26 * 12 + 53);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QScrollBar *bar = table.view.verticalScrollBar();
    const int height = table.view.viewport()->height();
    QVERIFY(height % StockListView::kRowHeight != 0);
    // A screen shows its whole rows and one cut; the next one starts on the cut row, so that it
    // ends on row 99 + past from this top.
    const int wholeRows = height / StockListView::kRowHeight;
    // For a viewport of 12 whole rows and a cut one, with past at 0, target is 99 and top is 99 -
    // 24 = 75. Rows 75 to 86 are whole and row 87 is cut; the next screen starts on 87, has rows
    // 87 to 98 whole, and row 99 is the one cut at its bottom.
    const int target = 99 + past;
    const int top = target - 2 * wholeRows;
    // Counted as a longer screen, the view has the next page asked for as it scrolls.
    table.view.setShowCount((onItsWay ? 50 : wholeRows) * StockListView::kRowHeight);
    // With top at 75, a counted screen of 50 rows reaches to 125, past the 100 loaded, and turns
    // the page. One of 12 rows reaches to 87 and does not.
    bar->setValue(top * StockListView::kRowHeight);
    QCOMPARE(table.view.firstRowInView(), top);
    QCOMPARE(table.view.pageNumber(), onItsWay ? 1 : 0);
    // Back to the real screen height, so that the cases differ in whether the page is already on
    // its way and not in how Page Down measures.
    table.view.setShowCount(wholeRows * StockListView::kRowHeight);

    QSignalSpy reloads(&table.view, &StockListView::reload);
    table.view.pageDown();
    QTEST(int(reloads.size()), "reloads");
    QCOMPARE(bar->value(), top * StockListView::kRowHeight);
    // The loaded rows refreshed before the page: the view waits on.
    table.view.draw();
    QCOMPARE(bar->value(), top * StockListView::kRowHeight);
    // The awaited page arrives. Only now may the view move, to a whole number of rows and with the
    // target row on screen.
    table.fill(100, 100);
    const int offset = bar->value();
    QVERIFY2(offset > top * StockListView::kRowHeight && offset % StockListView::kRowHeight == 0,
        qPrintable(QString::number(offset)));
    const QRect last = table.view.visualRect(table.view.itemModel()->index(target, 0));
    QVERIFY(table.view.viewport()->rect().contains(last.center()));
}

void tst_StockListView::pagesShowEveryRowOnce_data()
{
    QTest::addColumn<int>("height"); // of the viewport
    // The heights cover a large cut (533 pixels, 13 left over), a small one (627, 3 left over) and
    // none (572), since the cut row decides where the next screen starts.
    QTest::newRow("20 rows and half of one") << 20 * 26 + 13;
    QTest::newRow("24 rows and a sliver") << 24 * 26 + 3;
    QTest::newRow("whole rows") << 22 * 26;
}

// Eight Page Down presses from the top show every row whole on one screen, none on two and none
// cut on both of its screens; eight Page Up presses show the same screens back to the top.
void tst_StockListView::pagesShowEveryRowOnce()
{
    QFETCH(int, height);
    Table table;
    table.view.pageLimit = 3;
    // Fills all three pages at once, so no press has to wait for rows. Nine screens of at most 24
    // whole rows end by row 215, well inside the 300.
    table.fill(300);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    // The viewport can't be sized directly. The widget grows or shrinks by the difference between
    // the wanted and the present viewport height, which leaves header, frame and scroll bar out of
    // the sum.
    table.view.resize(900, table.view.height() + height - table.view.viewport()->height());
    QTRY_COMPARE(table.view.viewport()->height(), height);
    table.view.setShowCount(height);
    // Lists the rows whose first cell lies entirely inside the viewport. A row cut at either edge
    // is left out, so it has to turn up whole on the neighbouring screen.
    const auto wholeRows = [&table] {
        QList<int> rows;
        const QRect screen = table.view.viewport()->rect();
        for (int row = 0; row < table.view.itemModel()->rowCount(); ++row) {
            if (screen.contains(table.view.visualRect(table.view.itemModel()->index(row, 0))))
                rows << row;
        }
        return rows;
    };
    // The screen before the first press goes in too, so eight presses give nine screens and
    // screens.at(0) is the top.
    QList<QList<int>> screens { wholeRows() };
    for (int press = 0; press < 8; ++press) {
        table.view.pageDown();
        screens << wholeRows();
    }
    QList<int> shown;
    for (const QList<int> &screen : screens)
        shown += screen;
    // Comparing with an unbroken count from 0 catches a skipped row, a repeated row and a wrong
    // order in one step.
    QList<int> expected;
    for (int row = 0; row <= shown.last(); ++row)
        expected << row;
    QCOMPARE(shown, expected);
    QVERIFY(shown.last() < 299);

    // After eight presses down the view is on screens.at(8), so the first Page Up has to show
    // screen 7 and the last one screen 0.
    for (int press = 7; press >= 0; --press) {
        table.view.pageUp();
        QCOMPARE(wholeRows(), screens.at(press));
    }
}

void tst_StockListView::homeAndEndReachTheEnds_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageLimit");
    QTest::addColumn<int>("total");

    QTest::newRow("a short page") << 40 << -1 << 40;
    QTest::newRow("the only page") << 100 << 1 << 100;
    QTest::newRow("a second, short page to come") << 100 << 2 << 150;
    // One End press has to bring in two pages, first 100 rows and then 50.
    QTest::newRow("two more pages to come") << 100 << 3 << 250;
}

// End goes to the last row loaded at once and, while the list has further pages, asks for them
// one by one as paging down would, landing on the last row of each; Home goes back to the top.
void tst_StockListView::homeAndEndReachTheEnds()
{
    QFETCH(int, rows);
    QFETCH(int, pageLimit);
    QFETCH(int, total);
    Table table;
    table.view.pageLimit = pageLimit;
    table.view.setShowCount(table.view.height());
    table.fill(rows);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    // Starts on a row away from both ends, so that End and later Home really have to move the
    // current row.
    table.view.setCurrentIndex(table.view.itemModel()->index(5, 0));
    QSignalSpy reloads(&table.view, &StockListView::reload);
    // A row missing from the model has an invalid rectangle and counts as not on screen.
    const auto onScreen = [&](int row) {
        const QRect rect = table.view.visualRect(table.view.itemModel()->index(row, 0));
        return rect.isValid() && table.view.viewport()->rect().contains(rect.center());
    };

    QTest::keyClick(&table.view, Qt::Key_End);
    QCOMPARE(table.view.currentIndex().row(), rows - 1);
    QVERIFY(onScreen(rows - 1));
    int loaded = rows;
    while (loaded < total) {
        // The next page is asked for, once.
        QCOMPARE(table.view.startOffset, loaded);
        // One request per page: with 100 rows at the start, the count is 1 while 100 are loaded
        // and 2 while 200 are loaded.
        QCOMPARE(int(reloads.size()), (loaded - rows) / 100 + 1);
        // The loaded rows refreshed before the page ask for no other page.
        table.view.draw();
        QCOMPARE(int(reloads.size()), (loaded - rows) / 100 + 1);
        QCOMPARE(table.view.startOffset, loaded);
        // The last page may be short: for a total of 250 it brings 250 - 200 = 50 rows.
        const int page = std::min(100, total - loaded);
        table.fill(page, loaded);
        loaded += page;
        QCOMPARE(table.view.currentIndex().row(), loaded - 1);
        QVERIFY(onScreen(loaded - 1));
    }
    // Once the last page is in, the rows coming again ask for nothing and leave the row alone.
    const int asked = int(reloads.size());
    // Stands for a user moving on after End has finished. If the view still held on to the End
    // request, the next draw would pull the current row back to the end.
    table.view.selectRowInPlace(3);
    table.view.draw();
    QCOMPARE(int(reloads.size()), asked);
    QCOMPARE(table.view.currentIndex().row(), 3);
    QCOMPARE(table.view.selectionModel()->selectedRows().size(), 1);

    QTest::keyClick(&table.view, Qt::Key_Home);
    QCOMPARE(table.view.currentIndex().row(), 0);
    QCOMPARE(table.view.firstRowInView(), 0);
    QVERIFY(table.view.selectionModel()->isRowSelected(0, QModelIndex()));
}

void tst_StockListView::keyboardFocusGivesARow_data()
{
    QTest::addColumn<int>("followed");
    QTest::addColumn<bool>("rowsFirst");

    QTest::newRow("no row followed, rows in") << -1 << true;
    QTest::newRow("a row followed") << 7 << true;
    QTest::newRow("rows coming after the keyboard") << -1 << false;
}

// A list given the keyboard has a selected row for the arrows to start from: the one it follows,
// else the first, also when its rows come later.
void tst_StockListView::keyboardFocusGivesARow()
{
    QFETCH(int, followed);
    QFETCH(bool, rowsFirst);
    Table table;
    table.view.setShowCount(table.view.height());
    if (rowsFirst)
        table.fill(30);
    if (followed >= 0)
        table.view.selectRowInPlace(followed);
    table.view.show();
    // A widget has the focus only while its window is active, so the window is activated and
    // waited for before setFocus.
    QApplication::setActiveWindow(&table.view);
    QVERIFY(QTest::qWaitForWindowActive(&table.view));
    table.view.setFocus(Qt::OtherFocusReason);
    QVERIFY(table.view.hasFocus());
    if (!rowsFirst) {
        // Focus on an empty list can't select anything. The row has to be given later, when the
        // fill brings some.
        QVERIFY(!table.view.currentIndex().isValid());
        table.fill(30);
    }
    // With -1, no row followed, this gives row 0; otherwise the followed row, 7 in the data.
    const int row = std::max(followed, 0);
    QCOMPARE(table.view.currentIndex().row(), row);
    QVERIFY(table.view.selectionModel()->isRowSelected(row, QModelIndex()));
    // The arrow moves on from the row given, which shows that it is the current row and not just a
    // highlighted one.
    QTest::keyClick(&table.view, Qt::Key_Down);
    QCOMPARE(table.view.currentIndex().row(), row + 1);
}

void tst_StockListView::downNearTheEndAsksOnlyAfterFullPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("pageLimit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<int>("current");

    // Row 90 of 100 is the tenth from the end, the place where Down asks for more. Row 89 in a
    // case below is one too early.
    QTest::newRow("full page, ten from the end") << 100 << 100 << -1 << 90 << 1 << 91;
    QTest::newRow("full page, ten from the end, a further page known")
        << 100 << 100 << 2 << 90 << 1 << 91;
    QTest::newRow("full page, eleven from the end") << 100 << 100 << -1 << 89 << 0 << 90;
    QTest::newRow("short page") << 95 << 100 << -1 << 90 << 0 << 91;
    QTest::newRow("the list's only page") << 100 << 100 << 1 << 90 << 0 << 91;
    // Row 0 of 10 is also the tenth from the end and the page is full, so the limit of one page is
    // what keeps the view from asking.
    QTest::newRow("a ranking block of one page") << 10 << 10 << 1 << 0 << 0 << 1;
    // Down on the last row has no row to go to. The current row stays at 99 and no page is asked
    // for from there.
    QTest::newRow("last row stays") << 100 << 100 << -1 << 99 << 0 << 99;
}

void tst_StockListView::downNearTheEndAsksOnlyAfterFullPages()
{
    QFETCH(int, rows);
    QFETCH(int, pageSize);
    QFETCH(int, pageLimit);
    QFETCH(int, from);
    Table table;
    table.view.pageSize = pageSize;
    table.view.pageLimit = pageLimit;
    table.fill(rows);
    table.view.setCurrentIndex(table.view.itemModel()->index(from, 0));
    QSignalSpy reloads(&table.view, &StockListView::reload);
    QTest::keyClick(&table.view, Qt::Key_Down);
    QTEST(int(reloads.size()), "reloads");
    QTEST(table.view.currentIndex().row(), "current");
    QTest::keyClick(&table.view, Qt::Key_Up);
    QCOMPARE(table.view.currentIndex().row(), qMax(0, table.view.currentIndex().row()));
}

void tst_StockListView::returnOpensTheCurrentRow()
{
    Table table;
    table.fill(5);
    QSignalSpy entered(&table.view, &StockListView::keyEnter);
    QSignalSpy opened(&table.view, &StockListView::rowDoubleClicked);
    // With no current row the key is passed on as keyEnter with -1 and no row is opened.
    QTest::keyClick(&table.view, Qt::Key_Return);
    QCOMPARE(entered.size(), 1);
    QCOMPARE(entered.first().first().toInt(), -1);
    QCOMPARE(opened.size(), 0);

    table.view.setCurrentIndex(table.view.itemModel()->index(3, 0));
    // The keypad's Enter opens the current row and reports its index.
    QTest::keyClick(&table.view, Qt::Key_Enter);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toInt(), 3);
}

void tst_StockListView::functionKeysOnlyForStocks()
{
    Table table;
    RDQuoteSortDescModel index = MarketTest::stockRow(0);
    // This row differs from a stock row in its code alone, so the code is what makes the view hold
    // back the function key.
    index.dtSecCode = QStringLiteral("0105000001");
    table.view.addItem(index);
    table.view.addItem(MarketTest::stockRow(1));
    table.view.draw();
    QSignalSpy selected(&table.view, &StockListView::keyboardSelected);
    table.view.setCurrentIndex(table.view.itemModel()->index(0, 0));
    QTest::keyClick(&table.view, Qt::Key_F1);
    QCOMPARE(selected.size(), 0);
    table.view.setCurrentIndex(table.view.itemModel()->index(1, 0));
    QTest::keyClick(&table.view, Qt::Key_F5);
    QCOMPARE(selected.size(), 1);
    // The signal carries the row first and the key second, here row 1 and F5.
    QCOMPARE(selected.first().at(0).toInt(), 1);
    QCOMPARE(selected.first().at(1).toInt(), int(Qt::Key_F5));
}

void tst_StockListView::rowsOnScreen_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    QTest::newRow("a screen inside the list") << 100 << 10 << 10 << 20;
    // With row 85 on top only rows 85 to 99 are left, so 15 come back instead of the 20 that a
    // screen holds.
    QTest::newRow("the last screen") << 100 << 85 << 85 << 15;
    QTest::newRow("a list shorter than a screen") << 7 << 0 << 0 << 7;
    QTest::newRow("nothing stored") << 0 << 0 << 0 << 0;
}

void tst_StockListView::rowsOnScreen()
{
    QFETCH(int, stored);
    QFETCH(int, top);
    Table table;
    // A limit of 0 keeps the scroll below from turning a page (see scrollingPagesOn), so the
    // stored rows stay as filled.
    table.view.pageLimit = 0;
    table.fill(stored);
    table.view.setShowCount(20 * 26);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    // Row 85 of 100 can come to the top only if the viewport is at most 15 rows high, 390 pixels.
    // The check that follows fails if the scroll stopped short.
    table.view.verticalScrollBar()->setValue(top * 26);
    QCOMPARE(table.view.firstRowInView(), top);
    const QList<RDQuoteSortDescModel> shown = table.view.getPushItems();
    QTEST(int(shown.size()), "count");
    if (!shown.isEmpty()) {
        QFETCH(int, first);
        QCOMPARE(shown.first().dtSecCode, MarketTest::stockRow(first).dtSecCode);
    }
}

void tst_StockListView::drawSizesColumnsAndFrozenPart()
{
    Table table;
    RDQuoteSortDescModel longName = MarketTest::stockRow(1);
    longName.name = QStringLiteral("一个非常非常长的股票名称");
    table.view.addItem(MarketTest::stockRow(0));
    table.view.addItem(longName);
    table.view.draw();
    QCOMPARE(table.view.itemModel()->columnCount(), 27);
    QCOMPARE(table.view.columnWidth(0), 50);
    QCOMPARE(table.view.columnWidth(1), 75);
    const QFont font = quoteTableFont();
    // The name column is measured by the longest name in the table's font plus 30 pixels, and is
    // never narrower than 80.
    const int fitted = QFontMetrics(font).boundingRect(longName.name).width() + 30;
    QCOMPARE(table.view.columnWidth(2), qMax(80, fitted));
    QCOMPARE(table.view.getAdjustWidth(2), table.view.columnWidth(2));
    for (int c = 3; c < 27; ++c)
        QCOMPARE(table.view.columnWidth(c), 80);

    QTableView *frozen = table.view.frozenView();
    QCOMPARE(frozen->columnWidth(2), table.view.columnWidth(2));
    // The frozen view has the same 27 columns as the table and shows the first three by hiding the
    // others.
    for (int c = 0; c < 27; ++c)
        QCOMPARE(frozen->isColumnHidden(c), c >= 3);
    // Its width has to follow the fitted name column, or it would cover too much or too little of
    // the table beneath.
    QCOMPARE(frozen->width(), 50 + 75 + table.view.columnWidth(2));

    // A shorter list written over the rows measures again.
    table.view.clear();
    // clear empties the model and clearData the stored rows. Both are needed, or the long name
    // would still be there to be measured.
    table.view.clearData();
    table.fill(1);
    QCOMPARE(table.view.columnWidth(2),
        qMax(80, QFontMetrics(font).boundingRect(MarketTest::stockRow(0).name).width() + 30));
}

void tst_StockListView::clearAndClearData()
{
    Table table;
    table.fill(30);
    table.view.pageLimit = 4;
    table.view.startOffset = 200;
    // Takes away what is shown and goes back to the first offset, while the stored rows and the
    // page limit stay for the owner.
    table.view.clear();
    QCOMPARE(table.view.itemModel()->rowCount(), 0);
    QCOMPARE(table.view.startOffset, 0);
    QCOMPARE(table.view.loadedRowCount(), 0);
    QCOMPARE(table.view.storedRows().size(), 30);
    QCOMPARE(table.view.pageLimit, 4);

    table.fill(3, 30);
    // The counterpart of clear: the stored rows go, but the model keeps its 33 rows.
    table.view.clearData();
    QCOMPARE(table.view.storedRows().size(), 0);
    QCOMPARE(table.view.itemModel()->rowCount(), 33);
    table.view.addItem(MarketTest::stockRow(7));
    QCOMPARE(table.cell(0, -1).text, QStringLiteral("1"));
    // After clearData the stored rows count from 0 again, so the row just added is item 0, and
    // index 1 is already out of range.
    QCOMPARE(table.view.dataAtItem(0).dtSecCode, MarketTest::stockRow(7).dtSecCode);
    // An index outside the stored rows gives an item with an empty code, so a caller can test the
    // code.
    QVERIFY(table.view.dataAtItem(-1).dtSecCode.isEmpty());
    QVERIFY(table.view.dataAtItem(1).dtSecCode.isEmpty());
}

void tst_StockListView::newShareSortClicks()
{
    // The list gives the field of each column, so column 4 stands for field 10, the one the clicks
    // below sort by.
    Table table(true, { -1, 0, 1, 2, 10 });
    table.view.sortField = 10;
    table.view.initNewstockHeader();
    table.fill(5);
    QSignalSpy reloads(&table.view, &StockListView::reload);
    int rowsAtRequest = -1;
    connect(&table.view, &StockListView::reload, this,
        [&] { rowsAtRequest = table.view.itemModel()->rowCount(); });
    table.view.clickNewStockSection(0);
    QCOMPARE(reloads.size(), 0);
    // Field 10 is already the sort field, yet the first click starts descending. The second one
    // turns it to ascending.
    table.view.clickNewStockSection(4);
    QCOMPARE(table.view.sortField, 10);
    QCOMPARE(table.view.sortDirection, 0);
    // Here the rows go before the request, the reverse of clickSection, where they are still in
    // the model when reload is emitted.
    QCOMPARE(rowsAtRequest, 0);
    table.view.clickNewStockSection(4);
    QCOMPARE(table.view.sortDirection, 1);
    QCOMPARE(reloads.size(), 2);
}

void tst_StockListView::rightClickFillsAndOpensTheMenu()
{
    Table table;
    table.fill(5);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    int menuRow = -1;
    // The view asks its owner to fill the menu before it opens. Clearing it first keeps the
    // entries of an earlier opening from piling up.
    connect(&table.view, &StockListView::loadMenu, this, [&](QModelIndex &index) {
        menuRow = index.row();
        table.view.clearMenu();
        auto *sub = new QMenu(QStringLiteral("子菜单"), table.view.contextMenu());
        sub->addAction(QStringLiteral("一"));
        table.view.addSubAction(new QAction(QStringLiteral("动作"), table.view.contextMenu()));
        table.view.addSubMenu(sub);
    });
    QStringList seen;
    // Set before the call because slotContextMenu has to stay inside the open menu for this to
    // work: seen is compared as soon as it returns. Closing the menu here is what lets it return.
    QTimer::singleShot(0, this, [&] {
        QMenu *menu = table.view.contextMenu();
        QTRY_VERIFY(menu->isVisible());
        for (QAction *action : menu->actions())
            seen << action->text();
        menu->close();
    });
    const QRect cell = table.view.visualRect(table.view.itemModel()->index(2, 5));
    table.view.slotContextMenu(cell.center());
    QCOMPARE(menuRow, 2);
    QCOMPARE(seen, QStringList({ QStringLiteral("动作"), QStringLiteral("子菜单") }));

    // Opened again: the first opening's sub-menu goes.
    QPointer<QMenu> first = table.view.contextMenu()->findChild<QMenu *>();
    QTimer::singleShot(0, this, [&] { table.view.contextMenu()->close(); });
    table.view.slotContextMenu(cell.center());
    // QTRY_VERIFY keeps the event loop turning, so a deletion put off to the loop is seen as well.
    QTRY_VERIFY(!first);

    // Over no cell nothing happens.
    menuRow = -1;
    // Five rows of 26 pixels end at 130, so a point just above the bottom of a taller viewport
    // lies below the last row.
    table.view.slotContextMenu(QPoint(5, table.view.viewport()->height() - 2));
    QCOMPARE(menuRow, -1);
}

void tst_StockListView::multiStocksCarriesRowsAndCurrentRow()
{
    Table table;
    table.fill(6);
    // Makes row 4 the current one, which multiStocks then hands on along with the rows.
    table.view.rowClicked(table.view.itemModel()->index(4, 0));
    struct Shown
    {
        MultiStocksType type;
        int rows;
        int current;
    };
    QList<Shown> shown;
    connect(&table.view, &StockListView::multistockviewShow, this,
        [&](MultiStocksType type, QList<RDQuoteSortDescModel> rows, int current) {
            shown.append({ type, int(rows.size()), current });
        });
    table.view.multiStocks(MultiStocks9);
    // Called without a type, the view reports MultiStocks4.
    table.view.multiStocks();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).type, MultiStocks9);
    QCOMPARE(shown.at(0).rows, 6);
    QCOMPARE(shown.at(0).current, 4);
    QCOMPARE(shown.at(1).type, MultiStocks4);
}

void tst_StockListView::clicksInTheFirstColumnsNeverShiftSideways()
{
    Table table;
    table.fill(5);
    QVERIFY(table.showNarrow());
    // Brings a far column into view first, so that there is a sideways position to lose.
    table.view.scrollTo(table.view.itemModel()->index(0, 20));
    const int scrolled = table.view.horizontalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // Column 2 belongs to the frozen part and is in view whatever the scroll position. Scrolling
    // to it must not pull the other columns back.
    table.view.scrollTo(table.view.itemModel()->index(0, 2));
    QCOMPARE(table.view.horizontalScrollBar()->value(), scrolled);
    // The frozen part stays over the left edge.
    QCOMPARE(table.view.frozenView()->x(), table.view.frameWidth());
}

// A wheel turned with Shift held moves the list sideways by whole columns, over the frozen
// columns too, and leaves its rows where they were; without Shift it moves the rows.
void tst_StockListView::shiftWheelScrollsSideways()
{
    Table table;
    table.fill(100);
    QVERIFY(table.showNarrow());
    QScrollBar *columns = table.view.horizontalScrollBar();
    QScrollBar *rows = table.view.verticalScrollBar();
    QVERIFY(columns->maximum() > 0 && rows->maximum() > 0);
    // Sends a vertical wheel turn straight to the given widget; 120 is one notch, and a negative
    // count moves towards the end. sendEvent returns after the event is handled, so the scroll
    // bars can be read at once.
    const auto turn = [](QWidget *over, int notches, Qt::KeyboardModifiers modifiers) {
        const QPoint at = over->rect().center();
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };
    // Where a column's left edge meets the frozen part's right edge.
    int frozen = 0;
    for (int column = 0; column < 3; ++column)
        frozen += table.view.columnWidth(column);
    // True when a column starts exactly at the frozen part's right edge, so that none is half
    // hidden beneath it. columnAt gives -1 past the last column, which is ruled out first.
    const auto columnAtTheEdge = [&] {
        return table.view.columnAt(frozen) >= 0
            && table.view.columnViewportPosition(table.view.columnAt(frozen)) == frozen;
    };
    // The frozen view lies over the table and gets its own wheel events, so both viewports go
    // through the same steps from the same start.
    for (QWidget *over : { table.view.viewport(), table.view.frozenView()->viewport() }) {
        columns->setValue(0);
        rows->setValue(0);
        const int first = table.view.columnAt(frozen);
        turn(over, -1, Qt::ShiftModifier);
        QCOMPARE(table.view.columnAt(frozen), first + 1);
        QVERIFY(columnAtTheEdge());
        turn(over, -1, Qt::ShiftModifier);
        QCOMPARE(table.view.columnAt(frozen), first + 2);
        turn(over, 1, Qt::ShiftModifier);
        QCOMPARE(table.view.columnAt(frozen), first + 1);
        QVERIFY(columnAtTheEdge());
        QCOMPARE(rows->value(), 0);
        const int sideways = columns->value();
        // The same turn without Shift moves the rows and must keep the sideways position reached
        // above.
        turn(over, -1, Qt::NoModifier);
        QVERIFY(rows->value() > 0);
        QCOMPARE(columns->value(), sideways);
        // The frozen part scrolls its rows on its own bar, which has to match the table's, or its
        // names would stand beside other stocks' figures.
        QCOMPARE(table.view.frozenView()->verticalScrollBar()->value(), rows->value());
    }
}

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_StockListView)
#include "tst_stocklistview.moc"
