#include "webbridge.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/constants.h"
#include "domain/accountticket.h"
#include "widgets/webcontent.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace Viroz {

namespace {

// The argument of a bridge call: a JSON object's member, or the whole text when it is no object.
QString argument(const QString &defaultText, const QStringList &keys)
{
    const QJsonDocument document = QJsonDocument::fromJson(defaultText.toUtf8());
    if (!document.isObject())
        return defaultText.trimmed();
    const QJsonObject object = document.object();
    for (const QString &key : keys) {
        const QJsonValue value = object.value(key);
        if (value.isString())
            return value.toString();
        if (value.isDouble())
            return QString::number(value.toDouble(), 'f', 0);
    }
    return QString();
}

} // namespace

WebBridge::WebBridge(QObject *parent)
    : QObject(parent)
    , m_webBase(CacheManager::instance()->webBaseUrl)
    , m_ownAccount(true)
{ }

void WebBridge::setWebBaseUrl(const QUrl &base)
{
    m_webBase = base;
}

void WebBridge::setAccount(const Account *account, const AccountTicket *ticket)
{
    m_ownAccount = false;
    m_account = account;
    m_ticket = ticket;
}

const Account *WebBridge::currentAccount() const
{
    return m_ownAccount ? CacheManager::instance()->account : m_account;
}

const AccountTicket *WebBridge::currentTicket() const
{
    return m_ownAccount ? CacheManager::instance()->accountTicket : m_ticket;
}

bool WebBridge::isTrustedPage(const QUrl &url) const
{
    return WebContent::isUnderWebBase(url, m_webBase);
}

WebBridge::Answer WebBridge::handlePrompt(
    const QUrl &pageUrl, const QString &prompt, const QString &defaultText)
{
    const QString function = prompt.trimmed();
    const bool known = function == QLatin1String("getAccountInfo")
        || function == QLatin1String("refreshToken") || function == QLatin1String("selectStock")
        || function == QLatin1String("thirdLogin");
    if (!known) {
        qDebug() << "WebBridge: unknown call" << function.left(64);
        return { false, QString() };
    }
    // The client's own pages only: a foreign page gets no account, starts no token refresh and
    // opens no security.
    if (!isTrustedPage(pageUrl)) {
        qWarning() << "WebBridge:" << function << "refused to"
                   << pageUrl.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
        return { true, QString() };
    }
    if (function == QLatin1String("getAccountInfo"))
        return { true, accountJson(currentAccount(), currentTicket()) };
    if (function == QLatin1String("thirdLogin")) {
        emit signalThirdLogin(pageUrl, defaultText);
        return { true, QString() };
    }
    if (function == QLatin1String("refreshToken")) {
        emit signalRefreshToken(argument(defaultText, { QStringLiteral("callbackId") }));
        return { true, QString() };
    }
    const QString code = argument(
        defaultText, { QStringLiteral("code"), QStringLiteral("secCode"), QStringLiteral("id") });
    if (!code.isEmpty())
        emit signalStockCode(code);
    return { true, QString() };
}

bool WebBridge::acceptNavigation(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String(kBeaconScheme), Qt::CaseInsensitive) != 0)
        return true;
    if (url.host().compare(QLatin1String("stock"), Qt::CaseInsensitive) == 0) {
        const QString code
            = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        if (!code.isEmpty())
            emit signalStockCode(code);
    }
    return false;
}

void WebBridge::requestNewWindow(const QUrl &url)
{
    if (url.isEmpty())
        return;
    emit signalCallbackFinish(url.toString());
}

QString WebBridge::accountJson(const Account *account, const AccountTicket *ticket)
{
    QJsonObject info;
    info.insert(QStringLiteral("sAccessToken"), account ? account->sAccessToken : QString());
    info.insert(QStringLiteral("iAccountId"), double(account ? quint32(account->iAccountId) : 0u));
    info.insert(QStringLiteral("sUserNumber"), account ? account->sUserNumber : QString());
    info.insert(QStringLiteral("sUserName"), account ? account->sUserName : QString());
    QJsonObject ticketObject;
    ticketObject.insert(QStringLiteral("sTicket"), ticket ? ticket->sTicket : QString());
    QJsonObject root;
    root.insert(QStringLiteral("stAccountInfo"), info);
    root.insert(QStringLiteral("stAccountTicket"), ticketObject);
    root.insert(QStringLiteral("version"), APP_VERSION);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace Viroz

#include "moc_webbridge.cpp"
