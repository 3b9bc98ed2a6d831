#include "webviewinqt.h"

#include "webbridge.h"
#include "webenginewall.h"

#include "core/timedlogsummary.h"
#include "core/tracelog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWebEngineContextMenuData>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <functional>
#include <tuple>
#include <utility>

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

// What a page loads besides the documents of its frames (images, scripts, style sheets, fonts,
// fetches, beacons): only the site's own addresses and what the page carries itself (data and
// blob addresses). Nothing of another site runs with the page's access to the bridge or hears
// what the page shows.
class SiteRequestsOnly : public QWebEngineUrlRequestInterceptor
{
public:
    SiteRequestsOnly(Viroz::WebBridge *bridge, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_bridge(bridge)
    { }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")
            || (m_bridge && m_bridge->isTrustedPage(url)))
            return;
        info.block(true);
        qCDebug(Viroz::lcTrace).noquote()
            << "WebBridge: refused a request of"
            << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                   .left(120);
    }

private:
    QPointer<Viroz::WebBridge> m_bridge;
};

// The content security policy of the site, given to every document of the view before any of
// its own scripts runs: a page cannot lift a policy once given, and it holds for the page's
// frames, the workers it starts from blob: and data: addresses and the windows it opens too.
// What it covers that no request of the view shows (WebSockets) is refused by the browser
// itself. Shared and service workers, and workers loaded from an address, take no policy of the
// page: the engine's wall (WebEngineWall) keeps those from other sites.
QWebEngineScript sitePolicyScript(const QString &policy)
{
    const QString quoted
        = QString::fromUtf8(QJsonDocument(QJsonArray { policy }).toJson(QJsonDocument::Compact));
    // The document's head is made before anything else of the page runs; the observer's turn
    // comes first.
    QString source = QStringLiteral(R"(
(function() {
    var policy = %1[0];
    function apply(head) {
        var meta = document.createElement('meta');
        meta.httpEquiv = 'Content-Security-Policy';
        meta.content = policy;
        head.insertBefore(meta, head.firstChild);
    }
    if (document.head) {
        apply(document.head);
        return;
    }
    var watch = new MutationObserver(function() {
        if (!document.head)
            return;
        watch.disconnect();
        apply(document.head);
    });
    watch.observe(document, { childList: true, subtree: true });
})();
)");
    QWebEngineScript script;
    script.setName(QStringLiteral("sitePolicy"));
    script.setSourceCode(source.arg(quoted));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    return script;
}

// An entry of a page's menu that runs one of the page's own actions.
void addPageAction(
    QMenu *menu, QWebEnginePage *page, const QString &text, QWebEnginePage::WebAction action)
{
    menu->addAction(text, page, [page, action] { page->triggerAction(action); });
}

// What a page's dialog says of where it comes from: its address, without user, query or
// fragment.
QString dialogTitle(const QUrl &page)
{
    return page.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The user's clicks on links, as the program's own script world sees them in every frame: the
// page's scripts share no objects with that world, so they can neither reach its listener nor
// report a click. Each frame's listener reports through the console with a secret the page
// never sees; a console line without it is the page's own.
class ClickWitness
{
public:
    ClickWitness()
    {
        quint32 secret[4];
        QRandomGenerator::system()->fillRange(secret);
        m_prefix = QStringLiteral("viroz-click:")
            + QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(secret), sizeof(secret)).toHex())
            + QLatin1Char(':');
    }

    // The script that reports the user's (trusted) clicks, in the program's own world of every
    // frame.
    QWebEngineScript script() const
    {
        const QString source = QStringLiteral(R"(
(function() {
    var report = console.info.bind(console);
    function witness(event) {
        // A script's click, or the user's that the page cancelled, spends the user's last
        // click: the link it was on opens only as that click's own navigation.
        if (!event.isTrusted) {
            report('%1');
            return;
        }
        setTimeout(function() {
            if (event.defaultPrevented)
                report('%1');
        }, 0);
        var path = event.composedPath();
        var href = '';
        for (var i = 0; i < path.length; ++i) {
            var node = path[i];
            if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement)
                && node.hasAttribute('href')) {
                href = String(node.href);
                break;
            }
            // An SVG link's address (href or xlink:href) is relative to its document.
            if (node instanceof SVGAElement && node.href.animVal) {
                try {
                    href = new URL(node.href.animVal, node.baseURI).href;
                } catch (e) {
                }
                break;
            }
        }
        report('%1' + href);
    }
    window.addEventListener('click', witness, true);
    // The middle button opens a link in a new window.
    window.addEventListener('auxclick', function(event) {
        if (event.button == 1)
            witness(event);
    }, true);
})();
)")
                                   .arg(m_prefix);
        QWebEngineScript script;
        script.setName(QStringLiteral("clickWitness"));
        script.setSourceCode(source);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(true);
        return script;
    }

    // True when message is a report of the witness, which is then taken.
    bool takeReport(const QString &message)
    {
        if (!message.startsWith(m_prefix))
            return false;
        // The user clicked (or pressed a key on) a link to href; an empty href: somewhere else.
        m_clicked = QUrl(message.mid(m_prefix.size()));
        m_since.start();
        return true;
    }

    // The link the user's last click was on, when that was not long ago; empty otherwise. A
    // click the page cancelled, or a script's click after it, leaves none.
    QUrl recentClick() const
    {
        return m_since.isValid() && m_since.elapsed() <= WebViewInQt::kClickLifetimeMs ? m_clicked
                                                                                       : QUrl();
    }

    // A link navigation to url starts: true when it is the one the user's last click started,
    // not long ago. The click is spent either way.
    bool takeClickOn(const QUrl &url)
    {
        const bool clicked = !url.isEmpty() && recentClick() == url;
        m_clicked.clear();
        m_since.invalidate();
        return clicked;
    }

    // The link the user's last click was on, when that was not long ago, taken: no navigation
    // and no other window can use the click afterwards.
    QUrl takeRecentClick()
    {
        const QUrl clicked = recentClick();
        m_clicked.clear();
        m_since.invalidate();
        return clicked;
    }

private:
    QString m_prefix;
    QUrl m_clicked;
    QElapsedTimer m_since;
};

// The buttons of a page's dialogs, in the words of the program's own: the toolkit's are English.
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");

// The pages' console lines, as the engine writes them to the log. The category's name and
// threshold are the engine's, so that the filter rules hold for both alike.
Q_LOGGING_CATEGORY(lcPageConsole, "js", QtWarningMsg)

// Whether the log takes a console line of level at all.
bool consoleLineLogged(QWebEnginePage::JavaScriptConsoleMessageLevel level)
{
    switch (level) {
    case QWebEnginePage::InfoMessageLevel:
        return lcPageConsole().isInfoEnabled();
    case QWebEnginePage::WarningMessageLevel:
        return lcPageConsole().isWarningEnabled();
    case QWebEnginePage::ErrorMessageLevel:
        return lcPageConsole().isCriticalEnabled();
    }
    return false;
}

// A page writes to its console as often as it likes: in the log, every view's pages together
// get the first line of each level in a period written out, the rest summed up at its end.
Viroz::TimedLogSummary *consoleSummary()
{
    static QPointer<Viroz::TimedLogSummary> summary;
    if (!summary) {
        summary = new Viroz::TimedLogSummary(
            3,
            [](const QVector<int> &counted, qint64 elapsedMs) {
                static const char *const names[] = { "information", "warnings", "errors" };
                QStringList parts;
                int total = 0;
                for (int level = 0; level < counted.size(); ++level) {
                    if (counted.at(level) == 0)
                        continue;
                    parts << QStringLiteral("%1 %2")
                                 .arg(counted.at(level))
                                 .arg(QLatin1String(names[level]));
                    total += counted.at(level);
                }
                qCWarning(lcPageConsole,
                    "web pages wrote %d more console lines in the last %s s, not written out one "
                    "by one: %s",
                    total, qPrintable(QString::number(double(elapsedMs) / 1000, 'f', 1)),
                    qPrintable(parts.join(QStringLiteral(", "))));
            },
            QCoreApplication::instance());
    }
    return summary;
}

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
        dialog.setOkButtonText(kOk);
        dialog.setCancelButtonText(kCancel);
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
        if (QAbstractButton *ok = box.button(QMessageBox::Ok))
            ok->setText(kOk);
        if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
            cancel->setText(kCancel);
        box.setTextFormat(Qt::PlainText);
        widenForTitle(box, box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")));
        return box.exec();
    }

    Viroz::WebBridge *m_bridge;
};

// The page a window.open() or a link to a new window gets: it loads nothing and only learns
// the address it was meant to show, which it hands to the bridge once, with whether the user's
// click it was opened at was on a link to it (takeClickOn tells). The window's dialogs are
// checked as the opener's are.
class WindowCatcher : public CheckedPage
{
public:
    WindowCatcher(Viroz::WebBridge *bridge, const QUrl &opener, QWebEnginePage *openerPage,
        std::function<bool(const QUrl &)> takeClickOn)
        : CheckedPage(bridge, openerPage->profile(), openerPage)
        , m_opener(opener)
        , m_openerPage(openerPage)
        , m_takeClickOn(std::move(takeClickOn))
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
        bridge()->requestNewWindow(target, m_opener,
            m_takeClickOn(target) ? Viroz::WebBridge::NavigationCause::UserClick
                                  : Viroz::WebBridge::NavigationCause::Other);
        deleteLater();
    }

    const QUrl m_opener;
    QPointer<QWebEnginePage> m_openerPage;
    const std::function<bool(const QUrl &)> m_takeClickOn;
    bool m_reported = false;
};

// Hands the page's prompts, navigations and new windows to the bridge, and shows the dialogs of
// the client's own pages.
class BridgePage : public CheckedPage
{
public:
    BridgePage(Viroz::WebBridge *bridge, QWebEngineProfile *profile)
        : CheckedPage(bridge, profile, nullptr)
    {
        scripts().insert(m_witness.script());
    }

    // True, once, when the page's last navigation was refused: the page shown stays, and the
    // end of that navigation is no failed load.
    bool takeRefusedNavigation() { return std::exchange(m_refused, false); }

protected:
    bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool isMainFrame) override
    {
        // A script can click a link too: only the user's own click on that link counts.
        const bool clicked = type == NavigationTypeLinkClicked && m_witness.takeClickOn(target);
        const bool accepted = bridge()->acceptNavigation(target, url(),
            clicked ? Viroz::WebBridge::NavigationCause::UserClick
                    : Viroz::WebBridge::NavigationCause::Other);
        if (isMainFrame) {
            // Only a load the program asked for fails when it is refused; the page's own
            // navigations leave it as it was. A redirect belongs to the navigation it redirects
            // until that navigation has shown a document: a script's navigation while the page
            // loads is a redirect too, and the page's own.
            const Shown shown = this->shown();
            if (type != NavigationTypeRedirect) {
                m_programLoad = type == NavigationTypeTyped || type == NavigationTypeReload;
                m_shownBefore = shown;
            }
            const bool pagesOwn
                = !m_programLoad || (type == NavigationTypeRedirect && shown != m_shownBefore);
            m_refused = !accepted && pagesOwn;
        }
        return accepted;
    }

    // The owner decides where a window's address is shown; the catcher only names it.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        // A page that opens windows by the hundred holds no more than a few of them, and a
        // window that stays blank is given up. The page's developer reads why in its console.
        m_catchers.removeAll(nullptr);
        while (m_catchers.size() >= WebViewInQt::kMaxBlankWindows) {
            m_catchers.takeFirst()->deleteLater();
            runJavaScript(QStringLiteral("console.warn('Viroz: a page keeps at most %1 windows "
                                         "that have no address yet; the oldest was closed.');")
                              .arg(WebViewInQt::kMaxBlankWindows),
                QWebEngineScript::ApplicationWorld);
        }
        // The window is asked for as the click happens, but learns its address only once its
        // first navigation has started, which a busy machine can delay well past the click's
        // lifetime: the click's age counts up to here, and the window takes the click along, so
        // that what the page does afterwards (cancel the click, follow a twin link) cannot use
        // it again.
        auto *catcher = new WindowCatcher(
            bridge(), url(), this, [clicked = m_witness.takeRecentClick()](const QUrl &target) {
                return !clicked.isEmpty() && clicked == target;
            });
        QTimer::singleShot(WebViewInQt::kBlankWindowLifetimeMs, catcher, &QObject::deleteLater);
        m_catchers.append(catcher);
        return catcher;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
        int line, const QString &source) override
    {
        if (m_witness.takeReport(message) || !consoleLineLogged(level))
            return;
        if (consoleSummary()->note(int(level)))
            CheckedPage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    // The document the page shows: its place in the history and its address.
    using Shown = std::tuple<int, int, QUrl>;
    Shown shown() const
    {
        QWebEngineHistory *past = history();
        return { past->count(), past->currentItemIndex(), past->currentItem().url() };
    }

    ClickWitness m_witness;
    QList<QPointer<WindowCatcher>> m_catchers;
    bool m_programLoad = false;
    bool m_refused = false;
    Shown m_shownBefore;
};

} // namespace

void WebViewInQt::setConsoleSummaryPeriod(int milliseconds)
{
    consoleSummary()->setPeriod(milliseconds);
}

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
    // The engine starts with the first profile, behind its wall.
    Viroz::WebEngineWall::raise();
    // Each view's pages get a profile of their own, so the beacon requests of a page reach the
    // bridge of its own view.
    auto *profile = new QWebEngineProfile(this);
    // Links of other schemes (a shell, mail) never start a desktop program from a page.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile->setUrlRequestInterceptor(new SiteRequestsOnly(m_bridge, profile));
    profile->scripts()->insert(sitePolicyScript(m_bridge->contentSecurityPolicy()));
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
        showFailure();
        emit slotLoadError();
    });
    // The time limit counts from the engine's start of the load: the engine's own start-up,
    // which a busy machine stretches well past the limit, is no slowness of the site's, and a
    // load stopped for it would leave the page blank.
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        if (std::exchange(m_loadAsked, false))
            m_loadTimer->start();
        if (m_failure)
            m_failure->hide();
    });
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewInQt::onLoadFinished);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebViewInQt::showContextMenu);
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
    m_loadTimer->stop();
    m_loadAsked = true;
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

void WebViewInQt::setPageBackground(const QColor &colour)
{
    m_pageBackground = colour;
    m_view->page()->setBackgroundColor(colour);
}

void WebViewInQt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    if (m_failure)
        m_failure->setGeometry(rect());
}

void WebViewInQt::onLoadFinished(bool ok)
{
    // The view reports one end for a load and the navigations its page started meanwhile.
    m_loadTimer->stop();
    m_loadAsked = false;
    // A navigation the bridge refused leaves the page as it was.
    const bool refused = !ok && static_cast<BridgePage *>(m_view->page())->takeRefusedNavigation();
    emit signalLoadFinished();
    if (!ok && !refused) {
        showFailure();
        emit slotLoadError();
    }
}

QString WebViewInQt::failureText()
{
    return QStringLiteral("页面加载失败，请检查网络后重新加载");
}

void WebViewInQt::showFailure()
{
    if (!m_failure) {
        m_failure = new QLabel(failureText(), this);
        m_failure->setObjectName(QStringLiteral("loadFailure"));
        m_failure->setAlignment(Qt::AlignCenter);
        m_failure->setWordWrap(true);
        m_failure->setAttribute(Qt::WA_StyledBackground);
        // The page's menu (重新加载) stays under the pointer.
        m_failure->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // In the ground the owner gave the page, else in its window's, in a grey that reads on it.
    const QWidget *frame = window();
    const QColor ground = m_pageBackground.isValid() && m_pageBackground.alpha() > 0
        ? m_pageBackground
        : frame->palette().color(frame->backgroundRole());
    const QColor text(ground.lightness() < 128 ? "#a0a6ad" : "#6b7280");
    // A sheet of its own: the window's sheet would otherwise colour the label as its others.
    m_failure->setStyleSheet(QStringLiteral("QLabel{background-color:%1;color:%2;font-size:14px;}")
                                 .arg(ground.name(), text.name()));
    m_failure->setGeometry(rect());
    m_failure->show();
    m_failure->raise();
}

void WebViewInQt::showContextMenu(const QPoint &place)
{
    QWebEnginePage *page = m_view->page();
    const QWebEngineContextMenuData &data = page->contextMenuData();
    if (!data.isValid())
        return;
    auto *menu = new QMenu(m_view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An entry that could do nothing now is left out.
    const auto add
        = [menu, page](const QString &text, QWebEnginePage::WebAction action, bool enabled) {
              if (enabled)
                  addPageAction(menu, page, text, action);
          };

    // Saving and downloading have nowhere to go, and a window of a link opens only where the
    // view's owner opens windows.
    const QUrl link = data.linkUrl();
    const QString scheme = link.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && opensWindows()) {
        menu->addAction(QStringLiteral("在新窗口中打开链接"), this, [this, link, page] {
            m_bridge->requestNewWindow(
                link, page->url(), Viroz::WebBridge::NavigationCause::UserClick);
        });
    }
    if (link.isValid())
        add(QStringLiteral("复制链接地址"), QWebEnginePage::CopyLinkToClipboard, true);
    if (data.mediaType() == QWebEngineContextMenuData::MediaTypeImage)
        add(QStringLiteral("复制图片"), QWebEnginePage::CopyImageToClipboard, true);
    const QWebEngineContextMenuData::EditFlags edit = data.editFlags();
    if (data.isContentEditable()) {
        // Separators around nothing are not shown.
        menu->addSeparator();
        add(QStringLiteral("撤销"), QWebEnginePage::Undo,
            edit & QWebEngineContextMenuData::CanUndo);
        add(QStringLiteral("重做"), QWebEnginePage::Redo,
            edit & QWebEngineContextMenuData::CanRedo);
        menu->addSeparator();
        add(QStringLiteral("剪切"), QWebEnginePage::Cut, edit & QWebEngineContextMenuData::CanCut);
        add(QStringLiteral("复制"), QWebEnginePage::Copy,
            edit & QWebEngineContextMenuData::CanCopy);
        add(QStringLiteral("粘贴"), QWebEnginePage::Paste,
            edit & QWebEngineContextMenuData::CanPaste);
        menu->addSeparator();
        add(QStringLiteral("全选"), QWebEnginePage::SelectAll,
            edit & QWebEngineContextMenuData::CanSelectAll);
    } else if (!data.selectedText().isEmpty()) {
        add(QStringLiteral("复制"), QWebEnginePage::Copy, true);
    }
    // The page itself, where nothing else was under the pointer.
    if (menu->isEmpty()) {
        add(QStringLiteral("后退"), QWebEnginePage::Back,
            page->action(QWebEnginePage::Back)->isEnabled());
        add(QStringLiteral("前进"), QWebEnginePage::Forward,
            page->action(QWebEnginePage::Forward)->isEnabled());
        add(QStringLiteral("重新加载"), QWebEnginePage::Reload, true);
    }
    menu->popup(m_view->mapToGlobal(place));
}

#include "moc_webviewinqt.cpp"
