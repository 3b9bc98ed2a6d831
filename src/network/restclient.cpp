/*
 * Performs one REST call synchronously: it sends the request, waits in a local event loop and
 * fills the response before returning the HTTP status. Size limit, deadline and cancel flag all
 * end the wait by aborting the reply, so they share one path afterwards. The transport result is
 * set first, then the response parses its content, and last the JSON envelope may turn a success
 * into a failure. Certain server codes also post an event to the rest of the application.
 */
#include "network/restclient.h"

#include "core/deploymentsettings.h"
#include "core/eventmanager.h"
#include "core/logmanager.h"
#include "core/tokennotrecognizedevent.h"
#include "network/restrequest.h"
#include "network/restresponse.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace Viroz {

namespace {

// A cancel request is noticed within about this time while the loop runs.
constexpr int kCancelPollMs = 50;

// A missing, non-numeric, zero or negative setting yields the fallback, so a limit cannot be
// switched off by setting it to 0.
int settingInt(const char *key, int fallback)
{
    bool ok = false;
    const int value = DeploymentSettings::value(QLatin1String(key)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Adds the certificate authorities of the configured CA file to the system's ones.
void applyCaFile(QNetworkRequest &request)
{
    const QString path = DeploymentSettings::value(QStringLiteral("rest/caFile")).toString();
    if (path.isEmpty() || !request.url().scheme().startsWith(QLatin1String("https")))
        return;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    if (extra.isEmpty()) {
        // The request still goes out, verified against the default authorities alone.
        logmanager::instance()->logInfo(
            QStringLiteral("rest: no certificate authority read from ") + path);
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Appended rather than assigned, so the default authorities stay valid; the result applies to
    // this request only.
    configuration.setCaCertificates(configuration.caCertificates() + extra);
    request.setSslConfiguration(configuration);
}

// Only a JSON boolean counts. A string or number under "success", or a body that is no object,
// gives false.
bool hasSuccessMember(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value(QLatin1String("success")).isBool();
}

} // namespace

// The network manager belongs to the thread that creates it, so construct the client on the thread
// that will make the calls.
RestClient::RestClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // Straight to the service, whatever the desktop's proxy says.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

RestClient::~RestClient()
{
    // Deleting the child here also takes it off the parent's list, so QObject does not delete it
    // again.
    delete m_manager;
}

// Maps the number ranges of QNetworkReply::NetworkError to texts: 3 (host not found) is a network
// error, 203 (content not found) a request error. An abort is 5, so timeouts and cancelled calls
// read as network errors too. Values between the ranges, such as 301, fall through to the last
// text.
QString RestClient::transportErrorText(int error)
{
    if (error == 0)
        return QString();
    if (error >= 1 && error <= 99)
        return QStringLiteral("网络错误");
    if (error >= 101 && error <= 199)
        return QStringLiteral("代理错误");
    if (error >= 201 && error <= 299)
        return QStringLiteral("请求错误");
    if (error >= 401 && error <= 499)
        return QStringLiteral("服务端错误");
    return QStringLiteral("未知错误");
}

QString RestClient::malformedReplyText()
{
    return QStringLiteral("服务端返回数据格式错误");
}

// One of the three members is enough, whatever its value: {"ret":1} passes, while {"data":1}, an
// array or broken JSON does not.
bool RestClient::hasEnvelope(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    return object.contains(QLatin1String("code")) || object.contains(QLatin1String("success"))
        || object.contains(QLatin1String("ret"));
}

bool RestClient::isForcedLogoutCode(int code)
{
    return code == 10007 || code == 10008 || code == 1002;
}

bool RestClient::isSignInEndedCode(int code)
{
    return code == 401;
}

// Refuses control characters, tab included, since a line break in a value would begin a new header
// line.
bool RestClient::isSafeHeaderValue(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// The third argument is ignored.
int RestClient::clientRequest(RestRequest *request, RestResponse *response, int)
{
    return clientRequest(request, response);
}

// Blocks the calling thread until the exchange ends and returns the HTTP status, or 0 when none
// was received. The outcome itself is in response, because a call with status 200 can still have
// failed.
int RestClient::clientRequest(RestRequest *request, RestResponse *response)
{
    // Values from replies (tokens) end up in these headers; the value itself is a secret and
    // stays out of the log.
    if (!isSafeHeaderValue(request->getAuthorization())
        || !isSafeHeaderValue(request->getContentType())) {
        logmanager::instance()->logInfo(
            QStringLiteral("rest: request with a control character in a header not sent: ")
            + request->getURL());
        // Reported like a failed transfer: the error value is 202, which gives the request error
        // text. parserRespose() is not run on this path.
        response->setStatus(false);
        response->setErrorInfo(
            transportErrorText(QNetworkReply::ContentOperationNotPermittedError));
        return 0;
    }
    QNetworkRequest networkRequest(
        QUrl(request->getURL() + request->getGetFields(), QUrl::TolerantMode));
    const QString contentType = request->getContentType();
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
        contentType.isEmpty() ? QByteArray("application/x-www-form-urlencoded")
                              : contentType.toUtf8());
    // Sent on every request, with an empty value when there is no authorization.
    const QByteArray authorization = request->getAuthorization().toUtf8();
    // A null value would remove the header instead of sending it empty, hence the explicit empty
    // array.
    networkRequest.setRawHeader(
        "Authorization", authorization.isNull() ? QByteArray("") : authorization);
    applyCaFile(networkRequest);

    QEventLoop loop;
    QNetworkReply *reply = nullptr;
    // The get fields are already in the URL for every method. Only POST chooses between JSON and
    // form body, by an exact match of the content type; PUT always sends the form.
    switch (request->getMethodType()) {
    case MethodPost:
        reply = m_manager->post(networkRequest,
            contentType == QLatin1String("application/json") ? request->jsonBody()
                                                             : request->formBody());
        break;
    case MethodPut:
        reply = m_manager->put(networkRequest, request->formBody());
        break;
    case MethodDelete:
        reply = m_manager->deleteResource(networkRequest);
        break;
    case MethodGet:
    default:
        reply = m_manager->get(networkRequest);
        break;
    }

    const qint64 maxBytes = settingInt("rest/maxReplyBytes", 8 * 1024 * 1024);
    // The limit covers the whole exchange, not a pause between packets: the default of 30 gives
    // 30000 ms.
    const int timeoutMs = settingInt("rest/timeoutSeconds", 30) * 1000;
    bool oversized = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
        [reply, maxBytes, &oversized](qint64 received, qint64 total) {
            // total is -1 while the length is unknown, so the running count is checked as well; a
            // declared length over the limit stops the transfer early.
            if (received > maxBytes || total > maxBytes) {
                // Set before abort(), which can emit finished at once and end the wait.
                oversized = true;
                reply->abort();
            }
        });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(timeoutMs);
    QTimer cancelPoll;
    // Setting the flag wakes no event loop, so a timer has to look at it.
    if (m_cancel) {
        QObject::connect(&cancelPoll, &QTimer::timeout, reply, [this, reply] {
            if (m_cancel->load())
                reply->abort();
        });
        cancelPoll.start(kCancelPollMs);
    }
    // A reply that has already finished will not emit finished again, so entering the loop could
    // wait forever. User input is held back while waiting, so that clicks do not re-enter the
    // caller.
    if (!reply->isFinished() && !(m_cancel && m_cancel->load()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Reached with an unfinished reply when the cancel flag was set before the loop could start.
    if (!reply->isFinished())
        reply->abort();
    deadline.stop();
    cancelPoll.stop();

    // A reply past the limit counts as cut off, however far the transfer had come.
    const int error = oversized ? int(QNetworkReply::OperationCanceledError) : int(reply->error());
    if (error == QNetworkReply::NoError) {
        response->setStatus(true);
    } else {
        response->setStatus(false);
        response->setErrorInfo(transportErrorText(error));
    }
    // Without an HTTP response the attribute is invalid and converts to 0.
    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response->setStatusCode(statusCode);

    // An aborted transfer (oversized, late or cancelled) keeps no partial body.
    const QByteArray body = oversized || error == QNetworkReply::OperationCanceledError
        ? QByteArray()
        : reply->readAll().left(int(maxBytes));
    // The text ends at the first zero byte while the streams keep the full body: of "ab", a zero
    // and "cd", the content is "ab" and the streams hold all five bytes.
    const int zero = body.indexOf('\0');
    response->setContent(QString::fromUtf8(zero < 0 ? body : body.left(zero)));
    response->setStreams(body);

    // Remembered before parsing, which may change the status; it decides below whether a transport
    // error text must be kept.
    const bool transportOk = response->getStatus();
    response->parserRespose();
    // Only a JSON envelope can say that a call succeeded, and a server code other than 0 says
    // it did not, unless the envelope says otherwise in "success" itself.
    if (!hasEnvelope(body)) {
        // An HTML page with status 200 gets the malformed reply text, while one with status 404
        // keeps its request error text.
        response->setStatus(false);
        if (transportOk)
            response->setErrorInfo(malformedReplyText());
    } else if (response->code != 0 && !hasSuccessMember(body)) {
        // A code of 5 without "success" fails here; with a boolean "success" the status is left as
        // it stood after parsing.
        response->setStatus(false);
    }

    // Checked for failed calls too, since such a code matters whatever the status says.
    if (isForcedLogoutCode(response->code)) {
        logmanager::instance()->logInfo(
            QStringLiteral("restsdk 触发互踢下线，触发url:") + request->getURL());
        EventManager::instance()->post(new TokenNotRecognizedEvent);
    }

    // Cuts the reply off from the local loop before it is deleted, so nothing it emits on the way
    // out reaches the loop or the size check.
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    delete reply;
    return statusCode;
}

} // namespace Viroz

#include "moc_restclient.cpp"
