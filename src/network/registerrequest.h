#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QMetaType>

namespace Viroz {

// Creates an account: "/user/account/doFinishResigter".
class RegisterReq : public RestRequest
{
public:
    explicit RegisterReq(const RestEndpoints &endpoints);
    void packageParam() override;

    qint32 comeFrom = 0;
    QString userName;
    QString phoneNum;
    QString password; // as typed; packageParam() encrypts it
    QString dupliPassword; // not sent: the encrypted password goes out twice
    QString phoneVerifyCode;
    QString dua; // percent-encoded device string

private:
    QByteArray m_passwordKey;
};

class RegisterRsp : public RestResponse
{
public:
    void parserRespose() override;
};

// Emits registerResults exactly once; the receiver owns the reply.
class RegisterThread : public RestThread
{
    Q_OBJECT

public:
    explicit RegisterThread(QObject *parent = nullptr);

    qint32 comeFrom = 0;
    QString userName;
    QString phoneNum;
    QString password;
    QString dupliPassword;
    QString phoneVerifyCode;
    QString accessToken; // bare token
    QString dua; // the device string, taken at construction

signals:
    void registerResults(Viroz::RegisterRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::RegisterRsp *)
