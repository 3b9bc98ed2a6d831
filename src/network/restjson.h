#pragma once

#include <QJsonObject>
#include <QString>

namespace Viroz::RestJson {

// Readings of one member of a reply object. None fails on a wrong JSON type.

// The value when it is a JSON string, else empty.
QString text(const QJsonObject &object, const QString &key);
// A JSON string read as a base-10 integer; 0 for any other type, a malformed text or one
// outside the 32-bit range.
qint32 textToInt(const QJsonObject &object, const QString &key);
qint64 textToInt64(const QJsonObject &object, const QString &key);
// A JSON number with a whole value that fits 32 bits, else 0.
qint32 integer(const QJsonObject &object, const QString &key);
// A JSON number, else 0.
double number(const QJsonObject &object, const QString &key);
// A JSON boolean, else false.
bool boolean(const QJsonObject &object, const QString &key);
// A JSON object, else an empty one.
QJsonObject object(const QJsonObject &object, const QString &key);
// "code" is the JSON number 0 (a string "0" is not).
bool codeIsZero(const QJsonObject &object);

} // namespace Viroz::RestJson
