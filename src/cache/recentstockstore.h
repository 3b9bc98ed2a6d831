#pragma once

#include <QStringList>
#include <QVariantList>

namespace Viroz {

class LocalDatabase;

// The securities each user opened last (table recentStockInfo), at most MaxPerUser per user.
class RecentStockStore
{
public:
    static constexpr int MaxPerUser = 30;

    explicit RecentStockStore(LocalDatabase &database);

    // Records a visit of code by uid at now (seconds since the epoch): a listed code gets the
    // new time, a new one is added after the user's least recently visited codes have made
    // room. False when the visit could not be stored; nothing is removed then.
    bool record(int uid, const QString &code, qint64 now);
    // The user's codes, most recent visit first.
    QStringList codes(int uid) const;

private:
    // -1 when the statement fails.
    int count(const QString &sql, const QVariantList &values) const;

    LocalDatabase &m_database;
};

} // namespace Viroz
