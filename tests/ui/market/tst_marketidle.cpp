// The market centre's refresh: a tick of the shown plate list asks for it once, and a hidden
// page asks for nothing and takes no pushes until it is shown again.

#include "marketserver.h"

#include "network/subscribemanager.h"

#include <QTimer>
#include <QtTest>

using namespace Viroz;
using MarketTest::Session;

class tst_MarketIdle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aTickAsksForTheShownListOnce();
    void aHiddenPageAsksForNothing();

private:
    Session session;
};

void tst_MarketIdle::initTestCase()
{
    QVERIFY(session.start());
}

void tst_MarketIdle::aTickAsksForTheShownListOnce()
{
    QWidget window;
    window.resize(1000, 725);
    auto *panel = new PlatePanel(&window);
    panel->resize(1000, 725);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    panel->getStockInfo(PlateTypePlates, 0);
    PlateContainer *centre = panel->container();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->listRows().isEmpty(), BoxTesting::Server::TIMEOUT);
    session.settle();
    // The next tick, within its 8 s and some.
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1, 12000));
    session.server.waitForQuiet(1000);
    const QList<RDQuoteSortReq> asked = session.rankingRequests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().eSortSet, 100);
    QCOMPARE(asked.first().iStart, 0);
}

void tst_MarketIdle::aHiddenPageAsksForNothing()
{
    QWidget window;
    window.resize(1000, 725);
    auto *panel = new PlatePanel(&window);
    panel->resize(1000, 725);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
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

QTEST_MAIN(tst_MarketIdle)
#include "tst_marketidle.moc"
