/*
 * Builds the form of an OAuth token request and checks the reply before any token is handed on.
 * OAuthReq lists its fields for the server, and OAuthRsp turns the answer into an OAuthModel that
 * it owns. A receiver can rely on model being null whenever parsing stopped early, whether at the
 * body, the envelope or the token itself.
 */
#include "network/oauthrequest.h"

#include "network/oauthmodel.h"
#include "network/restclient.h"
#include "network/restendpoints.h"
#include "network/restjson.h"

namespace Viroz {

// Shared by the parser below and by OAuthThread, so that a sign-in refused before sending reads
// the same as one answered without a token.
QString missingTokenText()
{
    return QStringLiteral("登录失败，未获取到令牌");
}

OAuthReq::OAuthReq(const RestEndpoints &endpoints)
{
    URL = endpoints.accountUrl(QStringLiteral("/auth/oauth/token"));
}

// The same keys are added whatever the grant type; a field that the grant does not use goes in
// with its default, an empty text or account id 0.
void OAuthReq::packageParam()
{
    RestRequest::packageParam();
    addField(QStringLiteral("username"), username);
    addField(QStringLiteral("scope"), scope);
    addField(QStringLiteral("platform"), platform);
    addField(QStringLiteral("package_name"), package_name);
    addField(QStringLiteral("grant_type"), grant_type);
    addField(QStringLiteral("IMEI"), IMEI);
    addField(QStringLiteral("GUID"), GUID);
    addField(QStringLiteral("DUA"), DUA);
    addField(QStringLiteral("password"), password);
    addField(QStringLiteral("mobile_num"), mobile_num);
    addField(QStringLiteral("confirmation_code"), confirmation_code);
    addField(QStringLiteral("refresh_token"), refresh_token);
    addField(QStringLiteral("account_id"), account_id);
    addField(QStringLiteral("login_type"), login_type);
    addField(QStringLiteral("access_token"), access_token);
    addField(QStringLiteral("open_id"), open_id);
    addField(QStringLiteral("app_key"), app_key);
    addField(QStringLiteral("unionid"), unionid);
}

OAuthRsp::~OAuthRsp()
{
    // Deleting null does nothing, so a reply that failed needs no test; copying is disabled, so no
    // second object deletes the same record.
    delete model;
}

void OAuthRsp::parserRespose()
{
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    if (!readEnvelope(object))
        return;
    const QJsonObject data = RestJson::object(object, QStringLiteral("data"));
    const QString token = RestJson::text(data, QStringLiteral("access_token"));
    const QString refresh = RestJson::text(data, QStringLiteral("refresh_token"));
    // A success without a token cannot sign anybody in; neither can a token that would break
    // out of the Authorization header it is sent in.
    if (token.isEmpty() || !RestClient::isSafeHeaderValue(token)
        || !RestClient::isSafeHeaderValue(refresh)) {
        // The envelope has already passed as a success, so the failure must be written over it
        // here; otherwise getStatus() would report a sign-in that has no model.
        status = false;
        errorInfo = missingTokenText();
        return;
    }
    // Created after the last check, so a model that is not null has a token that is not empty.
    model = new OAuthModel;
    model->access_token = token;
    model->token_type = RestJson::text(data, QStringLiteral("token_type"));
    model->refresh_token = refresh;
    model->scope = RestJson::text(data, QStringLiteral("scope"));
    model->expires_in = RestJson::textToInt64(data, QStringLiteral("expires_in"));
}

} // namespace Viroz
