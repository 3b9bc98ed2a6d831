/*
 * Runs RecentStockStore against an SQLite file in a temporary home directory and checks the order,
 * the limit and the separation of users. The tests share one LocalDatabase, and init() empties the
 * table before each of them. Each test and fill() build a store of their own on that database, so
 * what one records reaches the other through the table. Visit times are passed in as plain
 * seconds, which makes the expected order exact.
 */
#include "cache/localdatabase.h"
#include "cache/recentstockstore.h"
#include "common/testcase.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;

namespace {

QString code(int i)
{
    return QStringLiteral("0105%1").arg(600000 + i);
}

// A count query gives a row even when nothing matches, so -1 stands for a failed query and 0 for a
// user without rows.
int rowCount(LocalDatabase &database, int uid)
{
    SqlStatement statement
        = database.prepare(QStringLiteral("SELECT count(1) FROM recentStockInfo WHERE uid = ?"));
    statement.bindInt(1, uid);
    return statement.next() ? statement.columnInt(0) : -1;
}

} // namespace

class tst_RecentStockStore : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void revisitMovesToFront();
    void capEvictsLeastRecent();
    void tiedOldestAreEvictedTogether();
    void usersAreSeparate();
    void failedInsertIsFailure();

private:
    // Visits codes 1 to n, code i at second 1000 + i.
    void fill(int uid, int n);

    // Declared before m_database so that the database object is destroyed before its directory is
    // removed.
    QTemporaryDir m_home;
    LocalDatabase m_database;
};

void tst_RecentStockStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QVERIFY(m_database.openDatabase(m_home.filePath(QStringLiteral("Documents"))));
}

void tst_RecentStockStore::init()
{
    if (!startStep())
        return;

    QVERIFY(m_database.exec(QStringLiteral("DELETE FROM recentStockInfo")));
    // failedInsertIsFailure leaves its trigger behind; without this drop, inserts in a later test
    // would be refused.
    QVERIFY(m_database.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
}

void tst_RecentStockStore::fill(int uid, int n)
{
    RecentStockStore store(m_database);
    for (int i = 1; i <= n; ++i)
        QVERIFY(store.record(uid, code(i), 1000 + i));
}

void tst_RecentStockStore::revisitMovesToFront()
{
    RecentStockStore store(m_database);
    QVERIFY(store.codes(7).isEmpty());
    fill(7, 3);
    QCOMPARE(store.codes(7), QStringList({ code(3), code(2), code(1) }));

    QVERIFY(store.record(7, code(1), 2000));
    QCOMPARE(store.codes(7), QStringList({ code(1), code(3), code(2) }));
    // Code 1 was first visited at 1001 and again at 2000. One row holding both times shows that
    // the revisit updated the row and added no second one.
    SqlStatement times = m_database.prepare(
        QStringLiteral("SELECT createTime, updateTime FROM recentStockInfo WHERE stockCode = ?"));
    times.bindText(1, code(1));
    QVERIFY(times.next());
    QCOMPARE(times.columnInt(0), 1001);
    QCOMPARE(times.columnInt(1), 2000);
    QVERIFY(!times.next());
}

void tst_RecentStockStore::capEvictsLeastRecent()
{
    RecentStockStore store(m_database);
    fill(7, 30);
    QVERIFY(store.record(7, code(31), 2000));
    QStringList codes = store.codes(7);
    QCOMPARE(codes.size(), RecentStockStore::MaxPerUser);
    QCOMPARE(codes.first(), code(31));
    QVERIFY(!codes.contains(code(1)));
    QVERIFY(codes.contains(code(2)));

    // Visiting a listed code removes nothing.
    QVERIFY(store.record(7, code(2), 2001));
    codes = store.codes(7);
    QCOMPARE(codes.size(), 30);
    QCOMPARE(codes.first(), code(2));
    QCOMPARE(codes.last(), code(3));
}

void tst_RecentStockStore::tiedOldestAreEvictedTogether()
{
    RecentStockStore store(m_database);
    fill(7, 30);
    QVERIFY(store.record(7, code(2), 1001)); // now visited in the same second as code 1
    QVERIFY(store.record(7, code(31), 2000));
    const QStringList codes = store.codes(7);
    // Codes 1 and 2 share the oldest time, 1001, so 30 held plus 1 new less 2 evicted leaves 29.
    QCOMPARE(codes.size(), 29);
    QVERIFY(!codes.contains(code(1)));
    QVERIFY(!codes.contains(code(2)));
}

void tst_RecentStockStore::usersAreSeparate()
{
    RecentStockStore store(m_database);
    // The other user's visits are older than all of user 7's.
    QVERIFY(store.record(8, code(1), 10));
    QVERIFY(store.record(8, code(99), 11));
    fill(7, 30);
    // An eviction that ignored the uid would take user 8's rows first, as their times are 10 and
    // 11 against 1001 and later.
    QVERIFY(store.record(7, code(31), 2000));
    QCOMPARE(rowCount(m_database, 7), 30);
    QCOMPARE(store.codes(8), QStringList({ code(99), code(1) }));
    QVERIFY(!store.codes(7).contains(code(99)));
    QVERIFY(store.codes(9).isEmpty());
}

void tst_RecentStockStore::failedInsertIsFailure()
{
    RecentStockStore store(m_database);
    fill(7, 30);
    const QStringList before = store.codes(7);
    // ABORT undoes only the refused insert, not earlier statements of the same transaction, so the
    // eviction must be rolled back by the store itself.
    QVERIFY(m_database.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON recentStockInfo "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY(!store.record(7, code(31), 2000));
    // The room made for the new code is given back.
    QCOMPARE(store.codes(7), before);
}

QTEST_GUILESS_MAIN(tst_RecentStockStore)
#include "tst_recentstockstore.moc"
