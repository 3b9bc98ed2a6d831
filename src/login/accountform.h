#pragma once

#include "login/loginform.h"

namespace Viroz {

class ForgetTool;
class PictureCode;
class RegisterTool;
class SendSmsTool;
class SmsCodeButton;

// The registration form and the password-reset form, which ask for the same: phone number,
// picture code, SMS code and a password typed twice. Registration creates the account with its
// RegisterTool, the reset sets the new password with its ForgetTool; both send the client token
// of the form's own SMS-code step. On success the form asks "注册成功" or "设置成功" with the
// choice "立即登录", which has the window sign in at once with the number and new password.
class AccountForm : public LoginForm
{
    Q_OBJECT

public:
    enum Kind { Register, Reset };

    explicit AccountForm(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *pictureEdit() const { return m_pictureEdit; }
    PictureCode *pictureCode() const { return m_picture; }
    QLineEdit *codeEdit() const { return m_code; }
    SmsCodeButton *codeButton() const { return m_codeButton; }
    QLineEdit *passwordEdit() const { return m_password; }
    QLineEdit *repeatEdit() const { return m_repeat; }
    QPushButton *submitButton() const { return m_submit; }
    SendSmsTool *smsTool() const { return m_smsTool; }

    // "注册成功" or "设置成功".
    QString successText() const;

public slots:
    // Checks every field, then starts the registration or the reset.
    void submit();

signals:
    // The account was made or its password set; signIn tells whether the user chose to sign
    // in at once.
    void completed(const QString &phone, bool signIn);

private:
    void onFinished(bool success, const QString &errorText);
    void setSubmitting(bool submitting);

    Kind m_kind;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_pictureEdit = nullptr;
    PictureCode *m_picture = nullptr;
    QLineEdit *m_code = nullptr;
    SmsCodeButton *m_codeButton = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repeat = nullptr;
    QPushButton *m_submit = nullptr;
    SendSmsTool *m_smsTool = nullptr;
    RegisterTool *m_registerTool = nullptr;
    ForgetTool *m_forgetTool = nullptr;
};

} // namespace Viroz
