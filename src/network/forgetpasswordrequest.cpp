/*
 * Posts a new password with its SMS code and turns the reply into a status and an error text. The
 * thread carries the form's values to the request, which encrypts the password only when it is
 * packaged.
 */
#include "network/forgetpasswordrequest.h"

#include "network/accountpassword.h"
#include "network/restjson.h"

#include <memory>

namespace Viroz {

// Keeps its own copy of the key, because encryption waits until packageParam().
ForgetPasswordReq::ForgetPasswordReq(const RestEndpoints &endpoints)
    : m_passwordKey(endpoints.passwordKey)
{
    URL = endpoints.accountUrl(QStringLiteral("/user/account/modifyAccountInfo"));
}

void ForgetPasswordReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    // Encrypted once and sent in both password fields, so the two cannot differ.
    const QString cipher = encryptAccountPassword(password, m_passwordKey);
    addField(QStringLiteral("modifyType"), modifyType);
    addObjectField(QStringLiteral("accountInfo"),
        QJsonObject { { QStringLiteral("phoneNum"), phoneNum },
            { QStringLiteral("password"), cipher }, { QStringLiteral("dupliPassword"), cipher },
            { QStringLiteral("phoneVerifyCode"), phoneVerifyCode } });
}

void ForgetPasswordRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    status = RestJson::boolean(object, QStringLiteral("success"));
    // With code zero no error text is set here, whatever msg holds.
    if (RestJson::codeIsZero(object))
        return;
    const QJsonValue codeValue = object.value(QStringLiteral("code"));
    // A numeric 1000 gets a fixed text in place of the server's msg. Other codes show msg, and
    // without one errorInfo stays as the base left it.
    if (codeValue.isDouble() && codeValue.toDouble() == 1000)
        errorInfo = QStringLiteral("验证码错误,请重新发送！");
    else if (object.contains(QStringLiteral("msg")))
        errorInfo = RestJson::text(object, QStringLiteral("msg"));
}

ForgetPasswordThread::ForgetPasswordThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::ForgetPasswordRsp *>("Viroz::ForgetPasswordRsp*");
}

void ForgetPasswordThread::run()
{
    auto request = std::make_unique<ForgetPasswordReq>(endpoints);
    request->modifyType = modifyType;
    request->phoneNum = phoneNum;
    request->password = password;
    request->dupliPassword = dupliPassword;
    request->phoneVerifyCode = phoneVerifyCode;
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    auto *reply = new ForgetPasswordRsp;
    exchange(std::move(request), reply, &ForgetPasswordThread::forgetPasswordResults);
}

} // namespace Viroz

#include "moc_forgetpasswordrequest.cpp"
