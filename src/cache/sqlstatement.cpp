/*
 * Prepares, binds, steps and reads one SQLite statement, with m_failed carrying errors from stage
 * to stage. A failed prepare or bind leaves the flag set, and next() then refuses to step. Callers
 * can therefore bind without checking each result and ask failed() once after their loop. reset()
 * clears the flag and the bindings for another run. Without a handle the flag stays set and the
 * column readers return zero, empty or null.
 */
#include "cache/sqlstatement.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace Viroz {

SqlStatement::SqlStatement(sqlite3 *db, const QString &sql)
{
    if (!db)
        return;
    const QByteArray text = sql.toUtf8();
    // The -1 makes SQLite read up to the terminating zero. The tail pointer is not requested, so
    // only the first statement in the text is compiled. On the error path m_failed keeps its
    // initial true.
    if (sqlite3_prepare_v2(db, text.constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // An empty or comment-only text prepares to no statement at all.
    m_failed = (m_stmt == nullptr);
}

SqlStatement::~SqlStatement()
{
    // Finalising a null handle does nothing, which covers default-constructed and moved-from
    // objects.
    sqlite3_finalize(m_stmt);
}

// The source ends up like a default-constructed object, invalid and failed, so the handle has one
// owner and is finalised once.
SqlStatement::SqlStatement(SqlStatement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_failed(std::exchange(other.m_failed, true))
{ }

SqlStatement &SqlStatement::operator=(SqlStatement &&other) noexcept
{
    // On self-assignment the handle would be finalised and then kept in use.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_failed = std::exchange(other.m_failed, true);
    }
    return *this;
}

// Only ever sets the flag, so a later successful bind cannot hide an earlier failure.
bool SqlStatement::check(int result)
{
    if (result != SQLITE_OK)
        m_failed = true;
    return result == SQLITE_OK;
}

bool SqlStatement::bindInt(int index, int value)
{
    return m_stmt && check(sqlite3_bind_int(m_stmt, index, value));
}

bool SqlStatement::bindInt64(int index, qint64 value)
{
    return m_stmt && check(sqlite3_bind_int64(m_stmt, index, value));
}

bool SqlStatement::bindDouble(int index, double value)
{
    return m_stmt && check(sqlite3_bind_double(m_stmt, index, value));
}

bool SqlStatement::bindText(int index, const QString &value)
{
    if (!m_stmt)
        return false;
    const QByteArray utf8 = value.toUtf8();
    // A null data pointer would bind NULL instead of empty text.
    const char *data = utf8.isEmpty() ? "" : utf8.constData();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // method returns. The length is in bytes, not characters.
    return check(sqlite3_bind_text(m_stmt, index, data, utf8.size(), SQLITE_TRANSIENT));
}

bool SqlStatement::bindBlob(int index, const QByteArray &value)
{
    if (!m_stmt)
        return false;
    // A zero-length zeroblob gives an empty blob whatever the data pointer is; a null pointer
    // would bind NULL.
    if (value.isEmpty())
        return check(sqlite3_bind_zeroblob(m_stmt, index, 0));
    return check(
        sqlite3_bind_blob(m_stmt, index, value.constData(), value.size(), SQLITE_TRANSIENT));
}

bool SqlStatement::bindNull(int index)
{
    return m_stmt && check(sqlite3_bind_null(m_stmt, index));
}

bool SqlStatement::bindValue(int index, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return bindNull(index);
    case QMetaType::Bool:
        return bindInt(index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
        return bindInt(index, value.toInt());
    // Unsigned values take the 64-bit path because 4294967295, for example, does not fit a signed
    // int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return bindInt64(index, value.toLongLong());
    case QMetaType::ULongLong:
        // SQLite integers are signed: anything above 9223372036854775807 would turn negative, so
        // it is refused below.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            break;
        return bindInt64(index, value.toLongLong());
    case QMetaType::Double:
        return bindDouble(index, value.toDouble());
    case QMetaType::QString:
        return bindText(index, value.toString());
    case QMetaType::QByteArray:
        return bindBlob(index, value.toByteArray());
    default:
        break;
    }
    m_failed = true;
    return false;
}

bool SqlStatement::bindValues(const QVariantList &values)
{
    // SQLite treats unbound parameters as NULL, so a list that is too short would otherwise run
    // with NULLs in place of the absent values.
    if (!m_stmt || values.size() != sqlite3_bind_parameter_count(m_stmt)) {
        m_failed = true;
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!bindValue(i + 1, values.at(i)))
            return false;
    }
    return true;
}

bool SqlStatement::next()
{
    // Keeps a statement with a failed binding from running. Callers stop at the first false, since
    // stepping a finished SQLite statement again can start it over.
    if (!m_stmt || m_failed)
        return false;
    const int result = sqlite3_step(m_stmt);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        m_failed = true;
    return false;
}

bool SqlStatement::exec()
{
    while (next()) { }
    return m_stmt && !m_failed;
}

bool SqlStatement::reset()
{
    if (!m_stmt)
        return false;
    // sqlite3_reset() repeats the error of the last step, so its result says nothing about the
    // reset and is ignored. It keeps the bindings, hence the separate clearing.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_failed = false;
    return true;
}

int SqlStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool SqlStatement::isNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int SqlStatement::columnInt(int column) const
{
    return m_stmt ? sqlite3_column_int(m_stmt, column) : 0;
}

qint64 SqlStatement::columnInt64(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

QString SqlStatement::columnText(int column) const
{
    if (!m_stmt)
        return QString();
    // The text must be fetched before its size: this call may convert the value to UTF-8, and the
    // byte count then refers to the converted form. The QString copies the data, as SQLite's
    // pointer ends with the next step or finalise.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqlStatement::columnBlob(int column) const
{
    if (!m_stmt)
        return QByteArray();
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

} // namespace Viroz
