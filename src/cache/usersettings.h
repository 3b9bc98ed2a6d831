#pragma once

#include <QString>

namespace Viroz {

enum E_USER_SET_TYPE {
    KlineGapSetting = 1, // the K-line panel's gap display
    ListUplimitSetting = 2, // limit-up/down highlighting in the lists
    QuoteUplimitSetting = 3, // limit-up/down display of the quote side panel and the K-line panel
};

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
