#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace Viroz {

// A REST request's body, read as the content its path takes: the token endpoint's a form
// (application/x-www-form-urlencoded), every other path's a JSON object. Every handler reads its
// request from here, so that a body is read one way only: what cannot be read as the content its
// path takes is refused, with the reason, rather than taken for an empty request and answered
// from defaults. An empty body is no content, on any path; a body sent without a content type is
// read as its path's; a JSON object or a form that names a key twice is refused, not read by
// its last.
// Bounded by the body: the JSON reader gives up past its nesting limit.
class RestBody
{
public:
    enum class Content { Json, Form };

    // Reads body, sent as contentType (the header's value, empty when none came), as content.
    static RestBody read(Content content, const QByteArray &contentType, const QByteArray &body);

    // 0 when the body was read; else the status to answer with (400, or 415 for a body sent as
    // a content the path does not take) and reason() says why.
    int status() const { return m_status; }
    // For the answer's "msg".
    QString reason() const { return m_reason; }
    // A JSON number the reader cannot take (beyond any double, or malformed): refused as a
    // parameter out of its member's range is.
    bool badNumber() const { return m_badNumber; }

    // The JSON object read, or an empty one.
    const QJsonObject &json() const { return m_json; }
    // The form's fields, each key and value percent-decoded once.
    const QHash<QString, QString> &form() const { return m_form; }

private:
    // Why a body cannot be read as a form; empty when it can, with the fields in form.
    static QString readForm(const QByteArray &body, QHash<QString, QString> *form);

    int m_status = 0;
    QString m_reason;
    bool m_badNumber = false;
    QJsonObject m_json;
    QHash<QString, QString> m_form;
};

} // namespace Viroz
