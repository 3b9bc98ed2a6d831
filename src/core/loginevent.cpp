/*
 * Gives the sign-in variants one event class: each public constructor fixes the event type and
 * fills only its own fields, the others keeping their defaults.
 */
#include "loginevent.h"

namespace Viroz {

LoginEvent::LoginEvent(const QString &account, const QString &password, bool flag, int number)
    : Event(AccountLogin)
    , account(account)
    , password(password)
    , flag(flag)
    , number(number)
{ }

LoginEvent::LoginEvent(int accountId)
    : Event(QrCodeLogin)
    , accountId(accountId)
{ }

LoginEvent::LoginEvent(ThirdLoginInfo *info)
    : Event(ThirdPartyLogin)
    , thirdLoginInfo(info)
{ }

LoginEvent::LoginEvent(EventType type)
    : Event(type)
{ }

Event *LoginEvent::clone() const
{
    auto *copy = new LoginEvent(eventType());
    copy->account = account;
    copy->password = password;
    copy->flag = flag;
    copy->number = number;
    copy->accountId = accountId;
    // Only the pointer is copied, so the info must stay valid until the last clone has been
    // handled.
    copy->thirdLoginInfo = thirdLoginInfo;
    return copy;
}

} // namespace Viroz
