#pragma once

#include <QString>

namespace Viroz {

// The WeChat or QQ authorisation data handed from the sign-in dialog to the login dialog.
struct ThirdLoginInfo
{
    QString loginType;
    QString headImgUrl;
    QString unionId;
    QString openId;
    QString nickname;
    QString Appkey;
    QString accessToken;
};

} // namespace Viroz
