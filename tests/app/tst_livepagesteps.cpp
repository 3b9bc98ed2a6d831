// The steps of a session against the local server: a pick in the home page's tiles, a return to
// a page, a click on a header or a button: each asks once for what it needs, and takes the pushes
// of the codes it holds itself.

#include "app/livepagestesting.h"
#include "common/testcase.h"

using namespace Viroz;
using namespace LivePagesTesting;

class tst_LivePageSteps : public Viroz::Test::TestCase, public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startSession()); }
    void cleanupTestCase() { stopSession(); }
    void init()
    {
        if (!startStep())
            return;
        QVERIFY(openWindow());
    }
    void cleanup()
    {
        const auto step = endStep();
        closeWindow();
    }

    void linkedWindowFollowsThePickAcrossReturns();
    void linkedWindowFollowsAClickOnTheRowAlreadyChosen();
    void detailPageAsksOnceForItsSnapshot();
    void eachNeedAsksOnce_data();
    void eachNeedAsksOnce();

private:
    // The home page's watch-list tile holds its three rows and its plate list its rows, and the
    // requests that filled them are answered.
    bool homeTilesSettled(MyStocksView *tile, StockListView *plates)
    {
        if (!QTest::qWaitFor([tile] { return tile->quoteModel()->rows.size() == 3; }, TIMEOUT)
            || !QTest::qWaitFor([plates] { return !plates->storedRows().isEmpty(); }, TIMEOUT))
            return false;
        m_session.waitForQuiet(800);
        return true;
    }
};

void tst_LivePageSteps::linkedWindowFollowsThePickAcrossReturns()
{
    MainWindow &w = *m_window;
    HomePanel *home = w._getHomePage();
    PortletContainer *linked = home->portlet(PortletOther);
    MyStocksView *tile = home->myStocksView();
    StockListView *plates = home->portlet(PortletPlate)->plateListView;
    QVERIFY(homeTilesSettled(tile, plates));

    // A stock picked in the watch-list tile: the window charts it with one snapshot request
    // and keeps moving with its pushes.
    const RDQuoteSortDescModel picked = tile->quoteModel()->rows.at(1);
    QVERIFY(markWhenSettled());
    tile->table()->selectRow(1);
    QCOMPARE(linked->getStockCode(), picked.dtSecCode);
    QVERIFY(SubscribeManager::instance()->codesOf(home).contains(picked.dtSecCode));
    TrendViewTesting chart(linked->trendView);
    QTRY_VERIFY_WITH_TIMEOUT(!chart.trendList().isEmpty(), TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getQuote"), { picked.dtSecCode }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getQuote"), { picked.dtSecCode }), 1);
    // The server pushes the stock's next move.
    const float sent = Fixtures::secQuote(security(picked.dtSecCode), morning()).fNow;
    Fixtures::MarketClock later = morning();
    do
        ++later.minutesElapsed;
    while (Fixtures::secQuote(security(picked.dtSecCode), later).fNow == sent);
    m_session.fixture.tcp.setFixedClock(later);
    const float moved = Fixtures::secQuote(security(picked.dtSecCode), later).fNow;
    QTRY_COMPARE_WITH_TIMEOUT(chart.lastQuote().fNow, moved, TIMEOUT);

    // A plate picked in the plate tile, a code nothing held: one snapshot request. Then a visit
    // to the watch-list page and back: the window still charts the plate and asks for nothing
    // else; the timed tiles ask at once.
    const RDQuoteSortDescModel plate = plates->storedRows().first();
    QVERIFY(markWhenSettled());
    emit home->portlet(PortletPlate)->stockRowSelected(plate);
    QCOMPARE(linked->getStockCode(), plate.dtSecCode);
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getQuote"), { plate.dtSecCode }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getQuote"), { plate.dtSecCode }), 1);
    for (int visit = 0; visit < 2; ++visit) {
        // The watch-list page charts a row of the tile: what it asks for it is its own, and
        // all of it before the return.
        QVERIFY(openWatchListPage());
        QVERIFY(SubscribeManager::instance()->codesOf(home).isEmpty());
        QVERIFY(markWhenSettled());
        const int rankings = m_session.count(QStringLiteral("getPCQuoteSort"));
        w.homePageclicked();
        // Stopped: whatever the tiles ask for from now on was asked for by the return itself.
        home->timer()->stop();
        QCOMPARE(linked->getStockCode(), plate.dtSecCode);
        QVERIFY(SubscribeManager::instance()->codesOf(home).contains(plate.dtSecCode));
        QVERIFY(m_session.waitForCount(QStringLiteral("getPCQuoteSort"), rankings + 1, TIMEOUT));
        QTRY_VERIFY_WITH_TIMEOUT(
            asked(QStringLiteral("getPCQuotePortfiliSort"), { plate.dtSecCode }) >= 1, TIMEOUT);
        m_session.waitForQuiet(800);
        QCOMPARE(asked(QStringLiteral("getPCQuotePortfiliSort"), { plate.dtSecCode }), 1);
        for (const RDQuoteSortDescModel &row : tile->quoteModel()->rows) {
            for (const QString &function : QStringList { "getTrend", "getQuote" })
                QCOMPARE(asked(function, { row.dtSecCode }), 0);
        }
    }
}

void tst_LivePageSteps::linkedWindowFollowsAClickOnTheRowAlreadyChosen()
{
    HomePanel *home = m_window->_getHomePage();
    PortletContainer *linked = home->portlet(PortletOther);
    MyStocksView *tile = home->myStocksView();
    StockListView *plates = home->portlet(PortletPlate)->plateListView;
    QVERIFY(homeTilesSettled(tile, plates));
    const auto click = [](QTableView *view, int row) {
        const QRect cell = view->visualRect(view->model()->index(row, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const QString stock = tile->quoteModel()->rows.at(1).dtSecCode;
    const QString plate = plates->storedRows().first().dtSecCode;

    // Each click, on a row newly chosen or on the one chosen before another tile's pick, shows
    // its row in the window with one chart request.
    struct Click
    {
        QTableView *view;
        QString code;
    };
    const Click clicks[] = { { tile->table(), stock }, { plates, plate }, { tile->table(), stock },
        { plates, plate } };
    for (const Click &step : clicks) {
        QVERIFY(markWhenSettled());
        click(step.view, step.view == plates ? 0 : 1);
        QCOMPARE(linked->getStockCode(), step.code);
        // Asked, on a busy machine after a quiet spell, then nothing more.
        QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getTrend"), { step.code }) >= 1, TIMEOUT);
        m_session.waitForQuiet(800);
        QCOMPARE(asked(QStringLiteral("getTrend"), { step.code }), 1);
    }
    // A click on the row the window already charts asks for nothing.
    QVERIFY(markWhenSettled());
    click(plates, 0);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getTrend"), { plate }), 0);
}

void tst_LivePageSteps::detailPageAsksOnceForItsSnapshot()
{
    MainWindow &w = *m_window;
    const Fixtures::Security &stock = *Fixtures::market().stocks().at(7);
    RDQuoteSortDescModel row;
    row.dtSecCode = stock.code;
    row.name = stock.name;
    QVERIFY(markWhenSettled());
    w.enterQuotePanel(&row);
    QuotePanel *page = w.quotePage();
    QTRY_VERIFY_WITH_TIMEOUT(page->stockBaseView->currentQuote().fNow > 0, TIMEOUT);
    // The subscription's snapshot can come before the page's own request has reached the server.
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getQuote"), { stock.code }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getQuote"), { stock.code }), 1);

    // Over to the tick window and back: the page asks once for the snapshot it missed.
    const SecQuote shown = page->stockBaseView->currentQuote();
    w.showTickView(shown, shown.fPrevClose);
    QTRY_VERIFY_WITH_TIMEOUT(!w.tickView()->trades().isEmpty(), TIMEOUT);
    m_session.waitForQuiet(800);
    QVERIFY(markWhenSettled());
    w.closeTickView();
    QVERIFY(w.isQuotePageCurrent());
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getQuote"), { stock.code }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getQuote"), { stock.code }), 1);
    QCOMPARE(page->stockBaseView->currentQuote().sDtSecCode, stock.code);
}

void tst_LivePageSteps::eachNeedAsksOnce_data()
{
    QTest::addColumn<QString>("step");
    // What the step must ask the server for: "function=n", or "function who=n" for the requests
    // of function that name exactly the codes of who (as the test reads them off the screen).
    QTest::addColumn<QStringList>("needs");
    const QStringList chart = { "getKLine chart=1", "getBullBearSimpleSignal chart=1",
        "getBullBearTrendSecSignal chart=3" };
    const QStringList home = { "getPCQuotePortfiliSort shanghai bar=1",
        "getPCQuotePortfiliSort shenzhen bar=1", "getPCQuotePortfiliSort linked window=1",
        "getPCQuotePortfiliSort watch tile=1", "getTrend linked window=1" };
    // The tables' rows come with the snapshots of their subscriptions; the index tiles ask.
    QTest::newRow("back on the strategy page")
        << "strategy again"
        << QStringList { "getMarketAnalysis=1", "getQuote plate stocks=1",
               "getPCQuotePortfiliSort plate stocks=0", "getPlateChanceDataEx=0" }
            + chart;
    // Counted from the double click that opens the detail page (on a plate's stock, whose first
    // click charts it, or on the chart) to the return: the chart box, hidden behind the detail
    // page meanwhile, charts the security it shows once.
    for (const char *opened : { "stock", "chart" }) {
        QTest::addRow("there and back: the detail page of the %s", opened)
            << QStringLiteral("strategy after detail: ") + QLatin1String(opened)
            << QStringList { "getMarketAnalysis=1", "getPCQuotePortfiliSort plate stocks=0",
                   "getPlateChanceDataEx=0" }
                + chart;
    }
    QTest::newRow("a click on a plate table's header")
        << "plate header"
        << QStringList { "getPCQuotePlateStockListSort=1", "getPCQuotePortfiliSort chart=1" }
            + chart;
    QTest::newRow("the plates' refresh after a sort")
        << "plate refresh"
        << QStringList { "getPlateChanceDataEx=1", "getPCQuotePortfiliSort chart=0",
               "getKLine chart=0" };
    QTest::newRow("back on the home page") << "home again" << home;
    QTest::newRow("首页 on the home page") << "home click" << home;
    QTest::newRow("更多") << "more" << QStringList { "getMarketAnalysisOtherEx=1" };
    QTest::newRow("back on the market analysis")
        << "more again" << QStringList { "getMarketAnalysisOtherEx=1" };
    QTest::newRow("a sealed stock's detail page under pushes")
        << "sealed stock" << QStringList { "getPriceTick=1" };
}

// A request count of each page's entry and each click: every need is asked for once.
void tst_LivePageSteps::eachNeedAsksOnce()
{
    QFETCH(QString, step);
    QFETCH(QStringList, needs);
    MainWindow &w = *m_window;
    HomePanel *home = w._getHomePage();
    QTRY_COMPARE_WITH_TIMEOUT(home->myStocksView()->quoteModel()->rows.size(), 3, TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(!home->portlet(PortletOther)->getStockCode().isEmpty(), TIMEOUT);
    m_session.waitForQuiet(800);
    MasterStocksPanel *strategy = nullptr;
    const auto openStrategy = [&] {
        if (!markWhenSettled())
            return false;
        w.strategyPageClicked();
        strategy = w.masterStockPage();
        // Its refresh would, on a busy machine, come within the opening and move the chart on.
        strategy->landscapeTimer()->stop();
        // The chart's trend signals follow its bars, on a busy machine after a quiet spell: the
        // opening is over once they are asked too.
        return QTest::qWaitFor(
            [&] {
                if (strategy->plateStockModel()->rowCount() == 0
                    || strategy->landscapeChart()->code().isEmpty()
                    || !strategy->landscapeChart()->getKlineView()->barsReady
                    || strategy->indexAnalystView()->dayColor().isEmpty())
                    return false;
                return asked(QStringLiteral("getBullBearTrendSecSignal"),
                           { strategy->landscapeChart()->code() })
                    >= 3;
            },
            TIMEOUT);
    };
    if (step.startsWith(QLatin1String("strategy")) || step.startsWith(QLatin1String("more"))
        || step.startsWith(QLatin1String("plate")) || step == QLatin1String("home again")) {
        QVERIFY(openStrategy());
        m_session.waitForQuiet(800);
    }
    // Each step stops the timers of the page it shows: what is asked from then on was asked by
    // the step itself.
    if (step == QLatin1String("strategy again")) {
        w.homePageclicked();
        m_session.waitForQuiet(800);
        QVERIFY(markWhenSettled());
        w.strategyPageClicked();
        strategy->landscapeTimer()->stop();
    } else if (step.startsWith(QLatin1String("strategy after detail"))) {
        // The window has the keyboard, as on the desktop.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        strategy->landscapeTimer()->stop();
        m_session.waitForQuiet(800);
        QString opened = strategy->landscapeChart()->code();
        QVERIFY(markWhenSettled());
        if (step.endsWith(QLatin1String("chart"))) {
            KlineView *chart = strategy->landscapeChart()->getKlineView();
            QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->rect().center());
        } else {
            FrozenTable *stocks = strategy->plateStockTable();
            opened = strategy->plateStockModel()->rows.at(1).dtSecCode;
            const QPoint cell = stocks->visualRect(stocks->model()->index(1, 2)).center();
            QTest::mouseClick(stocks->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(stocks->viewport(), Qt::LeftButton, {}, cell);
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent() && w.quotePage()->currentCode == opened
                && w.quotePage()->stockBaseView->currentQuote().fNow > 0,
            TIMEOUT);
        QVERIFY(m_session.settleRequests());
        m_session.waitForQuiet(800);
        QTest::mouseClick(w.navigationButtons().at(MainWindow::StrategyPage), Qt::LeftButton);
        QCOMPARE(w.masterStockPage(), strategy);
        QVERIFY(strategy->isVisible());
        strategy->landscapeTimer()->stop();
    } else if (step.startsWith(QLatin1String("plate"))) {
        strategy->landscapeTimer()->stop();
        m_session.waitForQuiet(800);
        // A click that brings another plate to the top: a second one reverses the order when
        // the first kept the charted plate there.
        SimpleStockHeaderView *header = strategy->plateTable()->horizontalHeader();
        const QString charted = strategy->landscapeChart()->code();
        for (int click = 0; click < 2 && strategy->landscapeChart()->code() == charted; ++click) {
            m_session.waitForQuiet(800);
            QVERIFY(markWhenSettled());
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        }
        QCOMPARE(strategy->plateModel()->sortColumn(), 2);
        QVERIFY(strategy->landscapeChart()->code() != charted);
        if (step == QLatin1String("plate refresh")) {
            // The sorted table's next refresh finds the charted plate where the sort put it.
            m_session.waitForQuiet(800);
            QVERIFY(markWhenSettled());
            strategy->onTimeout();
        }
    } else if (step.startsWith(QLatin1String("home"))) {
        // The tiles' and the watch tile's next beats due right after the step: asked by the
        // step, they come a whole period later.
        MyStocksView *tile = home->myStocksView();
        QVERIFY(m_session.settleRequests());
        if (step == QLatin1String("home click")) {
            home->timer()->start(200);
            tile->refreshTimer()->start(200);
        }
        m_mark = mark();
        w.homePageclicked();
        QVERIFY(home->timer()->remainingTime() > HomePanel::kRefreshMs - 2000);
        QVERIFY(tile->refreshTimer()->remainingTime() > MyStocksView::kRefreshMs - 2000);
        m_session.waitForQuiet(800);
        home->timer()->stop();
        tile->refreshTimer()->stop();
    } else if (step == QLatin1String("more")) {
        QVERIFY(markWhenSettled());
        QTest::mouseClick(strategy->indexAnalystView()->moreButton(), Qt::LeftButton);
        QVERIFY(w.marketAnalysisPage());
        w.marketAnalysisPage()->refreshTimer()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(w.marketAnalysisPage()->model()->rowCount() > 0, TIMEOUT);
    } else if (step == QLatin1String("more again")) {
        w.openIndexAnaylstMorePage();
        QTRY_VERIFY_WITH_TIMEOUT(w.marketAnalysisPage()->model()->rowCount() > 0, TIMEOUT);
        w.homePageclicked();
        m_session.waitForQuiet(800);
        QVERIFY(markWhenSettled());
        w.openIndexAnaylstMorePage();
        w.marketAnalysisPage()->refreshTimer()->stop();
    } else if (step == QLatin1String("sealed stock")) {
        // 11:30, when the market holds sealed stocks.
        const Fixtures::MarketClock clock = HomeTesting::clock();
        m_session.fixture.tcp.setFixedClock(clock);
        const Fixtures::Security *sealed = nullptr;
        for (const Fixtures::Security *stock : Fixtures::sidePanelSealedStocks(clock.date)) {
            if (Fixtures::sidePanelSealPoint(*stock, clock.date) < clock.minutesElapsed - 5)
                sealed = stock;
        }
        QVERIFY2(sealed, "the market seals no stock by 11:30");
        RDQuoteSortDescModel row;
        row.dtSecCode = sealed->code;
        row.name = sealed->name;
        QVERIFY(markWhenSettled());
        w.enterQuotePanel(&row);
        StockBaseView *panel = w.quotePage()->stockBaseView;
        QTRY_VERIFY_WITH_TIMEOUT(panel->currentQuote().fLimitUp > 0
                && panel->currentQuote().fNow == panel->currentQuote().fLimitUp,
            TIMEOUT);
        // The seal holds under the pushes of the following minutes.
        const SecQuote shown = panel->currentQuote();
        for (int push = 0; push < 5; ++push)
            SubscribeManager::instance()->deliver({ shown }, true);
    }
    // The codes each need names, as they stand on the screen now.
    QMap<QString, QStringList> who;
    who.insert(QStringLiteral("shanghai bar"),
        QStringList { home->portlet(PortletShanghaiBar)->getStockCode() });
    who.insert(QStringLiteral("shenzhen bar"),
        QStringList { home->portlet(PortletShenzhenBar)->getStockCode() });
    who.insert(QStringLiteral("linked window"),
        QStringList { home->portlet(PortletOther)->getStockCode() });
    who.insert(QStringLiteral("watch tile"), codesOfRows(home->myStocksView()));
    if (strategy) {
        who.insert(QStringLiteral("chart"), QStringList { strategy->landscapeChart()->code() });
        QStringList members;
        for (const RDQuotePlateSortModel::Row &row : strategy->plateStockModel()->rows)
            members.append(row.dtSecCode);
        who.insert(QStringLiteral("plate stocks"), members);
    }
    struct Need
    {
        QString asking;
        QString function;
        QStringList codes;
        int times;
    };
    QList<Need> wanted;
    for (const QString &need : qAsConst(needs)) {
        const int equals = need.lastIndexOf(QLatin1Char('='));
        const QString asking = need.left(equals);
        const int blank = asking.indexOf(QLatin1Char(' '));
        const QStringList codes = blank < 0 ? QStringList() : who.value(asking.mid(blank + 1));
        QVERIFY2(blank < 0 || !codes.isEmpty(), qPrintable(asking));
        wanted.append({ asking, blank < 0 ? asking : asking.left(blank), codes,
            need.mid(equals + 1).toInt() });
    }
    // Each asked as often as it should be (on a busy machine a chart's signals may come after a
    // quiet spell of the rest), then nothing more.
    for (const Need &need : qAsConst(wanted))
        QTRY_VERIFY_WITH_TIMEOUT(asked(need.function, need.codes) >= need.times, TIMEOUT);
    m_session.waitForQuiet(800);
    for (const Need &need : qAsConst(wanted)) {
        const int n = asked(need.function, need.codes);
        QVERIFY2(n == need.times,
            qPrintable(QStringLiteral("%1 asked %2 times").arg(need.asking).arg(n)));
    }
}

QTEST_MAIN(tst_LivePageSteps)
#include "tst_livepagesteps.moc"
