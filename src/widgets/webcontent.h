#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QColor;

namespace Viroz {

// What the pages need of an embedded browser: load an address and hear the page's wishes (a
// window of its own, a token refresh, a security to show). The application shell supplies the
// browser through setFactory; the pages create views through create() and so never depend on
// the shell. Without a factory (no browser in this process) create() gives null.
class WebContent : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<WebContent *(QWidget *parent)>;

    static void setFactory(Factory factory);
    static bool hasFactory();
    // A new, empty view, child of parent; null without a factory.
    static WebContent *create(QWidget *parent);
    // The same, already loading url.
    static WebContent *create(const QString &url, QWidget *parent);

    // True when url lies on base's scheme, host and port, at or below its path, with no user
    // information; an empty or hostless base trusts nothing.
    static bool isUnderWebBase(const QUrl &url, const QUrl &base);
    // The same against the web base address of the chosen environment.
    static bool isUnderWebBase(const QUrl &url);
    // The port url connects to: its own, or its scheme's (80 for http, 443 for https); -1 for
    // another scheme without one.
    static int portOf(const QUrl &url);
    // Hands a web address to the desktop's browser: http and https only, every other scheme (a
    // file, a mail or shell handler) is refused. True when it was handed on.
    static bool openInDesktopBrowser(const QUrl &url);
    // Hands an address that is not under the web base address to the desktop's browser, where
    // another site's pages open: the pages' windows ask for it only after the user's own click on
    // its link. True when the address is another site's, whether or not the desktop took it;
    // false for an address of the client's own site, which opens in the client if at all.
    static bool openOffSite(const QUrl &url);

    virtual void loadRequest(const QString &url) = 0;
    // Runs script in the page shown when that page lies under the web base address; a page from
    // elsewhere gets nothing. Nothing waits for the result. A view without a browser runs
    // nothing.
    virtual void runPageScript(const QString &script);
    // The colour shown before the page paints and wherever it paints no background of its own.
    // A view without a browser shows nothing.
    virtual void setPageBackground(const QColor &colour);
    // The owner opens the windows the page asks for (signalCallbackFinish); a view whose owner
    // only reads them offers no window of a link.
    void setOpensWindows(bool opens) { m_opensWindows = opens; }
    bool opensWindows() const { return m_opensWindows; }

signals:
    // The page asked to open url in a window of its own.
    void signalCallbackFinish(const QString &url);
    // The page called "refreshToken" with this callback id.
    void signalRefreshToken(const QString &callbackId);
    // The page asked the client to show this security.
    void signalStockCode(const QString &code);
    // A navigation of the view finished, well or not.
    void signalLoadFinished();

protected:
    explicit WebContent(QWidget *parent = nullptr);

private:
    bool m_opensWindows = false;
};

} // namespace Viroz
