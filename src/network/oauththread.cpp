/*
 * Runs one sign-in on a worker thread: it encrypts the secrets, asks for a token and, if one
 * comes, sends the sign-in information request with it. Both requests go through one RestClient,
 * and each reply is delivered by its own signal to a receiver that then owns it. The fields must
 * be complete before start(), since run() reads them without a lock.
 */
#include "network/oauththread.h"

#include "cache/account.h"
#include "core/rsacry.h"
#include "core/tracelog.h"
#include "domain/accountticket.h"
#include "network/devicestring.h"
#include "network/oauthmodel.h"
#include "network/restclient.h"
#include "network/sourcemanager.h"

#include <QDebug>

#include <memory>

namespace Viroz {

OAuthThread::OAuthThread(QObject *parent)
    : RestThread(parent)
    , m_deviceString(deviceString())
{
    qRegisterMetaType<Viroz::OAuthRsp *>("Viroz::OAuthRsp*");
    qRegisterMetaType<Viroz::LoginRsp *>("Viroz::LoginRsp*");
}

OAuthThread::~OAuthThread()
{
    // run() reads the fields until its second request: end it before they go.
    cancel();
    // Destroying a QThread that is still running ends the program, so this blocks until run() has
    // returned.
    wait();
    qCDebug(lcTrace) << "OAuthThread deleting...";
}

// Overwrites scope, platform, package_name and GUID, so a caller who wants another value must set
// it afterwards. The GUID goes out as lower-case hexadecimal, two digits a byte.
void OAuthThread::fillClientFields()
{
    const SourceManager *source = SourceManager::instance();
    scope = QStringLiteral("all");
    platform = source->platform;
    package_name = source->packageName;
    GUID = QString::fromLatin1(source->getGUID().toHex());
}

void OAuthThread::run()
{
    DUA = m_deviceString;

    // An account id grant names the account of a confirmed QR scan; no scan names account 0.
    if (grant_type == QLatin1String("account_id") && account_id <= 0) {
        // Answered without any network traffic, but through the same signal, so the receiver needs
        // no separate path. The reply has no model, and logonResults is not emitted.
        auto *refused = new OAuthRsp;
        refused->setErrorInfo(missingTokenText());
        deliver(&OAuthThread::oauthResults, refused);
        return;
    }

    const QByteArray key = endpoints.rsaPublicKey;
    const QString secret = RSACry::rsa_pub_encrypt(endpoints.clientSecret.toUtf8(), key);
    // Basic credentials with an encrypted secret: client id "app" and ciphertext "XYZ" give "basic
    // " followed by the Base64 of "app:XYZ", which is "YXBwOlhZWg==".
    const QString credentials = QStringLiteral("basic ")
        + QString::fromLatin1((endpoints.clientId + QLatin1Char(':') + secret).toUtf8().toBase64());
    // An empty password stays empty; encrypting it would give a ciphertext, and a grant that uses
    // no password would seem to send one.
    const QString encryptedPassword
        = password.isEmpty() ? QString() : RSACry::rsa_pub_encrypt(password.toUtf8(), key);

    RestClient client;
    bindClient(client);

    auto request = std::make_unique<OAuthReq>(endpoints);
    request->username = username;
    request->scope = scope;
    request->platform = platform;
    request->package_name = package_name;
    request->grant_type = grant_type;
    request->IMEI = IMEI;
    request->GUID = GUID;
    request->DUA = DUA;
    request->password = encryptedPassword;
    request->mobile_num = mobile_num;
    request->confirmation_code = confirmation_code;
    request->refresh_token = refresh_token;
    request->account_id = account_id;
    request->login_type = login_type;
    request->access_token = access_token;
    request->open_id = open_id;
    request->app_key = app_key;
    request->unionid = unionid;
    request->setAuthorization(credentials);
    request->packageParam();

    auto *tokenReply = new OAuthRsp;
    client.clientRequest(request.get(), tokenReply);
    // clientRequest() worked on a raw pointer, so the request had to live until it returned; now
    // the credentials in it can go.
    request.reset();

    // The receiver may delete the reply as soon as it is emitted.
    const bool succeeded = tokenReply->getStatus() && tokenReply->model;
    const QString bearer = tokenReply->model ? tokenReply->model->authorization() : QString();
    deliver(&OAuthThread::oauthResults, tokenReply);
    // Without a usable token the run ends here, and logonResults is not emitted.
    if (!succeeded || bearer.isEmpty())
        return;

    LoginReq loginRequest(endpoints);
    loginRequest.guid = GUID;
    loginRequest.setAuthorization(bearer);
    loginRequest.setContentType(QStringLiteral("application/json"));
    loginRequest.packageParam();
    auto *loginReply = new LoginRsp;
    client.clientRequest(&loginRequest, loginReply);
    // Delivered whether or not the request succeeded, so the receiver must look at its status.
    deliver(&OAuthThread::logonResults, loginReply);
}

} // namespace Viroz

#include "moc_oauththread.cpp"
