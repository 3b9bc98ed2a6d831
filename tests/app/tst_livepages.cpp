// The pages in view of a session against the local server, across a reconnection, a new market
// day and a return to their page: each asks again, once, for what it shows, and takes the pushes
// of the codes it holds itself.

#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "app/sessionwindow.h"
#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "domain/bullbeartrend.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/stockpolicy.h"
#include "domain/trend.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "localserver/localserver.h"
#include "model/marketanalysisothermodel.h"
#include "model/rdquotedata.h"
#include "model/rdquoteplatesortmodel.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendtesting.h"
#include "ui/charts/trendview.h"
#include "ui/detail/quotepanel.h"
#include "ui/home/homepanel.h"
#include "ui/home/hometesting.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/home/portletcontainer.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/market/stocklistview.h"
#include "ui/sidepanel/stockbaseview.h"
#include "ui/sidepanel/tickview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/frozentable.h"
#include "widgets/listformat.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

constexpr int TIMEOUT = HomeTesting::TIMEOUT;

// 10:30 of the fixtures' trading day: pushes of the next minutes still fall in the morning.
Fixtures::MarketClock morning()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 60;
    return clock;
}

const Fixtures::Security &security(const QString &code)
{
    return *Fixtures::market().security(code);
}

ProSecInfoList watchList()
{
    ProSecInfoList list;
    for (int i = 0; i < 3; ++i) {
        const Fixtures::Security &stock = *Fixtures::market().stocks().at(i);
        list.vProSecInfo.append(HomeTesting::entry(stock.code, stock.name, 1600000000 - i));
    }
    return list;
}

QStringList codesOfRows(const MyStocksView *view)
{
    QStringList codes;
    for (const RDQuoteSortDescModel &row : view->quoteModel()->rows)
        codes.append(row.dtSecCode);
    return codes;
}

// The codes a request names.
QStringList codesOf(const QString &function, const QByteArray &bytes)
{
    using HomeTesting::decodeRequest;
    if (function == QLatin1String("getTrend"))
        return { decodeRequest<TrendReq>(bytes).sDtSecCode };
    if (function == QLatin1String("getKLine"))
        return { decodeRequest<KLineReq>(bytes).sDtSecCode };
    if (function == QLatin1String("getQuote"))
        return decodeRequest<QuoteReq>(bytes).vSecCode;
    if (function == QLatin1String("getPCQuotePortfiliSort"))
        return decodeRequest<RDQuoteportfiliReq>(bytes).vSecCode;
    if (function == QLatin1String("getBullBearSimpleSignal"))
        return { decodeRequest<BullBearSimpleSignalReq>(bytes).sDtSecCode };
    if (function == QLatin1String("getBullBearTrendSecSignal"))
        return { decodeRequest<BullBearTrendSigReq>(bytes).sDtSecCode };
    return {};
}

} // namespace

class tst_LivePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void shownPageAsksAgainOncePerReconnection_data();
    void shownPageAsksAgainOncePerReconnection();
    void newMarketDayMakesTheShownPageAskAgain_data();
    void newMarketDayMakesTheShownPageAskAgain();
    void linkedWindowFollowsThePickAcrossReturns();
    void linkedWindowFollowsAClickOnTheRowAlreadyChosen();
    void detailPageAsksOnceForItsSnapshot();
    void everyPageShowsOneMarketAtTheDaysEdges_data();
    void everyPageShowsOneMarketAtTheDaysEdges();
    void eachNeedAsksOnce_data();
    void eachNeedAsksOnce();

private:
    // The requests of function since mark that name exactly codes (in any order), or, with
    // codes empty, all of them.
    int asked(const QString &function, const QStringList &codes = {}) const;
    // How many requests the server has answered so far: a mark for asked().
    int mark() const { return int(m_session.records.size()); }
    // Opens the watch-list page and waits for its list and both chart boxes.
    MyStocksPanel *openWatchListPage();
    // Restarts the server and waits until the window has seen both request connections again.
    bool reconnect();

    HomeTesting::Session m_session;
    std::unique_ptr<MainWindow> m_window;
    int m_mark = 0;
};

void tst_LivePages::initTestCase()
{
    QVERIFY(m_session.start(watchList()));
}

void tst_LivePages::cleanupTestCase()
{
    m_session.stop();
}

void tst_LivePages::init()
{
    m_session.fixture.tcp.setFixedClock(morning());
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isConnected()
            && QuoteManager::instance()->isConnected()
            && SubscribeManager::instance()->isConnected(),
        TIMEOUT);
    m_window = quietWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_LivePages::cleanup()
{
    m_window.reset();
    m_session.waitForQuiet();
}

int tst_LivePages::asked(const QString &function, const QStringList &codes) const
{
    QStringList wanted = codes;
    wanted.sort();
    int n = 0;
    for (int i = m_mark; i < m_session.records.size(); ++i) {
        const auto &record = m_session.records.at(i);
        if (record.first != function)
            continue;
        QStringList named = codesOf(function, record.second);
        named.sort();
        n += codes.isEmpty() || named == wanted ? 1 : 0;
    }
    return n;
}

MyStocksPanel *tst_LivePages::openWatchListPage()
{
    m_window->myStockPageclicked();
    MyStocksPanel *page = m_window->_getMyStockPage();
    if (!QTest::qWaitFor(
            [page] {
                const MyStocksView *list = page->myStocksView();
                return list->quoteModel()->rows.size() == 3 && list->getSelectedRow() >= 0
                    && page->trendBox()->code() == list->getSelectedStock().dtSecCode
                    && page->klineBox()->code() == list->getSelectedStock().dtSecCode
                    && !TrendViewTesting(page->trendBox()->getTrendView()).trendList().isEmpty()
                    && !CacheManager::instance()->watchListDownloadPending;
            },
            TIMEOUT))
        return nullptr;
    m_session.waitForQuiet(800);
    return page;
}

bool tst_LivePages::reconnect()
{
    // Counted on the GUI thread after the window, which connected to the managers first, has
    // taken each drop and each connection.
    int lost = 0;
    int back = 0;
    QObject context;
    connect(SourceManager::instance(), &SourceManager::sourceDisconnected, &context,
        [&lost] { ++lost; });
    connect(
        QuoteManager::instance(), &QuoteManager::quoteDisconnected, &context, [&lost] { ++lost; });
    connect(
        SourceManager::instance(), &SourceManager::sourceConnected, &context, [&back] { ++back; });
    connect(QuoteManager::instance(), &QuoteManager::quoteConnected, &context, [&back] { ++back; });
    if (!m_session.fixture.tcp.restart())
        return false;
    if (!QTest::qWaitFor(
            [&] {
                return lost >= 2 && back >= 2 && SourceManager::instance()->isConnected()
                    && QuoteManager::instance()->isConnected()
                    && SubscribeManager::instance()->isConnected();
            },
            TIMEOUT))
        return false;
    // The reconnect check's next beat, which finds both connections up.
    m_window->checkTimeout();
    return true;
}

void tst_LivePages::shownPageAsksAgainOncePerReconnection_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("watch-list page") << int(MainWindow::MyStockPage);
    QTest::newRow("home page") << int(MainWindow::HomePage);
}

void tst_LivePages::shownPageAsksAgainOncePerReconnection()
{
    QFETCH(int, page);
    MainWindow &w = *m_window;
    // Each need: a request, its function and the codes it names.
    QList<QPair<QString, QStringList>> needs;
    if (page == MainWindow::MyStockPage) {
        MyStocksPanel *watch = openWatchListPage();
        QVERIFY(watch);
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
        needs = { { QStringLiteral("getPCQuotePortfiliSort"),
                      { home->portlet(PortletShanghaiBar)->getStockCode() } },
            { QStringLiteral("getPCQuotePortfiliSort"),
                { home->portlet(PortletOther)->getStockCode() } },
            { QStringLiteral("getPCQuotePortfiliSort"), codesOfRows(home->myStocksView()) } };
    }
    QCOMPARE(w.currentPage(), page);

    m_mark = mark();
    QVERIFY(reconnect());
    // Each asked at least once (on a busy machine a chart box may ask after a quiet spell of
    // the others), then nothing more.
    for (const auto &need : qAsConst(needs))
        QTRY_VERIFY_WITH_TIMEOUT(asked(need.first, need.second) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    for (const auto &need : qAsConst(needs))
        QVERIFY2(asked(need.first, need.second) == 1,
            qPrintable(QStringLiteral("%1 %2 asked %3 times")
                           .arg(need.first, need.second.join(QLatin1Char(',')))
                           .arg(asked(need.first, need.second))));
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
    m_mark = mark();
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

void tst_LivePages::linkedWindowFollowsThePickAcrossReturns()
{
    MainWindow &w = *m_window;
    HomePanel *home = w._getHomePage();
    PortletContainer *linked = home->portlet(PortletOther);
    MyStocksView *tile = home->myStocksView();
    QTRY_COMPARE_WITH_TIMEOUT(tile->quoteModel()->rows.size(), 3, TIMEOUT);
    StockListView *plates = home->portlet(PortletPlate)->plateListView;
    QTRY_VERIFY_WITH_TIMEOUT(!plates->storedRows().isEmpty(), TIMEOUT);
    m_session.waitForQuiet(800);

    // A stock picked in the watch-list tile: the window charts it with one snapshot request
    // and keeps moving with its pushes.
    const RDQuoteSortDescModel picked = tile->quoteModel()->rows.at(1);
    m_mark = mark();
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
    m_mark = mark();
    emit home->portlet(PortletPlate)->stockRowSelected(plate);
    QCOMPARE(linked->getStockCode(), plate.dtSecCode);
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getQuote"), { plate.dtSecCode }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getQuote"), { plate.dtSecCode }), 1);
    for (int visit = 0; visit < 2; ++visit) {
        w.myStockPageclicked();
        QVERIFY(SubscribeManager::instance()->codesOf(home).isEmpty());
        m_session.waitForQuiet(800);
        m_mark = mark();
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

void tst_LivePages::linkedWindowFollowsAClickOnTheRowAlreadyChosen()
{
    HomePanel *home = m_window->_getHomePage();
    PortletContainer *linked = home->portlet(PortletOther);
    MyStocksView *tile = home->myStocksView();
    QTRY_COMPARE_WITH_TIMEOUT(tile->quoteModel()->rows.size(), 3, TIMEOUT);
    StockListView *plates = home->portlet(PortletPlate)->plateListView;
    QTRY_VERIFY_WITH_TIMEOUT(!plates->storedRows().isEmpty(), TIMEOUT);
    m_session.waitForQuiet(800);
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
        m_mark = mark();
        click(step.view, step.view == plates ? 0 : 1);
        QCOMPARE(linked->getStockCode(), step.code);
        // Asked, on a busy machine after a quiet spell, then nothing more.
        QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getTrend"), { step.code }) >= 1, TIMEOUT);
        m_session.waitForQuiet(800);
        QCOMPARE(asked(QStringLiteral("getTrend"), { step.code }), 1);
    }
    // A click on the row the window already charts asks for nothing.
    m_mark = mark();
    click(plates, 0);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getTrend"), { plate }), 0);
}

void tst_LivePages::detailPageAsksOnceForItsSnapshot()
{
    MainWindow &w = *m_window;
    const Fixtures::Security &stock = *Fixtures::market().stocks().at(7);
    RDQuoteSortDescModel row;
    row.dtSecCode = stock.code;
    row.name = stock.name;
    m_mark = mark();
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
    m_mark = mark();
    w.closeTickView();
    QVERIFY(w.isQuotePageCurrent());
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("getQuote"), { stock.code }) >= 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(QStringLiteral("getQuote"), { stock.code }), 1);
    QCOMPARE(page->stockBaseView->currentQuote().sDtSecCode, stock.code);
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
    QTRY_COMPARE_WITH_TIMEOUT(w.indexBar()->price(0), indexPrice, TIMEOUT);
    QCOMPARE(w.indexBar()->preClose(0), Fixtures::secQuote(security(index), clock).fPreClose);
    // The index's amount is its members' at the same moment, in the auction their matches'.
    double membersAmount = 0;
    for (const Fixtures::Security *member : Fixtures::market().memberStocks(security(index)))
        membersAmount += double(Fixtures::secQuote(*member, clock).fAmount);
    QVERIFY2(std::abs(double(w.indexBar()->amount(0)) - membersAmount) <= 1e-6 * membersAmount,
        qPrintable(QStringLiteral("%1 against its members' %2")
                       .arg(double(w.indexBar()->amount(0)))
                       .arg(membersAmount)));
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
    // indicative match would trade, as the market list has it.
    const float turnover = float(double(quote.lVolumn) * stock.lotSize / double(stock.floatShares));
    QCOMPARE(texts.right[4].text, ListFormat::twoDecimals(turnover * 100.0f) + QLatin1Char('%'));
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

void tst_LivePages::eachNeedAsksOnce_data()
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
void tst_LivePages::eachNeedAsksOnce()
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
        m_mark = mark();
        w.strategyPageClicked();
        strategy = w.masterStockPage();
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
        m_mark = mark();
        w.strategyPageClicked();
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
            m_mark = mark();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        }
        QCOMPARE(strategy->plateModel()->sortColumn(), 2);
        QVERIFY(strategy->landscapeChart()->code() != charted);
        if (step == QLatin1String("plate refresh")) {
            // The sorted table's next refresh finds the charted plate where the sort put it.
            m_session.waitForQuiet(800);
            m_mark = mark();
            strategy->onTimeout();
        }
    } else if (step.startsWith(QLatin1String("home"))) {
        // The tiles' and the watch tile's next beats due right after the step: asked by the
        // step, they come a whole period later.
        MyStocksView *tile = home->myStocksView();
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
        m_mark = mark();
        QTest::mouseClick(strategy->indexAnalystView()->moreButton(), Qt::LeftButton);
        QVERIFY(w.marketAnalysisPage());
        w.marketAnalysisPage()->refreshTimer()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(w.marketAnalysisPage()->model()->rowCount() > 0, TIMEOUT);
    } else if (step == QLatin1String("more again")) {
        w.openIndexAnaylstMorePage();
        QTRY_VERIFY_WITH_TIMEOUT(w.marketAnalysisPage()->model()->rowCount() > 0, TIMEOUT);
        w.homePageclicked();
        m_session.waitForQuiet(800);
        m_mark = mark();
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
        m_mark = mark();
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

QTEST_MAIN(tst_LivePages)
#include "tst_livepages.moc"
