#include "logindialog.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/logmanager.h"
#include "domain/accountticket.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/sourcemanager.h"
#include "sessionstart.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace Viroz {

namespace {

const QString kGenericFailure = QStringLiteral("登录失败，请稍后重试");

} // namespace

LoginDialog::LoginDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(QStringLiteral("登录"));
    setFixedSize(360, 300);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#loginDialog{background-color:#1b1f26;}"
        "QLabel{color:#d3d8df;}"
        "#loginTitle{font-size:22px;color:#f5a623;}"
        "#loginError{color:#ff5a52;}"
        "QLineEdit{background-color:#252b33;color:#d3d8df;border:1px solid #3a424d;"
        "border-radius:3px;padding:0 8px;min-height:32px;font-size:14px;}"
        "QLineEdit:focus{border-color:#f5a623;}"
        "QCheckBox{color:#9aa1ab;}"
        "QPushButton{background-color:#f5a623;color:#1b1f26;border:none;border-radius:3px;"
        "min-height:34px;font-size:15px;}"
        "QPushButton:disabled{background-color:#6b5a3a;color:#9aa1ab;}"));

    auto *title = new QLabel(QStringLiteral("Viroz 登录"), this);
    title->setObjectName(QStringLiteral("loginTitle"));
    title->setAlignment(Qt::AlignCenter);

    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("phoneEdit"));
    m_phone->setPlaceholderText(QStringLiteral("手机号"));
    m_phone->setMaxLength(11);
    m_phone->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,11}$")), m_phone));

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setPlaceholderText(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(64);

    m_remember = new QCheckBox(QStringLiteral("记住密码"), this);
    m_remember->setObjectName(QStringLiteral("rememberBox"));
    m_autoLogin = new QCheckBox(QStringLiteral("自动登录"), this);
    m_autoLogin->setObjectName(QStringLiteral("autoLoginBox"));
    // Signing in automatically needs something saved to sign in with.
    connect(m_autoLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_remember->setChecked(true);
    });
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_autoLogin->setChecked(false);
    });

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);

    m_loginButton = new QPushButton(QStringLiteral("登录"), this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setDefault(true);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginDialog::signIn);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginDialog::signIn);

    auto *checks = new QHBoxLayout;
    checks->addWidget(m_remember);
    checks->addStretch(1);
    checks->addWidget(m_autoLogin);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 24, 36, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addWidget(m_phone);
    layout->addWidget(m_password);
    layout->addLayout(checks);
    layout->addWidget(m_error);
    layout->addWidget(m_loginButton);

    loadSavedLogin();
}

LoginDialog::~LoginDialog()
{
    if (m_thread) {
        m_thread->disconnect(this);
        m_thread->cancel();
        m_thread->wait();
        delete m_thread;
    }
}

QString LoginDialog::errorText() const
{
    return m_error->text();
}

void LoginDialog::loadSavedLogin()
{
    const std::unique_ptr<LoginModel> saved(CacheManager::instance()->getUserInfo(QString()));
    if (!saved)
        return;
    m_phone->setText(saved->accountName);
    if (saved->remember) {
        m_remember->setChecked(true);
        m_password->setText(saved->password);
    }
    m_savedRefreshToken = saved->refreshToken;
    // -1: the user switched account, which asks for the sign-in again.
    if (saved->autoLoginType == 1 && saved->remember && !saved->password.isEmpty()) {
        m_autoLogin->setChecked(true);
        m_autoLoginPending = true;
    } else if (saved->autoLoginType == 2 && !saved->refreshToken.isEmpty()) {
        m_autoLogin->setChecked(true);
        m_autoLoginPending = true;
        m_autoLoginWithToken = true;
    }
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_autoLoginPending)
        return;
    m_autoLoginPending = false;
    QTimer::singleShot(0, this, [this] {
        if (m_autoLoginWithToken)
            startThread(QStringLiteral("refresh_token"), m_savedRefreshToken);
        else
            signIn();
    });
}

void LoginDialog::signIn()
{
    if (m_thread || m_signedIn)
        return;
    if (m_phone->text().trimmed().isEmpty()) {
        fail(QStringLiteral("请输入手机号"));
        return;
    }
    if (m_password->text().isEmpty()) {
        fail(QStringLiteral("请输入密码"));
        return;
    }
    startThread(QStringLiteral("password"), m_password->text());
}

void LoginDialog::startThread(const QString &grantType, const QString &secret)
{
    SourceManager *source = SourceManager::instance();
    auto *thread = new OAuthThread;
    thread->grant_type = grantType;
    thread->username = m_phone->text().trimmed();
    if (grantType == QLatin1String("refresh_token"))
        thread->refresh_token = secret;
    else
        thread->password = secret;
    thread->scope = QStringLiteral("all");
    thread->platform = source->platform;
    thread->package_name = source->packageName;
    thread->GUID = QString::fromLatin1(source->getGUID().toHex());
    connect(thread, &OAuthThread::oauthResults, this, &LoginDialog::onOAuthResults);
    connect(thread, &OAuthThread::logonResults, this, &LoginDialog::onLogonResults);
    connect(thread, &QThread::finished, this, &LoginDialog::onThreadFinished);
    m_thread = thread;
    m_accessToken.clear();
    m_refreshToken.clear();
    setBusy(true);
    m_error->clear();
    thread->start(QThread::InheritPriority);
}

void LoginDialog::onOAuthResults(OAuthRsp *reply)
{
    const std::unique_ptr<OAuthRsp> owned(reply);
    if (!reply || !reply->getStatus() || !reply->model) {
        const QString text = reply ? reply->getErrorInfo() : QString();
        fail(text.isEmpty() ? kGenericFailure : text);
        return;
    }
    m_accessToken = reply->model->access_token;
    m_refreshToken = reply->model->refresh_token;
}

void LoginDialog::onLogonResults(LoginRsp *reply)
{
    const std::unique_ptr<LoginRsp> owned(reply);
    if (!reply || !reply->getStatus() || !reply->account || !reply->ticket) {
        if (reply) {
            delete reply->account;
            delete reply->ticket;
        }
        const QString text = reply ? reply->getErrorInfo() : QString();
        fail(text.isEmpty() ? kGenericFailure : text);
        return;
    }
    SignInResult result;
    result.login.accountName = m_phone->text().trimmed();
    result.login.remember = m_remember->isChecked();
    result.login.password = result.login.remember ? m_password->text() : QString();
    result.login.refreshToken = m_refreshToken;
    result.login.autoLoginType = m_autoLogin->isChecked()
        ? (result.login.remember && !result.login.password.isEmpty() ? 1 : 2)
        : 0;
    result.account = reply->account;
    result.ticket = reply->ticket;
    result.accessToken = m_accessToken;
    result.refreshToken = m_refreshToken;
    reply->account = nullptr;
    reply->ticket = nullptr;

    m_signedIn = true;
    SessionStart::begin(result);
    logmanager::instance()->logInfo(QStringLiteral("Login succeeded."));
    emit signInFinished(true, QString());
    accept();
}

void LoginDialog::onThreadFinished()
{
    if (OAuthThread *thread = m_thread) {
        thread->disconnect(this);
        thread->deleteLater();
    }
    m_thread = nullptr;
    // A token without sign-in information ends here without a result.
    if (!m_signedIn && !m_error->text().isEmpty())
        setBusy(false);
    else if (!m_signedIn) {
        fail(kGenericFailure);
    }
}

void LoginDialog::fail(const QString &text)
{
    m_error->setText(text);
    setBusy(false);
    emit signInFinished(false, text);
}

void LoginDialog::setBusy(bool busy)
{
    m_loginButton->setEnabled(!busy);
    m_loginButton->setText(busy ? QStringLiteral("登录中…") : QStringLiteral("登录"));
    m_phone->setEnabled(!busy);
    m_password->setEnabled(!busy);
}

} // namespace Viroz

#include "moc_logindialog.cpp"
