#include "common/testcase.h"
#include "strategytesting.h"

#include "core/chinatime.h"
#include "domain/tick.h"
#include "fixtures/quotefixtures.h"
#include "network/subscribemanager.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockmodel.h"

#include <QCalendarWidget>
#include <QDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>

using namespace Viroz;
using namespace StrategyTesting;

// The 个股机会 tab over time: the China-time clock of its timer and the pushes of its pool.
class tst_MasterPoolTimers : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init()
    {
        if (!startStep())
            return;
        f.reset();
    }

    void timerFollowsChinaTime_data();
    void timerFollowsChinaTime();
    void pushesFollowTheRowsInViewAndTheHour();
    void pushedQuoteReachesTheVisibleRow();
    void reconnectionWhileHiddenAsksNothing_data();
    void reconnectionWhileHiddenAsksNothing();
    void replayedDayIsToday();
    void replayedPoolMovesAtNight();

private:
    std::unique_ptr<MasterStocksPanel> openPanel() { return f.open(1, QSize(1400, 800), true); }
    int poolQuoteRequests() const { return f.poolQuoteRequests(); }
    bool poolShown() const { return f.poolShown(); }
    // The server's time, as the main window asks for it to set its clock.
    QDateTime serverTime() const;
    // Whether every row of the pool shows the price of the server's snapshot at clock.
    bool poolAt(const Fixtures::MarketClock &clock) const;

    Fixture f;
    BoxTesting::Server &server = f.server;
    QDateTime &clockNow = f.clockNow;
};

void tst_MasterPoolTimers::timerFollowsChinaTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("quotes");
    QTest::addColumn<int>("lists");
    QTest::addColumn<int>("details");
    QTest::newRow("08:59 idle") << QTime(8, 59) << 0 << 0 << 0;
    QTest::newRow("15:30:00 idle") << QTime(15, 30) << 0 << 0 << 0;
    QTest::newRow("15:29:59 refreshes") << QTime(15, 29, 59) << 2 << 0 << 0;
    // The first tick picks today's pool and reloads the list, whose answer asks the pool of
    // the date shown again: two pools, each with its quotes. The second tick finds the pool
    // table hidden while it is fetched and waits.
    QTest::newRow("09:25 chooses today once") << QTime(9, 25, 10) << 2 << 1 << 2;
}

void tst_MasterPoolTimers::timerFollowsChinaTime()
{
    QFETCH(QTime, time);
    QFETCH(int, quotes);
    QFETCH(int, lists);
    QFETCH(int, details);
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    page->strategyTimer()->stop();
    f.settle();
    clockNow = QDateTime(kPoolDay, time);
    page->onRefreshStartegyTimeout();
    page->onRefreshStartegyTimeout();
    // The requests expected come as a chain of replies and follow-ups, slow under load: wait for
    // them, then for the server to answer everything, so that one too many is still seen.
    QTRY_VERIFY_WITH_TIMEOUT(poolQuoteRequests() >= quotes && server.count(kList) >= lists
            && server.count(kDetail) >= details,
        kSlowWait);
    f.barrier();
    QCOMPARE(poolQuoteRequests(), quotes);
    QCOMPARE(server.count(kList), lists);
    QCOMPARE(server.count(kDetail), details);
}

void tst_MasterPoolTimers::pushesFollowTheRowsInViewAndTheHour()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QTRY_VERIFY_WITH_TIMEOUT(!page->pushCodes().isEmpty(), 60000);
    const QPair<int, int> range = page->poolTable()->visibileRow();
    QCOMPARE(page->pushCodes().size(), range.second - range.first);
    QVERIFY(range.second <= page->poolModel()->rowCount());
    QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(page->pushCodes().first()));

    // At 17:00 a renewal changes nothing; hiding the page always gives its codes up.
    const QStringList before = page->pushCodes();
    clockNow = QDateTime(kPoolDay, QTime(17, 0));
    page->poolTable()->verticalScrollBar()->setValue(3);
    page->onAntiShakeTimeout();
    QCOMPARE(page->pushCodes(), before);
    Event hide(Event::PageWillHide);
    QCoreApplication::sendEvent(page.get(), &hide);
    QVERIFY(page->pushCodes().isEmpty());
}

void tst_MasterPoolTimers::pushedQuoteReachesTheVisibleRow()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    MasterStrategyModel *model = page->poolModel();
    const QString code = model->m_stockList.at(0).dtSecCode;
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    SecQuote pushed = quote(code, 10.0f, 11.0f);
    pushed.sSecName = model->m_stockList.at(0).name;
    page->quotePushed(pushed);
    QCOMPARE(changedRows(changed), QList<int> { 0 });
    const int signalsSeen = changed.count();
    page->quotePushed(quote(QStringLiteral("0199999999"), 10.0f, 11.0f));
    QCOMPARE(changed.count(), signalsSeen);
}

void tst_MasterPoolTimers::reconnectionWhileHiddenAsksNothing_data()
{
    QTest::addColumn<bool>("stockOp");
    QTest::newRow("综合全景") << false;
    QTest::newRow("个股机会") << true;
}

// The connection comes back while the page is hidden: no timer starts and nothing is asked until
// the page shows again; then the tab's timer runs and the 个股机会 tab asks its pool again.
void tst_MasterPoolTimers::reconnectionWhileHiddenAsksNothing()
{
    QFETCH(bool, stockOp);
    auto page = f.open(1, QSize(1400, 800), stockOp);
    if (stockOp)
        QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    else
        QTRY_VERIFY_WITH_TIMEOUT(page->plateModel()->rowCount() > 0, kSlowWait);
    QTimer *timer = stockOp ? page->strategyTimer() : page->landscapeTimer();
    Event hide(Event::PageWillHide);
    QCoreApplication::sendEvent(page.get(), &hide);
    f.settle();
    emit SourceManager::instance()->sourceConnected();
    QVERIFY(!timer->isActive());
    f.barrier();
    for (const QString &function : { kDetail, kPlates, kQuotes, kList })
        QCOMPARE(server.count(function), 0);

    Event shown(Event::PageDidShow);
    QCoreApplication::sendEvent(page.get(), &shown);
    QVERIFY(timer->isActive());
    f.barrier();
    QCOMPARE(server.count(kDetail), stockOp ? 1 : 0);
}

QDateTime tst_MasterPoolTimers::serverTime() const
{
    constexpr ulong kClockId = 4242424243UL;
    const QString function = QStringLiteral("getTradingTime");
    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    SourceManager::instance()->sendTradingTime(0, kClockId);
    const auto answered = [&] {
        for (const QList<QVariant> &reply : replies) {
            if (reply.at(0).toULongLong() == kClockId && reply.at(1).toString() == function)
                return true;
        }
        return false;
    };
    if (!QTest::qWaitFor(answered, kSlowWait))
        return QDateTime();
    const std::unique_ptr<TradingTimeRsp> reply(
        SourceManager::instance()->getTradingTime(kClockId, function));
    return reply ? ChinaTime::fromSecsSinceEpoch(reply->iTime) : QDateTime();
}

bool tst_MasterPoolTimers::poolAt(const Fixtures::MarketClock &clock) const
{
    const MasterStrategyModel *model = f.panel->poolModel();
    for (const MasterStrategyModel::Row &row : model->m_stockList) {
        if (row.now != Fixtures::realtimeQuote(row.dtSecCode, clock).fNow)
            return false;
    }
    return model->rowCount() > 0;
}

// A server replaying a trading day stands its clock on that day, years before the machine's
// date: the market clock follows it, so the pool of that day is today's, with live quotes that
// each tick asks again as the replay moves on, and its rows in view take pushes.
void tst_MasterPoolTimers::replayedDayIsToday()
{
    // The Friday morning replays Thursday, the pools' day.
    const QDateTime friday = ChinaTime::fromSecsSinceEpoch(
        ChinaTime::toSecsSinceEpoch(kPoolDay.addDays(1), QTime(10, 0)));
    const Fixtures::MarketClock replay = LocalServer::replayAt(friday, 3);
    QCOMPARE(replay.date, ChinaTime::dateNumber(kPoolDay));
    server.server->setFixedClock(replay);
    const auto restore
        = qScopeGuard([this] { server.server->setFixedClock(BoxTesting::Server::clock()); });
    clockNow = serverTime();
    QCOMPARE(clockNow,
        ChinaTime::fromSecsSinceEpoch(ChinaTime::toSecsSinceEpoch(kPoolDay, QTime(10, 0))));

    auto page = openPanel();
    page->strategyTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    QCOMPARE(page->selectedDate(), dayText(kPoolDay));
    QCOMPARE(page->calendar()->maximumDate(), kPoolDay);
    QCOMPARE(server.count(kHistory), 0);
    QCOMPARE(poolQuoteRequests(), 1);
    QVERIFY(poolAt(replay));

    // Thirty seconds on, ten minutes of the replay: the tick asks the pool's quotes again and
    // the rows show the later moment.
    const Fixtures::MarketClock later = LocalServer::replayAt(friday.addSecs(30), 3);
    QCOMPARE(later.minutesElapsed, replay.minutesElapsed + 10);
    server.server->setFixedClock(later);
    clockNow = serverTime();
    page->onRefreshStartegyTimeout();
    QVERIFY(server.waitForCount(kQuotes, 1, kSlowWait));
    QTRY_VERIFY_WITH_TIMEOUT(poolAt(later), kSlowWait);
    QCOMPARE(poolQuoteRequests(), 2);
    QCOMPARE(server.count(kHistory), 0);

    // The rows in view are subscribed, and a push reaches its row.
    QTRY_VERIFY_WITH_TIMEOUT(!page->pushCodes().isEmpty(), kSlowWait);
    QVERIFY(server.waitForSubscriptions(kSlowWait));
    MasterStrategyModel *model = page->poolModel();
    const MasterStrategyModel::Row first = model->m_stockList.at(0);
    QVERIFY(page->pushCodes().contains(first.dtSecCode));
    SecQuote pushed = Fixtures::realtimeQuote(first.dtSecCode, later);
    pushed.fNow = first.now + 0.01f;
    SubscribeManager::instance()->deliver({ pushed }, true);
    QCOMPARE(model->m_stockList.at(0).now, pushed.fNow);

    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    QVERIFY(page->grab().save(folder + QStringLiteral("/pool-replayed-day.png")));
}

// At 20:00 a replaying server's clock stands on the day replayed at that time of day, long after
// the pool's hours, while its pushes (the indices every subscription carries) show the replayed
// market's moment: the market clock stands there, so each tick asks the pool's quotes again, the
// rows in view are subscribed, and the server's own pushes move them between ticks.
void tst_MasterPoolTimers::replayedPoolMovesAtNight()
{
    const QDateTime night
        = ChinaTime::fromSecsSinceEpoch(ChinaTime::toSecsSinceEpoch(kPoolDay, QTime(20, 0)));
    const Fixtures::MarketClock replay = LocalServer::replayAt(night, 3);
    QCOMPARE(replay.date, ChinaTime::dateNumber(kPoolDay));
    server.server->setFixedClock(replay);
    const auto restore
        = qScopeGuard([this] { server.server->setFixedClock(BoxTesting::Server::clock()); });
    clockNow = serverTime();
    QCOMPARE(clockNow, night);

    auto page = openPanel();
    page->strategyTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QVERIFY(server.waitForSubscriptions(kSlowWait));
    f.settle();

    // The replay moves on: the indices' pushes put the market clock at its moment, hours before
    // the server's time of day, on the same day.
    const Fixtures::MarketClock later = LocalServer::replayAt(night.addSecs(30), 3);
    server.server->setFixedClock(later);
    const QDateTime pushedMoment = ChinaTime::fromSecsSinceEpoch(later.quoteTime());
    QTRY_COMPARE_WITH_TIMEOUT(MarketClock::now(), pushedMoment, kSlowWait);
    QCOMPARE(MarketClock::today(), kPoolDay);
    QCOMPARE(clockNow, night);

    page->onRefreshStartegyTimeout();
    // The pushes may have brought the rows there already: the tick's question is waited for.
    QVERIFY(server.waitForCount(kQuotes, 1, kSlowWait));
    QTRY_VERIFY_WITH_TIMEOUT(poolAt(later), kSlowWait);
    QCOMPARE(poolQuoteRequests(), 1);
    QCOMPARE(server.count(kHistory), 0);

    // The rows in view are subscribed; the next minutes reach them as pushes, unasked.
    QTRY_VERIFY_WITH_TIMEOUT(!page->pushCodes().isEmpty(), kSlowWait);
    QVERIFY(server.waitForSubscriptions(kSlowWait));
    const QString first = page->poolModel()->m_stockList.at(0).dtSecCode;
    QVERIFY(page->pushCodes().contains(first));
    const Fixtures::MarketClock pushed = LocalServer::replayAt(night.addSecs(60), 3);
    server.server->setFixedClock(pushed);
    const float pushedPrice = Fixtures::realtimeQuote(first, pushed).fNow;
    QVERIFY(pushedPrice != Fixtures::realtimeQuote(first, later).fNow);
    QTRY_COMPARE_WITH_TIMEOUT(page->poolModel()->m_stockList.at(0).now, pushedPrice, kSlowWait);
    QCOMPARE(poolQuoteRequests(), 1);

    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    QVERIFY(page->grab().save(folder + QStringLiteral("/pool-replayed-at-night.png")));
}

QTEST_MAIN(tst_MasterPoolTimers)
#include "tst_masterpooltimers.moc"
