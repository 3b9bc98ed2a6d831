/*
 * Sends one account registration as a JSON call on a thread of its own. The fields set on the
 * thread before it starts are copied by run() into a request, whose packageParam() turns them into
 * body fields. The reply then reads its status envelope and goes out through registerResults.
 */
#include "network/registerrequest.h"

#include "network/accountpassword.h"
#include "network/devicestring.h"
#include "network/restjson.h"

#include <memory>

namespace Viroz {

RegisterReq::RegisterReq(const RestEndpoints &endpoints)
    : m_passwordKey(endpoints.passwordKey)
{
    URL = endpoints.accountUrl(QStringLiteral("/user/account/doFinishResigter"));
}

void RegisterReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    // One cipher text fills both password fields, so they match in the body whatever dupliPassword
    // holds.
    const QString cipher = encryptAccountPassword(password, m_passwordKey);
    addField(QStringLiteral("comeFrom"), comeFrom);
    addField(QStringLiteral("phoneNum"), phoneNum);
    addField(QStringLiteral("userName"), userName);
    addField(QStringLiteral("password"), cipher);
    addField(QStringLiteral("dupliPassword"), cipher);
    addField(QStringLiteral("phoneVerifyCode"), phoneVerifyCode);
    addField(QStringLiteral("dua"), dua);
}

void RegisterRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (bodyObject(object))
        readEnvelope(object);
}

RegisterThread::RegisterThread(QObject *parent)
    : RestThread(parent)
    , dua(encodedDeviceString())
{
    // Registered by name so that a queued connection can carry the reply pointer to a receiver in
    // another thread.
    qRegisterMetaType<Viroz::RegisterRsp *>("Viroz::RegisterRsp*");
}

void RegisterThread::run()
{
    auto request = std::make_unique<RegisterReq>(endpoints);
    request->comeFrom = comeFrom;
    request->userName = userName;
    request->phoneNum = phoneNum;
    request->password = password;
    request->dupliPassword = dupliPassword;
    request->phoneVerifyCode = phoneVerifyCode;
    request->dua = dua;
    // accessToken is the bare token, so the scheme is put in front here.
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    auto *reply = new RegisterRsp;
    exchange(std::move(request), reply, &RegisterThread::registerResults);
}

} // namespace Viroz

#include "moc_registerrequest.cpp"
