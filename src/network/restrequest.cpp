/*
 * Collects body fields in the order they are added and writes them as a form body or a flat JSON
 * object on demand. Each body is built afresh from the stored list, which stays as it was; a key
 * added twice appears twice.
 */
#include "network/restrequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace Viroz {

namespace {

// A JSON string literal of text, escaped by the JSON writer.
QByteArray jsonString(const QString &text)
{
    // A JSON document needs an array or object as its root, so the text is wrapped in an array and
    // the brackets are cut off: the 5 bytes of ["a"] leave the middle 3, "a".
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

void RestRequest::addField(const QString &key, const QString &value)
{
    m_fields.append(Field { key, value, QJsonObject(), false });
}

void RestRequest::addObjectField(const QString &key, const QJsonObject &value)
{
    m_fields.append(Field { key, QString(), value, true });
}

QString RestRequest::getPostFields() const
{
    return QString::fromLatin1(formBody());
}

QByteArray RestRequest::formBody() const
{
    QByteArray body;
    for (const Field &field : m_fields) {
        // Even a field with an empty key and value leaves "=", so an empty body means that no
        // field came before.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(field.key);
        body += '=';
        body += QUrl::toPercentEncoding(field.isObject
                ? QString::fromUtf8(QJsonDocument(field.object).toJson(QJsonDocument::Compact))
                : field.value);
    }
    return body;
}

bool RestRequest::travelsAsNumber(const QString &value)
{
    if (value.isEmpty())
        return false;
    // QChar::isDigit() would also accept digits of other scripts, which toLatin1() in jsonBody()
    // cannot carry.
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // A leading zero is not valid JSON in a number.
    if (value.size() > 1 && value.at(0) == QLatin1Char('0'))
        return false;
    bool fits = false;
    const int number = value.toInt(&fits);
    // 123456 fits and goes bare, 1000000 fits but is quoted, 13800000000 does not fit and goes
    // bare again.
    return !fits || number <= 999999;
}

QByteArray RestRequest::jsonBody() const
{
    QByteArray body("{");
    for (const Field &field : m_fields) {
        if (body.size() > 1)
            body += ',';
        body += jsonString(field.key);
        body += ':';
        if (field.isObject)
            body += QJsonDocument(field.object).toJson(QJsonDocument::Compact);
        else if (travelsAsNumber(field.value))
            body += field.value.toLatin1();
        else
            body += jsonString(field.value);
    }
    body += '}';
    return body;
}

} // namespace Viroz
