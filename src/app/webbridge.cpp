#include "webbridge.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/timedlogsummary.h"
#include "core/tracelog.h"
#include "domain/accountticket.h"
#include "widgets/webcontent.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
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

bool isBeacon(const QUrl &url)
{
    return url.scheme().compare(QLatin1String(WebBridge::kBeaconScheme), Qt::CaseInsensitive) == 0;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// What a log line may show of an address: no user, query or fragment, and not too long.
QString shown(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).left(120);
}

// What the bridge refuses, each kind a page can ask for as often as it likes.
enum Refusal {
    RefusedCall, // a bridge call of a frame off the site
    RefusedLoad, // a navigation off the site
    RefusedForeignWindow, // a window asked by a page off the site
    RefusedUnaskedWindow, // a window of another site that no click asked for
    RefusedWindowAddress, // a window of no web address
    RefusalKinds
};

// In the log every view's bridge together writes the first refusal of each kind in a period out
// in full and sums the others up at its end, as the pages' console lines are.
TimedLogSummary *refusals()
{
    static QPointer<TimedLogSummary> summary;
    if (!summary) {
        summary = new TimedLogSummary(
            RefusalKinds,
            [](const QVector<int> &counted, qint64 elapsedMs) {
                static const char *const names[RefusalKinds]
                    = { "bridge calls", "loads", "windows of other sites' pages",
                          "windows no click asked for", "windows of no web address" };
                QStringList parts;
                int total = 0;
                for (int kind = 0; kind < counted.size() && kind < RefusalKinds; ++kind) {
                    if (counted.at(kind) == 0)
                        continue;
                    parts << QStringLiteral("%1 %2")
                                 .arg(counted.at(kind))
                                 .arg(QLatin1String(names[kind]));
                    total += counted.at(kind);
                }
                qWarning().noquote()
                    << QStringLiteral("WebBridge: refused %1 more in the last %2 s, not written "
                                      "out one by one: %3")
                           .arg(total)
                           .arg(double(elapsedMs) / 1000, 0, 'f', 1)
                           .arg(parts.join(QStringLiteral(", ")));
            },
            QCoreApplication::instance());
    }
    return summary;
}

// True when the refusal is written out in full; otherwise it is counted.
bool writtenOut(Refusal kind)
{
    return refusals()->note(kind);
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

bool WebBridge::isTrustedFrame(const QUrl &frameOrigin, const QUrl &pageUrl) const
{
    // The frame's origin carries no path: its scheme, host and port must be the site's. Frames
    // load only addresses under the web base, so that is where such a frame is.
    if (!isTrustedPage(pageUrl) || !frameOrigin.isValid() || !frameOrigin.userInfo().isEmpty())
        return false;
    return frameOrigin.scheme().compare(m_webBase.scheme(), Qt::CaseInsensitive) == 0
        && frameOrigin.host().compare(m_webBase.host(), Qt::CaseInsensitive) == 0
        && WebContent::portOf(frameOrigin) == WebContent::portOf(m_webBase);
}

QString WebBridge::contentSecurityPolicy() const
{
    if (!m_webBase.isValid() || m_webBase.host().isEmpty())
        return QStringLiteral("connect-src 'none'");
    const bool secure
        = m_webBase.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QString path = m_webBase.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Encoded so that nothing in the setting's path (a space, a semicolon) ends the source or
    // the directive; the browser compares decoded paths.
    const QString place = QStringLiteral("://")
        + m_webBase.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded)
        + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    return QStringLiteral("connect-src %1%2 %3%2 data: blob:")
        .arg(secure ? QStringLiteral("https") : QStringLiteral("http"), place,
            secure ? QStringLiteral("wss") : QStringLiteral("ws"));
}

WebBridge::Answer WebBridge::handlePrompt(
    const QUrl &pageUrl, const QString &prompt, const QString &defaultText)
{
    return handlePrompt(pageUrl, pageUrl, prompt, defaultText);
}

WebBridge::Answer WebBridge::handlePrompt(
    const QUrl &frameOrigin, const QUrl &pageUrl, const QString &prompt, const QString &defaultText)
{
    const QString function = prompt.trimmed();
    const bool known = function == QLatin1String("getAccountInfo")
        || function == QLatin1String("refreshToken") || function == QLatin1String("selectStock")
        || function == QLatin1String("thirdLogin");
    if (!known) {
        qCDebug(lcTrace) << "WebBridge: unknown call" << function.left(64);
        return { false, QString() };
    }
    // The client's own pages only: a foreign page, or a frame of the site inside one, gets no
    // account, starts no token refresh and opens no security.
    if (!isTrustedFrame(frameOrigin, pageUrl)) {
        if (writtenOut(RefusedCall))
            qWarning().noquote() << "WebBridge:" << function << "refused to a frame of"
                                 << shown(frameOrigin) << "in" << shown(pageUrl);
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

bool WebBridge::followBeacon(const QUrl &url)
{
    if (!isBeacon(url))
        return false;
    if (url.host().compare(QLatin1String("stock"), Qt::CaseInsensitive) == 0) {
        const QString code
            = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        if (!code.isEmpty())
            emit signalStockCode(code);
    }
    return true;
}

bool WebBridge::acceptNavigation(const QUrl &url)
{
    return !isBeacon(url) && isTrustedPage(url);
}

bool WebBridge::acceptNavigation(const QUrl &url, const QUrl &pageUrl, NavigationCause cause)
{
    const bool fromSite = isTrustedPage(pageUrl);
    if (isBeacon(url)) {
        // The page's own call, never a place to go.
        if (fromSite)
            followBeacon(url);
        return false;
    }
    if (isTrustedPage(url))
        return true;
    // An empty frame of the page, which takes the page's origin and brings nothing of its own.
    const QString address = url.toString();
    if (address == QLatin1String("about:blank") || address == QLatin1String("about:srcdoc"))
        return true;
    if (cause == NavigationCause::UserClick && fromSite && isWebAddress(url)) {
        WebContent::openInDesktopBrowser(url);
        return false;
    }
    if (writtenOut(RefusedLoad))
        qWarning().noquote() << "WebBridge: refused to load" << shown(url);
    return false;
}

void WebBridge::requestNewWindow(const QUrl &url, const QUrl &pageUrl, NavigationCause cause)
{
    if (!isTrustedPage(pageUrl)) {
        if (writtenOut(RefusedForeignWindow))
            qWarning().noquote() << "WebBridge: refused a window of" << shown(url) << "to"
                                 << shown(pageUrl);
        return;
    }
    if (followBeacon(url))
        return;
    // Another site opens only as the user's click on its link opens it in the page itself.
    if (!isTrustedPage(url) && cause != NavigationCause::UserClick) {
        if (writtenOut(RefusedUnaskedWindow))
            qWarning().noquote() << "WebBridge: refused a window of" << shown(url)
                                 << "that no click of the user's asked for";
        return;
    }
    requestNewWindow(url);
}

void WebBridge::requestNewWindow(const QUrl &url)
{
    if (!isWebAddress(url)) {
        if (!url.isEmpty() && writtenOut(RefusedWindowAddress))
            qWarning().noquote() << "WebBridge: refused a window of" << shown(url);
        return;
    }
    emit signalCallbackFinish(url.toString());
}

void WebBridge::setRefusalSummaryPeriod(int milliseconds)
{
    refusals()->setPeriod(milliseconds);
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
