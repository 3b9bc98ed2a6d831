#pragma once

#include <QString>

namespace Viroz {

// One row of the user's settings, addressed by setting type and line type.
class userSettingParamModel
{
public:
    int settingType = 0;
    int lineType = 0;
    QString paramName;
    QString paramValue;
    QString defaultValue;
    QString remark;
};

} // namespace Viroz
