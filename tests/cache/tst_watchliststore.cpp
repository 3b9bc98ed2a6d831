#include "cache/account.h"
#include "cache/cachemanager.h"
#include "cache/portfoliotransport.h"
#include "cache/storedentry.h"
#include "common/testcase.h"
#include "core/eventmanager.h"
#include "core/optionalstockevent.h"
#include "core/saveportfolioevent.h"
#include "domain/accountticket.h"
#include "domain/portfolio.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace Viroz;

namespace {

const int kUser = 7;
const int kOtherUser = 8;
const QString kWholeList = QStringLiteral("自选");

// Stands in for the request hub: records what would be sent and hands over the replies a test
// puts in place.
class FakeTransport : public PortfolioTransport
{
public:
    void saveMyStock(const ProSecInfoList &list, ulong) override { uploads.append(list); }
    void sendQueryportfolio(const QueryPortfolioReq &request, const QString &, ulong) override
    {
        queries.append(request.iVersion);
    }
    SavePortfolioRsp *getSavePortfolioResult(ulong, const QString &) override
    {
        return saveReply.release();
    }
    QueryPortfolioRsp *getQueryPortfolioResult(ulong, const QString &) override
    {
        return queryReply.release();
    }

    QList<ProSecInfoList> uploads;
    QList<int> queries; // the version each download request carried
    std::unique_ptr<SavePortfolioRsp> saveReply;
    std::unique_ptr<QueryPortfolioRsp> queryReply;
};

// Collects the kinds of the watch-list events the store posts.
class EventRecorder : public QObject
{
public:
    EventRecorder()
    {
        installEventFilter(this);
        EventManager::instance()->regist(this, Event::OptionalStockChanged);
    }
    ~EventRecorder() override
    {
        EventManager::instance()->unregist(this, Event::OptionalStockChanged);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (const auto *changed = dynamic_cast<const OptionalStockEvent *>(event)) {
            kinds.append(changed->kind);
            return true;
        }
        return false;
    }
    QList<int> kinds;
};

// "add:CODE:NAME", "add@GROUP:CODE", "del:CODE", "del@GROUP:CODE", "top:CODE", "bottom:CODE",
// "group+:NAME:ID", "group-:ID", "rename:ID:NAME", or "kind:N" for a bare event of kind N.
OptionalStockEvent *makeEvent(const QString &step)
{
    const QStringList parts = step.split(QLatin1Char(':'));
    const QStringList verb = parts.at(0).split(QLatin1Char('@'));
    const auto event = [&](OptionalStockEvent::OptionalStockEnum kind) {
        auto *e = new OptionalStockEvent(kind);
        e->groupId = verb.value(1);
        return e;
    };
    OptionalStockEvent *e = nullptr;
    if (verb.at(0) == QLatin1String("add")) {
        e = event(OptionalStockEvent::AddStock);
        e->secCode = parts.at(1);
        e->secName = parts.value(2);
    } else if (verb.at(0) == QLatin1String("del")) {
        e = event(OptionalStockEvent::DeleteStock);
        e->secCode = parts.at(1);
    } else if (verb.at(0) == QLatin1String("top")) {
        e = event(OptionalStockEvent::MoveToTop);
        e->secCode = parts.at(1);
    } else if (verb.at(0) == QLatin1String("bottom")) {
        e = event(OptionalStockEvent::MoveToBottom);
        e->secCode = parts.at(1);
    } else if (verb.at(0) == QLatin1String("group+")) {
        e = event(OptionalStockEvent::AddGroup);
        e->groupName = parts.at(1);
        e->groupId = parts.at(2);
    } else if (verb.at(0) == QLatin1String("group-")) {
        e = event(OptionalStockEvent::DeleteGroup);
        e->groupId = parts.at(1);
    } else if (verb.at(0) == QLatin1String("rename")) {
        e = event(OptionalStockEvent::RenameGroup);
        e->groupId = parts.at(1);
        e->groupName = parts.at(2);
    } else if (verb.at(0) == QLatin1String("kind")) {
        e = event(OptionalStockEvent::OptionalStockEnum(parts.at(1).toInt()));
    }
    return e;
}

// "list=CODE:NAME,... groups=NAME#ID[CODE,...],...": entries newest first, groups by name.
QString summary(const ProSecInfoList &list)
{
    QList<ProSecInfo> entries = list.vProSecInfo;
    std::stable_sort(entries.begin(), entries.end(), [](const ProSecInfo &a, const ProSecInfo &b) {
        return a.iUpdateTime != b.iUpdateTime ? a.iUpdateTime > b.iUpdateTime
                                              : a.sDtSecCode < b.sDtSecCode;
    });
    QStringList codes;
    for (const ProSecInfo &entry : entries)
        codes.append(entry.sDtSecCode + QLatin1Char(':') + entry.sName);
    QStringList groups;
    for (const GroupInfo &group : list.vGroupInfo) {
        QStringList members;
        for (const GroupSecInfo &member : group.vGroupSecInfo)
            members.append(member.sDtSecCode);
        groups.append(QString::fromStdString(group.sGroupName) + QLatin1Char('#') + group.sGroupId
            + QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    groups.sort();
    return QStringLiteral("list=") + codes.join(QLatin1Char(',')) + QStringLiteral(" groups=")
        + groups.join(QLatin1Char(','));
}

ProSecInfo entry(const QString &code, int updateTime = 100)
{
    ProSecInfo e;
    e.sDtSecCode = code;
    e.sName = QStringLiteral("name ") + code;
    e.iCreateTime = 50;
    e.iUpdateTime = updateTime;
    return e;
}

ProSecInfoList serverList(int version, const QStringList &codes)
{
    ProSecInfoList list;
    list.iVersion = version;
    int time = 1000;
    for (const QString &code : codes)
        list.vProSecInfo.append(entry(code, time--));
    return list;
}

void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The list the server holds in killedWhileWriting: version 3, two groups.
ProSecInfoList storedOnTheServer()
{
    ProSecInfoList list = serverList(3, { "A", "B", "C" });
    GroupInfo g;
    g.sGroupId = QStringLiteral("g1");
    g.sGroupName = "G";
    GroupSecInfo member;
    member.sDtSecCode = QStringLiteral("A");
    g.vGroupSecInfo.append(member);
    GroupInfo h;
    h.sGroupId = QStringLiteral("g2");
    h.sGroupName = "H";
    list.vGroupInfo = { g, h };
    return list;
}

const char kEditThenDie[] = "--edit-then-die";

// A program that signs in to the local store left by the test, makes one edit (as makeEvent
// names it) and is killed on the spot: "hold" when the edit is written and its held record is
// about to be, "upload" when the list is about to go to the server. Run as a process of its own,
// so that what reaches the file is what a killed program leaves.
int editThenDie(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString step = QString::fromUtf8(argv[2]);
    const QByteArray when = argv[3];
    class DyingTransport : public FakeTransport
    {
    public:
        bool dieOnUpload = false;
        void saveMyStock(const ProSecInfoList &list, ulong id) override
        {
            if (dieOnUpload)
                std::raise(SIGKILL);
            FakeTransport::saveMyStock(list, id);
        }
    } transport;
    CacheManager *cache = CacheManager::instance();
    CacheManager::setPortfolioTransport(&transport);
    Account account;
    account.iAccountId = kUser;
    AccountTicket ticket;
    cache->account = &account;
    cache->accountTicket = &ticket;
    cache->getOptionalStockData();
    // The server has nothing newer.
    transport.queryReply = std::make_unique<QueryPortfolioRsp>();
    transport.queryReply->stProSecInfoList.iVersion = cache->localWatchListVersion;
    cache->getSourceData(cache->objectName().toULong(), QStringLiteral("queryPortfolio"));

    if (when == "hold") {
        const auto die = [](sqlite3_context *, int, sqlite3_value **) { std::raise(SIGKILL); };
        if (sqlite3_create_function(cache->localDatabase.handle(), "viroz_die", 0, SQLITE_UTF8,
                nullptr, die, nullptr, nullptr)
                != SQLITE_OK
            || !cache->localDatabase.exec(QStringLiteral(
                "CREATE TEMP TRIGGER die BEFORE INSERT ON heldWatchListEdit BEGIN SELECT "
                "viroz_die(); END")))
            return 2;
    } else {
        transport.dieOnUpload = true;
    }
    cache->operateSelfStock(makeEvent(step));
    return 3; // not killed
}

} // namespace

class tst_WatchListStore : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void edits_data();
    void edits();
    void membershipsBelongToTheirUser();
    void limitOf200_data();
    void limitOf200();
    void unreadableEntryIsLeftOut();
    void failedReloadNeverUploads();

    void downloadAtSignIn();
    void versions();
    void pushes_data();
    void pushes();
    void failedRepliesChangeNothing();
    void pushesReachTheNextSession();
    void interruptedDownloadKeepsPreviousList();
    void editsBeforeTheFirstDownloadWait();
    void failedDownloadIsAskedAgain();
    void editsInARowWaitForTheirOwnUpload();
    void killedWhileWriting_data();
    void killedWhileWriting();

private:
    // Applies a download reply of list as the hub would hand it over.
    void deliverDownload(const ProSecInfoList &list);
    void deliverSave(int version);
    QStringList storedCodes(int uid);
    int storedVersion(int uid);
    void storeVersion(int uid, int version);
    void signIn(int uid);

    QTemporaryDir m_home;
    CacheManager *m_cache = nullptr;
    FakeTransport m_transport;
    std::unique_ptr<EventRecorder> m_events;
    Account m_account;
    AccountTicket m_ticket;
};

void tst_WatchListStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    m_cache = CacheManager::instance();
    QVERIFY(m_cache->db);
    CacheManager::setPortfolioTransport(&m_transport);
    CacheManager::setWatchListRetryIntervals(20, 80);
    m_ticket.sTicket = QStringLiteral("ticket");
    m_cache->account = &m_account;
    m_cache->accountTicket = &m_ticket;
    m_events = std::make_unique<EventRecorder>();
}

void tst_WatchListStore::init()
{
    if (!startStep())
        return;

    for (const char *table : { "proSecInfo", "subjectInfo", "groupInfoNew", "groupSecInfoNew",
             "optionalStockVersion", "heldWatchListEdit" })
        QVERIFY(m_cache->localDatabase.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    signIn(kUser);
}

void tst_WatchListStore::signIn(int uid)
{
    m_account.iAccountId = uid;
    m_cache->getOptionalStockData();
    // The server answers the sign-in download with nothing newer.
    deliverDownload(serverList(m_cache->localWatchListVersion, {}));
    drainEvents();
    m_transport.uploads.clear();
    m_transport.queries.clear();
    m_events->kinds.clear();
}

void tst_WatchListStore::deliverDownload(const ProSecInfoList &list)
{
    m_transport.queryReply = std::make_unique<QueryPortfolioRsp>();
    m_transport.queryReply->stProSecInfoList = list;
    m_cache->getSourceData(m_cache->objectName().toULong(), QStringLiteral("queryPortfolio"));
    drainEvents();
}

void tst_WatchListStore::deliverSave(int version)
{
    m_transport.saveReply = std::make_unique<SavePortfolioRsp>();
    m_transport.saveReply->iVersion = version;
    m_cache->getSourceData(m_cache->objectName().toULong(), QStringLiteral("savePortfolio"));
}

QStringList tst_WatchListStore::storedCodes(int uid)
{
    SqlStatement rows = m_cache->localDatabase.prepare(QStringLiteral(
        "SELECT stockCode FROM proSecInfo WHERE uid = ? AND isDel = 0 ORDER BY stockCode"));
    rows.bindInt(1, uid);
    QStringList codes;
    while (rows.next())
        codes.append(rows.columnText(0));
    return codes;
}

int tst_WatchListStore::storedVersion(int uid)
{
    SqlStatement rows = m_cache->localDatabase.prepare(
        QStringLiteral("SELECT iVersion FROM optionalStockVersion WHERE uid = ?"));
    rows.bindInt(1, uid);
    return rows.next() ? rows.columnInt(0) : -1;
}

void tst_WatchListStore::storeVersion(int uid, int version)
{
    QVERIFY(m_cache->localDatabase.exec(
        QStringLiteral("INSERT INTO optionalStockVersion (uid, iVersion) VALUES (?, ?)"),
        { uid, version }));
}

void tst_WatchListStore::edits_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<int>>("posted");
    QTest::addColumn<QString>("after");

    const QList<int> none;
    const QList<int> reloaded { OptionalStockEvent::Reloaded };

    QTest::newRow("add") << QStringList() << "add:A:a" << true << reloaded << "list=A:a groups=";
    QTest::newRow("add present moves to top") << QStringList { "add:A:a", "add:B:b" } << "add:A:x"
                                              << true << reloaded << "list=A:a,B:b groups=";
    QTest::newRow("add removed brings old entry back") << QStringList { "add:A:old", "add:B:b",
        "del:A" } << "add:A:new" << true << reloaded << "list=A:old,B:b groups=";
    QTest::newRow("remove") << QStringList { "add:A:a", "add:B:b" } << "del:A" << true << reloaded
                            << "list=B:b groups=";
    QTest::newRow("remove keeps memberships")
        << QStringList { "add:A:a", "group+:G:g1", "add@g1:A" } << "del:A" << true << reloaded
        << "list= groups=G#g1[A]";
    QTest::newRow("add to group") << QStringList { "add:A:a", "group+:G:g1" } << "add@g1:A" << true
                                  << reloaded << "list=A:a groups=G#g1[A]";
    QTest::newRow("add to group twice") << QStringList { "group+:G:g1", "add@g1:A" } << "add@g1:A"
                                        << false << none << "list= groups=G#g1[A]";
    QTest::newRow("remove from group") << QStringList { "group+:G:g1", "add@g1:A", "add@g1:B" }
                                       << "del@g1:A" << true << reloaded << "list= groups=G#g1[B]";
    QTest::newRow("move to top") << QStringList { "add:A:a", "add:B:b", "add:C:c" } << "top:A"
                                 << true << reloaded << "list=A:a,C:c,B:b groups=";
    QTest::newRow("move to bottom") << QStringList { "add:A:a", "add:B:b", "add:C:c" } << "bottom:C"
                                    << true << reloaded << "list=B:b,A:a,C:c groups=";
    QTest::newRow("second move to bottom goes below the first")
        << QStringList { "add:A:a", "add:B:b", "add:C:c", "bottom:A" } << "bottom:C" << true
        << reloaded << "list=B:b,A:a,C:c groups=";
    QTest::newRow("add group") << QStringList() << "group+:G:g1" << true
                               << QList<int> { OptionalStockEvent::AddGroup }
                               << "list= groups=G#g1[]";
    QTest::newRow("add group of a deleted name revives it")
        << QStringList { "group+:G:g1", "group-:g1" } << "group+:G:g2" << true
        << QList<int> { OptionalStockEvent::AddGroup } << "list= groups=G#g1[]";
    QTest::newRow("delete group") << QStringList { "group+:G:g1", "add@g1:A", "group+:H:g2" }
                                  << "group-:g1" << true << reloaded << "list= groups=H#g2[]";
    QTest::newRow("rename group") << QStringList { "group+:G:g1" } << "rename:g1:H" << true
                                  << QList<int> { OptionalStockEvent::RenameGroup }
                                  << "list= groups=H#g1[]";
    QTest::newRow("rename to its own name")
        << QStringList { "group+:G:g1" } << "rename:g1:G" << false << none << "list= groups=G#g1[]";
    QTest::newRow("rename to a deleted group's name")
        << QStringList { "group+:G:g1", "group+:H:g2", "group-:g2" } << "rename:g1:H" << false
        << none << "list= groups=G#g1[]";
    QTest::newRow("rename unknown group")
        << QStringList() << "rename:g9:H" << false << none << "list= groups=";
    QTest::newRow("reloaded is not an edit")
        << QStringList { "add:A:a" } << "kind:7" << false << none << "list=A:a groups=";
    QTest::newRow("values are data, not SQL")
        << QStringList { "group+:it's \"G\";--:g'1" } << "add@g'1:A\"; DROP TABLE proSecInfo;--"
        << true << reloaded << "list= groups=it's \"G\";--#g'1[A\"; DROP TABLE proSecInfo;--]";
}

void tst_WatchListStore::edits()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, edit);
    QFETCH(bool, done);
    QFETCH(QList<int>, posted);
    QFETCH(QString, after);

    // Each setup step lands 10 s before the next, so the order of the list is known.
    storeVersion(kUser, 0);
    for (const QString &step : setup) {
        QVERIFY2(m_cache->operateSelfStock(makeEvent(step)), qPrintable(step));
        QVERIFY(m_cache->localDatabase.exec(
            QStringLiteral("UPDATE proSecInfo SET updateTime = updateTime - 10")));
    }
    signIn(kUser);

    QCOMPARE(m_cache->operateSelfStock(makeEvent(edit)), done);
    drainEvents();
    QCOMPARE(m_events->kinds, posted);
    QCOMPARE(summary(m_cache->getMyStockInfo()), after);
    // Only an applied edit goes up, and then the whole reloaded list based on the local version.
    QCOMPARE(m_transport.uploads.size(), done ? 1 : 0);
    if (done) {
        QCOMPARE(summary(m_transport.uploads.first()), after);
        QCOMPARE(m_transport.uploads.first().iVersion, 0);
        QCOMPARE(m_cache->nextWatchListVersion, 1);
    }
}

void tst_WatchListStore::membershipsBelongToTheirUser()
{
    // Both users happen to have a group of the same id with the same member.
    for (int uid : { kOtherUser, kUser }) {
        storeVersion(uid, 0);
        signIn(uid);
        QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("group+:G:g1"))));
        QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add@g1:A"))));
    }
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add@g1:B"))));
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("group-:g1"))));

    signIn(kOtherUser);
    QCOMPARE(summary(m_cache->getMyStockInfo()), QStringLiteral("list= groups=G#g1[A]"));
}

void tst_WatchListStore::limitOf200_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("beyond");

    QTest::newRow("199 take one more") << 199 << kWholeList << QStringList { "new" } << false;
    QTest::newRow("200 take no new one") << 200 << kWholeList << QStringList { "new" } << true;
    QTest::newRow("200 take one already held")
        << 200 << kWholeList << QStringList { "S0" } << false;
    QTest::newRow("199 take two, one held")
        << 199 << kWholeList << QStringList { "S0", "new1", "new2" } << true;
    QTest::newRow("downloaded past the limit") << 201 << kWholeList << QStringList { "S0" } << true;
    QTest::newRow("group of 200") << 200 << "g1" << QStringList { "new" } << true;
    QTest::newRow("group of 199") << 199 << "g1" << QStringList { "new" } << false;
    QTest::newRow("unknown group") << 200 << "g9" << QStringList { "new" } << false;
}

void tst_WatchListStore::limitOf200()
{
    QFETCH(int, held);
    QFETCH(QString, group);
    QFETCH(QStringList, codes);
    QFETCH(bool, beyond);

    QStringList stocks;
    for (int i = 0; i < held; ++i)
        stocks.append(QStringLiteral("S%1").arg(i));
    ProSecInfoList list = serverList(1, group == kWholeList ? stocks : QStringList());
    GroupInfo info;
    info.sGroupId = QStringLiteral("g1");
    for (const QString &code : stocks) {
        GroupSecInfo member;
        member.sDtSecCode = code;
        info.vGroupSecInfo.append(member);
    }
    list.vGroupInfo.append(info);
    deliverDownload(list);

    QCOMPARE(m_cache->isBeyondMax(group, codes), beyond);
}

void tst_WatchListStore::unreadableEntryIsLeftOut()
{
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:A:a"))));
    // A string holding invalid UTF-8 makes the message unreadable.
    QVERIFY(m_cache->localDatabase.exec(
        QStringLiteral("INSERT INTO proSecInfo(stockCode, data, isDel, uid, updateTime) "
                       "VALUES('B', ?, 0, ?, 1)"),
        { QByteArray("\x5a\x02\xc3\x28", 4), kUser }));
    m_transport.uploads.clear();

    QTest::ignoreMessage(QtWarningMsg, "Watch list: left out a stored entry that does not parse");
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:C:c"))));
    QCOMPARE(m_transport.uploads.size(), 1);
    QStringList uploaded;
    for (const ProSecInfo &e : m_transport.uploads.first().vProSecInfo)
        uploaded.append(e.sDtSecCode);
    uploaded.sort();
    QCOMPARE(uploaded, (QStringList { "A", "C" }));
}

void tst_WatchListStore::failedReloadNeverUploads()
{
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:A:a"))));
    m_transport.uploads.clear();
    const QString before = summary(m_cache->getMyStockInfo());

    // The entries cannot be read back, so the list to upload would be empty.
    QVERIFY(m_cache->localDatabase.exec(QStringLiteral("ALTER TABLE proSecInfo RENAME TO away")));
    const bool done = m_cache->operateSelfStock(makeEvent(QStringLiteral("group+:G:g1")));
    QVERIFY(m_cache->localDatabase.exec(QStringLiteral("ALTER TABLE away RENAME TO proSecInfo")));

    QVERIFY(done); // the group was added
    QVERIFY(m_transport.uploads.isEmpty());
    QCOMPARE(summary(m_cache->getMyStockInfo()), before);
}

void tst_WatchListStore::downloadAtSignIn()
{
    // No version yet: the first download of any version replaces the tables.
    QCOMPARE(m_cache->localWatchListVersion, -1);
    m_cache->getOptionalStockData();
    QCOMPARE(m_transport.queries, QList<int> { -1 });

    ProSecInfoList list = serverList(0, { "A", "B" });
    list.vProSecInfo[1].bIsDel = true;
    list.vProSecInfo[0].vExtra1 = { 1, 300 };
    list.vProSecInfo[0].vExtra2 = { 5, 7 };
    list.vProSecInfo[0].stComment.sComment = "note";
    SubjectInfo subject;
    subject.sDtSecCode = QStringLiteral("T1");
    list.vSubjectInfo.append(subject);
    deliverDownload(list);

    QCOMPARE(m_events->kinds, QList<int> { OptionalStockEvent::Reloaded });
    QCOMPARE(m_cache->localWatchListVersion, 0);
    QCOMPARE(m_cache->nextWatchListVersion, 0);
    QCOMPARE(storedVersion(kUser), 0);
    QCOMPARE(storedCodes(kUser), QStringList { "A" });
    // Deleted entries stay in the cached list until the next reload.
    QCOMPARE(m_cache->getMyStockInfo().vProSecInfo.size(), 2);

    // Signing in again reads the same list back from the tables.
    m_cache->getOptionalStockData();
    const ProSecInfoList reread = m_cache->getMyStockInfo();
    QCOMPARE(reread.vProSecInfo.size(), 1);
    QCOMPARE(reread.vProSecInfo.first(), list.vProSecInfo.first());
    QCOMPARE(reread.vSubjectInfo.size(), 1);
    QCOMPARE(m_transport.queries, (QList<int> { -1, 0 }));
}

void tst_WatchListStore::versions()
{
    deliverDownload(serverList(3, { "A" }));
    QCOMPARE(m_cache->localWatchListVersion, 3);

    // Not newer: the list stays, the page is still told to reload.
    m_events->kinds.clear();
    deliverDownload(serverList(3, { "B" }));
    QCOMPARE(storedCodes(kUser), QStringList { "A" });
    QCOMPARE(m_events->kinds, QList<int> { OptionalStockEvent::Reloaded });

    // An edit expects the next version; the save reply sets both, even a lower one.
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:B:b"))));
    QCOMPARE(m_transport.uploads.last().iVersion, 3);
    QCOMPARE(m_cache->nextWatchListVersion, 4);
    deliverSave(2);
    QCOMPARE(m_cache->localWatchListVersion, 2);
    QCOMPARE(m_cache->nextWatchListVersion, 2);
    QCOMPARE(storedVersion(kUser), 2);
    QCOMPARE(storedVersion(kOtherUser), -1);

    // Replies for another window are not ours.
    m_transport.saveReply = std::make_unique<SavePortfolioRsp>();
    m_transport.saveReply->iVersion = 9;
    m_cache->getSourceData(m_cache->objectName().toULong() + 1, QStringLiteral("savePortfolio"));
    QCOMPARE(m_cache->localWatchListVersion, 2);
    m_transport.saveReply.reset();
}

void tst_WatchListStore::pushes_data()
{
    QTest::addColumn<int>("pushed");
    QTest::addColumn<QList<int>>("queries");

    // After an edit based on version 3 the next version is 4: our own upload coming back.
    QTest::newRow("own upload") << 4 << QList<int>();
    QTest::newRow("older") << 2 << QList<int>();
    QTest::newRow("changed elsewhere") << 5 << QList<int> { 3 };
}

void tst_WatchListStore::pushes()
{
    QFETCH(int, pushed);
    QFETCH(QList<int>, queries);

    deliverDownload(serverList(3, { "A" }));
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:B:b"))));
    m_transport.queries.clear();

    SavePortfolioRsp record;
    record.iVersion = pushed;
    EventManager::instance()->post(new SavePortfolioEvent(&record));
    drainEvents();
    QCOMPARE(m_transport.queries, queries);
}

void tst_WatchListStore::failedRepliesChangeNothing()
{
    deliverDownload(serverList(3, { "A", "B" }));
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("del:B"))));
    QCOMPARE(m_cache->nextWatchListVersion, 4);
    drainEvents();
    m_events->kinds.clear();

    // The hub hands over nothing for a failed or empty reply.
    m_cache->getSourceData(m_cache->objectName().toULong(), QStringLiteral("queryPortfolio"));
    m_cache->getSourceData(m_cache->objectName().toULong(), QStringLiteral("savePortfolio"));
    drainEvents();
    QVERIFY(m_events->kinds.isEmpty());
    QCOMPARE(m_cache->localWatchListVersion, 3);
    QCOMPARE(storedVersion(kUser), 3);
    QCOMPARE(storedCodes(kUser), QStringList { "A" });
    QCOMPARE(m_cache->getMyStockInfo().vProSecInfo.size(), 1);
    // The refused upload is no longer awaited: version 4 made elsewhere is fetched.
    QCOMPARE(m_cache->nextWatchListVersion, 3);
    SavePortfolioRsp record;
    record.iVersion = 4;
    EventManager::instance()->post(new SavePortfolioEvent(&record));
    drainEvents();
    QCOMPARE(m_transport.queries, QList<int> { 3 });
}

void tst_WatchListStore::pushesReachTheNextSession()
{
    // Switching account forgets every registration of the bus; the next sign-in follows.
    EventManager::instance()->release();
    EventManager::instance()->regist(m_events.get(), Event::OptionalStockChanged);
    signIn(kOtherUser);

    SavePortfolioRsp record;
    record.iVersion = 1;
    EventManager::instance()->post(new SavePortfolioEvent(&record));
    drainEvents();
    QCOMPARE(m_transport.queries, QList<int> { -1 });
}

void tst_WatchListStore::interruptedDownloadKeepsPreviousList()
{
    deliverDownload(serverList(1, { "A", "B" }));
    const QString before = summary(m_cache->getMyStockInfo());

    // The third row of the rewrite fails, as a full disk or a crash half-way would.
    QVERIFY(m_cache->localDatabase.exec(
        QStringLiteral("CREATE TEMP TRIGGER halfway BEFORE INSERT ON proSecInfo "
                       "WHEN NEW.stockCode = 'X3' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QStringList codes;
    for (int i = 1; i <= 500; ++i)
        codes.append(QStringLiteral("X%1").arg(i));
    const ProSecInfoList newer = serverList(2, codes);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be stored"));
    deliverDownload(newer);
    QVERIFY(m_cache->localDatabase.exec(QStringLiteral("DROP TRIGGER halfway")));

    QCOMPARE(storedCodes(kUser), (QStringList { "A", "B" }));
    QCOMPARE(storedVersion(kUser), 1);
    QCOMPARE(m_cache->localWatchListVersion, 1);
    QCOMPARE(summary(m_cache->getMyStockInfo()), before);

    // The version did not move, so the same download is applied next time, in one go.
    deliverDownload(newer);
    QCOMPARE(storedVersion(kUser), 2);
    QCOMPARE(storedCodes(kUser).size(), 500);
}

void tst_WatchListStore::editsBeforeTheFirstDownloadWait()
{
    // A new device: nothing stored, the download still on its way.
    m_cache->getOptionalStockData();
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:X:x"))));
    QVERIFY(m_transport.uploads.isEmpty());

    // The server's newer list is applied, and the early edit goes up on top of it: it neither
    // replaces the server's list nor gets lost.
    deliverDownload(serverList(5, { "A", "B" }));
    QCOMPARE(storedCodes(kUser), (QStringList { "A", "B", "X" }));
    QCOMPARE(m_transport.uploads.size(), 1);
    QCOMPARE(m_transport.uploads.first().iVersion, 5);
    QCOMPARE(summary(m_transport.uploads.first()), summary(m_cache->getMyStockInfo()));
    deliverSave(6);
    m_transport.uploads.clear();

    // Nothing newer on the server: the waiting edit goes up once the download has answered.
    m_cache->getOptionalStockData();
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:C:c"))));
    QVERIFY(m_transport.uploads.isEmpty());
    deliverDownload(serverList(6, { "A", "B", "X" }));
    QCOMPARE(m_transport.uploads.size(), 1);
    QCOMPARE(m_transport.uploads.first().vProSecInfo.size(), 4);
    deliverSave(7);

    // Confirmed edits are not sent again by a later download.
    m_transport.uploads.clear();
    m_cache->getOptionalStockData();
    deliverDownload(serverList(7, {}));
    QVERIFY(m_transport.uploads.isEmpty());
}

void tst_WatchListStore::failedDownloadIsAskedAgain()
{
    m_cache->getOptionalStockData();
    QCOMPARE(m_transport.queries.size(), 1);
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:X:x"))));

    // The hub hands over nothing for a refused or undecodable reply; each failure is followed
    // by another request, after a growing delay. Edits stay held meanwhile.
    for (int failures = 1; failures <= 4; ++failures) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the download failed"));
        m_cache->getSourceData(m_cache->objectName().toULong(), QStringLiteral("queryPortfolio"));
        QTRY_COMPARE_WITH_TIMEOUT(m_transport.queries.size(), failures + 1, 60000);
    }
    QVERIFY(m_transport.uploads.isEmpty());
    QCOMPARE(storedCodes(kUser), QStringList { "X" });

    // An answer ends the retries and lets the edit go up.
    deliverDownload(serverList(2, { "A" }));
    QCOMPARE(m_transport.uploads.size(), 1);
    QCOMPARE(storedCodes(kUser), (QStringList { "A", "X" }));
    const int asked = m_transport.queries.size();
    // A retry that does not come shows only over time: over twice the longest retry delay.
    QTest::qWait(200);
    QCOMPARE(m_transport.queries.size(), asked);

    // A source connection that comes back asks again for the unconfirmed upload's sake.
    m_cache->retryWatchListDownload();
    QCOMPARE(m_transport.queries.size(), asked + 1);
    deliverDownload(serverList(2, { "A" }));
    deliverSave(3);
    m_cache->retryWatchListDownload();
    QCOMPARE(m_transport.queries.size(), asked + 1);
}

void tst_WatchListStore::editsInARowWaitForTheirOwnUpload()
{
    deliverDownload(serverList(3, { "A" }));
    // Two adds back to back: each sends the whole list before the first is answered.
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:B:b"))));
    QVERIFY(m_cache->operateSelfStock(makeEvent(QStringLiteral("add:C:c"))));
    QCOMPARE(m_transport.uploads.size(), 2);
    drainEvents();

    // The first upload is kept, the second refused: only the first confirms anything.
    deliverSave(4);
    m_cache->getSourceData(m_cache->objectName().toULong(), QStringLiteral("savePortfolio"));
    drainEvents();

    // The server's list lacks C; the next download must not take it away.
    m_transport.uploads.clear();
    m_cache->getOptionalStockData();
    deliverDownload(serverList(5, { "A", "B" }));
    QCOMPARE(storedCodes(kUser), (QStringList { "A", "B", "C" }));
    QCOMPARE(m_transport.uploads.size(), 1);
    QCOMPARE(summary(m_transport.uploads.first()), summary(m_cache->getMyStockInfo()));
}

void tst_WatchListStore::killedWhileWriting_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("killedAt");
    QTest::addColumn<QString>("after"); // the list after the restart, uploaded when it changed

    const QString before = QStringLiteral("list=A:name A,B:name B,C:name C groups=G#g1[A],H#g2[]");
    // Killed between the edit and its held record: neither reaches the file.
    for (const char *edit : { "add:D:d", "del:B", "top:C", "bottom:A", "add@g2:B", "del@g1:A",
             "group+:K:g3", "group-:g1", "rename:g1:R" })
        QTest::addRow("%s, killed before it is held", edit) << edit << "hold" << before;
    // Killed once both are written: the restart uploads the edit.
    QTest::newRow("rename, killed before the upload")
        << "rename:g1:R"
        << "upload"
        << "list=A:name A,B:name B,C:name C groups=H#g2[],R#g1[A]";
    QTest::newRow("add, killed before the upload")
        << "add:D:d"
        << "upload"
        << "list=D:d,A:name A,B:name B,C:name C groups=G#g1[A],H#g2[]";
}

// A program killed while it writes an edit leaves the edit and its held record both or neither:
// never a local change that no upload carries, which the server would never hear of.
void tst_WatchListStore::killedWhileWriting()
{
    QFETCH(QString, edit);
    QFETCH(QString, killedAt);
    QFETCH(QString, after);

    deliverDownload(storedOnTheServer());
    const QString before = summary(m_cache->getMyStockInfo());

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(kEditThenDie), edit, killedAt });
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), int(SIGKILL));

    // The restart: the tables are read again and the server answers with its unchanged list.
    m_transport.uploads.clear();
    m_cache->getOptionalStockData();
    deliverDownload(storedOnTheServer());
    QCOMPARE(summary(m_cache->getMyStockInfo()), after);
    if (after == before) {
        QVERIFY(m_transport.uploads.isEmpty());
        return;
    }
    QCOMPARE(m_transport.uploads.size(), 1);
    QCOMPARE(summary(m_transport.uploads.first()), after);
    QCOMPARE(m_transport.uploads.first().iVersion, 3);
    // Held until the server confirms it.
    deliverSave(4);
    m_transport.uploads.clear();
    m_cache->getOptionalStockData();
    ProSecInfoList confirmed = m_cache->getMyStockInfo();
    confirmed.iVersion = 4;
    deliverDownload(confirmed);
    QVERIFY(m_transport.uploads.isEmpty());
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], kEditThenDie) == 0)
        return editThenDie(argc, argv);
    QCoreApplication app(argc, argv);
    tst_WatchListStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watchliststore.moc"
