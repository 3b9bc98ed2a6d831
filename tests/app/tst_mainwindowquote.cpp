// The main window's side of the stock detail page: every "open a security" comes to it, and it
// hands the page its hotkeys, pushes, refreshes, skin and gap setting.

#include "app/apptesting.h"
#include "app/keyboardfairy.h"
#include "app/mainwindow.h"
#include "app/sessionwindow.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/constants.h"
#include "core/globalapplication.h"
#include "core/stockutil.h"
#include "domain/accountticket.h"
#include "domain/quotesort.h"
#include "domain/trend.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "localserver/store/serverdata.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "model/rdquotedata.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/historytrendcontainer.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendinfo.h"
#include "ui/charts/trendtesting.h"
#include "ui/charts/trendview.h"
#include "ui/detail/detailstyles.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infolistview.h"
#include "ui/detail/infoview.h"
#include "ui/detail/quotepanel.h"
#include "ui/discover/finderpanel.h"
#include "ui/home/homepanel.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/market/arrangeview.h"
#include "ui/market/marketserver.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/market/stocklistview.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/stockbaseview.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/deferredrestyle.h"
#include "widgets/frozentable.h"
#include "widgets/inputcontrol.h"
#include "widgets/mystockedit.h"
#include "widgets/simplestocktable.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Viroz;

namespace {

RDQuoteSortDescModel rowOf(const Fixtures::Security &security)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = security.code;
    row.name = security.name;
    row.caculate();
    return row;
}

QStringList codesOf(const QList<RDQuoteSortDescModel> &rows)
{
    QStringList codes;
    for (const RDQuoteSortDescModel &row : rows)
        codes.append(row.dtSecCode);
    return codes;
}

// --- Keyboard journeys ----------------------------------------------------------------------

// Where a journey starts, the window active.
enum class Start {
    Detail, // the detail page of a stock opened from the code search
    Market, // the market centre, opened from the left bar
    Home, // the home page, with four stocks watched
};

// What a journey leaves on screen.
enum class Shown {
    KlineCursor, // the K-line cross-hair on the bar `expected` back from the newest
    TrendCursor, // the intraday cross-hair on the point `expected` back from the newest
    KlineZoomed, // the K-line zoomed in to candles `expected` pixels wide
    DayPopUp, // the day pop-up open on the day of the bar `expected` back from the newest
    PopUpClosed, // the day pop-up closed, the K-line holding the keyboard
    ListRow, // the shown page's list holding the keyboard on row `expected`, -1 the list's last
    Opened, // the detail page open on the stock of row `expected` of the list the keys left
    Watched, // the stock of row `expected`, unwatched before the last key, watched now
    Unwatched, // the stock of row `expected`, watched before the last key, unwatched now
    Trades, // the tick window open on the stock of row `expected` of the list the keys left
    RankingKept, // the first ranking block on row `expected`, still ranks 1 to 10 once refreshed
    WholeTopRow, // the market list after each Page Down with a whole row on top
    SearchLeft, // the search box empty and shut, the page holding the keyboard
};

// The list that holds the shown page's keyboard: the market centre's list of its mode (the
// members of a hot spot, the first ranking), or a watch list's table.
QAbstractItemView *keyboardList(const MainWindow &w)
{
    QWidget *page = w.pageStack()->currentWidget();
    if (auto *market = qobject_cast<PlatePanel *>(page)) {
        const PlateContainer *centre = market->container();
        switch (centre->mode()) {
        case 1:
            return centre->boardStockList();
        case 2:
            return centre->plateStockList();
        case 3:
            return centre->hotSpotStockList();
        default:
            return centre->rankingView() ? centre->rankingView()->tables().value(0) : nullptr;
        }
    }
    if (auto *watchList = qobject_cast<MyStocksPanel *>(page))
        return watchList->myStocksView()->table();
    if (auto *home = qobject_cast<HomePanel *>(page))
        return home->myStocksView()->table();
    return nullptr;
}

// The stock on a row of the shown page's keyboard list.
QString codeAt(const MainWindow &w, int row)
{
    QAbstractItemView *list = keyboardList(w);
    if (auto *market = qobject_cast<StockListView *>(list))
        return market->dataAtItem(row).dtSecCode;
    QWidget *page = w.pageStack()->currentWidget();
    MyStocksView *watchList = nullptr;
    if (auto *panel = qobject_cast<MyStocksPanel *>(page))
        watchList = panel->myStocksView();
    else if (auto *home = qobject_cast<HomePanel *>(page))
        watchList = home->myStocksView();
    const RDQuoteData *model = watchList ? watchList->quoteModel() : nullptr;
    return model && row >= 0 && row < model->rows.size() ? model->rows.at(row).dtSecCode
                                                         : QString();
}

// The dialogs on screen.
QWidgetList shownDialogs()
{
    QWidgetList dialogs;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QDialog *>(window))
            dialogs.append(window);
    }
    return dialogs;
}

// The window has done what the last key asked for: a search shows what was typed, the chart
// shown holds its data, an asked-for day is on show, the list shown holds rows and a selected
// current row.
bool settled(const MainWindow &w)
{
    // Text the keyboard has left in the box is no search going on.
    const QString typed = w.searchBox()->hasFocus() ? w.searchBox()->text() : QString();
    if (!typed.isEmpty()) {
        const QList<SecCodeModel> rows = w.keyboardFairy()->rows();
        return !rows.isEmpty() && rows.first().code.startsWith(typed);
    }
    if (w.isQuotePageCurrent()) {
        const QuotePanel *page = w.quotePage();
        // F1 before the stock's data came: the tick window opens once it has.
        if (page->tickViewPending)
            return false;
        const KlineView *kline = page->klineView;
        if (!kline->isHidden())
            return !kline->bars.isEmpty() && kline->secCode == page->currentCode
                && (kline->historyTrendAsked == 0
                    || kline->historyTrendDate == kline->historyTrendAsked);
        TrendViewTesting trend(page->trendView);
        return trend.trendList().size() > 2 && page->trendView->dtSecCode == page->currentCode;
    }
    if (const QAbstractItemView *list = keyboardList(w))
        return list->model() && list->model()->rowCount() > 0 && list->currentIndex().isValid()
            && list->selectionModel()->isRowSelected(list->currentIndex().row(), QModelIndex());
    return true;
}

} // namespace

class tst_MainWindowQuote : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchReturnOpensTheDetailPage();
    void everySeamOpensTheDetailPage();
    void hotkeysGoToTheVisiblePage_data();
    void hotkeysGoToTheVisiblePage();
    void searchFunctionCodesSwitchTheChart();
    void functionKeysOpenTheirPages_data();
    void functionKeysOpenTheirPages();
    void chartAnswersTheArrowsOnceOpened_data();
    void chartAnswersTheArrowsOnceOpened();
    void keyboardJourneys_data();
    void keyboardJourneys();
    void menuKeyOpensTheRowMenuAtTheRow();
    void sidePanelRightFromTheSnapshot();
    void pushesRefreshSkinAndGap();
    void skinSwitchRestylesWhatShows();

private:
    int requests(const QString &function) const { return m_seen.count(function); }
    // Makes the watch list hold exactly codes, once the session's own copy has come.
    void watchOnly(const QStringList &codes);
    // One key (a QKeySequence name: "F5", "Ctrl+4") to the window that has the keyboard, or a
    // click ("click:" and the object name of a button of the shown page).
    void press(const QString &key);

    SessionTesting::Fixture m_server;
    QStringList m_seen;
    // The codes of the "getTrend" requests, in the order they came.
    QStringList m_trendCodes;
    std::unique_ptr<MainWindow> m_window;
};

void tst_MainWindowQuote::initTestCase()
{
    QVERIFY(m_server.start());
    connect(&m_server.tcp, &LocalServer::requestHandled, this,
        [this](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &request) {
            m_seen.append(function);
            if (function == QLatin1String("getTrend"))
                m_trendCodes.append(MarketTest::decodeRequest<TrendReq>(request).sDtSecCode);
        });
}

void tst_MainWindowQuote::init()
{
    if (!startStep())
        return;

    QVERIFY(beginDemoSession(m_server));
    m_window = quietWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MainWindowQuote::cleanup()
{
    const auto step = endStep();

    static_cast<GlobalApplication *>(qApp)->releaseWindowInstance();
    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
}

void tst_MainWindowQuote::searchReturnOpensTheDetailPage()
{
    MainWindow &w = *m_window;
    QVERIFY(!w.quotePage());
    // "600": the market centre's function codes (60 to 88) also hold a lone "6".
    QKeyEvent six(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
    QVERIFY(!w.keyboardFairyEvent(&six));
    QTest::keyClicks(w.searchBox(), QStringLiteral("00"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.keyboardFairy()->rows().isEmpty()
            && w.keyboardFairy()->rows().first().dtSecCode.size() == 10,
        60000);
    const SecCodeModel picked = w.keyboardFairy()->rows().first();
    const int quotes = requests(QStringLiteral("getQuote"));
    QTest::keyClick(w.searchBox(), Qt::Key_Return);

    QVERIFY(w.isQuotePageCurrent());
    QuotePanel *page = w.quotePage();
    QCOMPARE(page->currentCode, picked.dtSecCode);
    QCOMPARE(page->geometry(), QRect(0, 0, 1280 - 48, 800 - 26));
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("getQuote")) > quotes, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("getTrend")) > 0, 60000);
    QStringList recent = CacheManager::instance()->getRecentStockList();
    QCOMPARE(recent.value(0), picked.dtSecCode);
    // Opened from one row, the page lists the securities visited last, newest first, on the
    // shown one.
    QTRY_COMPARE_WITH_TIMEOUT(codesOf(page->stockList), recent, 60000);
    QCOMPARE(page->leftTable->currentIndex().row(), recent.indexOf(picked.dtSecCode));
    // The search's row names no industry; the stock's row in that list does, and its industry
    // news are the industry's.
    InfoView *info = page->infoView;
    if (!info->expanded)
        info->showBottomPanel();
    info->tabBar->findChild<QPushButton *>(QStringLiteral("industryNews"))->click();
    const auto industryNewsOf = [info]() {
        const QAbstractItemModel *rows
            = info->industryNewsList ? info->industryNewsList->model() : nullptr;
        return rows && rows->rowCount() > 0
            ? rows->index(0, 0).data(InfoData::Role).value<InfoData>().relateCode
            : QString();
    };
    const auto industryOf = [](const QString &code) {
        const auto plates = Fixtures::platesOfStock(code);
        return plates.isEmpty() ? QString() : plates.first()->code;
    };
    QVERIFY(!industryOf(picked.dtSecCode).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(industryNewsOf(), industryOf(picked.dtSecCode), 60000);

    // A page of the web site names a security: it opens the same way, with the name the
    // security data gives for its code.
    const Fixtures::Security &named = *Fixtures::market().stocks().at(3);
    const QString other = named.code;
    w.getCodeFromAdvisor(other);
    QTRY_COMPARE_WITH_TIMEOUT(page->currentCode, other, 60000);
    QCOMPARE(page->klineView->stockName, named.name);
    QCOMPARE(page->stockBaseView->shownRow().name, named.name);
    // Visits within one second keep the database's order among themselves.
    recent = CacheManager::instance()->getRecentStockList();
    QVERIFY(recent.indexOf(other) >= 0 && recent.indexOf(other) < 2);
    QVERIFY(recent.indexOf(picked.dtSecCode) >= 0 && recent.indexOf(picked.dtSecCode) < 2);
    QTRY_COMPARE_WITH_TIMEOUT(codesOf(page->stockList), recent, 60000);
    QCOMPARE(page->leftTable->currentIndex().row(), recent.indexOf(other));
    // The industry news shown as it opened, asked with no industry yet, are its industry's.
    QTRY_COMPARE_WITH_TIMEOUT(industryNewsOf(), industryOf(other), 60000);
    QVERIFY(!info->industryNewsEmptyLabel || !info->industryNewsEmptyLabel->isVisible());
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + "/mainwindow-detail.png"));
}

void tst_MainWindowQuote::everySeamOpensTheDetailPage()
{
    MainWindow &w = *m_window;
    const auto stocks = Fixtures::market().stocks();

    // The index bar.
    RDQuoteSortDescModel index;
    index.dtSecCode = QStringLiteral("0105000001");
    index.name = QStringLiteral("上证指数");
    emit w.indexBar()->gotoQuotePanel(&index);
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.quotePage()->currentCode, index.dtSecCode);

    // A list and its row fill the table; the row's security shows.
    QList<RDQuoteSortDescModel> list;
    for (int i = 0; i < 4; ++i)
        list.append(rowOf(*stocks.at(i)));
    w.homePageclicked();
    QVERIFY(!w.isQuotePageCurrent());
    w.enterQuotePanel(list, 2);
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.quotePage()->currentCode, list.at(2).dtSecCode);
    QCOMPARE(w.quotePage()->leftTable->model()->rowCount(), 4);
    QCOMPARE(w.quotePage()->leftTable->currentIndex().row(), 2);

    // Rows outside the list and rows without a code open nothing.
    w.enterQuotePanel(list, 4);
    w.enterQuotePanel(list, -1);
    RDQuoteSortDescModel empty;
    w.enterQuotePanel(&empty);
    w.enterQuotePanel(nullptr);
    QCOMPARE(w.quotePage()->currentCode, list.at(2).dtSecCode);

    // The multi-stock grid.
    w.showMultiStockView(MultiStocks4, list, 0);
    RDQuoteSortDescModel fourth = list.at(3);
    emit w.multiStocksView()->goToStock(&fourth);
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.quotePage()->currentCode, fourth.dtSecCode);

    // The side panel's plate table.
    RDQuoteSortDescModel fromPanel = list.at(0);
    emit w.quotePage()->stockBaseView->gotoQuotePanel(&fromPanel);
    QCOMPARE(w.quotePage()->currentCode, fromPanel.dtSecCode);

    // From F1 on a list: the tick window waits for the security's snapshot, then opens over
    // the page through the side panel, and leaves back to it.
    // A list given with the row stays, though the recent-stock reply of the opening before is
    // still on its way.
    w.enterQuotePanelFromF1(list, 1);
    QCOMPARE(codesOf(w.quotePage()->stockList), codesOf(list));
    QVERIFY(w.quotePage()->tickViewPending);
    QTRY_VERIFY_WITH_TIMEOUT(!w.quotePage()->tickViewPending, 60000);
    QVERIFY(w.tickView());
    QCOMPARE(w.pageStack()->currentWidget(), w.tickView());
    QCOMPARE(w.tickView()->shownQuote().sDtSecCode, list.at(1).dtSecCode);
    w.closeTickView();
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(codesOf(w.quotePage()->stockList), codesOf(list));
}

void tst_MainWindowQuote::hotkeysGoToTheVisiblePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("tab");

    QTest::newRow("F5") << int(Qt::Key_F5) << true << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("F8") << int(Qt::Key_F8) << true << 1;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << true << 0;
    QTest::newRow("Escape is not the page's") << int(Qt::Key_Escape) << false << 0;
}

void tst_MainWindowQuote::hotkeysGoToTheVisiblePage()
{
    QFETCH(int, key);
    QFETCH(bool, taken);
    QFETCH(int, tab);

    MainWindow &w = *m_window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // No detail page shown: not its key.
    if (key != Qt::Key_Escape)
        QVERIFY(!w.keyPressed(&press));
    RDQuoteSortDescModel row = rowOf(*Fixtures::market().stocks().at(0));
    w.enterQuotePanel(&row);
    QCOMPARE(w.keyPressed(&press), taken);
    QCOMPARE(w.quotePage()->tabIndex, tab);

    // Keys typed into the search box stay there.
    w.searchBox()->setFocus();
    QTRY_VERIFY(w.searchBox()->hasFocus());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QVERIFY(!w.keyPressed(&space));
}

void tst_MainWindowQuote::searchFunctionCodesSwitchTheChart()
{
    MainWindow &w = *m_window;
    const auto choose = [&w](const QString &code) {
        QTest::keyClicks(w.searchBox(), code);
        if (w.keyboardFairy()->rows().value(0).code != code)
            return false;
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
        return !w.keyboardFairy()->isVisible() && w.searchBox()->text().isEmpty();
    };
    RDQuoteSortDescModel row = rowOf(*Fixtures::market().stocks().at(0));
    w.enterQuotePanel(&row);
    QuotePanel *page = w.quotePage();
    QCOMPARE(page->tabIndex, int(QuotePanel::TrendTab));

    // "05" flips between the intraday chart and day bars, "08" steps to the next period.
    QVERIFY(choose(QStringLiteral("05")));
    QCOMPARE(page->tabIndex, int(QuotePanel::DayTab));
    QVERIFY(page->trendView->isHidden());
    QVERIFY(choose(QStringLiteral("08")));
    QCOMPARE(page->tabIndex, int(QuotePanel::DayTab) + 1);
    QVERIFY(choose(QStringLiteral("05")));
    QCOMPARE(page->tabIndex, int(QuotePanel::TrendTab));
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(page->currentCode, row.dtSecCode);

    // Elsewhere they are not the detail page's.
    w.homePageclicked();
    QVERIFY(choose(QStringLiteral("05")));
    QCOMPARE(w.currentPage(), int(MainWindow::HomePage));
    QCOMPARE(page->tabIndex, int(QuotePanel::TrendTab));
}

void tst_MainWindowQuote::functionKeysOpenTheirPages_data()
{
    QTest::addColumn<QString>("opened"); // on the detail page before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("searchCode"); // chosen in the code search instead of the key
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("page"); // of the left bar; -1: the detail page
    QTest::addColumn<QString>("shown"); // on the detail page

    const QString stock = Fixtures::market().stocks().at(0)->code;
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int detail = -1;
    const int home = MainWindow::HomePage;
    QTest::newRow("F3") << QString() << int(Qt::Key_F3) << none << QString() << true << detail
                        << SH_INDEX_000001;
    QTest::newRow("03") << QString() << 0 << none << "03" << true << detail << SH_INDEX_000001;
    QTest::newRow("F4") << stock << int(Qt::Key_F4) << none << QString() << true << detail
                        << SZ_INDEX_399001;
    QTest::newRow("04") << QString() << 0 << none << "04" << true << detail << SZ_INDEX_399001;
    QTest::newRow("F6") << stock << int(Qt::Key_F6) << none << QString() << true
                        << int(MainWindow::MyStockPage) << QString();
    QTest::newRow("06") << QString() << 0 << none << "06" << true << int(MainWindow::MyStockPage)
                        << QString();
    QTest::newRow("Ctrl+R on a stock")
        << stock << int(Qt::Key_R) << ctrl << QString() << true << detail << stock;
    QTest::newRow("Ctrl+R on an index") << SH_INDEX_000001 << int(Qt::Key_R) << ctrl << QString()
                                        << false << detail << SH_INDEX_000001;
    QTest::newRow("Ctrl+R on the home page")
        << QString() << int(Qt::Key_R) << ctrl << QString() << false << home << QString();
    QTest::newRow("F12") << stock << int(Qt::Key_F12) << none << QString() << false << detail
                         << stock;
    QTest::newRow("Ctrl+M") << QString() << int(Qt::Key_M) << ctrl << QString() << false << home
                            << QString();
    QTest::newRow("Ctrl+L") << stock << int(Qt::Key_L) << ctrl << QString() << false << detail
                            << stock;
}

void tst_MainWindowQuote::functionKeysOpenTheirPages()
{
    QFETCH(QString, opened);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, searchCode);
    QFETCH(bool, taken);
    QFETCH(int, page);
    QFETCH(QString, shown);

    MainWindow &w = *m_window;
    if (!opened.isEmpty()) {
        RDQuoteSortDescModel row;
        row.dtSecCode = opened;
        w.enterQuotePanel(&row);
    }
    if (searchCode.isEmpty()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.keyPressed(&press), taken);
    } else {
        QTest::keyClicks(w.searchBox(), searchCode);
        QTRY_COMPARE_WITH_TIMEOUT(w.keyboardFairy()->rows().value(0).code, searchCode, 60000);
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
    }
    if (page == -1) {
        QVERIFY(w.isQuotePageCurrent());
        QCOMPARE(w.quotePage()->currentCode, shown);
    } else {
        QCOMPARE(w.currentPage(), page);
    }
    // Ctrl+R opens the stock's plates below the chart.
    if (key == Qt::Key_R && taken) {
        QCOMPARE(w.quotePage()->infoView->stockTabIndex, 0);
        QVERIFY(w.quotePage()->infoView->expanded);
    }
}

void tst_MainWindowQuote::chartAnswersTheArrowsOnceOpened_data()
{
    QTest::addColumn<bool>("dayBars");
    QTest::newRow("intraday") << false;
    QTest::newRow("day bars") << true;
}

void tst_MainWindowQuote::chartAnswersTheArrowsOnceOpened()
{
    QFETCH(bool, dayBars);
    MainWindow &w = *m_window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The chart of the row's tab shown, then the keyboard in the search box.
    RDQuoteSortDescModel first = rowOf(*Fixtures::market().stocks().at(0));
    w.enterQuotePanel(&first);
    QuotePanel *page = w.quotePage();
    if (dayBars) {
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QVERIFY(w.keyPressed(&f5));
        QCOMPARE(page->tabIndex, int(QuotePanel::DayTab));
    } else {
        QCOMPARE(page->tabIndex, int(QuotePanel::TrendTab));
    }

    const Fixtures::Security &security = *Fixtures::market().stocks().at(2);
    QTest::keyClicks(w.searchBox(), security.shortCode());
    QTRY_VERIFY_WITH_TIMEOUT(w.keyboardFairy()->rows().value(0).dtSecCode == security.code, 60000);
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    QCOMPARE(page->currentCode, security.code);

    // No click on the chart first: the arrows move its cross-hair once its points are in.
    if (dayBars) {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->klineView));
        QTRY_VERIFY_WITH_TIMEOUT(
            page->klineView->bars.size() > 2 && page->klineView->secCode == security.code, 60000);
        QCOMPARE(page->klineView->cursorIndex, qint64(-1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(page->klineView->cursorIndex >= 0);
        return;
    }
    TrendViewTesting trend(page->trendView);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->trendView));
    QTRY_VERIFY_WITH_TIMEOUT(
        trend.trendList().size() > 2 && page->trendView->dtSecCode == security.code, 60000);
    QCOMPARE(trend.selectIndex(), qint64(-1));
    QVERIFY(!trend.vLine()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(trend.selectIndex(), qint64(trend.trendList().size() - 2));
    QVERIFY(trend.vLine()->isVisible());
    QCOMPARE(trend.timeLabel()->text(),
        TrendText::timeText(trend.trendList().at(int(trend.selectIndex())).time));
}

void tst_MainWindowQuote::keyboardJourneys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("expected");
    const int detail = int(Start::Detail);
    const int market = int(Start::Market);
    const int home = int(Start::Home);

    // The chart shown after a tab change holds the keyboard.
    QTest::newRow("F5, then the arrows step the K-line")
        << detail << "F5 Left Left Left" << int(Shown::KlineCursor) << 2;
    QTest::newRow("F8 onto the day bars, Up zooms")
        << detail << "F8 Up" << int(Shown::KlineZoomed) << 16;
    QTest::newRow("F8 and back with F5, the arrows step the intraday chart")
        << detail << "F8 F5 Left Left" << int(Shown::TrendCursor) << 1;
    QTest::newRow("a click on the day tab, then the arrows")
        << detail << "click:kline_day Left" << int(Shown::KlineCursor) << 0;
    QTest::newRow("a click on a minute tab, then the arrows")
        << detail << "click:kline_5_minute Left Left" << int(Shown::KlineCursor) << 1;
    QTest::newRow("Escape from the code search gives the chart the keyboard again")
        << detail << "6 Escape Left" << int(Shown::TrendCursor) << 0;

    // The day pop-up.
    QTest::newRow("Space with no cursor opens the newest day")
        << detail << "F5 Space" << int(Shown::DayPopUp) << 0;
    QTest::newRow("Space opens the cursor's day")
        << detail << "F5 Left Left Space" << int(Shown::DayPopUp) << 1;
    QTest::newRow("Escape closes the pop-up from its chart")
        << detail << "F5 Space Escape" << int(Shown::PopUpClosed) << 0;
    QTest::newRow("after the pop-up the arrows step the K-line again")
        << detail << "F5 Space Escape Left" << int(Shown::KlineCursor) << 0;

    // The tick window and back.
    QTest::newRow("after the tick window the arrows step the intraday chart again")
        << detail << "F1 Escape Left" << int(Shown::TrendCursor) << 0;
    QTest::newRow("after the tick window the arrows step the K-line again")
        << detail << "F5 Left Left F1 Escape Left" << int(Shown::KlineCursor) << 2;

    // The search box.
    QTest::newRow("Escape clears a search the keyboard has left")
        << detail << "6 0 click:kline_day Escape" << int(Shown::SearchLeft) << 0;
    QTest::newRow("a page switch clears the search typed over the page before")
        << home << "6 0 F6" << int(Shown::SearchLeft) << 0;

    // The market centre's lists.
    QTest::newRow("market: Down five times and Return open the sixth row")
        << market << "Down Down Down Down Down Return" << int(Shown::Opened) << 5;
    QTest::newRow("market: End reaches the last row, pages loaded")
        << market << "End" << int(Shown::ListRow) << -1;
    QTest::newRow("market: Home goes back to the first row")
        << market << "Down Down Down Home" << int(Shown::ListRow) << 0;
    QTest::newRow("market: Insert watches the current row's stock")
        << market << "Down Down Insert" << int(Shown::Watched) << 2;
    QTest::newRow("market: Escape from the grid comes back to the row left")
        << market << "Down Down Ctrl+4 Escape" << int(Shown::ListRow) << 2;
    QTest::newRow("the code search opens a board that has the keyboard")
        << home << "6 3 Return Down" << int(Shown::ListRow) << 1;
    QTest::newRow("the code search opens the hot spots, their stocks have the keyboard")
        << home << "6 9 Return Down Down" << int(Shown::ListRow) << 2;
    QTest::newRow("the code search opens the rankings, the first has the keyboard")
        << home << "8 1 Return Down" << int(Shown::ListRow) << 1;
    QTest::newRow("a ranking block never pages: Down moves one row, ranks 1 to 10 stay")
        << home << "8 0 Return Down Down" << int(Shown::RankingKept) << 2;
    QTest::newRow("market: Page Down never leaves the top row cut in half")
        << market << "PgDown PgDown PgDown PgDown PgDown PgDown" << int(Shown::WholeTopRow) << 0;

    // The watch lists.
    QTest::newRow("F6, Down and Return open the second watched stock")
        << home << "F6 Down Return" << int(Shown::Opened) << 1;
    QTest::newRow("the home page's watch list answers the arrows")
        << home << "Down Down" << int(Shown::ListRow) << 2;
    QTest::newRow("watch list: End reaches the last row")
        << home << "F6 End" << int(Shown::ListRow) << -1;
    QTest::newRow("watch list: Home goes back to the first row")
        << home << "F6 Down Down Home" << int(Shown::ListRow) << 0;
    QTest::newRow("watch list: Delete takes the current row's stock out")
        << home << "F6 Down Delete" << int(Shown::Unwatched) << 1;
    QTest::newRow("watch list: F5 opens the selected stock on its day bars")
        << home << "F6 Down F5 Left" << int(Shown::KlineCursor) << 0;
    QTest::newRow("watch list: keypad Enter does as F5")
        << home << "F6 Down Down Enter Left Left" << int(Shown::KlineCursor) << 1;
    QTest::newRow("watch list: F8 opens the selected stock on the next chart tab")
        << home << "F6 Down F8 Left" << int(Shown::KlineCursor) << 0;
    QTest::newRow("watch list: F1 opens the selected stock's trades")
        << home << "F6 Down F1" << int(Shown::Trades) << 1;
    QTest::newRow("watch list: after the trades the arrows step the stock's chart")
        << home << "F6 Down F1 Escape Left" << int(Shown::TrendCursor) << 0;
}

// Keys as a user presses them, to the window that has the keyboard and through the application
// object's hotkey routing, each from a fresh page with the window active.
void tst_MainWindowQuote::keyboardJourneys()
{
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(int, shown);
    QFETCH(int, expected);
    MainWindow &w = *m_window;
    const auto restoreClock = holdMarketClock(m_server);
    static_cast<GlobalApplication *>(qApp)->setWindowInstance(&w);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));

    const QList<const Fixtures::Security *> stocks = Fixtures::market().stocks().toList();
    switch (Start(start)) {
    case Start::Detail: {
        // From the code search, by keyboard.
        for (const QChar digit : stocks.at(2)->shortCode())
            press(digit);
        QTRY_VERIFY_WITH_TIMEOUT(
            w.keyboardFairy()->rows().value(0).dtSecCode == stocks.at(2)->code, 60000);
        press(QStringLiteral("Return"));
        QVERIFY(w.isQuotePageCurrent());
        QCOMPARE(w.quotePage()->currentCode, stocks.at(2)->code);
        break;
    }
    case Start::Market:
        watchOnly({});
        w.quotePageclicked();
        break;
    case Start::Home:
        watchOnly(
            { stocks.at(0)->code, stocks.at(1)->code, stocks.at(4)->code, stocks.at(5)->code });
        QCOMPARE(w.currentPage(), int(MainWindow::HomePage));
        QTRY_COMPARE_WITH_TIMEOUT(
            w._getHomePage()->myStocksView()->quoteModel()->rows.size(), 4, 60000);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(settled(w), 60000);

    // The list row and its stock under the keyboard before each key, the last one's kept, and
    // the stock of the row a key left a list from for the detail page.
    int rowBefore = -1;
    QString codeBefore;
    QString openedFromList;
    bool watchedBefore = false;
    for (const QString &key : keys.split(QLatin1Char(' '))) {
        const QAbstractItemView *list = keyboardList(w);
        rowBefore = list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
        codeBefore = codeAt(w, rowBefore);
        watchedBefore = CacheManager::instance()->isStockIn(codeBefore);
        const QWidgetList shownBefore = shownDialogs();
        press(key);
        QTRY_VERIFY2_WITH_TIMEOUT(settled(w), qPrintable(QStringLiteral("after ") + key), 60000);
        if (list && w.isQuotePageCurrent())
            openedFromList = codeBefore;
        if (Shown(shown) == Shown::WholeTopRow && key == QLatin1String("PgDown")) {
            const auto *market = qobject_cast<const StockListView *>(keyboardList(w));
            QVERIFY(market);
            const int offset = market->verticalScrollBar()->value();
            QVERIFY2(offset % StockListView::kRowHeight == 0,
                qPrintable(QStringLiteral("offset %1 with %2 rows loaded")
                               .arg(offset)
                               .arg(market->itemModel()->rowCount())));
            QCOMPARE(market->rowAt(0), market->firstRowInView());
        }
        // As a window manager does, a window that comes up gets the keyboard.
        for (QWidget *dialog : shownDialogs()) {
            if (!shownBefore.contains(dialog)) {
                QApplication::setActiveWindow(dialog);
                QVERIFY(QTest::qWaitForWindowActive(dialog));
            }
        }
    }

    QuotePanel *page = w.quotePage();
    // The first five leave a chart of the detail page on screen.
    if (shown <= int(Shown::PopUpClosed))
        QVERIFY(w.isQuotePageCurrent());
    // A key that left a list for the detail page opened the stock under the keyboard.
    if (!openedFromList.isEmpty() && w.isQuotePageCurrent())
        QCOMPARE(page->currentCode, openedFromList);
    switch (Shown(shown)) {
    case Shown::KlineCursor: {
        const KlineView *kline = page->klineView;
        QVERIFY(kline->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<const QWidget *>(kline));
        QVERIFY(kline->cursorIndex >= 0);
        QCOMPARE(kline->cursorIndex + kline->startIndex, qint64(kline->bars.size() - 1 - expected));
        QVERIFY(kline->vLine->isVisible());
        break;
    }
    case Shown::TrendCursor: {
        TrendViewTesting trend(page->trendView);
        QVERIFY(page->trendView->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->trendView));
        QCOMPARE(trend.selectIndex(), qint64(trend.trendList().size() - 1 - expected));
        QVERIFY(trend.vLine()->isVisible());
        break;
    }
    case Shown::KlineZoomed:
        QVERIFY(page->klineView->isVisible());
        QCOMPARE(page->klineView->candleWidth, float(expected));
        break;
    case Shown::DayPopUp: {
        const KlineView *kline = page->klineView;
        QTRY_VERIFY_WITH_TIMEOUT(kline->historyTrend->isVisible(), 60000);
        QCOMPARE(kline->historyTrendDate,
            qint32(kline->bars.at(kline->bars.size() - 1 - expected).date));
        break;
    }
    case Shown::PopUpClosed:
        QVERIFY(!page->klineView->historyTrend->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->klineView));
        break;
    case Shown::ListRow: {
        const auto *list = keyboardList(w);
        QVERIFY(list);
        QCOMPARE(QApplication::focusWidget(), static_cast<const QWidget *>(list));
        if (expected == -1) {
            // The last row of the whole list: every page asked for has come.
            const auto *paged = qobject_cast<const StockListView *>(list);
            QTRY_VERIFY_WITH_TIMEOUT(list->currentIndex().row() == list->model()->rowCount() - 1
                    && (!paged || paged->pageLimit == paged->pageNumber() + 1),
                60000);
        } else {
            QCOMPARE(list->currentIndex().row(), expected);
        }
        QVERIFY(list->selectionModel()->isRowSelected(list->currentIndex().row(), QModelIndex()));
        break;
    }
    case Shown::Opened:
        QCOMPARE(rowBefore, expected);
        QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent(), 60000);
        QCOMPARE(w.quotePage()->currentCode, codeBefore);
        break;
    case Shown::Trades:
        QCOMPARE(rowBefore, expected);
        QTRY_COMPARE_WITH_TIMEOUT(w.pageStack()->currentWidget(), w.tickView(), 60000);
        QCOMPARE(w.tickView()->shownQuote().sDtSecCode, codeBefore);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.tickView()));
        break;
    case Shown::RankingKept: {
        auto *block = qobject_cast<StockListView *>(keyboardList(w));
        QVERIFY(block);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(block));
        QCOMPARE(block->currentIndex().row(), expected);
        // What the block asks for at its next refresh: still the first ten.
        QCOMPARE(block->startOffset, 0);
        QCOMPARE(block->pageNumber(), 0);
        const QString highlighted = block->dataAtItem(expected).dtSecCode;
        // That refresh, as the timer asks for it, and no other, half an hour later: the first ten
        // in their new order, the highlight on its stock wherever that is now.
        w.platePage()->container()->refresh()->stop();
        Fixtures::MarketClock later = m_server.tcp.clock();
        later.minutesElapsed += 30;
        m_server.tcp.setFixedClock(later);
        w.platePage()->container()->rankingView()->refresh();
        RDQuoteSortReq first;
        first.eSortSet = block->boardSet;
        first.eSortField = block->sortField;
        first.eSortDir = block->sortDirection;
        first.iStart = 0;
        first.iCount = 10;
        const RDQuoteSortRsp ranking = Fixtures::quoteSortReply(first, later);
        QStringList firstTen;
        for (const RDQuoteSortDesc &row : ranking.vRDQuoteSortDesc)
            firstTen.append(row.sDtSecCode);
        QTRY_COMPARE_WITH_TIMEOUT(codesOf(block->storedRows()), firstTen, 60000);
        QCOMPARE(block->startOffset, 0);
        QCOMPARE(block->currentIndex().row(),
            firstTen.contains(highlighted) ? int(firstTen.indexOf(highlighted)) : expected);
        break;
    }
    case Shown::WholeTopRow: {
        const auto *market = qobject_cast<const StockListView *>(keyboardList(w));
        QVERIFY(market->firstRowInView() > 0);
        break;
    }
    case Shown::SearchLeft:
        QVERIFY(w.searchBox()->text().isEmpty());
        QVERIFY(!w.keyboardFairy()->isVisible());
        QVERIFY(!w.searchBox()->hasFocus());
        QVERIFY(QApplication::focusWidget());
        QVERIFY(w.pageStack()->currentWidget()->isAncestorOf(QApplication::focusWidget()));
        break;
    case Shown::Watched:
    case Shown::Unwatched: {
        const bool watch = Shown(shown) == Shown::Watched;
        QCOMPARE(rowBefore, expected);
        QVERIFY(!codeBefore.isEmpty());
        QCOMPARE(watchedBefore, !watch);
        QTRY_COMPARE_WITH_TIMEOUT(CacheManager::instance()->isStockIn(codeBefore), watch, 60000);
        break;
    }
    }
}

// The menu key on the watch list: the menu of the selected row, shown beside that row wherever
// the pointer is.
void tst_MainWindowQuote::menuKeyOpensTheRowMenuAtTheRow()
{
    MainWindow &w = *m_window;
    static_cast<GlobalApplication *>(qApp)->setWindowInstance(&w);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QList<const Fixtures::Security *> stocks = Fixtures::market().stocks().toList();
    watchOnly({ stocks.at(0)->code, stocks.at(1)->code, stocks.at(4)->code, stocks.at(5)->code });
    press(QStringLiteral("F6"));
    MyStocksView *list = w._getMyStockPage()->myStocksView();
    QTRY_COMPARE_WITH_TIMEOUT(list->quoteModel()->rows.size(), 4, 60000);
    press(QStringLiteral("Down"));
    press(QStringLiteral("Down"));
    FrozenTable *table = list->table();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
    QCOMPARE(table->currentIndex().row(), 2);
    const QString code = list->quoteModel()->rows.at(2).dtSecCode;
    const QRect cell = table->visualRect(table->model()->index(2, 0));
    const QRect row(table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // The pointer far from the row, where a menu placed at it would show.
    QCursor::setPos(w.mapToGlobal(QPoint(w.width() - 20, w.height() - 20)));

    QRect shownAt;
    QStringList menuTarget;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        watch.stop();
        shownAt = menu->geometry();
        menuTarget = menu->actions().value(0)->data().toStringList();
        menu->close();
    });
    watch.start();
    // The menu key as the window system delivers it: the key, then the keyboard's request for a
    // context menu, to the window with the keyboard.
    press(QStringLiteral("Menu"));
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QCoreApplication::sendEvent(QGuiApplication::focusWindow(), &request);
    QTRY_VERIFY(!watch.isActive());
    QVERIFY(shownAt.isValid());
    QVERIFY2(shownAt.top() >= row.top() && shownAt.top() <= row.bottom() + 1,
        qPrintable(QStringLiteral("menu at %1,%2, row from %3 to %4")
                       .arg(shownAt.left())
                       .arg(shownAt.top())
                       .arg(row.top())
                       .arg(row.bottom())));
    QVERIFY(shownAt.left() >= row.left() && shownAt.left() < row.right());
    QCOMPARE(menuTarget.value(0), code);
}

void tst_MainWindowQuote::watchOnly(const QStringList &codes)
{
    CacheManager *cache = CacheManager::instance();
    QTRY_VERIFY_WITH_TIMEOUT(!cache->watchListDownloadPending, 60000);
    for (const ProSecInfo &stock : cache->getMyStockInfo().vProSecInfo) {
        if (!stock.bIsDel && !codes.contains(stock.sDtSecCode))
            QVERIFY(MyStockEdit::removeStock(QString(), stock.sDtSecCode));
    }
    for (const QString &code : codes) {
        if (!cache->isStockIn(code))
            QVERIFY(MyStockEdit::addStock(nullptr, QString(), code, code));
    }
    for (const QString &code : codes)
        QVERIFY(cache->isStockIn(code));
    // Kept by the server too: no upload or reload is left to reorder the rows under the keys.
    QStringList wanted = codes;
    wanted.sort();
    const auto held = [this] {
        QStringList codes;
        const ProSecInfoList list = m_server.tcp.data()->loadPortfolios().value(10001);
        for (const ProSecInfo &stock : list.vProSecInfo) {
            if (!stock.bIsDel)
                codes.append(stock.sDtSecCode);
        }
        codes.sort();
        return codes;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        held() == wanted && cache->localWatchListVersion == cache->nextWatchListVersion, 60000);
}

void tst_MainWindowQuote::press(const QString &key)
{
    if (key.startsWith(QLatin1String("click:"))) {
        auto *button
            = m_window->pageStack()->currentWidget()->findChild<QAbstractButton *>(key.mid(6));
        QVERIFY2(button, qPrintable(key));
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    const int combined = QKeySequence::fromString(key)[0];
    QVERIFY2(combined != 0, qPrintable(key));
    QWindow *target = QGuiApplication::focusWindow();
    if (!target)
        target = m_window->windowHandle();
    QTest::keyClick(target, Qt::Key(combined & ~Qt::KeyboardModifierMask),
        Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
}

void tst_MainWindowQuote::sidePanelRightFromTheSnapshot()
{
    MainWindow &w = *m_window;
    // A moment of trading: before the open no stock has a price of the day.
    const auto restoreClock = holdMarketClock(m_server);
    // Only the snapshot: no push may set what it left out, so the server pushes nothing.
    const int pushInterval = m_server.tcp.pushInterval();
    m_server.tcp.setPushInterval(24 * 3600 * 1000);
    const auto pushAgain = qScopeGuard([&] { m_server.tcp.setPushInterval(pushInterval); });

    // A stock from the code search, whose row carries no previous close; one that has moved
    // from it at the server's moment, whatever day that is.
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    const Fixtures::Security &security = **std::find_if(
        stocks.cbegin() + 1, stocks.cend(), [this](const Fixtures::Security *stock) {
            const SecQuote now = Fixtures::secQuote(*stock, m_server.tcp.clock());
            return now.fNow != now.fPrevClose;
        });
    w.searchComplete(StockUtil::getSecCodeFromDtSecCode(security.code));
    StockBaseView *panel = w.quotePage()->stockBaseView;
    // The search's row comes first and, during the session, already brings a price: the
    // previous close is the snapshot's.
    QTRY_VERIFY_WITH_TIMEOUT(panel->currentQuote().sDtSecCode == security.code
            && panel->currentQuote().fNow > 0 && panel->currentQuote().fPrevClose > 0,
        60000);
    const SecQuote quote = panel->currentQuote();
    const StockPaneTexts &texts = panel->stockTexts();
    const float change = quote.fNow - quote.fPrevClose;
    QCOMPARE(texts.change.text, QString::number(change, 'f', 2));
    QCOMPARE(texts.percent, QString::number(change * 100.0f / quote.fPrevClose, 'f', 2) + "%");

    // A plate from the code search shows the flows of its own list row, as from a list.
    w.searchComplete(StockUtil::getSecCodeFromDtSecCode(QStringLiteral("0120881001")));
    QCOMPARE(w.quotePage()->currentCode, QStringLiteral("0120881001"));
    QVERIFY(panel->plateFlowView());
    QTRY_VERIFY_WITH_TIMEOUT(panel->plateFlowView()->scale() > 0, 60000);
    const auto nets = panel->plateFlowView()->nets();
    QVERIFY(std::all_of(nets.cbegin(), nets.cend(), [](double v) { return v != 0; }));
}

void tst_MainWindowQuote::pushesRefreshSkinAndGap()
{
    MainWindow &w = *m_window;
    // A moment of trading: before the open the snapshot has no price of the day.
    const auto restoreClock = holdMarketClock(m_server);
    RDQuoteSortDescModel row = rowOf(*Fixtures::market().stocks().at(0));
    w.enterQuotePanel(&row);
    QuotePanel *page = w.quotePage();

    // Pushes of the shown security reach the page only while it shows.
    // The snapshot first: a later reply would undo the push.
    QTRY_VERIFY_WITH_TIMEOUT(page->stockBaseView->currentQuote().fNow > 0, 60000);
    SecQuote quote = page->stockBaseView->currentQuote();
    quote.fNow += 0.01f;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(page->stockBaseView->currentQuote().fNow, quote.fNow);
    w.homePageclicked();
    SecQuote hidden = quote;
    hidden.fNow += 0.01f;
    SubscribeManager::instance()->deliver({ hidden }, true);
    QCOMPARE(page->stockBaseView->currentQuote().fNow, quote.fNow);

    // A connection that dropped and came back has the shown page ask for its chart again. Only
    // the page's own requests count, by its code: the index bar below the pages asks for its
    // indices' minutes whenever it likes.
    const auto pageTrends = [this, &row] { return m_trendCodes.count(row.dtSecCode); };
    RDQuoteSortDescModel again = row;
    const int entered = pageTrends();
    w.enterQuotePanel(&again);
    // The page's own requests are answered before the reconnection's is counted.
    QTRY_VERIFY_WITH_TIMEOUT(pageTrends() > entered && settled(w), 60000);
    const int trends = pageTrends();
    w.sourceNetworkDisconnected();
    w.sourceNetworkConnected();
    QTRY_VERIFY_WITH_TIMEOUT(pageTrends() > trends, 60000);

    // The skin menu restyles the page.
    w.typeCurrentSelect(1);
    QCOMPARE(page->topBar->styleSheet(), DetailStyle::topBar());
    QVERIFY(page->topBar->styleSheet().contains(QStringLiteral("#b00000")));
    w.typeCurrentSelect(0);

    // The stored gap choice reaches the page's chart.
    userSettingParamModel gap;
    gap.settingType = KlineGapSetting;
    gap.lineType = 2;
    gap.paramName = QStringLiteral("缺口设置");
    gap.paramValue = QStringLiteral("3");
    QVERIFY(CacheManager::instance()->addUserSetting(gap));
    QTRY_COMPARE(page->klineView->candleView->gapType, 3);
}

// A skin switch restyles what shows at once and each other page as it next shows: polishing
// every page made so far again held the window for half a second to a second at 1600 × 1000.
void tst_MainWindowQuote::skinSwitchRestylesWhatShows()
{
    MainWindow &w = *m_window;
    const auto restoreClock = holdMarketClock(m_server);
    w.resize(1600, 1000);
    w.typeCurrentSelect(0);
    // Every page of the left bar made, the discover page's four too, then the detail page with
    // its data.
    w.homePageclicked();
    w.myStockPageclicked();
    w.strategyPageClicked();
    w.quotePageclicked();
    w.advisorPageClicked();
    w.findPageClicked();
    for (QPushButton *button : w.finderPanel()->buttons())
        QTest::mouseClick(button, Qt::LeftButton);
    const struct
    {
        const char *name;
        QWidget *page;
        std::function<void()> show;
    } pages[] = {
        { "home", w._getHomePage(), [&w] { w.homePageclicked(); } },
        { "watch-list", w._getMyStockPage(), [&w] { w.myStockPageclicked(); } },
        { "strategy", w.masterStockPage(), [&w] { w.strategyPageClicked(); } },
        { "market", w.platePage(), [&w] { w.quotePageclicked(); } },
        { "advisor", w.advisorPage(), [&w] { w.advisorPageClicked(); } },
        { "discover", w.finderPanel(), [&w] { w.findPageClicked(); } },
    };
    RDQuoteSortDescModel row = rowOf(*Fixtures::market().stocks().at(0));
    w.enterQuotePanel(&row);
    QuotePanel *detail = w.quotePage();
    QTRY_VERIFY_WITH_TIMEOUT(settled(w) && detail->stockBaseView->currentQuote().fNow > 0
            && !detail->trendView->isHidden(),
        60000);
    QCoreApplication::processEvents();
    w.repaint();

    // The widgets of the pages out of sight that a switch polishes again (while it runs:
    // replies to those pages may restyle what they fill).
    struct Polished : QObject
    {
        QList<QWidget *> hiddenPages;
        QStringList seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::StyleChange || !watched->isWidgetType())
                return false;
            auto *widget = static_cast<QWidget *>(watched);
            for (QWidget *page : qAsConst(hiddenPages)) {
                if (page == widget || page->isAncestorOf(widget))
                    seen << page->objectName() + QLatin1Char(':')
                            + QLatin1String(widget->metaObject()->className());
            }
            return false;
        }
    } polished;
    for (const auto &page : pages)
        polished.hiddenPages.append(page.page);

    const QStringList skins = { QStringLiteral("dark"), QStringLiteral("classic") };
    // Built in the dark skin, the pages out of sight are to show in the classic one.
    for (int skin : { 1, 0, 1 }) {
        // Over once the window has laid out and painted in the new skin, as the user sees it
        // (the replies and timers the event loop also holds are no part of it): 35 to 135 ms on
        // this machine at a load of 15 to 18, where polishing every page took 340 to 560 ms.
        // The bound is a paint's, on a machine ten times slower and busy: what keeps the switch
        // short is that no hidden page is polished, checked below whatever the machine's pace.
        QElapsedTimer clock;
        clock.start();
        qApp->installEventFilter(&polished);
        w.typeCurrentSelect(skin);
        qApp->removeEventFilter(&polished);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        w.repaint();
        const qint64 took = clock.elapsed();
        qInfo("skin switch to %s: %lld ms", qPrintable(skins.at(skin)), took);
        QVERIFY2(
            took < 30000, qPrintable(QStringLiteral("%1 ms to %2").arg(took).arg(skins.at(skin))));
        QVERIFY2(polished.seen.isEmpty(), qPrintable(polished.seen.join(QLatin1Char(' '))));
        QCOMPARE(detail->topBar->styleSheet(), DetailStyle::topBar());
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
            + QStringLiteral("/skin-switch-%1-detail.png").arg(skins.at(skin))));
    }

    // Each page takes the skin as it shows, before it paints: its ground is the skin's.
    const QColor ground(CacheManager::instance()->backgroundColor);
    QVERIFY(ground != QColor(CacheManager::skinColour(1, &CacheManager::backgroundColor)));
    for (const auto &page : pages) {
        QVERIFY2(w.deferredRestyle()->isPending(page.page), page.name);
        page.show();
        QVERIFY2(!w.deferredRestyle()->isPending(page.page), page.name);
        QCOMPARE(page.page->palette().color(QPalette::Window), ground);
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
            + QStringLiteral("/skin-switch-classic-%1.png").arg(QLatin1String(page.name))));
    }
}

// The program's application object: keys go through its hotkey routing as on the desktop.
int main(int argc, char *argv[])
{
    GlobalApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_MainWindowQuote test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowquote.moc"
