// The sign-in window's other ways in, each against an in-process local server and ending signed
// in: the SMS code, registration, password reset, the QR code and WeChat/QQ authorisation; and
// the hidden menu behind the logo. Saves a picture of every page in both skins.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "localserver/rest/restservice.h"
#include "login/accountform.h"
#include "login/authorizationview.h"
#include "login/logindialog.h"
#include "login/loginfieldcheck.h"
#include "login/passwordform.h"
#include "login/picturecode.h"
#include "login/qrcodepanel.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "login/smscodebutton.h"
#include "login/smsloginform.h"
#include "login/thirdpartylogindialog.h"
#include "network/msgcentermanager.h"
#include "network/qrcodetool.h"
#include "network/quotemanager.h"
#include "network/resttesting.h"
#include "network/sendsmstool.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "widgets/framelessmessagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Viroz;

namespace {

// Answers the next modal question with the button at index (-1 closes it) and keeps its text.
class QuestionAnswerer : public QObject
{
public:
    // Has to exist before the click that brings up the question. It works from a timer because a
    // modal box with an event loop of its own holds up the test's next lines, while timers go on
    // firing inside that loop.
    explicit QuestionAnswerer(int index)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, index] {
            auto *box = qobject_cast<FramelessMessageBox *>(QApplication::activeModalWidget());
            // No modal window yet, or one of another type: the timer keeps running and looks again
            // 20 ms later.
            if (!box)
                return;
            // Stopped before the box is closed, so one answerer deals with one question and does
            // not fire again at a box that is on its way out.
            m_timer.stop();
            // Read before the answer is given, as the box may be gone once it is closed.
            text = box->text();
            if (index < 0)
                box->reject();
            else
                box->buttons().at(index)->click();
        });
        m_timer.start(20);
    }

    // Stays empty until a question was answered, so comparing it with the expected text also
    // proves that the question came up.
    QString text;

private:
    QTimer m_timer;
};

// The authorisation view of the tests: records what it was asked to open and hands over what
// the test tells it to.
class FakeAuthorizationView : public AuthorizationView
{
public:
    using AuthorizationView::AuthorizationView;
    // The address is kept twice: opened remains what the dialog asked for, while a test may
    // overwrite top to play a view that has moved on to another page, which currentPage() then
    // reports.
    void open(const QUrl &url) override { opened = top = url; }
    QUrl currentPage() const override { return top; }
    QUrl opened;
    QUrl top;
};

// As the browser does, takes every key it is given, Escape too.
class KeyTakingAuthorizationView : public FakeAuthorizationView
{
public:
    explicit KeyTakingAuthorizationView(QWidget *parent)
        : FakeAuthorizationView(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // An accepted key event does not travel on to the parent widget, so the dialog around the view
    // cannot count on receiving Escape that way.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
};

// The dialog's third-party sign-in opens a View, which view then points at.
template<class View>
void openInto(LoginDialog &dialog, QPointer<View> &view)
{
    // The factory runs later, when a third-party button is clicked, and writes through the
    // captured reference, so the caller's pointer must still exist then. As a QPointer it turns
    // null when the view is deleted.
    dialog.setAuthorizationViewFactory([&view](QWidget *parent) {
        view = new View(parent);
        return view.data();
    });
}

} // namespace

// One server and one CacheManager serve the whole run, so accounts, codes and cached choices can
// outlive the test that made them. cleanup() puts back the fault, the clock, the environment and
// the session after each test and each row; a test that changes anything else for later ones has
// to undo it itself.
class tst_LoginForms : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void smsStepSendsTokenThenCode();
    void smsStepReportsTheDailyLimit();
    void smsSignIn_data();
    void smsSignIn();
    void registrationChecksAndRefusals_data();
    void registrationChecksAndRefusals();
    void registrationSignsInWithTheNewPassword();
    void resetSignsInWithTheNewPassword();
    void passwordWithSpacesAtItsEndsSignsInAgainAutomatically();
    void refusalGivesTheKeyboardBack_data();
    void refusalGivesTheKeyboardBack();
    void resetRefused_data();
    void resetRefused();
    void qrSignInEndToEnd();
    void qrCodeExpiresAndRenews();
    void qrErrorPanelAndRetry();
    void thirdPartyHandOver_data();
    void thirdPartyHandOver();
    void thirdPartyRefusedByTheUser();
    void thirdPartyHintFollowsTheLoads();
    void escapeClosesTheThirdPartyDialog();
    void logoMenu();
    void escapeOnAPageGoesBackToThePasswordPage_data();
    void escapeOnAPageGoesBackToThePasswordPage();
    void returnSignsInFromEveryControl_data();
    void returnSignsInFromEveryControl();
    void checkBoxesShowTheKeyboardFocus_data();
    void checkBoxesShowTheKeyboardFocus();
    void errorLineMovesNothingBelowIt_data();
    void errorLineMovesNothingBelowIt();
    void everyPageInBothSkins();

private:
    // Reaches into the server in this process: tests read the codes it sent and the requests it
    // received, and set its clock to make codes expire.
    RestService &service() { return m_server.http->service(); }
    // The path is appended straight after the host, so it has to begin with a slash.
    QString serverUrl(const QString &path) const
    {
        return QStringLiteral("http://") + m_server.httpHost() + path;
    }
    // Requests a code with the "获取验证码" button and waits for the outcome.
    bool requestCode(SendSmsTool *tool, QPushButton *button, bool *success = nullptr);
    // Registers phone through the registration page, closing the success question.
    bool registerThroughForm(LoginDialog &dialog, const QString &phone, const QString &password);
    void fillAccountForm(AccountForm *form, const QString &phone, const QString &password);
    int tokenRequests(const QString &grant);
    QPair<QString, QString> authorizeThirdParty();

    SessionTesting::Fixture m_server;
    int m_nextPhone = 0;
    // Counts up from 13912345000, so a call gives a number not used before, without registrations
    // or daily code limits of earlier tests. The fixed unregistered numbers ending in 8888 and
    // 9999 lie in the same range and would be reached after 3888 and 4999 calls.
    QString newPhone() { return QStringLiteral("1391234%1").arg(5000 + m_nextPhone++, 4); }
};

void tst_LoginForms::initTestCase()
{
    // The server has to run first, since the settings come from the running fixture, and they are
    // in place before the first dialog is built.
    QVERIFY(m_server.start());
    DeploymentSettings::setSettingsFile(m_server.writeSettings());
    SessionTesting::reconnectQuickly();
}

void tst_LoginForms::cleanupTestCase()
{
    DeploymentSettings::setSettingsFile(QString());
    m_server.stop();
}

void tst_LoginForms::cleanup()
{
    const auto step = endStep();

    // Fault and clock belong to the shared server. A test that stopped at a failed check may have
    // left them set, and the next test would meet refused requests or expired codes.
    m_server.http->setFault(HttpServer::Fault::None);
    service().setClock(nullptr);
    CacheManager *cache = CacheManager::instance();
    // logoMenu() may stop while the other environment is chosen; setEnvVariable() then makes the
    // flag just reset take effect.
    cache->envFlag = 0;
    cache->setEnvVariable();
    // Ends the session a test signed in to and waits for its connections to close, so that the
    // next sign-in does not overlap with them.
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
}

bool tst_LoginForms::requestCode(SendSmsTool *tool, QPushButton *button, bool *success)
{
    // The spy is attached before the click, so it is already listening when the request starts.
    QSignalSpy finished(tool, &SendSmsTool::finished);
    QTest::mouseClick(button, Qt::LeftButton);
    if (!finished.wait(60000))
        return false;
    // The return value says merely that an outcome came. Whether the code was sent goes into
    // success, which a timeout leaves untouched; callers therefore start it at false.
    if (success)
        *success = finished.at(0).at(0).toBool();
    return true;
}

void tst_LoginForms::fillAccountForm(
    AccountForm *form, const QString &phone, const QString &password)
{
    // A code must have been requested for this number before, as it is read from the server below.
    // Registration and reset share the form class, so the helper fills either of them.
    form->phoneEdit()->setText(phone);
    // Lower case on purpose: the forms have to accept the picture code without regard to case.
    form->pictureEdit()->setText(form->pictureCode()->code().toLower());
    form->codeEdit()->setText(service().sentSmsCode(phone));
    form->passwordEdit()->setText(password);
    form->repeatEdit()->setText(password);
}

bool tst_LoginForms::registerThroughForm(
    LoginDialog &dialog, const QString &phone, const QString &password)
{
    dialog.showPage(LoginDialog::RegisterPage);
    AccountForm *form = dialog.registerForm();
    form->phoneEdit()->setText(phone);
    bool sent = false;
    if (!requestCode(form->smsTool(), form->codeButton(), &sent) || !sent)
        return false;
    fillAccountForm(form, phone, password);
    // Index -1 closes the success question without choosing to sign in at once, which is why the
    // dialog has to be back on the password page afterwards.
    QuestionAnswerer answer(-1);
    QSignalSpy completed(form, &AccountForm::completed);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // The wait comes first, since the question's text and the page are settled once completed has
    // arrived.
    return completed.wait(60000) && answer.text == QStringLiteral("注册成功")
        && dialog.currentPage() == LoginDialog::PasswordPage;
}

int tst_LoginForms::tokenRequests(const QString &grant)
{
    int n = 0;
    for (const RestExchange &exchange : service().received()) {
        // The grant type is read from the form-encoded body. What counts is that a request
        // arrived, so refused ones are included.
        if (exchange.path == QLatin1String("/auth/oauth/token")
            && QUrlQuery(QString::fromUtf8(exchange.body))
                    .queryItemValue(QStringLiteral("grant_type"))
                == grant)
            ++n;
    }
    return n;
}

// An authorisation of the demo user's bound third-party account: access token and open id.
QPair<QString, QString> tst_LoginForms::authorizeThirdParty()
{
    const QJsonObject reply
        = RestTesting::postJson(serverUrl(QStringLiteral("/stand-in/third-party/authorize")),
            { QStringLiteral("phoneNum"), RestService::demoPhone(), QStringLiteral("password"),
                RestService::demoPassword() });
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    // A reply without these fields gives two empty strings, which is why the caller checks the
    // token before using it.
    return { data.value(QStringLiteral("access_token")).toString(),
        data.value(QStringLiteral("open_id")).toString() };
}

// "获取验证码": a client token for the number, then the code request sent with exactly that
// token, which the cache manager then holds for the form's next request.
void tst_LoginForms::smsStepSendsTokenThenCode()
{
    LoginDialog dialog;
    dialog.show();
    dialog.showPage(LoginDialog::SmsPage);
    SmsLoginForm *form = dialog.smsForm();
    const QString phone = newPhone();

    // A wrong number sends nothing.
    form->phoneEdit()->setText(phone.left(10));
    // From here on, whatever the service records comes from the click below.
    service().clearReceived();
    QTest::mouseClick(form->codeButton(), Qt::LeftButton);
    QCOMPARE(form->errorText(), QStringLiteral("请输入正确的手机号"));
    QVERIFY(!form->smsTool()->isBusy());
    // No waiting is needed: the number is checked in the form and the click returns with the error
    // already shown.
    QVERIFY(service().received().isEmpty());

    form->phoneEdit()->setText(phone);
    bool sent = false;
    QVERIFY(requestCode(form->smsTool(), form->codeButton(), &sent));
    QVERIFY(sent);
    // The token thread asks for the sign-in information after every token it gets, while the
    // form already asks for the code: that request comes in either order with the code's.
    const QString loginInfo = QStringLiteral("/user/login/loginInfo");
    const QString codePath = QStringLiteral("/user/account/sendPhoneVerifyCode");
    // Builds the list anew at each call, because the sign-in information request may arrive while
    // the test is waiting for it.
    const auto paths = [this] {
        QStringList list;
        for (const RestExchange &exchange : service().received())
            list.append(exchange.path);
        return list;
    };
    QTRY_VERIFY_WITH_TIMEOUT(paths().contains(loginInfo), 60000);
    // The token, the code and the sign-in information, and nothing else. The code's outcome was
    // awaited above, so after this wait the record is complete.
    QCOMPARE(paths().size(), 3);
    QCOMPARE(paths().count(loginInfo), 1);
    const QList<RestExchange> received = service().received();
    // The token request must be first, as the code request carries its token; just the order of
    // the two after it is open.
    QCOMPARE(received.at(0).path, QStringLiteral("/auth/oauth/token"));
    const QUrlQuery tokenForm(QString::fromUtf8(received.at(0).body));
    QCOMPARE(tokenForm.queryItemValue(QStringLiteral("grant_type")),
        QStringLiteral("client_credentials"));
    QCOMPARE(tokenForm.queryItemValue(QStringLiteral("username")), phone);
    QCOMPARE(paths().count(codePath), 1);
    // The position is looked up because the code request may be the second or the third.
    const RestExchange &code = received.at(paths().indexOf(codePath));
    const QString token = form->smsTool()->accessToken();
    QVERIFY(!token.isEmpty());
    QCOMPARE(code.authorization, ("Bearer " + token).toUtf8());
    QCOMPARE(CacheManager::instance()->accessToken, token);
    QCOMPARE(service().sentSmsCode(phone).size(), 6);
    // The countdown runs; the code field waits for the code.
    QVERIFY(form->codeButton()->isCountingDown());
    QVERIFY(!form->codeButton()->isEnabled());
    // Computed from the seconds still left, since a second or more may have passed since the
    // countdown began.
    QCOMPARE(form->codeButton()->text(),
        SmsCodeButton::countdownText(form->codeButton()->secondsLeft()));
    QVERIFY(form->errorText().isEmpty());
}

void tst_LoginForms::smsStepReportsTheDailyLimit()
{
    LoginDialog dialog;
    dialog.show();
    dialog.showPage(LoginDialog::SmsPage);
    SmsLoginForm *form = dialog.smsForm();
    const QString phone = newPhone();
    // Another form asked for the day's codes of the number.
    SendSmsTool other;
    // Five codes go through, and the form's request below is the sixth. The tool is driven
    // directly because the form's button stays locked by its countdown after a code.
    for (int i = 0; i < 5; ++i) {
        QSignalSpy finished(&other, &SendSmsTool::finished);
        QVERIFY(other.sendCode(phone));
        QVERIFY(finished.wait(60000));
        // The second argument carries the message; empty means that the limit is not reported yet.
        QCOMPARE(finished.at(0).at(1).toString(), QString());
    }
    form->phoneEdit()->setText(phone);
    bool sent = false;
    QVERIFY(requestCode(form->smsTool(), form->codeButton(), &sent));
    // The limit is reported with the success, as the service sends it.
    QVERIFY(sent);
    QCOMPARE(form->errorText(), QStringLiteral("今日获取次数已达上线，请更换登录方式或明天再试"));
    // As the request counted as a success, the button is locked just as after a code that was
    // sent.
    QVERIFY(form->codeButton()->isCountingDown());
}

void tst_LoginForms::smsSignIn_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("rightCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("lateBy"); // seconds between the code and its use
    QTest::newRow("demo user") << RestService::demoPhone() << true << "" << 0;
    QTest::newRow("wrong code") << RestService::demoPhone() << false << "验证码错误" << 0;
    // The code itself is right, so the refusal comes from the 301 seconds alone.
    QTest::newRow("expired code") << RestService::demoPhone() << true << "验证码已过期，请重新获取"
                                  << 301;
    // The server sends a code to a number without an account as well; the refusal comes when the
    // code is used to sign in.
    QTest::newRow("number not registered") << "13912349999" << true << "该手机号未注册" << 0;
}

void tst_LoginForms::smsSignIn()
{
    QFETCH(QString, phone);
    QFETCH(bool, rightCode);
    QFETCH(QString, error);
    QFETCH(int, lateBy);
    CacheManager *cache = CacheManager::instance();
    // The password the user had the computer remember stays remembered.
    QVERIFY(cache->updateUserInfo(
        RestService::demoPhone(), RestService::demoPassword(), true, QString(), 0));
    LoginDialog dialog;
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("smsTab")), Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), LoginDialog::SmsPage);
    SmsLoginForm *form = dialog.smsForm();
    form->phoneEdit()->setText(phone);
    QVERIFY(requestCode(form->smsTool(), form->codeButton()));
    // No message goes out, so the code is read from the server.
    const QString sent = service().sentSmsCode(phone);
    QCOMPARE(sent.size(), 6);
    // Moved after the code was issued, so that just its use is late. The clock keeps running with
    // the offset, and cleanup() takes it back.
    if (lateBy > 0)
        service().setClock([lateBy] { return QDateTime::currentSecsSinceEpoch() + lateBy; });
    // The next number, wrapped and padded to six digits: 004217 gives 004218, and 999999 gives
    // 000000. The form's own check passes such a code, so the refusal has to come from the server.
    form->codeEdit()->setText(rightCode
            ? sent
            : QStringLiteral("%1").arg((sent.toInt() + 1) % 1000000, 6, 10, QChar('0')));
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), error.isEmpty());
    QCOMPARE(finished.at(0).at(1).toString(), error);
    QCOMPARE(dialog.errorText(), error);
    QCOMPARE(tokenRequests(QStringLiteral("mobile")) > 0, true);
    if (!error.isEmpty()) {
        // Rejected is also the result a dialog has before it is closed, so this shows that it was
        // not accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(form->loginButton()->isEnabled());
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(cache->account->iAccountId, RestService::demoAccountId());
    // The caller owns the returned record. Signing in with a code renews the refresh token in it,
    // while the password remembered before stays.
    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(phone));
    QVERIFY(saved);
    QVERIFY(saved->remember);
    QCOMPARE(saved->password, RestService::demoPassword());
    QCOMPARE(saved->refreshToken, cache->refreshToken);
}

void tst_LoginForms::registrationChecksAndRefusals_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("askCode");
    QTest::addColumn<bool>("rightPicture");
    QTest::addColumn<bool>("rightCode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("error");
    const QString good = QStringLiteral("viroz-new-1");
    // An empty phone in the rows below stands for a fresh number taken when the row runs. The sent
    // column tells refusals made by the form, which reach no server, from refusals made by the
    // server.
    QTest::newRow("eleven digits but prefix 12")
        << "12912345678" << false << true << true << good << good << false << "请输入正确的手机号";
    QTest::newRow("picture code wrong")
        << "" << true << false << true << good << good << false << "请输入正确的图形验证码";
    QTest::newRow("passwords differ")
        << "" << true << true << true << good << "viroz-new-2" << false << "两次输入的密码不一致";
    QTest::newRow("password too short") << "" << true << true << true << "abc"
                                        << "abc" << false << "密码长度为6-20位";
    // Without a code step of its own the form has no token to send, whatever the cache holds.
    QTest::newRow("no code asked for")
        << "" << false << true << true << good << good << false << "请先获取短信验证码";
    QTest::newRow("wrong SMS code")
        << "" << true << true << false << good << good << true << "验证码错误";
    // The code is valid here, so the existing account is the one reason for the refusal.
    QTest::newRow("number taken") << RestService::demoPhone() << true << true << true << good
                                  << good << true << "该手机号已注册";
}

void tst_LoginForms::registrationChecksAndRefusals()
{
    QFETCH(QString, phone);
    QFETCH(bool, askCode);
    QFETCH(bool, rightPicture);
    QFETCH(bool, rightCode);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(bool, sent);
    QFETCH(QString, error);
    if (phone.isEmpty())
        phone = newPhone();
    // A leftover token in the cache: the row without a code request shows that the form does not
    // fall back on it.
    CacheManager::instance()->accessToken = QStringLiteral("a-token-of-an-earlier-session");
    LoginDialog dialog;
    dialog.show();
    QTest::mouseClick(
        dialog.findChild<QPushButton *>(QStringLiteral("registerLink")), Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), LoginDialog::RegisterPage);
    AccountForm *form = dialog.registerForm();
    form->phoneEdit()->setText(phone);
    if (askCode)
        QVERIFY(requestCode(form->smsTool(), form->codeButton()));
    const QString code = service().sentSmsCode(phone);
    const QString drawn = form->pictureCode()->code();
    // Changes the last character and keeps the length, so the entry is refused for what it says
    // and not for being short.
    form->pictureEdit()->setText(rightPicture ? drawn : drawn.left(3) + QLatin1Char('0'));
    // Without a sent code the field still gets six digits, which satisfy the format check and let
    // the row reach the refusal it is about.
    form->codeEdit()->setText(rightCode && !code.isEmpty() ? code : QStringLiteral("000001"));
    form->passwordEdit()->setText(password);
    form->repeatEdit()->setText(repeated);
    // Drops the requests made for the code, so that only the submission is looked for below.
    service().clearReceived();

    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // The button is disabled while the registration is under way, so its return marks the answer.
    // A refusal by the form itself is there when the click returns.
    if (sent)
        QTRY_VERIFY_WITH_TIMEOUT(form->submitButton()->isEnabled(), 60000);
    QCOMPARE(form->errorText(), error);
    // An entry with an empty path means that no such request was recorded.
    QCOMPARE(
        !service().lastReceived(QStringLiteral("/user/account/doFinishResigter")).path.isEmpty(),
        sent);
    // An id of 0 stands for no account. A refusal must not create one, and the demo user's existed
    // before.
    QCOMPARE(service().accountIdOf(phone) != 0, phone == RestService::demoPhone());
    // A wrong picture code, or a refusal, draws a new one.
    if (!rightPicture || sent)
        QVERIFY(form->pictureCode()->code() != drawn || form->pictureEdit()->text().isEmpty());
    QCOMPARE(dialog.currentPage(), LoginDialog::RegisterPage);
    QVERIFY(!dialog.isBusy());
}

void tst_LoginForms::registrationSignsInWithTheNewPassword()
{
    CacheManager *cache = CacheManager::instance();
    const QString phone = newPhone();
    // Ten characters that need care on the way: & and = separate the fields of a form body, quotes
    // and braces have a meaning in JSON, the space and the accented letter need encoding.
    // Registration and sign-in must both deliver them unchanged.
    const QString password = QStringLiteral("p&w=\"{}é 1");
    // The login saved last remembers its password, and the user ticked "自动登录" for it.
    QVERIFY(cache->updateUserInfo(
        RestService::demoPhone(), RestService::demoPassword(), true, QString(), 0));
    LoginDialog dialog;
    dialog.show();
    QVERIFY(dialog.rememberBox()->isChecked());
    dialog.autoLoginBox()->setChecked(true);
    dialog.showPage(LoginDialog::RegisterPage);
    AccountForm *form = dialog.registerForm();
    form->phoneEdit()->setText(phone);
    QVERIFY(requestCode(form->smsTool(), form->codeButton()));
    fillAccountForm(form, phone, password);
    // Index 0 presses the question's first button, which signs in at once; the signal awaited
    // below therefore comes without a further click.
    QuestionAnswerer answer(0);
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    QCOMPARE(answer.text, QStringLiteral("注册成功"));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(cache->account);
    QCOMPARE(cache->account->sPhoneNum, phone);
    QCOMPARE(cache->account->iAccountId, service().accountIdOf(phone));
    QVERIFY(service().passwordMatches(phone, password));
    // "立即登录" signed in with the password grant; the form keeps no password.
    QCOMPARE(service()
                 .lastReceived(QStringLiteral("/auth/oauth/token"))
                 .body.contains("grant_type=password"),
        true);
    QVERIFY(form->passwordEdit()->text().isEmpty());
    QVERIFY(form->repeatEdit()->text().isEmpty());
    // The new account is saved with its own choices: nothing remembered, no automatic sign-in.
    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(phone));
    QVERIFY(saved);
    QVERIFY(!saved->remember);
    QCOMPARE(saved->password, QString());
    QCOMPARE(saved->autoLoginType, 0);
    QCOMPARE(saved->refreshToken, cache->refreshToken);
    // The password page must hold neither the remembered password of the demo user nor the new
    // one.
    QVERIFY(dialog.passwordEdit()->text().isEmpty());
}

void tst_LoginForms::resetSignsInWithTheNewPassword()
{
    CacheManager *cache = CacheManager::instance();
    const QString phone = newPhone();
    LoginDialog dialog;
    dialog.show();
    // The reset gets an account of its own, so that the demo user's password, on which other tests
    // rely, stays as it is.
    QVERIFY(registerThroughForm(dialog, phone, QStringLiteral("old-password")));
    QCOMPARE(dialog.phoneEdit()->text(), phone);

    QTest::mouseClick(
        dialog.findChild<QPushButton *>(QStringLiteral("forgetLink")), Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), LoginDialog::ResetPage);
    AccountForm *form = dialog.resetForm();
    form->phoneEdit()->setText(phone);
    QVERIFY(requestCode(form->smsTool(), form->codeButton()));
    // Called once the reset form has requested its own code, as the helper takes the code from the
    // server.
    fillAccountForm(form, phone, QStringLiteral("new-password"));
    QuestionAnswerer answer(0);
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    QCOMPARE(answer.text, QStringLiteral("设置成功"));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(cache->account->sPhoneNum, phone);
    QVERIFY(service().passwordMatches(phone, QStringLiteral("new-password")));
}

// A password may begin or end with a space: remembered, the next start signs in with it as it
// was set.
void tst_LoginForms::passwordWithSpacesAtItsEndsSignsInAgainAutomatically()
{
    CacheManager *cache = CacheManager::instance();
    const QString phone = newPhone();
    const QString password = QStringLiteral(" pass word9 ");
    // A remembered login makes the next dialog start with its remember box ticked, which is
    // checked before the sign-in below.
    QVERIFY(cache->updateUserInfo(
        RestService::demoPhone(), RestService::demoPassword(), true, QString(), 0));
    {
        LoginDialog dialog;
        dialog.show();
        QVERIFY(registerThroughForm(dialog, phone, password));
        // The registration question was closed without signing in, so the password is entered here
        // by hand.
        dialog.passwordEdit()->setText(password);
        dialog.autoLoginBox()->setChecked(true);
        QVERIFY(dialog.rememberBox()->isChecked());
        QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
        QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }
    // This copy is also what gets written back after the session has ended.
    const std::unique_ptr<LoginModel> saved(cache->getUserInfo(phone));
    QVERIFY(saved);
    QCOMPARE(saved->password, password);
    QCOMPARE(saved->autoLoginType, 1);
    // The program closed and started again: ending the session here is a switch of account,
    // which would clear the automatic sign-in the closed program keeps.
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
    // Puts back the password and the automatic sign-in that ending the session may have cleared.
    QVERIFY(cache->updateUserInfo(saved.get()));

    LoginDialog again;
    QCOMPARE(again.phoneEdit()->text(), phone);
    QCOMPARE(again.passwordEdit()->text(), password);
    // Attached before show(), which sets off the automatic sign-in; nothing is clicked in this
    // dialog.
    QSignalSpy finished(&again, &LoginDialog::signInFinished);
    again.show();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(1).toString(), QString());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(cache->account->sPhoneNum, phone);
    // The dialogs of the tests after this one sign in by hand.
    QVERIFY(cache->updateUserInfo(phone, QString(), false, QString(), 0));
}

void tst_LoginForms::refusalGivesTheKeyboardBack_data()
{
    QTest::addColumn<bool>("sms");
    QTest::newRow("password page, wrong password") << false;
    QTest::newRow("SMS page, wrong code") << true;
}

// While a sign-in is under way its fields are disabled; refused, the field it was typed in has
// the keyboard again: the next keys go there, never to the check box beside it.
void tst_LoginForms::refusalGivesTheKeyboardBack()
{
    QFETCH(bool, sms);
    const QString phone = RestService::demoPhone();
    // Saves the number without a password and without automatic sign-in, so the dialog waits for
    // the attempt made below.
    QVERIFY(CacheManager::instance()->updateUserInfo(phone, QString(), false, QString(), 0));
    LoginDialog dialog;
    dialog.show();
    dialog.activateWindow();
    // Without an active window no widget has the keyboard focus, and the comparisons with
    // focusWidget() would fail.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *field = dialog.passwordEdit();
    QCheckBox *box = dialog.rememberBox();
    if (sms) {
        dialog.showPage(LoginDialog::SmsPage);
        SmsLoginForm *form = dialog.smsForm();
        form->phoneEdit()->setText(phone);
        QVERIFY(requestCode(form->smsTool(), form->codeButton()));
        const QString sent = service().sentSmsCode(phone);
        field = form->codeEdit();
        field->setText(QStringLiteral("%1").arg((sent.toInt() + 1) % 1000000, 6, 10, QChar('0')));
        box = form->autoLoginBox();
    } else {
        dialog.phoneEdit()->setText(phone);
        field->setText(QStringLiteral("not-the-password"));
    }
    // Starts unticked, so that a Space landing on the box instead of the field shows as a tick.
    box->setChecked(false);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString typed = field->text();

    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    // The key goes to the window, which passes it to whichever widget has the focus. Sent straight
    // to the field, it would arrive there wherever the focus was, and the test would prove
    // nothing.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    // The key's own event processing may already have taken a quick refusal.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(QApplication::focusWidget(), field);
    // Space would tick a focused check box. The password field takes it and Backspace removes it
    // again; the code field drops it, so Backspace takes the last digit instead and 123457 becomes
    // 12345.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Space);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Backspace);
    QVERIFY(!box->isChecked());
    // The space went into the field and out again; the code field takes no space at all.
    QCOMPARE(field->text(), sms ? typed.chopped(1) : typed);
}

void tst_LoginForms::resetRefused_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("rightCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("lateBy"); // seconds between the code and its use
    // The reset form words a wrong code itself; signing in by SMS shows a shorter text for the
    // same mistake.
    QTest::newRow("wrong code") << RestService::demoPhone() << false << "验证码错误,请重新发送！"
                                << 0;
    // Any other refusal of the code shows the server's own words.
    QTest::newRow("expired code") << RestService::demoPhone() << true << "验证码已过期，请重新获取"
                                  << 301;
    QTest::newRow("number not registered") << "13912348888" << true << "该手机号未注册" << 0;
}

void tst_LoginForms::resetRefused()
{
    QFETCH(QString, phone);
    QFETCH(bool, rightCode);
    QFETCH(QString, error);
    QFETCH(int, lateBy);
    LoginDialog dialog;
    dialog.show();
    dialog.showPage(LoginDialog::ResetPage);
    AccountForm *form = dialog.resetForm();
    form->phoneEdit()->setText(phone);
    QVERIFY(requestCode(form->smsTool(), form->codeButton()));
    fillAccountForm(form, phone, QStringLiteral("taken-over"));
    // Overwrites the right code the helper has just filled in with the next number, again six
    // digits long.
    if (!rightCode)
        form->codeEdit()->setText(QStringLiteral("%1").arg(
            (service().sentSmsCode(phone).toInt() + 1) % 1000000, 6, 10, QChar('0')));
    if (lateBy > 0)
        service().setClock([lateBy] { return QDateTime::currentSecsSinceEpoch() + lateBy; });
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form->submitButton()->isEnabled(), 60000);
    QCOMPARE(form->errorText(), error);
    // Holds for the unregistered number as well: a refused reset must not leave an account with
    // this password behind.
    QVERIFY(!service().passwordMatches(phone, QStringLiteral("taken-over")));
    // Later tests sign in as the demo user, so the password must have survived the refused
    // attempts.
    QVERIFY(service().passwordMatches(RestService::demoPhone(), RestService::demoPassword()));
}

void tst_LoginForms::qrSignInEndToEnd()
{
    CacheManager *cache = CacheManager::instance();
    LoginDialog dialog;
    dialog.show();
    QrCodePanel *panel = dialog.qrCodePanel();
    QCOMPARE(panel->pollInterval(), 3000);
    QTest::mouseClick(dialog.qrCodeButton(), Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), LoginDialog::QrCodePage);
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QrCodePanel::State::Showing, 60000);
    const QString token = panel->scanToken();
    QVERIFY(!token.isEmpty());
    // The symbol carries a link, the short prefix followed by the token, and not the bare token.
    QCOMPARE(panel->symbolText(), cache->shortLinkPrefix + token);
    QVERIFY(!panel->symbolLabel()->pixmap(Qt::ReturnByValue).isNull());
    // Accepts 110 to 129 seconds, which leaves room for the time lost between the arrival of the
    // token and the reading of the label.
    QVERIFY(
        panel->expiryLabel()->text().contains(QRegularExpression(QStringLiteral("1[12][0-9] 秒"))));

    // Not yet confirmed: the polls go on.
    QTRY_VERIFY_WITH_TIMEOUT(service()
                                 .lastReceived(QStringLiteral("/user/account/getAccountByToken"))
                                 .body.contains(token.toUtf8()),
        60000);
    // A poll with this token has been answered by now, and an unconfirmed token must leave the
    // panel as it was.
    QCOMPARE(panel->state(), QrCodePanel::State::Showing);

    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    // Plays the phone that scanned the symbol: it confirms the token for the demo user, and the
    // panel learns of it through its next poll.
    const QJsonObject confirmed
        = RestTesting::postJson(serverUrl(QStringLiteral("/stand-in/qr/confirm")),
            { QStringLiteral("token"), token, QStringLiteral("phoneNum"), RestService::demoPhone(),
                QStringLiteral("password"), RestService::demoPassword() });
    // The default of -1 keeps a reply without a code from being read as 0, which stands for
    // success.
    QCOMPARE(confirmed.value(QStringLiteral("code")).toInt(-1), 0);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(panel->state(), QrCodePanel::State::Confirmed);
    QCOMPARE(cache->account->iAccountId, RestService::demoAccountId());
    // Polls may overlap with the sign-in, but the confirmed scan must lead to a single grant.
    QCOMPARE(tokenRequests(QStringLiteral("account_id")), 1);

    // A confirmed scan signs in once: asked again, the token is spent, and its grant refused.
    QrCodeTool tool;
    QSignalSpy status(&tool, &QrCodeTool::scanStatus);
    tool.checkStatus(cache->accessToken, token);
    QVERIFY(status.wait(60000));
    QCOMPARE(status.at(0).at(0).toInt(), int(QrCodeTool::Expired));
    // The same grant asked for by hand, with the right account id: without a fresh confirmation
    // the id alone must not give a token.
    OAuthThread again;
    again.grant_type = QStringLiteral("account_id");
    again.fillClientFields();
    again.account_id = RestService::demoAccountId();
    const std::unique_ptr<OAuthRsp> refused
        = RestTesting::runThread(&again, &OAuthThread::oauthResults);
    QVERIFY(refused);
    // A reply did arrive, but it holds no token model, so this is a refusal and not a lost
    // connection.
    QVERIFY(!refused->model);
    // The two requests made here by hand must not reach the dialog as a second sign-in.
    QCOMPARE(finished.count(), 1);
}

void tst_LoginForms::qrCodeExpiresAndRenews()
{
    LoginDialog dialog;
    dialog.show();
    QrCodePanel *panel = dialog.qrCodePanel();
    dialog.showPage(LoginDialog::QrCodePage);
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QrCodePanel::State::Showing, 60000);
    const QString first = panel->scanToken();
    QVERIFY(!panel->expiredOverlay()->isVisible());
    // 121 seconds on: the next poll finds the token expired.
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 121;
    // The clock stands still at this moment, unlike the running offset of the SMS tests, so
    // repeated polls see the same time.
    service().setClock([later] { return later; });
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QrCodePanel::State::Expired, 60000);
    QVERIFY(panel->expiredOverlay()->isVisible());
    QCOMPARE(panel->statusLabel()->text(), QStringLiteral("二维码已失效，请点击刷新"));
    // Set back before the refresh, so that the new token is issued and polled by the real time.
    service().setClock(nullptr);
    QTest::mouseClick(panel->expiredOverlay(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QrCodePanel::State::Showing, 60000);
    QVERIFY(panel->scanToken() != first);
    QVERIFY(!panel->expiredOverlay()->isVisible());
    // Leaving the page stops the cycle.
    dialog.showPage(LoginDialog::PasswordPage);
    // Read right after the page was left, without waiting, so the cycle is ended by leaving and
    // not by some later poll.
    QCOMPARE(panel->state(), QrCodePanel::State::Idle);
    QVERIFY(panel->scanToken().isEmpty());
}

void tst_LoginForms::qrErrorPanelAndRetry()
{
    LoginDialog dialog;
    dialog.show();
    QrCodePanel *panel = dialog.qrCodePanel();
    // Set before the page is shown, so that the first request already fails.
    m_server.http->setFault(HttpServer::Fault::ServerError);
    dialog.showPage(LoginDialog::QrCodePage);
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QrCodePanel::State::Failed, 60000);
    QVERIFY(panel->errorPanel()->isVisible());
    QVERIFY(panel->retryButton()->isVisible());
    // Symbol and error panel take turns; the checks after the retry ask for the opposite of these.
    QVERIFY(!panel->symbolLabel()->isVisible());
    QVERIFY(!panel->errorText().isEmpty());
    // The server has to answer again before the retry, or the panel would fail a second time.
    m_server.http->setFault(HttpServer::Fault::None);
    QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QrCodePanel::State::Showing, 60000);
    QVERIFY(!panel->errorPanel()->isVisible());
    QVERIFY(panel->symbolLabel()->isVisible());
}

void tst_LoginForms::thirdPartyHandOver_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("top"); // empty: the page opened
    QTest::addColumn<QString>("caller"); // empty: the page opened
    QTest::addColumn<bool>("signsIn");
    const int weChat = ThirdPartyLoginDialog::WeChat;
    QTest::newRow("WeChat page") << weChat << ""
                                 << "" << true;
    QTest::newRow("QQ page") << int(ThirdPartyLoginDialog::QQ) << ""
                             << "" << true;
    // The rows from here on are refused. A hand-over counts when both the page in the view and the
    // frame that calls belong to the web base, and the rows break one or both of these conditions.
    QTest::newRow("page of another site") << weChat << "http://login.example.org/thirdLogin/wechat"
                                          << "http://login.example.org/thirdLogin/wechat" << false;
    QTest::newRow("frame of another site in the page") << weChat << ""
                                                       << "http://login.example.org/frame" << false;
    QTest::newRow("page of another site around a frame of the web base")
        << weChat << "http://login.example.org/thirdLogin/wechat"
        << "" << false;
    // Host and path are right and only the port differs, so a comparison of host names would not
    // be enough.
    QTest::newRow("another port of the same host")
        << weChat << "http://127.0.0.1:1/thirdLogin/wechat"
        << "http://127.0.0.1:1/thirdLogin/wechat" << false;
}

void tst_LoginForms::thirdPartyHandOver()
{
    QFETCH(int, kind);
    QFETCH(QString, top);
    QFETCH(QString, caller);
    QFETCH(bool, signsIn);
    CacheManager *cache = CacheManager::instance();
    LoginDialog dialog;
    // The third-party buttons stay disabled until the dialog has a factory for the view, which
    // openInto() supplies.
    QVERIFY(!dialog.weChatButton()->isEnabled());
    QPointer<FakeAuthorizationView> view;
    openInto(dialog, view);
    dialog.show();
    QVERIFY(dialog.weChatButton()->isEnabled());
    const auto service = static_cast<ThirdPartyLoginDialog::Service>(kind);
    QTest::mouseClick(
        service == ThirdPartyLoginDialog::WeChat ? dialog.weChatButton() : dialog.qqButton(),
        Qt::LeftButton);
    // The view is created during the click, through the factory, so it is there without waiting.
    QVERIFY(view);
    QVERIFY(dialog.thirdPartyDialog() && dialog.thirdPartyDialog()->isVisible());
    const QUrl page = view->opened;
    // The fragment is compared on its own below, since it depends on the device.
    QCOMPARE(page.adjusted(QUrl::RemoveFragment),
        QUrl(cache->webBaseUrl
            + (service == ThirdPartyLoginDialog::WeChat ? QStringLiteral("thirdLogin/wechat")
                                                        : QStringLiteral("thirdLogin/qq"))));
    // The page names this device with the password it checks.
    QCOMPARE(page.fragment(),
        QStringLiteral("device=")
            + QString::fromLatin1(SourceManager::instance()->getGUID().toHex()));
    // Changes what the view reports as its page after the right one was opened, as a redirect
    // would.
    if (!top.isEmpty())
        view->top = QUrl(top);

    // The refused rows use a valid authorisation as well, so that their refusal can come from the
    // origin alone and not from a bad token.
    const QPair<QString, QString> authorized = authorizeThirdParty();
    QVERIFY(!authorized.first.isEmpty());
    const QJsonObject result { { QStringLiteral("success"), true }, { QStringLiteral("code"), 0 },
        { QStringLiteral("data"),
            QJsonObject { { QStringLiteral("accessToken"), authorized.first },
                { QStringLiteral("openId"), authorized.second },
                { QStringLiteral("unionId"),
                    QString(QStringLiteral("union-") + authorized.second) },
                { QStringLiteral("Appkey"), QStringLiteral("app-key") },
                { QStringLiteral("nickname"), QString() },
                { QStringLiteral("headImgUrl"), QString() } } } };
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    // The fake view emits the signal in place of a page's script. An empty caller stands for the
    // opened page itself.
    emit view->handedOver(caller.isEmpty() ? page : QUrl(caller),
        QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
    if (!signsIn) {
        // The refusal is immediate; the posted events of an accepted one would arrive now.
        QCoreApplication::processEvents();
        QVERIFY(!dialog.isBusy());
        QVERIFY(finished.isEmpty());
        QVERIFY(dialog.thirdPartyDialog() && dialog.thirdPartyDialog()->isVisible());
        // Relies on the clearing at the end of the accepted rows, as requests recorded there would
        // be counted here.
        QCOMPARE(tokenRequests(QStringLiteral("third_party")), 0);
        return;
    }
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(cache->account->iAccountId, RestService::demoAccountId());
    // this-> is needed because the local variable service hides the method of that name.
    const QUrlQuery grant(
        QString::fromUtf8(this->service().lastReceived(QStringLiteral("/auth/oauth/token")).body));
    QCOMPARE(grant.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("third_party"));
    QCOMPARE(grant.queryItemValue(QStringLiteral("login_type")),
        ThirdPartyLoginDialog::loginType(service));
    QCOMPARE(grant.queryItemValue(QStringLiteral("open_id")), authorized.second);
    QCOMPARE(grant.queryItemValue(QStringLiteral("app_key")), QStringLiteral("app-key"));
    QCOMPARE(grant.queryItemValue(QStringLiteral("unionid")),
        QStringLiteral("union-") + authorized.second);
    QVERIFY(!dialog.thirdPartyDialog());
    // Removes this row's third-party token request, since refused rows that follow expect to count
    // none.
    this->service().clearReceived();
}

// The page that failed to load says so, and a reload of it that works takes that back.
void tst_LoginForms::thirdPartyHintFollowsTheLoads()
{
    LoginDialog dialog;
    QPointer<FakeAuthorizationView> view;
    openInto(dialog, view);
    dialog.show();
    QTest::mouseClick(dialog.weChatButton(), Qt::LeftButton);
    QVERIFY(view);
    const QLabel *status = dialog.thirdPartyDialog()->statusLabel();
    const QString hint = QStringLiteral("请在下方页面中完成授权");
    const QString failed = QStringLiteral("授权页面加载失败，请关闭后重试");
    QCOMPARE(status->text(), hint);
    // The signals are emitted directly, so the text has changed by the time the next line reads
    // it.
    emit view->loadFailed();
    QCOMPARE(status->text(), failed);
    emit view->loaded();
    QCOMPARE(status->text(), hint);
    // A second failure after a working load must show again, so the message is not tied to the
    // first load.
    emit view->loadFailed();
    QCOMPARE(status->text(), failed);
}

void tst_LoginForms::thirdPartyRefusedByTheUser()
{
    LoginDialog dialog;
    QPointer<FakeAuthorizationView> view;
    openInto(dialog, view);
    dialog.show();
    QTest::mouseClick(dialog.qqButton(), Qt::LeftButton);
    QVERIFY(view);
    // The caller is the opened page, so the hand-over itself is accepted; what ends the attempt is
    // the success field, and the server's msg becomes the error line.
    emit view->handedOver(
        view->opened, QStringLiteral(R"({"success":false,"code":1,"msg":"已拒绝授权"})"));
    // The dialog may be deleted already or just hidden, so either is accepted.
    QVERIFY(!dialog.thirdPartyDialog() || !dialog.thirdPartyDialog()->isVisible());
    QCOMPARE(dialog.errorText(), QStringLiteral("已拒绝授权"));
    QVERIFY(!dialog.isBusy());
}

void tst_LoginForms::escapeClosesTheThirdPartyDialog()
{
    LoginDialog dialog;
    QPointer<KeyTakingAuthorizationView> view;
    openInto(dialog, view);
    dialog.show();
    QTest::mouseClick(dialog.weChatButton(), Qt::LeftButton);
    QPointer<ThirdPartyLoginDialog> third = dialog.thirdPartyDialog();
    QVERIFY(view && third && third->isVisible());
    // The focus check below needs the third-party window to be the active one.
    QApplication::setActiveWindow(third);
    QVERIFY(QTest::qWaitForWindowActive(third));
    // The page holds the keyboard, as after a click into it.
    view->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(view->hasFocus());

    // The press closes the dialog, which goes with its window at the next pass of the event
    // loop, and that may come before the key is released. It goes here at once, and the release
    // goes to the window only while it stands (the desktop sends it to the window under it).
    const QPointer<QWindow> window = third->windowHandle();
    // The key enters at the window and would go to the focused view, which accepts every key. The
    // dialog therefore closes only if it catches Escape ahead of the view.
    QTest::keyPress(window, Qt::Key_Escape);
    // Carries out pending deleteLater() calls now instead of at the next pass of the event loop,
    // so the null check that follows does not depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!third);
    if (window)
        QTest::keyRelease(window, Qt::Key_Escape);
    QVERIFY(!dialog.thirdPartyDialog());
    QVERIFY(!dialog.isBusy());
    // Escape must close the inner dialog alone and leave the sign-in window open.
    QVERIFY(dialog.isVisible());
}

void tst_LoginForms::logoMenu()
{
    CacheManager *cache = CacheManager::instance();
    LoginDialog dialog;
    dialog.show();
    QMenu *menu = dialog.logoMenu();
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << action->text();
    // The order is part of the contract: other tests pick a skin with the entry at index skin - 1,
    // so index 0 must give skin 1 and index 1 skin 2.
    QCOMPARE(entries,
        QStringList(
            { QStringLiteral("深色"), QStringLiteral("经典"), QStringLiteral("切换服务器环境") }));
    // Nothing shows the menu until the logo is clicked.
    QVERIFY(!menu->isVisible());
    QTest::mouseClick(dialog.logo(), Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    // Grabs the dialog anew at each call and reads a pixel near its corner, where the plain ground
    // shows.
    const auto background = [&dialog] { return QColor(dialog.grab().toImage().pixel(3, 3)); };
    menu->actions().at(1)->trigger();
    QCOMPARE(cache->skinId, 2);
    QCOMPARE(background(), QColor(QStringLiteral("#000000")));
    menu->actions().at(0)->trigger();
    QCOMPARE(cache->skinId, 1);
    QCOMPARE(background(), QColor(QStringLiteral("#1b1f26")));

    // The environment switches at once, in both directions.
    const QString productionWeb = cache->webBaseUrl;
    // Noted before the switch, so that switching back can be compared with what was really in
    // force and not with fixed numbers.
    const int productionSubscribe = cache->subscribePort;
    QLabel *tag = dialog.findChild<QLabel *>(QStringLiteral("loginEnvironment"));
    QVERIFY(tag && !tag->isVisible());
    menu->actions().at(2)->trigger();
    QCOMPARE(cache->envFlag, 1);
    QCOMPARE(cache->subscribePort, 8038);
    QCOMPARE(cache->msgPushPort, 39991);
    QVERIFY(cache->webBaseUrl != productionWeb);
    QVERIFY(tag->isVisible());
    // The same entry switches back, so it works as a toggle.
    menu->actions().at(2)->trigger();
    QCOMPARE(cache->envFlag, 0);
    // The earlier values have to return exactly, as they are the ones this run was set up with and
    // later tests go on using them.
    QCOMPARE(cache->subscribePort, productionSubscribe);
    QCOMPARE(cache->webBaseUrl, productionWeb);
    QVERIFY(!tag->isVisible());
}

void tst_LoginForms::escapeOnAPageGoesBackToThePasswordPage_data()
{
    QTest::addColumn<LoginDialog::Page>("page");
    QTest::newRow("registration") << LoginDialog::RegisterPage;
    QTest::newRow("reset") << LoginDialog::ResetPage;
    QTest::newRow("SMS") << LoginDialog::SmsPage;
    QTest::newRow("QR code") << LoginDialog::QrCodePage;
    QTest::newRow("password") << LoginDialog::PasswordPage;
}

// Escape on a page leaves it for the password page, which no longer shows the error of the
// attempt made before; on the password page it closes the window (the program then ends, as
// without a sign-in).
void tst_LoginForms::escapeOnAPageGoesBackToThePasswordPage()
{
    QFETCH(LoginDialog::Page, page);
    LoginDialog dialog;
    dialog.show();
    // Without a phone number the click is refused on the spot, which leaves an error on the
    // password page for Escape to clear later.
    dialog.phoneEdit()->clear();
    QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
    QCOMPARE(dialog.errorText(), QStringLiteral("请输入手机号"));
    dialog.showPage(page);
    // Reaches the stack through the SMS form's parent, so the form must remain a direct page of
    // it; currentWidget() is then the page just shown.
    QWidget *shown
        = static_cast<QStackedWidget *>(dialog.smsForm()->parentWidget())->currentWidget();
    auto *field = shown->findChild<QLineEdit *>(QStringLiteral("phoneEdit"));
    // The QR page has no phone field, and the key goes to the dialog itself there.
    QVERIFY(page == LoginDialog::QrCodePage || field);
    // The key reaches the window from the field that had it, as the user's key does.
    QTest::keyClick(field ? static_cast<QWidget *>(field) : &dialog, Qt::Key_Escape);
    if (page == LoginDialog::PasswordPage) {
        // Rejected is also the result of a dialog that was not closed, so the visibility is what
        // shows that Escape closed it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        return;
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentPage(), LoginDialog::PasswordPage);
    QCOMPARE(dialog.errorText(), QString());
}

void tst_LoginForms::returnSignsInFromEveryControl_data()
{
    QTest::addColumn<LoginDialog::Page>("page");
    QTest::addColumn<QString>("control"); // its object name
    QTest::addColumn<int>("key");
    // The controls are listed by object name; one that is renamed or removed makes its row fail in
    // the test instead of being skipped.
    const QList<QPair<LoginDialog::Page, QStringList>> controls {
        { LoginDialog::PasswordPage,
            { "phoneEdit", "passwordEdit", "rememberBox", "autoLoginBox", "loginButton" } },
        { LoginDialog::SmsPage,
            { "phoneEdit", "smsCodeEdit", "smsAutoLoginBox", "smsLoginButton" } },
    };
    for (const auto &page : controls) {
        for (const QString &control : page.second) {
            const char *name = page.first == LoginDialog::PasswordPage ? "password" : "SMS";
            QTest::addRow("%s, %s", name, qPrintable(control))
                << page.first << control << int(Qt::Key_Return);
        }
    }
    // The keypad's Enter is a key code of its own, so one row makes sure that it is handled like
    // Return.
    QTest::newRow("SMS, smsAutoLoginBox, keypad Enter")
        << LoginDialog::SmsPage << "smsAutoLoginBox" << int(Qt::Key_Enter);
}

// Return (and the keypad's Enter) signs in from whichever control of a sign-in page has the
// keyboard: the page checks what it holds, here a number without its password or code, and says
// what is missing. The focused sign-in button presses itself.
void tst_LoginForms::returnSignsInFromEveryControl()
{
    QFETCH(LoginDialog::Page, page);
    QFETCH(QString, control);
    QFETCH(int, key);
    LoginDialog dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.showPage(page);
    // The casts give the two branches of the conditional a common type, as two different form
    // classes have none by themselves.
    LoginForm *form = page == LoginDialog::PasswordPage
        ? static_cast<LoginForm *>(dialog.passwordForm())
        : static_cast<LoginForm *>(dialog.smsForm());
    // Leaves the page with a number but without its secret. The attempt then stops in the form,
    // and its message shows that Return set it off.
    if (page == LoginDialog::PasswordPage) {
        dialog.phoneEdit()->setText(RestService::demoPhone());
        dialog.passwordEdit()->clear();
    } else {
        dialog.smsForm()->phoneEdit()->setText(RestService::demoPhone());
        dialog.smsForm()->codeEdit()->clear();
        dialog.smsForm()->autoLoginBox()->setChecked(false);
    }
    // Cleared right before the key, so that the message compared below can only come from this
    // attempt.
    form->setError(QString());
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    // A real keypad sends its Enter with the keypad modifier, so the event does too.
    QTest::keyClick(
        widget, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(form->errorText(),
        page == LoginDialog::PasswordPage ? QStringLiteral("请输入密码")
                                          : LoginFieldCheck::smsCodeError(QString()));
    // Return must not have closed the window or pressed some other button that changes the page.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentPage(), page);
}

void tst_LoginForms::checkBoxesShowTheKeyboardFocus_data()
{
    QTest::addColumn<LoginDialog::Page>("page");
    QTest::addColumn<QString>("control"); // its object name
    QTest::addColumn<int>("skin");
    QTest::addColumn<QColor>("focus"); // the fields' focus colour of the skin
    // The expected frame colour differs by skin, so each box is tried in both.
    for (const int skin : { 1, 2 }) {
        const char *suffix = skin == 1 ? "dark" : "classic";
        const QColor focus(skin == 1 ? QStringLiteral("#f5a623") : QStringLiteral("#ff3232"));
        QTest::addRow("password, autoLoginBox, %s", suffix)
            << LoginDialog::PasswordPage << "autoLoginBox" << skin << focus;
        QTest::addRow("password, rememberBox, %s", suffix)
            << LoginDialog::PasswordPage << "rememberBox" << skin << focus;
        QTest::addRow("SMS, smsAutoLoginBox, %s", suffix)
            << LoginDialog::SmsPage << "smsAutoLoginBox" << skin << focus;
    }
}

// A check box reached with Tab shows that it has the keyboard: a frame in the focus colour of
// the fields, gone once Tab moves on, and the box stands where it stood without the focus.
void tst_LoginForms::checkBoxesShowTheKeyboardFocus()
{
    QFETCH(LoginDialog::Page, page);
    QFETCH(QString, control);
    QFETCH(int, skin);
    QFETCH(QColor, focus);
    // The skin is kept in the shared CacheManager. The guard resets it on every way out, including
    // the return a failed check makes.
    const auto restore = qScopeGuard([] { CacheManager::instance()->setDeepStyle(); });
    LoginDialog dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.logoMenu()->actions().at(skin - 1)->trigger();
    dialog.showPage(page);
    LoginForm *form = page == LoginDialog::PasswordPage
        ? static_cast<LoginForm *>(dialog.passwordForm())
        : static_cast<LoginForm *>(dialog.smsForm());
    auto *box = form->findChild<QCheckBox *>(control);
    QVERIFY(box);
    box->setChecked(false);
    QLineEdit *phone = page == LoginDialog::PasswordPage ? dialog.passwordForm()->phoneEdit()
                                                         : dialog.smsForm()->phoneEdit();
    // Puts the keyboard elsewhere first, to measure the box without the focus.
    phone->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(phone->hasFocus());
    // Delivers layout work still waiting after the page change, so the place noted next is the
    // final one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // In the coordinates of the dialog, because the pixels are read from a picture of the whole
    // dialog.
    const QRect place(box->mapTo(&dialog, QPoint(0, 0)), box->size());
    // Whether the box's frame is in the focus colour: its sides at their middle, its top and
    // bottom beside the indicator (the base style tints the label's own focus area).
    const auto framed = [&] {
        const QImage image = dialog.grab().toImage();
        const auto lit = [&](int x, int y) {
            // Adds up the distances of the three colour channels and allows less than 60 for
            // smoothing. Against the focus colour (245, 166, 35), a pixel of (240, 160, 50) is 26
            // away and counts as lit, while the dark ground (27, 31, 38) is 356 away.
            const QColor c = image.pixelColor(x, y);
            return qAbs(c.red() - focus.red()) + qAbs(c.green() - focus.green())
                + qAbs(c.blue() - focus.blue())
                < 60;
        };
        const int middle = place.center().y();
        const int x = place.left() + 5;
        return lit(place.left(), middle) && lit(place.right(), middle) && lit(x, place.top())
            && lit(x, place.bottom());
    };
    // Without this check a box that shows the focus colour all the time would pass.
    QVERIFY(!framed());
    // Tab goes to whatever has the focus, so the exact order of the controls does not matter. The
    // limit of eight makes a box that Tab cannot reach fail below instead of looping for ever.
    for (int presses = 0; presses < 8 && !box->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QVERIFY(framed());
    // A frame that added to the box's size would push it and its neighbours when the focus
    // arrives.
    QCOMPARE(QRect(box->mapTo(&dialog, QPoint(0, 0)), box->size()), place);
    QVERIFY(dialog.grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/login-focus-%1-%2.png")
              .arg(control, skin == 1 ? QStringLiteral("dark") : QStringLiteral("classic"))));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QVERIFY(!framed());
}

void tst_LoginForms::errorLineMovesNothingBelowIt_data()
{
    QTest::addColumn<LoginDialog::Page>("page");
    QTest::addColumn<int>("skin");
    // The QR page is left out, as the test looks for a form with an error line and a main button.
    for (const int skin : { 1, 2 }) {
        const char *suffix = skin == 1 ? "dark" : "classic";
        QTest::addRow("password, %s", suffix) << LoginDialog::PasswordPage << skin;
        QTest::addRow("SMS, %s", suffix) << LoginDialog::SmsPage << skin;
        QTest::addRow("registration, %s", suffix) << LoginDialog::RegisterPage << skin;
        QTest::addRow("reset, %s", suffix) << LoginDialog::ResetPage << skin;
    }
}

// The main button stays where it is when an error line appears and when it goes again.
void tst_LoginForms::errorLineMovesNothingBelowIt()
{
    QFETCH(LoginDialog::Page, page);
    QFETCH(int, skin);
    LoginDialog dialog;
    dialog.show();
    dialog.logoMenu()->actions().at(skin - 1)->trigger();
    dialog.showPage(page);
    // The stack returns a plain widget, and the cast gives null if the page shown is not a form.
    auto *form = qobject_cast<LoginForm *>(
        static_cast<QStackedWidget *>(dialog.smsForm()->parentWidget())->currentWidget());
    QVERIFY(form);
    QPushButton *button = nullptr;
    // The forms name their main buttons differently, so the button is found by its role property.
    for (QPushButton *candidate : form->findChildren<QPushButton *>()) {
        if (candidate->property("role").toString() == QLatin1String("primary"))
            button = candidate;
    }
    QVERIFY(button);
    // A changed error line only posts a request for a new layout. Without delivering it here the
    // old position would be measured, and the test would pass even if the button moved.
    const auto place = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size());
    };
    form->setError(QString());
    const QRect before = place();
    form->setError(QStringLiteral("请输入正确的手机号"));
    // The line has to keep its room while it is empty, for the button to stand in the same place
    // with and without a message.
    QCOMPARE(place(), before);
    form->setError(QString());
    QCOMPARE(place(), before);
}

void tst_LoginForms::everyPageInBothSkins()
{
    CacheManager *cache = CacheManager::instance();
    const QString folder = QCoreApplication::applicationDirPath();
    // A dialog of its own for each skin, so that errors and states of the first pass do not show
    // in the pictures of the second.
    for (const int skin : { 1, 2 }) {
        LoginDialog dialog;
        // The fake view enables the WeChat button, so the frame around the page can be pictured
        // without loading anything.
        dialog.setAuthorizationViewFactory(
            [](QWidget *parent) { return new FakeAuthorizationView(parent); });
        dialog.show();
        dialog.logoMenu()->actions().at(skin - 1)->trigger();
        QCOMPARE(cache->skinId, skin);
        const QString suffix = skin == 1 ? QStringLiteral("dark") : QStringLiteral("classic");
        const QColor ground(skin == 1 ? QStringLiteral("#1b1f26") : QStringLiteral("#000000"));

        dialog.phoneEdit()->setText(RestService::demoPhone());
        dialog.passwordEdit()->setText(QStringLiteral("wrong-password"));
        dialog.smsForm()->phoneEdit()->setText(RestService::demoPhone());
        // Starts the countdown without asking for a code, so that the picture shows the locked
        // button and no request is made.
        dialog.smsForm()->codeButton()->startCountdown();
        for (AccountForm *form : { dialog.registerForm(), dialog.resetForm() }) {
            form->phoneEdit()->setText(QStringLiteral("13912345678"));
            form->codeEdit()->setText(QStringLiteral("123456"));
            form->passwordEdit()->setText(QStringLiteral("viroz-new-1"));
            form->repeatEdit()->setText(QStringLiteral("viroz-new-2"));
            // The picture code is empty and the passwords differ, so the form refuses at once and
            // its error line is there for the picture.
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            QVERIFY(!form->errorText().isEmpty());
        }
        // This refusal comes from the server and has to be awaited, or the password page would be
        // pictured in the middle of the attempt.
        QSignalSpy refused(&dialog, &LoginDialog::signInFinished);
        QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
        QVERIFY(refused.wait(60000));

        const QList<QPair<LoginDialog::Page, QString>> pages {
            { LoginDialog::PasswordPage, QStringLiteral("password") },
            { LoginDialog::SmsPage, QStringLiteral("sms") },
            { LoginDialog::RegisterPage, QStringLiteral("register") },
            { LoginDialog::ResetPage, QStringLiteral("reset") },
            { LoginDialog::QrCodePage, QStringLiteral("qrcode") },
        };
        for (const auto &page : pages) {
            dialog.showPage(page.first);
            // The symbol arrives from the server after the page is shown, and the picture waits
            // for it.
            if (page.first == LoginDialog::QrCodePage)
                QTRY_COMPARE_WITH_TIMEOUT(
                    dialog.qrCodePanel()->state(), QrCodePanel::State::Showing, 60000);
            const QImage picture = dialog.grab().toImage();
            // Shows that the page is drawn on its skin's ground before the picture is kept.
            QCOMPARE(QColor(picture.pixel(3, 3)), ground);
            QVERIFY(
                picture.save(folder + QStringLiteral("/login-%1-%2.png").arg(page.second, suffix)));
        }
        // The QR page's other states.
        m_server.http->setFault(HttpServer::Fault::ServerError);
        // start() begins the cycle again while the page stays open, and with the fault set its
        // request fails.
        dialog.qrCodePanel()->start();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.qrCodePanel()->state(), QrCodePanel::State::Failed, 60000);
        QVERIFY(
            dialog.grab().save(folder + QStringLiteral("/login-qrcode-error-%1.png").arg(suffix)));
        m_server.http->setFault(HttpServer::Fault::None);
        dialog.qrCodePanel()->start();
        QTRY_COMPARE_WITH_TIMEOUT(
            dialog.qrCodePanel()->state(), QrCodePanel::State::Showing, 60000);
        // The symbol must be showing before the clock jumps, so that it is this token which the
        // next poll finds expired.
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 121;
        service().setClock([later] { return later; });
        QTRY_COMPARE_WITH_TIMEOUT(
            dialog.qrCodePanel()->state(), QrCodePanel::State::Expired, 60000);
        service().setClock(nullptr);
        QVERIFY(dialog.grab().save(
            folder + QStringLiteral("/login-qrcode-expired-%1.png").arg(suffix)));

        // Leaving the QR page ends its cycle, so no polls run while the third-party dialog is
        // pictured.
        dialog.showPage(LoginDialog::PasswordPage);
        QTest::mouseClick(dialog.weChatButton(), Qt::LeftButton);
        QVERIFY(dialog.thirdPartyDialog());
        QVERIFY(dialog.thirdPartyDialog()->grab().save(
            folder + QStringLiteral("/login-wechat-frame-%1.png").arg(suffix)));
        // Closed by hand, as no authorisation is handed over here that would end it.
        dialog.thirdPartyDialog()->reject();
    }
    // Undoes the classic skin of the second pass, which would otherwise stay in the shared
    // CacheManager.
    cache->setDeepStyle();
}

// Gives this test a program of its own, with a main() that runs the slots in order between
// initTestCase() and cleanupTestCase().
QTEST_MAIN(tst_LoginForms)
#include "tst_loginforms.moc"
