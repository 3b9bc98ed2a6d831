#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace Viroz {

// One prepared statement of the local database, finalised when the object goes away. Values
// always travel as bound parameters, never inside the SQL text. Parameter and column indexes
// follow SQLite: parameters count from 1, columns from 0.
class SqlStatement
{
public:
    SqlStatement() = default;
    // Prepares sql on db; isValid() tells whether that worked. A null db gives an invalid
    // statement.
    SqlStatement(sqlite3 *db, const QString &sql);
    ~SqlStatement();

    SqlStatement(SqlStatement &&other) noexcept;
    SqlStatement &operator=(SqlStatement &&other) noexcept;
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    bool bindInt(int index, int value);
    bool bindInt64(int index, qint64 value);
    bool bindDouble(int index, double value);
    // UTF-8 text; an empty or null QString is stored as empty text, not as NULL.
    bool bindText(int index, const QString &value);
    // An empty array is stored as an empty blob, not as NULL.
    bool bindBlob(int index, const QByteArray &value);
    bool bindNull(int index);
    // Binds by the variant's type: bool and int as integers, 64-bit and unsigned integers as
    // 64-bit integers, double, QString as text, QByteArray as blob, an invalid variant as NULL.
    // Any other type is refused.
    bool bindValue(int index, const QVariant &value);
    // Binds values to parameters 1 to n; false at the first value that cannot be bound.
    bool bindValues(const QVariantList &values);

    // Steps once; true when a row is ready to be read. False at the end and on error; failed()
    // tells the two apart.
    bool next();
    // Steps until the statement is done, skipping any rows; true when it completed.
    bool exec();
    // Makes the statement ready to run again, with its bindings cleared.
    bool reset();
    // True when preparing, binding or the last step went wrong.
    bool failed() const { return m_failed; }

    int columnCount() const;
    bool isNull(int column) const;
    int columnInt(int column) const;
    qint64 columnInt64(int column) const;
    // UTF-8 text; NULL reads as an empty string.
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

private:
    bool check(int result);

    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = true;
};

} // namespace Viroz
