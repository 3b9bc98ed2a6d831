#include "login/loginform.h"

#include "login/loginfieldcheck.h"
#include "login/smscodebutton.h"
#include "network/sendsmstool.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace Viroz {

LoginForm::LoginForm(QWidget *parent)
    : QWidget(parent)
    , m_error(new QLabel(this))
{
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
}

void LoginForm::setError(const QString &text)
{
    m_error->setText(text);
}

QString LoginForm::errorText() const
{
    return m_error->text();
}

void LoginForm::setBusy(bool busy)
{
    m_busy = busy;
}

QLineEdit *LoginForm::makePhoneEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("phoneEdit"));
    edit->setPlaceholderText(QStringLiteral("手机号"));
    edit->setMaxLength(11);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,11}$")), edit));
    return edit;
}

QLineEdit *LoginForm::makeSmsCodeEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("smsCodeEdit"));
    edit->setPlaceholderText(QStringLiteral("短信验证码"));
    edit->setMaxLength(6);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,6}$")), edit));
    return edit;
}

QLineEdit *LoginForm::makePasswordEdit(const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(64);
    return edit;
}

QPushButton *LoginForm::makeButton(const QString &text, const char *role, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("role", QString::fromLatin1(role));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void LoginForm::connectSmsCode(
    SendSmsTool *tool, SmsCodeButton *button, QLineEdit *phone, QLineEdit *code)
{
    connect(button, &QPushButton::clicked, this, [this, tool, button, phone] {
        if (isBusy() || tool->isBusy() || button->isCountingDown())
            return;
        const QString number = phone->text().trimmed();
        const QString error = LoginFieldCheck::phoneError(number);
        setError(error);
        if (error.isEmpty() && tool->sendCode(number))
            button->setSending(true);
    });
    connect(tool, &SendSmsTool::finished, this,
        [this, button, code](bool success, const QString &text) {
            button->setSending(false);
            if (success) {
                button->startCountdown();
                code->setFocus();
            }
            setError(text);
        });
}

} // namespace Viroz

#include "moc_loginform.cpp"
