#include "app/timecontrol.h"

#include <QtTest>

using namespace Viroz;

class tst_TimeControl : public QObject
{
    Q_OBJECT

private slots:
    void runsOnTheMonotonicClockFromTheServersTime();
    void showsChinaTime_data();
    void showsChinaTime();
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

QTEST_MAIN(tst_TimeControl)
#include "tst_timecontrol.moc"
