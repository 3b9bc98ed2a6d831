#include "core/chinatime.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace Viroz;

class tst_ChinaTime : public QObject
{
    Q_OBJECT

private slots:
    void sameAnswerInEveryZone_data();
    void sameAnswerInEveryZone();
    void roundTrip();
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
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();

    // 2026-03-09 06:05:00 UTC, in New York's summer time, is 14:05 in China.
    const qint64 moment = QDateTime(QDate(2026, 3, 9), QTime(6, 5), Qt::UTC).toSecsSinceEpoch();
    QCOMPARE(ChinaTime::minuteOfDay(moment), 14 * 60 + 5);
    const QDateTime china = ChinaTime::fromSecsSinceEpoch(moment);
    QCOMPARE(china.time(), QTime(14, 5));
    QCOMPARE(china.date(), QDate(2026, 3, 9));
    // 20:00 UTC is already the next day in China.
    const qint64 evening = QDateTime(QDate(2026, 3, 9), QTime(20, 0), Qt::UTC).toSecsSinceEpoch();
    QCOMPARE(ChinaTime::fromSecsSinceEpoch(evening).date(), QDate(2026, 3, 10));
    QCOMPARE(ChinaTime::minuteOfDay(evening), 4 * 60);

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
    QCOMPARE(ChinaTime::minuteOfDay(-60), 8 * 60 - 1); // before the epoch
    QCOMPARE(ChinaTime::currentDateTime().offsetFromUtc(), 8 * 3600);
}

QTEST_GUILESS_MAIN(tst_ChinaTime)
#include "tst_chinatime.moc"
