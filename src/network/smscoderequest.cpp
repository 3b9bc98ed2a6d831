/*
 * Asks for an SMS code on a worker thread: run() copies the thread's fields into a request, which
 * puts phoneNum and status into its JSON body, and exchange() gets the request with an empty reply
 * to fill. Set the fields before starting the thread.
 */
#include "network/smscoderequest.h"


#include <memory>

namespace Viroz {

SendSmsCodeReq::SendSmsCodeReq(const RestEndpoints &endpoints)
{
    URL = endpoints.accountUrl(QStringLiteral("/user/account/sendPhoneVerifyCode"));
}

void SendSmsCodeReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("phoneNum"), phoneNum);
    addField(QStringLiteral("status"), status);
}

void SendSmsCodeRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (bodyObject(object))
        readEnvelope(object);
}

SendSmsCodeThread::SendSmsCodeThread(QObject *parent)
    : RestThread(parent)
{
    // A queued signal can carry the reply pointer to another thread only if its type is
    // registered.
    qRegisterMetaType<Viroz::SendSmsCodeRsp *>("Viroz::SendSmsCodeRsp*");
}

void SendSmsCodeThread::run()
{
    auto request = std::make_unique<SendSmsCodeReq>(endpoints);
    request->phoneNum = phoneNum;
    request->status = status;
    request->setAuthorization(QStringLiteral("Bearer ") + accessToken);
    auto *reply = new SendSmsCodeRsp;
    exchange(std::move(request), reply, &SendSmsCodeThread::sendSmsCodeResults);
}

} // namespace Viroz

#include "moc_smscoderequest.cpp"
