#pragma once

#include "cache/loginmodel.h"
#include "login/authorizationview.h"
#include "login/thirdpartylogindialog.h"
#include "network/oauththread.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace Viroz {

class AccountForm;
class LoginForm;
class PasswordForm;
class QrCodePanel;
class SmsLoginForm;

// The sign-in window. Its pages: sign-in with phone number and password (with "记住密码" and
// "自动登录" from the logins saved on this computer), sign-in with an SMS code, registration,
// password reset and QR-code sign-in; below them the QR-code, WeChat and QQ sign-ins. The
// logo hides a menu of the two skins and the switch of the server environment.
//
// Every way in ends in one token request of its grant followed by the sign-in information; a
// successful sign-in starts the session (SessionStart::begin) and accepts the dialog. The QR
// panel, the WeChat and QQ dialog and the registration and reset forms hand their results to
// the window through the event bus (LoginEvent).
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page { PasswordPage, SmsPage, RegisterPage, ResetPage, QrCodePage };
    Q_ENUM(Page)

    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    // The browser of the WeChat and QQ authorisation pages; without one their buttons are
    // disabled.
    void setAuthorizationViewFactory(AuthorizationView::Factory factory);

    // The password page's fields.
    QLineEdit *phoneEdit() const;
    QLineEdit *passwordEdit() const;
    QCheckBox *rememberBox() const;
    QCheckBox *autoLoginBox() const;
    QPushButton *loginButton() const;
    // The error shown on the current page.
    QString errorText() const;
    bool isBusy() const { return m_thread != nullptr; }

    Page currentPage() const;
    void showPage(Page page);
    PasswordForm *passwordForm() const { return m_passwordForm; }
    SmsLoginForm *smsForm() const { return m_smsForm; }
    AccountForm *registerForm() const { return m_registerForm; }
    AccountForm *resetForm() const { return m_resetForm; }
    QrCodePanel *qrCodePanel() const { return m_qrPanel; }
    QPushButton *qrCodeButton() const { return m_qrButton; }
    QPushButton *weChatButton() const { return m_weChatButton; }
    QPushButton *qqButton() const { return m_qqButton; }
    // The WeChat or QQ dialog while one is open.
    ThirdPartyLoginDialog *thirdPartyDialog() const { return m_thirdParty; }

    QLabel *logo() const { return m_logo; }
    // The hidden menu: "深色", "经典", "切换服务器环境".
    QMenu *logoMenu() const { return m_logoMenu; }
    // Rebuilds the look from the skin of the cache manager.
    void reloadStyle();
    // Says on the page shown that the last session's sign-in has ended, the server renewing it
    // no more: "登录已过期，请重新登录".
    void showSignInEnded();

public slots:
    // Signs in with the password page's phone number and password.
    void signIn();
    void openThirdParty(Viroz::ThirdPartyLoginDialog::Service service);

signals:
    // The sign-in ended: accepted, or refused with the text the dialog shows.
    void signInFinished(bool accepted, const QString &error);

protected:
    void showEvent(QShowEvent *event) override;
    // Escape leaves the registration, reset, SMS and QR pages for the password page; only on
    // the password page does it close the window.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Grant { Password, RefreshToken, Mobile, AccountId, ThirdParty };

    void buildHeader();
    void buildFooter();
    void loadSavedLogin();
    void chooseFromLogoMenu(int entry);
    void updateEnvironmentTag();
    LoginForm *currentForm() const;

    // A token thread for grant with the fields every sign-in carries; the caller fills the
    // grant's own fields and calls startSignIn.
    OAuthThread *newSignInThread(Grant grant);
    void startSignIn(OAuthThread *thread, Grant grant);
    void signInWithSmsCode(const QString &phone, const QString &code);
    void signInWithScan(int accountId);
    void signInWithThirdParty(const ThirdLoginInfo &info);
    void onOAuthResults(Viroz::OAuthRsp *reply);
    void onLogonResults(Viroz::LoginRsp *reply);
    void onThreadFinished();
    // The login to save for an account signed in without the password page.
    LoginModel savedLoginOf(const QString &accountName) const;
    void fail(const QString &text);
    void setBusy(bool busy);

    QLabel *m_logo = nullptr;
    QLabel *m_environment = nullptr;
    QMenu *m_logoMenu = nullptr;
    QWidget *m_tabs = nullptr;
    QButtonGroup *m_tabGroup = nullptr;
    QLabel *m_pageTitle = nullptr;
    QStackedWidget *m_pages = nullptr;
    PasswordForm *m_passwordForm = nullptr;
    SmsLoginForm *m_smsForm = nullptr;
    AccountForm *m_registerForm = nullptr;
    AccountForm *m_resetForm = nullptr;
    QrCodePanel *m_qrPanel = nullptr;
    QWidget *m_signInLinks = nullptr;
    QPushButton *m_backLink = nullptr;
    QWidget *m_otherWays = nullptr;
    QPushButton *m_qrButton = nullptr;
    QPushButton *m_weChatButton = nullptr;
    QPushButton *m_qqButton = nullptr;

    AuthorizationView::Factory m_viewFactory;
    QPointer<ThirdPartyLoginDialog> m_thirdParty;
    QPointer<OAuthThread> m_thread;
    // What had the keyboard when a sign-in started.
    QPointer<QWidget> m_focusBeforeBusy;
    Grant m_grant = Grant::Password;
    QString m_smsPhone;
    QString m_accessToken;
    QString m_refreshToken;
    bool m_failed = false;
    bool m_autoLoginPending = false;
    bool m_signedIn = false;
};

} // namespace Viroz
