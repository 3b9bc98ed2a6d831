#include "cache/account.h"
#include "cache/cachemanager.h"
#include "cache/savedloginstore.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "core/optionalstockevent.h"
#include "domain/accountticket.h"
#include "localserver/rest/restservice.h"
#include "localserver/store/serverdata.h"
#include "login/logindialog.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "login/smscodebutton.h"
#include "login/smsloginform.h"
#include "network/msgcentermanager.h"
#include "network/oauththread.h"
#include "network/quotemanager.h"
#include "network/sendsmstool.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/tokenrefresh.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

// Types the login into a shown dialog and waits for the outcome.
QList<QVariant> signIn(LoginDialog &dialog, const QString &phone, const QString &password,
    bool remember, bool automatic)
{
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    dialog.phoneEdit()->setText(phone);
    dialog.passwordEdit()->setText(password);
    dialog.rememberBox()->setChecked(remember);
    dialog.autoLoginBox()->setChecked(automatic);
    QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
    if (finished.isEmpty() && !finished.wait(60000))
        return {};
    return finished.takeFirst();
}

} // namespace

class tst_LoginDialog : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void refusedSignIns_data();
    void refusedSignIns();
    void goodPasswordStartsTheSession();
    void automaticSignInFromTheSavedLogin();
    void smsPageSignsItsNumberInAgainWithTheKeptToken_data();
    void smsPageSignsItsNumberInAgainWithTheKeptToken();
    void smsPageKeptSignInRefused_data();
    void smsPageKeptSignInRefused();
    void watchListStaysInStepThroughRenewalAndReconnect();
    void switchingAccountEndsTheSessionAndTheAutomaticSignIn();
    void skinChosenAfterSwitchingIsNotSavedForThePreviousAccount();
    void opensInTheSkinOfTheSavedLogin_data();
    void opensInTheSkinOfTheSavedLogin();

private:
    // The grant of the last token request the server received.
    QString lastGrant() const
    {
        return QUrlQuery(
            QString::fromUtf8(
                m_server.http->service().lastReceived(QStringLiteral("/auth/oauth/token")).body))
            .queryItemValue(QStringLiteral("grant_type"));
    }

    SessionTesting::Fixture m_server;
};

void tst_LoginDialog::initTestCase()
{
    QVERIFY(m_server.start());
    // The dialog fills the endpoints from the settings of the environment chosen.
    DeploymentSettings::setSettingsFile(m_server.writeSettings());
    SessionTesting::reconnectQuickly();
}

void tst_LoginDialog::cleanup()
{
    const auto step = endStep();

    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
}

void tst_LoginDialog::refusedSignIns_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");

    QTest::newRow("wrong password") << RestService::demoPhone() << "not-the-password";
    QTest::newRow("unknown phone") << "13999999999" << RestService::demoPassword();
    QTest::newRow("password with form characters") << RestService::demoPhone() << "a&b=c+d%";
    QTest::newRow("empty password") << RestService::demoPhone() << "";
    QTest::newRow("empty phone") << "" << RestService::demoPassword();
}

void tst_LoginDialog::refusedSignIns()
{
    QFETCH(QString, phone);
    QFETCH(QString, password);

    CacheManager *cache = CacheManager::instance();
    const Account *before = cache->account;
    LoginDialog dialog;
    dialog.show();
    const QList<QVariant> outcome = signIn(dialog, phone, password, true, false);
    QCOMPARE(outcome.size(), 2);
    QCOMPARE(outcome.at(0).toBool(), false);
    QVERIFY(!outcome.at(1).toString().isEmpty());
    QCOMPARE(dialog.errorText(), outcome.at(1).toString());
    if (QByteArray(QTest::currentDataTag()) == "wrong password")
        QVERIFY(dialog.grab().save(
            QCoreApplication::applicationDirPath() + QStringLiteral("/logindialog-refused.png")));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.loginButton()->isEnabled());
    QCOMPARE(cache->account, before);
    QVERIFY(!SourceManager::instance()->isConnected());
    // Nothing of a refused sign-in is saved.
    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(phone));
    QVERIFY(!saved || phone == RestService::demoPhone());
}

void tst_LoginDialog::goodPasswordStartsTheSession()
{
    CacheManager *cache = CacheManager::instance();
    LoginDialog dialog;
    dialog.show();
    QVERIFY(dialog.grab().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/logindialog.png")));
    const QList<QVariant> outcome
        = signIn(dialog, RestService::demoPhone(), RestService::demoPassword(), true, false);
    QCOMPARE(outcome.value(0).toBool(), true);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QVERIFY(cache->account);
    QCOMPARE(cache->account->iAccountId, RestService::demoAccountId());
    QCOMPARE(cache->account->sPhoneNum, RestService::demoPhone());
    QVERIFY(!cache->accessToken.isEmpty());
    QCOMPARE(cache->account->sAccessToken, cache->accessToken);
    QVERIFY(!cache->refreshToken.isEmpty());
    QVERIFY(cache->accountTicket && !cache->accountTicket->sTicket.isEmpty());
    QCOMPARE(cache->skinId, 1);
    QVERIFY(!cache->backgroundColor.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
    // The push connection subscribed the signed-in user.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server.tcp.connectionCount(LocalServer::Connection::MessagePush) >= 1, 60000);

    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(RestService::demoPhone()));
    QVERIFY(saved);
    QVERIFY(saved->remember);
    QCOMPARE(saved->password, RestService::demoPassword());
    QCOMPARE(saved->refreshToken, cache->refreshToken);
    QCOMPARE(saved->autoLoginType, 0);
}

// The session ticket the sign-in brought opens the user's watch list on the server, also after
// the tokens were renewed and after the connections came back.
void tst_LoginDialog::watchListStaysInStepThroughRenewalAndReconnect()
{
    CacheManager *cache = CacheManager::instance();
    LoginDialog dialog;
    dialog.show();
    QCOMPARE(signIn(dialog, RestService::demoPhone(), RestService::demoPassword(), false, false)
                 .value(0)
                 .toBool(),
        true);
    QTRY_VERIFY_WITH_TIMEOUT(
        SessionTesting::allConnected() && !cache->watchListDownloadPending, 60000);
    const auto stored = [this] {
        return m_server.tcp.data()->loadPortfolios().value(uint32_t(RestService::demoAccountId()));
    };
    // An edit is uploaded and its version comes back to the program.
    const auto editReachesTheServer = [&](const QString &code) {
        const int before = stored().iVersion;
        auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
        event->secCode = code;
        event->secName = code;
        return cache->operateSelfStock(event)
            && QTest::qWaitFor(
                [&] {
                    return stored().iVersion > before
                        && cache->localWatchListVersion == stored().iVersion
                        && !cache->watchListDownloadPending;
                },
                60000);
    };
    QVERIFY(editReachesTheServer(QStringLiteral("0101600000")));

    // A renewal, as the pages make one: new tokens, the sign-in information of the same session.
    const QString oldToken = cache->accessToken;
    const std::unique_ptr<OAuthThread> renewal(TokenRefresh::newThread());
    std::unique_ptr<OAuthRsp> renewed;
    std::unique_ptr<LoginRsp> information;
    std::unique_ptr<Account> account;
    std::unique_ptr<AccountTicket> ticket;
    QObject context;
    connect(renewal.get(), &OAuthThread::oauthResults, &context,
        [&](OAuthRsp *reply) { renewed.reset(reply); });
    connect(renewal.get(), &OAuthThread::logonResults, &context, [&](LoginRsp *reply) {
        information.reset(reply);
        account.reset(reply->account);
        ticket.reset(reply->ticket);
    });
    renewal->QThread::start();
    // Not a spy on finished, which the thread would write as it ends while this one reads it.
    QVERIFY(QTest::qWaitFor([&renewal] { return renewal->isFinished(); }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(renewed && information, 60000);
    QVERIFY(TokenRefresh::keepTokens(*renewed));
    QVERIFY(cache->accessToken != oldToken);
    QVERIFY(ticket && *ticket == *cache->accountTicket);
    QVERIFY(editReachesTheServer(QStringLiteral("0101600001")));

    m_server.tcp.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
    QVERIFY(m_server.tcp.restart());
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
    QVERIFY(editReachesTheServer(QStringLiteral("0101600002")));

    QStringList codes;
    for (const ProSecInfo &entry : stored().vProSecInfo)
        codes << entry.sDtSecCode;
    codes.sort();
    QCOMPARE(codes,
        (QStringList { QStringLiteral("0101600000"), QStringLiteral("0101600001"),
            QStringLiteral("0101600002") }));
}

void tst_LoginDialog::automaticSignInFromTheSavedLogin()
{
    CacheManager *cache = CacheManager::instance();
    QVERIFY(cache->updateUserInfo(
        RestService::demoPhone(), RestService::demoPassword(), true, QString(), 1));
    LoginDialog dialog;
    QCOMPARE(dialog.phoneEdit()->text(), RestService::demoPhone());
    QCOMPARE(dialog.passwordEdit()->text(), RestService::demoPassword());
    QVERIFY(dialog.autoLoginBox()->isChecked());
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    dialog.show();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(cache->account->iAccountId, RestService::demoAccountId());
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
}

void tst_LoginDialog::smsPageSignsItsNumberInAgainWithTheKeptToken_data()
{
    QTest::addColumn<bool>("serverRestarted");
    QTest::newRow("server still running") << false;
    // As the run command's server does whenever the client ends.
    QTest::newRow("server started again") << true;
}

// "自动登录" on the SMS page keeps the number's sign-in by its refresh token: at the next start
// the page signs the number in again without a code, and keeps the renewed token.
void tst_LoginDialog::smsPageSignsItsNumberInAgainWithTheKeptToken()
{
    QFETCH(bool, serverRestarted);
    CacheManager *cache = CacheManager::instance();
    const QString phone = RestService::demoPhone();
    QVERIFY(cache->updateUserInfo(phone, QString(), false, QString(), 0));
    {
        LoginDialog dialog;
        dialog.show();
        QCOMPARE(dialog.currentPage(), LoginDialog::PasswordPage);
        dialog.showPage(LoginDialog::SmsPage);
        SmsLoginForm *form = dialog.smsForm();
        form->phoneEdit()->setText(phone);
        QSignalSpy sent(form->smsTool(), &SendSmsTool::finished);
        QTest::mouseClick(form->codeButton(), Qt::LeftButton);
        QVERIFY(sent.wait(60000));
        form->codeEdit()->setText(m_server.http->service().sentSmsCode(phone));
        form->autoLoginBox()->setChecked(true);
        QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
        QTest::mouseClick(form->loginButton(), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(lastGrant(), QStringLiteral("mobile"));
    }
    std::unique_ptr<LoginModel> saved(cache->getUserInfo(QString()));
    QVERIFY(saved);
    QCOMPARE(saved->accountName, phone);
    QCOMPARE(saved->autoLoginType, 2);
    QVERIFY(!saved->refreshToken.isEmpty());
    QCOMPARE(saved->refreshToken, cache->refreshToken);
    const QString firstToken = saved->refreshToken;

    // The program ends without switching account and starts again.
    SessionStart::releaseConnections();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
    if (serverRestarted)
        QVERIFY(m_server.restart());
    m_server.http->service().clearReceived();
    LoginDialog next;
    QCOMPARE(next.currentPage(), LoginDialog::SmsPage);
    QCOMPARE(next.smsForm()->phoneEdit()->text(), phone);
    QVERIFY(next.smsForm()->autoLoginBox()->isChecked());
    QVERIFY(next.smsForm()->codeEdit()->text().isEmpty());
    QSignalSpy finished(&next, &LoginDialog::signInFinished);
    next.show();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(lastGrant(), QStringLiteral("refresh_token"));
    const QUrlQuery sentForm(QString::fromUtf8(
        m_server.http->service().lastReceived(QStringLiteral("/auth/oauth/token")).body));
    QCOMPARE(sentForm.queryItemValue(QStringLiteral("username")), phone);
    QCOMPARE(cache->account->iAccountId, RestService::demoAccountId());
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
    // The renewal brought the next token; that one is kept for the start after.
    saved.reset(cache->getUserInfo(phone));
    QVERIFY(saved);
    QCOMPARE(saved->autoLoginType, 2);
    QVERIFY(saved->refreshToken != firstToken);
    QCOMPARE(saved->refreshToken, cache->refreshToken);
}

void tst_LoginDialog::smsPageKeptSignInRefused_data()
{
    QTest::addColumn<QString>("token"); // the refresh token saved for the number
    QTest::addColumn<int>("kind"); // the automatic sign-in saved
    QTest::addColumn<bool>("clickWithoutCode"); // the user then presses "登录" with no code
    QTest::addColumn<LoginDialog::Page>("page"); // the page the window opens on
    QTest::addColumn<QString>("error"); // what the SMS page then says

    QTest::newRow("token no longer valid")
        << "not-a-token" << 2 << false << LoginDialog::SmsPage << "登录已过期，请重新登录";
    QTest::newRow("switched account")
        << "not-a-token" << -1 << false << LoginDialog::PasswordPage << "";
    QTest::newRow("no token kept") << "" << 2 << false << LoginDialog::PasswordPage << "";
    QTest::newRow("no code and nothing kept for the number")
        << "not-a-token" << 0 << true << LoginDialog::PasswordPage << "请输入短信验证码";
}

void tst_LoginDialog::smsPageKeptSignInRefused()
{
    QFETCH(QString, token);
    QFETCH(int, kind);
    QFETCH(bool, clickWithoutCode);
    QFETCH(LoginDialog::Page, page);
    QFETCH(QString, error);
    CacheManager *cache = CacheManager::instance();
    const Account *before = cache->account;
    QVERIFY(cache->updateUserInfo(RestService::demoPhone(), QString(), false, token, kind));
    m_server.http->service().clearReceived();
    LoginDialog dialog;
    QCOMPARE(dialog.currentPage(), page);
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    dialog.show();
    if (page == LoginDialog::SmsPage)
        QVERIFY(finished.wait(60000));
    // An automatic sign-in would start from the first turn of the event loop after showing.
    QCoreApplication::processEvents();
    if (clickWithoutCode) {
        dialog.showPage(LoginDialog::SmsPage);
        dialog.smsForm()->autoLoginBox()->setChecked(true);
        QTest::mouseClick(dialog.smsForm()->loginButton(), Qt::LeftButton);
    }
    QCOMPARE(dialog.smsForm()->errorText(), error);
    QCOMPARE(finished.count(), error.isEmpty() || clickWithoutCode ? 0 : 1);
    // The refusal is reported before its sign-in thread has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 60000);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(cache->account, before);
    QCOMPARE(lastGrant(), page == LoginDialog::SmsPage ? QStringLiteral("refresh_token") : "");
}

void tst_LoginDialog::switchingAccountEndsTheSessionAndTheAutomaticSignIn()
{
    CacheManager *cache = CacheManager::instance();
    QVERIFY(cache->updateUserInfo(
        RestService::demoPhone(), RestService::demoPassword(), true, QString(), 1));
    {
        LoginDialog dialog;
        QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
        dialog.show();
        QVERIFY(finished.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
    }

    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(RestService::demoPhone()));
    QVERIFY(saved);
    QCOMPARE(saved->autoLoginType, -1);
    // The remembered password stays; the next dialog waits for the user.
    QVERIFY(saved->remember);
    LoginDialog next;
    QSignalSpy finished(&next, &LoginDialog::signInFinished);
    next.show();
    // An automatic sign-in would start from the first turn of the event loop after showing.
    QCoreApplication::processEvents();
    QVERIFY(!next.isBusy());
    QVERIFY(finished.isEmpty());
    QCOMPARE(next.passwordEdit()->text(), RestService::demoPassword());
    QVERIFY(!next.autoLoginBox()->isChecked());
    // Left so because the server had ended the sign-in, the dialog says so on its page.
    next.showSignInEnded();
    QCOMPARE(next.errorText(), QStringLiteral("登录已过期，请重新登录"));
    QVERIFY(next.grab().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/logindialog-signin-ended.png")));

    // A new session starts from the same singletons.
    const QList<QVariant> outcome
        = signIn(next, RestService::demoPhone(), RestService::demoPassword(), true, false);
    QCOMPARE(outcome.value(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
}

// Between switching account and the next sign-in no one is signed in: a skin chosen from the
// sign-in dialog's logo menu then is not saved onto the previous user's login. The next sign-in
// saves its choices again.
void tst_LoginDialog::skinChosenAfterSwitchingIsNotSavedForThePreviousAccount()
{
    CacheManager *cache = CacheManager::instance();
    const QString phone = RestService::demoPhone();
    const auto savedSkin = [cache, phone] {
        return SavedLoginStore(cache->localDatabase, cache->des).skin(phone).value_or(-1);
    };
    // No automatic sign-in: the test signs in itself.
    QVERIFY(cache->updateUserInfo(phone, RestService::demoPassword(), true, QString(), 0));
    LoginDialog dialog;
    dialog.show();
    QCOMPARE(
        signIn(dialog, phone, RestService::demoPassword(), true, false).value(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
    cache->setDeepStyle();
    QCOMPARE(savedSkin(), 1);

    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
    // The record of the previous account is still there for whatever reads it.
    QVERIFY(cache->account);
    LoginDialog next;
    next.show();
    next.logoMenu()->actions().at(1)->trigger();
    QCOMPARE(cache->skinId, 2);
    QCOMPARE(savedSkin(), 1);

    QCOMPARE(signIn(next, phone, RestService::demoPassword(), true, false).value(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::allConnected(), 60000);
    // Signed in with the skin saved for the account, and the next choice is saved for it.
    QCOMPARE(cache->skinId, 1);
    cache->setClassicStyle();
    QCOMPARE(savedSkin(), 2);
    cache->setDeepStyle();
}

void tst_LoginDialog::opensInTheSkinOfTheSavedLogin_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("before"); // the skin in force as the window opens
    QTest::newRow("classic saved") << 2 << 1;
    QTest::newRow("dark saved") << 1 << 2;
}

// The window opens in the skin that the login it offers keeps (the program starts in the dark
// one), before any sign-in: the classic skin's black ground, not the dark skin's.
void tst_LoginDialog::opensInTheSkinOfTheSavedLogin()
{
    QFETCH(int, saved);
    QFETCH(int, before);
    CacheManager *cache = CacheManager::instance();
    const QString phone = RestService::demoPhone();
    QVERIFY(cache->updateUserInfo(phone, RestService::demoPassword(), true, QString(), 0));
    QVERIFY(SavedLoginStore(cache->localDatabase, cache->des).setSkin(phone, saved));
    if (before == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
    LoginDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(cache->skinId, saved);
    const QImage picture = dialog.grab().toImage();
    QCOMPARE(QColor(picture.pixel(3, 3)),
        QColor(saved == 2 ? QStringLiteral("#000000") : QStringLiteral("#1b1f26")));
    QCOMPARE(dialog.phoneEdit()->text(), phone);
    // Opening the window stores nothing: the saved skin stays the account's.
    QCOMPARE(SavedLoginStore(cache->localDatabase, cache->des).skin(phone).value_or(-1), saved);
    cache->setDeepStyle();
}

QTEST_MAIN(tst_LoginDialog)
#include "tst_logindialog.moc"
