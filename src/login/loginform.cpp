/*
 * Gives the sign-in pages a common error line, Enter-key handling, ready-made input fields and the
 * SMS-code round trip. A page creates its fields first, then calls connectSmsCode and
 * clearErrorOnEdits, which attach handlers to existing widgets. Those handlers report through the
 * virtual setError, so an override receives their messages too. The busy flag links the window to
 * the page: setBusy records it and the SMS click handler reads it before sending.
 */
#include "login/loginform.h"

#include "login/loginfieldcheck.h"
#include "login/phonenumbervalidator.h"
#include "login/smscodebutton.h"
#include "login/smscodevalidator.h"
#include "network/sendsmstool.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Viroz {

LoginForm::LoginForm(QWidget *parent)
    : QWidget(parent)
    , m_error(new QLabel(this))
{
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    // The line keeps its room while empty, so nothing below it moves when an error appears.
    m_error->installEventFilter(this);
    keepErrorLineHeight();
}

bool LoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_error
        && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        keepErrorLineHeight();
    return QWidget::eventFilter(watched, event);
}

void LoginForm::keyPressEvent(QKeyEvent *event)
{
    const bool submitKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that bit is masked out, while Ctrl+Enter goes
    // on to the base class. submitFromKeyboard() comes last because an override may act at once.
    if (submitKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && submitFromKeyboard()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginForm::keepErrorLineHeight()
{
    // One line as the label lays it out: the Chinese of the messages comes from a fallback
    // font, which may be taller than the label's own.
    const QRect line = m_error->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000),
        int(m_error->alignment()) | Qt::TextWordWrap, QStringLiteral("请输入手机号 Ag"));
    const QMargins margins = m_error->contentsMargins();
    m_error->setMinimumHeight(
        line.height() + margins.top() + margins.bottom() + 2 * m_error->margin());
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
    // Only records the state; an override must call this one, or isBusy() keeps its old value.
    m_busy = busy;
}

QLineEdit *LoginForm::makePhoneEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("phoneEdit"));
    edit->setPlaceholderText(QStringLiteral("手机号"));
    edit->setMaxLength(PhoneNumberValidator::kMaxInputLength);
    // QLineEdit does not own its validator, so the edit is made its parent to delete it.
    edit->setValidator(new PhoneNumberValidator(edit));
    return edit;
}

QLineEdit *LoginForm::makeSmsCodeEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("smsCodeEdit"));
    edit->setPlaceholderText(QStringLiteral("短信验证码"));
    edit->setMaxLength(SmsCodeValidator::kMaxInputLength);
    edit->setValidator(new SmsCodeValidator(edit));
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

// The handlers keep plain pointers, so phone and code must live as long as these connections.
void LoginForm::connectSmsCode(
    SendSmsTool *tool, SmsCodeButton *button, QLineEdit *phone, QLineEdit *code)
{
    connect(button, &QPushButton::clicked, this, [this, tool, button, phone] {
        if (isBusy() || tool->isBusy() || button->isCountingDown())
            return;
        const QString number = phone->text().trimmed();
        const QString error = LoginFieldCheck::phoneError(number);
        setError(error);
        // The button shows sending only if the tool took the request; otherwise it stays as it
        // was.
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
            // Runs on success as well, replacing whatever the line showed before.
            setError(text);
        });
}

void LoginForm::clearErrorOnEdits()
{
    // textEdited is not emitted by setText(), so filling a field from code leaves the message
    // standing. A second call would connect every field twice.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        connect(field, &QLineEdit::textEdited, this, [this] { setError(QString()); });
}

} // namespace Viroz

#include "moc_loginform.cpp"
