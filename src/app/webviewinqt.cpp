#include "webviewinqt.h"

#include "webbridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Requests of the beacon scheme that were not stopped as navigations (a frame's source, a
// fetch): the bridge reads them and the request fails, so nothing is ever loaded from them.
class BeaconSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    BeaconSchemeHandler(Viroz::WebBridge *bridge, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_bridge(bridge)
    { }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (m_bridge)
            m_bridge->acceptNavigation(job->requestUrl());
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }

private:
    QPointer<Viroz::WebBridge> m_bridge;
};

// Hands the page's prompts, navigations and new windows to the bridge.
class BridgePage : public QWebEnginePage
{
public:
    BridgePage(Viroz::WebBridge *bridge, QWebEngineProfile *profile)
        : QWebEnginePage(profile, nullptr)
        , m_bridge(bridge)
    { }

protected:
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
        const QString &defaultValue, QString *result) override
    {
        // A frame of another origin inside a trusted page speaks for its own origin, not for
        // the page.
        const QUrl page = url();
        const bool samePlace = securityOrigin.scheme() == page.scheme()
            && securityOrigin.host() == page.host() && securityOrigin.port() == page.port();
        const Viroz::WebBridge::Answer answer
            = m_bridge->handlePrompt(samePlace ? page : securityOrigin, msg, defaultValue);
        if (result)
            *result = answer.text;
        // No dialog, whatever the page asks: an unknown call reads as a cancelled prompt.
        return answer.handled;
    }

    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!m_bridge->acceptNavigation(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

    // A page that wants a window of its own gets a throw-away page whose first navigation names
    // the address; the owner decides where to show it.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        auto *catcher = new QWebEnginePage(profile(), this);
        connect(catcher, &QWebEnginePage::urlChanged, this, [this, catcher](const QUrl &target) {
            if (!target.isEmpty() && target != QUrl(QStringLiteral("about:blank"))) {
                if (m_bridge->acceptNavigation(target))
                    m_bridge->requestNewWindow(target);
                catcher->deleteLater();
            }
        });
        return catcher;
    }

private:
    Viroz::WebBridge *m_bridge;
};

} // namespace

void WebViewInQt::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Viroz::WebContent::setFactory([](QWidget *parent) { return new WebViewInQt(parent); });
    if (!QWebEngineUrlScheme::schemeByName(QByteArray(Viroz::WebBridge::kBeaconScheme))
             .name()
             .isEmpty())
        return;
    QWebEngineUrlScheme scheme { QByteArray(Viroz::WebBridge::kBeaconScheme) };
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

WebViewInQt::WebViewInQt(QWidget *parent)
    : Viroz::WebContent(parent)
    , m_bridge(new Viroz::WebBridge(this))
    , m_view(new QWebEngineView(this))
    , m_loadTimer(new QTimer(this))
{
    // Each view's pages get a profile of their own, so the beacon requests of a page reach the
    // bridge of its own view.
    auto *profile = new QWebEngineProfile(this);
    if (!QWebEngineUrlScheme::schemeByName(QByteArray(Viroz::WebBridge::kBeaconScheme))
             .name()
             .isEmpty())
        profile->installUrlSchemeHandler(QByteArray(Viroz::WebBridge::kBeaconScheme),
            new BeaconSchemeHandler(m_bridge, profile));
    auto *page = new BridgePage(m_bridge, profile);
    page->setParent(m_view);
    m_view->setPage(page);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(kLoadTimeoutMs);
    connect(m_loadTimer, &QTimer::timeout, this, [this] {
        m_view->stop();
        emit slotLoadError();
    });
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewInQt::onLoadFinished);
    connect(m_bridge, &Viroz::WebBridge::signalCallbackFinish, this,
        &WebViewInQt::signalCallbackFinish);
    connect(
        m_bridge, &Viroz::WebBridge::signalRefreshToken, this, &WebViewInQt::signalRefreshToken);
    connect(m_bridge, &Viroz::WebBridge::signalStockCode, this, &WebViewInQt::signalStockCode);
}

WebViewInQt::WebViewInQt(const QString &url, QWidget *parent)
    : WebViewInQt(parent)
{
    loadRequest(url);
}

WebViewInQt::~WebViewInQt() = default;

void WebViewInQt::loadRequest(const QString &url)
{
    const QUrl target = QUrl::fromUserInput(url);
    if (!m_bridge->acceptNavigation(target))
        return;
    m_loadTimer->start();
    m_view->load(target);
}

void WebViewInQt::runJavaScription(const QString &script)
{
    m_view->page()->runJavaScript(script);
}

void WebViewInQt::runPageScript(const QString &script)
{
    if (m_bridge->isTrustedPage(m_view->page()->url()))
        m_view->page()->runJavaScript(script);
}

void WebViewInQt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

void WebViewInQt::onLoadFinished(bool ok)
{
    m_loadTimer->stop();
    emit signalLoadFinished();
    if (!ok)
        emit slotLoadError();
}

#include "moc_webviewinqt.cpp"
