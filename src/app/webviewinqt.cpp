#include "webviewinqt.h"

#include "webbridge.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <functional>

namespace {

// Requests of the beacon scheme that are no navigation (an image's or a script's source): the
// pages' calls are links, so these are refused and have no effect.
class BeaconSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

// The page a window.open() or a link to a new window gets: it only learns the address, and
// loads nothing.
class WindowCatcher : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &, NavigationType, bool) override { return false; }
};

// What a page's dialog says of where it comes from: its address, without user, query or
// fragment.
QString dialogTitle(const QUrl &page)
{
    return page.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// Hands the page's prompts, navigations and new windows to the bridge, and shows the dialogs of
// the client's own pages.
class BridgePage : public QWebEnginePage
{
public:
    BridgePage(
        Viroz::WebBridge *bridge, QWebEngineProfile *profile, std::function<bool()> takeUserClick)
        : QWebEnginePage(profile, nullptr)
        , m_bridge(bridge)
        , m_takeUserClick(std::move(takeUserClick))
    { }

protected:
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
        const QString &defaultValue, QString *result) override
    {
        const Viroz::WebBridge::Answer answer
            = m_bridge->handlePrompt(securityOrigin, url(), msg, defaultValue);
        if (answer.handled) {
            if (result)
                *result = answer.text;
            return true;
        }
        if (!m_bridge->isTrustedFrame(securityOrigin, url()))
            return false; // as if cancelled
        QInputDialog dialog(view());
        dialog.setWindowTitle(dialogTitle(url()));
        dialog.setLabelText(msg);
        dialog.setTextValue(defaultValue);
        plainLabels(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (result)
            *result = dialog.textValue();
        return true;
    }

    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override
    {
        if (!m_bridge->isTrustedFrame(securityOrigin, url()))
            return;
        QMessageBox box(QMessageBox::Information, dialogTitle(url()), msg, QMessageBox::Ok, view());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override
    {
        if (!m_bridge->isTrustedFrame(securityOrigin, url()))
            return false;
        QMessageBox box(QMessageBox::Question, dialogTitle(url()), msg,
            QMessageBox::Ok | QMessageBox::Cancel, view());
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Ok;
    }

    bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool) override
    {
        // A script can click a link too: a click counts only right after the user's own input.
        const bool clicked
            = type == NavigationTypeLinkClicked && m_takeUserClick && m_takeUserClick();
        return m_bridge->acceptNavigation(target, url(),
            clicked ? Viroz::WebBridge::NavigationCause::UserClick
                    : Viroz::WebBridge::NavigationCause::Other);
    }

    // The owner decides where a window's address is shown; the catcher only names it.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        const QUrl opener = url();
        auto *catcher = new WindowCatcher(profile(), this);
        connect(catcher, &QWebEnginePage::urlChanged, this,
            [this, catcher, opener](const QUrl &target) {
                if (target.isEmpty() || target == QUrl(QStringLiteral("about:blank")))
                    return;
                m_bridge->requestNewWindow(target, opener);
                catcher->deleteLater();
            });
        return catcher;
    }

private:
    // A page's text is shown as it stands, never as markup.
    static void plainLabels(QWidget &dialog)
    {
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        for (QLabel *label : labels)
            label->setTextFormat(Qt::PlainText);
    }

    Viroz::WebBridge *m_bridge;
    std::function<bool()> m_takeUserClick;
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
    // A scheme of the pages' own, neither local (web pages could not follow its links) nor
    // secure: its links reach the page's navigation handler, which stops them.
    QWebEngineUrlScheme scheme { QByteArray(Viroz::WebBridge::kBeaconScheme) };
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags({});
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
    // Links of other schemes (a shell, mail) never start a desktop program from a page.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    if (!QWebEngineUrlScheme::schemeByName(QByteArray(Viroz::WebBridge::kBeaconScheme))
             .name()
             .isEmpty())
        profile->installUrlSchemeHandler(
            QByteArray(Viroz::WebBridge::kBeaconScheme), new BeaconSchemeHandler(profile));
    auto *page = new BridgePage(m_bridge, profile, [this] { return takeUserClick(); });
    page->setParent(m_view);
    m_view->setPage(page);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(kLoadTimeoutMs);
    connect(m_loadTimer, &QTimer::timeout, this, [this] {
        m_view->stop();
        emit slotLoadError();
    });
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewInQt::onLoadFinished);
    // The browser's input widgets come and go with its renderer; each one is watched.
    m_view->installEventFilter(this);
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

bool WebViewInQt::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_view) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        break;
    case QEvent::MouseButtonRelease:
        m_userInput.start();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            m_userInput.start();
        break;
    }
    default:
        break;
    }
    return Viroz::WebContent::eventFilter(watched, event);
}

bool WebViewInQt::takeUserClick()
{
    const bool recent = m_userInput.isValid() && m_userInput.elapsed() < kUserClickWindowMs;
    // One input, one address: further navigations of the page were not asked for.
    m_userInput.invalidate();
    return recent;
}

void WebViewInQt::onLoadFinished(bool ok)
{
    m_loadTimer->stop();
    emit signalLoadFinished();
    if (!ok)
        emit slotLoadError();
}

#include "moc_webviewinqt.cpp"
