#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

#include "network/oauththread.h"

namespace Viroz {

// The sign-in window: phone number and password, "remember the password" and "sign in
// automatically" from the logins saved on this computer. A successful sign-in starts the
// session (SessionStart::begin) and accepts the dialog.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *passwordEdit() const { return m_password; }
    QCheckBox *rememberBox() const { return m_remember; }
    QCheckBox *autoLoginBox() const { return m_autoLogin; }
    QPushButton *loginButton() const { return m_loginButton; }
    QString errorText() const;
    bool isBusy() const { return m_thread != nullptr; }

public slots:
    // Signs in with the typed phone number and password.
    void signIn();

signals:
    // The sign-in ended: accepted, or refused with the text the dialog shows.
    void signInFinished(bool accepted, const QString &error);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadSavedLogin();
    void startThread(const QString &grantType, const QString &secret);
    void onOAuthResults(Viroz::OAuthRsp *reply);
    void onLogonResults(Viroz::LoginRsp *reply);
    void onThreadFinished();
    void fail(const QString &text);
    void setBusy(bool busy);

    QLineEdit *m_phone = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QCheckBox *m_autoLogin = nullptr;
    QPushButton *m_loginButton = nullptr;
    QLabel *m_error = nullptr;
    QPointer<OAuthThread> m_thread;
    QString m_savedRefreshToken;
    QString m_accessToken;
    QString m_refreshToken;
    bool m_autoLoginPending = false;
    bool m_autoLoginWithToken = false;
    bool m_signedIn = false;
};

} // namespace Viroz
