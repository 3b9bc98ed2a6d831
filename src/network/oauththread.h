#pragma once

#include "network/loginrequest.h"
#include "network/oauthrequest.h"
#include "network/restthread.h"

namespace Viroz {

// One sign-in or token renewal: the OAuth token request and, when it yields a token, the
// sign-in information request with it. Emits oauthResults exactly once, then logonResults at
// most once; the receivers own the replies.
//
// The starter fills the fields on the GUI thread before start(); the device string and the
// endpoint values are also taken there, when the thread is constructed.
class OAuthThread : public RestThread
{
    Q_OBJECT

public:
    explicit OAuthThread(QObject *parent = nullptr);
    ~OAuthThread() override;

    QString DUA; // replaced by the device string in run()
    QString GUID;
    QString IMEI;
    QString grant_type;
    QString package_name;
    QString password; // as typed; run() encrypts it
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

    // The device string run() sends; set at construction from the device-identity service.
    void setDeviceString(const QString &device) { m_deviceString = device; }
    // Scope "all" and this installation's platform, package and device GUID, which every
    // sign-in and client token request names.
    void fillClientFields();

signals:
    void oauthResults(Viroz::OAuthRsp *reply);
    void logonResults(Viroz::LoginRsp *reply);

protected:
    void run() override;

private:
    QString m_deviceString;
};

} // namespace Viroz
