/*
 * Answers a client's REST calls from accounts, tokens and SMS codes held in memory, with accounts
 * and sessions also passed to a ServerData store. handle() parses the body, takes the mutex, logs
 * a shortened copy and lets route() pick the handler. A client first gets an access token from
 * oauthToken(); the account paths then look it up through bearer(). One mutex guards the users,
 * tokens, locks and clocks, so helpers that touch them expect it to be held. The news and market
 * handlers run after its release, on the parsed body and a copied clock.
 */
#include "localserver/restservice.h"

#include "core/deploymentsettings.h"
#include "core/rsacry.h"
#include "core/tc_des.h"
#include "localserver/authorizationpages.h"
#include "localserver/localserver.h"
#include "localserver/serverlogging.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <iterator>
#include <limits>

namespace Viroz {

namespace {

constexpr int kMaxReceived = 200;
// The sign-in paths that each count wrong passwords of their own.
const QString kTokenPath = QStringLiteral("/auth/oauth/token");
// The path is also half of the key in m_passwordLocks, so two paths sharing one text would share
// one failure count.
const QString kQrConfirmPath = QStringLiteral("/stand-in/qr/confirm");
const QString kAuthorizePath = QStringLiteral("/stand-in/third-party/authorize");
// Server codes the client knows.
constexpr int kCodeFailed = 1;
// Answered when takeSmsCode() refuses, so the client can tell a bad code from the general failure
// 1.
constexpr int kCodeWrongSmsCode = 1000;
constexpr int kCodeSmsDailyLimit = 18211;
constexpr int kCodeScanWaiting = 18301;
// Covers unknown and already used scan tokens as well as those past their lifetime.
constexpr int kCodeScanExpired = 18302;

// A random UUID written as 32 hex digits without braces or hyphens, so it fits into a header or
// form field with no escaping. The token maps use it as their key.
QString newSecret()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Cuts at the first question mark, so "/a?b=1" gives "/a" and a path without a query comes back
// unchanged.
QString pathOnly(const QString &path)
{
    const int query = path.indexOf(QLatin1Char('?'));
    return query < 0 ? path : path.left(query);
}

// A form body's fields, each key and value percent-decoded once.
QHash<QString, QString> parseForm(const QByteArray &body)
{
    QHash<QString, QString> fields;
    // The split comes before the decoding, so an encoded "&" or "=" inside a value stays part of
    // that value. A plus sign is not turned into a space, which keeps base64 text intact.
    for (const QByteArray &part : body.split('&')) {
        // The first "=" ends the key, so the padding in "password=QUI=" stays in the value "QUI=".
        // A part with no "=" is dropped, and of two equal keys the later one wins.
        const int equals = part.indexOf('=');
        if (equals < 0)
            continue;
        fields.insert(QUrl::fromPercentEncoding(part.left(equals)),
            QUrl::fromPercentEncoding(part.mid(equals + 1)));
    }
    return fields;
}

bool validPhone(const QString &phone)
{
    // 13000000000 matches, 12000000000 fails on its second digit. The pattern is static so that it
    // is built once.
    static const QRegularExpression pattern(QStringLiteral("^1[3-9][0-9]{9}$"));
    return pattern.match(phone).hasMatch();
}

} // namespace

namespace RestReply {

RestAnswer json(const QJsonObject &object)
{
    RestAnswer answer;
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

// With null or undefined data the "data" key is left out altogether rather than sent as null.
RestAnswer ok(const QJsonValue &data)
{
    QJsonObject object { { QStringLiteral("success"), true }, { QStringLiteral("code"), 0 },
        { QStringLiteral("msg"), QStringLiteral("ok") } };
    if (!data.isUndefined() && !data.isNull())
        object.insert(QStringLiteral("data"), data);
    return json(object);
}

// Reports the failure in the body alone and leaves the HTTP status at its default. Callers that
// need 400, 401 or 404 set answer.status themselves.
RestAnswer fail(int code, const QString &message)
{
    return json({ { QStringLiteral("success"), false }, { QStringLiteral("code"), code },
        { QStringLiteral("msg"), message } });
}

// Reads a value as text whether the client sent a string or a number: "5" and 5 both give "5". A
// missing key, null, a boolean, an array or an object gives an empty string, so callers cannot
// tell absent from empty.
QString field(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only what fits converts: 2^63 and above (or NaN) would be undefined.
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        // The lower bound is inclusive because -2^63 fits a qint64, while 2^63 does not. Whole
        // numbers take this branch so that a long id is not written with an exponent; 0.5 or 1e20
        // goes on to the general format.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -kLimit
            && number < kLimit)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

// Missing, null and empty text mean "not given" and yield the fallback. What is given but is no
// int throws BadParameter, which handle() turns into a 400 answer: 12 and "12" give 12, while 1.5,
// "abc" and true throw.
int intField(const QJsonObject &body, const QString &key, int fallback)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
        return fallback;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range test has to precede the cast, since converting a double that does not fit an
        // int is undefined. NaN fails the first comparison, as it does not equal itself.
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            return int(number);
    } else if (value.isString()) {
        bool ok = false;
        const int number = value.toString().toInt(&ok);
        if (ok)
            return number;
    }
    throw BadParameter { key };
}

} // namespace RestReply

using namespace RestReply;

// Sets the key, the client's credentials and the password key; lifetimes and limits keep the
// defaults of RestServiceConfig.
RestServiceConfig RestServiceConfig::fromSettings(const QByteArray &rsaPrivateKey)
{
    RestServiceConfig config;
    config.rsaPrivateKey = rsaPrivateKey;
    config.clientId = DeploymentSettings::value(QStringLiteral("oauth/clientId")).toString();
    config.clientSecret
        = DeploymentSettings::value(QStringLiteral("oauth/clientSecret")).toString();
    config.passwordKey = DeploymentSettings::value(QStringLiteral("crypto/accountPasswordKey"))
                             .toString()
                             .toUtf8();
    return config;
}

RestService::RestService(const RestServiceConfig &config, std::shared_ptr<ServerData> data)
    : m_config(config)
    , m_data(data ? std::move(data) : std::make_shared<ServerData>())
    , m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
    , m_smsCodes(SmsCodeBook::Rules {
          config.smsDailyLimit, config.smsCodeLifetimeSeconds, config.smsWrongCodeLimit })
{
    // An empty store gets one demo account, so that there is something to sign in with. A store
    // that already has accounts is left as it is.
    m_users = m_data->accounts();
    if (m_users.isEmpty()) {
        User demo;
        demo.id = demoAccountId();
        demo.phone = demoPhone();
        demo.setPassword(demoPassword());
        demo.userName = QStringLiteral("演示用户");
        demo.openId = demoOpenId();
        demo.created = 1577808000; // 2020-01-01 China time
        m_data->saveAccount(demo);
        m_users.append(demo);
    }
    // New ids start above the highest known one: with accounts 3 and 7 loaded, the next is at
    // least 8. Reusing an id would mix up tokens and locks, which refer to accounts by id.
    for (const User &user : qAsConst(m_users))
        m_nextAccountId = std::max(m_nextAccountId, user.id + 1);
}

// This clock serves the market handlers. Token lifetimes and password locks follow the one given
// to setClock().
void RestService::setClockSource(ClockSource source)
{
    QMutexLocker locker(&m_mutex);
    m_marketClock = std::move(source);
}

Fixtures::MarketClock RestService::clock() const
{
    QMutexLocker locker(&m_mutex);
    // The source is called with the mutex held. route() repeats this expression instead of calling
    // clock(), because it already holds the mutex.
    return m_marketClock ? m_marketClock() : LocalServer::realClock();
}

QList<RestExchange> RestService::received() const
{
    QMutexLocker locker(&m_mutex);
    return m_received;
}

RestExchange RestService::lastReceived(const QString &path) const
{
    QMutexLocker locker(&m_mutex);
    // Searches from the newest entry back and ignores the query of the logged path, so the
    // argument has to come without one. If nothing matches, a default exchange is returned.
    for (int i = m_received.size() - 1; i >= 0; --i) {
        if (pathOnly(m_received.at(i).path) == path)
            return m_received.at(i);
    }
    return RestExchange();
}

void RestService::clearReceived()
{
    QMutexLocker locker(&m_mutex);
    m_received.clear();
}

qint32 RestService::accountIdOf(const QString &phone) const
{
    QMutexLocker locker(&m_mutex);
    const User *user = userByPhone(phone);
    // 0 stands for "no account" here, as it does in the tokens of the client_credentials grant.
    return user ? user->id : 0;
}

bool RestService::passwordMatches(const QString &phone, const QString &password) const
{
    QMutexLocker locker(&m_mutex);
    const User *user = userByPhone(phone);
    return user && user->passwordIs(password);
}

QString RestService::sentSmsCode(const QString &phone) const
{
    QMutexLocker locker(&m_mutex);
    return m_smsCodes.pending(phone, now());
}

void RestService::setClock(std::function<qint64()> clock)
{
    QMutexLocker locker(&m_mutex);
    // An empty function restores the system clock, so m_clock can be called in now() without a
    // check.
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentSecsSinceEpoch(); };
}

// Seconds since the epoch from the replaceable clock. It takes no lock itself, so callers must
// hold the mutex.
qint64 RestService::now() const
{
    return m_clock();
}

// The pointer leads into m_users: use it while the mutex is held and not after the list has
// changed, for example by the append in registerAccount().
RestService::User *RestService::userByPhone(const QString &phone)
{
    for (User &user : m_users) {
        if (user.phone == phone)
            return &user;
    }
    return nullptr;
}

const RestService::User *RestService::userByPhone(const QString &phone) const
{
    return const_cast<RestService *>(this)->userByPhone(phone);
}

RestService::User *RestService::userById(qint32 id)
{
    for (User &user : m_users) {
        if (user.id == id)
            return &user;
    }
    return nullptr;
}

// Entry point for a request. The body is parsed before the mutex is taken, so a large one does not
// hold up other requests.
RestAnswer RestService::handle(const RestExchange &exchange)
{
    const QString path = pathOnly(exchange.path);
    QJsonObject body;
    // Other content types leave the object empty, and so does malformed JSON or a top-level array;
    // handlers then see missing fields. The form of the token path is read from the raw body in
    // oauthToken().
    if (exchange.contentType.startsWith("application/json"))
        body = QJsonDocument::fromJson(exchange.body).object();

    QMutexLocker locker(&m_mutex);
    // Kept for tests and looking back: a bounded log, whatever the requests' size.
    RestExchange logged = exchange;
    // Only the copy is shortened; route() gets the full exchange.
    logged.path.truncate(kLoggedBytes);
    logged.authorization.truncate(kLoggedBytes);
    logged.contentType.truncate(kLoggedBytes);
    logged.body.truncate(kLoggedBytes);
    m_received.append(logged);
    while (m_received.size() > kMaxReceived)
        m_received.removeFirst();

    // Handlers may throw BadParameter from any depth, and the locker releases the mutex on that
    // way out too. The key is cut to 64 characters for the log.
    try {
        return route(exchange, path, body, locker);
    } catch (const BadParameter &bad) {
        qCInfo(lcLocalServer, "rest: %s refused for its parameter %s", qPrintable(path),
            qPrintable(bad.key.left(64)));
        RestAnswer answer = fail(400, QStringLiteral("参数错误"));
        answer.status = 400;
        return answer;
    }
}

// Called with the mutex held through locker. It keeps the mutex for the paths that use accounts or
// tokens and releases it before the rest.
RestAnswer RestService::route(const RestExchange &exchange, const QString &path,
    const QJsonObject &body, QMutexLocker &locker)
{
    // These paths come before the bearer check because they do not carry an access token: the
    // first authenticates the client itself, the next two check an account's password.
    if (path == kTokenPath)
        return oauthToken(exchange);
    if (path == kQrConfirmPath)
        return confirmScan(body);
    if (path == kAuthorizePath)
        return authorizeThirdParty(body);
    if (path == QLatin1String("/burypoint/postBuryPointInfo"))
        return heartbeat(body);

    // The order matters: the branches below pick their handler by position in this list. A path
    // added at the end without a branch of its own would be answered by marketQuotation().
    static const QStringList accountPaths { QStringLiteral("/user/login/loginInfo"),
        QStringLiteral("/user/account/doFinishResigter"),
        QStringLiteral("/user/account/sendPhoneVerifyCode"),
        QStringLiteral("/user/account/modifyAccountInfo"),
        QStringLiteral("/user/account/getAccountScanToken"),
        QStringLiteral("/user/account/getAccountByToken"),
        QStringLiteral("/jlls/circle/getCircleById"), QStringLiteral("/quote/getMarketQuotation") };
    if (accountPaths.contains(path)) {
        Token token;
        if (!bearer(exchange, token)) {
            RestAnswer answer = fail(401, QStringLiteral("登录已失效，请重新登录"));
            answer.status = 401;
            return answer;
        }
        if (path == accountPaths.at(0)) {
            // A client_credentials token passes bearer() but carries account 0. That is enough to
            // register or ask for an SMS code, but there is no account to describe here.
            if (token.accountId <= 0)
                return fail(kCodeFailed, QStringLiteral("该令牌不属于任何账号"));
            return loginInfo(token);
        }
        if (path == accountPaths.at(1))
            return registerAccount(body);
        if (path == accountPaths.at(2))
            return sendSmsCode(body);
        if (path == accountPaths.at(3))
            return modifyAccount(body);
        if (path == accountPaths.at(4))
            return scanToken(token);
        if (path == accountPaths.at(5))
            return accountByToken(body);
        // The requested circle id is sent back as text, even if it came as a number.
        if (path == accountPaths.at(6))
            return ok(QJsonObject { { QStringLiteral("circleId"), field(body, "circleId") } });
        return marketQuotation();
    }

    // Read while the mutex is still held, since setClockSource() may replace the source from
    // another thread. The handlers below get this copy.
    const Fixtures::MarketClock marketNow
        = m_marketClock ? m_marketClock() : LocalServer::realClock();
    // From here on users, tokens, locks and clocks must not be touched. A new handler that needs
    // them belongs above this line.
    locker.unlock();
    if (exchange.method == QLatin1String("GET") && isWebPage(path))
        return webPage(path, exchange.path);
    if (exchange.method == QLatin1String("GET") && AuthorizationPages::isPage(path))
        return AuthorizationPages::page(path);
    if (path == QLatin1String("/info-news/info/qryNews"))
        return news(body);
    if (path == QLatin1String("/info-news/info/qryRollNews"))
        return rollNews(body, marketNow);
    if (path == QLatin1String("/market/stockDraught/getRealTimeLimitData"))
        return limitUp(body);
    if (path == QLatin1String("/market/stockDraught"))
        return ok();
    if (path == QLatin1String("/info-briefing/MarginFinancing/TrademarketGlance"))
        return marginOverview(marketNow);
    if (path == QLatin1String("/info-briefing/MarginFinancing/TrademarketTop"))
        return marginTop(body, marketNow);
    // The two stock paths share one handler; the flag is false for the trend and true for the K
    // line.
    if (path == QLatin1String("/info-briefing/MarginFinancing/StockTrend"))
        return marginStock(body, false, marketNow);
    if (path == QLatin1String("/info-briefing/MarginFinancing/StockKLine"))
        return marginStock(body, true, marketNow);
    if (path == QLatin1String("/info-briefing/NewStockCenter/getData"))
        return ipoBriefs(body, marketNow);

    RestAnswer missing = fail(404, QStringLiteral("not found"));
    missing.status = 404;
    return missing;
}

// Writes to token only when it returns true. A token still counts in the second it expires: one
// with expires 1000 is accepted at 1000 and refused at 1001.
bool RestService::bearer(const RestExchange &exchange, Token &token) const
{
    const QByteArray prefix("Bearer ");
    if (!exchange.authorization.startsWith(prefix))
        return false;
    const auto found
        = m_tokens.constFind(QString::fromUtf8(exchange.authorization.mid(prefix.size())));
    if (found == m_tokens.constEnd() || found->expires < now())
        return false;
    token = *found;
    return true;
}

// Expects "Basic" credentials of the form id:secret, where the secret is itself base64 of an RSA
// ciphertext made with the public key.
bool RestService::checkClient(const QByteArray &authorization) const
{
    const QByteArray prefix("basic ");
    // The scheme is compared in lower case, so prefix must stay lower case as well.
    if (authorization.left(prefix.size()).toLower() != prefix)
        return false;
    // Broken base64 decodes to nothing, which then has no colon and is refused below.
    const QString credentials = QString::fromUtf8(QByteArray::fromBase64(
        authorization.mid(prefix.size()), QByteArray::AbortOnBase64DecodingErrors));
    const int colon = credentials.indexOf(QLatin1Char(':'));
    if (colon < 0 || credentials.left(colon) != m_config.clientId)
        return false;
    const QString secret = RSACry::rsa_pri_decrypt_base64(
        credentials.mid(colon + 1), QString::fromUtf8(m_config.rsaPrivateKey));
    // Without the first test, an unset client secret would match a decryption that yields an empty
    // string.
    return !m_config.clientSecret.isEmpty() && secret == m_config.clientSecret;
}

// Empty input stays empty, and checkPassword() treats an empty password as wrong.
QString RestService::decryptPassword(const QString &base64) const
{
    if (base64.isEmpty())
        return QString();
    return RSACry::rsa_pri_decrypt_base64(base64, QString::fromUtf8(m_config.rsaPrivateKey));
}

// Creates the tokens and writes the answer's fields into data. The guid goes into the access
// token, because scanToken() later copies it from there to tie a QR code to the asking device.
QString RestService::issueToken(
    qint32 accountId, const QString &guid, const AccountTicket &ticket, QJsonObject &data)
{
    // Expired tokens go first, so a long-running server does not collect them.
    for (auto it = m_tokens.begin(); it != m_tokens.end();)
        it = it->expires < now() ? m_tokens.erase(it) : std::next(it);
    for (auto it = m_refreshTokens.begin(); it != m_refreshTokens.end();)
        it = it->expires < now() ? m_refreshTokens.erase(it) : std::next(it);
    const QString access = newSecret();
    m_tokens.insert(
        access, Token { accountId, now() + m_config.accessTokenLifetimeSeconds, guid, ticket });
    data.insert(QStringLiteral("access_token"), access);
    // The client reads the lifetime as text.
    data.insert(QStringLiteral("expires_in"), QString::number(m_config.accessTokenLifetimeSeconds));
    data.insert(QStringLiteral("scope"), QStringLiteral("all"));
    data.insert(QStringLiteral("token_type"), QStringLiteral("bearer"));
    // A token for account 0 gets no refresh token; such a client simply asks for a new one.
    if (accountId > 0) {
        const QString refresh = newSecret();
        m_refreshTokens.insert(refresh,
            RefreshToken { accountId, now() + m_config.refreshTokenLifetimeSeconds, ticket });
        data.insert(QStringLiteral("refresh_token"), refresh);
    }
    return access;
}

// Authenticates the client first, then lets the grant decide which account the tokens are for.
// Each grant branch either returns a refusal or falls through to the common end, where the session
// is opened and the tokens are issued.
RestAnswer RestService::oauthToken(const RestExchange &exchange)
{
    if (!checkClient(exchange.authorization)) {
        RestAnswer answer = fail(401, QStringLiteral("客户端认证失败"));
        answer.status = 401;
        return answer;
    }
    const QHash<QString, QString> form = parseForm(exchange.body);
    const QString grant = form.value(QStringLiteral("grant_type"));
    const QString username = form.value(QStringLiteral("username"));
    // 0 means a token for the client alone; the other grants must set a real id before they reach
    // the end.
    qint32 accountId = 0;
    AccountTicket ticket; // of the session the tokens belong to

    if (grant == QLatin1String("client_credentials")) {
        accountId = 0;
    } else if (grant == QLatin1String("password")) {
        User *user = userByPhone(username);
        // An unknown number gets the same code and text as a wrong password.
        if (!user)
            return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
        const PasswordCheck check = checkPassword(
            *user, decryptPassword(form.value(QStringLiteral("password"))), kTokenPath);
        if (check != PasswordCheck::Right)
            return passwordRefusal(check);
        accountId = user->id;
    } else if (grant == QLatin1String("mobile")) {
        const QString phone = form.value(QStringLiteral("mobile_num"));
        const User *user = userByPhone(phone);
        if (!user)
            return fail(kCodeFailed, QStringLiteral("该手机号未注册"));
        if (!takeSmsCode(phone, form.value(QStringLiteral("confirmation_code"))))
            return fail(kCodeWrongSmsCode, QStringLiteral("验证码错误"));
        accountId = user->id;
    } else if (grant == QLatin1String("refresh_token")) {
        // A refresh token renews once: the renewal brings the next one.
        const auto refresh = m_refreshTokens.find(form.value(QStringLiteral("refresh_token")));
        // Three things must hold: the token exists, it has not expired and its account is still
        // known. A username is optional, but if sent it must be the owner's phone number.
        const User *owner = refresh != m_refreshTokens.end() && refresh->expires >= now()
            ? userById(refresh->accountId)
            : nullptr;
        if (!owner || (!username.isEmpty() && owner->phone != username))
            return fail(kCodeFailed, QStringLiteral("登录已过期，请重新登录"));
        // The session goes on, with its ticket, as long as its newest refresh token.
        ticket = refresh->ticket;
        // The ticket had to be copied first, because erasing the entry makes the iterator
        // unusable. owner points into m_users and stays good.
        m_refreshTokens.erase(refresh);
        accountId = owner->id;
        m_data->extendSession(ticket, now() + m_config.refreshTokenLifetimeSeconds);
    } else if (grant == QLatin1String("account_id")) {
        // Only the device that asked for the scan token signs in with its confirmation.
        bool ok = false;
        const qint32 id = form.value(QStringLiteral("account_id")).toInt(&ok);
        const QString guid = form.value(QStringLiteral("GUID"));
        QString confirmed;
        // An empty GUID must not enter the loop: a scan token requested without one has an empty
        // creatorGuid, and the two would match.
        for (auto it = m_scanTokens.begin();
             ok && id > 0 && !guid.isEmpty() && it != m_scanTokens.end(); ++it) {
            if (it->confirmedAccount == id && !it->used && it->creatorGuid == guid
                && it->created + m_config.scanTokenLifetimeSeconds >= now())
                confirmed = it.key();
        }
        if (confirmed.isEmpty())
            return fail(kCodeFailed, QStringLiteral("扫码登录未确认"));
        // Spends the confirmation, so one scan gives one sign-in. accountByToken() reports the
        // token as expired from now on.
        m_scanTokens[confirmed].used = true;
        accountId = id;
    } else if (grant == QLatin1String("third_party")) {
        const QString openId = form.value(QStringLiteral("open_id"));
        const auto issued
            = m_thirdPartyTokens.constFind(form.value(QStringLiteral("access_token")));
        // The open_id in the form must be the one the token was issued for; neither is enough
        // alone.
        const bool authorized = !openId.isEmpty() && issued != m_thirdPartyTokens.constEnd()
            && issued->openId == openId && issued->expires >= now();
        for (const User &user : qAsConst(m_users)) {
            if (authorized && user.openId == openId)
                accountId = user.id;
        }
        // Still 0 if the token was refused or if no account has this open id; both get the same
        // answer.
        if (accountId == 0)
            return fail(kCodeFailed, QStringLiteral("第三方账号未绑定"));
    } else {
        return fail(kCodeFailed, QStringLiteral("不支持的授权类型"));
    }

    // A sign-in (any grant but a renewal) starts a session of its own.
    if (accountId > 0 && ticket.vtTicket.empty())
        ticket
            = m_data->openSession(accountId, now(), now() + m_config.refreshTokenLifetimeSeconds);
    QJsonObject data;
    issueToken(accountId, form.value(QStringLiteral("GUID")), ticket, data);
    qCInfo(lcLocalServer, "rest: %s token issued%s", qPrintable(grant),
        accountId > 0 ? qPrintable(QStringLiteral(" for account %1").arg(accountId)) : "");
    return ok(data);
}

// Builds the profile of the token's account together with the session ticket stored in the token,
// so a renewed token returns the same ticket.
RestAnswer RestService::loginInfo(const Token &token)
{
    const User *user = userById(token.accountId);
    if (!user)
        return fail(kCodeFailed, QStringLiteral("账号不存在"));
    const QString number = QString::number(user->id);
    const QJsonObject member { { QStringLiteral("iMemberType"), QStringLiteral("1") },
        { QStringLiteral("lMemberStartTime"), QString::number(user->created) } };
    // created is in seconds and lGenTimeStamp in milliseconds: 1577808000 becomes "1577808000000".
    // Both go out as text.
    const QJsonObject info { { QStringLiteral("stMember"), member },
        { QStringLiteral("iAccountId"), user->id }, { QStringLiteral("sUserName"), user->userName },
        { QStringLiteral("sPhoneNum"), user->phone }, { QStringLiteral("iGender"), 1 },
        { QStringLiteral("sProvince"), QStringLiteral("广东") },
        { QStringLiteral("sCity"), QStringLiteral("深圳") },
        { QStringLiteral("lGenTimeStamp"), QString::number(user->created * 1000) },
        { QStringLiteral("iSharesAge"), QStringLiteral("3") },
        { QStringLiteral("eUserType"), QStringLiteral("1") },
        { QStringLiteral("sUserNumber"), number },
        { QStringLiteral("sState"), QStringLiteral("1") },
        { QStringLiteral("mpermission"), QJsonObject() },
        { QStringLiteral("mreservedField"), QJsonObject() },
        { QStringLiteral("mbindTime"), QJsonObject() } };
    // The ticket is raw bytes, which a JSON string cannot carry, hence the base64.
    const QByteArray ticketBytes(token.ticket.vtTicket.data(), int(token.ticket.vtTicket.size()));
    const QJsonObject ticket { { QStringLiteral("vtTicket"),
                                   QString::fromLatin1(ticketBytes.toBase64()) },
        { QStringLiteral("sTicket"), token.ticket.sTicket } };
    return ok(QJsonObject {
        { QStringLiteral("stAccountInfo"), info }, { QStringLiteral("stAccountTicket"), ticket } });
}

RestAnswer RestService::sendSmsCode(const QJsonObject &body)
{
    const QString phone = field(body, QStringLiteral("phoneNum"));
    if (!validPhone(phone))
        return fail(kCodeFailed, QStringLiteral("请输入正确的手机号"));
    QString code;
    // The daily limit is reported with success true and a code of its own, so the caller has to
    // look at the code, not just at success.
    if (m_smsCodes.issue(phone, now(), &code) == SmsCodeBook::Issue::DailyLimit)
        return json(
            { { QStringLiteral("success"), true }, { QStringLiteral("code"), kCodeSmsDailyLimit },
                { QStringLiteral("msg"), QStringLiteral("今日获取次数已达上限") } });
    // No SMS is sent: the code goes to the log, for the person trying the program.
    qCInfo(lcLocalServer, "rest: SMS code for %s: %s", qPrintable(phone), qPrintable(code));
    return ok();
}

// The checks on form run before takeSmsCode(), so a badly formed request does not reach the code
// book and its limit on wrong codes.
RestAnswer RestService::registerAccount(const QJsonObject &body)
{
    const QString phone = field(body, QStringLiteral("phoneNum"));
    if (!validPhone(phone))
        return fail(kCodeFailed, QStringLiteral("请输入正确的手机号"));
    if (userByPhone(phone))
        return fail(kCodeFailed, QStringLiteral("该手机号已注册"));
    const QString cipher = field(body, QStringLiteral("password"));
    // The two ciphertexts are compared, not the passwords, so the client has to encrypt both
    // fields in the same way.
    if (cipher != field(body, QStringLiteral("dupliPassword")))
        return fail(kCodeFailed, QStringLiteral("两次输入的密码不一致"));
    const QByteArray bytes = QByteArray::fromBase64(cipher.toLatin1());
    // DES works on blocks of 8 bytes: 16 or 24 bytes pass, 12 are refused before the decryption.
    if (bytes.isEmpty() || bytes.size() % 8 != 0)
        return fail(kCodeFailed, QStringLiteral("密码格式错误"));
    if (!takeSmsCode(phone, field(body, QStringLiteral("phoneVerifyCode"))))
        return fail(kCodeWrongSmsCode, QStringLiteral("验证码错误"));
    User user;
    user.id = m_nextAccountId;
    user.phone = phone;
    user.setPassword(QString::fromUtf8(
        tars::TC_Des::decrypt(m_config.passwordKey, bytes.constData(), size_t(bytes.size()))));
    const QString name = field(body, QStringLiteral("userName"));
    user.userName = name.isEmpty() ? phone : name;
    user.created = now();
    // Saved before the id is counted up and the user joins the list, so after a failed save memory
    // is unchanged and the next registration uses the same id.
    if (!m_data->saveAccount(user))
        return fail(kCodeFailed, QStringLiteral("注册失败，请稍后再试"));
    ++m_nextAccountId;
    m_users.append(user);
    qCInfo(lcLocalServer, "rest: account %d registered", user.id);
    return ok();
}

// Resets a forgotten password. The fields sit in the nested accountInfo object, unlike those of
// registerAccount().
RestAnswer RestService::modifyAccount(const QJsonObject &body)
{
    const QJsonObject info = body.value(QStringLiteral("accountInfo")).toObject();
    const QString phone = field(info, QStringLiteral("phoneNum"));
    User *user = userByPhone(phone);
    if (!user)
        return fail(kCodeFailed, QStringLiteral("该手机号未注册"));
    const QString cipher = field(info, QStringLiteral("password"));
    if (cipher != field(info, QStringLiteral("dupliPassword")))
        return fail(kCodeFailed, QStringLiteral("两次输入的密码不一致"));
    const QByteArray bytes = QByteArray::fromBase64(cipher.toLatin1());
    if (bytes.isEmpty() || bytes.size() % 8 != 0)
        return fail(kCodeFailed, QStringLiteral("密码格式错误"));
    // Only the code sent to this phone number, while it is good, resets its password.
    if (!takeSmsCode(phone, field(info, QStringLiteral("phoneVerifyCode"))))
        return fail(kCodeWrongSmsCode, QStringLiteral("验证码错误"));
    // The change is made on a copy and reaches m_users only after the store has accepted it, so a
    // failed save leaves the old password working.
    User changed = *user;
    changed.setPassword(QString::fromUtf8(
        tars::TC_Des::decrypt(m_config.passwordKey, bytes.constData(), size_t(bytes.size()))));
    if (!m_data->saveAccount(changed))
        return fail(kCodeFailed, QStringLiteral("修改失败，请稍后再试"));
    *user = changed;
    // Drops this account's locks and failure counts on every path, so the owner can sign in with
    // the new password at once.
    for (auto it = m_passwordLocks.begin(); it != m_passwordLocks.end();)
        it = it.key().first == user->id ? m_passwordLocks.erase(it) : std::next(it);
    qCInfo(lcLocalServer, "rest: password of account %d reset", user->id);
    return ok();
}

// Starts a QR sign-in: the token is created here, confirmScan() attaches an account,
// accountByToken() reports that account, and the account_id grant of oauthToken() turns it into a
// session.
RestAnswer RestService::scanToken(const Token &asker)
{
    // With a lifetime of 60 s, a token created at 1000 is kept through 1060 and removed at 1061.
    // The other checks on scan tokens draw the line at the same second.
    for (auto it = m_scanTokens.begin(); it != m_scanTokens.end();)
        it = it->created + m_config.scanTokenLifetimeSeconds < now() ? m_scanTokens.erase(it)
                                                                     : std::next(it);
    const QString token = newSecret();
    // Account 0 marks the token as not confirmed yet.
    m_scanTokens.insert(token, ScanToken { now(), 0, false, asker.guid });
    // There is no phone app to read the QR code: the person trying the program reads the token
    // here and confirms it through the stand-in path.
    qCInfo(lcLocalServer, "rest: scan token issued: %s", qPrintable(token));
    return ok(QJsonObject { { QStringLiteral("token"), token } });
}

// Tells the asking client how its scan token stands. It changes nothing, so it can be called
// repeatedly while the answer is "waiting".
RestAnswer RestService::accountByToken(const QJsonObject &body)
{
    const auto found = m_scanTokens.constFind(field(body, QStringLiteral("token")));
    if (found == m_scanTokens.constEnd() || found->used
        || found->created + m_config.scanTokenLifetimeSeconds < now())
        return fail(kCodeScanExpired, QStringLiteral("二维码已过期"));
    if (found->confirmedAccount <= 0)
        return fail(kCodeScanWaiting, QStringLiteral("等待扫码确认"));
    return ok(
        QJsonObject { { QStringLiteral("accountId"), QString::number(found->confirmedAccount) } });
}

RestAnswer RestService::confirmScan(const QJsonObject &body)
{
    auto found = m_scanTokens.find(field(body, QStringLiteral("token")));
    if (found == m_scanTokens.end() || found->used
        || found->created + m_config.scanTokenLifetimeSeconds < now())
        return fail(kCodeScanExpired, QStringLiteral("二维码已过期"));
    User *user = userByPhone(field(body, QStringLiteral("phoneNum")));
    if (!user)
        return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
    // checkPassword() does not touch m_scanTokens, so the iterator found above is still good when
    // the account is written through it.
    const PasswordCheck check
        = checkPassword(*user, field(body, QStringLiteral("password")), kQrConfirmPath);
    if (check != PasswordCheck::Right)
        return passwordRefusal(check);
    found->confirmedAccount = user->id;
    return ok();
}

RestAnswer RestService::authorizeThirdParty(const QJsonObject &body)
{
    User *user = userByPhone(field(body, QStringLiteral("phoneNum")));
    // An account without an open id cannot use this way in. registerAccount() sets none, so
    // accounts registered there are refused here.
    if (!user || user->openId.isEmpty())
        return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
    const PasswordCheck check
        = checkPassword(*user, field(body, QStringLiteral("password")), kAuthorizePath);
    if (check != PasswordCheck::Right)
        return passwordRefusal(check);
    for (auto it = m_thirdPartyTokens.begin(); it != m_thirdPartyTokens.end();)
        it = it->expires < now() ? m_thirdPartyTokens.erase(it) : std::next(it);
    const QString token = newSecret();
    // The token is bound to the open id, not to the account id; the third_party grant finds the
    // account through it.
    m_thirdPartyTokens.insert(
        token, ThirdPartyToken { user->openId, now() + m_config.thirdPartyTokenLifetimeSeconds });
    return ok(QJsonObject { { QStringLiteral("access_token"), token },
        { QStringLiteral("open_id"), user->openId },
        { QStringLiteral("expires_in"),
            QString::number(m_config.thirdPartyTokenLifetimeSeconds) } });
}

// Takes the password as plain text, so the token path decrypts it first. Keeps the failure count
// per account and path, and needs the mutex held.
RestService::PasswordCheck RestService::checkPassword(
    const User &user, const QString &password, const QString &path)
{
    // Each path locks on its own: guesses at one never shut the owner out of another.
    const QPair<qint32, QString> key(user.id, path);
    const auto lock = m_passwordLocks.find(key);
    // Tested before the password: during a lock even the right one is refused, and further guesses
    // are not counted.
    if (lock != m_passwordLocks.end() && lock->lockedUntil > now())
        return PasswordCheck::Locked;
    if (!password.isEmpty() && user.passwordIs(password)) {
        // Success forgets earlier failures, so only wrong passwords in a row add up to a lock.
        m_passwordLocks.remove(key);
        return PasswordCheck::Right;
    }
    PasswordLock &state = m_passwordLocks[key];
    // With a limit of 5 and a lock of 300 s, the fifth wrong password at time 1000 sets
    // lockedUntil to 1300 and is itself still answered as Wrong. Attempts up to 1299 get Locked;
    // from 1300 on, counting starts again at 0.
    if (++state.failures >= m_config.passwordFailureLimit) {
        state.failures = 0;
        state.lockedUntil = now() + m_config.passwordLockSeconds;
        qCInfo(lcLocalServer, "rest: sign-in of account %d at %s locked for %d s", user.id,
            qPrintable(path), m_config.passwordLockSeconds);
    }
    return PasswordCheck::Wrong;
}

// Meant for Wrong and Locked; callers sort out Right beforehand, as it would get the
// wrong-password answer here.
RestAnswer RestService::passwordRefusal(PasswordCheck check)
{
    if (check == PasswordCheck::Locked)
        return fail(kCodeFailed, QStringLiteral("密码错误次数过多，请稍后再试"));
    return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
}

bool RestService::takeSmsCode(const QString &phone, const QString &code)
{
    return m_smsCodes.take(phone, code, now());
}

RestAnswer RestService::heartbeat(const QJsonObject &body)
{
    const QString line = field(body, QStringLiteral("line"));
    // Twenty bars with one at the very end means twenty fields, each closed by its bar. The fields
    // may be empty; the first is logged as the user.
    if (line.count(QLatin1Char('|')) != 20 || !line.endsWith(QLatin1Char('|')))
        return fail(kCodeFailed, QStringLiteral("格式错误"));
    qCDebug(lcLocalServer, "rest: heartbeat of user %s",
        qPrintable(line.section(QLatin1Char('|'), 0, 0)));
    return ok();
}

} // namespace Viroz
