/*
 * Drives a SleepWakeMonitor by hand with two fake clocks, a wall clock and a monotonic one, and
 * counts its signals. Sleep is simulated by moving the wall clock further than the monotonic one
 * between two calls. One path finds the gap through check(), the other is told of it by
 * onPrepareForSleep(true) and then (false). Both must report a sleep once, with its length in
 * whole seconds, and ask for a refresh only above 300 s.
 */
#include "app/sleepwakemonitor.h"
#include "common/testcase.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Viroz;

class tst_SleepWakeMonitor : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void wakeDecisions_data();
    void wakeDecisions();
    void ordinaryTicksAndClockStepsAreNoSleep();
    void logindSleepIsReportedOnce();
};

void tst_SleepWakeMonitor::wakeDecisions_data()
{
    QTest::addColumn<qint64>("sleptMs");
    QTest::addColumn<bool>("woke");
    QTest::addColumn<bool>("refresh");

    QTest::newRow("301 s refreshes") << qint64(301000) << true << true;
    QTest::newRow("300 s does not") << qint64(300000) << true << false;
    // Guards the precision of the limit: woke carries 300 here, as 300500 / 1000 drops the half
    // second, yet the refresh is still due, so the limit has to be compared in milliseconds.
    QTest::newRow("300.5 s refreshes") << qint64(300500) << true << true;
    QTest::newRow("a minute") << qint64(60000) << true << false;
    QTest::newRow("hours") << qint64(8 * 3600 * 1000) << true << true;
}

void tst_SleepWakeMonitor::wakeDecisions()
{
    QFETCH(qint64, sleptMs);
    QFETCH(bool, woke);
    QFETCH(bool, refresh);

    qint64 wall = 1700000000000;
    qint64 monotonic = 5000;
    // The lambdas capture the locals by reference, so each later change to wall or monotonic is
    // what the monitor reads next.
    SleepWakeMonitor monitor(
        nullptr, [&] { return wall; }, [&] { return monotonic; });
    QSignalSpy wokeSpy(&monitor, &SleepWakeMonitor::woke);
    QSignalSpy refreshSpy(&monitor, &SleepWakeMonitor::wokeAfterLongSleep);

    // Two seconds of work, then the machine sleeps: the wall clock runs on, the monotonic one
    // does not.
    wall += 2000;
    monotonic += 2000;
    monitor.check();
    // For 301000 the wall clock gains 302000 ms and the monotonic one 1000 ms; the difference is
    // the sleep.
    wall += sleptMs + 1000;
    monotonic += 1000;
    monitor.check();

    QCOMPARE(wokeSpy.count(), woke ? 1 : 0);
    QCOMPARE(refreshSpy.count(), refresh ? 1 : 0);
    if (woke)
        QCOMPARE(wokeSpy.at(0).at(0).toLongLong(), sleptMs / 1000);
    // The next ordinary check reports nothing more.
    wall += 2000;
    monotonic += 2000;
    monitor.check();
    QCOMPARE(wokeSpy.count(), woke ? 1 : 0);
}

void tst_SleepWakeMonitor::ordinaryTicksAndClockStepsAreNoSleep()
{
    qint64 wall = 1700000000000;
    qint64 monotonic = 0;
    SleepWakeMonitor monitor(
        nullptr, [&] { return wall; }, [&] { return monotonic; });
    QSignalSpy wokeSpy(&monitor, &SleepWakeMonitor::woke);
    for (int i = 0; i < 10; ++i) {
        wall += 2000;
        monotonic += 2000;
        monitor.check();
    }
    // A late timer and a small clock correction in either direction.
    wall += 6000;
    monotonic += 5500;
    monitor.check();
    wall -= 30000;
    monitor.check();
    // With the monotonic clock standing still, this is a 4 s jump forward, which must still not
    // count as sleep.
    wall += 4000;
    monitor.check();
    QCOMPARE(wokeSpy.count(), 0);
}

void tst_SleepWakeMonitor::logindSleepIsReportedOnce()
{
    qint64 wall = 1700000000000;
    qint64 monotonic = 0;
    SleepWakeMonitor monitor(
        nullptr, [&] { return wall; }, [&] { return monotonic; });
    QSignalSpy wokeSpy(&monitor, &SleepWakeMonitor::woke);
    QSignalSpy refreshSpy(&monitor, &SleepWakeMonitor::wokeAfterLongSleep);

    monitor.onPrepareForSleep(true);
    wall += 400000;
    // A check that runs before logind's wake-up signal leaves the report to it.
    monitor.check();
    QCOMPARE(wokeSpy.count(), 0);
    wall += 1000;
    monitor.onPrepareForSleep(false);
    QCOMPARE(wokeSpy.count(), 1);
    // 400000 + 1000 ms, counted from the announcement of the sleep and not from the check in
    // between.
    QCOMPARE(wokeSpy.at(0).at(0).toLongLong(), qint64(401));
    QCOMPARE(refreshSpy.count(), 1);
    wall += 2000;
    monotonic += 2000;
    monitor.check();
    QCOMPARE(wokeSpy.count(), 1);

    // A short nap through logind refreshes nothing; a wake-up without a sleep reports nothing.
    monitor.onPrepareForSleep(true);
    wall += 300000;
    monitor.onPrepareForSleep(false);
    // The first call has already ended the sleep, so this one must leave the count at 2.
    monitor.onPrepareForSleep(false);
    QCOMPARE(wokeSpy.count(), 2);
    QCOMPARE(refreshSpy.count(), 1);
}

QTEST_GUILESS_MAIN(tst_SleepWakeMonitor)
#include "tst_sleepwakemonitor.moc"
