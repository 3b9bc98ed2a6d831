#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace Viroz {

enum RequestMethodType : qint32 {
    MethodPost = 0,
    MethodGet = 1,
    MethodPut = 2,
    MethodDelete = 3,
};

// What one REST call sends. Subclasses set the URL in their constructor and add their body
// fields in packageParam(). Fields are kept as key/value pairs and only turned into a body by
// formBody() or jsonBody(), each with its own escaping, so no value can add or change a field.
class RestRequest
{
public:
    RestRequest() = default;
    virtual ~RestRequest() = default;

    // Subclasses call the base first, then may set the content type, then add their fields.
    virtual void packageParam() { }

    QString getMethod() const { return method; }
    void setMethod(const QString &value) { method = value; }
    QString getURL() const { return URL; }
    void setURL(const QString &value) { URL = value; }
    QString getRequestURL() const { return requestURL; }
    void setRequestURL(const QString &value) { requestURL = value; }
    QString getGetFields() const { return getFields; }
    // The fields as key=value pairs joined by "&", keys and values percent-encoded.
    QString getPostFields() const;
    QString getAuthorization() const { return authorization; }
    void setAuthorization(const QString &value) { authorization = value; }
    QString getContentType() const { return contentType; }
    void setContentType(const QString &value) { contentType = value; }
    RequestMethodType getMethodType() const { return methodType; }
    void setMethodType(RequestMethodType value) { methodType = value; }

    // Appends a body field. In a JSON body a short digit run travels as a number (see
    // jsonBody()); everything else as a string.
    void addField(const QString &key, const QString &value);
    void addField(const QString &key, qint64 value) { addField(key, QString::number(value)); }
    // Appends a field that a JSON body carries as a nested object.
    void addObjectField(const QString &key, const QJsonObject &value);

    // application/x-www-form-urlencoded: every key and value percent-encoded (RFC 3986
    // unreserved characters kept).
    QByteArray formBody() const;
    // A flat JSON object of the fields, in order, written by a JSON writer. A value that is a
    // non-empty run of ASCII digits travels as a number when it reads as at most 999999, or
    // when it does not fit a signed 32-bit integer (an 11-digit phone number, a millisecond
    // time); a run with a leading zero, one from 1000000 to 2147483647 and any other value
    // travel as strings.
    QByteArray jsonBody() const;

    // The digit rule of jsonBody() for one value.
    static bool travelsAsNumber(const QString &value);

protected:
    QString method;
    QString URL;
    QString requestURL;
    QString getFields;
    QString authorization;
    QString contentType;
    RequestMethodType methodType = MethodPost;

private:
    struct Field
    {
        QString key;
        QString value;
        QJsonObject object;
        bool isObject = false;
    };
    QList<Field> m_fields;
};

} // namespace Viroz
