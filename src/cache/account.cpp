#include "cache/account.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Viroz {

namespace {

// text as the inside of a JSON string literal, so no value can end the string early.
QString escaped(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

} // namespace

QString Account::writeToJsonString() const
{
    return QStringLiteral("\"stAccountInfo\":{\"sAccessToken\":\"") + escaped(sAccessToken)
        + QStringLiteral("\", \"iAccountId\":") + QString::number(quint32(iAccountId))
        + QStringLiteral(", \"sUserNumber\": \"") + escaped(sUserNumber)
        + QStringLiteral("\", \"sUserName\":\"") + escaped(sUserName) + QStringLiteral("\"}");
}

} // namespace Viroz
