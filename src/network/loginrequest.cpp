#include "network/loginrequest.h"

#include "cache/account.h"
#include "domain/accountticket.h"
#include "network/restendpoints.h"
#include "network/restjson.h"

namespace Viroz {

LoginReq::LoginReq(const RestEndpoints &endpoints)
{
    const QString path = QStringLiteral("/user/login/loginInfo");
    if (endpoints.envFlag == 0)
        URL = endpoints.accountUrl(path);
    else if (endpoints.envFlag == 1)
        URL = endpoints.loginInfoTestBase + path;
    // Any other environment has no address: the call fails in transport.
}

void LoginReq::packageParam()
{
    RestRequest::packageParam();
    addField(QStringLiteral("guid"), guid);
}

void LoginRsp::discardPayload()
{
    delete account;
    delete ticket;
    account = nullptr;
    ticket = nullptr;
}

void LoginRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    if (!readEnvelope(object))
        return;
    const QJsonObject data = RestJson::object(object, QStringLiteral("data"));

    const QJsonObject ticketObject = RestJson::object(data, QStringLiteral("stAccountTicket"));
    const QByteArray ticketBytes
        = QByteArray::fromBase64(text(ticketObject, QStringLiteral("vtTicket")).toLatin1());
    auto *newTicket = new AccountTicket;
    newTicket->vtTicket.assign(ticketBytes.constBegin(), ticketBytes.constEnd());
    newTicket->sTicket = text(ticketObject, QStringLiteral("sTicket"));

    const QJsonObject info = RestJson::object(data, QStringLiteral("stAccountInfo"));
    const QJsonObject member = RestJson::object(info, QStringLiteral("stMember"));
    auto *newAccount = new Account;
    newAccount->stMember.iMemberType = textToInt(member, QStringLiteral("iMemberType"));
    newAccount->stMember.lMemberStartTime = textToInt64(member, QStringLiteral("lMemberStartTime"));
    // The reply has no key of its own for the end of the membership.
    newAccount->stMember.lMemberEndTime = textToInt64(member, QStringLiteral("lMemberStartTime"));
    newAccount->iAccountId = integer(info, QStringLiteral("iAccountId"));
    newAccount->sUserName = text(info, QStringLiteral("sUserName"));
    newAccount->vtPassword = text(info, QStringLiteral("vtPassword"));
    newAccount->vtDupliPassword = text(info, QStringLiteral("vtDupliPassword"));
    newAccount->vtOldPassword = text(info, QStringLiteral("vtOldPassword"));
    newAccount->sPhoneNum = text(info, QStringLiteral("sPhoneNum"));
    newAccount->sFaceUrl = text(info, QStringLiteral("sFaceUrl"));
    newAccount->iGender = integer(info, QStringLiteral("iGender"));
    newAccount->sProvince = text(info, QStringLiteral("sProvince"));
    newAccount->sCity = text(info, QStringLiteral("sCity"));
    newAccount->sProfile = text(info, QStringLiteral("sProfile"));
    newAccount->sUserRealName = text(info, QStringLiteral("sUserRealName"));
    newAccount->sUserIDNumber = text(info, QStringLiteral("sUserIDNumber"));
    newAccount->lGenTimeStamp = textToInt64(info, QStringLiteral("lGenTimeStamp"));
    newAccount->sXcxPhoneNum = text(info, QStringLiteral("sXcxPhoneNum"));
    newAccount->iSharesAge = textToInt(info, QStringLiteral("iSharesAge"));
    newAccount->eUserType = textToInt(info, QStringLiteral("eUserType"));
    newAccount->sEmail = text(info, QStringLiteral("sEmail"));
    newAccount->sAddress = text(info, QStringLiteral("sAddress"));
    newAccount->sSource = text(info, QStringLiteral("sSource"));
    newAccount->sState = text(info, QStringLiteral("sState"));
    newAccount->sRDToken = text(info, QStringLiteral("sRDToken"));
    newAccount->sUserNumber = text(info, QStringLiteral("sUserNumber"));
    newAccount->sNational = text(info, QStringLiteral("sNational"));

    account = newAccount;
    ticket = newTicket;
}

} // namespace Viroz
