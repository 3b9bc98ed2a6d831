// The dragon-tiger page against the local server: the start (dates, list, first detail), the
// delayed detail of quick row moves, the 17:00 refresh, local sorting, dates, double clicks and
// the column widths.

#include "common/testcase.h"
#include "discovertesting.h"
#include "fixtures/lhbfixtures.h"
#include "ui/discover/lhbdepartmentlist.h"
#include "ui/discover/lhbdetailview.h"
#include "ui/discover/lhbview.h"
#include "ui/market/stockheaderview.h"
#include "widgets/calendarwidget.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

// The request names by which the tests count, wait for, read back and answer the page's traffic.
const QString kDates = QStringLiteral("getLHBHistoryDateList");
const QString kList = QStringLiteral("getLHBStockListExt");
const QString kDetail = QStringLiteral("getLHBStockDetailExt");

} // namespace

// Most tests start from openPage(), take a request count, act on the page, wait for the traffic to
// end and compare the count with the first one. Only differences are compared, so requests made by
// earlier tests do not matter. init() sets the clock before each test, and cleanup() destroys the
// page after it.
class tst_LHBView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_servers.stop(); }
    void init();
    void cleanup();

    void startSettles();
    void quickRowMovesAskOnce();
    void connectionsAskOnlyWhenShown_data();
    void connectionsAskOnlyWhenShown();
    void refreshAtFive_data();
    void refreshAtFive();
    void sortDirections_data();
    void sortDirections();
    void tiedRowsKeepTheirOrder_data();
    void tiedRowsKeepTheirOrder();
    void dateChoiceAndDoubleClick();
    void failedListChangesNothing();
    void columnsStretchAbove860_data();
    void columnsStretchAbove860();
    void detailSizedFromThePage_data();
    void detailSizedFromThePage();

private:
    // A page shown and settled on the newest list, its first row's detail shown.
    void openPage();

    Servers m_servers;
    // Empty until openPage() fills it and emptied again by cleanup(), so no page lives on into the
    // next test. refreshAtFive() uses a page of its own and leaves this one empty.
    std::unique_ptr<LHBView> m_page;
};

void tst_LHBView::initTestCase()
{
    QVERIFY(m_servers.start());
}

void tst_LHBView::init()
{
    if (!startStep())
        return;

    // Half past three is well away from the 17:00 refresh, so a timer tick during a test adds no
    // request for dates. refreshAtFive() sets its own time.
    serverClock().setChinaTime(15, 30);
}

void tst_LHBView::cleanup()
{
    const auto step = endStep();

    // The page goes before the wait, so it can ask for nothing new while the remaining traffic
    // ends, and the next test starts from a quiet server.
    m_page.reset();
    m_servers.tcp.waitForQuiet();
}

void tst_LHBView::openPage()
{
    m_page = std::make_unique<LHBView>();
    m_page->resize(1200, 700);
    // Counted before the page is shown, so the first detail request is noticed however early it
    // comes.
    const int details = m_servers.tcp.count(kDetail);
    m_page->show();
    m_page->getLHBDate();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->rows().isEmpty(), BoxTesting::Server::TIMEOUT);
    QVERIFY(m_servers.tcp.waitForCount(kDetail, details + 1));
    // The request reaching the server is not enough: the buy list having a model shows that the
    // departments have come back and are on the page.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->detailView()->buyList()->model(), BoxTesting::Server::TIMEOUT);
    // Half a second of quiet is longer than the 300 ms by which row moves are delayed, so no late
    // detail request slips into the counts a test takes next.
    m_servers.tcp.waitForQuiet(500);
}

// Dates (1990, 2020), then the newest list, shown by 涨跌幅 descending, and its first row's
// departments.
void tst_LHBView::startSettles()
{
    const int dates = m_servers.tcp.count(kDates);
    const int lists = m_servers.tcp.count(kList);
    openPage();
    // The page is both shown and asked directly for its dates in openPage(), so more than one
    // request for them is allowed. The list must still be asked for exactly once.
    QVERIFY(m_servers.tcp.count(kDates) >= dates + 1);
    const auto dateRequest
        = decodeRequest<LHBHistoryDateReq>(m_servers.tcp.requests(kDates).last());
    QCOMPARE(dateRequest.iStartYear, 1990);
    QCOMPARE(dateRequest.iEndYear, 2020);
    QCOMPARE(m_servers.tcp.count(kList), lists + 1);
    QCOMPARE(decodeRequest<LHBStockListReq>(m_servers.tcp.requests(kList).last()).sDate,
        QStringLiteral("2020-08-13"));
    QCOMPARE(m_page->selectedDate(), QStringLiteral("2020-08-13"));
    QCOMPARE(m_page->dateButton()->text(), QStringLiteral("2020-08-13"));
    QCOMPARE(m_page->calendar()->maxDate, QDate(2020, 8, 13));

    // Every stock the server lists for the day, by change.
    LHBStockListReq listed;
    listed.sDate = QStringLiteral("2020-08-13");
    // The expected number comes from the fixture itself, so the test holds when the fixture's
    // stocks change. The check that it is above zero keeps two empty lists from passing as equal.
    const int count
        = int(Fixtures::lhbStockListReply(listed, Fixtures::MarketClock {}).vStockList.size());
    QVERIFY(count > 0);
    const QList<LHBStockListItem> &rows = m_page->rows();
    QCOMPARE(rows.size(), count);
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i - 1).dZhangdiefu >= rows.at(i).dZhangdiefu);
    QCOMPARE(m_page->listView()->storedDragonTigerRows().size(), count);
    QCOMPARE(m_page->listView()->loadedRowCount(), count);
    // Field 3 is the change, shown in section 4 of the table: for the sortable columns the field
    // is one less than the section. Direction 0 is descending, as the loop above has checked on
    // the rows.
    QCOMPARE(m_page->listView()->sortField, 3);
    QCOMPARE(m_page->listView()->sortDirection, 0);

    const auto detail = decodeRequest<LHBStockDetailExtReq>(m_servers.tcp.requests(kDetail).last());
    QCOMPARE(detail.sDtSecCode, rows.first().sDtSecCode);
    QCOMPARE(detail.sDate, QStringLiteral("2020-08-13"));
    QCOMPARE(m_page->detailView()->stockItem().sDtSecCode, rows.first().sDtSecCode);
    QCOMPARE(m_page->detailView()->reasonType(), rows.first().eReasonType);
    QCOMPARE(m_page->detailView()->buyList()->model()->rowCount(), 5);
    QCOMPARE(m_page->getSelectedStock().sDtSecCode, rows.first().sDtSecCode);
}

// Moving over several rows within 300 ms asks once, for the last row.
void tst_LHBView::quickRowMovesAskOnce()
{
    openPage();
    const int before = m_servers.tcp.count(kDetail);
    // The three moves follow each other with no wait between them, so they all fall within the
    // delay, and only row 3 may be asked for.
    for (int row : { 1, 2, 3 })
        m_page->listView()->selectRow(row);
    QVERIFY(m_servers.tcp.waitForCount(kDetail, before + 1));
    // The first request ends the wait above. These further 600 ms give a wrong second one time to
    // arrive before the count is compared.
    m_servers.tcp.waitForQuiet(600);
    QCOMPARE(m_servers.tcp.count(kDetail), before + 1);
    const QString third = m_page->rows().at(3).sDtSecCode;
    QCOMPARE(decodeRequest<LHBStockDetailExtReq>(m_servers.tcp.requests(kDetail).last()).sDtSecCode,
        third);
    QCOMPARE(m_page->detailView()->stockItem().sDtSecCode, third);
    QCOMPARE(m_page->getSelectedStock().sDtSecCode, third);
}

void tst_LHBView::connectionsAskOnlyWhenShown_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("page shown") << true;
    QTest::newRow("page hidden") << false;
}

// Each time the source connection comes up the page in sight asks again for its dates and list;
// a hidden page asks for nothing then, and once for each when it is next shown.
void tst_LHBView::connectionsAskOnlyWhenShown()
{
    QFETCH(bool, shown);
    constexpr int kConnections = 2;
    openPage();
    if (!shown)
        m_page->hide();
    m_servers.tcp.waitForQuiet(500);
    const int dates = m_servers.tcp.count(kDates);
    const int lists = m_servers.tcp.count(kList);
    // Gives the requests for dates and for lists made since the two counts above, read afresh at
    // each call, so one comparison covers both.
    const auto asked = [&] {
        return QList<int> { m_servers.tcp.count(kDates) - dates,
            m_servers.tcp.count(kList) - lists };
    };

    // Created before the first connection is closed, so no signal is missed.
    QSignalSpy connected(SourceManager::instance(), &SourceManager::sourceConnected);
    for (int i = 1; i <= kConnections; ++i) {
        // Closing the connections makes the client connect again. Waiting until the spy holds i
        // signals makes sure that this round's connection is up before the next round closes it.
        m_servers.tcp.server->closeAllConnections();
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), i, BoxTesting::Server::TIMEOUT);
        if (shown)
            QVERIFY(m_servers.tcp.waitForCount(kList, lists + i));
        // A hidden page gets this quiet time as well; without it, a request it should not make
        // could arrive after the comparison.
        m_servers.tcp.waitForQuiet(500);
    }
    // With two connections a page in sight must have asked twice for each, and a hidden page not
    // at all.
    const int each = shown ? kConnections : 0;
    QCOMPARE(asked(), (QList<int> { each, each }));
    if (shown)
        return;

    // The two connections missed while hidden are made up for by a single request for dates and a
    // single one for the list, not by one for each connection.
    m_page->show();
    QVERIFY(m_servers.tcp.waitForCount(kList, lists + 1));
    m_servers.tcp.waitForQuiet(500);
    QCOMPARE(asked(), (QList<int> { 1, 1 }));
}

// The rows stand on both sides of each end of the minute: 17:00:00 and 17:00:59 ask once, while
// one second before the first and one second after the second ask for nothing.
void tst_LHBView::refreshAtFive_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("requests");
    QTest::newRow("16:59:59") << QTime(16, 59, 59) << 0;
    QTest::newRow("17:00:00") << QTime(17, 0, 0) << 1;
    QTest::newRow("17:00:59") << QTime(17, 0, 59) << 1;
    QTest::newRow("17:01:00") << QTime(17, 1, 0) << 0;
}

// The tick asks for the dates only during the minute 17:00 of the server's China time.
void tst_LHBView::refreshAtFive()
{
    QFETCH(QTime, time);
    // This page is never shown, and its timer slot is called directly, so the one difference
    // between the rows is the server's clock.
    LHBView page;
    serverClock().setChinaTime(time.hour(), time.minute(), time.second());
    // Traffic left from building the page or from before must end first, or it would be counted as
    // the tick's own.
    m_servers.tcp.waitForQuiet();
    const int before = m_servers.tcp.count(kDates);
    page.onDateListTimerOut();
    m_servers.tcp.waitForQuiet();
    QTEST(m_servers.tcp.count(kDates) - before, "requests");
}

// The clicks are table sections, the field is the sort key they lead to. In { 4, 5, 5 } the 4
// turns the starting field 3 to ascending, the first 5 starts field 4 descending and the second
// turns it to ascending, giving field 4 and direction 1.
void tst_LHBView::sortDirections_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("direction");
    // Direction 1 ascending, 0 descending.
    QTest::newRow("start") << QList<int>() << 3 << 0;
    QTest::newRow("涨跌幅 again turns it round") << QList<int> { 4 } << 3 << 1;
    QTest::newRow("a new column starts descending") << QList<int> { 4, 5 } << 4 << 0;
    QTest::newRow("then ascending") << QList<int> { 4, 5, 5 } << 4 << 1;
    // The 4 turns field 3 to ascending; the clicks on 3 and 0 must then leave both the field and
    // the direction alone.
    QTest::newRow("类型 and the row number sort nothing") << QList<int> { 4, 3, 0 } << 3 << 1;
    QTest::newRow("code") << QList<int> { 1 } << 0 << 0;
    QTest::newRow("name") << QList<int> { 2, 2 } << 1 << 1;
    QTest::newRow("turnover") << QList<int> { 6 } << 5 << 0;
    QTest::newRow("net buying") << QList<int> { 7, 7 } << 6 << 1;
    QTest::newRow("net buying ratio") << QList<int> { 8 } << 7 << 0;
}

void tst_LHBView::sortDirections()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, field);
    QFETCH(int, direction);
    openPage();
    for (int column : clicks)
        m_page->clickSection(column);
    QCOMPARE(m_page->listView()->sortField, field);
    QCOMPARE(m_page->listView()->sortDirection, direction);
    // The header holds its own sort field and direction, apart from the list's, and the two must
    // agree after each run of clicks.
    const auto *header = qobject_cast<StockHeaderView *>(m_page->listView()->horizontalHeader());
    QCOMPARE(header->sortField, field);
    QCOMPARE(header->sortDirection, direction);

    // Gives the value by which a row should have been sorted. The code is compared without its
    // first four characters, so 0101600519 counts as 600519. The price is turned into a double so
    // that every number takes the same branch of the comparison below.
    auto key = [field](const LHBStockListItem &row) -> QVariant {
        switch (field) {
        case 0:
            return row.sDtSecCode.mid(4);
        case 3:
            return row.dZhangdiefu;
        case 4:
            return double(row.fNow);
        case 5:
            return row.dAmount;
        case 6:
            return row.dNetBuyAmount;
        case 7:
            return row.dNetBuyRatio;
        default:
            return QVariant();
        }
    };
    const QList<LHBStockListItem> &rows = m_page->rows();
    // Comparing neighbours is enough to prove the whole order, and equal values are allowed in
    // both directions. Names, field 1, are left out of this comparison; for them the sort state
    // and the table's order are checked.
    for (int i = 1; i < rows.size() && field != 1; ++i) {
        const QVariant a = key(rows.at(i - 1));
        const QVariant b = key(rows.at(i));
        const bool ordered = a.type() == QVariant::String
            ? (direction == 1 ? a.toString() <= b.toString() : a.toString() >= b.toString())
            : (direction == 1 ? a.toDouble() <= b.toDouble() : a.toDouble() >= b.toDouble());
        QVERIFY2(ordered, qPrintable(QStringLiteral("rows %1, %2").arg(i - 1).arg(i)));
    }
    // The table shows the rows in the page's order.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(
            m_page->listView()->storedDragonTigerRows().at(i).sDtSecCode, rows.at(i).sDtSecCode);
    // The first row's departments are asked again.
    QTRY_COMPARE_WITH_TIMEOUT(
        decodeRequest<LHBStockDetailExtReq>(m_servers.tcp.requests(kDetail).last()).sDtSecCode,
        rows.first().sDtSecCode, BoxTesting::Server::TIMEOUT);
}

void tst_LHBView::tiedRowsKeepTheirOrder_data()
{
    QTest::addColumn<int>("section");
    QTest::newRow("涨跌幅 turned round") << 4;
    QTest::newRow("code") << 1;
    QTest::newRow("name") << 2;
    QTest::newRow("price") << 5;
}

// One stock listed for several reasons has equal code, name, change and price in each listing.
// Such rows keep the server's order when the list comes in, and on both clicks of a header; the
// first of them decides which reason the detail shows.
void tst_LHBView::tiedRowsKeepTheirOrder()
{
    QFETCH(int, section);
    openPage();
    WireLog log;
    // A different day is chosen so that the page asks for a list, which the test then answers with
    // rows of its own.
    m_page->on_calendar_clicked(QDate(2020, 8, 12));
    LHBStockListRsp reply;
    reply.sExtra0 = QStringLiteral("2020-08-12");
    QList<double> serverOrder;
    for (int i = 0; i < 12; ++i) {
        LHBStockListItem listing;
        listing.sDtSecCode = QStringLiteral("0101600519");
        listing.sSecName = QStringLiteral("博岳A");
        // Even listings are for one day and odd ones for three days, so the first listing, number
        // 0, is a one-day one. The last check of the test relies on this.
        listing.eReasonType = i % 2 == 0 ? E_LHB_REASON_ONE_DAY : E_LHB_REASON_THREE_DAYS;
        listing.fNow = 20.5f;
        listing.dZhangdiefu = 0.1;
        // The amounts are all different and out of order: 7 and 12 share no factor, so i = 0, 1,
        // 2, 3 give 1, 8, 3 and 10 times ten million. A sort that used the amount to settle ties
        // would change the order and be noticed.
        listing.dAmount = double((i * 7) % 12 + 1) * 1e7;
        listing.dExtra6 = i; // tells the listings apart
        reply.vStockList.append(listing);
        serverOrder << listing.dExtra6;
    }
    QVERIFY(log.answer(kList, reply));
    const auto shownOrder = [this] {
        QList<double> order;
        for (const LHBStockListItem &row : m_page->rows())
            order << row.dExtra6;
        return order;
    };
    QCOMPARE(shownOrder(), serverOrder);
    // The two clicks sort once in each direction. Making one direction by turning the other's
    // result round would show the listings as 11 to 0 and fail here.
    m_page->clickSection(section);
    QCOMPARE(shownOrder(), serverOrder);
    m_page->clickSection(section);
    QCOMPARE(shownOrder(), serverOrder);
    QCOMPARE(m_page->detailView()->reasonType(), int(E_LHB_REASON_ONE_DAY));
}

void tst_LHBView::dateChoiceAndDoubleClick()
{
    openPage();
    // Set up before the date is chosen, so the reply to that choice cannot be missed.
    ReplyWatcher replies;
    const int lists = m_servers.tcp.count(kList);
    m_page->showCalender();
    QVERIFY(m_page->calendar()->isVisible());
    // It opens on the month of the newest list, not on the machine's month.
    QCOMPARE(m_page->calendar()->shownYear(), 2020);
    QCOMPARE(m_page->calendar()->shownMonth(), 8);
    m_page->on_calendar_clicked(QDate(2020, 8, 12));
    QVERIFY(m_page->calendar()->isHidden());
    QCOMPARE(m_page->dateButton()->text(), QStringLiteral("2020-08-12"));
    QVERIFY(m_servers.tcp.waitForCount(kList, lists + 1));
    QCOMPARE(decodeRequest<LHBStockListReq>(m_servers.tcp.requests(kList).last()).sDate,
        QStringLiteral("2020-08-12"));
    // The count above only shows that the server has been asked. The rows used below are those of
    // the new day once its reply is in.
    QVERIFY(replies.waitFor(kList));
    // The sort chosen for one day holds for the next.
    QCOMPARE(m_page->listView()->sortField, 3);

    QSignalSpy opened(m_page.get(), &LHBView::gotoQuotePanelByStockcode);
    // Row 2 exists, while -1 and the number of rows lie just outside the two ends and must open
    // nothing, so exactly one signal is expected.
    m_page->doubleClickedStockList(2);
    m_page->doubleClickedStockList(-1);
    m_page->doubleClickedStockList(m_page->rows().size());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), m_page->rows().at(2).sDtSecCode);
    // The signal carries the full ten-character code, with the four leading characters that
    // sorting by code leaves out.
    QCOMPARE(opened.first().first().toString().size(), 10);

    // Hidden and shown again, the page goes back to the newest day.
    m_page->hide();
    m_page->show();
    QTRY_COMPARE_WITH_TIMEOUT(
        m_page->selectedDate(), QStringLiteral("2020-08-13"), BoxTesting::Server::TIMEOUT);
}

// A list the server could not give (status -1) leaves the page as it was.
void tst_LHBView::failedListChangesNothing()
{
    openPage();
    // A copy, so it keeps the old rows even if the page's own list is replaced by the reply.
    const QList<LHBStockListItem> before = m_page->rows();
    const QString detail = m_page->detailView()->stockItem().sDtSecCode;
    ReplyWatcher replies;
    // An invalid date goes through the same slot as a real choice and brings the failing reply.
    // The wait that follows matters: before the reply the page would be unchanged in any case.
    m_page->on_calendar_clicked(QDate());
    QVERIFY(replies.waitFor(kList));
    QCOMPARE(m_page->rows().size(), before.size());
    QCOMPARE(m_page->listView()->storedDragonTigerRows().size(), before.size());
    QCOMPARE(m_page->detailView()->stockItem().sDtSecCode, detail);
}

void tst_LHBView::columnsStretchAbove860_data()
{
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("860 px") << 860 << false;
    QTest::newRow("861 px") << 861 << true;
}

void tst_LHBView::columnsStretchAbove860()
{
    QFETCH(int, listWidth);
    QFETCH(bool, stretched);
    openPage();
    const int detail = m_page->detailView()->width();
    // The page gets the list's width, the panel's and one spare pixel. The panel's width was read
    // at 1200 pixels, so it has to stay the same at the new size, as it does while its least width
    // is above its share of the page, int(0.325 * 1200) = 390 at the first size.
    m_page->resize(listWidth + detail + 1, 700);
    QCOMPARE(m_page->listView()->width(), listWidth);
    // The panel starts where the list ends and lies below the top 28 pixels, which leaves 700 - 28
    // = 672 for its height.
    QCOMPARE(m_page->detailView()->geometry(), QRect(listWidth, 28, detail, 672));
    QHeaderView *header = m_page->listView()->horizontalHeader();
    // These five sections share the extra width above the limit; the four in the next loop keep
    // their widths in both cases.
    for (int section : { 3, 4, 5, 6, 7 })
        QCOMPARE(header->sectionResizeMode(section) == QHeaderView::Stretch, stretched);
    for (int section : { 0, 1, 2, 8 })
        QCOMPARE(header->sectionResizeMode(section), QHeaderView::Fixed);
    QCOMPARE(header->sectionSize(0), 50);
    QCOMPARE(header->sectionSize(1), 75);
    QCOMPARE(header->sectionSize(8), 140);
    if (!stretched) {
        // The widths belong to sections 3 to 7 in order, so entry 1, 80 pixels, is section 4,
        // which is checked again after the page is narrowed.
        const QList<int> widths { 60, 80, 80, 90, 140 };
        for (int i = 0; i < widths.size(); ++i)
            QCOMPARE(header->sectionSize(3 + i), widths.at(i));
    }
    // Narrowed again, the widths are fixed again.
    m_page->resize(700, 700);
    QCOMPARE(header->sectionResizeMode(4), QHeaderView::Fixed);
    QCOMPARE(header->sectionSize(4), 80);
}

// The shares of the four widths are 314, 397, 501 and 780 pixels, cut to whole numbers. For the
// rows to hold, the panel's least width must be above 397 and at most 501.
void tst_LHBView::detailSizedFromThePage_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<bool>("least");
    // The pages of 1024, 1280 and 1600 pixel windows, and one wider than any screen here.
    QTest::newRow("968") << 968 << true;
    QTest::newRow("1224") << 1224 << true;
    QTest::newRow("1544") << 1544 << false;
    QTest::newRow("2400") << 2400 << false;
}

// The detail panel takes its share of its page's width, never less than its figures need,
// whatever the screen: the same page on any screen looks the same.
void tst_LHBView::detailSizedFromThePage()
{
    QFETCH(int, pageWidth);
    QFETCH(bool, least);
    openPage();
    m_page->resize(pageWidth, 640);
    // Asked from the panel and not written as a number, since the space its figures need depends
    // on the fonts.
    const int needed = m_page->detailView()->minimumSizeHint().width();
    const int share = int(0.325 * pageWidth);
    QCOMPARE(needed > share, least);
    QCOMPARE(m_page->detailView()->width(), std::max(needed, share));
    QCOMPARE(LHBView::detailWidthFor(pageWidth, needed), std::max(needed, share));
    // One pixel of the page is given to neither part. The panel starts right at the list's edge,
    // so that pixel is at the page's right side.
    QCOMPARE(m_page->listView()->width(), pageWidth - m_page->detailView()->width() - 1);
    QCOMPARE(m_page->detailView()->x(), m_page->listView()->width());
}

VIROZ_DISCOVER_TEST_MAIN(tst_LHBView)
#include "tst_lhbview.moc"
