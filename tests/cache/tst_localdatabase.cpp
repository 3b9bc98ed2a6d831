/*
 * Tests LocalDatabase on real files: creation, file permissions, migration of an older layout, a
 * migration that fails halfway, bound values, the device key, nested transactions and paths that
 * cannot be opened. The test functions work in separate folders under one temporary directory, and
 * data rows that need a file of their own use their tag as folder name, so no test depends on
 * another. runRaw() prepares older or obstructed files with plain SQLite, and rawRows() reads
 * results back over a connection of its own, so those checks see what reached the file and not
 * what the class reports.
 */
#include "cache/localdatabase.h"
#include "cache/sqltransaction.h"
#include "common/testcase.h"
#include "core/constants.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <sys/stat.h>

using namespace Viroz;

namespace {

// Expected after a successful opening, whether the file was new or migrated. The old tables
// groupInfo and groupSecInfo are left out because they must be gone by then.
const QStringList kTables = { "version", "proSecInfo", "subjectInfo", "groupInfoNew",
    "groupSecInfoNew", "optionalStockVersion", "heldWatchListEdit", "aaa", "recentStockInfo",
    "userSettings", "deviceKey" };

// The old layout has the first five of these; migration has to add ff, gg and hh.
const QStringList kUserColumns = { "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh" };

// Runs statements on a file with plain SQLite, outside the class under test.
bool runRaw(const QString &path, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    // Creates the file if it is missing but not its folder, so callers make the folder first.
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    // Once a statement has failed, ok stays false and the remaining ones are skipped.
    for (const QString &sql : statements) {
        if (ok
            && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            qWarning() << "setup failed:" << sql << sqlite3_errmsg(db);
            ok = false;
        }
    }
    // Also needed after a failed open, since SQLite normally hands out a handle even then; closing
    // a null one does nothing.
    sqlite3_close(db);
    return ok;
}

// Every row of a query, each as its columns' texts joined by "|" (NULL as "<null>").
QStringList rawRows(const QString &path, const QString &sql)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    // Read-only, so looking at a path never creates a file there. If it cannot be opened, the
    // result is an empty list.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList columns;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const auto *text = sqlite3_column_text(stmt, i);
                    columns << (text ? QString::fromUtf8(reinterpret_cast<const char *>(text))
                                     : QStringLiteral("<null>"));
                }
                rows << columns.join('|');
            }
        } else {
            // The message becomes a row, so a failed comparison prints the reason instead of just
            // an empty list.
            rows << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        // Must come before the close, which SQLite refuses while a statement is still open. A null
        // statement is accepted here.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

QStringList columnNames(const QString &path, const QString &table)
{
    QStringList names;
    // table_info gives one row per column with the name in second place: "0|aa|TEXT|0|<null>|0"
    // yields "aa". A table that does not exist yields no rows and so an empty list.
    for (const QString &row : rawRows(path, "PRAGMA table_info(" + table + ")"))
        names << row.section('|', 1, 1);
    return names;
}

// Application version and date, then schema version and date. The text is written out and not
// built from APP_VERSION and DB_VERSION, so it has to be changed along with them.
const QString kCurrentVersionRow = "1.0.3|2020.08.13|1.0.3|2020.08.13";

// The two rows of oldLayout() as rawRows() prints them, sorted by dd.
const QStringList kOldRows = { "QUJD|MTIz|1|1000|900", "J29kZA==|<null>|0|2000|1900" };

// An earlier layout: five sign-in columns, two saved sign-ins, the old group tables.
QStringList oldLayout()
{
    // Contains no version table; the migration tests add one, with or without a row, through
    // versionSetup. groupInfoNew already has its current name and holds a row that must survive.
    return { "CREATE TABLE aaa(aa TEXT, bb TEXT, cc INT, dd INT, ee INT)",
        "INSERT INTO aaa VALUES('QUJD', 'MTIz', 1, 1000, 900)",
        "INSERT INTO aaa VALUES('J29kZA==', NULL, 0, 2000, 1900)",
        "CREATE TABLE groupInfo(groupId TEXT)", "CREATE TABLE groupSecInfo(groupId TEXT)",
        "CREATE TABLE groupInfoNew(groupId TEXT, groupName TEXT, isDel BOOL, "
        "createTime INT, updateTime INT, uid INT)",
        "INSERT INTO groupInfoNew VALUES('g1', 'mine', 0, 1, 2, 42)" };
}

} // namespace

class tst_LocalDatabase : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void freshDatabase();
    void ownerOnlyFile_data();
    void ownerOnlyFile();
    void migratesOldLayout_data();
    void migratesOldLayout();
    void failedMigrationKeepsData_data();
    void failedMigrationKeepsData();
    void storesHostileValuesVerbatim();
    void deviceKeyIsDrawnOnceAndKept_data();
    void deviceKeyIsDrawnOnceAndKept();
    void transactions();
    void unopenablePathIsReported_data();
    void unopenablePathIsReported();

private:
    QTemporaryDir m_dir;
};

void tst_LocalDatabase::freshDatabase()
{
    // None of these folders exists yet, so openDatabase() has to create the whole path.
    const QString folder = m_dir.filePath("fresh/home/Documents");
    const QString path = folder + "/Viroz.db";
    {
        LocalDatabase db;
        QVERIFY(db.openDatabase(folder));
        QVERIFY(db.isOpen());
        QCOMPARE(db.filePath(), path);
        for (const QString &table : kTables)
            QVERIFY2(db.isExistTable(table), qPrintable(table));
        QVERIFY(!db.isExistTable("groupInfo"));
        // SQLite lists indexes and tables in the same catalogue, so this shows that isExistTable()
        // answers for tables only.
        QVERIFY(db.exec("CREATE INDEX someIndex ON aaa(aa)"));
        QVERIFY(!db.isExistTable("someIndex"));
        // This row is looked up again after the second opening, to show that opening an up-to-date
        // file keeps its data.
        QVERIFY(db.exec("INSERT INTO aaa(aa, ff) VALUES(?, ?)", { "QUJD", 2 }));
        QString app;
        QString schema;
        QVERIFY(db.getVersionFromDatabase(&app, &schema));
        QCOMPARE(app, APP_VERSION);
        QCOMPARE(schema, DB_VERSION);
    }
    QCOMPARE(rawRows(path, "SELECT * FROM version"), QStringList { kCurrentVersionRow });
    QCOMPARE(columnNames(path, "aaa"), kUserColumns);

    // A second start changes nothing.
    LocalDatabase again;
    QVERIFY(again.openDatabase(folder));
    again.close();
    QCOMPARE(rawRows(path, "SELECT * FROM version"), QStringList { kCurrentVersionRow });
    QCOMPARE(rawRows(path, "SELECT aa, ff FROM aaa"), QStringList { "QUJD|2" });
}

void tst_LocalDatabase::ownerOnlyFile_data()
{
    QTest::addColumn<bool>("preexisting");
    QTest::newRow("new file") << false;
    QTest::newRow("file left readable by all") << true;
}

void tst_LocalDatabase::ownerOnlyFile()
{
    QFETCH(bool, preexisting);
    const QString folder = m_dir.filePath(QString("mode/") + QTest::currentDataTag());
    const QString path = folder + "/Viroz.db";
    QVERIFY(QDir().mkpath(folder));
    if (preexisting) {
        QVERIFY(runRaw(path, { "CREATE TABLE aaa(aa TEXT)" }));
        // Sets the mode explicitly, so the starting point does not depend on the umask of the
        // process running the test.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }

    LocalDatabase db;
    QVERIFY(db.openDatabase(folder));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask strips the file type bits: a regular file reports 0100600, of which 0600 is left.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void tst_LocalDatabase::migratesOldLayout_data()
{
    QTest::addColumn<QStringList>("versionSetup");
    // Three ways a file can fail to state the current schema version: no table, an older number,
    // and a table with nothing in it.
    QTest::newRow("no version table") << QStringList();
    QTest::newRow("older schema version")
        << QStringList { "CREATE TABLE version(appVersion TEXT, appUpdateTime TEXT, "
                         "dbVersion TEXT, dbUpdateTime TEXT)",
               "INSERT INTO version VALUES('1.0.1', '2019.01.01', '1.0.1', "
               "'2019.01.01')" };
    QTest::newRow("version table without row")
        << QStringList { "CREATE TABLE version(appVersion TEXT, appUpdateTime TEXT, "
                         "dbVersion TEXT, dbUpdateTime TEXT)" };
}

void tst_LocalDatabase::migratesOldLayout()
{
    QFETCH(QStringList, versionSetup);
    const QString folder = m_dir.filePath(QString("migrate/") + QTest::currentDataTag());
    const QString path = folder + "/Viroz.db";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(runRaw(path, oldLayout() + versionSetup));

    // The first round migrates, the second opens the result. Both must pass the same checks, so a
    // repeated opening may neither migrate again nor add a second version row.
    for (int opening = 0; opening < 2; ++opening) {
        LocalDatabase db;
        QVERIFY(db.openDatabase(folder));
        for (const QString &table : kTables)
            QVERIFY2(db.isExistTable(table), qPrintable(table));
        QVERIFY(!db.isExistTable("groupInfo"));
        QVERIFY(!db.isExistTable("groupSecInfo"));
        // The name the migration uses for its copy of aaa, which must not be left over.
        QVERIFY(!db.isExistTable("aaa_tmp"));
        db.close();

        QCOMPARE(rawRows(path, "SELECT * FROM version"), QStringList { kCurrentVersionRow });
        QCOMPARE(columnNames(path, "aaa"), kUserColumns);
        // The three bars are three added columns holding empty text; NULL would print as "<null>".
        // The NULL already in the second row must stay NULL.
        QCOMPARE(rawRows(path, "SELECT * FROM aaa ORDER BY dd"),
            QStringList({ kOldRows[0] + "|||", kOldRows[1] + "|||" }));
        QCOMPARE(rawRows(path, "SELECT * FROM groupInfoNew"), QStringList { "g1|mine|0|1|2|42" });
    }
}

void tst_LocalDatabase::failedMigrationKeepsData_data()
{
    QTest::addColumn<QString>("obstacle");
    // Tables and indexes share one namespace in SQLite, so the copy cannot be created and the
    // migration fails before the old table is dropped.
    QTest::newRow("name of the copy taken") << "CREATE INDEX aaa_tmp ON aaa(aa)";
    // After the old table is dropped, the rename fails on the view's dangling reference.
    QTest::newRow("rename fails after drop") << "CREATE VIEW aaa_names AS SELECT aa FROM aaa";
}

void tst_LocalDatabase::failedMigrationKeepsData()
{
    QFETCH(QString, obstacle);
    const QString folder = m_dir.filePath(QString("failed/") + QTest::currentDataTag());
    const QString path = folder + "/Viroz.db";
    QVERIFY(QDir().mkpath(folder));
    // The obstacle goes last because it refers to the table aaa that the layout creates.
    QVERIFY(runRaw(path, oldLayout() << obstacle));

    LocalDatabase db;
    // Has to be announced before the call that warns. Qt Test also fails the function if the
    // warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open the local database"));
    QVERIFY(!db.openDatabase(folder));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.exec("SELECT 1"));

    // Five columns and unchanged rows show that the drop of the old table was undone as well.
    QCOMPARE(columnNames(path, "aaa"), QStringList({ "aa", "bb", "cc", "dd", "ee" }));
    QCOMPARE(rawRows(path, "SELECT * FROM aaa ORDER BY dd"), kOldRows);
    // Nothing of the opening is left behind, so the next start tries again from the start.
    QCOMPARE(rawRows(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
        QStringList({ "aaa", "groupInfo", "groupInfoNew", "groupSecInfo" }));
}

void tst_LocalDatabase::storesHostileValuesVerbatim()
{
    LocalDatabase db;
    QVERIFY(db.openDatabase(m_dir.filePath("hostile")));

    // Text that would end a quoted literal, double quotes, non-ASCII characters, an empty string
    // and a line break. They survive only if they are bound as parameters and not pasted into the
    // SQL.
    const QStringList texts
        = { "'); DROP TABLE userSettings; --", "\"remark\"", "涨跌停", "", "a\nb" };
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY(db.exec("INSERT INTO userSettings(uid, settingType, lineType, paramName, "
                        "paramValue, defaultValue, remark) VALUES(?, ?, ?, ?, ?, ?, ?)",
            { 7, i, 0, texts[i], texts[i], "1", texts[i] }));
    }
    // The length is given because the first byte is zero and would otherwise end the string. The
    // last byte, 0xff, is not valid UTF-8, so a detour through text would change it.
    const QByteArray blob("\0'x\"\xff", 5);
    QVERIFY(db.exec("INSERT INTO proSecInfo(stockCode, data, isDel, uid, updateTime) "
                    "VALUES(?, ?, ?, ?, ?)",
        { texts[0], blob, false, 7, qint64(1) << 40 }));

    // The first text contains a DROP TABLE; finding the tables intact shows that it was stored and
    // not run.
    for (const QString &table : kTables)
        QVERIFY2(db.isExistTable(table), qPrintable(table));

    SqlStatement select
        = db.prepare("SELECT paramName, remark FROM userSettings WHERE uid = ? AND paramValue = ?");
    for (const QString &text : texts) {
        // The statement is reused, and SQLite refuses new bindings on one that has been stepped
        // and not reset.
        QVERIFY(select.reset());
        QVERIFY(select.bindValues({ 7, text }));
        QVERIFY(select.next());
        QCOMPARE(select.columnText(0), text);
        QCOMPARE(select.columnText(1), text);
        // Empty text must come back as text and not turn into NULL.
        QVERIFY(!select.isNull(1));
        QVERIFY(!select.next());
        // The end of the rows and an error both stop next(), so failed() is asked to tell them
        // apart.
        QVERIFY(!select.failed());
    }

    SqlStatement entry = db.prepare("SELECT data, updateTime FROM proSecInfo WHERE stockCode = ?");
    // Parameters are counted from 1 and result columns from 0, as in SQLite itself.
    QVERIFY(entry.bindText(1, texts[0]));
    QVERIFY(entry.next());
    QCOMPARE(entry.columnBlob(0), blob);
    // 1 << 40 is 1099511627776, which a 32-bit path anywhere between would cut off.
    QCOMPARE(entry.columnInt64(1), qint64(1) << 40);

    // Wrong parameter counts and types are refused rather than run half-bound.
    QVERIFY(!db.exec("INSERT INTO recentStockInfo(stockCode, uid) VALUES(?, ?)", { "000001" }));
    QVERIFY(!db.exec("INSERT INTO recentStockInfo(stockCode) VALUES(?)", { QPoint(1, 2) }));
    // Neither refused insert may have left a row. Without the count check SQLite would run the
    // first one with NULL for the missing value.
    SqlStatement count = db.prepare("SELECT count(*) FROM recentStockInfo");
    QVERIFY(count.next());
    QCOMPARE(count.columnInt(0), 0);
}

void tst_LocalDatabase::deviceKeyIsDrawnOnceAndKept_data()
{
    // Takes over the column and the old-layout rows, then adds one for no file at all. That row
    // needs a marker because an empty list already means an old layout without a version table.
    migratesOldLayout_data();
    QTest::newRow("fresh file") << QStringList { QStringLiteral("<none>") };
}

// Each user's database draws a random value of its own at its first opening, or at the first
// opening by this version, and keeps it from then on.
void tst_LocalDatabase::deviceKeyIsDrawnOnceAndKept()
{
    QFETCH(QStringList, versionSetup);
    const QString folder = m_dir.filePath(QString("key/") + QTest::currentDataTag());
    const QString path = folder + "/Viroz.db";
    QVERIFY(QDir().mkpath(folder));
    if (versionSetup != QStringList { QStringLiteral("<none>") })
        QVERIFY(runRaw(path, oldLayout() + versionSetup));

    QByteArray first;
    for (int opening = 0; opening < 2; ++opening) {
        LocalDatabase db;
        QVERIFY(db.openDatabase(folder));
        const QByteArray key = db.deviceKey();
        QVERIFY2(QRegularExpression("^[0-9a-f]{64}$").match(QString::fromLatin1(key)).hasMatch(),
            key.constData());
        if (opening == 0)
            first = key;
        // In the first round the key is compared with itself; the second round is the real check,
        // since a new object has to read the same key from the file.
        QCOMPARE(key, first);
    }
    // The second opening must not have stored another key beside the first.
    QCOMPARE(rawRows(path, "SELECT count(*) FROM deviceKey"), QStringList { "1" });

    // A key fixed in the code or derived from the machine would be equal in both files.
    LocalDatabase other;
    QVERIFY(other.openDatabase(folder + "/other"));
    QVERIFY(other.deviceKey() != first);
}

void tst_LocalDatabase::transactions()
{
    LocalDatabase db;
    QVERIFY(db.openDatabase(m_dir.filePath("transactions")));
    const QString insert = "INSERT INTO optionalStockVersion(uid, iVersion) VALUES(?, ?)";
    // Sorted by value, so the expected lists do not depend on the order in which SQLite returns
    // the rows.
    auto versions = [&db] {
        QList<int> result;
        SqlStatement select = db.prepare("SELECT iVersion FROM optionalStockVersion ORDER BY 1");
        while (select.next())
            result << select.columnInt(0);
        return result;
    };

    {
        // Goes out of scope without a commit, which has to undo the insert of 10.
        SqlTransaction dropped(db);
        QVERIFY(dropped.isActive());
        QVERIFY(db.exec(insert, { 1, 10 }));
    }
    QCOMPARE(versions(), QList<int>());

    {
        SqlTransaction outer(db);
        QVERIFY(db.exec(insert, { 1, 20 }));
        {
            SqlTransaction inner(db);
            QVERIFY(inner.isActive());
            QVERIFY(db.exec(insert, { 1, 30 }));
            // Undoes only the insert of 30; the outer transaction and its 20 go on.
            inner.rollback();
            QVERIFY(!inner.isActive());
        }
        {
            SqlTransaction inner(db);
            QVERIFY(db.exec(insert, { 1, 40 }));
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
        // A finished transaction cannot be committed a second time.
        QVERIFY(!outer.commit());
    }
    QCOMPARE(versions(), QList<int>({ 20, 40 }));
}

void tst_LocalDatabase::unopenablePathIsReported_data()
{
    QTest::addColumn<QString>("entry"); // what stands at the file's place, or at the folder's
    // A trailing slash asks for a directory, an empty entry for a file where the folder should be,
    // and other text for a file of that name inside the folder.
    QTest::newRow("directory in place of the file") << "Viroz.db/";
    QTest::newRow("file in place of the folder") << "";
    QTest::newRow("file that is no database") << "Viroz.db";
}

void tst_LocalDatabase::unopenablePathIsReported()
{
    QFETCH(QString, entry);
    const QString folder = m_dir.filePath(QString("unopenable/") + QTest::currentDataTag());
    // Creates only the parent, because in one row the folder's own name has to be taken by a file.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    if (entry.endsWith('/')) {
        QVERIFY(QDir().mkpath(folder + '/' + entry));
    } else {
        if (!entry.isEmpty())
            QVERIFY(QDir().mkpath(folder));
        QFile file(entry.isEmpty() ? folder : folder + '/' + entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // SQLite reads the header only when the database is first used, so opening such a file
        // succeeds at first and openDatabase() has to notice the error later. The file is closed,
        // and thus flushed, when this block ends.
        file.write(QByteArray(4096, 'x'));
    }

    LocalDatabase db;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open the local database"));
    QVERIFY(!db.openDatabase(folder));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.prepare("SELECT 1").isValid());
    // Starts as true, so the check below passes only if the call itself sets it to false. That is
    // how a caller tells a failed query from a table that does not exist.
    bool ok = true;
    QVERIFY(!db.isExistTable("aaa", &ok));
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(tst_LocalDatabase)
#include "tst_localdatabase.moc"
