// The market centre in the main window: opened from the left bar in the page stack's place,
// function codes that open a board, the hot spots or a ranking, the routed keys (grid sizes,
// paging, Insert/Delete), pushes while the page is visible, the refresh stopped when the user
// leaves for the watch list, and the skin menu.

#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "domain/accountticket.h"
#include "domain/pushmessage.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "tars/basestream.h"
#include "ui/charts/multistocksview.h"
#include "ui/market/arrangeview.h"
#include "ui/market/itemdata.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/market/stocklistview.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

// Upper limit in milliseconds for each wait that uses it. The waits return as soon as their
// condition holds, so the full minute is spent only when a test is failing.
constexpr int kWait = 60000;

// True only when the source and quote connections are both up. The subscribe connection is not
// covered, so code that depends on pushes has to check for that itself.
bool connected()
{
    return SourceManager::instance()->isConnected() && QuoteManager::instance()->isConnected();
}

// Linear search that returns a copy of the first entry with this code and type 99, so an entry of
// another type sharing the code is passed over. Without a match the result is a default entry,
// which functionCodes() catches by comparing its code before using it.
SecCodeModel functionCode(const QString &code)
{
    for (const SecCodeModel &entry : CacheManager::instance()->keyboardEntries) {
        if (entry.type == 99 && entry.code == code)
            return entry;
    }
    return SecCodeModel();
}

} // namespace

// One server runs for the whole class, while init() and cleanup() give each test its own session
// and window. A test can therefore expect the market page not to exist until it opens it.
class tst_MainWindowMarket : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void leftBarOpensTheMarketCentre();
    void functionCodes_data();
    void functionCodes();
    void routedKeys();
    void backFromTheGridTheListLivesAgain();
    void pushesWhileVisible();
    void leavingStopsTheRefreshAndSkinsFollow();

private:
    // Returns null on failure instead of asserting, because QVERIFY returns void and cannot be
    // used in a function with a result. Callers must check the pointer first.
    PlateContainer *openMarket();

    SessionTesting::Fixture m_server;
    std::unique_ptr<MainWindow> m_window;
};

void tst_MainWindowMarket::initTestCase()
{
    QVERIFY(m_server.start());
}

void tst_MainWindowMarket::cleanupTestCase()
{
    m_server.stop();
}

void tst_MainWindowMarket::init()
{
    if (!startStep())
        return;

    SignInResult result;
    result.login.accountName = QStringLiteral("13800000001");
    result.account = new Account;
    result.account->iAccountId = 10001;
    result.account->sUserNumber = QStringLiteral("10001");
    // The ticket is issued for the id set on the account just above, so the two must stay the
    // same.
    result.ticket = m_server.newTicket(result.account->iAccountId);
    result.accessToken = QStringLiteral("token");
    SessionStart::begin(result);
    // The window is built only once both connections are up, so the requests it makes while
    // starting do not run ahead of them.
    QTRY_VERIFY_WITH_TIMEOUT(connected(), kWait);
    MainWindow::Platform platform;
    platform.device = std::make_shared<FixedDevice>(1);
    // The question callback answers -1 at once and the leave callback does nothing, so neither one
    // blocks or ends the test run.
    platform.question = [](QWidget *, const QString &, const QStringList &) { return -1; };
    platform.leave = [](int) {};
    m_window = std::make_unique<MainWindow>(platform);
    // leftBarOpensTheMarketCentre() computes its expected page rectangle from this size, so change
    // both together.
    m_window->resize(1280, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MainWindowMarket::cleanup()
{
    // Held in a local so that it lives until cleanup() returns, including an early return from the
    // wait at the end.
    const auto step = endStep();

    // The window goes first, while the session its widgets use still exists. The wait after the
    // session's end keeps the next init() from taking the old source connection for its new one.
    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), kWait);
}

PlateContainer *tst_MainWindowMarket::openMarket()
{
    m_window->quotePageclicked();
    PlatePanel *page = m_window->platePage();
    if (!page)
        return nullptr;
    PlateContainer *centre = page->container();
    // The page exists as soon as the slot returns, but its rows come from the server, so the event
    // loop runs until a full 100 are listed. On timeout the result is null.
    return QTest::qWaitFor([centre] { return centre->listRows().size() == 100; }, kWait) ? centre
                                                                                         : nullptr;
}

void tst_MainWindowMarket::leftBarOpensTheMarketCentre()
{
    // The page is created on first opening, so it must still be null here.
    QVERIFY(!m_window->platePage());
    PlateContainer *centre = openMarket();
    QVERIFY(centre);
    PlatePanel *page = m_window->platePage();
    QCOMPARE(m_window->currentPage(), int(MainWindow::QuotePage));
    QCOMPARE(m_window->pageStack()->currentWidget(), page);
    // Left bar 48 wide, bottom strip 26 high: the page starts at (48, 0) and measures 1232 by 774.
    QCOMPARE(QRect(page->mapTo(m_window.get(), QPoint(0, 0)), page->size()),
        QRect(48, 0, 1280 - 48, 800 - 26));
    QCOMPARE(centre->listRows().size(), 100);
    // The page's own style sheet parses: a rule written after it still takes effect (Qt drops
    // the whole of a sheet it cannot read, without a word).
    auto *probe = new QWidget(page);
    // The object name limits the added rule to the probe, so the rest of the page keeps its look,
    // even after the probe is deleted.
    probe->setObjectName(QStringLiteral("sheetProbe"));
    probe->setAttribute(Qt::WA_StyledBackground);
    probe->setGeometry(0, 0, 8, 8);
    page->setStyleSheet(
        page->styleSheet() + QStringLiteral("#sheetProbe{background-color:#010203;}"));
    QCOMPARE(probe->grab().toImage().pixelColor(4, 4), QColor(1, 2, 3));
    delete probe;
    // Opened again: the same page, its list asked for again.
    const int asked = centre->boardStockList()->storedRows().size();
    m_window->homePageclicked();
    m_window->quotePageclicked();
    QCOMPARE(m_window->platePage(), page);
    // Nothing waits between leaving and this check, so the rows must have been kept across the
    // trip to the home page, not loaded again.
    QCOMPARE(centre->boardStockList()->storedRows().size(), asked);
    QVERIFY(centre->refresh() && centre->refresh()->isActive());
}

void tst_MainWindowMarket::functionCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("set");

    // Each row gives a typed code, then the mode and board set it must lead to: 69, for example,
    // has to end in mode 3 with set 1.
    QTest::newRow("深A") << "63" << 1 << 3;
    QTest::newRow("科创板") << "67" << 1 << 6;
    QTest::newRow("hot spots") << "69" << 3 << 1;
    QTest::newRow("沪深B股 rankings") << "81" << 4 << 8;
}

void tst_MainWindowMarket::functionCodes()
{
    QFETCH(QString, code);
    const SecCodeModel entry = functionCode(code);
    QCOMPARE(entry.code, code);
    // The page has not been opened in this test, so the code itself must create it and bring it to
    // the front, without any wait.
    m_window->searchComplete(entry);
    PlatePanel *page = m_window->platePage();
    QVERIFY(page);
    QCOMPARE(m_window->currentPage(), int(MainWindow::QuotePage));
    QTEST(page->container()->mode(), "mode");
    QTEST(page->container()->currentBoardSet(), "set");
}

void tst_MainWindowMarket::routedKeys()
{
    PlateContainer *centre = openMarket();
    QVERIFY(centre);
    StockListView *board = centre->boardStockList();
    // Both the grid and the Insert and Delete keys below work from this selection, which has to
    // survive the paging in between.
    board->selectRow(2);

    // Ctrl+9: the grid of nine charts, starting at the selected row.
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::ControlModifier);
    QVERIFY(m_window->keyPressed(&nine));
    QVERIFY(m_window->multiStocksView());
    QCOMPARE(m_window->pageStack()->currentWidget(), m_window->multiStocksView());
    QCOMPARE(m_window->multiStocksView()->cellCount(), 9);
    m_window->closeMultiStockView();
    QCOMPARE(m_window->currentPage(), int(MainWindow::QuotePage));

    // Page Down moves the list a screen on.
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QVERIFY(m_window->keyPressed(&pageDown));
    QTRY_VERIFY_WITH_TIMEOUT(board->firstRowInView() > 0, 60000);

    // Insert adds the selected stock to the watch list, Delete takes it out.
    const QString code = centre->listRows().at(2).dtSecCode;
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QVERIFY(m_window->keyPressed(&insert));
    QVERIFY(CacheManager::instance()->isStockIn(code));
    QVERIFY(m_window->keyPressed(&remove));
    QVERIFY(!CacheManager::instance()->isStockIn(code));

    // On another page the market keys are not the market centre's.
    m_window->homePageclicked();
    // False means the key was not taken; the same event was accepted while the market page was in
    // front.
    QVERIFY(!m_window->keyPressed(&pageDown));
}

void tst_MainWindowMarket::backFromTheGridTheListLivesAgain()
{
    PlateContainer *centre = openMarket();
    QVERIFY(centre);
    // Wait until the list holds codes, otherwise finding none after the grid opens would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!SubscribeManager::instance()->codesOf(centre).isEmpty(), kWait);
    QKeyEvent four(QEvent::KeyPress, Qt::Key_4, Qt::ControlModifier);
    QVERIFY(m_window->keyPressed(&four));
    QCOMPARE(m_window->pageStack()->currentWidget(), m_window->multiStocksView());
    // Covered by the grid, the list asks for nothing and holds no codes; the grid holds those of
    // its cells, rows of the list.
    QVERIFY(!centre->refresh());
    QVERIFY(SubscribeManager::instance()->codesOf(centre).isEmpty());
    const MultiStocksView *grid = m_window->multiStocksView();
    const QStringList cells = grid->shownCodes();
    QVERIFY(cells.size() >= 3);
    const QList<RDQuoteSortDescModel> &rows = centre->boardStockList()->storedRows();
    for (const QString &code : cells)
        QVERIFY(std::any_of(rows.begin(), rows.end(),
            [&code](const RDQuoteSortDescModel &row) { return row.dtSecCode == code; }));
    // List equality also compares order, so the codes must be held in the order of the cells.
    QCOMPARE(SubscribeManager::instance()->codesOf(grid), cells);

    int lists = 0;
    QStringList subscribed;
    // The lambda captures the counters by reference. Being declared after them, this object is
    // destroyed first and takes the connection with it.
    QObject context;
    connect(&m_server.tcp, &LocalServer::requestHandled, &context,
        [&](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &bytes) {
            if (function == QLatin1String("getPCQuoteSort"))
                ++lists;
            if (function != kDoSubscrible)
                return;
            SubInfoReq request;
            Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
            is.readField(0, request, true);
            // Only requests with operation 0 count as subscribing; the codes of other operations
            // are ignored.
            if (request.eOperation == 0)
                subscribed += request.vDtSecCode;
        });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    m_window->keyPressed(&escape);
    QCOMPARE(m_window->currentPage(), int(MainWindow::QuotePage));
    QVERIFY(SubscribeManager::instance()->codesOf(grid).isEmpty());
    // Back on the market centre: its list again at once, the refresh running, its codes pushed.
    QVERIFY(centre->refresh() && centre->refresh()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(lists >= 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!SubscribeManager::instance()->codesOf(centre).isEmpty(), kWait);
    // Read only after the new list request was seen and codes are held again, since a reload may
    // change which stock is first.
    const QString top = centre->boardStockList()->storedRows().first().dtSecCode;
    QTRY_VERIFY_WITH_TIMEOUT(subscribed.contains(top), kWait);
}

void tst_MainWindowMarket::pushesWhileVisible()
{
    PlateContainer *centre = openMarket();
    QVERIFY(centre);
    StockListView *board = centre->boardStockList();
    // A copy, not a reference, so both prices below are worked out from the original one even
    // after a push has changed the stored row.
    const RDQuoteSortDescModel first = board->storedRows().first();
    SecQuote quote;
    quote.sDtSecCode = first.dtSecCode;
    quote.fNow = first.now + 0.03f;
    quote.fOpen = first.open;
    quote.iTime = first.quoteTime;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(board->cellData(0, 3).text, QString::number(double(quote.fNow), 'f', 2));

    m_window->homePageclicked();
    // A different step from the first push, so the texts differ if this one is wrongly applied:
    // from 10.00 the cell would go from 10.03 to 10.07.
    quote.fNow = first.now + 0.07f;
    SubscribeManager::instance()->deliver({ quote }, true);
    QVERIFY(board->cellData(0, 3).text != QString::number(double(quote.fNow), 'f', 2));
    // A hidden market centre keeps no codes subscribed.
    QVERIFY(SubscribeManager::instance()->codesOf(centre).isEmpty());
}

void tst_MainWindowMarket::leavingStopsTheRefreshAndSkinsFollow()
{
    PlateContainer *centre = openMarket();
    QVERIFY(centre);
    QVERIFY(centre->refresh());
    m_window->myStockPageclicked();
    // The refresh object exists only while the market page is in front, so a null pointer here
    // means it has stopped.
    QVERIFY(!centre->refresh());

    m_window->quotePageclicked();
    QVERIFY(centre->refresh());
    m_window->typeCurrentSelect(1);
    PlatePanel *page = m_window->platePage();
    QVERIFY(page->tabs()->styleSheet().contains(QStringLiteral("#b00000")));
    // The buttons carry style sheets of their own, so the skin has to reach them separately from
    // the tab bar.
    QVERIFY(page->tabs()->findChildren<QPushButton *>().first()->styleSheet().contains(
        QStringLiteral("#b00000")));
    m_window->typeCurrentSelect(0);
    QVERIFY(page->tabs()->styleSheet().contains(QStringLiteral("#191e25")));
}

// The class with Q_OBJECT is defined in a .cpp file, so the .moc file must be included after it
// for the test to link.
QTEST_MAIN(tst_MainWindowMarket)
#include "tst_mainwindowmarket.moc"
