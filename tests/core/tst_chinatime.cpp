/*
 * Checks that Unix seconds turn into China's wall clock, and back, in the same way whatever zone
 * the process runs in, and that the rules built on this, the auction window and the market's
 * current day, hold at their edges. The expected seconds are worked out in UTC, so they don't
 * depend on the machine's zone. Table-driven tests take their rows from the function of the same
 * name ending in _data, and Qt Test runs them once a row. The market day rows build their times
 * with the conversion that the round trip checks.
 */
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/marketday.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace Viroz;

class tst_ChinaTime : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void sameAnswerInEveryZone_data();
    void sameAnswerInEveryZone();
    void roundTrip();
    void callAuctionBounds_data();
    void callAuctionBounds();
    void marketDayMovesOnlyForward_data();
    void marketDayMovesOnlyForward();
};

void tst_ChinaTime::sameAnswerInEveryZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
}

void tst_ChinaTime::sameAnswerInEveryZone()
{
    QFETCH(QByteArray, zone);
    // Null when TZ is not set, which the end of the test needs to tell from a TZ that is set but
    // empty.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it has already read, so it has to be told that TZ changed.
    tzset();

    // 2026-03-09 06:05:00 UTC, in New York's summer time, is 14:05 in China.
    const qint64 moment = QDateTime(QDate(2026, 3, 9), QTime(6, 5), Qt::UTC).toSecsSinceEpoch();
    QCOMPARE(ChinaTime::minuteOfDay(moment), 14 * 60 + 5);
    const QDateTime china = ChinaTime::fromSecsSinceEpoch(moment);
    QCOMPARE(china.time(), QTime(14, 5));
    QCOMPARE(china.date(), QDate(2026, 3, 9));
    // 20:00 UTC is already the next day in China.
    const qint64 evening = QDateTime(QDate(2026, 3, 9), QTime(20, 0), Qt::UTC).toSecsSinceEpoch();
    // 20:00 and eight hours make 28:00, which is 04:00 on the 10th, minute 240 of the new day.
    QCOMPARE(ChinaTime::fromSecsSinceEpoch(evening).date(), QDate(2026, 3, 10));
    QCOMPARE(ChinaTime::minuteOfDay(evening), 4 * 60);

    // The environment belongs to the whole process, so later rows and tests would inherit this
    // zone. An unset TZ means the system's zone while an empty one means UTC, so it is removed
    // here, not put back empty.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

void tst_ChinaTime::roundTrip()
{
    const qint64 secs = ChinaTime::toSecsSinceEpoch(QDate(2026, 12, 11), QTime(9, 30));
    QCOMPARE(secs, QDateTime(QDate(2026, 12, 11), QTime(1, 30), Qt::UTC).toSecsSinceEpoch());
    QCOMPARE(ChinaTime::minuteOfDay(secs), 570);
    // A minute before 1970 in UTC is 07:59 in China: 28800 - 60 = 28740 seconds, minute 479.
    QCOMPARE(ChinaTime::minuteOfDay(-60), 8 * 60 - 1); // before the epoch
    QCOMPARE(ChinaTime::currentDateTime().offsetFromUtc(), 8 * 3600);
}

void tst_ChinaTime::callAuctionBounds_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("inAuction");
    // The window takes in its first second, 09:15:00, and leaves out its end, 09:25:00.
    QTest::newRow("09:14:59") << QTime(9, 14, 59) << false;
    QTest::newRow("09:15:00") << QTime(9, 15) << true;
    QTest::newRow("09:24:59") << QTime(9, 24, 59) << true;
    QTest::newRow("09:25:00, the match") << QTime(9, 25) << false;
    QTest::newRow("21:20, 09:20 UTC") << QTime(21, 20) << false;
}

void tst_ChinaTime::callAuctionBounds()
{
    QFETCH(QTime, time);
    // QTEST compares with the row's column of that name, so inAuction needs no fetch of its own.
    QTEST(ChinaTime::inCallAuction(ChinaTime::toSecsSinceEpoch(QDate(2026, 12, 14), time)),
        "inAuction");
}

namespace {

// Seconds since 1970 of a date and time of day in China.
qint64 china(const QDate &date, const QTime &time)
{
    return ChinaTime::toSecsSinceEpoch(date, time);
}

} // namespace

void tst_ChinaTime::marketDayMovesOnlyForward_data()
{
    QTest::addColumn<QList<qint64>>("times");
    // Whether each time moved the day on, and the day after the last.
    QTest::addColumn<QList<bool>>("advanced");
    QTest::addColumn<QDate>("day");

    const QDate thursday(2020, 8, 13);
    const QDate friday(2020, 8, 14);
    // The first time sets the day but does not count as moving it on, hence false.
    QTest::newRow("the first time sets the day")
        << QList<qint64> { china(thursday, QTime(9, 31)) } << QList<bool> { false } << thursday;
    QTest::newRow("times of the same day") << QList<qint64> { china(thursday, QTime(0, 0)),
        china(thursday, QTime(15, 0)), china(thursday, QTime(23, 59, 59)) }
                                           << QList<bool> { false, false, false } << thursday;
    // In UTC both times fall on the 13th (07:00 and 16:00), so a day taken from UTC would miss the
    // change.
    QTest::newRow("midnight in China, 16:00 UTC")
        << QList<qint64> { china(thursday, QTime(15, 0)), china(friday, QTime(0, 0)) }
        << QList<bool> { false, true } << friday;
    // Thursday's time must not pull the day back, or the last time, Friday 09:31, would count as a
    // move.
    QTest::newRow("an earlier day leaves it") << QList<qint64> { china(friday, QTime(9, 30)),
        china(thursday, QTime(15, 0)), china(friday, QTime(9, 31)) }
                                              << QList<bool> { false, false, false } << friday;
    // Zero is no time at all. Read as a date in 1970 it would set the day, and Thursday 09:30
    // would then count as a move.
    QTest::newRow("a field left unset leaves it")
        << QList<qint64> { 0, china(thursday, QTime(9, 30)), 0, china(friday, QTime(9, 30)) }
        << QList<bool> { false, false, false, true } << friday;
    QTest::newRow("days skipped over a weekend count once")
        << QList<qint64> { china(friday, QTime(15, 0)), china(QDate(2020, 8, 17), QTime(9, 15)),
               china(QDate(2020, 8, 17), QTime(9, 30)) }
        << QList<bool> { false, true, false } << QDate(2020, 8, 17);
}

void tst_ChinaTime::marketDayMovesOnlyForward()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<bool>, advanced);
    QFETCH(QDate, day);

    MarketDay market;
    QVERIFY(!market.date().isValid());
    QList<bool> seen;
    for (const qint64 time : times) {
        // Asked before advance(), takes() must foretell whether the date will change. The two
        // differ on the first time: the date goes from invalid to a day, so takes() is true while
        // advance() answers false.
        const bool taken = market.takes(time);
        const QDate before = market.date();
        seen.append(market.advance(time));
        QCOMPARE(taken, market.date() != before);
    }
    QCOMPARE(seen, advanced);
    QCOMPARE(market.date(), day);
}

QTEST_GUILESS_MAIN(tst_ChinaTime)
#include "tst_chinatime.moc"
