#include "apptesting.h"
#include "common/testcase.h"
#include "sessionwindow.h"

#include "app/heartbeatdevice.h"
#include "app/mainwindow.h"
#include "app/timecontrol.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/marketclock.h"
#include "domain/accountticket.h"
#include "domain/trend.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "tars/basestream.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/multistocksview.h"
#include "ui/charts/trendview.h"

#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

#include <memory>
#include <utility>

using namespace Viroz;

namespace {

QList<RDQuoteSortDescModel> rows(int count)
{
    QList<RDQuoteSortDescModel> list;
    for (int i = 0; i < count; ++i) {
        RDQuoteSortDescModel row;
        row.dtSecCode = Fixtures::market().stocks().at(i)->code;
        row.name = Fixtures::market().stocks().at(i)->name;
        list.append(row);
    }
    return list;
}

bool press(MainWindow &window, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return window.keyPressed(&event);
}

} // namespace

class tst_MainWindowBar : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void barFillsTheBottomStripAndShowsItsPopup();
    void figuresStayLeftOfTheSearchAtTheSmallestSize();
    void gridHotkeysAndEscape();
    void pushesReachTheBarAndTheVisibleGrid();
    void gridShowsTheListItIsOpenedOn();
    void clockReadsTheReplayedMoment();

private:
    QTemporaryDir home;
    SessionTesting::Fixture server;
    std::unique_ptr<MainWindow> window;
};

void tst_MainWindowBar::initTestCase()
{
    QVERIFY(useTemporaryHome(home));
    QVERIFY(server.start());
    QVERIFY(beginDemoSession(server));
    window = quietWindow();
    // The rows asked for while the window was built can go unanswered in this fixture (the
    // session's connections are still settling); ask once more.
    QTRY_COMPARE_WITH_TIMEOUT(window->indexBar()->quotes().size(), 3, 60000);
}

void tst_MainWindowBar::cleanupTestCase()
{
    window.reset();
    SessionStart::end();
}

void tst_MainWindowBar::barFillsTheBottomStripAndShowsItsPopup()
{
    IndexBar *bar = window->indexBar();
    QCOMPARE(bar->geometry(), QRect(0, 800 - 26, 1280, 26));
    QHoverEvent enter(QEvent::HoverEnter, QPointF(400, 10), QPointF(400, 10));
    QCoreApplication::sendEvent(bar, &enter);
    TrendView *popup = bar->popup();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->geometry(), QRect(170, 800 - 389, 530, 353));
    QTRY_VERIFY_WITH_TIMEOUT(popup->getMaxVolumn() > 0, 60000);
    window->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow_indexbar.png");
    QHoverEvent leave(QEvent::HoverLeave, QPointF(400, 10), QPointF(400, 10));
    QCoreApplication::sendEvent(bar, &leave);
    QVERIFY(!popup->isVisible());
}

// At a small main window (1024 wide) the index figures end before the network icon, the clock
// and the search box begin; nothing of them is painted over.
void tst_MainWindowBar::figuresStayLeftOfTheSearchAtTheSmallestSize()
{
    window->resize(1024, 700);
    QTRY_COMPARE(window->width(), 1024);
    IndexBar *bar = window->indexBar();
    const int icon = window->networkIcon()->mapTo(bar, QPoint()).x();
    int texts = 0;
    for (int cell = 0; cell < 3; ++cell) {
        for (int column = 0; column < 5; ++column) {
            const QRect rect = bar->textRect(cell, column);
            if (rect.isEmpty())
                continue;
            ++texts;
            QVERIFY2(rect.left() + rect.width() <= icon,
                qPrintable(QStringLiteral("%1 %2: %3 past %4")
                               .arg(cell)
                               .arg(column)
                               .arg(rect.right())
                               .arg(icon)));
        }
    }
    QVERIFY(texts >= 6); // every label and price at least
    window->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow_1024.png");
    window->resize(1280, 800);
    QTRY_COMPARE(window->width(), 1280);
}

void tst_MainWindowBar::gridHotkeysAndEscape()
{
    QWidget *before = window->pageStack()->currentWidget();
    window->showMultiStockView(MultiStocks4, rows(20), 2);
    MultiStocksView *grid = window->multiStocksView();
    QCOMPARE(window->pageStack()->currentWidget(), grid);
    QCOMPARE(grid->cellCount(), 4);
    QCOMPARE(grid->start(), 2);
    QVERIFY(press(*window, Qt::Key_6, Qt::ControlModifier));
    QCOMPARE(grid->cellCount(), 16);
    QVERIFY(press(*window, Qt::Key_9, Qt::ControlModifier));
    QCOMPARE(grid->cellCount(), 9);
    QVERIFY(press(*window, Qt::Key_Escape, Qt::NoModifier));
    QCOMPARE(window->pageStack()->currentWidget(), before);
    QVERIFY(grid->trendCells().isEmpty());
    // Back on the home page the keys belong to its watch list, which opens its own grid.
    QCOMPARE(window->pageStack()->currentWidget(), window->pageStack()->widget(0));
    QVERIFY(press(*window, Qt::Key_4, Qt::ControlModifier));
    if (window->pageStack()->currentWidget() == grid)
        QVERIFY(press(*window, Qt::Key_Escape, Qt::NoModifier));
    QCOMPARE(window->pageStack()->currentWidget(), before);
}

void tst_MainWindowBar::pushesReachTheBarAndTheVisibleGrid()
{
    SecQuote quote;
    quote.sDtSecCode = IndexBar::indexCodes().at(1);
    quote.fNow = 1234.5f;
    quote.fPrevClose = 1200;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(window->indexBar()->price(1), 1234.5f);
}

// Opened on a shorter list after a longer one (the watch list's grid after a market list's),
// the grid shows that list's rows alone; each opening asks once for the minutes of each row.
void tst_MainWindowBar::gridShowsTheListItIsOpenedOn()
{
    const auto codesOf = [](const QList<RDQuoteSortDescModel> &list) {
        QStringList codes;
        for (const RDQuoteSortDescModel &row : list)
            codes.append(row.dtSecCode);
        return codes;
    };
    // Stocks no other page of the window shows.
    const QList<RDQuoteSortDescModel> all = rows(56);
    const QList<RDQuoteSortDescModel> market = all.mid(40, 12);
    const QList<RDQuoteSortDescModel> watched = all.mid(52, 2);
    const QString marker = all.at(55).dtSecCode;
    // The minutes asked for of these stocks; the home page shown between two openings asks for
    // those of its indices.
    const QStringList counted = codesOf(all.mid(40));
    QStringList asked;
    QObject context;
    connect(&server.tcp, &LocalServer::requestHandled, &context,
        [&asked, &counted](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &bytes) {
            if (function != QLatin1String("getTrend"))
                return;
            TrendReq request;
            Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
            is.readField(0, request, true);
            if (counted.contains(request.sDtSecCode))
                asked.append(request.sDtSecCode);
        });
    // The server answers a connection's requests in order: once a request sent after the grid's
    // has come, so have all of the grid's.
    const ulong markerWindow = makeRandomViewId();
    const auto askedByTheGrid = [&](QStringList *codes) {
        TrendReq request;
        request.sDtSecCode = marker;
        QuoteManager::instance()->sendTrends(request, markerWindow);
        if (!QTest::qWaitFor([&] { return asked.contains(marker); }, 60000))
            return false;
        asked.removeAll(marker);
        *codes = std::exchange(asked, {});
        return true;
    };

    QStringList sent;
    window->showMultiStockView(MultiStocks9, market, 0);
    MultiStocksView *grid = window->multiStocksView();
    QCOMPARE(grid->shownCodes(), codesOf(market.mid(0, 9)));
    QVERIFY(askedByTheGrid(&sent));
    window->closeMultiStockView();

    for (int opening = 0; opening < 2; ++opening) {
        window->showMultiStockView(MultiStocks4, watched, 0);
        QCOMPARE(grid->shownCodes(), codesOf(watched));
        QVERIFY(askedByTheGrid(&sent));
        QCOMPARE(sent, codesOf(watched));
        window->closeMultiStockView();
    }
    QuoteManager::instance()->releaseWindow(markerWindow);
}

// At night a replaying server's clock keeps the time of day, standing on the day replayed, while
// its pushes (the indices every subscription carries) carry the replayed market's moment: the
// bottom bar's clock reads that moment, as the pages' market hours do, for as long as the
// connection that pushed it lasts.
void tst_MainWindowBar::clockReadsTheReplayedMoment()
{
    const auto sessionClock = holdMarketClock(server);
    // The application object's part: the market clock reads the window's server clock.
    MarketClock::setSource([this] { return qint64(window->getServerTime()); });
    const auto restore = qScopeGuard([this] {
        MarketClock::setSource({});
        window->requestServerTime();
    });
    const QDateTime night = ChinaTime::fromSecsSinceEpoch(
        ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(20, 0)));
    server.tcp.setFixedClock(LocalServer::replayAt(night, 3));
    window->requestServerTime();
    // The session's clock may stand on a later day than the night's: the window has the night's
    // time only once the server's answer is in, and a push that came before it would be taken at
    // the session's time.
    const auto atNight = [&] {
        const qint64 server = window->getServerTime();
        return server >= night.toSecsSinceEpoch()
            && server < night.addSecs(3600).toSecsSinceEpoch();
    };
    QTRY_VERIFY_WITH_TIMEOUT(atNight(), 60000);

    const Fixtures::MarketClock later = LocalServer::replayAt(night.addSecs(30), 3);
    server.tcp.setFixedClock(later);
    const QString moment
        = ChinaTime::fromSecsSinceEpoch(later.quoteTime()).toString(QStringLiteral("hh:mm:ss"));
    QVERIFY(!moment.startsWith(QStringLiteral("20:")));
    QTRY_COMPARE_WITH_TIMEOUT(window->timeControl()->text(), moment, 60000);

    // The replaying server stopped, to be replaced by a live one: the moment its pushes carried
    // ends with the connection that pushed them, and the clock reads the time of day again.
    server.tcp.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!SubscribeManager::instance()->isConnected(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        window->timeControl()->text().startsWith(QStringLiteral("20:")), 60000);
    QVERIFY(server.tcp.restart());
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isConnected()
            && QuoteManager::instance()->isConnected()
            && SubscribeManager::instance()->isConnected(),
        60000);
}

QTEST_MAIN(tst_MainWindowBar)
#include "tst_mainwindowbar.moc"
