#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QNetworkAccessManager;

namespace Viroz {

class RestRequest;
class RestResponse;

// Performs one REST call at a time, blocking the calling thread in a local event loop. Made,
// used and deleted on one worker thread; every call goes out on its own network access
// manager, so nothing (cookies, connections) outlives the client.
//
// Each call is bounded: it gives up after the deployment setting rest/timeoutSeconds and as
// soon as the body passes rest/maxReplyBytes, and when the cancel flag is raised.
class RestClient : public QObject
{
    Q_OBJECT

public:
    explicit RestClient(QObject *parent = nullptr);
    ~RestClient() override;

    // Sends request, fills response (transport result, status code, body), lets it parse the
    // body and returns the HTTP status code (0 without one). A reply whose server code means
    // that the account signed in elsewhere posts the forced-logout event. A request whose
    // authorization or content type is no safe header value is not sent: it fails at once. The
    // caller keeps both objects.
    int clientRequest(RestRequest *request, RestResponse *response);
    // The extra argument is kept for callers of the older interface; it has no effect.
    int clientRequest(RestRequest *request, RestResponse *response, int unused);

    // Checked while a call waits; raising it ends the call as a network error.
    void setCancelFlag(const std::atomic_bool *flag) { m_cancel = flag; }

    // The text for the user of a QNetworkReply::NetworkError value; empty for 0.
    static QString transportErrorText(int error);
    // The text of a body that is not a JSON envelope.
    static QString malformedReplyText();
    // A JSON object with one of the envelope's members ("code", "success", "ret").
    static bool hasEnvelope(const QByteArray &body);
    static bool isForcedLogoutCode(int code);
    // The server's code for a sign-in that has ended: a refresh token it no longer renews (spent,
    // expired, or its session ended by a password reset elsewhere). Unlike the plain failure, no
    // passing fault: the user has to sign in again.
    static bool isSignInEndedCode(int code);
    // Whether text may travel as an HTTP header value: no control character (one could end the
    // header and start another).
    static bool isSafeHeaderValue(const QString &text);

private:
    QNetworkAccessManager *m_manager = nullptr;
    const std::atomic_bool *m_cancel = nullptr;
};

} // namespace Viroz
