/*
 * Tests the user settings of the CacheManager singleton, which live in table userSettings and in a
 * map keyed by setting type. initUserSetting() adds the default rows and fills the map;
 * setUserSetting() changes row and map and posts an event for the limit-up/down types;
 * addUserSetting() writes the row and raises a notice, leaving the map alone. The singleton and
 * its account pointer are shared by all tests, so init() resets table, map and account. Events are
 * posted, so a test sees them only after sendPostedEvents().
 */
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/eventmanager.h"
#include "core/notificationmanager.h"
#include "core/uplimitevent.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;

namespace {

// Records the limit-up/down events the bus delivers.
class UplimitReceiver : public QObject
{
public:
    // Registration lasts as long as the object, so a receiver on a test's stack is off the bus
    // before it is destroyed.
    UplimitReceiver() { EventManager::instance()->regist(this, Event::UplimitChanged); }
    ~UplimitReceiver() override { EventManager::instance()->unregist(this, Event::UplimitChanged); }

    bool event(QEvent *event) override
    {
        if (int(event->type()) != Event::UplimitChanged)
            return QObject::event(event);
        // The cast is unchecked and relies on the type test above: only an UplimitEvent may carry
        // this type number.
        const auto *uplimit = static_cast<UplimitEvent *>(event);
        received.append({ uplimit->settingType, uplimit->enabled });
        return true;
    }

    QList<QPair<int, bool>> received;
};

// The rows of table userSettings, each as "uid|settingType|lineType|name|value|default|remark".
QStringList storedRows(CacheManager *cache)
{
    SqlStatement statement
        = cache->localDatabase.prepare(QStringLiteral("SELECT * FROM userSettings ORDER BY rowid"));
    QStringList rows;
    while (statement.next()) {
        QStringList columns;
        for (int i = 0; i < statement.columnCount(); ++i)
            columns << statement.columnText(i);
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

e_UserSettings setting(int uid, int type, const QString &value)
{
    e_UserSettings result;
    result.uid = uid;
    result.settingType = type;
    result.paramName = QStringLiteral("涨跌停");
    result.paramValue = value;
    result.defaultValue = QStringLiteral("1");
    return result;
}

// Sets no default value or remark, which is why the stored row ends in two empty fields:
// "1001|1|2|缺口设置|3||".
userSettingParamModel gapSetting(const QString &value)
{
    userSettingParamModel param;
    param.settingType = KlineGapSetting;
    param.lineType = 2;
    param.paramName = QStringLiteral("缺口设置");
    param.paramValue = value;
    return param;
}

} // namespace

class tst_UserSettings : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void defaults();
    void withoutAccount();
    void save_data();
    void save();
    void failedSaveKeepsCache();
    void addedSettingsRaiseNotice();

private:
    QTemporaryDir m_home;
    CacheManager *m_cache = nullptr;
    Account m_account;
};

void tst_UserSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    // HOME has to be set before this first call: instance() takes no path, and the database
    // belongs in the temporary directory.
    m_cache = CacheManager::instance();
    QVERIFY(m_cache->db);
    m_account.iAccountId = 1001;
}

void tst_UserSettings::init()
{
    if (!startStep())
        return;

    QVERIFY(m_cache->localDatabase.exec(QStringLiteral("DELETE FROM userSettings")));
    // Two tests leave a trigger of this name behind, which would refuse every later update of a
    // row.
    QVERIFY(m_cache->localDatabase.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse")));
    m_cache->userSettingsCache.clear();
    m_cache->account = &m_account;
    // Delivers whatever the previous test left posted, so that it cannot reach the receiver of the
    // next one.
    QCoreApplication::sendPostedEvents();
}

void tst_UserSettings::cleanupTestCase()
{
    // The singleton outlives this test object and must not keep a pointer to its m_account.
    m_cache->account = nullptr;
}

void tst_UserSettings::defaults()
{
    m_cache->initUserSetting();
    // Types 2 and 3 get a row with value 1 and default 1; type 1, the gap setting, gets none,
    // which later checks depend on.
    const QStringList defaults = { "1001|2|0|涨跌停|1|1|", "1001|3|0|涨跌停|1|1|" };
    QCOMPARE(storedRows(m_cache), defaults);
    QCOMPARE(m_cache->userSettingsCache.keys(), QList<int>({ 2, 3 }));
    const e_UserSettings list = m_cache->getUserSettingFromCache(ListUplimitSetting);
    QCOMPARE(list.uid, 1001);
    QCOMPARE(list.paramValue, QStringLiteral("1"));

    // A second sign-in adds nothing; another user gets rows of their own.
    m_cache->initUserSetting();
    QCOMPARE(storedRows(m_cache), defaults);
    Account other;
    other.iAccountId = 1002;
    m_cache->account = &other;
    m_cache->initUserSetting();
    // The table now holds two rows for each user, but the map is keyed by type alone, so it holds
    // only the entries of the user who signed in last.
    QCOMPARE(storedRows(m_cache).size(), 4);
    QCOMPARE(m_cache->getUserSettingParams().size(), 2);
    QCOMPARE(m_cache->userSettingsCache.value(3).uid, 1002);
    // other is a local variable, so the shared pointer goes back to m_account before the function
    // ends.
    m_cache->account = &m_account;

    // A type without a row reads as an empty record, which stays in the cache.
    const e_UserSettings gap = m_cache->getUserSettingFromCache(KlineGapSetting);
    QCOMPARE(gap.paramName, QString());
    QVERIFY(m_cache->userSettingsCache.contains(1));
    // Read from the database, a missing row still carries the type asked for, with an empty value.
    const e_UserSettings fromDatabase = m_cache->getUserSetting(KlineGapSetting);
    QCOMPARE(fromDatabase.settingType, 1);
    QCOMPARE(fromDatabase.paramValue, QString());
    QCOMPARE(m_cache->getUserSetting(QuoteUplimitSetting).paramValue, QStringLiteral("1"));
}

void tst_UserSettings::withoutAccount()
{
    m_cache->account = nullptr;
    m_cache->initUserSetting();
    QVERIFY(storedRows(m_cache).isEmpty());
    QVERIFY(m_cache->userSettingsCache.isEmpty());
    QVERIFY(!m_cache->addUserSetting(gapSetting("1")));
    QVERIFY(m_cache->getUserSettingParams().isEmpty());
    // Without an account even the type stays 0, unlike the missing row of a signed-in user, which
    // reads as type 1.
    QCOMPARE(m_cache->getUserSetting(QuoteUplimitSetting).settingType, 0);
}

void tst_UserSettings::save_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("lists off") << 2 << "0" << true << false;
    QTest::newRow("lists on") << 2 << "1" << true << true;
    QTest::newRow("side panel off") << 3 << "0" << true << false;
    // Text that is not a number counts as off in the event, yet is stored unchanged as "on".
    QTest::newRow("side panel, not a number") << 3 << "on" << true << false;
    // The gap setting posts no event, so the enabled column is not used for this row.
    QTest::newRow("gap") << 1 << "3" << false << false;
}

void tst_UserSettings::save()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(bool, posted);
    QFETCH(bool, enabled);

    m_cache->initUserSetting();
    // Must exist before the save, since the bus delivers only to registered receivers.
    UplimitReceiver receiver;
    QVERIFY(m_cache->setUserSetting(setting(1001, type, value)));
    QCOMPARE(m_cache->getUserSettingFromCache(E_USER_SET_TYPE(type)).paramValue, value);
    // Also stored when the type had no row yet.
    QCOMPARE(m_cache->getUserSetting(E_USER_SET_TYPE(type)).paramValue, value);
    // Exactly one row: types 2 and 3 update their default row, and type 1 gets its first one. For
    // type 2 the filter text is "1001|2|".
    QCOMPARE(storedRows(m_cache).filter(QStringLiteral("1001|%1|").arg(type)).size(), 1);

    QCoreApplication::sendPostedEvents();
    const QList<QPair<int, bool>> expected
        = posted ? QList<QPair<int, bool>>({ { type, enabled } }) : QList<QPair<int, bool>>();
    QCOMPARE(receiver.received, expected);
}

void tst_UserSettings::failedSaveKeepsCache()
{
    m_cache->initUserSetting();
    const QStringList rows = storedRows(m_cache);
    QVERIFY(m_cache->localDatabase.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON userSettings "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    UplimitReceiver receiver;
    // The default row exists, so the save is an update and meets the trigger. Neither the map nor
    // the receiver may see a value that the table refused.
    QVERIFY(!m_cache->setUserSetting(setting(1001, ListUplimitSetting, "0")));
    QCOMPARE(m_cache->getUserSettingFromCache(ListUplimitSetting).paramValue, QStringLiteral("1"));
    QCOMPARE(storedRows(m_cache), rows);
    QCoreApplication::sendPostedEvents();
    QVERIFY(receiver.received.isEmpty());

    // A type without a row fails the same way when its row cannot be added.
    QVERIFY(m_cache->localDatabase.exec(
        QStringLiteral("CREATE TRIGGER refuseInsert BEFORE INSERT ON userSettings "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY(!m_cache->setUserSetting(setting(1001, KlineGapSetting, "2")));
    QVERIFY(!m_cache->userSettingsCache.contains(KlineGapSetting));
    QCOMPARE(storedRows(m_cache), rows);
    // init() drops only the trigger named refuse; left in place, this one would keep later tests
    // from adding their default rows.
    QVERIFY(m_cache->localDatabase.exec(QStringLiteral("DROP TRIGGER refuseInsert")));
}

void tst_UserSettings::addedSettingsRaiseNotice()
{
    QSignalSpy notices(notificationmanager::instance(), &notificationmanager::SendNotice);
    UplimitReceiver receiver;

    QVERIFY(m_cache->addUserSetting(gapSetting("1")));
    QVERIFY(m_cache->addUserSetting(gapSetting("3")));
    // The second add overwrites the value of the first, 1 becoming 3 in the same row, yet each add
    // raises its own notice.
    QCOMPARE(storedRows(m_cache), QStringList({ "1001|1|2|缺口设置|3||" }));
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices.at(1).at(0).value<NoticeType>(), UserSettingSaved);
    // The map is still empty after both adds, so the parameters read below come from the table.
    QVERIFY(m_cache->userSettingsCache.isEmpty());

    const QList<userSettingParamModel> params = m_cache->getUserSettingParams();
    QCOMPARE(params.size(), 1);
    QCOMPARE(params.first().settingType, 1);
    QCOMPARE(params.first().lineType, 2);
    QCOMPARE(params.first().paramValue, QStringLiteral("3"));

    QVERIFY(m_cache->localDatabase.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON userSettings "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY(!m_cache->addUserSetting(gapSetting("4")));
    // Still the two notices from before: a refused write raises none.
    QCOMPARE(notices.size(), 2);

    QCoreApplication::sendPostedEvents();
    QVERIFY(receiver.received.isEmpty());
}

QTEST_GUILESS_MAIN(tst_UserSettings)
#include "tst_usersettings.moc"
