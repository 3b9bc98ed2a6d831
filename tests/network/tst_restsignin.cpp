/*
 * Drives OAuthThread through sign-ins against the fixture's HTTP server and checks both ends: what
 * the server received and what the client made of the replies. A test builds a thread with
 * newThread, sets the fields its grant needs and hands it to signIn, which runs it and gathers the
 * token reply first and the sign-in information reply second, if one comes. The server keeps the
 * requests it received and the SMS codes it sent, and tests read these back afterwards. That
 * server is shared by the whole run, so a test that counts requests has to clear the record first.
 * The last test needs no server and checks only the JSON text an Account writes.
 */
#include "common/testcase.h"
#include "resttesting.h"

#include "cache/account.h"
#include "core/rsacry.h"
#include "domain/accountticket.h"
#include "network/devicestring.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUrl>

using namespace Viroz;
using RestTesting::Fixture;
using RestTesting::runThread;

namespace {

// Splits the body at "&" and at the first "=" before undoing the percent encoding, so an encoded
// separator stays inside its value: "a=x%26y" gives the pair ("a", "x&y"). Decoding first would
// cut that value in two. Order and duplicates are kept, an empty value gives an empty string, and
// a part without "=" is dropped.
QList<QPair<QString, QString>> decodeForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &part : body.split('&')) {
        const int equals = part.indexOf('=');
        if (equals >= 0)
            fields.append({ QUrl::fromPercentEncoding(part.left(equals)),
                QUrl::fromPercentEncoding(part.mid(equals + 1)) });
    }
    return fields;
}

// Owns everything one sign-in delivered. A null member means that the reply, or that part of it,
// did not come, so tests check the pointer before they look inside. The account and the ticket
// arrive through the login reply but are held and deleted here by pointers of their own.
struct SignIn
{
    std::unique_ptr<OAuthRsp> token;
    std::unique_ptr<LoginRsp> login;
    std::unique_ptr<Account> account;
    std::unique_ptr<AccountTicket> ticket;
};

// Runs thread to its end and keeps both replies (the login reply may not come).
SignIn signIn(OAuthThread *thread)
{
    SignIn result;
    // Lives in the calling thread, so signals emitted from another thread are queued and the
    // lambdas run here, not beside the code that reads result. It is also destroyed before this
    // function's other locals go away, which cuts the connections while the references they
    // captured are still valid.
    QObject context;
    QObject::connect(thread, &OAuthThread::oauthResults, &context,
        [&](OAuthRsp *reply) { result.token.reset(reply); });
    // One signal fills three members: the reply itself and the two objects it points to. For a
    // refused login the account pointer may be null, and the member then simply stays empty.
    QObject::connect(thread, &OAuthThread::logonResults, &context, [&](LoginRsp *reply) {
        result.login.reset(reply);
        result.account.reset(reply->account);
        result.ticket.reset(reply->ticket);
    });
    thread->start();
    // Not a spy on finished, which the thread would write as it ends while this one reads it.
    const bool ended = QTest::qWaitFor([thread] { return thread->isFinished(); }, 60000);
    // The wait stops as soon as the thread has finished, and at that moment replies may still sit
    // in this thread's event queue. The extra round of event processing delivers them; without it
    // a sign-in that worked could look as if it had no reply.
    Q_UNUSED(ended)
    QCoreApplication::processEvents();
    return result;
}

// The device the test signs in from; an SMS code counts on the device that asked for it.
const QString kDevice = QStringLiteral("0123456789abcdef0123456789abcdef");

// Returns a raw pointer that the caller must own; the tests here put it straight into a
// unique_ptr. Sets only what the grants have in common and leaves user name, password, codes and
// tokens to the caller. The GUID has to stay kDevice, because the SMS code is requested for that
// device and the body of the information request is compared with it.
OAuthThread *newThread(const QString &grant)
{
    auto *thread = new OAuthThread;
    thread->grant_type = grant;
    thread->scope = QStringLiteral("all");
    thread->platform = QStringLiteral("PCMac");
    thread->package_name = QStringLiteral("com.viroz.client");
    thread->GUID = kDevice;
    return thread;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot of the same name without that ending, which then runs once per
// row, so the two must be renamed together.
class tst_RestSignIn : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tokenRequestAsTheServerSeesIt();
    void userGrantsSignIn_data();
    void userGrantsSignIn();
    void refreshTokenGrant();
    void clientCredentialsGiveATokenOnly();
    void signInInformationAddressByEnvironment_data();
    void signInInformationAddressByEnvironment();
    void refusedSignIns_data();
    void refusedSignIns();
    void tokensThatWouldSplitAHeaderAreRefused_data();
    void tokensThatWouldSplitAHeaderAreRefused();
    void accountFragment_data();
    void accountFragment();

private:
    // Started once and used by every test that talks to the server, so received requests and
    // issued codes carry over from one test to the next.
    Fixture m_fixture;
};

void tst_RestSignIn::initTestCase()
{
    // When this check fails, Qt Test runs none of the other tests, so they may rely on a started
    // server.
    QVERIFY(m_fixture.start());
}

// Checks the request and not its outcome: the password is not the account's, the sign-in is
// refused, and the server has recorded the request all the same.
void tst_RestSignIn::tokenRequestAsTheServerSeesIt()
{
    // A password with every character that could split a form field.
    const QString password = QStringLiteral("p&w=\"{}+% 密");
    std::unique_ptr<OAuthThread> thread(newThread(QStringLiteral("password")));
    thread->username = RestService::demoPhone();
    thread->password = password;
    thread->setDeviceString(QStringLiteral("VC=A&B=C&GUID=x y"));
    const SignIn result = signIn(thread.get());
    QVERIFY(result.token);
    QCOMPARE(result.token->getStatus(), false);

    const RestExchange seen
        = m_fixture.server->service().lastReceived(QStringLiteral("/auth/oauth/token"));
    QCOMPARE(seen.contentType, QByteArray("application/x-www-form-urlencoded"));
    const QList<QPair<QString, QString>> form = decodeForm(seen.body);
    QStringList keys;
    for (const auto &field : form)
        keys << field.first;
    // The comparison covers order as well as names, and the indices used below depend on it: 0 is
    // username, 7 is DUA, 8 is password and 12 is account_id. It also shows that fields the
    // password grant does not use are still sent, account_id as "0". Adding or moving a form field
    // means updating both the list and the indices.
    QCOMPARE(keys,
        QStringList({ "username", "scope", "platform", "package_name", "grant_type", "IMEI", "GUID",
            "DUA", "password", "mobile_num", "confirmation_code", "refresh_token", "account_id",
            "login_type", "access_token", "open_id", "app_key", "unionid" }));
    QCOMPARE(form.at(0).second, RestService::demoPhone());
    QCOMPARE(form.at(7).second, QStringLiteral("VC=A&B=C&GUID=x y"));
    QCOMPARE(form.at(12).second, QStringLiteral("0"));
    // The device string travels encoded once: its own "=" and "&" never split the form.
    QVERIFY(seen.body.contains("&DUA=VC%3DA%26B%3DC%26GUID%3Dx%20y&"));

    const QString key = QString::fromUtf8(RestTesting::serverPrivateKey());
    // The password travels RSA encrypted and in base64, so it is compared after decryption with
    // the server's private key. Getting back the exact text shows that neither the encryption nor
    // the form encoding damaged a character.
    QCOMPARE(RSACry::rsa_pri_decrypt_base64(form.at(8).second, key), password);
    QVERIFY(seen.authorization.startsWith("basic "));
    // Skips the six characters of "basic " and decodes the rest into the client id, a colon and
    // the encrypted secret. Base64 contains no colon, so the first one found ends the id as long
    // as the id has none itself.
    const QString credentials
        = QString::fromUtf8(QByteArray::fromBase64(seen.authorization.mid(6)));
    const int colon = credentials.indexOf(QLatin1Char(':'));
    QCOMPARE(credentials.left(colon), CacheManager::instance()->clientId);
    QCOMPARE(RSACry::rsa_pri_decrypt_base64(credentials.mid(colon + 1), key),
        CacheManager::instance()->clientSecret);
}

// Qt Test builds all rows before it runs the first, so values the server issues during the test
// cannot be known here. They stay empty, and the test finds them by field name.
void tst_RestSignIn::userGrantsSignIn_data()
{
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QStringList>("fields"); // alternating names and values
    QTest::newRow("password") << "password"
                              << QStringList { "username", RestService::demoPhone(), "password",
                                     RestService::demoPassword() };
    // The SMS code is the one the server sent (filled in below).
    QTest::newRow("mobile") << "mobile"
                            << QStringList { "username", RestService::demoPhone(), "mobile_num",
                                   RestService::demoPhone(), "confirmation_code", "" };
    // The third party's access token is the one its authorization page issued (filled in below).
    QTest::newRow("third party") << "third_party"
                                 << QStringList { "login_type", "1", "access_token", "", "open_id",
                                        RestService::demoOpenId(), "app_key", "k", "unionid", "u" };
}

// Takes each grant through the same steps: get what the server must issue beforehand, copy the
// row's pairs into the thread, sign in, then check both replies and the second request.
void tst_RestSignIn::userGrantsSignIn()
{
    QFETCH(QString, grant);
    QFETCH(QStringList, fields);
    // Has to come before the loop below, which reads the sent code back from the server. The
    // client token is made for kDevice, the same device the thread names in its GUID, so the code
    // counts for this sign-in.
    if (grant == QLatin1String("mobile"))
        QVERIFY(RestTesting::requestCode(
            RestService::demoPhone(), RestTesting::clientToken(QString(), kDevice)));
    QString issued;
    // Goes through the authorization address first, as the access token has to be one the server
    // issued. The open_id in the answer is compared too, because the row sends that constant and
    // not the value received.
    if (grant == QLatin1String("third_party")) {
        const QJsonObject reply = RestTesting::postJson(QStringLiteral("http://") + m_fixture.host
                + QStringLiteral("/stand-in/third-party/authorize"),
            { QStringLiteral("phoneNum"), RestService::demoPhone(), QStringLiteral("password"),
                RestService::demoPassword() });
        const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        issued = data.value(QStringLiteral("access_token")).toString();
        QVERIFY(!issued.isEmpty());
        QCOMPARE(data.value(QStringLiteral("open_id")).toString(), RestService::demoOpenId());
    }
    std::unique_ptr<OAuthThread> thread(newThread(grant));
    // Steps through name and value pairs; for the six entries of the mobile row i is 0, 2 and 4.
    // The i + 1 in the condition keeps a list of odd length from being read past its end.
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QString &name = fields.at(i);
        const QString value = name == "access_token" ? issued
            : name == "confirmation_code"
            ? m_fixture.server->service().sentSmsCode(RestService::demoPhone())
            : fields.at(i + 1);
        // A name that is not listed falls through to unionid, so a row with a new field needs its
        // own branch here or its value lands in the wrong member.
        QString *target = name == "username" ? &thread->username
            : name == "password"             ? &thread->password
            : name == "mobile_num"           ? &thread->mobile_num
            : name == "confirmation_code"    ? &thread->confirmation_code
            : name == "login_type"           ? &thread->login_type
            : name == "access_token"         ? &thread->access_token
            : name == "open_id"              ? &thread->open_id
            : name == "app_key"              ? &thread->app_key
                                             : &thread->unionid;
        *target = value;
    }
    const SignIn result = signIn(thread.get());
    QVERIFY(result.token);
    QVERIFY2(result.token->getStatus(), qPrintable(result.token->getErrorInfo()));
    QVERIFY(result.token->model);
    QCOMPARE(result.token->model->expires_in, qint64(7200));
    QVERIFY(!result.token->model->refresh_token.isEmpty());

    QVERIFY(result.login);
    QVERIFY(result.login->getStatus());
    QVERIFY(result.account);
    QCOMPARE(result.account->iAccountId, RestService::demoAccountId());
    QCOMPARE(result.account->sUserNumber, QString::number(RestService::demoAccountId()));
    QCOMPARE(result.account->sPhoneNum, RestService::demoPhone());
    QCOMPARE(result.account->iGender, 1);
    QCOMPARE(result.account->eUserType, 1);
    QCOMPARE(result.account->stMember.iMemberType, 1);
    QVERIFY(result.account->lGenTimeStamp > 0);
    QVERIFY(result.ticket);
    QVERIFY(!result.ticket->sTicket.isEmpty());
    QVERIFY(!result.ticket->vtTicket.empty());

    // The sign-in information request carries the new token and the device GUID.
    const RestExchange seen
        = m_fixture.server->service().lastReceived(QStringLiteral("/user/login/loginInfo"));
    QCOMPARE(seen.authorization, ("Bearer " + result.token->model->access_token).toUtf8());
    // Compares the whole body byte for byte, so an added member or a changed space in the JSON
    // fails here.
    QCOMPARE(seen.body, QByteArray(R"({"guid":"0123456789abcdef0123456789abcdef"})"));
}

// Four sign-ins whose order matters: a password sign-in gives the first refresh token, a renewal
// spends it, a replay of it is refused, and then the rotated token is used. With the replay before
// the last step, the test also shows that a refused replay leaves the newer token valid.
void tst_RestSignIn::refreshTokenGrant()
{
    std::unique_ptr<OAuthThread> first(newThread(QStringLiteral("password")));
    first->username = RestService::demoPhone();
    first->password = RestService::demoPassword();
    const SignIn signedIn = signIn(first.get());
    QVERIFY(signedIn.token && signedIn.token->model);

    std::unique_ptr<OAuthThread> renewal(newThread(QStringLiteral("refresh_token")));
    renewal->username = RestService::demoPhone();
    renewal->refresh_token = signedIn.token->model->refresh_token;
    const SignIn renewed = signIn(renewal.get());
    QVERIFY(renewed.token && renewed.token->getStatus());
    QVERIFY(renewed.token->model->access_token != signedIn.token->model->access_token);
    QVERIFY(renewed.account);
    QCOMPARE(renewed.account->iAccountId, RestService::demoAccountId());

    // The refresh token rotates: the answer carries a new one, and the spent one is refused.
    const QString rotated = renewed.token->model->refresh_token;
    QVERIFY(!rotated.isEmpty() && rotated != signedIn.token->model->refresh_token);
    std::unique_ptr<OAuthThread> replay(newThread(QStringLiteral("refresh_token")));
    replay->username = RestService::demoPhone();
    replay->refresh_token = signedIn.token->model->refresh_token;
    const SignIn refused = signIn(replay.get());
    QVERIFY(refused.token && !refused.token->getStatus());
    std::unique_ptr<OAuthThread> next(newThread(QStringLiteral("refresh_token")));
    next->username = RestService::demoPhone();
    next->refresh_token = rotated;
    const SignIn again = signIn(next.get());
    QVERIFY(again.token && again.token->getStatus());
}

// The thread still asks for the sign-in information after getting such a token, so a login reply
// does arrive, but with a failed status and no account. Setting a user name does not change that.
void tst_RestSignIn::clientCredentialsGiveATokenOnly()
{
    std::unique_ptr<OAuthThread> thread(newThread(QStringLiteral("client_credentials")));
    thread->username = QStringLiteral("13912345678");
    const SignIn result = signIn(thread.get());
    QVERIFY(result.token && result.token->getStatus() && result.token->model);
    QVERIFY(result.token->model->refresh_token.isEmpty());
    // The token names no account, so the sign-in information is refused.
    QVERIFY(result.login);
    QCOMPARE(result.login->getStatus(), false);
    QVERIFY(!result.account);
}

void tst_RestSignIn::signInInformationAddressByEnvironment_data()
{
    QTest::addColumn<int>("envFlag");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("production: account host") << 0 << true;
    QTest::newRow("test: its own address") << 1 << true;
    QTest::newRow("unknown environment: no address") << 2 << false;
}

// The test address is set for every row, so with flag 2 it is the flag and not an empty address
// that stops the second request. The token request succeeds in all three rows, which shows that
// the flag affects only the address of the sign-in information.
void tst_RestSignIn::signInInformationAddressByEnvironment()
{
    QFETCH(int, envFlag);
    QFETCH(bool, signedIn);
    std::unique_ptr<OAuthThread> thread(newThread(QStringLiteral("password")));
    thread->username = RestService::demoPhone();
    thread->password = RestService::demoPassword();
    thread->endpoints.envFlag = envFlag;
    thread->endpoints.loginInfoTestBase = QStringLiteral("http://") + m_fixture.host;
    const SignIn result = signIn(thread.get());
    QVERIFY(result.token && result.token->getStatus());
    QVERIFY(result.login);
    QCOMPARE(result.login->getStatus(), signedIn);
    // The cast turns the owning pointer into "is there an account", so one line covers the rows
    // that expect one and the row that does not.
    QCOMPARE(bool(result.account), signedIn);
    if (!signedIn)
        QVERIFY(!result.login->getErrorInfo().isEmpty());
}

// The sent column separates two kinds of refusal. With true the server got the request and its
// message is expected; with false the client gives up by itself with missingTokenText, as for the
// account ids 0 and -5, and nothing reaches the server.
void tst_RestSignIn::refusedSignIns_data()
{
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("secret"); // password, SMS code or refresh token
    QTest::addColumn<int>("accountId");
    QTest::addColumn<QString>("errorInfo");
    QTest::addColumn<bool>("sent");

    QTest::newRow("wrong password")
        << "password" << RestService::demoPhone() << "nope" << 0 << "账号或密码错误" << true;
    QTest::newRow("unknown user") << "password"
                                  << "13999999999"
                                  << "x" << 0 << "账号或密码错误" << true;
    QTest::newRow("wrong sms code")
        << "mobile" << RestService::demoPhone() << "000000" << 0 << "验证码错误" << true;
    QTest::newRow("sms code never sent to the phone")
        << "mobile" << RestService::demoPhone() << "123456" << 0 << "验证码错误" << true;
    QTest::newRow("forged refresh token") << "refresh_token" << RestService::demoPhone() << "forged"
                                          << 0 << "登录已过期，请重新登录" << true;
    QTest::newRow("unconfirmed account id")
        << "account_id" << QString() << QString() << RestService::demoAccountId()
        << "扫码登录未确认" << true;
    QTest::newRow("account id 0 is never sent")
        << "account_id" << QString() << QString() << 0 << missingTokenText() << false;
    QTest::newRow("negative account id")
        << "account_id" << QString() << QString() << -5 << missingTokenText() << false;
}

// Puts the one secret into password, SMS code and refresh token alike, and the user name into
// mobile_num as well, so the row's grant decides which of them counts. For "forged refresh token"
// that is refresh_token.
void tst_RestSignIn::refusedSignIns()
{
    QFETCH(QString, grant);
    QFETCH(QString, username);
    QFETCH(QString, secret);
    QFETCH(int, accountId);
    QFETCH(QString, errorInfo);
    QFETCH(bool, sent);

    // Earlier tests have left requests in the shared server's record, and the count at the end
    // would include them.
    m_fixture.server->service().clearReceived();
    std::unique_ptr<OAuthThread> thread(newThread(grant));
    thread->username = username;
    thread->mobile_num = username;
    thread->password = secret;
    thread->confirmation_code = secret;
    thread->refresh_token = secret;
    thread->account_id = accountId;
    const SignIn result = signIn(thread.get());
    QVERIFY(result.token);
    QCOMPARE(result.token->getStatus(), false);
    QCOMPARE(result.token->getErrorInfo(), errorInfo);
    QVERIFY(!result.token->model);
    QVERIFY(!result.login);
    // A count of 1 also proves that a refused token is not followed by a request for the sign-in
    // information.
    QCOMPARE(m_fixture.server->service().received().size(), sent ? 1 : 0);
}

void tst_RestSignIn::tokensThatWouldSplitAHeaderAreRefused_data()
{
    QTest::addColumn<QByteArray>("data"); // the "data" member of the token reply
    QTest::newRow("CR LF in the access token") << QByteArray(
        R"({"access_token":"tok\r\nX-Injected: yes","refresh_token":"r","expires_in":"7200"})");
    QTest::newRow("LF in the access token") << QByteArray(
        R"({"access_token":"tok\nX-Injected: yes","refresh_token":"r","expires_in":"7200"})");
    QTest::newRow("NUL in the access token")
        << QByteArray(R"({"access_token":"tok\u0000x","refresh_token":"r","expires_in":"7200"})");
    QTest::newRow("CR LF in the refresh token") << QByteArray(
        R"({"access_token":"tok","refresh_token":"r\r\nX-Injected: yes","expires_in":"7200"})");
}

// A token server that hands out a token holding a control character gets no second request:
// the token never becomes a header.
void tst_RestSignIn::tokensThatWouldSplitAHeaderAreRefused()
{
    QFETCH(QByteArray, data);
    // Wraps the row in a reply that reports success, so the content of the tokens is the only
    // reason left to refuse it.
    RestTesting::CannedHttpServer hostile(
        R"({"success":true,"code":0,"msg":"ok","data":)" + data + "}");
    RestTesting::pointCacheAt(hostile.host());
    // A failed check returns from the test at once, so the cache is pointed back by a guard that
    // runs on every way out. Otherwise the tests that follow would talk to a server that no longer
    // exists. Being declared after the server, the guard also runs before the server is destroyed.
    const auto restore = qScopeGuard([this] { RestTesting::pointCacheAt(m_fixture.host); });
    std::unique_ptr<OAuthThread> thread(newThread(QStringLiteral("password")));
    thread->username = RestService::demoPhone();
    thread->password = RestService::demoPassword();
    const SignIn result = signIn(thread.get());
    QVERIFY(result.token);
    QCOMPARE(result.token->getStatus(), false);
    // A token with a control character ends in the same error as a missing one, and no model is
    // kept, so no part of the reply can be used later.
    QCOMPARE(result.token->getErrorInfo(), missingTokenText());
    QVERIFY(!result.token->model);
    QVERIFY(!result.login);
    QCOMPARE(hostile.heads.size(), 1);
    QVERIFY(hostile.heads.first().startsWith("POST /auth/oauth/token "));
    for (const QByteArray &head : qAsConst(hostile.heads))
        QVERIFY(!head.contains("X-Injected"));
}

// The expected text is exact down to the uneven spaces after commas and colons.
void tst_RestSignIn::accountFragment_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("example")
        << "T" << 42 << "U"
        << "N"
        << R"("stAccountInfo":{"sAccessToken":"T", "iAccountId":42, "sUserNumber": "U", "sUserName":"N"})";
    QTest::newRow("fresh account")
        << "" << 0 << ""
        << ""
        << R"("stAccountInfo":{"sAccessToken":"", "iAccountId":0, "sUserNumber": "", "sUserName":""})";
    // The id is written as an unsigned 32-bit number, so -1 becomes 4294967296 - 1 = 4294967295.
    QTest::newRow("id -1")
        << "" << -1 << ""
        << ""
        << R"("stAccountInfo":{"sAccessToken":"", "iAccountId":4294967295, "sUserNumber": "", "sUserName":""})";
    // The name is a","x":"b. Written without escaping, its first quote would end sUserName and the
    // rest would add a member x to the object.
    QTest::newRow("quotes stay inside")
        << "" << 1 << ""
        << "a\",\"x\":\"b"
        << R"("stAccountInfo":{"sAccessToken":"", "iAccountId":1, "sUserNumber": "", "sUserName":"a\",\"x\":\"b"})";
}

void tst_RestSignIn::accountFragment()
{
    QFETCH(QString, token);
    QFETCH(int, id);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, fragment);
    Account account;
    account.sAccessToken = token;
    account.iAccountId = id;
    account.sUserNumber = number;
    account.sUserName = name;
    QCOMPARE(account.writeToJsonString(), fragment);
    // The fragment is a member without enclosing braces, so it is wrapped in a pair to make a
    // document that parses. Reading the name back shows that the escaping can be undone, which the
    // text comparison alone does not.
    const QJsonDocument whole = QJsonDocument::fromJson(("{" + fragment + "}").toUtf8());
    QCOMPARE(whole.object().value("stAccountInfo").toObject().value("sUserName").toString(), name);
}

// Creates a QCoreApplication without any GUI, which supplies the event processing that signIn
// waits on. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_RestSignIn)
#include "tst_restsignin.moc"
