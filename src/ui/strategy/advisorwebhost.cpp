/*
 * Connects an owner's web views to the client: opens windows for their links, passes on the
 * security codes they name, and hands them login details and access tokens by running scripts in
 * them. A view is wired up by attach, and views in opened windows go through it too, so their
 * links can open further windows. A token request starts an exchange on a thread; success is
 * posted as an event, and a listener such as AdvisorPanel then calls broadcastToken.
 */
#include "ui/strategy/advisorwebhost.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/logmanager.h"
#include "core/tokennotrecognizedevent.h"
#include "core/tokenrefreshedevent.h"
#include "domain/accountticket.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/restclient.h"
#include "network/tokenrefresh.h"
#include "ui/detail/weblinks.h"
#include "widgets/webcontent.h"
#include "widgets/webpanel.h"
#include "widgets/windowfit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace Viroz {

namespace {

constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 700;

// A text as a script string literal: quotes, backslashes, line breaks and "</script>" stay data.
QString scriptString(const QString &text)
{
    // A JSON document holds an array or object at its top, so the text travels in a one-element
    // array: a"b becomes ["a\"b"], 8 bytes, and mid(1, 6) leaves "a\"b" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // "[" + literal + "]"
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

AdvisorWebHost::AdvisorWebHost(QWidget *owner, const QString &logName)
    : QObject(owner)
    , m_owner(owner)
    , m_logName(logName)
{ }

AdvisorWebHost::~AdvisorWebHost()
{
    closeAll();
    if (m_pOAuthThread) {
        // The exchange is not waited for; the thread goes once it has stopped. It may have
        // stopped already, its end still queued for us and dropped with our connections: then
        // nothing would ever delete it.
        disconnect(m_pOAuthThread, nullptr, this, nullptr);
        connect(m_pOAuthThread, &QThread::finished, m_pOAuthThread, &QObject::deleteLater);
        // Tested after connecting, so a thread that ends between the two steps is still deleted; a
        // second deleteLater changes nothing.
        if (m_pOAuthThread->isFinished())
            m_pOAuthThread->deleteLater();
        m_pOAuthThread = nullptr;
    }
}

void AdvisorWebHost::attach(WebContent *view, bool loginOnLoad)
{
    if (!view)
        return;
    // Connected ahead of webkitOpenWindow on the same signal, and Qt calls slots in connection
    // order: the codes are emitted before a window opens.
    if (m_codesFromAddress)
        connect(view, &WebContent::signalCallbackFinish, this, &AdvisorWebHost::readCodes);
    connect(view, &WebContent::signalCallbackFinish, this, &AdvisorWebHost::webkitOpenWindow);
    view->setOpensWindows(true);
    connect(view, &WebContent::signalRefreshToken, this, &AdvisorWebHost::needRefreshToken);
    connect(view, &WebContent::signalStockCode, this, &AdvisorWebHost::receiveCode);
    if (loginOnLoad)
        connect(view, &WebContent::signalLoadFinished, this, &AdvisorWebHost::sendLogin);
}

void AdvisorWebHost::readCodes(const QString &url)
{
    const QStringList codes = WebLinks::securitiesOnSite(url);
    for (const QString &code : codes)
        emit receiveCode(code);
}

void AdvisorWebHost::webkitOpenWindow(const QString &url)
{
    if (url.isEmpty())
        return;
    // Only the client's own site opens in the client; anything else is the desktop browser's.
    if (WebContent::openOffSite(QUrl(url)))
        return;
    for (int i = m_openWindows.size() - 1; i >= 0; --i) {
        WebPanel *window = m_openWindows.at(i);
        if (WebLinks::sameAddress(window->url(), url)) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    WebContent *view = WebContent::create(m_owner);
    auto *window = new WebPanel;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setUrl(url);
    window->setMinimumSize(kWindowWidth, kWindowHeight);
    WindowFit::fitToScreen(window, m_owner, QSize(kWindowWidth, kWindowHeight));
    if (view) {
        window->setCentralWidget(view);
        // Attached before loading, so that the end of the load finds sendLogin connected.
        attach(view, m_windowLogin);
        view->loadRequest(url);
    }
    // The list holds plain pointers and the window deletes itself on close, so closeOpenWindow has
    // to drop the entry or the address search would read a deleted window.
    connect(window, &WebPanel::windowDidClose, this, &AdvisorWebHost::closeOpenWindow);
    m_openWindows.append(window);
    window->show();
}

void AdvisorWebHost::closeOpenWindow()
{
    // The window that closed, not one whose address looks like it.
    m_openWindows.removeAll(qobject_cast<WebPanel *>(sender()));
}

void AdvisorWebHost::closeAll()
{
    // Works on a copy with the list already emptied and the signals cut, so closing a window
    // cannot call back and change the list during the loop.
    const QList<WebPanel *> windows = m_openWindows;
    m_openWindows.clear();
    for (WebPanel *window : windows) {
        disconnect(window, nullptr, this, nullptr);
        window->close();
    }
}

void AdvisorWebHost::needRefreshToken(const QString &)
{
    // sender() is the view only while its signal is being handled. It is kept for refreshCode's
    // immediate answer; a real refresh reaches the views through broadcastToken.
    m_askingView = qobject_cast<WebContent *>(sender());
    refreshCode();
}

void AdvisorWebHost::refreshCode()
{
    // A set pointer means an exchange is under way. Its success is broadcast, so a second request
    // needs no thread of its own.
    if (m_pOAuthThread)
        return;
    // A page that asks again at once gets the token the last successful refresh brought.
    if (m_lastRefresh.isValid() && m_lastRefresh.elapsed() < m_refreshSpacingMs) {
        if (m_askingView)
            m_askingView->runPageScript(tokenScript(CacheManager::instance()->accessToken));
        return;
    }
    m_pOAuthThread = TokenRefresh::newThread();
    connect(m_pOAuthThread, &OAuthThread::oauthResults, this, &AdvisorWebHost::authCodeSuccess);
    connect(m_pOAuthThread, &QThread::finished, this, &AdvisorWebHost::loginThreadFinished);
    m_pOAuthThread->start(QThread::InheritPriority);
}

void AdvisorWebHost::authCodeSuccess(OAuthRsp *reply)
{
    // The reply is ours to free once read.
    const std::unique_ptr<OAuthRsp> owned(reply);
    if (!reply)
        return;
    if (RestClient::isForcedLogoutCode(reply->code)) {
        if (m_bLogoutPosted)
            return;
        m_bLogoutPosted = true;
        logmanager::instance()->logInfo(m_logName + QStringLiteral(" 触发互踢下线"));
        EventManager::instance()->post(new TokenNotRecognizedEvent);
        return;
    }
    // Needs m_pOAuthThread still set, so this must run before loginThreadFinished clears it. A
    // failed exchange leaves m_lastRefresh alone, and the next request may try again at once.
    if (TokenRefresh::take(m_pOAuthThread, *reply) != TokenRefresh::Outcome::Renewed)
        return;
    m_lastRefresh.start();
    EventManager::instance()->post(new TokenRefreshedEvent);
}

void AdvisorWebHost::loginThreadFinished()
{
    if (!m_pOAuthThread)
        return;
    disconnect(m_pOAuthThread, nullptr, this, nullptr);
    // finished() comes just before run() returns: the object goes once the thread has stopped.
    m_pOAuthThread->deleteLater();
    // Cleared whatever the exchange brought; otherwise refreshCode would turn away later requests.
    m_pOAuthThread = nullptr;
}

void AdvisorWebHost::broadcastToken(WebContent *pageView)
{
    const QString script = tokenScript(CacheManager::instance()->accessToken);
    for (WebPanel *window : qAsConst(m_openWindows)) {
        // A window without a view has no central widget; the cast then gives null and the window
        // is passed over.
        if (auto *view = qobject_cast<WebContent *>(window->centralWidget()))
            view->runPageScript(script);
    }
    if (pageView)
        pageView->runPageScript(script);
}

void AdvisorWebHost::sendLogin()
{
    auto *view = qobject_cast<WebContent *>(sender());
    const QString text = loginText();
    if (view && !text.isEmpty())
        view->runPageScript(loginScript(text));
}

QString AdvisorWebHost::tokenScript(const QString &token)
{
    // The page receives an object, not a string: token abc gives ReqWeb("refreshTokenSuccess",
    // {"token":"abc"}).
    QJsonObject data;
    data.insert(QStringLiteral("token"), token);
    return QStringLiteral("ReqWeb(\"refreshTokenSuccess\", ")
        + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))
        + QStringLiteral(")");
}

QString AdvisorWebHost::loginScript(const QString &loginText)
{
    // Here the page receives one string, even when the text is itself JSON: {"a":1} gives
    // getLoginInfo("{\"a\":1}").
    return QStringLiteral("getLoginInfo(") + scriptString(loginText) + QStringLiteral(")");
}

QString AdvisorWebHost::loginText()
{
    const CacheManager *cache = CacheManager::instance();
    // Both parts are required; callers take the empty text as nothing to send.
    if (!cache->account || !cache->accountTicket)
        return QString();
    return QStringLiteral("{") + cache->account->writeToJsonString() + QStringLiteral(",")
        + cache->accountTicket->writeToJsonString() + QStringLiteral("}");
}

} // namespace Viroz

#include "moc_advisorwebhost.cpp"
