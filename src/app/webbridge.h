#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace Viroz {

class Account;
class AccountTicket;

// What the embedded web pages may ask of the client, without any browser engine: the view hands
// it the page's prompt calls, its navigations and its new-window wishes, and the bridge decides.
//
// The client's own site is everything under the web base address. Only its pages load, in any
// frame; only they, and only while the page around them is one of them too, reach the bridge,
// show dialogs, open windows or name securities. Anything else a page tries is refused quietly,
// except that a user's click on a link to another web site opens it in the desktop browser.
//
// A page calls the client with window.prompt(function, argument): the prompt text names the
// function ("getAccountInfo", "refreshToken", "selectStock", "thirdLogin"), the default text
// carries its argument, either plain text or a JSON object ({"callbackId": ...}, {"code": ...}).
// The prompt's return value is the answer; no dialog is shown for a bridge call.
class WebBridge : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        bool handled = false; // false: not a bridge call (the view answers it like a cancel)
        QString text; // what prompt() returns in the page
    };

    // The URL scheme of the pages' calls that arrive as navigations ("beacon://stock?id=...").
    static constexpr char kBeaconScheme[] = "beacon";

    // How a navigation began.
    enum class NavigationCause {
        UserClick, // the user clicked a link (or pressed a key on it)
        Other, // a redirect, a script, a form, a frame's source, the program's own load
    };

    explicit WebBridge(QObject *parent = nullptr);

    // Pages below this address get the account; an empty base gives it to no page. Read from
    // the cache manager's web base address at construction.
    void setWebBaseUrl(const QUrl &base);
    QUrl webBaseUrl() const { return m_webBase; }

    // The account and ticket the answers are built from; by default those of the cache manager.
    void setAccount(const Account *account, const AccountTicket *ticket);

    // A prompt of a frame of frameOrigin (scheme, host and port) inside the page at pageUrl.
    // A bridge call is answered only when both lie on the site; any other call is no bridge
    // call (handled false).
    Answer handlePrompt(const QUrl &frameOrigin, const QUrl &pageUrl, const QString &prompt,
        const QString &defaultText);
    // The same for a frame of the page's own origin.
    Answer handlePrompt(const QUrl &pageUrl, const QString &prompt, const QString &defaultText);
    // A load the program itself asks for: true when url lies under the web base.
    bool acceptNavigation(const QUrl &url);
    // A frame of the page at pageUrl is about to navigate to url: true when it may, which is
    // only for an address under the web base (or an empty frame). A beacon stock link of a page
    // on the site names its stock; a user's click on another site's web address opens it in
    // the desktop browser; nothing else of a refused navigation has any effect.
    bool acceptNavigation(const QUrl &url, const QUrl &pageUrl, NavigationCause cause);
    // The page asked for url in a window of its own: from a page on the site, a page of the site
    // and, after the user's own click on a link to it, another site's web address (http or
    // https) are passed on as signalCallbackFinish, and a beacon stock link names its stock;
    // anything else, or anything from a page elsewhere, is refused.
    void requestNewWindow(const QUrl &url, const QUrl &pageUrl, NavigationCause cause);
    // The same for a request the program trusts.
    void requestNewWindow(const QUrl &url);

    // True when url lies on the web base's scheme, host and port, at or below its path.
    bool isTrustedPage(const QUrl &url) const;
    // The content security policy every document of the view takes: it connects (fetches,
    // beacons, event streams, WebSockets) only to addresses under the web base and to what the
    // page makes itself (data and blob addresses); nowhere when there is no web base.
    QString contentSecurityPolicy() const;
    // True when a frame of frameOrigin inside the page at pageUrl speaks for the site: the frame
    // on the web base's scheme, host and port, the page under the web base.
    bool isTrustedFrame(const QUrl &frameOrigin, const QUrl &pageUrl) const;

    // {"stAccountInfo":{...},"stAccountTicket":{"sTicket":...},"version":...}; every value
    // escaped by the JSON writer.
    static QString accountJson(const Account *account, const AccountTicket *ticket);

    // How long the refusals beyond the first of each kind are only counted before the log sums
    // them up (a minute unless set; every bridge's together). Sums up what was counted so far.
    static void setRefusalSummaryPeriod(int milliseconds);

signals:
    void signalCallbackFinish(const QString &url);
    void signalRefreshToken(const QString &callbackId);
    void signalStockCode(const QString &code);
    // A WeChat or QQ authorisation page handed over its result (the call's JSON text).
    void signalThirdLogin(const QUrl &pageUrl, const QString &result);

private:
    const Account *currentAccount() const;
    // Names the stock of a beacon stock link; false when url is no beacon address at all.
    bool followBeacon(const QUrl &url);
    const AccountTicket *currentTicket() const;

    QUrl m_webBase;
    bool m_ownAccount = false;
    const Account *m_account = nullptr;
    const AccountTicket *m_ticket = nullptr;
};

} // namespace Viroz
