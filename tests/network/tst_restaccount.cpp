/*
 * Drives the account requests against the fixture's server: password cipher, registration, SMS
 * codes, password reset and the QR sign-in. A typical case fills a request thread, hands it to
 * runThread() with the signal that carries the reply, and checks the reply together with what the
 * server recorded. One server runs for the whole class, so accounts and codes from one case are
 * still there for the next, and cases that register or request codes use a phone number of their
 * own. The key read in initTestCase() is needed by the cipher and registration checks.
 */
#include "common/testcase.h"
#include "resttesting.h"

#include "cache/account.h"
#include "core/tc_des.h"
#include "domain/accountticket.h"
#include "network/accountpassword.h"
#include "network/devicestring.h"
#include "network/forgetpasswordrequest.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/qrcodetool.h"
#include "network/registerrequest.h"
#include "network/restclient.h"
#include "network/scantokenrequest.h"
#include "network/smscoderequest.h"
#include "network/sourcemanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Viroz;
using RestTesting::clientToken;
using RestTesting::Fixture;
using RestTesting::requestCode;
using RestTesting::runThread;

namespace {

// Digits that no code was sent as.
const QString kUnsentCode = QStringLiteral("123456");

// A body that is not a JSON object comes back as an empty object, so a later field comparison
// fails instead of crashing.
QJsonObject lastBody(Fixture &fixture, const QString &path)
{
    return QJsonDocument::fromJson(fixture.server->service().lastReceived(path).body).object();
}

// Whether phone and password sign in; the account id when they do, else 0.
qint32 passwordSignIn(const QString &phone, const QString &password)
{
    OAuthThread thread;
    thread.grant_type = QStringLiteral("password");
    thread.scope = QStringLiteral("all");
    thread.username = phone;
    thread.password = password;
    std::unique_ptr<LoginRsp> login = runThread(&thread, &OAuthThread::logonResults, 10000);
    if (!login || !login->account)
        return 0;
    // The reply hands over raw pointers. Both are adopted here so that they are freed on return,
    // after the id has been copied out.
    const std::unique_ptr<Account> account(login->account);
    const std::unique_ptr<AccountTicket> ticket(login->ticket);
    return account->iAccountId;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after.
class tst_RestAccount : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void passwordCipher_data();
    void passwordCipher();
    void registrationEndToEnd();
    void refusedRegistrations_data();
    void refusedRegistrations();
    void smsCodeLimitAndRefusal();
    void passwordResetEndToEnd();
    void qrFields();
    void qrCycleEndToEnd();
    void qrNeverConfirmsAccountZero_data();
    void qrNeverConfirmsAccountZero();

private:
    Fixture m_fixture;
    // Empty until initTestCase() has run. Tests decrypt and re-encrypt with it to check what the
    // client sent.
    QByteArray m_key;
};

void tst_RestAccount::initTestCase()
{
    QVERIFY(m_fixture.start());
    m_key = RestEndpoints::current().passwordKey;
    QCOMPARE(m_key.size(), 11);
}

void tst_RestAccount::passwordCipher_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("length");
    // Lengths are Base64 characters over whole 8-byte DES blocks. The empty password still fills
    // one block of padding, and 8 bytes make 12 characters.
    QTest::newRow("empty") << QString() << 12;
    QTest::newRow("7 characters") << QStringLiteral("abcdefg") << 12;
    // Eight characters fill a block exactly and yet need a second one for the padding: 16 bytes,
    // so 24 characters. With 16 characters it is 24 bytes, so 32.
    QTest::newRow("8 characters") << QStringLiteral("abcdefgh") << 24;
    QTest::newRow("16 characters") << QStringLiteral("abcdefghijklmnop") << 32;
    // The accented letter takes two bytes in UTF-8, three in all, so one block is enough.
    // Encrypting it as Latin-1 would not survive the UTF-8 decoding in the test.
    QTest::newRow("non-ASCII") << QStringLiteral("aé") << 12;
}

void tst_RestAccount::passwordCipher()
{
    QFETCH(QString, password);
    QFETCH(int, length);
    const QString cipher = encryptAccountPassword(password, m_key);
    QCOMPARE(cipher.size(), length);
    const QByteArray bytes = QByteArray::fromBase64(cipher.toLatin1());
    // The size is passed along because cipher bytes may include zeros, which would end a C string
    // early. QString treats null and empty as equal, so the empty row compares cleanly.
    QCOMPARE(
        QString::fromUtf8(tars::TC_Des::decrypt(m_key, bytes.constData(), size_t(bytes.size()))),
        password);
}

// Walks the whole path in order: a client token, an SMS code asked for with it, the registration
// using both, then a password sign-in that shows the account exists. Each step needs the result of
// the one before.
void tst_RestAccount::registrationEndToEnd()
{
    const QString phone = QStringLiteral("13912340001");
    // Holds characters that have a meaning in forms and JSON, a space and a non-ASCII letter, so a
    // slip in escaping or encoding on the way would break the sign-in at the end.
    const QString password = QStringLiteral("p&w=\"{}é 1");
    const QString token = clientToken(phone);
    QVERIFY(!token.isEmpty());
    const std::unique_ptr<SendSmsCodeRsp> code = requestCode(phone, token);
    QVERIFY(code && code->getStatus());
    // Compares raw bytes, which pins the field order and the phone number being sent as a bare
    // JSON number.
    QCOMPARE(m_fixture.server->service()
                 .lastReceived(QStringLiteral("/user/account/sendPhoneVerifyCode"))
                 .body,
        QByteArray(R"({"phoneNum":13912340001,"status":5})"));

    RegisterThread thread;
    thread.comeFrom = 2;
    thread.userName = phone;
    thread.phoneNum = phone;
    thread.password = password;
    thread.dupliPassword = password;
    // The server's own record takes the place of reading the text message.
    const QString sent = m_fixture.server->service().sentSmsCode(phone);
    QCOMPARE(sent.size(), 6);
    thread.phoneVerifyCode = sent;
    thread.accessToken = token;
    const std::unique_ptr<RegisterRsp> reply = runThread(&thread, &RegisterThread::registerResults);
    QVERIFY(reply);
    QVERIFY2(reply->getStatus(), qPrintable(reply->getErrorInfo()));

    const RestExchange seen = m_fixture.server->service().lastReceived(
        QStringLiteral("/user/account/doFinishResigter"));
    QCOMPARE(seen.authorization, ("Bearer " + token).toUtf8());
    const QJsonObject body = QJsonDocument::fromJson(seen.body).object();
    // The checks below name six of the fields. The count also catches one that is added or dropped
    // without a check of its own.
    QCOMPARE(body.keys().size(), 7);
    QCOMPARE(body.value("comeFrom").toInt(), 2);
    // Eleven digits fit a JSON double exactly, so nothing is lost by sending the phone as a
    // number.
    QVERIFY(body.value("phoneNum").isDouble());
    QCOMPARE(body.value("password"), body.value("dupliPassword"));
    QCOMPARE(body.value("password").toString(), encryptAccountPassword(password, m_key));
    // Six digits travel as a number, unless a leading zero would make that no JSON number.
    const QJsonValue typed = body.value("phoneVerifyCode");
    // Both forms are brought back to six digits before comparing: a number such as 482913 is
    // printed with zero padding, a text is taken as it is.
    QCOMPARE(typed.isDouble()
            ? QStringLiteral("%1").arg(qint64(typed.toDouble()), 6, 10, QLatin1Char('0'))
            : typed.toString(),
        sent);
    // The padding above would hide a leading zero lost on the wire, so the form is checked by
    // itself: 482913 must be a number, 048291 a text.
    QCOMPARE(typed.isDouble(), !sent.startsWith(QLatin1Char('0')));
    QCOMPARE(body.value("dua").toString(), encodedDeviceString());
    // The comparison above holds whatever encodedDeviceString() returns, so this looks at the
    // string itself.
    QVERIFY(!body.value("dua").toString().contains(QLatin1Char('=')));

    const qint32 id = passwordSignIn(phone, password);
    // Sign-in gives 0 on failure, so this bound proves both that it worked and that the id is not
    // the demo account's.
    QVERIFY(id > RestService::demoAccountId());
    QCOMPARE(id, m_fixture.server->service().accountIdOf(phone));
}

void tst_RestAccount::refusedRegistrations_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<QString>("errorInfo");
    // No code was requested for this phone, so whatever digits are sent must be refused.
    QTest::newRow("wrong code") << "13912340002"
                                << "654321" << true << "验证码错误";
    // The code is also one that was never sent, so this row shows that a taken phone is reported
    // ahead of a bad code.
    QTest::newRow("phone taken") << RestService::demoPhone() << kUnsentCode << true
                                 << "该手机号已注册";
    // Again the code is bad as well, and the missing token must be what the reply complains about.
    QTest::newRow("no token") << "13912340003" << kUnsentCode << false << "登录已失效，请重新登录";
}

void tst_RestAccount::refusedRegistrations()
{
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(bool, withToken);
    QFETCH(QString, errorInfo);
    RegisterThread thread;
    thread.comeFrom = 2;
    thread.userName = phone;
    thread.phoneNum = phone;
    thread.password = QStringLiteral("secret1");
    thread.phoneVerifyCode = code;
    thread.accessToken = withToken ? clientToken() : QString();
    const std::unique_ptr<RegisterRsp> reply = runThread(&thread, &RegisterThread::registerResults);
    QVERIFY(reply);
    QCOMPARE(reply->getStatus(), false);
    QCOMPARE(reply->getErrorInfo(), errorInfo);
}

// Separates two kinds of refusal. Hitting the limit still gives a successful status and shows only
// in the code, while a malformed phone gives a failed status with a text. A caller that looks at
// the status alone would miss the limit.
void tst_RestAccount::smsCodeLimitAndRefusal()
{
    const QString token = clientToken();
    // The limit counts requests per phone, so this has to be a number for which no other case asks
    // a code.
    const QString phone = QStringLiteral("13700000009");
    for (int i = 0; i < 5; ++i) {
        const std::unique_ptr<SendSmsCodeRsp> reply = requestCode(phone, token);
        QVERIFY(reply && reply->getStatus());
        QCOMPARE(reply->code, 0);
    }
    // The sixth request is the first one over the limit.
    const std::unique_ptr<SendSmsCodeRsp> limited = requestCode(phone, token);
    QVERIFY(limited && limited->getStatus());
    QCOMPARE(limited->code, 18211);

    const std::unique_ptr<SendSmsCodeRsp> refused = requestCode(QStringLiteral("12345"), token);
    QVERIFY(refused);
    QCOMPARE(refused->getStatus(), false);
    QCOMPARE(refused->getErrorInfo(), QStringLiteral("请输入正确的手机号"));
}

// Registers an account, then tries the reset with a wrong code, with the spent registration code,
// with a fresh code and with that same code again. Only the third attempt may change the password.
void tst_RestAccount::passwordResetEndToEnd()
{
    const QString phone = QStringLiteral("13912340005");
    const QString token = clientToken(phone);
    // Declared outside the block because the code is tried again after the registration has used
    // it up.
    QString registrationCode;
    {
        // Only the arrival of a reply is checked. If no code had been issued, the registration
        // below would fail.
        QVERIFY(requestCode(phone, token));
        RegisterThread thread;
        thread.comeFrom = 2;
        thread.userName = phone;
        thread.phoneNum = phone;
        thread.password = QStringLiteral("old-password");
        thread.phoneVerifyCode = m_fixture.server->service().sentSmsCode(phone);
        registrationCode = thread.phoneVerifyCode;
        thread.accessToken = token;
        const std::unique_ptr<RegisterRsp> reply
            = runThread(&thread, &RegisterThread::registerResults);
        QVERIFY(reply && reply->getStatus());
    }
    // Phone, token and new password are the same on each call, so the outcome depends on the code
    // alone.
    auto reset = [&](const QString &code) {
        ForgetPasswordThread thread;
        thread.modifyType = 2;
        thread.phoneNum = phone;
        thread.password = QStringLiteral("new\"pass&");
        thread.dupliPassword = thread.password;
        thread.phoneVerifyCode = code;
        thread.accessToken = token;
        return runThread(&thread, &ForgetPasswordThread::forgetPasswordResults);
    };

    const std::unique_ptr<ForgetPasswordRsp> wrong = reset(QStringLiteral("000000"));
    QVERIFY(wrong);
    QCOMPARE(wrong->getStatus(), false);
    QCOMPARE(wrong->getErrorInfo(), QStringLiteral("验证码错误,请重新发送！"));

    // The code the registration used is gone: the right digits alone reset nothing.
    const std::unique_ptr<ForgetPasswordRsp> unsent = reset(registrationCode);
    QVERIFY(unsent);
    QCOMPARE(unsent->getStatus(), false);
    // Asks the server directly, since a failed reply alone does not prove that the password was
    // left untouched.
    QVERIFY(m_fixture.server->service().passwordMatches(phone, QStringLiteral("old-password")));

    QVERIFY(requestCode(phone, token));
    const QString resetCode = m_fixture.server->service().sentSmsCode(phone);
    const std::unique_ptr<ForgetPasswordRsp> done = reset(resetCode);
    QVERIFY(done && done->getStatus());
    // Once.
    const std::unique_ptr<ForgetPasswordRsp> again = reset(resetCode);
    QVERIFY(again);
    QCOMPARE(again->getStatus(), false);
    // The last body recorded is that of the refused repeat. It was built from the same values as
    // the accepted one, so it serves equally well here.
    const QJsonObject body = lastBody(m_fixture, QStringLiteral("/user/account/modifyAccountInfo"));
    QCOMPARE(body.value("modifyType").toInt(), 2);
    const QJsonObject info = body.value("accountInfo").toObject();
    // In this request the phone is a JSON text, unlike in the registration; toString() would give
    // an empty string for a number.
    QCOMPARE(info.value("phoneNum").toString(), phone);
    QCOMPARE(info.value("password"), info.value("dupliPassword"));

    QVERIFY(m_fixture.server->service().passwordMatches(phone, QStringLiteral("new\"pass&")));
    // The old password must stop working, not just the new one start: 0 means that no account came
    // back.
    QCOMPARE(passwordSignIn(phone, QStringLiteral("old-password")), 0);
    QVERIFY(passwordSignIn(phone, QStringLiteral("new\"pass&")) > 0);
}

void tst_RestAccount::qrFields()
{
    // The time is milliseconds since 1970 as text. Midnight UTC on that day is 18487 days, or
    // 1597276800 seconds. Naming UTC keeps the result independent of the machine's time zone.
    QCOMPARE(QrCodeTool::scanTime(QDateTime(QDate(2020, 8, 13), QTime(0, 0), Qt::UTC)),
        QStringLiteral("1597276800000"));
    const QString first = QrCodeTool::newUnionCode();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch());
    QVERIFY(first != QrCodeTool::newUnionCode());
}

void tst_RestAccount::qrCycleEndToEnd()
{
    QrCodeTool tool;
    // Both spies are attached before start(), so that no signal can be missed.
    QSignalSpy ready(&tool, &QrCodeTool::scanTokenReady);
    QSignalSpy status(&tool, &QrCodeTool::scanStatus);
    tool.start();
    QVERIFY(ready.wait(60000));
    const QString scanToken = ready.at(0).at(0).toString();
    // The request for the scan token carried an access token, so one must be in the cache by now.
    const QString accessToken = CacheManager::instance()->accessToken;
    QVERIFY(!accessToken.isEmpty());
    QCOMPARE(m_fixture.server->service()
                 .lastReceived(QStringLiteral("/user/account/getAccountScanToken"))
                 .authorization,
        ("Bearer " + accessToken).toUtf8());

    // Nobody has scanned yet: nothing is reported and polling goes on.
    tool.checkStatus(accessToken, scanToken);
    QVERIFY(!status.wait(1500));
    // Shows that the poll did reach the server, so the silence above is not due to a request that
    // was never made.
    QCOMPARE(lastBody(m_fixture, QStringLiteral("/user/account/getAccountByToken"))
                 .value("type")
                 .toInt(),
        1);

    // The phone confirms the scan.
    const QJsonObject confirmed = RestTesting::postJson(
        QStringLiteral("http://") + m_fixture.host + QStringLiteral("/stand-in/qr/confirm"),
        { QStringLiteral("token"), scanToken, QStringLiteral("phoneNum"), RestService::demoPhone(),
            QStringLiteral("password"), RestService::demoPassword() });
    // A missing code reads as -1, so an empty or broken answer cannot pass for success.
    QCOMPARE(confirmed.value(QStringLiteral("code")).toInt(-1), 0);

    tool.checkStatus(accessToken, scanToken);
    QVERIFY(status.wait(60000));
    QCOMPARE(status.last().at(0).toInt(), int(QrCodeTool::Confirmed));
    const int accountId = status.last().at(1).toInt();
    QCOMPARE(accountId, RestService::demoAccountId());

    const QString thisDevice = QString::fromLatin1(SourceManager::instance()->getGUID().toHex());
    // The ampersands on both sides make this match the whole field and not a part of a longer
    // value.
    QVERIFY(m_fixture.server->service()
                .lastReceived(QStringLiteral("/auth/oauth/token"))
                .body.contains("&GUID=" + thisDevice.toLatin1() + "&"));
    // Signs in by account id alone and gives 0 when no account is returned. The arguments differ
    // only in the device, which is what the calls below compare.
    auto signInWith = [](int id, const QString &guid) {
        OAuthThread thread;
        thread.grant_type = QStringLiteral("account_id");
        thread.scope = QStringLiteral("all");
        thread.account_id = id;
        thread.GUID = guid;
        std::unique_ptr<LoginRsp> login = runThread(&thread, &OAuthThread::logonResults, 8000);
        const std::unique_ptr<Account> account(login ? login->account : nullptr);
        const std::unique_ptr<AccountTicket> ticket(login ? login->ticket : nullptr);
        return account ? account->iAccountId : 0;
    };
    // Another device that learnt the account id gets nothing of this scan.
    QCOMPARE(signInWith(accountId, QStringLiteral("0123456789abcdef0123456789abcdef")), 0);
    // An unset device is refused like a foreign one. Both refusals must come before the valid
    // sign-in, because that one uses up the confirmation, and they show that a refused attempt
    // does not.
    QCOMPARE(signInWith(accountId, QString()), 0);
    QCOMPARE(signInWith(accountId, thisDevice), RestService::demoAccountId());
    // One confirmation signs in once.
    QCOMPARE(signInWith(accountId, thisDevice), 0);

    // A used or unknown token has expired.
    tool.checkStatus(accessToken, scanToken);
    QVERIFY(status.wait(60000));
    QCOMPARE(status.last().at(0).toInt(), int(QrCodeTool::Expired));
}

// Only a positive id sent as text counts as a confirmation. The same 123 sent as a JSON number is
// reported as expired with id 0, as are zero, negative and missing ids.
void tst_RestAccount::qrNeverConfirmsAccountZero_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status"); // -1: nothing reported
    QTest::addColumn<int>("accountId");
    QTest::newRow("string id") << QByteArray(
        R"({"success":true,"code":0,"data":{"accountId":"123"}})")
                               << 0 << 123;
    QTest::newRow("number id") << QByteArray(
        R"({"success":true,"code":0,"data":{"accountId":123}})")
                               << 18302 << 0;
    QTest::newRow("zero id") << QByteArray(R"({"success":true,"code":0,"data":{"accountId":"0"}})")
                             << 18302 << 0;
    QTest::newRow("negative id") << QByteArray(
        R"({"success":true,"code":0,"data":{"accountId":"-7"}})")
                                 << 18302 << 0;
    QTest::newRow("failed poll") << QByteArray() << 18302 << 0;
    QTest::newRow("expired") << QByteArray(R"({"success":true,"code":18302})") << 18302 << 0;
    QTest::newRow("waiting") << QByteArray(R"({"success":false,"code":18301})") << -1 << 0;
}

// Passes a hand-made reply straight to statusResults(), so neither a request nor the server takes
// part.
void tst_RestAccount::qrNeverConfirmsAccountZero()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, accountId);
    QrCodeTool tool;
    QSignalSpy reported(&tool, &QrCodeTool::scanStatus);
    auto *reply = new GetScanAccountIdRsp;
    // The empty body stands for a poll that failed in transport, so its status is set to failed
    // too.
    reply->setStatus(!body.isEmpty());
    reply->setStreams(body);
    reply->parserRespose();
    tool.statusResults(reply);
    // Returns early because there is no signal whose arguments could be read.
    if (status < 0) {
        QCOMPARE(reported.count(), 0);
        return;
    }
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), status);
    QCOMPARE(reported.at(0).at(1).toInt(), accountId);
}

// Runs on a QCoreApplication, so signals and sockets work without a display.
QTEST_GUILESS_MAIN(tst_RestAccount)
#include "tst_restaccount.moc"
