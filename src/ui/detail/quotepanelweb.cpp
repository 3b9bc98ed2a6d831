// The web pages of the detail page: the strategy advisor's page, the windows its pages open,
// and the access-token refresh they ask for.

#include "ui/detail/quotepanel.h"

#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/logmanager.h"
#include "core/tokennotrecognizedevent.h"
#include "core/tokenrefreshedevent.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/restclient.h"
#include "network/tokenrefresh.h"
#include "ui/detail/weblinks.h"
#include "widgets/webcontent.h"
#include "widgets/webpanel.h"
#include "widgets/windowfit.h"

#include <QDialog>

#include <memory>

namespace Viroz {

namespace {

constexpr int kAdvisorWidth = 1200;
constexpr int kAdvisorHeight = 800;

} // namespace

void QuotePanel::connectPageSignals(WebContent *view, bool advisor)
{
    if (advisor)
        connect(view, &WebContent::signalCallbackFinish, this, &QuotePanel::slotLoadFinished);
    connect(view, &WebContent::signalCallbackFinish, this, &QuotePanel::webkitOpenWindow);
    view->setOpensWindows(true);
    connect(view, &WebContent::signalRefreshToken, this, &QuotePanel::needRefreshToken);
    connect(view, &WebContent::signalStockCode, this, &QuotePanel::receiveStockCode);
}

void QuotePanel::openMasterWebPage()
{
    const QString address = WebLinks::advisorAddress(CacheManager::instance()->webBaseUrl);
    if (!advisorWindow) {
        auto *window = new QDialog(this);
        window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
        WindowFit::fitToScreen(window, this, QSize(kAdvisorWidth, kAdvisorHeight), true);
        advisorWindow = window;
    }
    // One view for the window's life; each opening loads the page afresh.
    if (!advisorWebView) {
        advisorWebView = WebContent::create(advisorWindow);
        if (advisorWebView)
            connectPageSignals(advisorWebView, true);
    }
    if (advisorWebView) {
        advisorWebView->resize(advisorWindow->size());
        advisorWebView->loadRequest(address);
    }
    advisorWindow->show();
    advisorWindow->raise();
}

void QuotePanel::slotLoadFinished(const QString &url)
{
    const QStringList codes = WebLinks::securitiesOnSite(url);
    for (const QString &code : codes)
        emit receiveCode(code);
}

void QuotePanel::webkitOpenWindow(const QString &url)
{
    // Only the client's own site opens in the client; anything else is the desktop browser's.
    if (WebContent::openOffSite(QUrl(url)))
        return;
    for (int i = webWindows.size() - 1; i >= 0; --i) {
        if (WebLinks::sameAddress(webWindows.at(i)->url(), url)) {
            webWindows.at(i)->raise();
            webWindows.at(i)->activateWindow();
            return;
        }
    }
    WebContent *view = WebContent::create(this);
    auto *window = new WebPanel;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setUrl(url);
    window->setMinimumSize(1000, 700);
    WindowFit::fitToScreen(window, this, QSize(1000, 700));
    if (view) {
        window->setCentralWidget(view);
        view->loadRequest(url);
        connectPageSignals(view, false);
    }
    window->show();
    connect(window, &WebPanel::windowDidClose, this, &QuotePanel::closeOpenWindow);
    webWindows.append(window);
}

void QuotePanel::closeOpenWindow(QString)
{
    // The window that closed, not one whose address looks like it.
    webWindows.removeAll(qobject_cast<WebPanel *>(sender()));
}

void QuotePanel::needRefreshToken(const QString &callbackId)
{
    tokenCallbackId = callbackId;
    refreshCode();
}

void QuotePanel::receiveStockCode(const QString &code)
{
    emit receiveCode(code);
}

void QuotePanel::refreshCode()
{
    if (oauthThread)
        return;
    oauthThread = TokenRefresh::newThread();
    connect(oauthThread, &OAuthThread::oauthResults, this, &QuotePanel::authCodeSuccess);
    connect(oauthThread, &QThread::finished, this, &QuotePanel::loginThreadFinished);
    oauthThread->start(QThread::InheritPriority);
}

void QuotePanel::authCodeSuccess(OAuthRsp *reply)
{
    // The reply is this page's to free once read.
    const std::unique_ptr<OAuthRsp> owned(reply);
    if (!reply)
        return;
    if (RestClient::isForcedLogoutCode(reply->code)) {
        if (forcedLogoutPosted || m_closing)
            return;
        forcedLogoutPosted = true;
        logmanager::instance()->logInfo(QStringLiteral("QuotePanel 触发互踢下线"));
        EventManager::instance()->post(new TokenNotRecognizedEvent);
        return;
    }
    // Taken even while the page closes: the tokens are the session's, and so is its end.
    if (TokenRefresh::take(oauthThread, *reply) != TokenRefresh::Outcome::Renewed || m_closing)
        return;
    logmanager::instance()->logInfo(QStringLiteral("QuotePanel更新token"));
    EventManager::instance()->post(new TokenRefreshedEvent);
}

void QuotePanel::loginThreadFinished()
{
    if (!oauthThread)
        return;
    disconnect(oauthThread, &OAuthThread::oauthResults, this, &QuotePanel::authCodeSuccess);
    disconnect(oauthThread, &QThread::finished, this, &QuotePanel::loginThreadFinished);
    // finished() comes just before run() returns: the object goes once the thread has stopped.
    oauthThread->deleteLater();
    oauthThread = nullptr;
}

} // namespace Viroz
