#include "webbridge.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/constants.h"
#include "domain/accountticket.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace Viroz {

namespace {

const QString kBeaconScheme = QStringLiteral("beacon");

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
    if (!m_webBase.isValid() || m_webBase.host().isEmpty() || !url.isValid())
        return false;
    if (url.scheme().compare(m_webBase.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(m_webBase.host(), Qt::CaseInsensitive) != 0
        || url.port(-1) != m_webBase.port(-1) || !url.userInfo().isEmpty())
        return false;
    QString basePath = m_webBase.path();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    // Compared on the decoded, normalised path, so "/base/../other" cannot pass as "/base/".
    const QString path = QUrl(url.adjusted(QUrl::NormalizePathSegments)).path();
    return path.startsWith(basePath) || path + QLatin1Char('/') == basePath;
}

WebBridge::Answer WebBridge::handlePrompt(
    const QUrl &pageUrl, const QString &prompt, const QString &defaultText)
{
    const QString function = prompt.trimmed();
    if (function == QLatin1String("getAccountInfo")) {
        if (!isTrustedPage(pageUrl)) {
            qWarning() << "WebBridge: account refused to" << pageUrl.toString(QUrl::RemoveQuery);
            return { true, QString() };
        }
        return { true, accountJson(currentAccount(), currentTicket()) };
    }
    if (function == QLatin1String("refreshToken")) {
        emit signalRefreshToken(argument(defaultText, { QStringLiteral("callbackId") }));
        return { true, QString() };
    }
    if (function == QLatin1String("selectStock")) {
        const QString code = argument(defaultText,
            { QStringLiteral("code"), QStringLiteral("secCode"), QStringLiteral("id") });
        if (!code.isEmpty())
            emit signalStockCode(code);
        return { true, QString() };
    }
    qDebug() << "WebBridge: unknown call" << function.left(64);
    return { false, QString() };
}

bool WebBridge::acceptNavigation(const QUrl &url)
{
    if (url.scheme().compare(kBeaconScheme, Qt::CaseInsensitive) != 0)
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
