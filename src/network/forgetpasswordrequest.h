#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QMetaType>

namespace Viroz {

// Sets a new password after SMS verification: "/user/account/modifyAccountInfo".
class ForgetPasswordReq : public RestRequest
{
public:
    explicit ForgetPasswordReq(const RestEndpoints &endpoints);
    void packageParam() override;

    qint32 modifyType = 0;
    QString phoneNum;
    QString password; // as typed; packageParam() encrypts it
    QString dupliPassword; // not sent: the encrypted password goes out twice
    QString phoneVerifyCode;

private:
    QByteArray m_passwordKey;
};

class ForgetPasswordRsp : public RestResponse
{
public:
    void parserRespose() override;
};

class ForgetPasswordThread : public RestThread
{
    Q_OBJECT

public:
    explicit ForgetPasswordThread(QObject *parent = nullptr);

    qint32 modifyType = 0;
    QString phoneNum;
    QString password;
    QString dupliPassword;
    QString phoneVerifyCode;
    QString accessToken; // bare token

signals:
    void forgetPasswordResults(Viroz::ForgetPasswordRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::ForgetPasswordRsp *)
