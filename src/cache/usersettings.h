#pragma once

#include <QString>

namespace Viroz {

// One user-setting row, addressed by setting type (E_USER_SET_TYPE).
struct e_UserSettings
{
    int uid = 0;
    int settingType = 0;
    int lineType = 0;
    QString paramName;
    QString paramValue;
    QString defaultValue;
    QString remark;
};

} // namespace Viroz
