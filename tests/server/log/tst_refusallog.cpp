// How the server's log sums up what a client can have written at will: every kind under its
// own name, the refusals in one line and what was handed out in another.

#include "common/testcase.h"
#include "localserver/log/refusallog.h"
#include "server/serverlog.h"

#include <QRegularExpression>
#include <QTest>

using namespace Viroz;

class tst_RefusalLog : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void sumsUpEachKindUnderItsName_data();
    void sumsUpEachKindUnderItsName();
};

void tst_RefusalLog::sumsUpEachKindUnderItsName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line"); // of the summary, after the count
    QTest::newRow("SMS codes") << int(RefusalLog::SmsCodeRefused)
                               << "^refused 2 more in the last [0-9.]+ s, not written out one by "
                                  "one: 2 SMS codes refused beyond the day's$";
    QTest::newRow("message-push subscriptions")
        << int(RefusalLog::PushRefused)
        << "^refused 2 more in the last [0-9.]+ s, not written out one by one: 2 message-push "
           "subscriptions without their user's live token$";
    QTest::newRow("scan tokens") << int(RefusalLog::ScanTokenIssued)
                                 << "^2 more in the last [0-9.]+ s, not written out one by one: 2 "
                                    "scan tokens issued$";
}

// The first of a period is the caller's to write out; the others are counted and summed up.
void tst_RefusalLog::sumsUpEachKindUnderItsName()
{
    QFETCH(int, kind);
    QFETCH(QString, line);
    ServerLog log;
    RefusalLog refusals;
    QVERIFY(refusals.note(RefusalLog::Kind(kind)));
    QVERIFY(!refusals.note(RefusalLog::Kind(kind)));
    QVERIFY(!refusals.note(RefusalLog::Kind(kind)));
    refusals.flush();
    QCOMPARE(log.count(QRegularExpression(line)), 1);
    QCOMPARE(log.lines().size(), 1);
}

QTEST_GUILESS_MAIN(tst_RefusalLog)
#include "tst_refusallog.moc"
