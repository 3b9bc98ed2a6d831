#pragma once

#include "cache/member.h"

#include <QMap>
#include <QString>

namespace Viroz {

// The signed-in account as the sign-in reply describes it. CacheManager keeps the record of the
// current session; iAccountId is the user id of every per-user row of the local database.
class Account
{
public:
    Member stMember;
    qint32 iAccountId = 0;
    QString sUserName;
    QString vtPassword;
    QString vtDupliPassword;
    QString vtOldPassword;
    QString sPhoneNum;
    QString sFaceUrl;
    qint32 iGender = 0;
    QString sProvince;
    QString sCity;
    QString sProfile;
    QString sUserRealName;
    QString sUserIDNumber;
    qint64 lGenTimeStamp = 0;
    QString sXcxPhoneNum;
    qint32 iSharesAge = 0;
    qint32 eUserType = 0;
    QString sEmail;
    QString sAddress;
    QString sSource;
    QString sState;
    QString sRDToken;
    QString sUserNumber;
    QString sNational;
    QString sAccessToken;
    QMap<QString, QString> mpermission;
    QMap<QString, QString> mreservedField;
    QMap<QString, QString> mbindTime;

    // "stAccountInfo":{"sAccessToken":"…", "iAccountId":…, "sUserNumber": "…", "sUserName":"…"},
    // the member handed to embedded web pages; the texts are JSON-escaped and the id is written
    // as an unsigned 32-bit number.
    QString writeToJsonString() const;
};

} // namespace Viroz
