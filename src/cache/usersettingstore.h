#pragma once

#include "cache/usersettingparammodel.h"
#include "cache/usersettings.h"

#include <QList>

namespace Viroz {

class LocalDatabase;

// The users' display settings (table userSettings): one row per user and setting type, or per
// user, setting type and line type for the rows of addOrReplace().
class UserSettingStore
{
public:
    explicit UserSettingStore(LocalDatabase &database);

    // The user's rows in table order, with uid set; ok (when given) is false when they cannot
    // be read.
    QList<e_UserSettings> rows(int uid, bool *ok = nullptr) const;
    // Fills lineType and the texts of setting from the row of uid and settingType; false when
    // there is no such row or it cannot be read.
    bool row(int uid, int settingType, e_UserSettings *setting) const;
    bool insert(const e_UserSettings &setting);
    // Writes setting into the row of its uid and settingType, adding the row when there is
    // none; false when it could not be stored.
    bool update(const e_UserSettings &setting);
    // Adds or replaces the row of uid with the model's setting type and line type.
    bool addOrReplace(int uid, const userSettingParamModel &param);

private:
    LocalDatabase &m_database;
};

} // namespace Viroz
