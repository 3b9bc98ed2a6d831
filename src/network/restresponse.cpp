/*
 * Turns the raw body into the common fields code, errorInfo and status. Subclass parsers run the
 * base parser first and then parse the body again for their payload; where readEnvelope() finds a
 * failure, errorInfo comes from "msg" instead of "errorMsg".
 */
#include "network/restresponse.h"

#include "network/restjson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace Viroz {

bool RestResponse::bodyObject(QJsonObject &object) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(streams, &error);
    if (error.error != QJsonParseError::NoError) {
        object = QJsonObject();
        return false;
    }
    object = document.object();
    return true;
}

void RestResponse::parserRespose()
{
    QJsonObject object;
    // An empty body is not valid JSON either; code and errorInfo then keep the values they had.
    if (!bodyObject(object))
        return;
    errorInfo = RestJson::text(object, QStringLiteral("errorMsg"));
    code = RestJson::integer(object, QStringLiteral("code"));
}

bool RestResponse::readEnvelope(const QJsonObject &object, bool readMessage)
{
    status = RestJson::boolean(object, QStringLiteral("success"));
    if (RestJson::codeIsZero(object))
        return true;
    if (readMessage)
        errorInfo = RestJson::text(object, QStringLiteral("msg"));
    return false;
}

} // namespace Viroz
