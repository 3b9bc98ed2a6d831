#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Viroz {

// What came back from one REST call. RestClient fills the transport fields and then calls
// parserRespose(); subclasses call the base parser first and then read their payload.
class RestResponse
{
public:
    RestResponse() = default;
    virtual ~RestResponse() = default;

    // Reads "errorMsg" into errorInfo and "code" into code when the body is JSON.
    virtual void parserRespose();
    // Deletes the records a receiver would have taken over; called instead of handing the
    // reply to a receiver when nothing is connected.
    virtual void discardPayload() { }

    QString getContent() const { return content; }
    void setContent(const QString &value) { content = value; }
    QString getErrorInfo() const { return errorInfo; }
    void setErrorInfo(const QString &value) { errorInfo = value; }
    int getStatusCode() const { return statusCode; }
    void setStatusCode(int value) { statusCode = value; }
    QByteArray getStreams() const { return streams; }
    void setStreams(const QByteArray &value) { streams = value; }
    bool getStatus() const { return status; }
    void setStatus(bool value) { status = value; }

    // The server code of the envelope; 0 when there is none.
    qint32 code = 0;

protected:
    // The body as a JSON object; false (and an empty object) when it is not JSON. An array
    // document gives an empty object.
    bool bodyObject(QJsonObject &object) const;
    // The common envelope steps of most replies: status from "success" and, unless "code" is
    // the number 0, errorInfo from "msg". Returns whether "code" is the number 0.
    bool readEnvelope(const QJsonObject &object, bool readMessage = true);

    QString content;
    QString errorInfo;
    qint32 statusCode = 0;
    QByteArray streams;
    bool status = false;
};

} // namespace Viroz
