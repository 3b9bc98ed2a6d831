// The main window's side of the strategy pages: the market-analysis ranking, today's bull/bear
// signal page, the advisor page and the strategy stock pages the detail page names are made on
// first opening and lead to the stocks they show.

#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "app/sessionwindow.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "domain/secquote.h"
#include "fixtures/signalfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "model/marketanalysisothermodel.h"
#include "model/rdquoteplatesortmodel.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/historytrendcontainer.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/detail/infoview.h"
#include "ui/detail/quotepanel.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/bladetodayview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestocktable.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

// The signal page's list is the day's signals of every stock in the market, each worked out
// from its bars: under the sanitizers on a busy machine it comes well after half a minute.
constexpr int kSignalListWait = 90000;

} // namespace

class tst_MainWindowStrategy : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init();
    void cleanup();

    void marketAnalysisPageOpensOnceAndOpensStocks();
    void signalPageComesAndGoes();
    void signalPageOpensFromAKestrinSignalBar();
    void advisorPageTakesItsPlace();
    void detailPageOpensTheStrategyStockPageItNames_data();
    void detailPageOpensTheStrategyStockPageItNames();

private:
    SessionTesting::Fixture m_server;
    std::unique_ptr<MainWindow> m_window;
};

void tst_MainWindowStrategy::init()
{
    if (!startStep())
        return;

    QVERIFY(beginDemoSession(m_server));
    m_window = quietWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MainWindowStrategy::cleanup()
{
    const auto step = endStep();

    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
}

void tst_MainWindowStrategy::marketAnalysisPageOpensOnceAndOpensStocks()
{
    MainWindow &w = *m_window;
    w.openIndexAnaylstMorePage();
    MarketAnalysisPanel *page = w.marketAnalysisPage();
    QVERIFY(page);
    QCOMPARE(w.pageStack()->currentWidget(), page);
    QCOMPARE(page->geometry(), QRect(0, 0, 1280 - 48, 800 - 26));
    QTRY_VERIFY_WITH_TIMEOUT(page->model()->rowCount() > 0, 60000);
    w.homePageclicked();
    QVERIFY(!page->refreshTimer()->isActive());
    w.openIndexAnaylstMorePage();
    QCOMPARE(w.marketAnalysisPage(), page);
    QVERIFY(page->refreshTimer()->isActive());

    // A skin switch reaches the page.
    w.typeCurrentSelect(1);
    const auto restoreSkin = qScopeGuard([&w] { w.typeCurrentSelect(0); });
    QVERIFY(page->table()->styleSheet().contains(CacheManager::instance()->selectionColor));
    QVERIFY(page->table()->styleSheet().contains(QStringLiteral("#400080")));

    const QString code = page->model()->rows.first().sDtSecCode;
    page->onDoubleClicked(page->model()->index(0, 5));
    QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent(), 60000);
    QCOMPARE(w.quotePage()->currentCode, code);
}

void tst_MainWindowStrategy::signalPageComesAndGoes()
{
    MainWindow &w = *m_window;
    w.homePageclicked();
    QWidget *home = w.pageStack()->currentWidget();
    w._getQuotePage();
    emit w.quotePage()->klineView->bladeviewShow();
    BladeTodayView *page = w.bladeView();
    QVERIFY(page);
    QCOMPARE(w.pageStack()->currentWidget(), page);
    QCOMPARE(page->geometry(), QRect(0, 0, 1280 - 48, 800 - 26));
    QTRY_VERIFY_WITH_TIMEOUT(!page->quoteRows().isEmpty(), kSignalListWait);
    emit page->closed();
    QCOMPARE(w.pageStack()->currentWidget(), home);
    QCOMPARE(w.pageStack()->indexOf(page), -1);

    // Shown again, the same page; a double click opens the stock on the detail page.
    emit w.quotePage()->klineView->bladeviewShow();
    QCOMPARE(w.bladeView(), page);
    QCOMPARE(w.pageStack()->currentWidget(), page);
    const QString code = page->quoteRows().first().dtSecCode;
    page->doubleClickedStockList(0);
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.quotePage()->currentCode, code);
}

// The user's way to the page: a double click on a day bar of a bull/bear signal in the Kestrin
// mode; any other bar only opens the day's intraday pop-up.
void tst_MainWindowStrategy::signalPageOpensFromAKestrinSignalBar()
{
    MainWindow &w = *m_window;
    const auto restoreClock = holdMarketClock(m_server);
    const Fixtures::MarketClock clock = m_server.tcp.clock();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const Fixtures::Security &stock = *Fixtures::market().stocks().first();
    RDQuoteSortDescModel row;
    row.dtSecCode = stock.code;
    row.name = stock.name;
    w.enterQuotePanel(&row);
    QuotePanel *page = w.quotePage();
    auto *kestrin = page->findChild<QAbstractButton *>(QStringLiteral("master"));
    QVERIFY(kestrin);
    QTest::mouseClick(kestrin, Qt::LeftButton);
    KlineView *chart = page->klineView;
    QVERIFY(chart->isVisible());
    QVERIFY(chart->candleView->getShowBullBearMasterSignal());

    // The signal days as the server gives them for the stock's day bars.
    BullBearTrendSigReq asked;
    asked.sDtSecCode = stock.code;
    asked.ePeriod = E_KLT_DAY;
    asked.iCount = 500;
    QList<int> signalDays;
    const BullBearTrendSigRsp days = Fixtures::bullBearTrendSigReply(asked, clock);
    for (auto it = days.mSigType.cbegin(); it != days.mSigType.cend(); ++it) {
        if (it.value() == 5)
            signalDays.append(it.key());
    }
    QTRY_VERIFY_WITH_TIMEOUT(chart->bars.size() > 2 && chart->secCode == stock.code, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(chart->candleView->sigTypeKeys, signalDays, 60000);

    // The newest signal bar on screen, and the bar after it, which carries none.
    int signalSlot = -1;
    for (qint64 slot = 0; slot < chart->drawCount && chart->startIndex + slot < chart->bars.size();
         ++slot) {
        if (signalDays.contains(int(chart->bars.at(int(chart->startIndex + slot)).date)))
            signalSlot = int(slot);
    }
    QVERIFY2(signalSlot >= 0 && signalSlot + 1 < chart->drawCount, "a signal bar on screen");
    QVERIFY(
        !signalDays.contains(int(chart->bars.at(int(chart->startIndex + signalSlot + 1)).date)));
    const auto barAt = [chart](int slot) {
        return QPoint(int(chart->leftMargin + (chart->candleWidth + chart->candleSpace) * slot
                          + chart->candleWidth / 2),
            int(chart->topMargin) + 20);
    };

    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, barAt(signalSlot + 1));
    QTRY_VERIFY_WITH_TIMEOUT(chart->historyTrend && chart->historyTrend->isVisible(), 60000);
    QVERIFY(w.isQuotePageCurrent());
    QVERIFY(!w.bladeView());

    int listRequests = 0;
    const QMetaObject::Connection counting = connect(&m_server.tcp, &LocalServer::requestHandled,
        this, [&](LocalServer::Connection, const QString &, const QString &function) {
            listRequests += function == QLatin1String("getBullBearTrendList") ? 1 : 0;
        });
    const auto stopCounting = qScopeGuard([&] { disconnect(counting); });
    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, barAt(signalSlot));
    const qint32 signalDay = qint32(chart->bars.at(int(chart->startIndex + signalSlot)).date);
    BladeTodayView *signalPage = w.bladeView();
    QVERIFY(signalPage);
    QCOMPARE(w.pageStack()->currentWidget(), signalPage);
    QVERIFY(signalPage->isVisible());
    QVERIFY(signalPage->dateButton()->isVisible());
    QCOMPARE(signalPage->dateButton()->text(), signalPage->date());
    QTRY_VERIFY_WITH_TIMEOUT(listRequests > 0, 60000);
    // The day the double click asked for comes while the page covers the chart: no pop-up of it
    // stands over the page.
    QTRY_COMPARE_WITH_TIMEOUT(chart->historyTrendDate, signalDay, 60000);
    QVERIFY(!chart->historyTrend->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!signalPage->quoteRows().isEmpty(), kSignalListWait);
    QTest::mouseClick(signalPage->dateButton(), Qt::LeftButton);
    QVERIFY(signalPage->calendar()->isVisible());
    QVERIFY(w.grab().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/signal-page-from-kestrin.png")));
}

void tst_MainWindowStrategy::advisorPageTakesItsPlace()
{
    MainWindow &w = *m_window;
    QVERIFY(!w.advisorPage());
    w.advisorPageClicked();
    AdvisorPanel *page = w.advisorPage();
    QVERIFY(page);
    QCOMPARE(w.currentPage(), int(MainWindow::AdvisorPage));
    QCOMPARE(w.pageStack()->currentWidget(), page);
    w.homePageclicked();
    w.advisorPageClicked();
    QCOMPARE(w.advisorPage(), page);
    // The page takes the skin's background, and a skin switch's.
    QVERIFY(page->styleSheet().contains(CacheManager::instance()->backgroundColor));
    w.typeCurrentSelect(1);
    const auto restoreSkin = qScopeGuard([&w] { w.typeCurrentSelect(0); });
    QVERIFY(page->styleSheet().contains(CacheManager::instance()->backgroundColor));
    // A code the advisor's pages name opens that stock.
    const QString code = Fixtures::market().stocks().first()->code;
    emit page->receiveCode(code);
    QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent(), 60000);
    QCOMPARE(w.quotePage()->currentCode, code);
}

void tst_MainWindowStrategy::detailPageOpensTheStrategyStockPageItNames_data()
{
    QTest::addColumn<int>("listType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::newRow("操盘选股: the strategy page of the left bar")
        << int(InfoViewStockListMaster) << "masterStockList" << int(MainWindow::StrategyPage);
    QTest::newRow("智投选股: a strategy page of its own")
        << int(InfoViewStockListBull) << "bullStockList" << int(MainWindow::BullStockPage);
}

void tst_MainWindowStrategy::detailPageOpensTheStrategyStockPageItNames()
{
    QFETCH(int, listType);
    QFETCH(QString, name);
    QFETCH(int, page);
    MainWindow &w = *m_window;
    const Fixtures::Security &stock = *Fixtures::market().stocks().first();
    RDQuoteSortDescModel row;
    row.dtSecCode = stock.code;
    row.name = stock.name;
    w.enterQuotePanel(&row);
    InfoView *info = w.quotePage()->infoView;
    info->setStockListType(InfoViewStockListType(listType));
    QPushButtonText *button = info->stockListButton;
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->objectName(), name);
    const int stacked = w.pageStack()->count();

    QTest::mouseClick(button, Qt::LeftButton);
    auto *shown = qobject_cast<MasterStocksPanel *>(w.pageStack()->currentWidget());
    QVERIFY(shown);
    QCOMPARE(w.currentPage(), page);
    QCOMPARE(shown, page == MainWindow::StrategyPage ? w.masterStockPage() : w.bullStockPage());
    // Only the page named is made, in the page stack's place, under the window id it named
    // itself with.
    QVERIFY(!(page == MainWindow::StrategyPage ? w.bullStockPage() : w.masterStockPage()));
    QCOMPARE(w.pageStack()->count(), stacked + 1);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->geometry(), w.pageStack()->rect());
    QCOMPARE(shown->objectName().toULong(), shown->windowId());
    QTRY_VERIFY_WITH_TIMEOUT(shown->plateStockModel()->rowCount() > 0, 60000);
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/strategy-stock-page-%1.png").arg(name)));

    // The page shown takes the pushed quotes.
    SecQuote quote;
    quote.sDtSecCode = shown->plateStockModel()->rows.first().dtSecCode;
    quote.fNow = 4321.5f;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(shown->plateStockModel()->rows.first().now, quote.fNow);

    // Back on the detail page, the button shows the same page again.
    w.enterQuotePanel(&row);
    QVERIFY(w.isQuotePageCurrent());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w.pageStack()->currentWidget(), shown);
    QCOMPARE(w.pageStack()->count(), stacked + 1);

    // A name of no strategy page opens nothing.
    w.enterQuotePanel(&row);
    w.showMasterStockList(QStringLiteral("noSuchList"));
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.pageStack()->count(), stacked + 1);

    // The left bar's strategy button shows the strategy page of the left bar.
    w.strategyPageClicked();
    QCOMPARE(w.pageStack()->currentWidget(), w.masterStockPage());
    QCOMPARE(w.masterStockPage() == shown, page == MainWindow::StrategyPage);
}

QTEST_MAIN(tst_MainWindowStrategy)
#include "tst_mainwindowstrategy.moc"
