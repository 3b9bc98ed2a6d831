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
// A page calls the client with window.prompt(function, argument): the prompt text names the
// function ("getAccountInfo", "refreshToken", "selectStock", "thirdLogin"), the default text
// carries its argument, either plain text or a JSON object ({"callbackId": ...}, {"code": ...}).
// The prompt's return value is the answer; no dialog is ever shown.
class WebBridge : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        bool handled = false; // false: not a bridge call (the view answers it like a cancel)
        QString text; // what prompt() returns in the page
    };

    // The URL scheme of the pages' calls that arrive as navigations or requests ("beacon:...").
    static constexpr char kBeaconScheme[] = "beacon";

    explicit WebBridge(QObject *parent = nullptr);

    // Pages below this address get the account; an empty base gives it to no page. Read from
    // the cache manager's web base address at construction.
    void setWebBaseUrl(const QUrl &base);
    QUrl webBaseUrl() const { return m_webBase; }

    // The account and ticket the answers are built from; by default those of the cache manager.
    void setAccount(const Account *account, const AccountTicket *ticket);

    Answer handlePrompt(const QUrl &pageUrl, const QString &prompt, const QString &defaultText);
    // False when the view must not navigate (a link of the client's own "beacon" scheme).
    bool acceptNavigation(const QUrl &url);
    // The page asked for url in a window of its own.
    void requestNewWindow(const QUrl &url);

    // True when url lies on the web base's scheme, host and port, at or below its path.
    bool isTrustedPage(const QUrl &url) const;

    // {"stAccountInfo":{...},"stAccountTicket":{"sTicket":...},"version":...}; every value
    // escaped by the JSON writer.
    static QString accountJson(const Account *account, const AccountTicket *ticket);

signals:
    void signalCallbackFinish(const QString &url);
    void signalRefreshToken(const QString &callbackId);
    void signalStockCode(const QString &code);
    // A WeChat or QQ authorisation page handed over its result (the call's JSON text).
    void signalThirdLogin(const QUrl &pageUrl, const QString &result);

private:
    const Account *currentAccount() const;
    const AccountTicket *currentTicket() const;

    QUrl m_webBase;
    bool m_ownAccount = false;
    const Account *m_account = nullptr;
    const AccountTicket *m_ticket = nullptr;
};

} // namespace Viroz
