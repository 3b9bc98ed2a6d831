#pragma once

#include <QString>

namespace Viroz {

// One saved sign-in as the login window reads and writes it.
class LoginModel
{
public:
    QString accountName;
    QString password; // empty unless remember is set
    QString refreshToken;
    bool remember = false;
    // -1 cleared by switching account, 0 none, 1 with the saved password, 2 with the saved
    // refresh token.
    int autoLoginType = 0;
};

} // namespace Viroz
