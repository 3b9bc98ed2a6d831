/*
 * Reads and writes the rows of userSettings, which are addressed in two ways. row() and update()
 * match uid and settingType, while addOrReplace() also matches lineType and so treats two line
 * types of one setting as separate rows. Both of these writers change an existing row or add one:
 * update() runs the UPDATE first and looks at the number of changed rows, addOrReplace() counts
 * beforehand. insert() adds a row without looking for an existing one.
 */
#include "cache/usersettingstore.h"

#include "cache/localdatabase.h"
#include "cache/sqltransaction.h"

namespace Viroz {

UserSettingStore::UserSettingStore(LocalDatabase &database)
    : m_database(database)
{ }

QList<e_UserSettings> UserSettingStore::rows(int uid, bool *ok) const
{
    SqlStatement statement = m_database.prepare(
        QStringLiteral("SELECT settingType, lineType, paramName, paramValue, defaultValue, "
                       "remark FROM userSettings WHERE uid = ?"));
    statement.bindInt(1, uid);
    QList<e_UserSettings> settings;
    while (statement.next()) {
        e_UserSettings setting;
        // The query does not return uid; it comes from the argument.
        setting.uid = uid;
        setting.settingType = statement.columnInt(0);
        setting.lineType = statement.columnInt(1);
        setting.paramName = statement.columnText(2);
        setting.paramValue = statement.columnText(3);
        setting.defaultValue = statement.columnText(4);
        setting.remark = statement.columnText(5);
        settings.append(setting);
    }
    // Tells a user without settings from a failed read. After a failure the list still holds the
    // rows read before it.
    if (ok)
        *ok = !statement.failed();
    return settings;
}

bool UserSettingStore::row(int uid, int settingType, e_UserSettings *setting) const
{
    SqlStatement statement = m_database.prepare(
        QStringLiteral("SELECT lineType, paramName, paramValue, defaultValue, remark FROM "
                       "userSettings WHERE uid = ? AND settingType = ?"));
    statement.bindInt(1, uid);
    statement.bindInt(2, settingType);
    // No row and a failed query both give false and leave setting untouched. On success uid and
    // settingType are not filled in, so the caller supplies them; setting must not be null.
    if (!statement.next())
        return false;
    setting->lineType = statement.columnInt(0);
    setting->paramName = statement.columnText(1);
    setting->paramValue = statement.columnText(2);
    setting->defaultValue = statement.columnText(3);
    setting->remark = statement.columnText(4);
    return true;
}

bool UserSettingStore::insert(const e_UserSettings &setting)
{
    // The values are bound by position and must keep the order of the column list.
    return m_database.exec(QStringLiteral("INSERT INTO userSettings (uid, settingType, "
                                          "lineType, paramName, paramValue, defaultValue, "
                                          "remark) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { setting.uid, setting.settingType, setting.lineType, setting.paramName, setting.paramValue,
            setting.defaultValue, setting.remark });
}

bool UserSettingStore::update(const e_UserSettings &setting)
{
    // Covers the UPDATE and the INSERT that may follow; each early return below rolls back through
    // the destructor.
    SqlTransaction transaction(m_database);
    if (!transaction.isActive())
        return false;
    // lineType is written but not matched: saving lineType 2 over a row with lineType 1 changes
    // that row. settingType is bound twice, once as a new value and once in the condition, giving
    // eight values for eight placeholders.
    if (!m_database.exec(QStringLiteral("UPDATE userSettings SET settingType = ?, lineType = ?, "
                                        "paramName = ?, paramValue = ?, defaultValue = ?, "
                                        "remark = ? WHERE uid = ? AND settingType = ?"),
            { setting.settingType, setting.lineType, setting.paramName, setting.paramValue,
                setting.defaultValue, setting.remark, setting.uid, setting.settingType }))
        return false;
    // Without a row the update stored nothing.
    if (m_database.changes() == 0 && !insert(setting))
        return false;
    return transaction.commit();
}

bool UserSettingStore::addOrReplace(int uid, const userSettingParamModel &param)
{
    SqlStatement count = m_database.prepare(
        QStringLiteral("SELECT count(1) FROM userSettings WHERE settingType = ? AND "
                       "lineType = ? AND uid = ?"));
    // The result needs no check: a failed bind makes next() return false at once, and failed()
    // catches it after the loop.
    count.bindValues({ param.settingType, param.lineType, uid });
    int rows = 0;
    while (count.next())
        rows = count.columnInt(0);
    // An uncounted row must not be added a second time.
    if (count.failed())
        return false;

    if (rows != 0) {
        // Here the three matching values come last, after the four new ones, as the placeholders
        // require.
        return m_database.exec(QStringLiteral("UPDATE userSettings SET paramName = ?, "
                                              "paramValue = ?, defaultValue = ?, remark = ? "
                                              "WHERE settingType = ? AND lineType = ? AND "
                                              "uid = ?"),
            { param.paramName, param.paramValue, param.defaultValue, param.remark,
                param.settingType, param.lineType, uid });
    }
    // Reached only when the count succeeded with zero rows. param has no uid of its own, so the
    // argument supplies it.
    return m_database.exec(QStringLiteral("INSERT INTO userSettings (uid, settingType, lineType, "
                                          "paramName, paramValue, defaultValue, remark) VALUES "
                                          "(?, ?, ?, ?, ?, ?, ?)"),
        { uid, param.settingType, param.lineType, param.paramName, param.paramValue,
            param.defaultValue, param.remark });
}

} // namespace Viroz
