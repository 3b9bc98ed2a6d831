/*
 * Makes the two REST calls of the QR sign-in: one obtains a scan token, the other asks which
 * account belongs to it. Each thread copies its fields into a request and leaves sending, parsing
 * and delivery to exchange(). Neither thread starts the other; carrying the token across is up to
 * the starter.
 */
#include "network/scantokenrequest.h"

#include "network/restjson.h"

#include <memory>

namespace Viroz {

GetScanTokenReq::GetScanTokenReq(const RestEndpoints &endpoints)
{
    URL = endpoints.accountUrl(QStringLiteral("/user/account/getAccountScanToken"));
}

void GetScanTokenReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    // A millisecond time such as 1700000000000 does not fit 32 bits, so jsonBody() writes it as a
    // bare number.
    addField(QStringLiteral("time"), time);
    addField(QStringLiteral("unionCode"), unionCode);
    addField(QStringLiteral("type"), type);
}

void GetScanTokenRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object) || !readEnvelope(object))
        return;
    // Without a data object the token stays empty even though the envelope reported success.
    token
        = RestJson::text(RestJson::object(object, QStringLiteral("data")), QStringLiteral("token"));
}

GetScanTokenThread::GetScanTokenThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::GetScanTokenRsp *>("Viroz::GetScanTokenRsp*");
}

void GetScanTokenThread::run()
{
    auto request = std::make_unique<GetScanTokenReq>(endpoints);
    // The worker reads these fields without a lock, so the starter sets them before start().
    request->time = time;
    request->unionCode = unionCode;
    request->type = type;
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    auto *reply = new GetScanTokenRsp;
    // exchange() calls packageParam() itself; a call here as well would append every field twice.
    exchange(std::move(request), reply, &GetScanTokenThread::scanTokenResults);
}

GetScanAccountIdReq::GetScanAccountIdReq(const RestEndpoints &endpoints)
{
    URL = endpoints.accountUrl(QStringLiteral("/user/account/getAccountByToken"));
}

void GetScanAccountIdReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("token"), token);
    addField(QStringLiteral("type"), type);
}

void GetScanAccountIdRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    status = RestJson::boolean(object, QStringLiteral("success"));
    // This tests the code read by the base parser, not readEnvelope(): a missing code or the
    // string "0" reads as 0 and leads to the account branch.
    if (code != 0)
        errorInfo = RestJson::text(object, QStringLiteral("msg"));
    else
        accountId = RestJson::text(
            RestJson::object(object, QStringLiteral("data")), QStringLiteral("accountId"));
}

GetScanAccountIdThread::GetScanAccountIdThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::GetScanAccountIdRsp *>("Viroz::GetScanAccountIdRsp*");
}

void GetScanAccountIdThread::run()
{
    auto request = std::make_unique<GetScanAccountIdReq>(endpoints);
    request->token = token;
    request->type = type;
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    auto *reply = new GetScanAccountIdRsp;
    exchange(std::move(request), reply, &GetScanAccountIdThread::statusResults);
}

} // namespace Viroz

#include "moc_scantokenrequest.cpp"
