#include "logindialog.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/loginevent.h"
#include "core/logmanager.h"
#include "domain/accountticket.h"
#include "login/accountform.h"
#include "login/loginfieldcheck.h"
#include "login/loginstyle.h"
#include "login/passwordform.h"
#include "login/qrcodepanel.h"
#include "login/smsloginform.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "sessionstart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace Viroz {

namespace {

const QString kGenericFailure = QStringLiteral("登录失败，请稍后重试");

QPushButton *roleButton(const QString &text, const char *role, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("role", QString::fromLatin1(role));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

LoginDialog::LoginDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(QStringLiteral("登录"));
    setFixedSize(380, 500);
    setAttribute(Qt::WA_StyledBackground);
    // The endpoints follow the environment chosen, also when it was switched in a session.
    CacheManager::instance()->setEnvVariable();

    m_pages = new QStackedWidget(this);
    m_passwordForm = new PasswordForm(m_pages);
    m_smsForm = new SmsLoginForm(m_pages);
    m_registerForm = new AccountForm(AccountForm::Register, m_pages);
    m_resetForm = new AccountForm(AccountForm::Reset, m_pages);
    m_qrPanel = new QrCodePanel(m_pages);
    for (QWidget *page : std::initializer_list<QWidget *> {
             m_passwordForm, m_smsForm, m_registerForm, m_resetForm, m_qrPanel })
        m_pages->addWidget(page);
    connect(m_passwordForm, &PasswordForm::submitted, this, &LoginDialog::signIn);
    connect(m_smsForm, &SmsLoginForm::signInRequested, this, &LoginDialog::signInWithSmsCode);
    for (AccountForm *form : { m_registerForm, m_resetForm }) {
        connect(form, &AccountForm::completed, this, [this](const QString &phone, bool signIn) {
            m_passwordForm->phoneEdit()->setText(phone);
            // "立即登录" arrives as its own event and signs in from the password page.
            if (!signIn) {
                m_passwordForm->passwordEdit()->clear();
                showPage(PasswordPage);
            }
        });
    }

    buildHeader();
    buildFooter();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 18, 36, 16);
    layout->setSpacing(8);
    auto *logoRow = new QHBoxLayout;
    logoRow->addStretch(1);
    logoRow->addWidget(m_logo);
    logoRow->addWidget(m_environment, 0, Qt::AlignVCenter);
    logoRow->addStretch(1);
    layout->addLayout(logoRow);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pageTitle);
    layout->addSpacing(4);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_signInLinks);
    layout->addWidget(m_backLink, 0, Qt::AlignHCenter);
    layout->addWidget(m_otherWays);

    EventManager *bus = EventManager::instance();
    bus->regist(this, Event::AccountLogin);
    bus->regist(this, Event::QrCodeLogin);
    bus->regist(this, Event::ThirdPartyLogin);
    installEventFilter(this);

    showPage(PasswordPage);
    reloadStyle();
    loadSavedLogin();
}

LoginDialog::~LoginDialog()
{
    EventManager *bus = EventManager::instance();
    bus->unregist(this, Event::AccountLogin);
    bus->unregist(this, Event::QrCodeLogin);
    bus->unregist(this, Event::ThirdPartyLogin);
    if (m_thread) {
        m_thread->disconnect(this);
        m_thread->cancelAndWait();
        delete m_thread;
    }
}

void LoginDialog::buildHeader()
{
    m_logo = new QLabel(QStringLiteral("Viroz"), this);
    m_logo->setObjectName(QStringLiteral("loginLogo"));
    m_logo->installEventFilter(this);
    m_environment = new QLabel(QStringLiteral("测试环境"), this);
    m_environment->setObjectName(QStringLiteral("loginEnvironment"));

    m_logoMenu = new QMenu(this);
    m_logoMenu->setObjectName(QStringLiteral("loginLogoMenu"));
    const QStringList entries
        = { QStringLiteral("深色"), QStringLiteral("经典"), QStringLiteral("切换服务器环境") };
    for (int i = 0; i < entries.size(); ++i)
        m_logoMenu->addAction(entries.at(i), this, [this, i] { chooseFromLogoMenu(i); });

    m_tabs = new QWidget(this);
    m_tabGroup = new QButtonGroup(this);
    auto *tabLayout = new QHBoxLayout(m_tabs);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(24);
    tabLayout->addStretch(1);
    const QStringList tabs = { QStringLiteral("密码登录"), QStringLiteral("短信登录") };
    for (int i = 0; i < tabs.size(); ++i) {
        QPushButton *tab = roleButton(tabs.at(i), "tab", m_tabs);
        tab->setCheckable(true);
        tab->setObjectName(i == 0 ? QStringLiteral("passwordTab") : QStringLiteral("smsTab"));
        m_tabGroup->addButton(tab, i == 0 ? PasswordPage : SmsPage);
        tabLayout->addWidget(tab);
    }
    tabLayout->addStretch(1);
    connect(m_tabGroup, &QButtonGroup::idClicked, this,
        [this](int id) { showPage(static_cast<Page>(id)); });

    m_pageTitle = new QLabel(this);
    m_pageTitle->setObjectName(QStringLiteral("loginPageTitle"));
    m_pageTitle->setAlignment(Qt::AlignCenter);
    updateEnvironmentTag();
}

void LoginDialog::buildFooter()
{
    m_signInLinks = new QWidget(this);
    QPushButton *registerLink = roleButton(QStringLiteral("注册账号"), "link", m_signInLinks);
    registerLink->setObjectName(QStringLiteral("registerLink"));
    QPushButton *forgetLink = roleButton(QStringLiteral("忘记密码"), "link", m_signInLinks);
    forgetLink->setObjectName(QStringLiteral("forgetLink"));
    connect(registerLink, &QPushButton::clicked, this, [this] { showPage(RegisterPage); });
    connect(forgetLink, &QPushButton::clicked, this, [this] { showPage(ResetPage); });
    auto *links = new QHBoxLayout(m_signInLinks);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(registerLink);
    links->addStretch(1);
    links->addWidget(forgetLink);

    m_backLink = roleButton(QStringLiteral("返回登录"), "link", this);
    m_backLink->setObjectName(QStringLiteral("backLink"));
    connect(m_backLink, &QPushButton::clicked, this, [this] { showPage(PasswordPage); });

    m_otherWays = new QWidget(this);
    auto *title = new QLabel(QStringLiteral("其他登录方式"), m_otherWays);
    title->setObjectName(QStringLiteral("otherWaysTitle"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    for (int i = 0; i < 2; ++i) {
        auto *line = new QWidget(m_otherWays);
        line->setObjectName(QStringLiteral("otherWaysLine"));
        line->setAttribute(Qt::WA_StyledBackground);
        line->setFixedHeight(1);
        titleRow->addWidget(line, 1, Qt::AlignVCenter);
        if (i == 0)
            titleRow->addWidget(title);
    }
    m_qrButton = roleButton(QStringLiteral("扫码"), "other", m_otherWays);
    m_qrButton->setObjectName(QStringLiteral("qrCodeButton"));
    m_weChatButton = roleButton(QStringLiteral("微信"), "other", m_otherWays);
    m_weChatButton->setObjectName(QStringLiteral("weChatButton"));
    m_qqButton = roleButton(QStringLiteral("QQ"), "other", m_otherWays);
    m_qqButton->setObjectName(QStringLiteral("qqButton"));
    m_weChatButton->setEnabled(false);
    m_qqButton->setEnabled(false);
    connect(m_qrButton, &QPushButton::clicked, this, [this] { showPage(QrCodePage); });
    connect(m_weChatButton, &QPushButton::clicked, this,
        [this] { openThirdParty(ThirdPartyLoginDialog::WeChat); });
    connect(m_qqButton, &QPushButton::clicked, this,
        [this] { openThirdParty(ThirdPartyLoginDialog::QQ); });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(m_qrButton);
    buttons->addWidget(m_weChatButton);
    buttons->addWidget(m_qqButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(m_otherWays);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(titleRow);
    layout->addLayout(buttons);
}

void LoginDialog::setAuthorizationViewFactory(AuthorizationView::Factory factory)
{
    m_viewFactory = std::move(factory);
    m_weChatButton->setEnabled(bool(m_viewFactory) && !isBusy());
    m_qqButton->setEnabled(bool(m_viewFactory) && !isBusy());
}

QLineEdit *LoginDialog::phoneEdit() const
{
    return m_passwordForm->phoneEdit();
}

QLineEdit *LoginDialog::passwordEdit() const
{
    return m_passwordForm->passwordEdit();
}

QCheckBox *LoginDialog::rememberBox() const
{
    return m_passwordForm->rememberBox();
}

QCheckBox *LoginDialog::autoLoginBox() const
{
    return m_passwordForm->autoLoginBox();
}

QPushButton *LoginDialog::loginButton() const
{
    return m_passwordForm->loginButton();
}

QString LoginDialog::errorText() const
{
    return currentForm()->errorText();
}

LoginDialog::Page LoginDialog::currentPage() const
{
    return static_cast<Page>(m_pages->currentIndex());
}

LoginForm *LoginDialog::currentForm() const
{
    return static_cast<LoginForm *>(m_pages->currentWidget());
}

void LoginDialog::showPage(Page page)
{
    const Page before = currentPage();
    m_pages->setCurrentIndex(page);
    // A page shown again starts without the error of an attempt made before it was left.
    if (page != before)
        currentForm()->setError(QString());
    const bool signInPage = page == PasswordPage || page == SmsPage;
    m_tabs->setVisible(signInPage);
    if (QAbstractButton *tab = m_tabGroup->button(page))
        tab->setChecked(true);
    m_pageTitle->setVisible(!signInPage);
    m_pageTitle->setText(page == RegisterPage ? QStringLiteral("注册账号")
            : page == ResetPage               ? QStringLiteral("找回密码")
                                              : QStringLiteral("扫码登录"));
    m_signInLinks->setVisible(signInPage);
    m_backLink->setVisible(!signInPage);
    m_otherWays->setVisible(signInPage);
    // The QR cycle runs while its page is shown, and only then.
    if (page == QrCodePage
        && (before != QrCodePage || m_qrPanel->state() == QrCodePanel::State::Idle))
        m_qrPanel->start();
    else if (page != QrCodePage)
        m_qrPanel->stop();
    if (page == PasswordPage)
        m_passwordForm->phoneEdit()->setFocus();
    else if (page == SmsPage)
        m_smsForm->phoneEdit()->setFocus();
    layout()->activate();
}

void LoginDialog::reloadStyle()
{
    const int skin = CacheManager::instance()->skinId;
    const QString sheet = LoginStyle::styleSheet(skin);
    setStyleSheet(sheet);
    if (m_thirdParty)
        m_thirdParty->setStyleSheet(sheet);
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::PlaceholderText, LoginStyle::placeholderColor(skin));
        edit->setPalette(palette);
    }
}

void LoginDialog::updateEnvironmentTag()
{
    m_environment->setVisible(CacheManager::instance()->envFlag == 1);
}

void LoginDialog::chooseFromLogoMenu(int entry)
{
    CacheManager *cache = CacheManager::instance();
    switch (entry) {
    case 0:
        cache->setDeepStyle();
        reloadStyle();
        break;
    case 1:
        cache->setClassicStyle();
        reloadStyle();
        break;
    case 2:
        cache->envFlag = cache->envFlag == 0 ? 1 : 0;
        cache->setEnvVariable();
        updateEnvironmentTag();
        // A scan token of the other environment means nothing here.
        if (currentPage() == QrCodePage)
            m_qrPanel->start();
        break;
    default:
        break;
    }
}

void LoginDialog::showSignInEnded()
{
    currentForm()->setError(QStringLiteral("登录已过期，请重新登录"));
}

void LoginDialog::loadSavedLogin()
{
    CacheManager *cache = CacheManager::instance();
    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(QString()));
    if (!saved)
        return;
    // The window offers the account saved last in the skin that account keeps, as the session
    // will be.
    const int shownSkin = cache->skinId;
    cache->applySavedSkin(saved->accountName);
    if (cache->skinId != shownSkin)
        reloadStyle();
    phoneEdit()->setText(saved->accountName);
    m_smsForm->phoneEdit()->setText(saved->accountName);
    if (saved->remember) {
        rememberBox()->setChecked(true);
        passwordEdit()->setText(saved->password);
    }
    // -1: the user switched account, which asks for the sign-in again.
    if (saved->autoLoginType == 1 && saved->remember && !saved->password.isEmpty()) {
        autoLoginBox()->setChecked(true);
        m_autoLoginPending = true;
    } else if (saved->autoLoginType == 2 && !saved->refreshToken.isEmpty()) {
        // Kept by the SMS page: it signs the number in again with what it kept.
        m_smsForm->autoLoginBox()->setChecked(true);
        showPage(SmsPage);
        m_autoLoginPending = true;
    }
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_autoLoginPending)
        return;
    m_autoLoginPending = false;
    QTimer::singleShot(0, this, [this] {
        if (currentPage() == SmsPage)
            m_smsForm->submit();
        else if (currentPage() == PasswordPage)
            signIn();
    });
}

void LoginDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && currentPage() != PasswordPage) {
        showPage(PasswordPage);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_logo) {
        // The menu behind the logo shows nothing of itself until it is asked for.
        if (event->type() == QEvent::MouseButtonPress) {
            m_logoMenu->popup(static_cast<QMouseEvent *>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            m_logoMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }
    if (watched != this)
        return false;
    auto *login = dynamic_cast<LoginEvent *>(event);
    if (!login)
        return false;
    switch (login->eventType()) {
    case Event::AccountLogin:
        // "立即登录" after a registration or a reset: the password page signs in with it, saved
        // as the event asks (remembered password, automatic sign-in), not as the login saved
        // last on this computer was.
        if (m_thread || m_signedIn)
            return true;
        showPage(PasswordPage);
        phoneEdit()->setText(login->account);
        passwordEdit()->setText(login->password);
        rememberBox()->setChecked(login->flag);
        autoLoginBox()->setChecked(login->flag && login->number == 1);
        signIn();
        return true;
    case Event::QrCodeLogin:
        if (currentPage() == QrCodePage && m_qrPanel->state() == QrCodePanel::State::Confirmed)
            signInWithScan(login->accountId);
        return true;
    case Event::ThirdPartyLogin:
        // Only the authorisation of the dialog this window opened, while it is still there.
        if (m_thirdParty && login->thirdLoginInfo == &m_thirdParty->info()) {
            const ThirdLoginInfo info = m_thirdParty->info();
            m_thirdParty->deleteLater();
            m_thirdParty = nullptr;
            signInWithThirdParty(info);
        }
        return true;
    default:
        return false;
    }
}

void LoginDialog::openThirdParty(ThirdPartyLoginDialog::Service service)
{
    if (m_thread || m_signedIn || !m_viewFactory)
        return;
    if (m_thirdParty) {
        m_thirdParty->deleteLater();
        m_thirdParty = nullptr;
    }
    // The page's address and everything after it belong to the environment chosen now.
    CacheManager::instance()->setEnvVariable();
    auto *dialog = new ThirdPartyLoginDialog(service, m_viewFactory(this), this);
    dialog->setStyleSheet(styleSheet());
    connect(dialog, &ThirdPartyLoginDialog::refused, this,
        [this](const QString &text) { currentForm()->setError(text); });
    connect(dialog, &QDialog::rejected, this, [this, dialog] {
        if (m_thirdParty == dialog) {
            m_thirdParty = nullptr;
            dialog->deleteLater();
        }
    });
    m_thirdParty = dialog;
    currentForm()->setError(QString());
    dialog->open();
}

void LoginDialog::signIn()
{
    if (m_thread || m_signedIn)
        return;
    if (phoneEdit()->text().trimmed().isEmpty()) {
        fail(QStringLiteral("请输入手机号"));
        return;
    }
    if (passwordEdit()->text().isEmpty()) {
        fail(QStringLiteral("请输入密码"));
        return;
    }
    OAuthThread *thread = newSignInThread(Grant::Password);
    thread->username = phoneEdit()->text().trimmed();
    thread->password = passwordEdit()->text();
    startSignIn(thread, Grant::Password);
}

void LoginDialog::signInWithSmsCode(const QString &phone, const QString &code)
{
    if (m_thread || m_signedIn)
        return;
    if (code.isEmpty()) {
        // No code: the number signs in with the refresh token its saved login keeps for it.
        const std::unique_ptr<LoginModel> saved(CacheManager::instance()->getUserInfo(phone));
        if (!saved || saved->accountName != phone || saved->autoLoginType != 2
            || saved->refreshToken.isEmpty()) {
            m_smsForm->setError(LoginFieldCheck::smsCodeError(code));
            return;
        }
        OAuthThread *thread = newSignInThread(Grant::RefreshToken);
        thread->username = phone;
        thread->refresh_token = saved->refreshToken;
        m_smsPhone = phone;
        startSignIn(thread, Grant::RefreshToken);
        return;
    }
    OAuthThread *thread = newSignInThread(Grant::Mobile);
    thread->username = phone;
    thread->mobile_num = phone;
    thread->confirmation_code = code;
    m_smsPhone = phone;
    startSignIn(thread, Grant::Mobile);
}

void LoginDialog::signInWithScan(int accountId)
{
    if (m_thread || m_signedIn || accountId <= 0)
        return;
    OAuthThread *thread = newSignInThread(Grant::AccountId);
    thread->account_id = accountId;
    startSignIn(thread, Grant::AccountId);
}

void LoginDialog::signInWithThirdParty(const ThirdLoginInfo &info)
{
    if (m_thread || m_signedIn)
        return;
    OAuthThread *thread = newSignInThread(Grant::ThirdParty);
    thread->login_type = info.loginType;
    thread->access_token = info.accessToken;
    thread->open_id = info.openId;
    thread->app_key = info.Appkey;
    thread->unionid = info.unionId;
    startSignIn(thread, Grant::ThirdParty);
}

OAuthThread *LoginDialog::newSignInThread(Grant grant)
{
    // Every sign-in asks the environment chosen now; the thread takes the endpoints as it is
    // made.
    CacheManager::instance()->setEnvVariable();
    auto *thread = new OAuthThread;
    static const char *const grants[]
        = { "password", "refresh_token", "mobile", "account_id", "third_party" };
    thread->grant_type = QString::fromLatin1(grants[int(grant)]);
    thread->fillClientFields();
    return thread;
}

void LoginDialog::startSignIn(OAuthThread *thread, Grant grant)
{
    connect(thread, &OAuthThread::oauthResults, this, &LoginDialog::onOAuthResults);
    connect(thread, &OAuthThread::logonResults, this, &LoginDialog::onLogonResults);
    connect(thread, &QThread::finished, this, &LoginDialog::onThreadFinished);
    m_thread = thread;
    m_grant = grant;
    m_failed = false;
    m_accessToken.clear();
    m_refreshToken.clear();
    setBusy(true);
    currentForm()->setError(QString());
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

LoginModel LoginDialog::savedLoginOf(const QString &accountName) const
{
    LoginModel login;
    login.accountName = accountName;
    // What the user chose on the password page for this account stays as it was.
    const std::unique_ptr<LoginModel> saved(CacheManager::instance()->getUserInfo(accountName));
    if (saved && saved->accountName == accountName && !accountName.isEmpty())
        login = *saved;
    login.refreshToken = m_refreshToken;
    return login;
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
    if (m_grant == Grant::Password) {
        result.login.accountName = phoneEdit()->text().trimmed();
        result.login.remember = rememberBox()->isChecked();
        result.login.password = result.login.remember ? passwordEdit()->text() : QString();
        result.login.refreshToken = m_refreshToken;
        result.login.autoLoginType
            = autoLoginBox()->isChecked() && !result.login.password.isEmpty() ? 1 : 0;
    } else {
        const QString phone = reply->account->sPhoneNum;
        result.login = savedLoginOf(phone.isEmpty() ? m_smsPhone : phone);
        // The SMS page keeps the number's sign-in by its refresh token when asked to.
        if (m_grant == Grant::Mobile || m_grant == Grant::RefreshToken)
            result.login.autoLoginType = m_smsForm->autoLoginBox()->isChecked() ? 2 : 0;
    }
    result.account = reply->account;
    result.ticket = reply->ticket;
    result.accessToken = m_accessToken;
    result.refreshToken = m_refreshToken;
    reply->account = nullptr;
    reply->ticket = nullptr;
    // The password typed on the page is not kept once it has signed in, unless remembered.
    if (!result.login.remember)
        passwordEdit()->clear();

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
    if (!m_signedIn && !m_failed)
        fail(kGenericFailure);
    else if (!m_signedIn)
        setBusy(false);
}

void LoginDialog::fail(const QString &text)
{
    m_failed = true;
    currentForm()->setError(text);
    setBusy(false);
    emit signInFinished(false, text);
}

void LoginDialog::setBusy(bool busy)
{
    // A field disabled while it has the keyboard hands it on to the next one, a check box: the
    // typing that follows a refusal would tick it. The field gets the keyboard back instead.
    if (busy && !m_focusBeforeBusy)
        m_focusBeforeBusy = focusWidget();
    for (int i = 0; i < m_pages->count(); ++i)
        static_cast<LoginForm *>(m_pages->widget(i))->setBusy(busy);
    m_qrButton->setEnabled(!busy);
    m_weChatButton->setEnabled(!busy && m_viewFactory);
    m_qqButton->setEnabled(!busy && m_viewFactory);
    if (!busy) {
        const QPointer<QWidget> typedIn = std::exchange(m_focusBeforeBusy, nullptr);
        if (typedIn && typedIn->isVisible() && typedIn->isEnabled())
            typedIn->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace Viroz

#include "moc_logindialog.cpp"
