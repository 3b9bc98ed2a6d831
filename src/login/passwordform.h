#pragma once

#include "login/loginform.h"

class QCheckBox;

namespace Viroz {

// Phone number and password, "记住密码" and "自动登录". The window signs in with what it
// holds when submitted() is emitted.
class PasswordForm : public LoginForm
{
    Q_OBJECT

public:
    explicit PasswordForm(QWidget *parent = nullptr);

    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *passwordEdit() const { return m_password; }
    QCheckBox *rememberBox() const { return m_remember; }
    QCheckBox *autoLoginBox() const { return m_autoLogin; }
    QPushButton *loginButton() const { return m_loginButton; }

    void setBusy(bool busy) override;

signals:
    void submitted();

protected:
    bool submitFromKeyboard() override;

private:
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QCheckBox *m_autoLogin = nullptr;
    QPushButton *m_loginButton = nullptr;
};

} // namespace Viroz
