// CacheManager: the watch-list store and its synchronisation with the portfolio service.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "cache/portfoliotransport.h"
#include "cache/sqltransaction.h"
#include "cache/storedentry.h"
#include "core/eventmanager.h"
#include "core/notificationmanager.h"
#include "core/optionalstockevent.h"
#include "core/saveportfolioevent.h"
#include "domain/newprosecinfo.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>

namespace Viroz {

namespace {

// Held without ownership: nothing here deletes the transport, so whoever installs it must keep it
// alive while it is set. The methods below load it at each use, so a later setPortfolioTransport()
// takes effect with the next request.
std::atomic<PortfolioTransport *> s_portfolioTransport { nullptr };
std::atomic_int s_firstRetryDelay { 2000 };
std::atomic_int s_longestRetryDelay { 60000 };

// Shares the parameter of isExist() and isBeyondMax() with real group ids, so no group may ever
// get this text as its id.
const QString kWholeList = QStringLiteral("自选");
// This name and the next are what getSourceData() compares its result argument with, to tell the
// answer to a download from the answer to an upload. They must match the names the source manager
// reports exactly.
const QString kQueryPortfolio = QStringLiteral("queryPortfolio");
const QString kSavePortfolio = QStringLiteral("savePortfolio");
// Checked in isBeyondMax() alone: the methods that add a stock do not look at it, so a caller has
// to ask before it hands over the edit.
constexpr int kMaxStocks = 200;
// How far below the oldest entry a stock moved to the bottom lands.
constexpr qint64 kBottomGap = 1000;

// Seconds, the unit of startTime and of the updateTime columns. The reload takes the smallest of
// these values, so they must not be mixed with milliseconds.
int now()
{
    return int(QDateTime::currentSecsSinceEpoch());
}

// The count(1) a statement gives; false when it could not be read.
bool readCount(SqlStatement &statement, int *count)
{
    *count = 0;
    // Runs to the end instead of stopping after the first row, because next() gives false both
    // when the rows are used up and when a step fails. Only failed() afterwards tells the two
    // apart. The statement must already have its parameters bound.
    while (statement.next())
        *count = statement.columnInt(0);
    return !statement.failed();
}

} // namespace

void CacheManager::setPortfolioTransport(PortfolioTransport *transport)
{
    s_portfolioTransport.store(transport);
}

void CacheManager::setWatchListRetryIntervals(int firstMsec, int longestMsec)
{
    // Keeps the delay at 1 ms or more: doubling a delay of 0 would never make it grow, and 0 is
    // also the mark for "no failure yet" in watchListRetryDelay.
    s_firstRetryDelay = qMax(1, firstMsec);
    // The longest delay is never below the first: (500, 100) gives 500 for both. A retry timer
    // that is already running keeps its interval; the new values count from the next start.
    s_longestRetryDelay = qMax(s_firstRetryDelay.load(), longestMsec);
}

// The id travels with each request and comes back in getSourceData(), which drops answers for
// other ids. It is read from the object name, so a name that is not a number gives 0, and renaming
// the object between request and answer loses the answer.
ulong CacheManager::windowId() const
{
    return objectName().toULong();
}

// ---- Edits ----------------------------------------------------------------------------------

bool CacheManager::operateSelfStock(OptionalStockEvent *event)
{
    // A null event is turned down before ownership is taken. From the next line on, each early
    // return deletes the event, so the caller must not use it after the call, whatever the result.
    if (!event)
        return false;
    std::unique_ptr<OptionalStockEvent> owned(event);
    if (!account)
        return false;
    // A name the user has had before brings that group back under its own id: the event that
    // goes back to the views names the group that is really there.
    if (event->kind == OptionalStockEvent::AddGroup) {
        // Looked up before the transaction, so that the stored row, the held record and the posted
        // event all carry the same id. With a fresh id in the record, later edits of the group
        // would address an id that no row has.
        const QString existing = _groupIdByName(event->groupName);
        if (!existing.isEmpty())
            event->groupId = existing;
    }

    // The edit and the record that keeps it for the server reach the file together: a program
    // stopped in between leaves neither, never a local change that nothing uploads.
    bool done = false;
    {
        // The chain stops at the first failure, so commit() is reached only after both the edit
        // and its record were written. The block ends the transaction before the reload reads the
        // tables.
        SqlTransaction transaction(localDatabase);
        done = transaction.isActive() && applyWatchListEdit(*event) && holdWatchListEdit(*event)
            && transaction.commit();
    }

    // The server takes whatever list arrives as the whole truth, so only a list that reflects
    // a completed edit and a complete reload may go up.
    const bool reloaded = _getOptionalStockData();
    if (done && reloaded) {
        // Holding back the upload loses nothing: the edit is already in heldWatchListEdit, and
        // getSourceData() uploads once the download has answered and finds held edits.
        if (watchListDownloadPending)
            watchListUploadDeferred = true;
        else
            uploadWatchList();
    }

    // Only a failed edit counts as failure. When the edit was stored but the reload failed, the
    // event is still posted and true returned; the edit stays held and goes up with a later
    // upload.
    if (!done)
        return false;
    // Group additions and renames keep their kind because the views need the id and name in the
    // event. The other edits are announced as a plain reload. The kind may change only now, after
    // applyWatchListEdit() and holdWatchListEdit() have used the original one.
    if (event->kind != OptionalStockEvent::AddGroup
        && event->kind != OptionalStockEvent::RenameGroup)
        event->kind = OptionalStockEvent::Reloaded;
    // release() gives up ownership at this point, so the event must not be touched afterwards.
    EventManager::instance()->post(owned.release());
    return true;
}

// Shared by operateSelfStock(), for a fresh edit, and replayHeldWatchListEdits(), for a stored
// one. An empty groupId means the whole list, a filled one that group. The helpers use account
// without checking it, so it must be set.
bool CacheManager::applyWatchListEdit(const OptionalStockEvent &edit)
{
    switch (edit.kind) {
    case OptionalStockEvent::AddStock:
        return edit.groupId.isEmpty() ? _addStock(edit.secCode, edit.secName)
                                      : _addStockToGroup(edit.groupId, edit.secCode);
    case OptionalStockEvent::DeleteStock:
        return edit.groupId.isEmpty() ? _deleteStock(edit.secCode)
                                      : _deleteStockFromGroup(edit.groupId, edit.secCode);
    case OptionalStockEvent::MoveToTop:
        return _updateStockUpdatetime(edit.secCode);
    case OptionalStockEvent::MoveToBottom:
        return _updateStockDowndatetime(edit.secCode);
    case OptionalStockEvent::AddGroup:
        return _addGroup(edit.groupName, edit.groupId);
    case OptionalStockEvent::DeleteGroup:
        return _deleteGroup(edit.groupName, edit.groupId);
    case OptionalStockEvent::RenameGroup:
        return _renameGroup(edit.groupName, edit.previousGroupName, edit.groupId);
    // Reloaded ends here as well: it is a notice to the views, not an edit. The false keeps
    // operateSelfStock() from storing a record of such an event.
    default:
        return false;
    }
}

// ---- Held edits ---------------------------------------------------------------------------------

bool CacheManager::holdWatchListEdit(const OptionalStockEvent &edit)
{
    // The kind is stored as its plain number and may be read back in a later session. Renumbering
    // OptionalStockEnum would therefore turn edits still held on a user's computer into different
    // ones.
    const bool held = localDatabase.exec(
        QStringLiteral("INSERT INTO heldWatchListEdit(uid, kind, groupId, groupName, secCode, "
                       "secName, previousGroupName) VALUES(?, ?, ?, ?, ?, ?, ?)"),
        { account->iAccountId, int(edit.kind), edit.groupId, edit.groupName, edit.secCode,
            edit.secName, edit.previousGroupName });
    if (!held)
        qWarning().noquote() << "Watch list: an edit could not be kept for the server:"
                             << localDatabase.lastError();
    return held;
}

// max() over no rows still yields one row, holding NULL, which SQLite reads as the number 0; hence
// 0 for "none held". Callers test for > 0, so a failed read (-1) neither triggers a request nor
// confirms anything.
qint64 CacheManager::lastHeldWatchListEdit()
{
    if (!account)
        return 0;
    SqlStatement statement = localDatabase.prepare(
        QStringLiteral("SELECT max(id) FROM heldWatchListEdit WHERE uid = ?"));
    statement.bindInt(1, account->iAccountId);
    qint64 last = 0;
    while (statement.next())
        last = statement.columnInt64(0);
    return statement.failed() ? -1 : last;
}

// Applies the edits again without holding them again, since their records are still in the table.
// It needs a signed-in account, which lastHeldWatchListEdit() > 0 implies. Replayed edits get the
// current time as updateTime, not the time at which the user made them.
void CacheManager::replayHeldWatchListEdits()
{
    // The order by id is the order in which the edits were made, and it matters: a group has to be
    // added before it is renamed, and a stock added and then deleted must end up deleted.
    SqlStatement statement = localDatabase.prepare(
        QStringLiteral("SELECT kind, groupId, groupName, secCode, secName, previousGroupName "
                       "FROM heldWatchListEdit WHERE uid = ? ORDER BY id"));
    statement.bindInt(1, account->iAccountId);
    // The rows are collected first and applied after the loop, so that no edit writes to the
    // database while this query is still being stepped.
    QList<OptionalStockEvent> edits;
    while (statement.next()) {
        OptionalStockEvent edit(OptionalStockEvent::OptionalStockEnum(statement.columnInt(0)));
        edit.groupId = statement.columnText(1);
        edit.groupName = statement.columnText(2);
        edit.secCode = statement.columnText(3);
        edit.secName = statement.columnText(4);
        edit.previousGroupName = statement.columnText(5);
        edits.append(edit);
    }
    // An edit that no longer applies (a group removed elsewhere) is left out.
    for (const OptionalStockEvent &edit : edits)
        applyWatchListEdit(edit);
}

// Example: with edits 5 and 6 held, the first upload queues 6; edit 7 follows and its upload
// queues 7. The first answer takes 6 and deletes ids up to 6, so edit 7 stays held until the
// second answer.
void CacheManager::releaseConfirmedWatchListEdits()
{
    // An upload whose answer was lost leaves its entry at the front: a later answer then
    // releases less than it could, never an edit its upload did not carry.
    const qint64 confirmed
        = watchListUploadedEdits.isEmpty() ? 0 : watchListUploadedEdits.dequeue();
    // 0 stands for an empty queue, or for an upload that went out with no held edit or an
    // unreadable table. There is nothing to release in those cases.
    if (confirmed > 0 && account)
        localDatabase.exec(
            QStringLiteral("DELETE FROM heldWatchListEdit WHERE uid = ? AND id <= ?"),
            { account->iAccountId, confirmed });
}

// The timer is created on first need and is a child of this object, which deletes it. Other
// methods therefore have to allow for a null watchListRetryTimer.
void CacheManager::ensureWatchListRetryTimer()
{
    if (watchListRetryTimer)
        return;
    watchListRetryTimer = new QTimer(this);
    // Single shot, because each further wait is longer than the last: the next failure starts the
    // timer again through scheduleWatchListRetry().
    watchListRetryTimer->setSingleShot(true);
    connect(watchListRetryTimer, &QTimer::timeout, this, &CacheManager::retryWatchListDownload);
}

void CacheManager::scheduleWatchListRetry()
{
    ensureWatchListRetryTimer();
    // With the default intervals the waits are 2000, 4000, 8000, 16000 and 32000 ms, then 60000,
    // since 64000 exceeds the limit. The sequence starts over when getSourceData() receives a list
    // or getOptionalStockData() begins a session.
    watchListRetryDelay = watchListRetryDelay == 0
        ? s_firstRetryDelay.load()
        : qMin(watchListRetryDelay * 2, s_longestRetryDelay.load());
    watchListRetryTimer->start(watchListRetryDelay);
}

void CacheManager::retryWatchListDownload()
{
    if (!account || !s_portfolioTransport.load())
        return;
    // Held edits alone are reason enough to download: the answer is what makes getSourceData()
    // upload them, on top of whatever the server has by then.
    if (watchListDownloadPending || lastHeldWatchListEdit() > 0)
        _queryPortfolio();
}

void CacheManager::watchListConnectionUp()
{
    if (!account || !s_portfolioTransport.load())
        return;
    // With no download outstanding and no edit held, or when the table cannot be read (-1),
    // nothing was lost with the connection and the timer stays off.
    if (!watchListDownloadPending && lastHeldWatchListEdit() <= 0)
        return;
    // A request handed over before the connection first came up goes out with it now, and the
    // sign-in's download always is: asked again at once, it would go twice. One that went down
    // with a dropped connection, or was handed over while a connection that had been up was
    // down (it went nowhere), stays unanswered, and the retry asks for it then.
    ensureWatchListRetryTimer();
    // A wait already running is left alone; restarting it at each reconnect could push the retry
    // back again and again. watchListRetryDelay is not touched, so later failures go on doubling
    // from where they were. An answer that arrives first stops the timer in getSourceData().
    if (!watchListRetryTimer->isActive())
        watchListRetryTimer->start(s_firstRetryDelay.load());
}

// Counts rows whether deleted or not, because _deleteStock() only marks them. A known stock is
// revived by an update, an unknown one inserted. Adding a stock that is already listed succeeds
// too and just renews its updateTime.
bool CacheManager::_addStock(const QString &code, const QString &name)
{
    const int uid = account->iAccountId;
    SqlStatement count = localDatabase.prepare(
        QStringLiteral("SELECT count(1) FROM proSecInfo WHERE stockCode = ? AND uid = ?"));
    count.bindText(1, code);
    count.bindInt(2, uid);
    int rows = 0;
    // An unreadable count must not pass for 0, or a stock that is already there could be inserted
    // a second time.
    if (!readCount(count, &rows))
        return false;

    const int time = now();
    bool done = false;
    if (rows != 0) {
        // A removed stock comes back with its old name, prices and comment.
        done = localDatabase.exec(QStringLiteral("UPDATE proSecInfo SET isDel = 0, updateTime = ? "
                                                 "WHERE stockCode = ? AND uid = ?"),
            { time, code, uid });
    } else {
        // The blob gets the same time as the updateTime column. Later edits change only the
        // columns, which is why the reload lets the columns win over the blob.
        const QByteArray blob = StoredEntry::encode(newProSecInfo(code, name, time));
        done = localDatabase.exec(QStringLiteral("INSERT INTO proSecInfo(stockCode, data, isDel, "
                                                 "uid, updateTime) VALUES(?, ?, ?, ?, ?)"),
            { code, blob, 0, uid, time });
    }
    if (done)
        notificationmanager::instance()->noticeChanged(WatchListStockChanged);
    return done;
}

bool CacheManager::_deleteStock(const QString &code)
{
    // Group memberships stay: a group still lists a stock removed from the whole list.
    const bool done = localDatabase.exec(
        QStringLiteral(
            "UPDATE proSecInfo SET isDel = 1, updateTime = ? WHERE stockCode = ? AND uid = ?"),
        { now(), code, account->iAccountId });
    if (done)
        notificationmanager::instance()->noticeChanged(WatchListStockChanged);
    return done;
}

bool CacheManager::_addStockToGroup(const QString &groupId, const QString &code)
{
    const int uid = account->iAccountId;
    SqlStatement count = localDatabase.prepare(
        QStringLiteral("SELECT count(1) FROM groupSecInfoNew WHERE groupId = ? AND sDtSecCode = ? "
                       "AND uid = ?"));
    count.bindText(1, groupId);
    count.bindText(2, code);
    count.bindInt(3, uid);
    int rows = 0;
    // Unlike _addStock(), a stock already in the group makes the edit fail, so operateSelfStock()
    // neither holds nor announces it. During a replay the false is harmless: the server's list
    // already has the member.
    if (!readCount(count, &rows) || rows != 0)
        return false;
    return localDatabase.exec(QStringLiteral("INSERT INTO groupSecInfoNew(sDtSecCode, isDel, "
                                             "groupId, updateTime, uid) VALUES(?, ?, ?, ?, ?)"),
        { code, 0, groupId, now(), uid });
}

bool CacheManager::_deleteStockFromGroup(const QString &groupId, const QString &code)
{
    // The membership is removed for good rather than marked, so the duplicate check in
    // _addStockToGroup() lets the stock be added again later.
    return localDatabase.exec(QStringLiteral("DELETE FROM groupSecInfoNew WHERE groupId = ? AND "
                                             "sDtSecCode = ? AND uid = ?"),
        { groupId, code, account->iAccountId });
}

bool CacheManager::_updateStockUpdatetime(const QString &code)
{
    // The position in the list rests on updateTime; there is no separate order column. The current
    // time makes this entry the newest.
    return localDatabase.exec(
        QStringLiteral("UPDATE proSecInfo SET updateTime = ? WHERE stockCode = ? AND uid = ?"),
        { now(), code, account->iAccountId });
}

bool CacheManager::_updateStockDowndatetime(const QString &code)
{
    // Every reload lowers startTime to the oldest entry, so each move lands below all others.
    return localDatabase.exec(
        QStringLiteral("UPDATE proSecInfo SET updateTime = ? WHERE stockCode = ? AND uid = ?"),
        { startTime - kBottomGap, code, account->iAccountId });
}

// A group removed by _deleteGroup() comes back empty, since its memberships were deleted then.
// Adding a name that is in use succeeds as well and only renews updateTime; the groupId passed in
// is then not stored.
bool CacheManager::_addGroup(const QString &name, const QString &groupId)
{
    const int uid = account->iAccountId;
    SqlStatement count = localDatabase.prepare(
        QStringLiteral("SELECT count(1) FROM groupInfoNew WHERE groupName = ? AND uid = ?"));
    count.bindText(1, name);
    count.bindInt(2, uid);
    int rows = 0;
    if (!readCount(count, &rows))
        return false;

    const int time = now();
    if (rows != 0) {
        // A group of that name, deleted or not, comes back under its old id.
        return localDatabase.exec(QStringLiteral("UPDATE groupInfoNew SET isDel = 0, updateTime = "
                                                 "? WHERE groupName = ? AND uid = ?"),
            { time, name, uid });
    }
    return localDatabase.exec(
        QStringLiteral("INSERT INTO groupInfoNew(groupId, groupName, isDel, "
                       "uid, updateTime, createTime) VALUES(?, ?, ?, ?, ?, ?)"),
        { groupId, name, 0, uid, time, time });
}

// Deleted groups are searched too, to match _addGroup(), which revives them by name. An empty
// result also covers a failed read; operateSelfStock() then keeps the id that came with the event.
QString CacheManager::_groupIdByName(const QString &name)
{
    SqlStatement statement = localDatabase.prepare(
        QStringLiteral("SELECT groupId FROM groupInfoNew WHERE groupName = ? AND uid = ?"));
    statement.bindText(1, name);
    statement.bindInt(2, account->iAccountId);
    QString id;
    if (statement.next())
        id = statement.columnText(0);
    return statement.failed() ? QString() : id;
}

bool CacheManager::_deleteGroup(const QString &name, const QString &groupId)
{
    Q_UNUSED(name)
    const int uid = account->iAccountId;
    // Two tables change here, so they get a transaction of their own. When the call comes from
    // operateSelfStock(), that method's transaction is already open and this one lies inside it.
    SqlTransaction transaction(localDatabase);
    if (!transaction.isActive())
        return false;
    // The group's row is kept and marked so that its name still leads to its id, while the
    // memberships are deleted outright.
    if (!localDatabase.exec(QStringLiteral("UPDATE groupInfoNew SET isDel = 1, updateTime = ? "
                                           "WHERE groupId = ? AND uid = ?"),
            { now(), groupId, uid })
        || !localDatabase.exec(
            QStringLiteral("DELETE FROM groupSecInfoNew WHERE groupId = ? AND uid = ?"),
            { groupId, uid }))
        return false;
    return transaction.commit();
}

bool CacheManager::_renameGroup(
    const QString &newName, const QString &oldName, const QString &groupId)
{
    Q_UNUSED(oldName)
    const int uid = account->iAccountId;
    SqlStatement nameTaken = localDatabase.prepare(
        QStringLiteral("SELECT count(1) FROM groupInfoNew WHERE groupName = ? AND uid = ?"));
    nameTaken.bindText(1, newName);
    nameTaken.bindInt(2, uid);
    int rows = 0;
    // Also taken by a deleted group, or by the group itself.
    if (readCount(nameTaken, &rows) && rows != 0)
        return false;

    // An UPDATE that matches no row is not an error in SQL. Without this count, renaming an
    // unknown group would look like a success and be held for the server and announced.
    SqlStatement exists = localDatabase.prepare(
        QStringLiteral("SELECT count(1) FROM groupInfoNew WHERE groupId = ? AND uid = ?"));
    exists.bindText(1, groupId);
    exists.bindInt(2, uid);
    if (!readCount(exists, &rows) || rows == 0)
        return false;

    return localDatabase.exec(QStringLiteral("UPDATE groupInfoNew SET groupName = ?, updateTime = "
                                             "? WHERE groupId = ? AND uid = ?"),
        { newName, now(), groupId, uid });
}

// ---- Reading ----------------------------------------------------------------------------------

bool CacheManager::_getOptionalStockData()
{
    if (!account)
        return false;
    const int uid = account->iAccountId;
    ProSecInfoList list;
    // Starts from the current startTime, so a reload can lower it but never raise it, even when
    // the oldest entry has since been removed.
    qint64 oldest = startTime;

    SqlStatement entries = localDatabase.prepare(QStringLiteral(
        "SELECT isDel, data, updateTime FROM proSecInfo WHERE isDel = 0 AND uid = ?"));
    entries.bindInt(1, uid);
    while (entries.next()) {
        ProSecInfo entry;
        // One damaged entry is skipped with a warning instead of failing the reload, which would
        // leave the cached list out of date for every other stock.
        if (!StoredEntry::decode(entries.columnBlob(1), &entry)) {
            qWarning().noquote() << "Watch list: left out a stored entry that does not parse";
            continue;
        }
        // The columns override what the blob says: deleting, reviving and moving a stock update
        // the columns alone, so both values in the blob may be out of date.
        entry.bIsDel = entries.columnInt(0) != 0;
        entry.iUpdateTime = entries.columnInt(2);
        oldest = qMin<qint64>(oldest, entry.iUpdateTime);
        list.vProSecInfo.append(entry);
    }
    if (entries.failed())
        return false;

    SqlStatement subjects = localDatabase.prepare(
        QStringLiteral("SELECT stockCode, isDel, name, createTime, updateTime FROM subjectInfo "
                       "WHERE isDel = 0 AND uid = ?"));
    subjects.bindInt(1, uid);
    while (subjects.next()) {
        SubjectInfo subject;
        subject.sDtSecCode = subjects.columnText(0);
        subject.bIsDel = subjects.columnInt(1) != 0;
        subject.sName = subjects.columnText(2);
        subject.iCreateTime = subjects.columnInt(3);
        subject.iUpdateTime = subjects.columnInt(4);
        list.vSubjectInfo.append(subject);
    }
    if (subjects.failed())
        return false;

    SqlStatement groups = localDatabase.prepare(
        QStringLiteral("SELECT groupId, groupName, isDel, createTime, updateTime FROM "
                       "groupInfoNew WHERE isDel = 0 AND uid = ?"));
    groups.bindInt(1, uid);
    // Prepared once and run again for each group below, instead of being compiled anew per group.
    SqlStatement members = localDatabase.prepare(
        QStringLiteral("SELECT sDtSecCode, isDel, updateTime FROM groupSecInfoNew WHERE "
                       "groupId = ? AND uid = ?"));
    while (groups.next()) {
        GroupInfo group;
        group.sGroupId = groups.columnText(0);
        // The list carries group names in StoredEntry's UTF-8 form, the table as text.
        // _updateMyStock() converts the other way, so the two calls must stay a pair.
        group.sGroupName = StoredEntry::utf8(groups.columnText(1));
        group.bIsDel = groups.columnInt(2) != 0;
        group.iCreateTime = groups.columnInt(3);
        group.iUpdateTime = groups.columnInt(4);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // has to come before the two binds.
        members.reset();
        members.bindText(1, group.sGroupId);
        members.bindInt(2, uid);
        while (members.next()) {
            GroupSecInfo member;
            member.sDtSecCode = members.columnText(0);
            member.bIsDel = members.columnInt(1) != 0;
            member.iUpdateTime = members.columnInt(2);
            group.vGroupSecInfo.append(member);
        }
        if (members.failed())
            return false;
        list.vGroupInfo.append(group);
    }
    if (groups.failed())
        return false;

    // The members are assigned only here, after every query has been read to its end. A return
    // further up leaves both startTime and the cached list as they were.
    startTime = oldest;
    list.iVersion = localWatchListVersion;
    watchList = list;
    return true;
}

// Asks the tables, while isExist() looks in the cached list. Without an account, or when the read
// fails, the answer is false.
bool CacheManager::isStockIn(QString secCode)
{
    if (!account)
        return false;
    SqlStatement count = localDatabase.prepare(QStringLiteral(
        "SELECT count(1) FROM proSecInfo WHERE stockCode = ? AND isDel = 0 AND uid = ?"));
    count.bindText(1, secCode);
    count.bindInt(2, account->iAccountId);
    return count.next() && count.columnInt(0) == 1;
}

bool CacheManager::isExist(const QString &group, const QString &code) const
{
    if (group == kWholeList) {
        for (const ProSecInfo &entry : watchList.vProSecInfo) {
            // Deleted entries are checked for because the cached list is not always built by the
            // reload, whose query leaves them out: _saveOptionalStockData() puts the server's list
            // there as it came.
            if (!entry.bIsDel && entry.sDtSecCode == code)
                return true;
        }
        return false;
    }
    for (const GroupInfo &info : watchList.vGroupInfo) {
        if (info.sGroupId != group)
            continue;
        for (const GroupSecInfo &member : info.vGroupSecInfo) {
            if (!member.bIsDel && member.sDtSecCode == code)
                return true;
        }
        return false;
    }
    return false;
}

// Codes already present do not count twice. With 198 stocks held and 4 codes of which 2 are
// present, 4 + 198 - 2 = 200 still fits; a third new code makes 201 and gives true.
bool CacheManager::isBeyondMax(const QString &group, const QStringList &codes) const
{
    int present = 0;
    int held = 0;
    if (group == kWholeList) {
        held = watchList.vProSecInfo.size();
        for (const QString &code : codes)
            present += isExist(group, code) ? 1 : 0;
    } else {
        const GroupInfo *found = nullptr;
        for (const GroupInfo &info : watchList.vGroupInfo) {
            if (info.sGroupId == group) {
                found = &info;
                break;
            }
        }
        // A group that is not in the cached list has no members to count, so it is never reported
        // as full.
        if (!found)
            return false;
        held = found->vGroupSecInfo.size();
        for (const QString &code : codes)
            present += isExist(group, code) ? 1 : 0;
    }
    return codes.size() + held - present > kMaxStocks;
}

// Returned by value: the caller gets a snapshot that later edits do not change, and changing it
// does not touch the cached list.
ProSecInfoList CacheManager::getMyStockInfo() const
{
    return watchList;
}

// ---- Synchronisation --------------------------------------------------------------------------

void CacheManager::uploadWatchList()
{
    // Each upload queues one entry, even 0 when no edit is held, because the answers are matched
    // to uploads purely by order. qMax turns a failed read (-1) into 0, which confirms nothing.
    watchListUploadedEdits.enqueue(qMax<qint64>(0, lastHeldWatchListEdit()));
    watchList.iVersion = localWatchListVersion;
    // Example: at local version 7 the upload carries 7 and the next version becomes 8. A push of
    // version 8 is then taken for our own upload and ignored by eventFilter(), while 9 causes a
    // download.
    nextWatchListVersion = localWatchListVersion + 1;
    if (PortfolioTransport *transport = s_portfolioTransport.load())
        transport->saveMyStock(watchList, windowId());
}

void CacheManager::getOptionalStockData()
{
    if (!account)
        return;
    // Ending a session releases every registration of the event bus, this one included.
    EventManager::instance()->regist(this, Event::SavePortfolio);
    // -1 means that no version is stored for this user. The tables are then not read, and the
    // request goes out with -1, so a server list of version 0 or higher counts as newer.
    localWatchListVersion = nextWatchListVersion = _getOptionalStockVersion();
    // What is cached may belong to the account signed in before.
    watchList = ProSecInfoList();
    watchList.iVersion = localWatchListVersion;
    if (localWatchListVersion != -1)
        _getOptionalStockData();
    // The state of the previous session is cleared before _queryPortfolio(), which sets
    // watchListDownloadPending again; in the other order the new download would be forgotten.
    watchListDownloadPending = false;
    watchListUploadDeferred = false;
    // Entries left from the previous session would be taken for this session's first uploads and
    // confirm the wrong edits.
    watchListUploadedEdits.clear();
    watchListRetryDelay = 0;
    if (watchListRetryTimer)
        watchListRetryTimer->stop();
    _queryPortfolio();
}

void CacheManager::_refreshOptionalStockVersion()
{
    // Set before the query, which reads it to decide whether edits must wait. getSourceData()
    // reads it again to take the version from the answer and ignore the list.
    watchListRefreshPending = true;
    _queryPortfolio();
}

void CacheManager::_queryPortfolio()
{
    PortfolioTransport *transport = s_portfolioTransport.load();
    // Leaving before the flag is set matters: edits would otherwise wait for a download that was
    // never asked for.
    if (!account || !transport)
        return;
    const auto uid = uint32_t(account->iAccountId);
    QueryPortfolioReq request;
    request.stUserInfo = UserInfo::getUserInfo(uid);
    request.iVersion = localWatchListVersion;
    request.iAccountId = uid;
    if (accountTicket)
        request.stAccountTicket = *accountTicket;
    // A query for the version alone brings no list to wait for, so edits made meanwhile may go up
    // at once. The flag is set before sending, so an answer finds it however soon it comes.
    if (!watchListRefreshPending)
        watchListDownloadPending = true;
    transport->sendQueryportfolio(request, QString(), windowId());
}

// A failed read gives -1 just like a missing row, so the server's list is then fetched as if
// nothing were stored.
int CacheManager::_getOptionalStockVersion()
{
    if (!account)
        return -1;
    SqlStatement statement = localDatabase.prepare(
        QStringLiteral("SELECT iVersion FROM optionalStockVersion WHERE uid = ?"));
    statement.bindInt(1, account->iAccountId);
    int version = -1;
    while (statement.next())
        version = statement.columnInt(0);
    return statement.failed() ? -1 : version;
}

bool CacheManager::_addOptionalStockVersion(int version)
{
    if (!account)
        return false;
    const int uid = account->iAccountId;
    SqlStatement count = localDatabase.prepare(
        QStringLiteral("SELECT COUNT(1) FROM optionalStockVersion WHERE uid = ?"));
    count.bindInt(1, uid);
    int rows = 0;
    readCount(count, &rows);
    if (rows != 0) {
        return localDatabase.exec(
            QStringLiteral("UPDATE optionalStockVersion SET iVersion = ? WHERE uid = ?"),
            { version, uid });
    }
    return localDatabase.exec(
        QStringLiteral("INSERT INTO optionalStockVersion (uid, iVersion) VALUES (?, ?)"),
        { uid, version });
}

bool CacheManager::_saveOptionalStockData(const ProSecInfoList &list)
{
    // Only a strictly newer list is accepted: at local version 7 a list of version 7 is turned
    // down and one of version 8 stored. This keeps an unchanged answer from wiping local edits out
    // of the tables.
    if (!account || localWatchListVersion >= list.iVersion)
        return false;

    // The tables and the version change together or not at all: a rewrite that stops half-way
    // must leave the previous list in place, still marked with its own version, so that the
    // next download tries again.
    {
        SqlTransaction transaction(localDatabase);
        if (!transaction.isActive() || !_updateMyStock(list)
            || !_addOptionalStockVersion(list.iVersion) || !transaction.commit()) {
            qWarning().noquote() << "Watch list: the downloaded list of version" << list.iVersion
                                 << "could not be stored:" << localDatabase.lastError();
            return false;
        }
    }
    // The cached list and versions follow only after the commit, so memory does not run ahead of
    // what the database holds.
    watchList = list;
    localWatchListVersion = nextWatchListVersion = list.iVersion;
    return true;
}

// Empties this user's rows in four tables before filling them again, so it must run inside the
// caller's transaction: a false from here relies on that being rolled back. Rows of other users
// stay, as each statement is limited to uid.
bool CacheManager::_updateMyStock(const ProSecInfoList &list)
{
    const int uid = account->iAccountId;
    static const char *const clearing[] = {
        "DELETE FROM proSecInfo WHERE uid = ?",
        "DELETE FROM groupSecInfoNew WHERE uid = ?",
        "DELETE FROM groupInfoNew WHERE uid = ?",
        "DELETE FROM subjectInfo WHERE uid = ?",
    };
    for (const char *sql : clearing) {
        if (!localDatabase.exec(QLatin1String(sql), { uid }))
            return false;
    }

    // One prepared statement per table, run once per row.
    const auto run = [](SqlStatement &statement, const QVariantList &values) {
        // reset() has to come first, since SQLite does not take new values for a statement that
        // has just run. The chain stops at the first step that fails.
        return statement.reset() && statement.bindValues(values) && statement.exec();
    };

    SqlStatement insertEntry = localDatabase.prepare(QStringLiteral(
        "INSERT INTO proSecInfo(stockCode, data, isDel, uid, updateTime) VALUES(?, ?, ?, ?, ?)"));
    for (const ProSecInfo &entry : list.vProSecInfo) {
        if (!run(insertEntry,
                { entry.sDtSecCode, StoredEntry::encode(entry), entry.bIsDel, uid,
                    entry.iUpdateTime }))
            return false;
    }

    SqlStatement insertSubject = localDatabase.prepare(
        QStringLiteral("INSERT INTO subjectInfo(stockCode, name, isDel, createTime, updateTime, "
                       "uid) VALUES(?, ?, ?, ?, ?, ?)"));
    for (const SubjectInfo &subject : list.vSubjectInfo) {
        if (!run(insertSubject,
                { subject.sDtSecCode, subject.sName, subject.bIsDel, subject.iCreateTime,
                    subject.iUpdateTime, uid }))
            return false;
    }

    SqlStatement insertGroup = localDatabase.prepare(
        QStringLiteral("INSERT INTO groupInfoNew(groupId, groupName, isDel, createTime, "
                       "updateTime, uid) VALUES(?, ?, ?, ?, ?, ?)"));
    SqlStatement insertMember = localDatabase.prepare(
        QStringLiteral("INSERT INTO groupSecInfoNew(groupId, sDtSecCode, isDel, updateTime, uid) "
                       "VALUES(?, ?, ?, ?, ?)"));
    for (const GroupInfo &group : list.vGroupInfo) {
        // The group's row goes in before its members. Members carry the group id taken from the
        // enclosing group, as a GroupSecInfo itself names only the stock.
        if (!run(insertGroup,
                { group.sGroupId, StoredEntry::fromUtf8(group.sGroupName), group.bIsDel,
                    group.iCreateTime, group.iUpdateTime, uid }))
            return false;
        for (const GroupSecInfo &member : group.vGroupSecInfo) {
            if (!run(insertMember,
                    { group.sGroupId, member.sDtSecCode, member.bIsDel, member.iUpdateTime, uid }))
                return false;
        }
    }
    return true;
}

void CacheManager::getSourceData(ulong winId, QString result)
{
    // The signal reports answers by window id; one that was asked for under another id is not
    // meant for this object.
    if (winId != windowId())
        return;
    PortfolioTransport *transport = s_portfolioTransport.load();
    if (!transport)
        return;
    // Decoding a reply may throw, and an exception must not leave a slot that Qt's event loop has
    // called. The unique_ptr frees the reply on that path too.
    try {
        if (result == kQueryPortfolio) {
            const std::unique_ptr<QueryPortfolioRsp> reply(
                transport->getQueryPortfolioResult(winId, result));
            if (!reply) {
                // Refused or undecodable: the local list stays and edits stay held until a
                // later download answers.
                watchListRefreshPending = false;
                if (watchListDownloadPending) {
                    scheduleWatchListRetry();
                    qWarning().noquote() << "Watch list: the download failed; asking again in"
                                         << watchListRetryDelay << "ms";
                }
                return;
            }
            // Only the version is adopted, in memory and in the table; the list in the reply is
            // not looked at, and neither the retry delay nor the pending download is touched.
            if (watchListRefreshPending) {
                localWatchListVersion = reply->stProSecInfoList.iVersion;
                _addOptionalStockVersion(localWatchListVersion);
                watchListRefreshPending = false;
                return;
            }
            // An answer of any version ends the series of failures, so the next one starts again
            // with the first delay. Stopping the timer prevents a second request for what has just
            // arrived.
            watchListRetryDelay = 0;
            if (watchListRetryTimer)
                watchListRetryTimer->stop();
            // False for a list that is not newer. The tables then still contain the held edits,
            // which is why the replay below depends on this value.
            const bool replaced = _saveOptionalStockData(reply->stProSecInfoList);
            watchListDownloadPending = false;
            watchListUploadDeferred = false;
            // Edits the server has not confirmed go up now; on top of a newer list from the
            // server they are applied again first, so neither side's changes are lost.
            if (lastHeldWatchListEdit() > 0) {
                if (replaced)
                    replayHeldWatchListEdits();
                // The cached list has to be rebuilt first, because uploadWatchList() sends what is
                // cached and a replay changes only the tables. If the reload fails nothing is
                // sent, and the edits stay held.
                if (_getOptionalStockData())
                    uploadWatchList();
            }
            // Posted for each answered download, also when the list stayed the same.
            EventManager::instance()->post(new OptionalStockEvent(OptionalStockEvent::Reloaded));
        } else if (result == kSavePortfolio) {
            const std::unique_ptr<SavePortfolioRsp> reply(
                transport->getSavePortfolioResult(winId, result));
            if (!reply) {
                // The upload was refused: what it carried stays held, and a push of the next
                // version is news from elsewhere.
                if (!watchListUploadedEdits.isEmpty())
                    watchListUploadedEdits.dequeue();
                nextWatchListVersion = localWatchListVersion;
                return;
            }
            // The server's own number replaces the expected local version + 1, and it is stored so
            // that the next session compares against it.
            localWatchListVersion = nextWatchListVersion = reply->iVersion;
            _addOptionalStockVersion(localWatchListVersion);
            releaseConfirmedWatchListEdits();
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Watch list: reply not handled:" << error.what();
    }
}

bool CacheManager::eventFilter(QObject *watched, QEvent *event)
{
    // Types up to QEvent::User are Qt's own and go the normal way. The application's events lie
    // above that and end in this filter, since it returns true for them.
    if (event->type() <= QEvent::User)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Type(Event::SavePortfolio)) {
        // The cast gives null for an event of this type that is not a SavePortfolioEvent; such an
        // event is ignored.
        const auto *pushed = dynamic_cast<const SavePortfolioEvent *>(event);
        // Up to the next version it is our own upload coming back, or older news.
        if (pushed && pushed->version > nextWatchListVersion && account) {
            // The version and list are read again from the database, so that the query reports the
            // version the tables really hold. The pushed number is not adopted: with it, the list
            // that follows would no longer count as newer and would be turned down.
            localWatchListVersion = nextWatchListVersion = _getOptionalStockVersion();
            if (localWatchListVersion != -1)
                _getOptionalStockData();
            _queryPortfolio();
        }
    }
    return true;
}

} // namespace Viroz
