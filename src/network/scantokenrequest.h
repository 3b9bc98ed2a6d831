#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QMetaType>

namespace Viroz {

// Obtains a scan token for the QR sign-in: "/user/account/getAccountScanToken".
class GetScanTokenReq : public RestRequest
{
public:
    explicit GetScanTokenReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString time; // milliseconds since the epoch, in decimal
    QString unionCode;
    qint32 type = 1;
};

class GetScanTokenRsp : public RestResponse
{
public:
    void parserRespose() override;

    QString token;
};

class GetScanTokenThread : public RestThread
{
    Q_OBJECT

public:
    explicit GetScanTokenThread(QObject *parent = nullptr);

    QString time;
    QString unionCode;
    qint32 type = 1;
    QString accessToken; // bare token

signals:
    void scanTokenResults(Viroz::GetScanTokenRsp *reply);

protected:
    void run() override;
};

// Asks which account confirmed a scan token: "/user/account/getAccountByToken".
class GetScanAccountIdReq : public RestRequest
{
public:
    explicit GetScanAccountIdReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString token;
    qint32 type = 1;
};

class GetScanAccountIdRsp : public RestResponse
{
public:
    void parserRespose() override;

    QString accountId; // empty unless the server sent it as a JSON string
};

class GetScanAccountIdThread : public RestThread
{
    Q_OBJECT

public:
    explicit GetScanAccountIdThread(QObject *parent = nullptr);

    qint32 type = 1;
    QString accessToken; // bare token
    QString token; // the scan token

signals:
    void statusResults(Viroz::GetScanAccountIdRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::GetScanTokenRsp *)
Q_DECLARE_METATYPE(Viroz::GetScanAccountIdRsp *)
