#pragma once

#include "login/loginform.h"

class QCheckBox;

namespace Viroz {

class SendSmsTool;
class SmsCodeButton;

// Phone number and SMS code: "获取验证码" asks the account service for a code with the form's
// own SendSmsTool; submitting asks the window to sign in with the number and the code. With
// "自动登录" ticked the window keeps the sign-in of the number, and the number signs in again
// without a code (automatically when the window opens) for as long as that lasts.
class SmsLoginForm : public LoginForm
{
    Q_OBJECT

public:
    explicit SmsLoginForm(QWidget *parent = nullptr);

    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *codeEdit() const { return m_code; }
    SmsCodeButton *codeButton() const { return m_codeButton; }
    QPushButton *loginButton() const { return m_loginButton; }
    QCheckBox *autoLoginBox() const { return m_autoLogin; }
    SendSmsTool *smsTool() const { return m_tool; }

    void setBusy(bool busy) override;

public slots:
    // Checks the fields, then emits signInRequested. Without a code, and with "自动登录"
    // ticked, the number asks for its kept sign-in: the code is then empty.
    void submit();

signals:
    void signInRequested(const QString &phone, const QString &code);

protected:
    bool submitFromKeyboard() override;

private:
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    SmsCodeButton *m_codeButton = nullptr;
    QPushButton *m_loginButton = nullptr;
    QCheckBox *m_autoLogin = nullptr;
    SendSmsTool *m_tool = nullptr;
};

} // namespace Viroz
