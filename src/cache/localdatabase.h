#pragma once

#include "cache/sqlstatement.h"

#include <QString>
#include <QVariantList>

struct sqlite3;

namespace Viroz {

// The local SQLite database "Viroz.db": saved sign-ins, user settings, recent securities, the
// watch list and the version row. Opening creates what is missing and brings an older layout
// up to date, all in one transaction. Used on the GUI thread only.
//
// Statements take their values as bound parameters; use exec() or prepare() with them, and
// SqlTransaction to apply several statements together.
class LocalDatabase
{
public:
    LocalDatabase();
    ~LocalDatabase();

    LocalDatabase(const LocalDatabase &) = delete;
    LocalDatabase &operator=(const LocalDatabase &) = delete;

    // The user's Documents folder.
    static QString defaultFolder();
    static QString fileName() { return QStringLiteral("Viroz.db"); }

    // Opens "Viroz.db" in folder (created with its parents when missing), creates the tables
    // and migrates an older layout. Everything or nothing is written: on failure the file keeps
    // what it held, a warning is logged, the connection is closed and the result is false.
    bool openDatabase(const QString &folder = defaultFolder());
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString filePath() const { return m_filePath; }
    // The connection, null when not open. Owned by this object.
    sqlite3 *handle() const { return m_db; }

    // Runs one statement with values bound to its parameters 1 to n; true when it completed.
    bool exec(const QString &sql, const QVariantList &values = QVariantList());
    // A prepared statement for reading rows or running repeatedly; invalid when not open or
    // when sql does not compile. It must not outlive the database connection.
    SqlStatement prepare(const QString &sql) const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // The last error text of the connection.
    QString lastError() const;

    // True when a table of that name exists; ok (when given) is false when the lookup failed.
    bool isExistTable(const QString &name, bool *ok = nullptr) const;
    // Creates the version table with the current versions; false when it exists already or
    // cannot be created.
    bool createVersionTable();
    // Reads the stored versions into the non-null pointers (the last row wins; no row leaves
    // them unchanged); false when the table cannot be read.
    bool getVersionFromDatabase(QString *appVersion, QString *dbVersion) const;
    // Stores the current versions, adding the row when the table has none.
    bool updateVersionToDatabase();
    // The five watch-list tables; also drops the group tables of earlier layouts.
    bool createMyStockTable();
    // rebuild: adapterNewUserTable(); otherwise createNewUserTable().
    bool createUserTable(bool rebuild);
    bool createNewUserTable();
    bool createRecentStocksTable();
    bool createUserSettingTable();
    // Rebuilds the saved sign-in table with the current columns, keeping every row; columns the
    // old table lacks are left empty. On failure the table stays as it was.
    bool adapterNewUserTable();

    // A random value of this user's own, drawn when the database was first opened and kept in
    // it (the file is readable by its owner only); it makes the device GUID one that other users
    // of the machine cannot work out. Empty when not open.
    QByteArray deviceKey() const;

private:
    static constexpr size_t kDeviceKeyBytes = 32;

    bool runOpeningSequence();
    // The one-row table of deviceKey(), with its value drawn when missing.
    bool createDeviceKey();
    bool execAll(const QStringList &statements);

    sqlite3 *m_db = nullptr;
    QString m_filePath;
};

} // namespace Viroz
