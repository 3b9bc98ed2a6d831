#include "app/timecontrol.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/marketclock.h"

#include <QScopeGuard>
#include <QtTest>

using namespace Viroz;

class tst_TimeControl : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void runsOnTheMonotonicClockFromTheServersTime();
    void showsChinaTime_data();
    void showsChinaTime();
    void turnsWithTheServersSecond();
    void keepsUpWithTheMarketsTimes_data();
    void keepsUpWithTheMarketsTimes();
    void showsTheMarketsMoment_data();
    void showsTheMarketsMoment();
};

void tst_TimeControl::runsOnTheMonotonicClockFromTheServersTime()
{
    qint64 monotonic = 1000;
    TimeControl clock(nullptr, [&] { return monotonic; });
    QVERIFY(!clock.isSynchronised());
    // Until the server answers, the machine's own time.
    QVERIFY(qAbs(clock.getServerTime() - QDateTime::currentSecsSinceEpoch()) <= 1);

    clock.setServerTime(1597283400); // 2020-08-13 09:50:00 in China
    QVERIFY(clock.isSynchronised());
    QCOMPARE(clock.getServerTime(), 1597283400);
    monotonic += 61500;
    QCOMPARE(clock.getServerTime(), 1597283461);
    clock.refresh();
    QCOMPARE(clock.text(), QStringLiteral("09:51:01"));

    // A reply without a time changes nothing.
    clock.setServerTime(0);
    QCOMPARE(clock.getServerTime(), 1597283461);
}

void tst_TimeControl::showsChinaTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC machine") << QByteArray("UTC");
    QTest::newRow("New York machine") << QByteArray("America/New_York");
    QTest::newRow("Shanghai machine") << QByteArray("Asia/Shanghai");
}

void tst_TimeControl::showsChinaTime()
{
    QFETCH(QByteArray, zone);
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", zone);
    qint64 monotonic = 0;
    TimeControl clock(nullptr, [&] { return monotonic; });
    clock.setServerTime(1597298399); // 2020-08-13 13:59:59 in China
    QCOMPARE(clock.displayText(), QStringLiteral("13:59:59"));
    qputenv("TZ", saved);
}

// The text turns when the server's second does, not a second after the last refresh.
void tst_TimeControl::turnsWithTheServersSecond()
{
    qint64 monotonic = 5000;
    TimeControl clock(nullptr, [&] { return monotonic; });
    clock.setServerTime(1597283400);
    QCOMPARE(clock.msUntilNextSecond(), 1000);
    monotonic += 1300;
    QCOMPARE(clock.msUntilNextSecond(), 700);
    monotonic += 699;
    QCOMPARE(clock.displayText(), QStringLiteral("09:50:01"));
    monotonic += 1;
    QCOMPARE(clock.displayText(), QStringLiteral("09:50:02"));
    QCOMPARE(clock.msUntilNextSecond(), 1000);
}

void tst_TimeControl::keepsUpWithTheMarketsTimes_data()
{
    QTest::addColumn<qint64>("pushed"); // seconds after the reply's
    QTest::addColumn<QString>("shown");
    // The reply named 09:50:00 a part of that second late: the clock reads 09:50:01.400 when
    // a trade of 09:50:02 is pushed.
    QTest::newRow("a trade of the next second") << qint64(2) << QStringLiteral("09:50:02");
    QTest::newRow("a trade of this second") << qint64(1) << QStringLiteral("09:50:01");
    QTest::newRow("a suspended stock's old time") << qint64(-86400) << QStringLiteral("09:50:01");
    QTest::newRow("a time far ahead") << qint64(3600) << QStringLiteral("09:50:01");
}

void tst_TimeControl::keepsUpWithTheMarketsTimes()
{
    QFETCH(qint64, pushed);
    qint64 monotonic = 0;
    TimeControl clock(nullptr, [&] { return monotonic; });
    clock.keepUpWith(1597283400 + pushed); // no server time yet: nothing to move
    QVERIFY(!clock.isSynchronised());
    clock.setServerTime(1597283400);
    monotonic += 1400;
    clock.keepUpWith(1597283400 + pushed);
    QTEST(clock.displayText(), "shown");
    // Moved up, it shows the time at once.
    if (pushed == 2)
        QTEST(clock.text(), "shown");
    // The clock runs on from there, and never back.
    monotonic += 1000;
    clock.keepUpWith(1597283400);
    QVERIFY(clock.getServerTime() >= 1597283402);
}

void tst_TimeControl::showsTheMarketsMoment_data()
{
    QTest::addColumn<QTime>("pushed"); // China time of a push that day; invalid: none
    QTest::addColumn<QString>("shown");
    QTest::newRow("no push") << QTime() << QStringLiteral("20:00:00");
    QTest::newRow("a live push a second behind") << QTime(19, 59, 59) << QStringLiteral("20:00:00");
    QTest::newRow("a replayed morning's push") << QTime(10, 30, 30) << QStringLiteral("10:30:30");
}

// A server replaying a day at night keeps the time of day while its pushes carry the replayed
// market's moment: the clock shows that moment, as every page's "today" reads it, until the
// pushes stop.
void tst_TimeControl::showsTheMarketsMoment()
{
    QFETCH(QTime, pushed);
    const QDate day(2020, 8, 13);
    qint64 monotonic = 0;
    TimeControl clock(nullptr, [&] { return monotonic; });
    clock.setServerTime(ChinaTime::toSecsSinceEpoch(day, QTime(20, 0)));
    // The market clock reads this clock, as it reads the main window's.
    MarketClock::setSource([&clock] { return qint64(clock.getServerTime()); });
    const auto restore = qScopeGuard([] { MarketClock::setSource({}); });
    if (pushed.isValid())
        MarketClock::followPushed(ChinaTime::toSecsSinceEpoch(day, pushed));
    clock.refresh();
    QTEST(clock.text(), "shown");
    monotonic += (MarketClock::kPushedLastsSeconds + 1) * 1000;
    QCOMPARE(clock.displayText(), QStringLiteral("20:05:01"));
}

QTEST_MAIN(tst_TimeControl)
#include "tst_timecontrol.moc"
