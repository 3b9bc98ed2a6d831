#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QMetaType>

namespace Viroz {

// Asks the account service to send an SMS code: "/user/account/sendPhoneVerifyCode".
class SendSmsCodeReq : public RestRequest
{
public:
    explicit SendSmsCodeReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString phoneNum;
    QString status; // always "5"
};

// code 18211 with a successful status means that today's limit for the number is reached.
class SendSmsCodeRsp : public RestResponse
{
public:
    void parserRespose() override;
};

class SendSmsCodeThread : public RestThread
{
    Q_OBJECT

public:
    explicit SendSmsCodeThread(QObject *parent = nullptr);

    QString phoneNum;
    QString status = QStringLiteral("5");
    QString accessToken; // bare token

signals:
    void sendSmsCodeResults(Viroz::SendSmsCodeRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::SendSmsCodeRsp *)
