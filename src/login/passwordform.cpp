/*
 * Builds the phone-and-password page and reports a sign-in request through submitted(), without
 * checking the fields or sending anything itself. The button and the keyboard path end in the same
 * signal, so a listener needs one connection. While a sign-in runs, setBusy() locks the fields and
 * the button; the two check boxes stay usable.
 */
#include "login/passwordform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Viroz {

PasswordForm::PasswordForm(QWidget *parent)
    : LoginForm(parent)
{
    setObjectName(QStringLiteral("passwordForm"));
    m_phone = makePhoneEdit(this);
    m_password = makePasswordEdit(QStringLiteral("密码"), this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));

    m_remember = new QCheckBox(QStringLiteral("记住密码"), this);
    m_remember->setObjectName(QStringLiteral("rememberBox"));
    m_autoLogin = new QCheckBox(QStringLiteral("自动登录"), this);
    m_autoLogin->setObjectName(QStringLiteral("autoLoginBox"));
    // Signing in automatically needs something saved to sign in with.
    connect(m_autoLogin, &QCheckBox::toggled, this, [this](bool on) {
        // The two handlers keep one rule: automatic sign-in is not on while the remember box is
        // off. Ticking the first ticks the second, and unticking the second clears the first. They
        // can't call each other endlessly, as toggled fires only on a real change.
        if (on)
            m_remember->setChecked(true);
    });
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_autoLogin->setChecked(false);
    });

    m_loginButton = makeButton(QStringLiteral("登录"), "primary", this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(m_loginButton, &QPushButton::clicked, this, &PasswordForm::submitted);

    auto *checks = new QHBoxLayout;
    checks->addWidget(m_remember);
    checks->addStretch(1);
    checks->addWidget(m_autoLogin);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_phone);
    layout->addWidget(m_password);
    layout->addLayout(checks);
    layout->addWidget(errorLabel());
    layout->addWidget(m_loginButton);
    layout->addStretch(1);
    clearErrorOnEdits();
}

void PasswordForm::setBusy(bool busy)
{
    LoginForm::setBusy(busy);
    m_loginButton->setEnabled(!busy);
    m_loginButton->setText(busy ? QStringLiteral("登录中…") : QStringLiteral("登录"));
    m_phone->setEnabled(!busy);
    m_password->setEnabled(!busy);
}

bool PasswordForm::submitFromKeyboard()
{
    emit submitted();
    return true;
}

} // namespace Viroz

#include "moc_passwordform.cpp"
