/*
 * Opens an SQLite file kept for its owner, brings its tables to the current layout and runs SQL
 * for callers. openDatabase() prepares the folder and file, connects, then hands over to
 * runOpeningSequence(), which compares the stored layout version with DB_VERSION and creates or
 * rebuilds tables inside one SqlTransaction. Nearly all SQL passes through prepare(), with exec()
 * and execAll() layered on it for statements whose rows are not needed. These share the connection
 * m_db, which is null unless a database is open, so openDatabase() has to succeed before the table
 * methods can work.
 */
#include "cache/localdatabase.h"

#include "cache/sqltransaction.h"
#include "core/constants.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Viroz {

namespace {

// One column, spelled as it goes into SQL text. adapterNewUserTable() walks the array of these to
// build both the new table and the SELECT that fills it, so the array order fixes the column
// order.
struct Column
{
    const char *name;
    const char *type;
};

// Current columns of the saved sign-in table, in declaration order.
const Column kUserColumns[] = {
    { "aa", "TEXT" },
    { "bb", "TEXT" },
    { "cc", "INT" },
    { "dd", "INT" },
    { "ee", "INT" },
    { "ff", "INT" },
    { "gg", "INT" },
    { "hh", "TEXT" },
};

// Must list the same columns in the same order as kUserColumns: a fresh table comes from this
// text, a rebuilt one from the array. A changed layout also needs a new DB_VERSION, because "if
// not exists" leaves an existing table untouched.
const QString kCreateUserTable = QStringLiteral(
    "CREATE TABLE if not exists aaa(aa TEXT, bb TEXT, cc INT, dd INT, ee INT, ff INT, "
    "gg INT, hh TEXT )");

// The order matches the columns of the version table and the parameters of the UPDATE, since the
// values are bound by position.
QVariantList currentVersions()
{
    return { APP_VERSION, APP_UPDATE_DATE, DB_VERSION, DB_UPDATE_DATE };
}

void warnOpenFailure(const QString &path, const QString &reason)
{
    qWarning().noquote() << "Cannot open the local database" << path << ":" << reason;
}

} // namespace

LocalDatabase::LocalDatabase() = default;

LocalDatabase::~LocalDatabase()
{
    close();
}

QString LocalDatabase::defaultFolder()
{
    // Qt returns an empty string when it cannot determine the location; openDatabase() rejects
    // that.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool LocalDatabase::openDatabase(const QString &folder)
{
    close();
    // Set before the first check so that each warning can name the file. It stays set after a
    // failure, so isOpen() tells whether there is a connection, not filePath().
    m_filePath = QDir(folder).filePath(fileName());
    // An empty folder would otherwise resolve to a file in the current working directory.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        warnOpenFailure(m_filePath, QStringLiteral("the folder cannot be created"));
        return false;
    }

    // The file holds sign-in data: create it for its owner only, and take back wider rights
    // that an earlier version left on it. SQLite gives its journal the same rights.
    const QByteArray nativePath = QFile::encodeName(m_filePath);
    const int fd = ::open(nativePath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        warnOpenFailure(m_filePath, qt_error_string(errno));
        return false;
    }
    // The mode given to open() applies only when the file is created, so an existing file needs
    // this call. A failure is only logged, and opening goes on.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        qWarning().noquote() << "Cannot restrict the rights of" << m_filePath << ":"
                             << qt_error_string(errno);
    ::close(fd);

    // No create flag is needed: the file exists by now, and SQLite takes an empty file as an empty
    // database. The descriptor is closed beforehand because closing any descriptor of a file drops
    // the POSIX locks the process holds on it, including SQLite's.
    if (sqlite3_open_v2(nativePath.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        // The text has to be read before close(), which clears m_db. SQLite usually hands out a
        // handle even when opening fails, so it must still be closed.
        warnOpenFailure(m_filePath, lastError());
        close();
        return false;
    }
    // SQLite falls back to a read-only connection when it cannot write to the file, and still
    // reports success.
    if (sqlite3_db_readonly(m_db, "main") != 0) {
        warnOpenFailure(m_filePath, QStringLiteral("the file is read-only"));
        close();
        return false;
    }
    if (!runOpeningSequence()) {
        warnOpenFailure(m_filePath, lastError());
        close();
        return false;
    }
    return true;
}

bool LocalDatabase::runOpeningSequence()
{
    // Each early return below leaves without commit(), so a failed step also takes back the steps
    // before it. adapterNewUserTable() starts its own SqlTransaction while this one is active.
    SqlTransaction transaction(*this);
    if (!transaction.isActive())
        return false;

    bool ok = false;
    bool rebuildUserTable = false;
    // A false result can mean "no such table" or "lookup failed"; ok separates them, so that a
    // failed lookup is not taken for an old layout.
    if (isExistTable(QStringLiteral("version"), &ok)) {
        QString storedVersion;
        if (!getVersionFromDatabase(nullptr, &storedVersion))
            return false;
        // Any difference triggers the rebuild, whether the stored version is older or newer. The
        // application version is not compared, so a new APP_VERSION with the same DB_VERSION
        // leaves the row as it was.
        if (storedVersion != DB_VERSION) {
            // The new version can be written before the tables are changed because both belong to
            // the same transaction.
            if (!updateVersionToDatabase())
                return false;
            rebuildUserTable = true;
        }
    } else {
        if (!ok)
            return false;
        // A layout from before the version table: its sign-in table needs the new columns.
        rebuildUserTable = isExistTable(QStringLiteral("aaa"), &ok);
        if (!ok || !createVersionTable())
            return false;
    }

    if (!createMyStockTable())
        return false;
    if (!(rebuildUserTable ? adapterNewUserTable() : createNewUserTable()))
        return false;
    if (!createRecentStocksTable() || !createUserSettingTable() || !createDeviceKey())
        return false;
    return transaction.commit();
}

bool LocalDatabase::createDeviceKey()
{
    if (!exec(QStringLiteral("CREATE TABLE if not exists deviceKey(value TEXT)")))
        return false;
    SqlStatement count = prepare(QStringLiteral("SELECT count(*) FROM deviceKey"));
    if (!count.next() || count.failed())
        return false;
    // An existing value is kept, so deviceKey() returns the same result at every later opening.
    if (count.columnInt(0) > 0)
        return true;
    // Drawn once, from the operating system's generator: nobody else can work it out.
    quint32 words[kDeviceKeyBytes / sizeof(quint32)];
    // With 32 bytes and 4-byte words this fills 8 words, which become 64 hexadecimal digits in the
    // TEXT column.
    QRandomGenerator::system()->fillRange(words);
    const QByteArray key
        = QByteArray(reinterpret_cast<const char *>(words), int(sizeof words)).toHex();
    return exec(QStringLiteral("INSERT INTO deviceKey VALUES(?)"), { QString::fromLatin1(key) });
}

QByteArray LocalDatabase::deviceKey() const
{
    // Yields the stored hexadecimal text, 64 characters for a 32-byte value, not the raw bytes.
    SqlStatement statement = prepare(QStringLiteral("SELECT value FROM deviceKey"));
    return statement.next() ? statement.columnText(0).toLatin1() : QByteArray();
}

void LocalDatabase::close()
{
    if (m_db) {
        // SQLite postpones the release while statements are still unfinalized. Clearing m_db
        // afterwards makes a second close() harmless, as happens when the destructor follows an
        // explicit call.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool LocalDatabase::exec(const QString &sql, const QVariantList &values)
{
    SqlStatement statement = prepare(sql);
    return statement.bindValues(values) && statement.exec();
}

SqlStatement LocalDatabase::prepare(const QString &sql) const
{
    return SqlStatement(m_db, sql);
}

int LocalDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QString LocalDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open");
}

bool LocalDatabase::execAll(const QStringList &statements)
{
    // Stops at the first failure but does not undo the earlier statements; that is left to a
    // transaction held by the caller.
    for (const QString &sql : statements) {
        if (!exec(sql))
            return false;
    }
    return true;
}

bool LocalDatabase::isExistTable(const QString &name, bool *ok) const
{
    // The comparison is case-sensitive, although SQLite itself ignores case in table names, so
    // pass the name as it was written at creation.
    SqlStatement statement
        = prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                 "AND name = ?"));
    statement.bindText(1, name);
    const bool exists = statement.next() && statement.columnInt(0) > 0;
    if (ok)
        *ok = !statement.failed();
    return exists;
}

bool LocalDatabase::createVersionTable()
{
    // Without "if not exists": an existing table must not get a second row.
    if (!exec(QStringLiteral("CREATE TABLE version(appVersion TEXT, appUpdateTime TEXT, "
                             "dbVersion TEXT, dbUpdateTime TEXT)")))
        return false;
    return exec(QStringLiteral("INSERT INTO version VALUES(?, ?, ?, ?)"), currentVersions());
}

bool LocalDatabase::getVersionFromDatabase(QString *appVersion, QString *dbVersion) const
{
    SqlStatement statement = prepare(QStringLiteral("SELECT appVersion, dbVersion FROM version"));
    // With no row the loop never runs and the result is still true. runOpeningSequence() then
    // compares a null string with DB_VERSION.
    while (statement.next()) {
        if (appVersion)
            *appVersion = statement.columnText(0);
        if (dbVersion)
            *dbVersion = statement.columnText(1);
    }
    return !statement.failed();
}

bool LocalDatabase::updateVersionToDatabase()
{
    // There is no WHERE, so every row is updated. SQLite counts matched rows even if their values
    // stay the same, so zero changes means the table is empty. changes() must follow directly,
    // before another statement resets the count.
    if (!exec(QStringLiteral("UPDATE version SET appVersion = ?, appUpdateTime = ?, "
                             "dbVersion = ?, dbUpdateTime = ?"),
            currentVersions()))
        return false;
    // A version table without its row would otherwise be found outdated at every opening.
    if (changes() > 0)
        return true;
    return exec(QStringLiteral("INSERT INTO version VALUES(?, ?, ?, ?)"), currentVersions());
}

bool LocalDatabase::createMyStockTable()
{
    // "if not exists" keeps an existing table with the columns it has, so a column added here
    // reaches only new databases unless a migration step is written for it.
    return execAll({
        QStringLiteral("CREATE TABLE if not exists proSecInfo(stockCode TEXT, isDel BOOL, "
                       "updateTime INT, data BLOB, uid INT)"),
        QStringLiteral("CREATE TABLE if not exists subjectInfo(stockCode TEXT, isDel BOOL, "
                       "name TEXT, createTime INT, updateTime INT, uid INT)"),
        QStringLiteral("CREATE TABLE if not exists groupInfoNew(groupId TEXT, "
                       "groupName TEXT, isDel BOOL, createTime INT, updateTime INT, "
                       "uid INT)"),
        QStringLiteral("CREATE TABLE if not exists groupSecInfoNew(groupId TEXT, "
                       "sDtSecCode TEXT, isDel BOOL, updateTime INT, uid INT)"),
        QStringLiteral("CREATE TABLE if not exists optionalStockVersion(uid INT, "
                       "iVersion INT)"),
        // Watch-list edits the server has not confirmed yet, in the order they were made.
        QStringLiteral("CREATE TABLE if not exists heldWatchListEdit(id INTEGER PRIMARY KEY, "
                       "uid INT, kind INT, groupId TEXT, groupName TEXT, "
                       "secCode TEXT, secName TEXT, previousGroupName TEXT)"),
        // Group tables of earlier layouts, replaced by the two above.
        QStringLiteral("DROP TABLE IF EXISTS groupSecInfo"),
        QStringLiteral("DROP TABLE IF EXISTS groupInfo"),
    });
}

bool LocalDatabase::createUserTable(bool rebuild)
{
    return rebuild ? adapterNewUserTable() : createNewUserTable();
}

bool LocalDatabase::createNewUserTable()
{
    return exec(kCreateUserTable);
}

bool LocalDatabase::createRecentStocksTable()
{
    return exec(QStringLiteral("CREATE TABLE if not exists recentStockInfo(stockCode TEXT, "
                               "createTime INT, updateTime INT, uid INT)"));
}

bool LocalDatabase::createUserSettingTable()
{
    return exec(QStringLiteral("CREATE TABLE if not exists userSettings(uid INT, "
                               "settingType INT, lineType INT, paramName TEXT, "
                               "paramValue TEXT, defaultValue TEXT, remark TEXT)"));
}

bool LocalDatabase::adapterNewUserTable()
{
    // The copy, the drop and the rename stand or fall together, so that a failure half-way
    // never loses the saved sign-ins.
    SqlTransaction transaction(*this);
    if (!transaction.isActive())
        return false;

    QSet<QString> oldColumns;
    {
        // The inner block ends this statement's life before the table is dropped, since SQLite
        // refuses to drop a table that is still being read. Result column 1 of table_info is the
        // column name.
        SqlStatement info = prepare(QStringLiteral("PRAGMA table_info(aaa)"));
        if (!info.isValid())
            return false;
        while (info.next())
            oldColumns.insert(info.columnText(1));
        if (info.failed())
            return false;
    }
    // table_info gives no rows for a missing table, so there is nothing to copy.
    if (oldColumns.isEmpty())
        return createNewUserTable() && transaction.commit();

    // Only the fixed column names above go into the text; the old table's names merely choose
    // between a column and an empty value.
    QStringList definitions;
    QStringList sources;
    // If the old table has only aa and cc, the sources become aa,'',cc,'','','','',''. INSERT
    // matches them to the definitions by position, so both lists must grow together. Old columns
    // that are not in the array are dropped.
    for (const Column &column : kUserColumns) {
        const QString name = QString::fromLatin1(column.name);
        definitions << name + QLatin1Char(' ') + QLatin1String(column.type);
        sources << (oldColumns.contains(name) ? name : QStringLiteral("''"));
    }
    const QString create = QStringLiteral("CREATE TABLE aaa_tmp(")
        + definitions.join(QLatin1Char(',')) + QLatin1Char(')');
    const QString copy = QStringLiteral("INSERT INTO aaa_tmp SELECT ")
        + sources.join(QLatin1Char(',')) + QStringLiteral(" FROM aaa");
    // The order matters: rows are copied before the old table goes, and the drop frees the name
    // for the rename. A failure anywhere skips commit().
    return execAll({ create, copy, QStringLiteral("DROP TABLE aaa"),
               QStringLiteral("ALTER TABLE aaa_tmp RENAME TO aaa") })
        && transaction.commit();
}

} // namespace Viroz
