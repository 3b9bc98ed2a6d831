// The summary of lines that someone outside can have written at will: the first of each kind
// in a period in full, the rest counted and handed to the writer once the period is over.

#include "common/testcase.h"
#include "core/periodiclogsummary.h"

#include <QtTest>

using namespace Viroz;

class tst_PeriodicLogSummary : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void firstOfEachKindInFullTheRestSummedUp();
    void periodOverIsSummedUpBeforeTheNextLine();
};

void tst_PeriodicLogSummary::firstOfEachKindInFullTheRestSummedUp()
{
    QList<QVector<int>> summaries;
    PeriodicLogSummary summary(
        3, [&summaries](const QVector<int> &counted, qint64) { summaries.append(counted); },
        PeriodicLogSummary::kDefaultPeriodMs);
    QVERIFY(summary.note(0));
    QVERIFY(summary.note(2));
    for (int i = 0; i < 5; ++i)
        QVERIFY(!summary.note(0));
    QVERIFY(!summary.note(2));
    QVERIFY(summary.hasCounted());
    // Not due within the minute.
    summary.flushIfDue();
    QVERIFY(summaries.isEmpty());
    summary.flush();
    QCOMPARE(summaries, (QList<QVector<int>> { { 5, 0, 1 } }));
    QVERIFY(!summary.hasCounted());
    // A new period writes the first of each kind in full again; nothing counted, nothing to sum.
    QVERIFY(summary.note(0));
    summary.flush();
    QCOMPARE(summaries.size(), 1);
}

void tst_PeriodicLogSummary::periodOverIsSummedUpBeforeTheNextLine()
{
    QList<QPair<QVector<int>, qint64>> summaries;
    PeriodicLogSummary summary(
        2,
        [&summaries](const QVector<int> &counted, qint64 elapsedMs) {
            summaries.append({ counted, elapsedMs });
        },
        50);
    QVERIFY(summary.note(1));
    QVERIFY(!summary.note(1));
    QVERIFY(!summary.note(1));
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY(waited.elapsed() >= 50);
    // The line after the period sums the period up and is written in full itself.
    QVERIFY(summary.note(1));
    QCOMPARE(summaries.size(), 1);
    QCOMPARE(summaries.first().first, (QVector<int> { 0, 2 }));
    QVERIFY(summaries.first().second >= 50);
}

QTEST_GUILESS_MAIN(tst_PeriodicLogSummary)
#include "tst_periodiclogsummary.moc"
