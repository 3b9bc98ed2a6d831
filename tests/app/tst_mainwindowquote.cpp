// The main window's side of the stock detail page: every "open a security" comes to it, and it
// hands the page its hotkeys, pushes, refreshes, skin and gap setting.

#include "app/apptesting.h"
#include "app/keyboardfairy.h"
#include "app/mainwindow.h"
#include "app/sessionwindow.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/stockutil.h"
#include "domain/accountticket.h"
#include "fixtures/quotefixtures.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendinfo.h"
#include "ui/charts/trendtesting.h"
#include "ui/charts/trendview.h"
#include "ui/detail/detailstyles.h"
#include "ui/detail/quotepanel.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/stockbaseview.h"
#include "widgets/inputcontrol.h"
#include "widgets/simplestocktable.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QStackedWidget>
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

} // namespace

class tst_MainWindowQuote : public QObject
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
    void sidePanelRightFromTheSnapshot();
    void pushesRefreshSkinAndGap();

private:
    int requests(const QString &function) const { return m_seen.count(function); }

    SessionTesting::Fixture m_server;
    QStringList m_seen;
    std::unique_ptr<MainWindow> m_window;
};

void tst_MainWindowQuote::initTestCase()
{
    QVERIFY(m_server.start());
    connect(&m_server.tcp, &LocalServer::requestHandled, this,
        [this](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &) { m_seen.append(function); });
}

void tst_MainWindowQuote::init()
{
    QVERIFY(beginDemoSession(m_server));
    m_window = quietWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MainWindowQuote::cleanup()
{
    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 30000);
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
        30000);
    const SecCodeModel picked = w.keyboardFairy()->rows().first();
    const int quotes = requests(QStringLiteral("getQuote"));
    QTest::keyClick(w.searchBox(), Qt::Key_Return);

    QVERIFY(w.isQuotePageCurrent());
    QuotePanel *page = w.quotePage();
    QCOMPARE(page->currentCode, picked.dtSecCode);
    QCOMPARE(page->geometry(), QRect(0, 0, 1280 - 48, 800 - 26));
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("getQuote")) > quotes, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("getTrend")) > 0, 30000);
    QStringList recent = CacheManager::instance()->getRecentStockList();
    QCOMPARE(recent.value(0), picked.dtSecCode);
    // Opened from one row, the page lists the securities visited last, newest first, on the
    // shown one.
    QTRY_COMPARE_WITH_TIMEOUT(codesOf(page->stockList), recent, 30000);
    QCOMPARE(page->leftTable->currentIndex().row(), recent.indexOf(picked.dtSecCode));

    // A page of the web site names a security: it opens the same way, with the name the
    // security data gives for its code.
    const Fixtures::Security &named = *Fixtures::market().stocks().at(3);
    const QString other = named.code;
    w.getCodeFromAdvisor(other);
    QTRY_COMPARE_WITH_TIMEOUT(page->currentCode, other, 30000);
    QCOMPARE(page->klineView->stockName, named.name);
    QCOMPARE(page->stockBaseView->shownRow().name, named.name);
    // Visits within one second keep the database's order among themselves.
    recent = CacheManager::instance()->getRecentStockList();
    QVERIFY(recent.indexOf(other) >= 0 && recent.indexOf(other) < 2);
    QVERIFY(recent.indexOf(picked.dtSecCode) >= 0 && recent.indexOf(picked.dtSecCode) < 2);
    QTRY_COMPARE_WITH_TIMEOUT(codesOf(page->stockList), recent, 30000);
    QCOMPARE(page->leftTable->currentIndex().row(), recent.indexOf(other));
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
    QTRY_VERIFY_WITH_TIMEOUT(!w.quotePage()->tickViewPending, 30000);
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
        QTRY_COMPARE(w.keyboardFairy()->rows().value(0).code, searchCode);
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
    QTRY_VERIFY_WITH_TIMEOUT(w.keyboardFairy()->rows().value(0).dtSecCode == security.code, 30000);
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    QCOMPARE(page->currentCode, security.code);

    // No click on the chart first: the arrows move its cross-hair once its points are in.
    if (dayBars) {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->klineView));
        QTRY_VERIFY_WITH_TIMEOUT(
            page->klineView->bars.size() > 2 && page->klineView->secCode == security.code, 30000);
        QCOMPARE(page->klineView->cursorIndex, qint64(-1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(page->klineView->cursorIndex >= 0);
        return;
    }
    TrendViewTesting trend(page->trendView);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->trendView));
    QTRY_VERIFY_WITH_TIMEOUT(
        trend.trendList().size() > 2 && page->trendView->dtSecCode == security.code, 30000);
    QCOMPARE(trend.selectIndex(), qint64(-1));
    QVERIFY(!trend.vLine()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(trend.selectIndex(), qint64(trend.trendList().size() - 2));
    QVERIFY(trend.vLine()->isVisible());
    QCOMPARE(trend.timeLabel()->text(),
        TrendText::timeText(trend.trendList().at(int(trend.selectIndex())).time));
}

void tst_MainWindowQuote::sidePanelRightFromTheSnapshot()
{
    MainWindow &w = *m_window;
    // Only the snapshot: no push may set what it left out.
    QVERIFY(
        disconnect(SubscribeManager::instance(), &SubscribeManager::pushedArrived, &w, nullptr));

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
    QTRY_VERIFY_WITH_TIMEOUT(panel->currentQuote().fNow > 0, 30000);
    const SecQuote quote = panel->currentQuote();
    QVERIFY(quote.fPrevClose > 0 && quote.fNow != quote.fPrevClose);
    const StockPaneTexts &texts = panel->stockTexts();
    const float change = quote.fNow - quote.fPrevClose;
    QCOMPARE(texts.change.text, QString::number(change, 'f', 2));
    QCOMPARE(texts.percent, QString::number(change * 100.0f / quote.fPrevClose, 'f', 2) + "%");

    // A plate from the code search shows the flows of its own list row, as from a list.
    w.searchComplete(StockUtil::getSecCodeFromDtSecCode(QStringLiteral("0120881001")));
    QCOMPARE(w.quotePage()->currentCode, QStringLiteral("0120881001"));
    QVERIFY(panel->plateFlowView());
    QTRY_VERIFY_WITH_TIMEOUT(panel->plateFlowView()->scale() > 0, 30000);
    const auto nets = panel->plateFlowView()->nets();
    QVERIFY(std::all_of(nets.cbegin(), nets.cend(), [](double v) { return v != 0; }));
}

void tst_MainWindowQuote::pushesRefreshSkinAndGap()
{
    MainWindow &w = *m_window;
    RDQuoteSortDescModel row = rowOf(*Fixtures::market().stocks().at(0));
    w.enterQuotePanel(&row);
    QuotePanel *page = w.quotePage();

    // Pushes of the shown security reach the page only while it shows.
    // The snapshot first: a later reply would undo the push.
    QTRY_VERIFY_WITH_TIMEOUT(page->stockBaseView->currentQuote().fNow > 0, 30000);
    SecQuote quote = page->stockBaseView->currentQuote();
    quote.fNow += 0.01f;
    w.receivedPush(quote);
    QCOMPARE(page->stockBaseView->currentQuote().fNow, quote.fNow);
    w.homePageclicked();
    SecQuote hidden = quote;
    hidden.fNow += 0.01f;
    w.receivedPush(hidden);
    QCOMPARE(page->stockBaseView->currentQuote().fNow, quote.fNow);

    // A reconnection refreshes the shown page's chart.
    RDQuoteSortDescModel again = row;
    const int entered = requests(QStringLiteral("getTrend"));
    w.enterQuotePanel(&again);
    // The page's own request is counted before the reconnection's.
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("getTrend")) > entered, 30000);
    const int trends = requests(QStringLiteral("getTrend"));
    w.sourceNetworkConnected();
    QTRY_VERIFY_WITH_TIMEOUT(requests(QStringLiteral("getTrend")) > trends, 30000);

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

QTEST_MAIN(tst_MainWindowQuote)
#include "tst_mainwindowquote.moc"
