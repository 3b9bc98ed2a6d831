/*
 * Keeps a capped list of visited codes per uid in recentStockInfo. A visit first counts the rows
 * for the code and for the user, and these two numbers choose between refreshing a time and
 * inserting a row. When the list is full, the eviction and the insert share one savepoint. The
 * updateTime written by a visit decides both the order of codes() and which rows are evicted next.
 */
#include "cache/recentstockstore.h"

#include "cache/localdatabase.h"
#include "cache/sqltransaction.h"

namespace Viroz {

RecentStockStore::RecentStockStore(LocalDatabase &database)
    : m_database(database)
{ }

bool RecentStockStore::record(int uid, const QString &code, qint64 now)
{
    const int listed = count(
        QStringLiteral("SELECT count(1) FROM recentStockInfo WHERE stockCode = ? AND uid = ?"),
        { code, uid });
    const int total
        = count(QStringLiteral("SELECT count(1) FROM recentStockInfo WHERE uid = ?"), { uid });
    // A failed count is -1, not 0; taking it for 0 could add a listed code a second time.
    if (listed < 0 || total < 0)
        return false;

    if (listed == 1) {
        return m_database.exec(QStringLiteral("UPDATE recentStockInfo SET updateTime = ? WHERE "
                                              "stockCode = ? AND uid = ?"),
            { now, code, uid });
    }

    // The eviction is undone when the new row cannot be added.
    SqlTransaction transaction(m_database);
    if (!transaction.isActive())
        return false;
    // All rows sharing the smallest updateTime go: with 30 rows and two tied for oldest, 28 remain
    // and the insert makes 29.
    if (total == MaxPerUser
        && !m_database.exec(QStringLiteral("DELETE FROM recentStockInfo WHERE uid = ? AND "
                                           "updateTime = (SELECT min(updateTime) FROM "
                                           "recentStockInfo WHERE uid = ?)"),
            { uid, uid }))
        return false;
    return m_database.exec(QStringLiteral("INSERT INTO recentStockInfo(stockCode, createTime, "
                                          "updateTime, uid) VALUES(?, ?, ?, ?)"),
               { code, now, now, uid })
        && transaction.commit();
}

QStringList RecentStockStore::codes(int uid) const
{
    SqlStatement statement = m_database.prepare(QStringLiteral(
        "SELECT stockCode FROM recentStockInfo WHERE uid = ? ORDER BY updateTime desc"));
    statement.bindInt(1, uid);
    QStringList codes;
    while (statement.next())
        codes.append(statement.columnText(0));
    return codes;
}

int RecentStockStore::count(const QString &sql, const QVariantList &values) const
{
    SqlStatement statement = m_database.prepare(sql);
    statement.bindValues(values);
    int rows = 0;
    // Stepping to the end lets failed() report an error that comes after the row.
    while (statement.next())
        rows = statement.columnInt(0);
    return statement.failed() ? -1 : rows;
}

} // namespace Viroz
