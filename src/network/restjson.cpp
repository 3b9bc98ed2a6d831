/*
 * Reads single members of a reply object with a fixed fallback in place of an error, so a parser
 * need not test for a missing, null or wrongly typed member first.
 */
#include "network/restjson.h"

#include <QJsonValue>

namespace Viroz::RestJson {

QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

qint32 textToInt(const QJsonObject &object, const QString &key)
{
    bool ok = false;
    const qint32 result = text(object, key).toInt(&ok, 10);
    return ok ? result : 0;
}

qint64 textToInt64(const QJsonObject &object, const QString &key)
{
    bool ok = false;
    const qint64 result = text(object, key).toLongLong(&ok, 10);
    return ok ? result : 0;
}

qint32 integer(const QJsonObject &object, const QString &key)
{
    // toInt() gives the default for 1.5 or 3000000000 instead of rounding or wrapping.
    return object.value(key).toInt(0);
}

double number(const QJsonObject &object, const QString &key)
{
    return object.value(key).toDouble(0);
}

bool boolean(const QJsonObject &object, const QString &key)
{
    return object.value(key).toBool(false);
}

QJsonObject object(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

bool codeIsZero(const QJsonObject &object)
{
    const QJsonValue code = object.value(QStringLiteral("code"));
    // A missing code is undefined, not a double, so it does not count as zero here, although
    // integer() reads it as 0.
    return code.isDouble() && code.toDouble() == 0;
}

} // namespace Viroz::RestJson
