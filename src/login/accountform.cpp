#include "login/accountform.h"

#include "core/eventmanager.h"
#include "core/loginevent.h"
#include "login/loginfieldcheck.h"
#include "login/picturecode.h"
#include "login/smscodebutton.h"
#include "network/forgettool.h"
#include "network/registertool.h"
#include "network/sendsmstool.h"
#include "widgets/framelessmessagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Viroz {

AccountForm::AccountForm(Kind kind, QWidget *parent)
    : LoginForm(parent)
    , m_kind(kind)
    , m_smsTool(new SendSmsTool(this))
{
    const bool registering = kind == Register;
    setObjectName(registering ? QStringLiteral("registerForm") : QStringLiteral("resetForm"));
    m_phone = makePhoneEdit(this);
    m_pictureEdit = new QLineEdit(this);
    m_pictureEdit->setObjectName(QStringLiteral("pictureCodeEdit"));
    m_pictureEdit->setPlaceholderText(QStringLiteral("图形验证码"));
    m_pictureEdit->setMaxLength(8);
    m_picture = new PictureCode(this);
    m_code = makeSmsCodeEdit(this);
    m_codeButton = new SmsCodeButton(this);
    m_codeButton->setProperty("role", QStringLiteral("code"));
    m_password = makePasswordEdit(
        registering ? QStringLiteral("设置密码（6-20位）") : QStringLiteral("新密码（6-20位）"),
        this);
    m_password->setObjectName(QStringLiteral("newPasswordEdit"));
    m_repeat = makePasswordEdit(
        registering ? QStringLiteral("确认密码") : QStringLiteral("确认新密码"), this);
    m_repeat->setObjectName(QStringLiteral("repeatPasswordEdit"));
    m_submit = makeButton(
        registering ? QStringLiteral("注册") : QStringLiteral("确定"), "primary", this);
    m_submit->setObjectName(QStringLiteral("accountSubmitButton"));

    if (registering) {
        m_registerTool = new RegisterTool(this);
        connect(m_registerTool, &RegisterTool::finished, this, &AccountForm::onFinished);
    } else {
        m_forgetTool = new ForgetTool(this);
        connect(m_forgetTool, &ForgetTool::finished, this, &AccountForm::onFinished);
    }
    connectSmsCode(m_smsTool, m_codeButton, m_phone, m_code);
    connect(m_submit, &QPushButton::clicked, this, &AccountForm::submit);
    connect(m_repeat, &QLineEdit::returnPressed, this, &AccountForm::submit);

    auto *pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(8);
    pictureRow->addWidget(m_pictureEdit, 1);
    pictureRow->addWidget(m_picture);
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_codeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_phone);
    layout->addLayout(pictureRow);
    layout->addLayout(codeRow);
    layout->addWidget(m_password);
    layout->addWidget(m_repeat);
    layout->addWidget(errorLabel());
    layout->addWidget(m_submit);
    layout->addStretch(1);
    clearErrorOnEdits();
}

QString AccountForm::successText() const
{
    return m_kind == Register ? QStringLiteral("注册成功") : QStringLiteral("设置成功");
}

void AccountForm::submit()
{
    if (!m_submit->isEnabled())
        return;
    const QString phone = m_phone->text().trimmed();
    QString error = LoginFieldCheck::phoneError(phone);
    if (error.isEmpty()) {
        error = LoginFieldCheck::pictureCodeError(m_pictureEdit->text(), m_picture->code());
        if (!error.isEmpty()) {
            m_picture->regenerate();
            m_pictureEdit->clear();
        }
    }
    if (error.isEmpty())
        error = LoginFieldCheck::smsCodeError(m_code->text());
    if (error.isEmpty())
        error = LoginFieldCheck::newPasswordError(m_password->text(), m_repeat->text());
    // The requests go out with the client token of this form's own code step, never with a
    // token of an earlier session.
    if (error.isEmpty() && m_smsTool->accessToken().isEmpty())
        error = QStringLiteral("请先获取短信验证码");
    setError(error);
    if (!error.isEmpty())
        return;
    setSubmitting(true);
    if (m_registerTool)
        m_registerTool->registerAccount(
            phone, m_password->text(), m_code->text(), m_smsTool->accessToken());
    else
        m_forgetTool->resetPassword(
            phone, m_password->text(), m_code->text(), m_smsTool->accessToken());
}

void AccountForm::setSubmitting(bool submitting)
{
    m_submit->setEnabled(!submitting);
    m_submit->setText(submitting ? QStringLiteral("提交中…")
            : m_kind == Register ? QStringLiteral("注册")
                                 : QStringLiteral("确定"));
}

void AccountForm::onFinished(bool success, const QString &errorText)
{
    setSubmitting(false);
    if (!success) {
        setError(errorText);
        m_picture->regenerate();
        m_pictureEdit->clear();
        return;
    }
    setError(QString());
    const QString phone = m_phone->text().trimmed();
    const QString password = m_password->text();
    // The form keeps no password once it is done with it.
    m_password->clear();
    m_repeat->clear();
    m_code->clear();
    m_pictureEdit->clear();
    m_picture->regenerate();
    const bool signIn = FramelessMessageBox::question(this, QStringLiteral("提示"), successText(),
                            { QStringLiteral("立即登录") })
        == 0;
    if (signIn)
        EventManager::instance()->post(new LoginEvent(phone, password, false, 0));
    emit completed(phone, signIn);
}

} // namespace Viroz

#include "moc_accountform.cpp"
