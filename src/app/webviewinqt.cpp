#include "webviewinqt.h"

#include "webbridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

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

// What a page's dialog says of where it comes from: its address, without user, query or
// fragment.
QString dialogTitle(const QUrl &page)
{
    return page.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The user's clicks on links, as the program's own script world sees them: the page's scripts
// share no objects with that world, so they can neither reach this object nor report a click.
class ClickWitness : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The script that reports the user's (trusted) clicks; it runs in every frame of the page,
    // in the program's own world.
    static QWebEngineScript script()
    {
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString source
            = channel.open(QIODevice::ReadOnly) ? QString::fromUtf8(channel.readAll()) : QString();
        source += QStringLiteral(R"(
(function() {
    var witness = null;
    new QWebChannel(qt.webChannelTransport, function(channel) {
        witness = channel.objects.clickWitness;
    });
    window.addEventListener('click', function(event) {
        if (!event.isTrusted || !witness)
            return;
        var path = event.composedPath();
        var href = '';
        for (var i = 0; i < path.length; ++i) {
            var node = path[i];
            if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement)
                && node.hasAttribute('href')) {
                href = String(node.href);
                break;
            }
        }
        witness.linkClicked(href);
    }, true);
})();
)");
        QWebEngineScript script;
        script.setName(QStringLiteral("clickWitness"));
        script.setSourceCode(source);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(true);
        return script;
    }

    // True, once, when the user's last click was on a link to url.
    bool takeClickOn(const QUrl &url)
    {
        if (m_clicked.isEmpty() || m_clicked != url)
            return false;
        m_clicked.clear();
        return true;
    }

public slots:
    // The user clicked (or pressed a key on) a link to href; an empty href: somewhere else.
    void linkClicked(const QString &href) { m_clicked = QUrl(href); }

private:
    QUrl m_clicked;
};

// The dialogs of a page: only a page on the site, and only a frame that speaks for it, shows
// one, titled with the page's address; a bridge call never shows one. The dialogs belong to the
// view's window, whose looks they take, not to the page around the view.
class CheckedPage : public QWebEnginePage
{
public:
    CheckedPage(Viroz::WebBridge *bridge, QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_bridge(bridge)
    { }

protected:
    virtual QWidget *dialogParent() const { return view() ? view()->window() : nullptr; }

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
        QInputDialog dialog(dialogParent());
        dialog.setWindowTitle(dialogTitle(url()));
        dialog.setLabelText(msg);
        dialog.setTextValue(defaultValue);
        plainLabels(dialog);
        widenForTitle(dialog, dialog.findChild<QLabel *>());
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
        QMessageBox box(
            QMessageBox::Information, dialogTitle(url()), msg, QMessageBox::Ok, dialogParent());
        showMessageBox(box);
    }

    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override
    {
        if (!m_bridge->isTrustedFrame(securityOrigin, url()))
            return false;
        QMessageBox box(QMessageBox::Question, dialogTitle(url()), msg,
            QMessageBox::Ok | QMessageBox::Cancel, dialogParent());
        return showMessageBox(box) == QMessageBox::Ok;
    }

    Viroz::WebBridge *bridge() const { return m_bridge; }

private:
    // A page's text is shown as it stands, never as markup.
    static void plainLabels(QWidget &dialog)
    {
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        for (QLabel *label : labels)
            label->setTextFormat(Qt::PlainText);
    }

    // Wide enough that the title, the page's address, is read in full, within the screen.
    // The dialogs size themselves round their contents, so the text's room sets the width.
    static void widenForTitle(QDialog &dialog, QLabel *text)
    {
        if (!text)
            return;
        const int title = dialog.fontMetrics().horizontalAdvance(dialog.windowTitle());
        const QScreen *screen = dialog.screen();
        const int room = screen ? screen->availableGeometry().width() * 4 / 5 : 800;
        // The window's own buttons share the title bar.
        text->setMinimumWidth(qMin(title + 80, room));
    }

    static int showMessageBox(QMessageBox &box)
    {
        box.setTextFormat(Qt::PlainText);
        widenForTitle(box, box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")));
        return box.exec();
    }

    Viroz::WebBridge *m_bridge;
};

// The page a window.open() or a link to a new window gets: it loads nothing and only learns
// the address it was meant to show, which it hands to the bridge once. The window's dialogs
// are checked as the opener's are.
class WindowCatcher : public CheckedPage
{
public:
    WindowCatcher(Viroz::WebBridge *bridge, const QUrl &opener, QWebEnginePage *openerPage)
        : CheckedPage(bridge, openerPage->profile(), openerPage)
        , m_opener(opener)
        , m_openerPage(openerPage)
    {
        connect(this, &QWebEnginePage::urlChanged, this, &WindowCatcher::report);
        connect(this, &QWebEnginePage::windowCloseRequested, this, &QObject::deleteLater);
    }

protected:
    QWidget *dialogParent() const override
    {
        return m_openerPage && m_openerPage->view() ? m_openerPage->view()->window() : nullptr;
    }

    bool acceptNavigationRequest(const QUrl &target, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            report(target);
        return false;
    }

private:
    void report(const QUrl &target)
    {
        if (m_reported || target.isEmpty() || target == QUrl(QStringLiteral("about:blank")))
            return;
        m_reported = true;
        bridge()->requestNewWindow(target, m_opener);
        deleteLater();
    }

    const QUrl m_opener;
    QPointer<QWebEnginePage> m_openerPage;
    bool m_reported = false;
};

// Hands the page's prompts, navigations and new windows to the bridge, and shows the dialogs of
// the client's own pages.
class BridgePage : public CheckedPage
{
public:
    BridgePage(Viroz::WebBridge *bridge, QWebEngineProfile *profile)
        : CheckedPage(bridge, profile, nullptr)
        , m_witness(new ClickWitness(this))
    {
        auto *channel = new QWebChannel(this);
        channel->registerObject(QStringLiteral("clickWitness"), m_witness);
        setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        scripts().insert(ClickWitness::script());
    }

protected:
    bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool) override
    {
        // A script can click a link too: only the user's own click on that link counts.
        const bool clicked = type == NavigationTypeLinkClicked && m_witness->takeClickOn(target);
        return bridge()->acceptNavigation(target, url(),
            clicked ? Viroz::WebBridge::NavigationCause::UserClick
                    : Viroz::WebBridge::NavigationCause::Other);
    }

    // The owner decides where a window's address is shown; the catcher only names it.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        // A page that opens windows by the hundred holds no more than a few of them, and a
        // window that stays blank is given up.
        m_catchers.removeAll(nullptr);
        while (m_catchers.size() >= WebViewInQt::kMaxBlankWindows)
            m_catchers.takeFirst()->deleteLater();
        auto *catcher = new WindowCatcher(bridge(), url(), this);
        QTimer::singleShot(WebViewInQt::kBlankWindowLifetimeMs, catcher, &QObject::deleteLater);
        m_catchers.append(catcher);
        return catcher;
    }

private:
    ClickWitness *m_witness;
    QList<QPointer<WindowCatcher>> m_catchers;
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
#include "webviewinqt.moc"
