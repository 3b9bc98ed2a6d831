#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"

#include <QMetaType>

namespace Viroz {

class Account;
class AccountTicket;
struct RestEndpoints;

// The sign-in information request ("/user/login/loginInfo"): the account, membership and
// session ticket of the token's user.
class LoginReq : public RestRequest
{
public:
    explicit LoginReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString guid;
};

// The sign-in information reply. Its receiver takes over the account and the ticket (both
// null unless the server answered with code 0); the reply does not delete them.
class LoginRsp : public RestResponse
{
public:
    void parserRespose() override;
    void discardPayload() override;

    Account *account = nullptr;
    AccountTicket *ticket = nullptr;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::LoginRsp *)
