#pragma once

#include "core/event.h"

#include <QString>

namespace Viroz {

struct ThirdLoginInfo;

// A sign-in result for the login dialog: account and password (AccountLogin), a confirmed
// QR-code scan (QrCodeLogin) or a WeChat/QQ authorisation (ThirdPartyLogin).
class LoginEvent : public Event
{
public:
    LoginEvent(const QString &account, const QString &password, bool flag, int number);
    explicit LoginEvent(int accountId);
    // The event does not own info.
    explicit LoginEvent(ThirdLoginInfo *info);

    Event *clone() const override;

    QString account;
    QString password;
    bool flag = false;
    int number = 0;
    int accountId = 0;
    ThirdLoginInfo *thirdLoginInfo = nullptr;

private:
    explicit LoginEvent(EventType type);
};

} // namespace Viroz
