#include "localserver/rest/restbody.h"

#include "localserver/http/httprequestreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVector>

namespace Viroz {

namespace {

// The media type of a Content-Type header, without its parameters, in lower case.
QByteArray mediaType(const QByteArray &contentType)
{
    const int semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

// Decodes a form's key or value, which starts at offset of the body; false when a percent sign is
// not followed by two hexadecimal digits or the bytes are no UTF-8 text.
bool decodeFormPart(const QByteArray &part, int offset, QString *text, QString *reason)
{
    QByteArray bytes;
    bytes.reserve(part.size());
    for (int i = 0; i < part.size(); ++i) {
        if (part.at(i) != '%') {
            bytes += part.at(i);
            continue;
        }
        const int high = i + 1 < part.size() ? hexDigitValue(part.at(i + 1)) : -1;
        const int low = i + 2 < part.size() ? hexDigitValue(part.at(i + 2)) : -1;
        if (high < 0 || low < 0) {
            *reason = QStringLiteral("请求体不是有效的表单：第 %1 字节的 % 后不是两位十六进制数")
                          .arg(offset + i);
            return false;
        }
        bytes += char(high * 16 + low);
        i += 2;
    }
    *text = QString::fromUtf8(bytes);
    // Bytes that are no UTF-8 come back changed (each as a replacement character).
    if (text->toUtf8() != bytes) {
        *reason = QStringLiteral("请求体不是有效的表单：第 %1 字节起的文字不是 UTF-8").arg(offset);
        return false;
    }
    return true;
}

// The members of every object in value, however deep; without recursion, as deep as the reader
// goes on a worker's small stack.
qsizetype memberCount(const QJsonValue &value)
{
    qsizetype members = 0;
    QVector<QJsonValue> pending { value };
    while (!pending.isEmpty()) {
        const QJsonValue next = pending.takeLast();
        if (next.isObject()) {
            const QJsonObject object = next.toObject();
            members += object.size();
            for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                pending.append(it.value());
        } else if (next.isArray()) {
            const QJsonArray array = next.toArray();
            for (const QJsonValue &element : array)
                pending.append(element);
        }
    }
    return members;
}

// The colons outside strings of JSON text that was read: one for each member of each object.
qsizetype memberSeparators(const QByteArray &json)
{
    qsizetype colons = 0;
    bool inString = false;
    for (int i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ':') {
            ++colons;
        }
    }
    return colons;
}

} // namespace

RestBody RestBody::read(Content content, const QByteArray &contentType, const QByteArray &body)
{
    RestBody read;
    if (body.isEmpty())
        return read;
    const QByteArray type = mediaType(contentType);
    const bool json = content == Content::Json;
    if (!type.isEmpty()
        && type != (json ? "application/json" : "application/x-www-form-urlencoded")) {
        read.m_status = 415;
        read.m_reason = json ? QStringLiteral("不支持的请求格式，请以 JSON 发送")
                             : QStringLiteral("不支持的请求格式，请以表单发送");
        return read;
    }
    read.m_status = 400;
    if (!json) {
        read.m_reason = readForm(body, &read.m_form);
        if (read.m_reason.isEmpty())
            read.m_status = 0;
        else
            read.m_form.clear();
        return read;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::IllegalNumber) {
        read.m_badNumber = true;
        read.m_reason = QStringLiteral("参数错误");
    } else if (error.error != QJsonParseError::NoError) {
        read.m_reason = QStringLiteral("请求体不是有效的 JSON：第 %1 字节处 %2")
                            .arg(error.offset)
                            .arg(error.errorString());
    } else if (!document.isObject()) {
        read.m_reason = QStringLiteral("请求体不是 JSON 对象");
    } else if (memberCount(document.object()) != memberSeparators(body)) {
        // The reader keeps the last member of a name: a key sent twice would be read one way
        // here and perhaps the other way by whatever checked the body before.
        read.m_reason = QStringLiteral("请求体的同一 JSON 对象中有重复的键");
    } else {
        read.m_status = 0;
        read.m_json = document.object();
    }
    return read;
}

QString RestBody::readForm(const QByteArray &body, QHash<QString, QString> *form)
{
    int offset = 0;
    for (const QByteArray &part : body.split('&')) {
        const int equals = part.indexOf('=');
        // A part without a value names nothing the token endpoint reads.
        if (equals >= 0) {
            QString key;
            QString value;
            QString reason;
            if (!decodeFormPart(part.left(equals), offset, &key, &reason)
                || !decodeFormPart(part.mid(equals + 1), offset + equals + 1, &value, &reason))
                return reason;
            // As with JSON: a key sent twice could have been checked by its first value before
            // it came here, and be read here by its last.
            if (form->contains(key))
                return QStringLiteral("请求体的表单中有重复的键");
            form->insert(key, value);
        }
        offset += part.size() + 1;
    }
    return QString();
}

} // namespace Viroz
