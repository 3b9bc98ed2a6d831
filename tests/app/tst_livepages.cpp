// The pages in view of a session against the local server, across a reconnection, a new market
// day and the edges of the trading day: each asks again, once, for what it shows, and shows the
// one market the server answers.

#include "app/applicationshell.h"
#include "app/livepagestesting.h"
#include "common/testcase.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "ui/discover/bxcapitalpage.h"
#include "ui/discover/finderpanel.h"
#include "ui/discover/lgtview.h"
#include "ui/market/arrangeview.h"

using namespace Viroz;
using namespace LivePagesTesting;

class tst_LivePages : public Viroz::Test::TestCase, public Fixture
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

    void shownPageAsksAgainOncePerReconnection_data();
    void shownPageAsksAgainOncePerReconnection();
    void hotSpotChoiceSurvivesAReconnection();
    void connectFlowsAskOnceAfterAnOutage();
    void pagesLeftBehindAskNothingOnAReconnection_data();
    void pagesLeftBehindAskNothingOnAReconnection();
    void newMarketDayMakesTheShownPageAskAgain_data();
    void newMarketDayMakesTheShownPageAskAgain();
    void everyPageShowsOneMarketAtTheDaysEdges_data();
    void everyPageShowsOneMarketAtTheDaysEdges();

private:
    // Each need (a function and the codes its requests name) asked since the mark at least
    // once, on a busy machine after a quiet spell of the others too, then exactly once.
    void eachAskedOnce(const QList<QPair<QString, QStringList>> &needs);
    // No request since the mark sent twice, heartbeats apart.
    void nothingAskedTwice();
};

void tst_LivePages::eachAskedOnce(const QList<QPair<QString, QStringList>> &needs)
{
    for (const auto &need : needs)
        QTRY_VERIFY2_WITH_TIMEOUT(asked(need.first, need.second) >= 1,
            qPrintable(need.first + QLatin1Char(' ') + need.second.join(QLatin1Char(','))),
            TIMEOUT);
    m_session.waitForQuiet(800);
    for (const auto &need : needs)
        QVERIFY2(asked(need.first, need.second) == 1,
            qPrintable(QStringLiteral("%1 %2 asked %3 times")
                           .arg(need.first, need.second.join(QLatin1Char(',')))
                           .arg(asked(need.first, need.second))));
}

void tst_LivePages::nothingAskedTwice()
{
    QHash<QPair<QString, QByteArray>, int> sent;
    for (int i = m_mark; i < m_session.records.size(); ++i) {
        if (m_session.records.at(i).first != QLatin1String("heartbeat"))
            ++sent[m_session.records.at(i)];
    }
    for (auto request = sent.cbegin(); request != sent.cend(); ++request) {
        QVERIFY2(request.value() == 1,
            qPrintable(
                QStringLiteral("%1 asked %2 times").arg(request.key().first).arg(request.value())));
    }
}

void tst_LivePages::shownPageAsksAgainOncePerReconnection_data()
{
    QTest::addColumn<int>("page");
    // The page's refresh beats while the server is down.
    QTest::addColumn<int>("beats");
    QTest::newRow("watch-list page") << int(MainWindow::MyStockPage) << 0;
    QTest::newRow("home page") << int(MainWindow::HomePage) << 0;
    QTest::newRow("watch-list page, down over five refreshes") << int(MainWindow::MyStockPage) << 5;
    QTest::newRow("home page, down over five refreshes") << int(MainWindow::HomePage) << 5;
}

void tst_LivePages::shownPageAsksAgainOncePerReconnection()
{
    QFETCH(int, page);
    QFETCH(int, beats);
    MainWindow &w = *m_window;
    // Each need: a request, its function and the codes it names.
    QList<QPair<QString, QStringList>> needs;
    // The page's timers, whose next beat a slow reconnection could reach.
    QList<QTimer *> timers;
    if (page == MainWindow::MyStockPage) {
        MyStocksPanel *watch = openWatchListPage();
        QVERIFY(watch);
        timers = { watch->myStocksView()->refreshTimer() };
        const QString shown = watch->trendBox()->code();
        QCOMPARE(watch->klineBox()->code(), shown);
        needs = { { QStringLiteral("getTrend"), { shown } },
            { QStringLiteral("getKLine"), { shown } },
            { QStringLiteral("getPCQuotePortfiliSort"), codesOfRows(watch->myStocksView()) } };
    } else {
        HomePanel *home = w._getHomePage();
        QTRY_COMPARE_WITH_TIMEOUT(home->myStocksView()->quoteModel()->rows.size(), 3, TIMEOUT);
        QTRY_VERIFY_WITH_TIMEOUT(!home->portlet(PortletOther)->getStockCode().isEmpty(), TIMEOUT);
        m_session.waitForQuiet(800);
        timers = { home->timer(), home->myStocksView()->refreshTimer() };
        needs = { { QStringLiteral("getPCQuotePortfiliSort"),
                      { home->portlet(PortletShanghaiBar)->getStockCode() } },
            { QStringLiteral("getPCQuotePortfiliSort"),
                { home->portlet(PortletOther)->getStockCode() } },
            { QStringLiteral("getPCQuotePortfiliSort"), codesOfRows(home->myStocksView()) } };
    }
    QCOMPARE(w.currentPage(), page);

    // Stopped, before the reconnection and after it: whatever is asked from now on was asked
    // for by the reconnection.
    for (QTimer *timer : qAsConst(timers)) {
        if (timer)
            timer->stop();
    }
    QVERIFY(markWhenSettled());
    // The timers beat while the server is down, as often as the outage lasts.
    bool beaten = true;
    const auto beat = [&timers, &beaten, beats] {
        for (QTimer *timer : qAsConst(timers)) {
            if (!timer)
                continue;
            QSignalSpy beat(timer, &QTimer::timeout);
            timer->start(1);
            beaten = QTest::qWaitFor([&beat, beats] { return beat.count() >= beats; }, TIMEOUT)
                && beaten;
            timer->stop();
        }
    };
    QVERIFY(beats == 0 ? reconnect() : reconnect(beat));
    QVERIFY(beaten);
    for (QTimer *timer : qAsConst(timers)) {
        if (timer)
            timer->stop();
    }
    eachAskedOnce(needs);
    if (QTest::currentTestFailed())
        return;
    // Nor anything else twice: the home page's plate and ranking tiles ask once each.
    nothingAskedTwice();
}

// The hot spots with the third plate and its second member chosen, the server stopped and started
// again: the page asks once more for the plates, the chosen plate's members and both charts, and
// the third plate and its member stay chosen wherever the new order puts them, as a refresh
// leaves them.
void tst_LivePages::hotSpotChoiceSurvivesAReconnection()
{
    MainWindow &w = *m_window;
    w.quotePageclicked();
    PlatePanel *panel = w.platePage();
    panel->getStockInfo(PlateTypeHotSpots, 0);
    PlateContainer *centre = panel->container();
    QTRY_VERIFY_WITH_TIMEOUT(
        centre->listRows().size() > 3 && !centre->memberRows().isEmpty(), TIMEOUT);
    const QString plate = centre->listRows().at(2).dtSecCode;
    centre->hotSpotPlateList()->selectRow(2);
    QCOMPARE(centre->selectedPlate(), 2);
    // Its members.
    const QVector<const Fixtures::Security *> members
        = Fixtures::market().memberStocks(security(plate));
    const auto ofPlate = [&members](const QString &code) {
        return std::any_of(members.cbegin(), members.cend(),
            [&code](const Fixtures::Security *stock) { return stock->code == code; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        centre->memberRows().size() > 1 && ofPlate(centre->memberRows().at(1).dtSecCode), TIMEOUT);
    centre->hotSpotStockList()->selectRow(1);
    const QString member = centre->memberRows().at(1).dtSecCode;
    QCOMPARE(centre->hotPlateChart()->code(), plate);
    QCOMPARE(centre->hotStockChart()->code(), member);
    m_session.waitForQuiet(800);

    // The refresh stopped, before the reconnection and after it: whatever is asked from now on
    // was asked for by the reconnection.
    centre->stopTimer();
    QVERIFY(markWhenSettled());
    QVERIFY(reconnect());
    centre->stopTimer();
    const QList<QPair<QString, QStringList>> needs = { { QStringLiteral("getPCQuoteSort"), {} },
        { QStringLiteral("getPCQuotePlateStockListSort"), { plate } },
        { QStringLiteral("getTrend"), { plate } }, { QStringLiteral("getTrend"), { member } } };
    eachAskedOnce(needs);
    if (QTest::currentTestFailed())
        return;
    // No other plate's members.
    QCOMPARE(asked(QStringLiteral("getPCQuotePlateStockListSort")), 1);

    QCOMPARE(centre->listRows().at(centre->selectedPlate()).dtSecCode, plate);
    QCOMPARE(centre->hotSpotPlateList()->currentIndex().row(), centre->selectedPlate());
    QCOMPARE(centre->hotPlateChart()->code(), plate);
    QCOMPARE(centre->memberRows().at(centre->selectedMember()).dtSecCode, member);
    QCOMPARE(centre->hotSpotStockList()->currentIndex().row(), centre->selectedMember());
    QCOMPARE(centre->hotStockChart()->code(), member);
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/hotspot-after-reconnection.png")));
}

// 陆股通 in view while the server is down for half a minute, its beats going on meanwhile: they
// ask nothing while a connection is down (their requests would wait for it and go out together),
// and once both are up again the page asks once for what it shows.
void tst_LivePages::connectFlowsAskOnceAfterAnOutage()
{
    // The market trades at the server's moment: the page's beats ask while it does.
    MarketClock::setSource([this] { return m_session.fixture.tcp.clock().unixTime(); });
    const auto restore = qScopeGuard([] { MarketClock::setSource({}); });
    MainWindow &w = *m_window;
    SecCodeModel entry;
    entry.code = QStringLiteral("15");
    w.searchComplete(entry);
    QVERIFY(w.finderPanel());
    LGTView *page = w.finderPanel()->lgtView();
    QVERIFY(page && page->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page->needInit() && page->_todayIsWorkDay(), TIMEOUT);
    QTimer *beat = page->requestTimer();
    beat->stop();
    m_session.waitForQuiet(800);
    QVERIFY(markWhenSettled());

    QVERIFY(reconnect([beat] {
        // Four beats of eight seconds.
        QSignalSpy beaten(beat, &QTimer::timeout);
        beat->start(1);
        QVERIFY(QTest::qWaitFor([&beaten] { return beaten.count() >= 4; }, TIMEOUT));
        beat->stop();
    }));
    // The page's beats go on, stopped here from now: what is counted was asked for by the
    // connections' coming.
    const bool beating = beat->isActive();
    beat->stop();
    const QString index = page->capitalPage()->getStockCode();
    // The top ten shown: no holdings ranking.
    const QList<QPair<QString, QStringList>> needs = { { QStringLiteral("getHSHKCapitalFlowKline"),
                                                           {} },
        { QStringLiteral("getSHZHCapitalFlowTrend"), {} },
        { QStringLiteral("getTrend"), { index } }, { QStringLiteral("getKLine"), { index } } };
    eachAskedOnce(needs);
    if (QTest::currentTestFailed())
        return;
    // Nor anything else twice.
    nothingAskedTwice();
    QVERIFY(beating);
}

void tst_LivePages::pagesLeftBehindAskNothingOnAReconnection_data()
{
    // The refresh beats of the page in view while the server is down.
    QTest::addColumn<int>("beats");
    QTest::newRow("the server back at once") << 0;
    QTest::newRow("the server down over five refreshes") << 5;
}

// Every page visited and left, then the hot spots shown: a reconnection makes the page in view
// ask again for its rankings, once however long the server was down, and no page left behind
// asks for its own.
void tst_LivePages::pagesLeftBehindAskNothingOnAReconnection()
{
    QFETCH(int, beats);
    // The market trades at the server's moment: the refresh beats ask while it does.
    MarketClock::setSource([this] { return m_session.fixture.tcp.clock().unixTime(); });
    const auto restore = qScopeGuard([] { MarketClock::setSource({}); });
    MainWindow &w = *m_window;
    HomePanel *home = w._getHomePage();
    QTRY_COMPARE_WITH_TIMEOUT(home->myStocksView()->quoteModel()->rows.size(), 3, TIMEOUT);
    QVERIFY(openWatchListPage());
    w.strategyPageClicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.masterStockPage()->plateStockModel()->rowCount() > 0, TIMEOUT);
    RDQuoteSortDescModel index;
    index.dtSecCode = SH_INDEX_000001;
    index.name = QStringLiteral("上证指数");
    w.enterQuotePanel(&index);
    QTRY_VERIFY_WITH_TIMEOUT(w.quotePage()->stockBaseView->currentQuote().fNow > 0, TIMEOUT);
    w.quotePageclicked();
    PlatePanel *market = w.platePage();
    PlateContainer *centre = market->container();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->boardStockList()->storedRows().isEmpty(), TIMEOUT);
    market->getStockInfo(PlateTypeRankings, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        !centre->rankingView()->tables().first()->storedRows().isEmpty(), TIMEOUT);
    market->getStockInfo(PlateTypeHotSpots, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        centre->listRows().size() > 3 && !centre->memberRows().isEmpty(), TIMEOUT);
    m_session.waitForQuiet(800);

    // The refresh stopped, before the reconnection and after it: whatever is asked from now on
    // was asked for by the reconnection and the beats called here.
    centre->stopTimer();
    QVERIFY(markWhenSettled());
    QVERIFY(reconnect(beats == 0 ? std::function<void()>() : [centre, beats] {
        for (int beat = 0; beat < beats; ++beat)
            centre->timerFired();
    }));
    centre->stopTimer();
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getPCQuoteSort")) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getPCQuoteSort")), 1);
    QCOMPARE(asked(QStringLiteral("getPCQuotePlateStockListSort")), 1);
}

void tst_LivePages::newMarketDayMakesTheShownPageAskAgain_data()
{
    QTest::addColumn<QString>("seenIn");
    // What the shown chart boxes must ask for again, once each.
    QTest::addColumn<QStringList>("functions");
    QTest::newRow("a pushed index quote of the next day")
        << QStringLiteral("index push") << QStringList { "getTrend", "getKLine" };
    QTest::newRow("the server's clock on the next day")
        << QStringLiteral("server clock") << QStringList { "getTrend", "getKLine" };
    QTest::newRow("a push of the box's stock earlier in the day than its last minute")
        << QStringLiteral("stock push") << QStringList { "getTrend" };
}

void tst_LivePages::newMarketDayMakesTheShownPageAskAgain()
{
    QFETCH(QString, seenIn);
    QFETCH(QStringList, functions);
    MyStocksPanel *watch = openWatchListPage();
    QVERIFY(watch);
    const QString shown = watch->trendBox()->code();
    TrendViewTesting trend(watch->trendBox()->getTrendView());
    const int minutesBefore = trend.trendList().size();

    Fixtures::MarketClock nextDay = morning();
    nextDay.date = 20200814;
    nextDay.minutesElapsed = 2;
    const qint64 nextMorning = ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 14), QTime(9, 31, 30));
    const QString index = IndexBar::indexCodes().first();
    // The day the window knows: today's pushes of the indices.
    SecQuote today = Fixtures::secQuote(security(index), morning());
    SubscribeManager::instance()->deliver({ today }, true);
    m_session.waitForQuiet(800);

    const int pushInterval = m_session.fixture.tcp.pushInterval();
    const auto pushAgain
        = qScopeGuard([&] { m_session.fixture.tcp.setPushInterval(pushInterval); });
    QVERIFY(markWhenSettled());
    if (seenIn == QLatin1String("index push")) {
        SecQuote quote = Fixtures::secQuote(security(index), nextDay);
        quote.iTime = int32_t(nextMorning);
        SubscribeManager::instance()->deliver({ quote }, true);
    } else if (seenIn == QLatin1String("server clock")) {
        // Asked, as on a wake, before the new day's first pushes.
        m_session.fixture.tcp.setPushInterval(24 * 3600 * 1000);
        m_session.fixture.tcp.setFixedClock(nextDay);
        m_window->requestServerTime();
    } else {
        SecQuote quote = Fixtures::secQuote(security(shown), nextDay);
        quote.iTime = int32_t(nextMorning);
        SubscribeManager::instance()->deliver({ quote }, true);
    }
    // Each asked (on a busy machine well after the push), then nothing more.
    for (const QString &function : functions)
        QTRY_VERIFY_WITH_TIMEOUT(asked(function, { shown }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    for (const QString &function : functions)
        QVERIFY2(asked(function, { shown }) == 1,
            qPrintable(
                QStringLiteral("%1 asked %2 times").arg(function).arg(asked(function, { shown }))));
    if (seenIn == QLatin1String("server clock")) {
        // The chart drops the previous day's minutes for the new day's.
        TrendReq request;
        request.sDtSecCode = shown;
        const int minutesNow = Fixtures::trendReply(request, nextDay).vTrendDesc.size();
        QVERIFY(minutesNow < minutesBefore);
        QTRY_COMPARE_WITH_TIMEOUT(trend.trendList().size(), minutesNow, TIMEOUT);
    }
}

void tst_LivePages::everyPageShowsOneMarketAtTheDaysEdges_data()
{
    QTest::addColumn<QTime>("time");
    QTest::newRow("09:00, before the auction") << QTime(9, 0);
    QTest::newRow("09:20, the call auction") << QTime(9, 20);
    QTest::newRow("09:24:50, the auction's last indicative match") << QTime(9, 24, 50);
    QTest::newRow("09:26, the auction's match") << QTime(9, 26);
    QTest::newRow("09:30:20, the first minute") << QTime(9, 30, 20);
    QTest::newRow("13:00:20, the afternoon's first minute") << QTime(13, 0, 20);
    QTest::newRow("15:05, after the close") << QTime(15, 5);
}

// At each edge of the trading day the server's clock stands still and every page shows the price
// the server answers for a stock and its index: the watch list, the index bar, the home tile's
// chart, the market list, the detail page's header, side panel and chart. Before the day's first
// match that is no price at all: "--", never a fall of 100 % or a seal at the limit-down price.
void tst_LivePages::everyPageShowsOneMarketAtTheDaysEdges()
{
    QFETCH(QTime, time);
    const Fixtures::MarketClock clock = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(
        ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), time), Qt::UTC));
    m_session.fixture.tcp.setFixedClock(clock);
    m_window.reset();
    m_session.waitForQuiet();
    m_window = quietWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MainWindow &w = *m_window;
    // The home page counts as filled (the start-up figure's first frame) at every hour, before
    // any trade too, when its rankings have nothing to list.
    QTRY_VERIFY_WITH_TIMEOUT(ApplicationShell::shownPageFilled(w), TIMEOUT);

    const Fixtures::Security &stock = *Fixtures::market().stocks().first();
    const QString index = IndexBar::indexCodes().first();
    const SecQuote quote = Fixtures::secQuote(stock, clock);
    const float price = quote.fNow;
    const float indexPrice = Fixtures::secQuote(security(index), clock).fNow;
    QCOMPARE(price == 0, time < QTime(9, 15));
    const QString priceText = ListFormat::priceOrDash(price);

    // The home page: the watch-list tile, the bottom bar and the index tile's chart.
    HomePanel *home = w._getHomePage();
    const RDQuoteData *tile = home->myStocksView()->quoteModel();
    QTRY_COMPARE_WITH_TIMEOUT(tile->rows.size(), 3, TIMEOUT);
    const RDQuoteSortDescModel watched = tile->rows.at(tile->getRowByCode(stock.code));
    QCOMPARE(watched.now, price);
    QCOMPARE(watched.nowText, priceText);
    QCOMPARE(watched.chgText, ListFormat::percentOrDash(price, quote.fPreClose));
    // The index's amount is its members' at the same moment, in the auction their matches'. After
    // the clock's jump the connection's pushes walk through the newest minute's trades, one a
    // second (up to twenty), and one of them may already bear the moment's price: the price and
    // the amount are awaited together, for as long as the walk may take on a loaded machine.
    double membersAmount = 0;
    for (const Fixtures::Security *member : Fixtures::market().memberStocks(security(index)))
        membersAmount += double(Fixtures::secQuote(*member, clock).fAmount);
    QTRY_VERIFY2_WITH_TIMEOUT(w.indexBar()->price(0) == indexPrice
            && std::abs(double(w.indexBar()->amount(0)) - membersAmount) <= 1e-6 * membersAmount,
        qPrintable(QStringLiteral("%1 at %2 against its members' %3 at %4")
                       .arg(double(w.indexBar()->amount(0)))
                       .arg(double(w.indexBar()->price(0)))
                       .arg(membersAmount)
                       .arg(double(indexPrice))),
        2 * TIMEOUT);
    QCOMPARE(w.indexBar()->preClose(0), Fixtures::secQuote(security(index), clock).fPreClose);
    PortletContainer *indexTile = home->portlet(PortletShanghaiBar);
    QCOMPARE(indexTile->getStockCode(), index);
    QTRY_COMPARE_WITH_TIMEOUT(
        TrendViewTesting(indexTile->trendView).nowPrice(), indexPrice, TIMEOUT);

    // The market list: every row at the server's price.
    w.quotePageclicked();
    StockListView *board = w.platePage()->container()->boardStockList();
    QTRY_VERIFY_WITH_TIMEOUT(!board->storedRows().isEmpty(), TIMEOUT);
    for (const RDQuoteSortDescModel &row : board->storedRows()) {
        const SecQuote listed = Fixtures::secQuote(security(row.dtSecCode), clock);
        QCOMPARE(row.now, listed.fNow);
        QVERIFY(row.chgText != QLatin1String("-100.00%"));
        // 现量 is the latest trade's, 委比 the book's, as the side panel reads them.
        QCOMPARE(row.curVolume, listed.lCurVolumn);
        QCOMPARE(row.value19, Fixtures::orderRatio(listed));
        // Before the first price neither a speed nor a money flow.
        if (listed.fNow == 0) {
            QCOMPARE(row.speedText, QStringLiteral("--"));
            QCOMPARE(row.netMoneyText, QStringLiteral("--"));
        }
    }

    // The detail page.
    RDQuoteSortDescModel opened = watched;
    w.enterQuotePanel(&opened);
    QuotePanel *page = w.quotePage();
    StockBaseView *panel = page->stockBaseView;
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->currentQuote().sDtSecCode == stock.code && panel->currentQuote().fPreClose > 0,
        TIMEOUT);
    QCOMPARE(panel->currentQuote().fNow, price);
    const StockPaneTexts &texts = panel->stockTexts();
    QCOMPARE(texts.price.text, priceText);
    QCOMPARE(texts.left[0].text, priceText);
    QCOMPARE(texts.percent, ListFormat::percentOrDash(price, quote.fPreClose));
    QCOMPARE(texts.headerLimitBox, 0);
    QVERIFY(!texts.sealedUp && !texts.sealedDown);
    // Valued at the previous close while there is no price.
    QVERIFY(quote.fZSZ > 0);
    QCOMPARE(texts.left[8].text, ListFormat::formatAmount(quote.fZSZ));
    // The open is the auction's match from 09:25 on.
    QCOMPARE(texts.right[0].text,
        time < QTime(9, 25) ? QStringLiteral("--") : ListFormat::twoDecimals(quote.fOpen));
    // The turnover is the day's volume over the float; in the call auction the volume its
    // indicative match would trade, as the market list has it; a percentage from the start of
    // the day, 0.00% before any volume.
    const float turnover = float(double(quote.lVolumn) * stock.lotSize / double(stock.floatShares));
    QCOMPARE(texts.right[4].text, ListFormat::percentText(turnover * 100.0f));
    QTRY_COMPARE_WITH_TIMEOUT(TrendViewTesting(page->trendView).nowPrice(), price, TIMEOUT);
    // An average is of trades: none before the auction's match.
    if (time < QTime(9, 25))
        QCOMPARE(TrendViewTesting(page->trendView).averagePrice(), 0.0f);
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/dayedge-detail-%1.png").arg(time.toString(QStringLiteral("HHmmss")))));

    // The strategy page's plates: no fall of 100 % nor "-0.00%", and no change at all before
    // there is a price.
    w.strategyPageClicked();
    SimpleStockModel *plates = w.masterStockPage()->plateModel();
    QTRY_VERIFY_WITH_TIMEOUT(plates->rowCount() > 0, TIMEOUT);
    int changeColumn = -1;
    for (int column = 0; column < plates->columnCount(); ++column) {
        if (plates->getColumnField(column) == 1006)
            changeColumn = column;
    }
    QVERIFY(changeColumn >= 0);
    for (int row = 0; row < plates->rowCount(); ++row) {
        const QString change = plates->data(plates->index(row, changeColumn)).toString();
        QVERIFY2(change != QLatin1String("-100.00%") && change != QLatin1String("-0.00%"),
            qPrintable(change));
        if (price == 0)
            QCOMPARE(change, QStringLiteral("--"));
    }
}

QTEST_MAIN(tst_LivePages)
#include "tst_livepages.moc"
