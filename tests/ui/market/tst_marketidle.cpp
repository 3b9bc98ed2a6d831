// The market centre's refresh: a tick of the shown plate list asks for it once, a reply that
// changes nothing repaints nothing, and a hidden page asks for nothing and takes no pushes until
// it is shown again.

#include "marketserver.h"

#include "common/paintregions.h"
#include "common/testcase.h"
#include "network/subscribemanager.h"
#include "ui/market/arrangeview.h"
#include "ui/market/itemdata.h"

#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Viroz;
using MarketTest::Session;

class tst_MarketIdle : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aTickAsksForTheShownListOnce();
    void aReplyRepaintsTheCellsItChanges_data();
    void aReplyRepaintsTheCellsItChanges();
    void aHiddenPageAsksForNothing();
    void aClosedMarketsTicksAskNothing();

private:
    // The market centre shown in window; null when the window never came on screen.
    static PlatePanel *showPanel(QWidget &window)
    {
        window.resize(1000, 725);
        auto *panel = new PlatePanel(&window);
        panel->resize(1000, 725);
        window.show();
        return QTest::qWaitForWindowExposed(&window) ? panel : nullptr;
    }

    Session session;
};

void tst_MarketIdle::initTestCase()
{
    QVERIFY(session.start());
}

void tst_MarketIdle::aTickAsksForTheShownListOnce()
{
    QWidget window;
    PlatePanel *panel = showPanel(window);
    QVERIFY(panel);
    panel->getStockInfo(PlateTypePlates, 0);
    PlateContainer *centre = panel->container();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->listRows().isEmpty(), BoxTesting::Server::TIMEOUT);
    session.settle();
    // The next tick, 8 s on.
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1, 60000));
    session.server.waitForQuiet(1000);
    const QList<RDQuoteSortReq> asked = session.rankingRequests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().eSortSet, 100);
    QCOMPARE(asked.first().iStart, 0);
}

void tst_MarketIdle::aReplyRepaintsTheCellsItChanges_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("column");
    QTest::newRow("沪深, its price") << int(PlateTypeBoards) << 3;
    QTest::newRow("板块, its change") << int(PlateTypePlates) << 3;
    QTest::newRow("热点, a member's price") << int(PlateTypeHotSpots) << 3;
    QTest::newRow("综合排名, the first block's price") << int(PlateTypeRankings) << 2;
}

// With the market closed every refresh brings the list it shows: nothing of the table may be
// painted again. A cell whose figure the reply changes is painted again, alone.
void tst_MarketIdle::aReplyRepaintsTheCellsItChanges()
{
    QFETCH(int, tab);
    QFETCH(int, column);
    QWidget window;
    PlatePanel *panel = showPanel(window);
    QVERIFY(panel);
    panel->getStockInfo(PlateType(tab), 0);
    PlateContainer *centre = panel->container();
    StockListView *list = tab == PlateTypeBoards ? centre->boardStockList()
        : tab == PlateTypePlates                 ? centre->plateStockList()
        : tab == PlateTypeHotSpots               ? centre->hotSpotStockList()
                                                 : centre->rankingView()->tables().first();
    QTRY_VERIFY_WITH_TIMEOUT(list->storedRows().size() >= 5, BoxTesting::Server::TIMEOUT);
    QVERIFY(session.server.waitForSubscriptions());
    centre->stopTimer();
    session.settle();
    // A refresh read and painted, whatever it changed: its last reply is the shown list's.
    const ulong id = list->objectName().toULong();
    const QString function = tab == PlateTypeHotSpots
        ? QStringLiteral("getPCQuotePlateStockListSort")
        : RDQuoteSortReq::kFunction;
    int replies = 0;
    QObject context;
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, &context,
        [&](ulong winId, const QString &name) {
            replies += winId == id && name == function ? 1 : 0;
        });
    const auto refreshed = [&] {
        const int before = replies;
        centre->timerFired();
        centre->stopTimer();
        if (!QTest::qWaitFor([&] { return replies > before; }, BoxTesting::Server::TIMEOUT))
            return false;
        // The reply's slot runs after the announcement's; the repaints it asks for come with
        // the frame after that.
        QCoreApplication::processEvents();
        list->flushPacedChanges();
        QCoreApplication::processEvents();
        return true;
    };
    QVERIFY(refreshed());
    PaintRegions cells(list->viewport());
    PaintRegions header(list->horizontalHeader()->viewport());
    std::unique_ptr<PaintRegions> frozen;
    if (list->frozenView())
        frozen = std::make_unique<PaintRegions>(list->frozenView()->viewport());

    QVERIFY(refreshed());
    QVERIFY2(
        cells.painted().isEmpty(), qPrintable(QStringLiteral("%1 paints").arg(cells.paints())));
    QVERIFY(!frozen || frozen->painted().isEmpty());
    QVERIFY(header.painted().isEmpty());

    // A figure on screen that the server's list no longer holds.
    const QModelIndex cell = list->itemModel()->index(3, column);
    QStandardItem *item = list->itemModel()->itemFromIndex(cell);
    ItemData stale = item->data(ItemDataRole).value<ItemData>();
    const QString served = stale.text;
    stale.text = QStringLiteral("0.01");
    item->setData(QVariant::fromValue(stale), ItemDataRole);
    QCoreApplication::processEvents();
    cells.clear();
    if (frozen)
        frozen->clear();
    QVERIFY(refreshed());
    QCOMPARE(list->cellData(3, column).text, served);
    const QRect rect = list->visualRect(cell);
    QVERIFY(!cells.painted().isEmpty());
    QVERIFY2((cells.painted() - QRegion(rect)).isEmpty(),
        qPrintable(QStringLiteral("painted %1 beside the cell at %2, %3")
                       .arg(cells.painted().boundingRect().width())
                       .arg(rect.x())
                       .arg(rect.y())));
    QVERIFY(!frozen || frozen->painted().isEmpty());
}

void tst_MarketIdle::aHiddenPageAsksForNothing()
{
    QWidget window;
    PlatePanel *panel = showPanel(window);
    QVERIFY(panel);
    PlateContainer *centre = panel->container();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->listRows().isEmpty(), BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(
        !SubscribeManager::instance()->codesOf(centre).isEmpty(), BoxTesting::Server::TIMEOUT);

    panel->hide();
    QVERIFY(!centre->refresh());
    QVERIFY(SubscribeManager::instance()->codesOf(centre).isEmpty());
    session.settle();
    // The refresh tick is the page's only timer: two of its periods would see it fire twice.
    QTest::qWait(2 * PlateContainer::kRefreshMs);
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 0);
    QCOMPARE(session.server.count(QStringLiteral("getPCQuotePlateStockListSort")), 0);

    // Shown again: asked for at once, pushed again, refreshed again.
    panel->show();
    panel->getStockInfo();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(
        !SubscribeManager::instance()->codesOf(centre).isEmpty(), BoxTesting::Server::TIMEOUT);
    QVERIFY(centre->refresh() && centre->refresh()->isActive());
}

// The shown list is asked for on each tick while the market trades, once more on the first tick
// after it closed (the close's figures), then not at all while it stays closed, and again from
// the next day's call auction on; the timer keeps running for that.
void tst_MarketIdle::aClosedMarketsTicksAskNothing()
{
    QWidget window;
    PlatePanel *panel = showPanel(window);
    QVERIFY(panel);
    panel->getStockInfo(PlateTypeBoards, 0);
    PlateContainer *centre = panel->container();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->listRows().isEmpty(), BoxTesting::Server::TIMEOUT);
    const auto restore = qScopeGuard(
        [this] { session.server.server->setFixedClock(BoxTesting::Server::clock()); });
    const QDate day(2020, 8, 13);
    const auto at = [](const QDate &date, const QTime &time) {
        return LocalServer::clockAt(QDateTime(date, time, Qt::OffsetFromUTC, 8 * 3600));
    };
    // Requests of a tick, counted once the server has answered them: those expected are waited
    // for, one too many is still seen.
    const auto tickAsks = [&](int expected) {
        session.settle();
        centre->timerFired();
        session.server.waitForCount(QStringLiteral("getPCQuoteSort"), expected, 60000);
        session.server.waitForQuiet();
        return session.rankingRequests().size();
    };
    // The fixture's 11:30, the morning's last minute.
    QCOMPARE(tickAsks(1), 1);
    session.server.server->setFixedClock(at(day, QTime(15, 1, 10)));
    QCOMPARE(tickAsks(1), 1);
    QCOMPARE(tickAsks(0), 0);
    QCOMPARE(tickAsks(0), 0);
    QVERIFY(centre->refresh() && centre->refresh()->isActive());
    // A weekend asks nothing at the hours of a session.
    session.server.server->setFixedClock(at(day.addDays(2), QTime(10, 0)));
    QCOMPARE(tickAsks(0), 0);
    session.server.server->setFixedClock(at(day.addDays(4), QTime(9, 15)));
    QCOMPARE(tickAsks(1), 1);
    QCOMPARE(tickAsks(1), 1);
}

QTEST_MAIN(tst_MarketIdle)
#include "tst_marketidle.moc"
