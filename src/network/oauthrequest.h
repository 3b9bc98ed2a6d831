#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"

#include <QMetaType>

namespace Viroz {

class OAuthModel;
struct RestEndpoints;

// The OAuth token request, sent as an HTTP form to "/auth/oauth/token" with all 18 keys.
class OAuthReq : public RestRequest
{
public:
    explicit OAuthReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString DUA; // the device string, not yet percent-encoded
    QString GUID;
    QString IMEI;
    QString grant_type;
    QString package_name;
    QString password; // Base64 of the RSA ciphertext, not yet percent-encoded
    QString platform;
    QString scope;
    QString username;
    QString mobile_num;
    QString confirmation_code;
    QString refresh_token;
    QString login_type;
    QString access_token;
    QString open_id;
    QString app_key;
    QString unionid;
    qint32 account_id = 0;
};

// The token reply. It owns its token record, which is null unless the server sent a token.
class OAuthRsp : public RestResponse
{
public:
    OAuthRsp() = default;
    ~OAuthRsp() override;
    void parserRespose() override;

    OAuthModel *model = nullptr;

private:
    Q_DISABLE_COPY(OAuthRsp)
};

// The text of a token reply that grants nothing.
QString missingTokenText();

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::OAuthRsp *)
