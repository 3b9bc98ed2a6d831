#pragma once

// What a page with advisor web views does for them: the windows their pages open, the access
// token refresh they ask for with its broadcast, and the codes they name. The advisor page and
// the strategy page's advisor window each keep one.

#include "widgets/webcontent.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Viroz {

class OAuthRsp;
class OAuthThread;
class WebPanel;

class AdvisorWebHost : public QObject
{
    Q_OBJECT

public:
    // Within this time of the last successful refresh a page's request starts none: it gets the
    // token that refresh brought. A failed refresh answers nothing and spaces nothing.
    static constexpr int kRefreshSpacingMs = 10000;

    enum ViewRole {
        PageView, // the page's own view
        WindowView, // the view of a window the host opened
    };

    // owner parents the views the host makes; logName names the page in the log.
    AdvisorWebHost(QWidget *owner, const QString &logName);
    ~AdvisorWebHost() override;

    // Hears view's wishes: windows, codes, token refreshes and, when loginOnLoad, sends the
    // account to each page it loads.
    void attach(WebContent *view, bool loginOnLoad);
    // Codes named in an address of a new window reach receiveCode before the window opens.
    void setCodesFromWindowAddresses(bool on) { m_codesFromAddress = on; }
    void setRefreshSpacing(int ms) { m_refreshSpacingMs = ms; }
    // New windows' views send the account to their pages on loading.
    void setLoginOnWindowLoad(bool on) { m_windowLogin = on; }

    // The windows opened and not yet closed, oldest first.
    const QList<WebPanel *> &openWindows() const { return m_openWindows; }
    OAuthThread *refreshThread() const { return m_pOAuthThread; }
    bool logoutPosted() const { return m_bLogoutPosted; }

    // Runs the token-refreshed script in every open window, oldest first, then in pageView.
    void broadcastToken(WebContent *pageView);
    // Closes every open window (the page goes).
    void closeAll();

    // ReqWeb("refreshTokenSuccess", {"token": token}) with the token as JSON data.
    static QString tokenScript(const QString &token);
    // getLoginInfo(text) with the text as a script string literal.
    static QString loginScript(const QString &loginText);
    // The account and ticket the pages read, as one JSON object; empty without both.
    static QString loginText();

signals:
    void receiveCode(const QString &code);

public slots:
    void webkitOpenWindow(const QString &url);
    void needRefreshToken(const QString &callbackId);
    void refreshCode();
    void authCodeSuccess(Viroz::OAuthRsp *reply);
    void loginThreadFinished();

private slots:
    void closeOpenWindow();
    void sendLogin();
    void readCodes(const QString &url);

private:
    QWidget *m_owner;
    QString m_logName;
    QList<WebPanel *> m_openWindows;
    OAuthThread *m_pOAuthThread = nullptr;
    QElapsedTimer m_lastRefresh; // since the last refresh that succeeded
    QPointer<WebContent> m_askingView;
    int m_refreshSpacingMs = kRefreshSpacingMs;
    bool m_bLogoutPosted = false;
    bool m_codesFromAddress = false;
    bool m_windowLogin = false;
};

} // namespace Viroz
