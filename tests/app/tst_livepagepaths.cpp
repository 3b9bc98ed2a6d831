// Every way to a list page against the local server, as a user takes it with the keyboard and the
// mouse: the left bar, a function code typed over the page, F6, a code chosen in the search's
// pop-up, back from the detail page and from the grid. The page shown asks once for its list and
// its codes' pushes, whoever showed it, and shows the market moving from then on. Each board and
// ranking code asks for its own list alone; F1 opens the trades of the shown code as it stands.

#include "app/keyboardfairy.h"
#include "app/livepagestesting.h"
#include "common/testcase.h"
#include "core/constants.h"
#include "core/globalapplication.h"
#include "domain/commonsearch.h"
#include "domain/pushmessage.h"
#include "domain/quotesort.h"
#include "domain/tick.h"
#include "login/sessionstart.h"
#include "ui/market/arrangeview.h"
#include "ui/market/itemdata.h"
#include "widgets/inputcontrol.h"
#include "widgets/mystockedit.h"
#include "widgets/searchlist.h"

#include <QKeySequence>
#include <QSet>
#include <QStandardItemModel>

#include <algorithm>

using namespace Viroz;
using namespace LivePagesTesting;

namespace {

enum class Page { Boards, Rankings, HotSpots, WatchList, Home };
enum class Path {
    LeftBar, // the page's button of the left bar
    Code, // its function code typed over the page shown, then Return
    FKey, // F6
    Search, // its function code typed, then its row of the search's pop-up clicked
    BackFromDetail, // the detail page opened from the page's list, then the page's way back
    BackFromGrid, // the multi-stock grid opened from the page's list, then Escape
    FKeyFromDetail, // the detail page opened from the page's list, then F6
};

// The visible texts of a table's rows on screen: what a user sees move.
QStringList visibleTexts(const QAbstractItemView *view)
{
    QStringList texts;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return texts;
    const int first = std::max(0, view->indexAt(QPoint(1, 1)).row());
    const int last = view->indexAt(QPoint(1, view->viewport()->height() - 2)).row();
    const int end = last < 0 ? model->rowCount() : last + 1;
    for (int row = first; row < end; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariant data = model->data(index, ItemDataRole);
            texts.append(data.canConvert<ItemData>() ? data.value<ItemData>().text
                                                     : model->data(index).toString());
        }
    }
    return texts;
}

} // namespace

class tst_LivePagePaths : public Viroz::Test::TestCase, public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { stopSession(); }
    void init();
    void cleanup();

    void everyWayToAListPageShowsItLive_data();
    void everyWayToAListPageShowsItLive();
    void boardCodeAsksForItsBoardAlone_data();
    void boardCodeAsksForItsBoardAlone();
    void searchOpensASecurityWithOneOfEach_data();
    void searchOpensASecurityWithOneOfEach();
    void stockJustWatchedChartsAtItsFiguresOnF6_data();
    void stockJustWatchedChartsAtItsFiguresOnF6();
    void sidePanelLeftBehindAsksNothing_data();
    void sidePanelLeftBehindAsksNothing();
    void signingInAsksOnceForEach_data();
    void signingInAsksOnceForEach();
    void tickWindowAsksOnceAndLeavesStraightBack();
    void pagesShownWhileDownAskOnceWhenBack_data();
    void pagesShownWhileDownAskOnceWhenBack();

private:
    // One key (a QKeySequence name) to the window that has the keyboard, through the application
    // object's hotkey routing.
    void press(const QString &key);
    // A function or security code typed over the page shown: the pop-up offers it first.
    bool typeCode(const QString &code);
    // Takes the page's way to a page from wherever the window stands.
    bool reach(Page page, Path path);
    // The page is on screen with its rows, and every request it made is answered.
    bool settledOn(Page page);
    // Leaves the page for the detail page of its keyboard list's current row, by Return.
    bool openDetailFromList();
    // The table whose rows show the page's figures, and the refresh timer that keeps them coming.
    QAbstractItemView *figuresOf(Page page) const;
    QTimer *refreshOf(Page page) const;
    // The watch-list page when it is the one shown.
    MyStocksPanel *watchPage() const;
    // The detail page shows the security it opened: the chart in front holds its data.
    bool detailShown() const;
    // The subscriptions the server received since the mark: each code with the number of
    // requests that subscribed it (or, cancelled, that cancelled it).
    QHash<QString, int> subscribedSinceMark(bool cancelled = false) const;
    // The functions of the replies the client took since the mark for one of the window ids.
    QStringList repliesSinceMark(const QSet<ulong> &windows) const;
    // The market lists' requests since the mark, oldest first.
    QList<RDQuoteSortReq> listsSinceMark() const;
    // How many requests since the mark a need names: "board n" or "rankings n" for the market
    // lists of board set n (a page of rows, a ranking block); "function" for every request of
    // the function; "function who" for those naming exactly the codes of who (-1 when who names
    // none); "doCommonSearch text" for the searches of text.
    int askedFor(const QString &need, const QMap<QString, QStringList> &who) const;

    int m_repliesMark = 0;

    QList<QPair<int, QByteArray>> m_subscriptions; // (index in records, request)
};

void tst_LivePagePaths::initTestCase()
{
    QVERIFY(startSession());
    connect(&m_session.fixture.tcp, &LocalServer::requestHandled, this,
        [this](LocalServer::Connection connection, const QString &, const QString &function,
            const QByteArray &request) {
            // After the session's own record of it.
            if (connection == LocalServer::Connection::Subscribe && function == kDoSubscrible)
                m_subscriptions.append({ int(m_session.records.size()) - 1, request });
        });
}

void tst_LivePagePaths::init()
{
    if (!startStep())
        return;

    QVERIFY(openWindow());
    static_cast<GlobalApplication *>(qApp)->setWindowInstance(m_window.get());
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_LivePagePaths::cleanup()
{
    const auto step = endStep();

    static_cast<GlobalApplication *>(qApp)->releaseWindowInstance();
    closeWindow();
}

void tst_LivePagePaths::press(const QString &key)
{
    const int combined = QKeySequence::fromString(key)[0];
    QVERIFY2(combined != 0, qPrintable(key));
    QWindow *target = QGuiApplication::focusWindow();
    if (!target)
        target = m_window->windowHandle();
    QTest::keyClick(target, Qt::Key(combined & ~Qt::KeyboardModifierMask),
        Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
}

bool tst_LivePagePaths::typeCode(const QString &code)
{
    for (const QChar digit : code)
        press(QString(digit));
    return QTest::qWaitFor(
        [this, code] {
            const QList<SecCodeModel> rows = m_window->keyboardFairy()->rows();
            return m_window->keyboardFairy()->isVisible() && !rows.isEmpty()
                && (rows.first().code == code || rows.first().dtSecCode.endsWith(code));
        },
        TIMEOUT);
}

QAbstractItemView *tst_LivePagePaths::figuresOf(Page page) const
{
    MainWindow &w = *m_window;
    switch (page) {
    case Page::Boards:
        return w.platePage() ? w.platePage()->container()->boardStockList() : nullptr;
    case Page::Rankings: {
        ArrangeView *rankings = w.platePage() ? w.platePage()->container()->rankingView() : nullptr;
        return rankings ? rankings->tables().value(0) : nullptr;
    }
    case Page::HotSpots:
        return w.platePage() ? w.platePage()->container()->hotSpotPlateList() : nullptr;
    case Page::WatchList:
        return watchPage() ? watchPage()->myStocksView()->table() : nullptr;
    case Page::Home:
        return w._getHomePage()->myStocksView()->table();
    }
    return nullptr;
}

QTimer *tst_LivePagePaths::refreshOf(Page page) const
{
    MainWindow &w = *m_window;
    switch (page) {
    case Page::Boards:
    case Page::Rankings:
    case Page::HotSpots:
        return w.platePage() ? w.platePage()->container()->refresh() : nullptr;
    case Page::WatchList:
        return watchPage() ? watchPage()->myStocksView()->refreshTimer() : nullptr;
    case Page::Home:
        return w._getHomePage()->timer();
    }
    return nullptr;
}

MyStocksPanel *tst_LivePagePaths::watchPage() const
{
    return qobject_cast<MyStocksPanel *>(m_window->pageStack()->currentWidget());
}

bool tst_LivePagePaths::settledOn(Page page)
{
    MainWindow &w = *m_window;
    const bool shown = QTest::qWaitFor(
        [&] {
            switch (page) {
            case Page::Boards:
            case Page::Rankings:
            case Page::HotSpots: {
                if (w.currentPage() != MainWindow::QuotePage)
                    return false;
                const PlateContainer *centre = w.platePage()->container();
                const int mode = page == Page::Boards ? 1 : page == Page::HotSpots ? 3 : 4;
                if (centre->mode() != mode)
                    return false;
                if (page == Page::HotSpots)
                    return !centre->hotSpotStockList()->storedRows().isEmpty()
                        && !centre->hotStockChart()->code().isEmpty();
                const auto *list = qobject_cast<const StockListView *>(figuresOf(page));
                return list && !list->storedRows().isEmpty();
            }
            case Page::WatchList: {
                MyStocksPanel *watch = watchPage();
                if (!watch)
                    return false;
                const MyStocksView *list = watch->myStocksView();
                return list->quoteModel()->rows.size() == 3 && list->getSelectedRow() >= 0
                    && watch->trendBox()->code() == list->getSelectedStock().dtSecCode
                    && !TrendViewTesting(watch->trendBox()->getTrendView()).trendList().isEmpty();
            }
            case Page::Home: {
                HomePanel *home = w._getHomePage();
                return w.currentPage() == MainWindow::HomePage
                    && home->myStocksView()->quoteModel()->rows.size() == 3
                    && !home->portlet(PortletOther)->getStockCode().isEmpty();
            }
            }
            return false;
        },
        TIMEOUT);
    return shown && m_session.settleRequests();
}

bool tst_LivePagePaths::detailShown() const
{
    const MainWindow &w = *m_window;
    if (!w.isQuotePageCurrent())
        return false;
    QuotePanel *page = w.quotePage();
    if (!page->klineView->isHidden())
        return !page->klineView->bars.isEmpty() && page->klineView->secCode == page->currentCode;
    return !TrendViewTesting(page->trendView).trendList().isEmpty()
        && page->trendView->dtSecCode == page->currentCode;
}

bool tst_LivePagePaths::openDetailFromList()
{
    press(QStringLiteral("Return"));
    return QTest::qWaitFor([this] { return detailShown(); }, TIMEOUT) && m_session.settleRequests();
}

bool tst_LivePagePaths::reach(Page page, Path path)
{
    MainWindow &w = *m_window;
    const int leftBar = page == Page::WatchList ? MainWindow::MyStockPage
        : page == Page::Home                    ? MainWindow::HomePage
                                                : MainWindow::QuotePage;
    const QString code = page == Page::Boards ? QStringLiteral("60")
        : page == Page::Rankings              ? QStringLiteral("80")
        : page == Page::HotSpots              ? QStringLiteral("69")
                                              : QStringLiteral("06");
    switch (path) {
    case Path::LeftBar:
    case Path::BackFromDetail:
        QTest::mouseClick(w.navigationButtons().at(leftBar), Qt::LeftButton);
        return true;
    case Path::Code:
        if (!typeCode(code))
            return false;
        press(QStringLiteral("Return"));
        return true;
    case Path::FKey:
    case Path::FKeyFromDetail:
        press(QStringLiteral("F6"));
        return true;
    case Path::Search: {
        if (!typeCode(code))
            return false;
        SearchList *rows = w.keyboardFairy()->list();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
            rows->visualRect(rows->model()->index(0, 0)).center());
        return true;
    }
    case Path::BackFromGrid:
        press(QStringLiteral("Escape"));
        return true;
    }
    return false;
}

QHash<QString, int> tst_LivePagePaths::subscribedSinceMark(bool cancelled) const
{
    QHash<QString, int> times;
    for (const auto &[arrival, bytes] : m_subscriptions) {
        if (arrival < m_mark)
            continue;
        const SubInfoReq request = HomeTesting::decodeRequest<SubInfoReq>(bytes);
        if ((request.eOperation != 0) != cancelled)
            continue;
        for (const QString &code : request.vDtSecCode)
            ++times[code];
    }
    return times;
}

QStringList tst_LivePagePaths::repliesSinceMark(const QSet<ulong> &windows) const
{
    QStringList functions;
    for (int i = m_repliesMark; i < m_session.replies.size(); ++i) {
        if (windows.contains(m_session.replies.at(i).second))
            functions.append(m_session.replies.at(i).first);
    }
    return functions;
}

QList<RDQuoteSortReq> tst_LivePagePaths::listsSinceMark() const
{
    const QString function = QStringLiteral("getPCQuoteSort");
    const QList<RDQuoteSortReq> lists = m_session.requests<RDQuoteSortReq>(function);
    return lists.mid(lists.size() - asked(function));
}

int tst_LivePagePaths::askedFor(const QString &need, const QMap<QString, QStringList> &who) const
{
    int n = 0;
    if (need.startsWith(QLatin1String("board ")) || need.startsWith(QLatin1String("rankings "))) {
        // A market list of that board set: a page of at least a hundred rows, or a ranking block
        // of ten.
        const bool rankingBlock = need.startsWith(QLatin1String("rankings "));
        const int set = need.mid(need.indexOf(QLatin1Char(' ')) + 1).toInt();
        for (const RDQuoteSortReq &request : listsSinceMark()) {
            n += request.eSortSet == set
                    && (rankingBlock ? request.iCount == 10 : request.iCount >= 100)
                ? 1
                : 0;
        }
        return n;
    }
    const int blank = need.indexOf(QLatin1Char(' '));
    const QString function = blank < 0 ? need : need.left(blank);
    if (function == QLatin1String("doCommonSearch") && blank >= 0) {
        const QList<CommonSearchReq> searches = m_session.requests<CommonSearchReq>(function);
        for (const CommonSearchReq &search : searches.mid(searches.size() - asked(function)))
            n += QString::fromStdString(search.sKeyWord) == need.mid(blank + 1) ? 1 : 0;
        return n;
    }
    const QStringList codes = blank < 0 ? QStringList() : who.value(need.mid(blank + 1));
    if (blank >= 0 && codes.isEmpty())
        return -1;
    return asked(function, codes);
}

void tst_LivePagePaths::everyWayToAListPageShowsItLive_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("path");
    // Shown before, and left for the home page (or, by the way back, for the detail page or the
    // grid): the page is there, hidden, in the mode the path asks for.
    QTest::addColumn<bool>("visited");
    // What the page must ask for: "function=n", or "function who=n" for the requests of function
    // that name exactly the codes of who (as the test reads them off the screen); the market
    // lists' requests by their board set and size.
    QTest::addColumn<QStringList>("needs");

    const int boards = int(Page::Boards);
    const int rankings = int(Page::Rankings);
    const int hotSpots = int(Page::HotSpots);
    const int watch = int(Page::WatchList);
    const int home = int(Page::Home);
    const QStringList board = { "board 1=1", "rankings 1=0" };
    const QStringList ranking = { "rankings 1=9", "board 1=0" };
    const QStringList hotSpot = { "board 100=1", "getPCQuotePlateStockListSort=1" };
    const QStringList watchList = { "getPCQuotePortfiliSort watch list=1", "getTrend watch chart=1",
        "getKLine watch chart=1" };
    const QStringList homePage = { "getPCQuotePortfiliSort watch tile=1",
        "getPCQuotePortfiliSort shanghai bar=1", "getPCQuotePortfiliSort shenzhen bar=1",
        "getPCQuotePortfiliSort linked window=1", "getTrend linked window=1" };

    QTest::newRow("boards: 行情 first") << boards << int(Path::LeftBar) << false << board;
    QTest::newRow("boards: 行情 again") << boards << int(Path::LeftBar) << true << board;
    QTest::newRow("boards: 60 again, the board shown before")
        << boards << int(Path::Code) << true << board;
    QTest::newRow("boards: 60 first") << boards << int(Path::Code) << false << board;
    QTest::newRow("boards: 60 picked in the search")
        << boards << int(Path::Search) << true << board;
    QTest::newRow("boards: back from the detail page")
        << boards << int(Path::BackFromDetail) << true << board;
    QTest::newRow("boards: back from the grid")
        << boards << int(Path::BackFromGrid) << true << board;
    QTest::newRow("rankings: 80 again, the board shown before")
        << rankings << int(Path::Code) << true << ranking;
    QTest::newRow("rankings: 80 first") << rankings << int(Path::Code) << false << ranking;
    QTest::newRow("rankings: 行情 again") << rankings << int(Path::LeftBar) << true << ranking;
    QTest::newRow("rankings: back from the detail page")
        << rankings << int(Path::BackFromDetail) << true << ranking;
    QTest::newRow("hot spots: 69 again") << hotSpots << int(Path::Code) << true << hotSpot;
    QTest::newRow("hot spots: 行情 again") << hotSpots << int(Path::LeftBar) << true << hotSpot;
    QTest::newRow("hot spots: back from the detail page")
        << hotSpots << int(Path::BackFromDetail) << true << hotSpot;
    QTest::newRow("watch list: 自选 first") << watch << int(Path::LeftBar) << false << watchList;
    QTest::newRow("watch list: 自选 again") << watch << int(Path::LeftBar) << true << watchList;
    QTest::newRow("watch list: F6 first") << watch << int(Path::FKey) << false << watchList;
    QTest::newRow("watch list: F6 again") << watch << int(Path::FKey) << true << watchList;
    QTest::newRow("watch list: 06 again") << watch << int(Path::Code) << true << watchList;
    QTest::newRow("watch list: 06 picked in the search")
        << watch << int(Path::Search) << true << watchList;
    QTest::newRow("watch list: back from the detail page")
        << watch << int(Path::BackFromDetail) << true << watchList;
    QTest::newRow("watch list: F6 from the detail page")
        << watch << int(Path::FKeyFromDetail) << true << watchList;
    QTest::newRow("home: 首页 again") << home << int(Path::LeftBar) << true << homePage;
    QTest::newRow("home: back from the detail page")
        << home << int(Path::BackFromDetail) << true << homePage;
}

void tst_LivePagePaths::everyWayToAListPageShowsItLive()
{
    QFETCH(int, page);
    QFETCH(int, path);
    QFETCH(bool, visited);
    QFETCH(QStringList, needs);
    const Page shown = Page(page);
    const Path way = Path(path);
    MainWindow &w = *m_window;
    QVERIFY(settledOn(Page::Home));

    if (visited) {
        // The page as the user left it: by its function code for a mode of the market centre,
        // else by the left bar.
        if (shown == Page::Rankings || shown == Page::HotSpots)
            QVERIFY(reach(shown, Path::Code));
        else if (shown != Page::Home)
            QVERIFY(reach(shown, Path::LeftBar));
        QVERIFY(settledOn(shown));
        if (way == Path::BackFromDetail || way == Path::FKeyFromDetail) {
            QVERIFY(openDetailFromList());
        } else if (way == Path::BackFromGrid) {
            press(QStringLiteral("Ctrl+4"));
            QTRY_VERIFY_WITH_TIMEOUT(
                w.multiStocksView() && w.multiStocksView()->isVisible(), TIMEOUT);
            QVERIFY(m_session.settleRequests());
        } else if (shown != Page::Home) {
            QTest::mouseClick(w.navigationButtons().at(MainWindow::HomePage), Qt::LeftButton);
            QVERIFY(settledOn(Page::Home));
        }
    }

    // From here on, what is asked for was asked for by the way back to the page.
    const QStringList heldBefore = SubscribeManager::instance()->subscribedCodes();
    QVERIFY(markWhenSettled());
    QVERIFY(reach(shown, way));
    // The refresh runs, and is stopped at once: what is counted below was asked for by the way
    // to the page, however slowly it comes.
    QTimer *refresh = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((refresh = refreshOf(shown)) && refresh->isActive(), TIMEOUT);
    QCOMPARE(refresh->interval(), 8000);
    refresh->stop();
    QTimer *tileRefresh
        = shown == Page::Home ? w._getHomePage()->myStocksView()->refreshTimer() : nullptr;
    if (tileRefresh) {
        QVERIFY(tileRefresh->isActive());
        tileRefresh->stop();
    }
    QVERIFY(settledOn(shown));
    m_session.waitForQuiet(800);

    // The codes each need names, as they stand on the screen now.
    QMap<QString, QStringList> who;
    if (shown == Page::WatchList) {
        MyStocksPanel *watch = watchPage();
        who.insert(QStringLiteral("watch list"), codesOfRows(watch->myStocksView()));
        who.insert(QStringLiteral("watch chart"), { watch->trendBox()->code() });
    }
    if (shown == Page::Home) {
        HomePanel *home = w._getHomePage();
        who.insert(QStringLiteral("watch tile"), codesOfRows(home->myStocksView()));
        who.insert(
            QStringLiteral("shanghai bar"), { home->portlet(PortletShanghaiBar)->getStockCode() });
        who.insert(
            QStringLiteral("shenzhen bar"), { home->portlet(PortletShenzhenBar)->getStockCode() });
        who.insert(
            QStringLiteral("linked window"), { home->portlet(PortletOther)->getStockCode() });
    }
    for (const QString &need : qAsConst(needs)) {
        const int equals = need.lastIndexOf(QLatin1Char('='));
        const QString asking = need.left(equals);
        const int times = need.mid(equals + 1).toInt();
        const int n = askedFor(asking, who);
        QVERIFY2(n >= 0, qPrintable(asking));
        QVERIFY2(n == times, qPrintable(QStringLiteral("%1 asked %2 times").arg(asking).arg(n)));
    }

    // The codes on screen pushed: each subscribed on the wire at most once, and all of them held
    // by the server; the rankings take no pushes.
    QStringList pushed;
    switch (shown) {
    case Page::Boards:
    case Page::HotSpots:
        pushed = SubscribeManager::instance()->codesOf(w.platePage()->container());
        QVERIFY(!pushed.isEmpty());
        break;
    case Page::Rankings:
        QVERIFY(SubscribeManager::instance()->codesOf(w.platePage()->container()).isEmpty());
        break;
    case Page::WatchList:
        pushed = SubscribeManager::instance()->codesOf(watchPage()->myStocksView());
        QCOMPARE(pushed, codesOfRows(watchPage()->myStocksView()));
        break;
    case Page::Home:
        pushed = SubscribeManager::instance()->codesOf(w._getHomePage()->myStocksView());
        QCOMPARE(pushed, codesOfRows(w._getHomePage()->myStocksView()));
        break;
    }
    const QHash<QString, int> subscribed = subscribedSinceMark();
    for (const QString &code : qAsConst(pushed)) {
        // A code another page held when this one came is on the wire already.
        const int times = subscribed.value(code);
        QVERIFY2(times == 1 || (times == 0 && heldBefore.contains(code)),
            qPrintable(QStringLiteral("%1 subscribed %2 times").arg(code).arg(times)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList server = m_session.fixture.tcp.subscribedCodes();
            return std::all_of(pushed.cbegin(), pushed.cend(),
                [&server](const QString &code) { return server.contains(code); });
        }(),
        TIMEOUT);

    // The market moves on: with its refresh (due at once here, then hurried) and by its pushes,
    // a figure on screen changes.
    const QAbstractItemView *figures = figuresOf(shown);
    QVERIFY(figures);
    const QStringList before = visibleTexts(figures);
    QVERIFY(!before.isEmpty());
    Fixtures::MarketClock later = morning();
    later.minutesElapsed += 5;
    m_session.fixture.tcp.setFixedClock(later);
    refresh->start(300);
    QMetaObject::invokeMethod(refresh, "timeout");
    QTRY_VERIFY_WITH_TIMEOUT(visibleTexts(figures) != before, TIMEOUT);
}

void tst_LivePagePaths::boardCodeAsksForItsBoardAlone_data()
{
    QTest::addColumn<QString>("code");
    // The board set its requests name, and whether they are the nine ranking blocks or one page
    // of the board's list.
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("rankings");
    // The market centre's code typed first, whose list the page shows when the code comes; none:
    // the home page.
    QTest::addColumn<QString>("over");
    const struct
    {
        const char *code;
        int set;
        bool rankings;
        const char *over; // another board of the same tab
    } codes[] = { { "61", 2, false, "62" }, { "62", 9, false, "61" }, { "63", 3, false, "61" },
        { "64", 10, false, "61" }, { "65", 5, false, "61" }, { "66", 4, false, "61" },
        { "67", 6, false, "61" }, { "85", 10, true, "88" }, { "88", 6, true, "85" } };
    for (const auto &entry : codes) {
        QTest::addRow("%s over the home page", entry.code)
            << entry.code << entry.set << entry.rankings << QString();
        QTest::addRow("%s over %s", entry.code, entry.over)
            << entry.code << entry.set << entry.rankings << entry.over;
    }
    QTest::newRow("63 over the hot spots") << "63" << 3 << false << "69";
    QTest::newRow("88 over the boards") << "88" << 6 << true << "60";
}

// A code that names a board of the market centre, or a board's rankings, asks for that board's
// list alone, once, whatever the page showed: not first for the tab's own first board.
void tst_LivePagePaths::boardCodeAsksForItsBoardAlone()
{
    QFETCH(QString, code);
    QFETCH(int, set);
    QFETCH(bool, rankings);
    QFETCH(QString, over);
    MainWindow &w = *m_window;
    QVERIFY(settledOn(Page::Home));
    const Page page = rankings ? Page::Rankings : Page::Boards;
    if (!over.isEmpty()) {
        QVERIFY(typeCode(over));
        press(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(
            w.currentPage() == MainWindow::QuotePage && w.platePage()->container()->refresh(),
            TIMEOUT);
        // Its refresh would ask for that list again.
        w.platePage()->container()->refresh()->stop();
        QVERIFY(m_session.settleRequests());
        m_session.waitForQuiet(800);
    }

    QVERIFY(markWhenSettled());
    QVERIFY(typeCode(code));
    press(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(w.currentPage() == MainWindow::QuotePage
            && w.platePage()->container()->mode() == (rankings ? 4 : 1)
            && w.platePage()->container()->currentBoardSet() == set,
        TIMEOUT);
    // The refresh runs, and is stopped at once: what is counted was asked for by the code.
    QTimer *refresh = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((refresh = refreshOf(page)) && refresh->isActive(), TIMEOUT);
    refresh->stop();
    QVERIFY(m_session.settleRequests());
    m_session.waitForQuiet(800);

    // The market centre's: a page of at least a hundred rows or a ranking block of ten (the home
    // page's tiles ask for seven).
    QList<RDQuoteSortReq> lists = listsSinceMark();
    lists.erase(std::remove_if(lists.begin(), lists.end(),
                    [](const RDQuoteSortReq &request) {
                        return request.iCount != 10 && request.iCount < 100;
                    }),
        lists.end());
    QStringList named;
    for (const RDQuoteSortReq &request : lists)
        named.append(QStringLiteral("set %1, %2 rows").arg(request.eSortSet).arg(request.iCount));
    const QString told = named.join(QStringLiteral("; "));
    QVERIFY2(lists.size() == (rankings ? 9 : 1), qPrintable(told));
    for (const RDQuoteSortReq &request : lists)
        QVERIFY2(
            request.eSortSet == set && (rankings ? request.iCount == 10 : request.iCount >= 100),
            qPrintable(told));
}

// A security chosen in the code search: its snapshot, its trades and its pushes, each asked for
// once.
void tst_LivePagePaths::searchOpensASecurityWithOneOfEach_data()
{
    QTest::addColumn<QString>("from");
    // The fixtures' stocks searched for and, where the row opens one before, opened first: the
    // stocks visited stay in the recent list the detail page subscribes, session-wide.
    QTest::addColumn<int>("searched");
    QTest::addColumn<int>("before");
    QTest::newRow("from the home page") << "home" << 7 << -1;
    QTest::newRow("from the detail page of another stock") << "detail" << 13 << 12;
    QTest::newRow("from the market centre, the detail page shown before") << "market" << 15 << 14;
}

void tst_LivePagePaths::searchOpensASecurityWithOneOfEach()
{
    QFETCH(QString, from);
    QFETCH(int, searched);
    QFETCH(int, before);
    MainWindow &w = *m_window;
    QVERIFY(settledOn(Page::Home));
    if (before >= 0) {
        const Fixtures::Security &other = security(Fixtures::market().stocks().at(before)->code);
        QVERIFY(typeCode(other.shortCode()));
        QTRY_COMPARE_WITH_TIMEOUT(
            w.keyboardFairy()->rows().value(0).dtSecCode, other.code, TIMEOUT);
        press(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(detailShown(), TIMEOUT);
        QVERIFY(m_session.settleRequests());
    }
    if (from == QLatin1String("market")) {
        QTest::mouseClick(w.navigationButtons().at(MainWindow::QuotePage), Qt::LeftButton);
        QVERIFY(settledOn(Page::Boards));
    }
    const Fixtures::Security &stock = security(Fixtures::market().stocks().at(searched)->code);
    const bool held = SubscribeManager::instance()->subscribedCodes().contains(stock.code);
    QVERIFY(typeCode(stock.shortCode()));
    QTRY_COMPARE_WITH_TIMEOUT(w.keyboardFairy()->rows().value(0).dtSecCode, stock.code, TIMEOUT);
    QVERIFY(markWhenSettled());
    press(QStringLiteral("Return"));
    QVERIFY(w.isQuotePageCurrent());
    StockBaseView *panel = w.quotePage()->stockBaseView;
    QTRY_VERIFY_WITH_TIMEOUT(
        detailShown() && panel->currentQuote().fNow > 0 && !panel->tickList().isEmpty(), TIMEOUT);
    // A push of another minute's trades would ask for the trades again, rightly.
    const int pushInterval = m_session.fixture.tcp.pushInterval();
    const auto pushAgain
        = qScopeGuard([&] { m_session.fixture.tcp.setPushInterval(pushInterval); });
    m_session.fixture.tcp.setPushInterval(24 * 3600 * 1000);
    QVERIFY(m_session.settleRequests());
    m_session.waitForQuiet(800);

    // The snapshot may come with those of the other codes the page subscribes as it shows.
    int snapshots = 0;
    int trades = 0;
    for (int i = m_mark; i < m_session.records.size(); ++i) {
        const auto &[function, bytes] = m_session.records.at(i);
        if (function == QLatin1String("getQuote"))
            snapshots += codesOf(function, bytes).contains(stock.code) ? 1 : 0;
        if (function == QLatin1String("getTick"))
            trades += HomeTesting::decodeRequest<TickReq>(bytes).sDtSecCode == stock.code ? 1 : 0;
    }
    QCOMPARE(snapshots, 1);
    QCOMPARE(trades, 1);
    // A stock of the recent list the page held already is on the wire already.
    QCOMPARE(subscribedSinceMark().value(stock.code), held ? 0 : 1);
    // One subscription of what the page shows, with one request for its snapshots: no code is
    // subscribed twice, nor taken up only to be let go (a page left behind lets its codes go
    // before the detail page takes them up).
    QStringList snapshotRequests;
    for (int i = m_mark; i < m_session.records.size(); ++i) {
        const auto &[function, bytes] = m_session.records.at(i);
        if (function == QLatin1String("getQuote"))
            snapshotRequests.append(codesOf(function, bytes).join(QLatin1Char(' ')));
    }
    QVERIFY2(snapshotRequests.size() == 1, qPrintable(snapshotRequests.join(QStringLiteral("; "))));
    QSet<QString> taken;
    for (const auto &[arrival, bytes] : qAsConst(m_subscriptions)) {
        if (arrival < m_mark)
            continue;
        const SubInfoReq request = HomeTesting::decodeRequest<SubInfoReq>(bytes);
        for (const QString &code : request.vDtSecCode) {
            // Every subscription names the indices too.
            if (SubscribeManager::indexCodes().contains(code))
                continue;
            const bool subscribing = request.eOperation == 0;
            QVERIFY2(!taken.contains(code),
                qPrintable(
                    code + (subscribing ? " subscribed twice" : " subscribed, then let go")));
            if (subscribing)
                taken.insert(code);
        }
    }
}

// A stock added to the watch list on its detail page and shown at once with F6, on the page's
// first opening: its row comes from the stored list without figures, and the chart box draws the
// stock at the reference and price of its own minutes and snapshot, not at those of the row. The
// same the next morning, before the auction, on the page left open overnight.
void tst_LivePagePaths::stockJustWatchedChartsAtItsFiguresOnF6_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("nextDay");
    QTest::newRow("10:30") << QTime(10, 30) << false;
    QTest::newRow("09:00, before the auction") << QTime(9, 0) << false;
    QTest::newRow("09:00 the next day, the page open since the day before") << QTime(9, 0) << true;
}

void tst_LivePagePaths::stockJustWatchedChartsAtItsFiguresOnF6()
{
    QFETCH(QTime, time);
    QFETCH(bool, nextDay);
    const auto clockOn = [](const QDate &day, const QTime &at) {
        return LocalServer::clockAt(
            QDateTime::fromSecsSinceEpoch(ChinaTime::toSecsSinceEpoch(day, at), Qt::UTC));
    };
    const QDate today(2020, 8, 13);
    const Fixtures::MarketClock opened = clockOn(today, nextDay ? QTime(10, 30) : time);
    const Fixtures::MarketClock shown = nextDay ? clockOn(today.addDays(1), time) : opened;
    m_session.fixture.tcp.setFixedClock(opened);
    const auto morningAgain
        = qScopeGuard([this] { m_session.fixture.tcp.setFixedClock(morning()); });
    MainWindow &w = *m_window;
    QVERIFY(settledOn(Page::Home));
    const Fixtures::Security &stock = security(Fixtures::market().stocks().at(9)->code);
    QVERIFY(!CacheManager::instance()->isStockIn(stock.code));
    QVERIFY(typeCode(stock.shortCode()));
    QTRY_COMPARE_WITH_TIMEOUT(w.keyboardFairy()->rows().value(0).dtSecCode, stock.code, TIMEOUT);
    press(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent(), TIMEOUT);
    press(QStringLiteral("Insert"));
    QVERIFY(CacheManager::instance()->isStockIn(stock.code));
    const auto unwatch = qScopeGuard([&] { MyStockEdit::removeStock(QString(), stock.code); });
    press(QStringLiteral("F6"));
    MyStocksPanel *watch = watchPage();
    QVERIFY(watch);

    // Newest first: the stock just added is the selected row, and the box charts it.
    ChartView *box = watch->trendBox();
    TrendViewTesting trend(box->getTrendView());
    QTRY_COMPARE_WITH_TIMEOUT(box->code(), stock.code, TIMEOUT);
    QCOMPARE(watch->myStocksView()->getSelectedStock().dtSecCode, stock.code);
    if (nextDay) {
        // Overnight: the server's clock on the next morning, asked as on a wake.
        QVERIFY(m_session.settleRequests());
        m_session.fixture.tcp.setFixedClock(shown);
        w.requestServerTime();
        QTRY_VERIFY_WITH_TIMEOUT(
            m_session.fixture.tcp.subscribedCodes().contains(stock.code), TIMEOUT);
    }
    // Once the box's own replies are in, and the list's: its figures are the stock's.
    const SecQuote quote = Fixtures::secQuote(stock, shown);
    QTRY_VERIFY_WITH_TIMEOUT(
        watch->myStocksView()->getSelectedStock().preClose == quote.fPreClose, TIMEOUT);
    QVERIFY(m_session.settleRequests());
    QCoreApplication::processEvents();
    QCOMPARE(trend.refPrice(), quote.fPreClose);
    QCOMPARE(trend.todayPreClose(), quote.fPreClose);
    QCOMPARE(trend.nowPrice(), quote.fNow);
    if (quote.fNow > 0)
        QVERIFY(trend.minPrice() > 0 && trend.minPrice() <= quote.fNow
            && trend.maxPrice() >= quote.fNow);
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/pagepaths-watched-f6-%1%2.png")
              .arg(time.toString(QStringLiteral("HHmm")), nextDay ? "-nextday" : "")));
}

// The side panel of an index's or a plate's detail page refreshes its panes every minute while
// shown. Left by any way, it asks nothing more of that security: hidden behind another page it
// asks nothing at all; still shown, for another security, nothing of the one it showed.
void tst_LivePagePaths::sidePanelLeftBehindAsksNothing_data()
{
    QTest::addColumn<bool>("plate");
    // A key (a QKeySequence name), a left-bar page ("首页", "策略"), or "search " and what is
    // typed: a function code or a stock's code, then Return.
    QTest::addColumn<QString>("leave");
    // The panel is still on screen afterwards, showing another security.
    QTest::addColumn<bool>("stillShown");

    for (const bool plate : { false, true }) {
        const char *kind = plate ? "plate" : "index";
        QTest::addRow("%s: 首页", kind) << plate << "首页" << false;
        QTest::addRow("%s: 策略", kind) << plate << "策略" << false;
        QTest::addRow("%s: F6", kind) << plate << "F6" << false;
        QTest::addRow("%s: 60 in the search", kind) << plate << "search 60" << false;
    }
    QTest::newRow("plate: F3") << true << "F3" << true;
    QTest::newRow("plate: F4") << true << "F4" << true;
    QTest::newRow("plate: a stock in the search") << true << "search stock" << true;
}

void tst_LivePagePaths::sidePanelLeftBehindAsksNothing()
{
    QFETCH(bool, plate);
    QFETCH(QString, leave);
    QFETCH(bool, stillShown);
    MainWindow &w = *m_window;
    QVERIFY(settledOn(Page::Home));

    const Fixtures::Security &shown
        = plate ? *Fixtures::market().plates().first() : security(SH_INDEX_000001);
    RDQuoteSortDescModel row;
    row.dtSecCode = shown.code;
    row.name = shown.name;
    w.enterQuotePanel(&row);
    QTRY_VERIFY_WITH_TIMEOUT(detailShown(), TIMEOUT);
    StockBaseView *panel = w.quotePage()->stockBaseView;
    // An index's 资金 pane: the capital flows and rise-fall counts of the market.
    if (!plate)
        QTest::mouseClick(panel->indexFundButton(), Qt::LeftButton);
    QVERIFY(m_session.settleRequests());

    // Each of the panel's panes answers to a window id of its own.
    QSet<ulong> windows = { panel->windowId() };
    for (const QObject *child : panel->findChildren<QObject *>()) {
        bool number = false;
        const ulong id = child->objectName().toULong(&number);
        if (number)
            windows.insert(id);
    }
    // What the security's panes ask for: for a plate its stocks and its own row, named by its
    // code; for an index the market's figures, told by the window they come back to.
    const auto plateAsked = [&] {
        int n = 0;
        for (int i = m_mark; i < m_session.records.size(); ++i) {
            const auto &[function, bytes] = m_session.records.at(i);
            if (function == QLatin1String("getPCQuotePlateStockListSort"))
                n += HomeTesting::decodeRequest<RDQuotePlateStockListReq>(bytes).sPlateCode
                        == shown.code
                    ? 1
                    : 0;
            else if (function == QLatin1String("getPCQuotePortfiliSort"))
                n += codesOf(function, bytes) == QStringList { shown.code } ? 1 : 0;
        }
        return n;
    };
    const auto panesAsked
        = [&] { return plate ? plateAsked() : int(repliesSinceMark(windows).size()); };

    // The minute due at once, then hurried: while shown, the panes come again.
    QTimer *refresh = panel->refreshTimer();
    QVERIFY(refresh && refresh->isActive());
    QVERIFY(markWhenSettled());
    m_repliesMark = int(m_session.replies.size());
    refresh->start(200);
    QMetaObject::invokeMethod(refresh, "timeout");
    QTRY_VERIFY_WITH_TIMEOUT(panesAsked() > 0, TIMEOUT);
    refresh->stop();
    // What is searched is typed first: the panel asks on while its pop-up is open over it.
    const bool searched = leave.startsWith(QLatin1String("search "));
    if (searched) {
        QString typed = leave.mid(7);
        if (typed == QLatin1String("stock"))
            typed = Fixtures::market().stocks().at(5)->shortCode();
        QVERIFY(typeCode(typed));
    }
    QVERIFY(markWhenSettled());
    m_repliesMark = int(m_session.replies.size());
    // Left at once, before the hurried minute can pass.
    refresh->start(200);

    if (searched) {
        press(QStringLiteral("Return"));
    } else if (leave == QStringLiteral("首页") || leave == QStringLiteral("策略")) {
        const int page
            = leave == QStringLiteral("首页") ? MainWindow::HomePage : MainWindow::StrategyPage;
        QTest::mouseClick(w.navigationButtons().at(page), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.currentPage(), page, TIMEOUT);
    } else {
        press(leave);
    }
    QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent() == stillShown
            && (!stillShown || panel->shownRow().dtSecCode != shown.code),
        TIMEOUT);
    QCOMPARE(panel->isVisible(), stillShown);
    if (!stillShown)
        QVERIFY(!refresh->isActive());
    // Several of the hurried minutes pass.
    QVERIFY(m_session.settleRequests());
    m_session.waitForQuiet(1000);
    // The home page's bar asks for the index's row itself.
    if (plate)
        QCOMPARE(plateAsked(), 0);
    if (!stillShown)
        QCOMPARE(repliesSinceMark(windows), QStringList());
}

void tst_LivePagePaths::signingInAsksOnceForEach_data()
{
    // The server answers only once the window is made: the connections come up after it, as
    // they do when the network is slower than the window.
    QTest::addColumn<bool>("serverAway");
    QTest::newRow("the server at hand") << false;
    QTest::newRow("the server answering after the window is made") << true;
}

// Signed in, the main window made at once as the program makes it, before the connections are
// up: the watch list downloaded once, each code subscribed once and its snapshot asked once.
void tst_LivePagePaths::signingInAsksOnceForEach()
{
    QFETCH(bool, serverAway);
    QVERIFY(settledOn(Page::Home));
    static_cast<GlobalApplication *>(qApp)->releaseWindowInstance();
    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SubscribeManager::instance()->isConnected(), TIMEOUT);
    m_session.waitForQuiet();
    m_mark = mark();

    if (serverAway)
        m_session.fixture.tcp.stop();
    m_session.beginSession();
    m_window = quietWindow();
    static_cast<GlobalApplication *>(qApp)->setWindowInstance(m_window.get());
    HomePanel *home = m_window->_getHomePage();
    // Refused while the server was away, each connection comes up on its reconnect cycle.
    if (serverAway)
        QVERIFY(m_session.fixture.tcp.restart());
    QTRY_VERIFY_WITH_TIMEOUT(SubscribeManager::instance()->isConnected()
            && !CacheManager::instance()->watchListDownloadPending
            && home->myStocksView()->quoteModel()->rows.size() == 3
            && !home->portlet(PortletOther)->getStockCode().isEmpty(),
        TIMEOUT);
    // Longer than a download lost with a connection waits to be asked again.
    m_session.waitForQuiet(3000);
    // Counted before the test's own requests, which ask for the watch list too.
    QCOMPARE(asked(QStringLiteral("queryPortfolio")), 1);
    QVERIFY(m_session.settleRequests());
    QVERIFY(subscriptionsSettled());
    m_session.waitForQuiet(800);

    // The connection's first subscription asks for the snapshots of all its codes, the indices
    // among them; no tile asks again for a snapshot that request brings.
    int connectionSnapshots = 0;
    QStringList brought;
    QHash<QString, int> snapshots;
    for (int i = m_mark; i < m_session.records.size(); ++i) {
        const auto &[function, bytes] = m_session.records.at(i);
        if (function != QLatin1String("getQuote"))
            continue;
        const QStringList codes = codesOf(function, bytes);
        const bool connection = std::all_of(SubscribeManager::indexCodes().cbegin(),
            SubscribeManager::indexCodes().cend(),
            [&codes](const QString &code) { return codes.contains(code); });
        connectionSnapshots += connection ? 1 : 0;
        if (connection)
            brought += codes;
        for (const QString &code : codes)
            ++snapshots[code];
    }
    QCOMPARE(connectionSnapshots, 1);
    for (const QString &code : qAsConst(brought)) {
        QVERIFY2(snapshots.value(code) == 1,
            qPrintable(QStringLiteral("the snapshot of %1 asked %2 times")
                           .arg(code)
                           .arg(snapshots.value(code))));
    }
    const QHash<QString, int> subscribed = subscribedSinceMark();
    QVERIFY(!subscribed.isEmpty());
    for (auto code = subscribed.cbegin(); code != subscribed.cend(); ++code) {
        QVERIFY2(code.value() == 1,
            qPrintable(QStringLiteral("%1 subscribed %2 times").arg(code.key()).arg(code.value())));
    }
    // The server's clock once, whether the window asked before the connection came up or as it
    // came; the watch tile's rows once, though the list it showed from the last session comes
    // down again.
    QCOMPARE(asked(QStringLiteral("getTradingTime")), 1);
    QCOMPARE(asked(QStringLiteral("getPCQuotePortfiliSort"), codesOfRows(home->myStocksView())), 1);
}

// F1 on the detail page of a watched stock opens its trades from the quote the page shows: the
// trades asked once, no snapshot, and the code stays subscribed, neither let go with the page nor
// taken up again by the trades. Escape goes straight back to the detail page: no other page comes
// on screen on the way, taking its codes' pushes and letting them go again. The detail page is
// made before the watch-list page, which then stands next to the trades in the window's pages.
void tst_LivePagePaths::tickWindowAsksOnceAndLeavesStraightBack()
{
    MainWindow &w = *m_window;
    QVERIFY(settledOn(Page::Home));
    press(QStringLiteral("F3"));
    QTRY_VERIFY_WITH_TIMEOUT(detailShown(), TIMEOUT);
    press(QStringLiteral("F6"));
    QVERIFY(settledOn(Page::WatchList));
    QVERIFY(openDetailFromList());
    QuotePanel *detail = w.quotePage();
    const QString code = detail->currentCode;
    QTRY_VERIFY_WITH_TIMEOUT(detail->stockBaseView->currentQuote().fNow > 0, TIMEOUT);
    m_session.waitForQuiet(800);

    QVERIFY(markWhenSettled());
    press(QStringLiteral("F1"));
    TickView *trades = w.tickView();
    QVERIFY(trades);
    QCOMPARE(w.pageStack()->currentWidget(), trades);
    QTRY_VERIFY_WITH_TIMEOUT(!trades->trades().isEmpty(), TIMEOUT);
    QVERIFY(m_session.settleRequests());
    QVERIFY(subscriptionsSettled());
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getTick")), 1);
    QCOMPARE(asked(QStringLiteral("getQuote"), { code }), 0);
    QCOMPARE(subscribedSinceMark().value(code), 0);
    QCOMPARE(subscribedSinceMark(true).value(code), 0);
    QCOMPARE(SubscribeManager::instance()->codesOf(trades), QStringList { code });
    // The detail page behind holds nothing.
    QVERIFY(SubscribeManager::instance()->codesOf(detail).isEmpty());

    QVERIFY(markWhenSettled());
    press(QStringLiteral("Escape"));
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(detail->currentCode, code);
    QVERIFY(m_session.settleRequests());
    QVERIFY(subscriptionsSettled());
    m_session.waitForQuiet(800);
    // The detail page takes its list's codes again, each once; none is let go but the one the
    // trades held.
    const QHash<QString, int> subscribed = subscribedSinceMark();
    for (auto taken = subscribed.cbegin(); taken != subscribed.cend(); ++taken) {
        QVERIFY2(taken.value() == 1,
            qPrintable(
                QStringLiteral("%1 subscribed %2 times").arg(taken.key()).arg(taken.value())));
    }
    const QHash<QString, int> cancelled = subscribedSinceMark(true);
    for (auto gone = cancelled.cbegin(); gone != cancelled.cend(); ++gone)
        QVERIFY2(gone.key() == code, qPrintable(gone.key() + QStringLiteral(" cancelled")));
    QVERIFY(SubscribeManager::instance()->codesOf(trades).isEmpty());
    QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(code));
}

void tst_LivePagePaths::pagesShownWhileDownAskOnceWhenBack_data()
{
    // What the trader does while the server is down, one step after the other: a key, a page of
    // the left bar ("自选", "行情"), "search" and a code typed then Return, "type" and a code
    // typed, the search left open, or "wake", the machine waking from a long sleep.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    // What is asked for once both connections are back, each need with the times it is asked
    // (as askedFor() counts them).
    QTest::addColumn<QStringList>("needs");

    // Left behind: the 沪A list shown before the stop, the watch list and its charts, the index
    // page of F3, the searches.
    const QStringList leftLists = { "board 2=0" };
    const QStringList leftWatchList
        = { "getPCQuotePortfiliSort=0", "getTrend watch chart=0", "getKLine=0" };
    const QStringList leftIndexPage = { "getTrend index=0", "getPCQuoteIndexStockListSort=0" };
    const QStringList leftSearches = { "doCommonSearch=0" };
    // The server's clock is asked once as the source connection comes, whether or not it was
    // asked while the connection was down.
    QTest::newRow("the market list last: 自选, 行情, 66, F3, 行情, a wake")
        << QStringList { "自选", "行情", "search 66", "F3", "行情", "wake" } << int(Page::Boards)
        << QStringList { "board 4=1", "getPCQuoteSort=1", "getTradingTime=1" } + leftLists
            + leftWatchList + leftIndexPage + leftSearches;
    QTest::newRow("the watch list last: 行情, 66, F3, F6")
        << QStringList { "行情", "search 66", "F3", "F6" } << int(Page::WatchList)
        << QStringList { "getPCQuotePortfiliSort watch list=1", "getTrend watch chart=1",
               "getKLine watch chart=1", "getKLine=1", "getPCQuoteSort=0", "getTradingTime=1" }
            + leftIndexPage + leftSearches;
    QTest::newRow("a search left open over the market list: 自选, 行情, 60")
        << QStringList { "自选", "行情", "type 60" } << int(Page::Boards)
        << QStringList { "board 2=1", "getPCQuoteSort=1", "doCommonSearch 60=1", "doCommonSearch=1",
               "getTradingTime=1" }
            + leftWatchList;
}

// The server stopped, the trader goes from page to page, then the server is back: nothing asked
// while it was down goes out as it comes back, neither for the pages left nor twice for the one
// shown. The page shown asks once for what it shows, a search still open once, and the pages
// left nothing; counted per request kind.
void tst_LivePagePaths::pagesShownWhileDownAskOnceWhenBack()
{
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(QStringList, needs);
    MainWindow &w = *m_window;
    const Page shown = Page(page);
    QVERIFY(settledOn(Page::Home));
    // The market list left on 沪A before the stop.
    QTest::mouseClick(w.navigationButtons().at(MainWindow::QuotePage), Qt::LeftButton);
    QVERIFY(settledOn(Page::Boards));
    PlateContainer *centre = w.platePage()->container();
    QTest::mouseClick(
        centre->boardButtonBar()->findChildren<QPushButton *>().at(1), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(centre->boardStockList()->boardSet == 2
            && !centre->boardStockList()->storedRows().isEmpty(),
        TIMEOUT);
    QTest::mouseClick(w.navigationButtons().at(MainWindow::HomePage), Qt::LeftButton);
    QVERIFY(settledOn(Page::Home));
    QVERIFY(markWhenSettled());

    bool walked = true;
    QVERIFY(reconnect([&] {
        for (const QString &step : qAsConst(steps)) {
            if (step == QStringLiteral("自选") || step == QStringLiteral("行情")) {
                QTest::mouseClick(w.navigationButtons().at(step == QStringLiteral("自选")
                                          ? MainWindow::MyStockPage
                                          : MainWindow::QuotePage),
                    Qt::LeftButton);
            } else if (step.startsWith(QLatin1String("search "))
                || step.startsWith(QLatin1String("type "))) {
                walked = typeCode(step.mid(step.indexOf(QLatin1Char(' ')) + 1)) && walked;
                if (step.startsWith(QLatin1String("search ")))
                    press(QStringLiteral("Return"));
            } else if (step == QStringLiteral("wake")) {
                w.onAppWake(3600);
            } else {
                press(step);
            }
        }
    }));
    QVERIFY(walked);
    // The page's refresh stopped: what is counted was asked for by the connections' coming.
    if (QTimer *refresh = refreshOf(shown))
        refresh->stop();
    QVERIFY(settledOn(shown));
    m_session.waitForQuiet(800);

    QMap<QString, QStringList> who;
    MyStocksPanel *watch = w._getMyStockPage();
    who.insert(QStringLiteral("watch list"), codesOfRows(watch->myStocksView()));
    who.insert(QStringLiteral("watch chart"), { watch->trendBox()->code() });
    who.insert(QStringLiteral("index"), { QString(SH_INDEX_000001) });
    QMap<QString, int> kinds;
    for (int i = m_mark; i < m_session.records.size(); ++i)
        ++kinds[m_session.records.at(i).first];
    QStringList table;
    for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind)
        table.append(QStringLiteral("%1 %2").arg(kind.key()).arg(kind.value()));
    for (const QString &need : qAsConst(needs)) {
        const int equals = need.lastIndexOf(QLatin1Char('='));
        const QString asking = need.left(equals);
        const int times = need.mid(equals + 1).toInt();
        const int n = askedFor(asking, who);
        QVERIFY2(n == times,
            qPrintable(QStringLiteral("%1 asked %2 times; since the stop: %3")
                           .arg(asking)
                           .arg(n)
                           .arg(table.join(QStringLiteral(", ")))));
    }
}

// The program's application object: keys go through its hotkey routing as on the desktop.
int main(int argc, char *argv[])
{
    GlobalApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_LivePagePaths test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livepagepaths.moc"
