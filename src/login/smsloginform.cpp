/*
 * Builds the phone and SMS-code sign-in form and checks its fields before asking for a sign-in.
 * Fetching a code runs through connectSmsCode and the form's own tool, apart from submitting,
 * which the login button and the keyboard share. While the form is busy its fields are locked and
 * a submit does nothing.
 */
#include "login/smsloginform.h"

#include "login/loginfieldcheck.h"
#include "login/smscodebutton.h"
#include "network/sendsmstool.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Viroz {

SmsLoginForm::SmsLoginForm(QWidget *parent)
    : LoginForm(parent)
    , m_tool(new SendSmsTool(this))
{
    setObjectName(QStringLiteral("smsLoginForm"));
    m_phone = makePhoneEdit(this);
    m_code = makeSmsCodeEdit(this);
    m_codeButton = new SmsCodeButton(this);
    m_codeButton->setProperty("role", QStringLiteral("code"));
    m_loginButton = makeButton(QStringLiteral("登录"), "primary", this);
    m_loginButton->setObjectName(QStringLiteral("smsLoginButton"));
    m_autoLogin = new QCheckBox(QStringLiteral("自动登录"), this);
    m_autoLogin->setObjectName(QStringLiteral("smsAutoLoginBox"));

    connectSmsCode(m_tool, m_codeButton, m_phone, m_code);
    connect(m_loginButton, &QPushButton::clicked, this, &SmsLoginForm::submit);

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_codeButton);

    auto *hint = new QLabel(QStringLiteral("未注册的手机号请先注册"), this);
    hint->setObjectName(QStringLiteral("loginHint"));
    auto *hintRow = new QHBoxLayout;
    hintRow->addWidget(hint);
    hintRow->addStretch(1);
    hintRow->addWidget(m_autoLogin);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_phone);
    layout->addLayout(codeRow);
    layout->addLayout(hintRow);
    layout->addWidget(errorLabel());
    layout->addWidget(m_loginButton);
    layout->addStretch(1);
    clearErrorOnEdits();
}

void SmsLoginForm::setBusy(bool busy)
{
    LoginForm::setBusy(busy);
    m_loginButton->setEnabled(!busy);
    m_loginButton->setText(busy ? QStringLiteral("登录中…") : QStringLiteral("登录"));
    m_phone->setEnabled(!busy);
    m_code->setEnabled(!busy);
}

void SmsLoginForm::submit()
{
    if (isBusy())
        return;
    const QString phone = m_phone->text().trimmed();
    QString error = LoginFieldCheck::phoneError(phone);
    // An empty code passes only with the box ticked; the signal then carries an empty code. With
    // the box unticked, an empty code goes through the code check like any other.
    const bool keptSignIn = m_code->text().isEmpty() && m_autoLogin->isChecked();
    // The code is looked at only once the number has passed, so a phone error is the one shown.
    if (error.isEmpty() && !keptSignIn)
        error = LoginFieldCheck::smsCodeError(m_code->text());
    // Set even when empty, so a submit that passes replaces the message of an earlier one.
    setError(error);
    if (error.isEmpty())
        emit signInRequested(phone, m_code->text());
}

bool SmsLoginForm::submitFromKeyboard()
{
    submit();
    // The answer is true even when submit() stopped at a busy form or a field error.
    return true;
}

} // namespace Viroz

#include "moc_smsloginform.cpp"
