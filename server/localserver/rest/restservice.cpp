#include "localserver/rest/restservice.h"

#include "core/deploymentsettings.h"
#include "core/rsacry.h"
#include "core/tc_des.h"
#include "core/tracelog.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/log/serverlogging.h"
#include "localserver/rest/authorizationpages.h"
#include "localserver/rest/restbody.h"
#include "localserver/store/serverkeys.h"
#include "localserver/wire/localserver.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace Viroz {

namespace {

constexpr int kMaxReceived = 200;
// The sign-in paths that each count wrong passwords of their own.
const QString kTokenPath = QStringLiteral("/auth/oauth/token");
const QString kQrConfirmPath = QStringLiteral("/stand-in/qr/confirm");
const QString kAuthorizePath = QStringLiteral("/stand-in/third-party/authorize");
// Where a program that starts the client asks for the public key its sign-ins go under.
const QString kPublicKeyPath = QStringLiteral("/stand-in/rsa-public-key");
// Server codes the client knows.
constexpr int kCodeFailed = 1;
// A sign-in that has ended: a token the account paths no longer take, and a refresh token that
// renews nothing any more (spent, expired, or its session ended by a password reset). The client
// asks for the sign-in again, where the plain failure could be a passing fault.
constexpr int kCodeSignInEnded = 401;
constexpr int kCodeWrongSmsCode = 1000;
constexpr int kCodeSmsDailyLimit = 18211;
constexpr int kCodeScanWaiting = 18301;
constexpr int kCodeScanExpired = 18302;

QString newSecret()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString pathOnly(const QString &path)
{
    const int query = path.indexOf(QLatin1Char('?'));
    return query < 0 ? path : path.left(query);
}

// The paths answered only with a bearer token, the account's and the sign-in's.
const QStringList &accountPaths()
{
    static const QStringList paths { QStringLiteral("/user/login/loginInfo"),
        QStringLiteral("/user/account/doFinishResigter"),
        QStringLiteral("/user/account/sendPhoneVerifyCode"),
        QStringLiteral("/user/account/modifyAccountInfo"),
        QStringLiteral("/user/account/getAccountScanToken"),
        QStringLiteral("/user/account/getAccountByToken"),
        QStringLiteral("/jlls/circle/getCircleById"), QStringLiteral("/quote/getMarketQuotation") };
    return paths;
}

const QString kHeartbeatPath = QStringLiteral("/burypoint/postBuryPointInfo");

bool validPhone(const QString &phone)
{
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

RestAnswer ok(const QJsonValue &data)
{
    QJsonObject object { { QStringLiteral("success"), true }, { QStringLiteral("code"), 0 },
        { QStringLiteral("msg"), QStringLiteral("ok") } };
    if (!data.isUndefined() && !data.isNull())
        object.insert(QStringLiteral("data"), data);
    return json(object);
}

RestAnswer fail(int code, const QString &message)
{
    return json({ { QStringLiteral("success"), false }, { QStringLiteral("code"), code },
        { QStringLiteral("msg"), message } });
}

QString field(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only what fits converts: 2^63 and above (or NaN) would be undefined.
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        if (std::isfinite(number) && std::trunc(number) == number && number >= -kLimit
            && number < kLimit)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

int intField(const QJsonObject &body, const QString &key, int fallback)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
        return fallback;
    if (value.isDouble()) {
        const double number = value.toDouble();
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

int RestService::bodyLimit(const QString &path)
{
    const QString bare = pathOnly(path);
    const bool small = bare == kTokenPath || bare == kQrConfirmPath || bare == kAuthorizePath
        || bare == kHeartbeatPath || accountPaths().contains(bare);
    return small ? kSmallBodyBytes : kMaxBodyBytes;
}

RestService::RestService(const RestServiceConfig &config, std::shared_ptr<ServerData> data)
    : m_config(config)
    , m_data(data ? std::move(data) : std::make_shared<ServerData>())
    , m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
    , m_clientTokenOrder(size_t(std::max(1, config.clientTokens)))
    , m_scanOrder(size_t(std::max(1, config.scanTokens)))
    , m_smsCodes(SmsCodeBook::Rules {
          config.smsDailyLimit, config.smsCodeLifetimeSeconds, config.smsNumbersADay })
    , m_publicPem(ServerKeys::fromPrivateKey(config.rsaPrivateKey).publicPem())
{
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
    for (const User &user : qAsConst(m_users))
        m_nextAccountId = std::max(m_nextAccountId, user.id + 1);
    m_knownDevices = m_data->knownDevices();
    for (const QStringList &devices : qAsConst(m_knownDevices)) {
        for (const QString &device : devices)
            ++m_knownDeviceRefs[device];
    }
}

void RestService::setClockSource(ClockSource source)
{
    QMutexLocker locker(&m_mutex);
    m_marketClock = std::move(source);
}

Fixtures::MarketClock RestService::clock() const
{
    QMutexLocker locker(&m_mutex);
    return m_marketClock ? m_marketClock() : LocalServer::realClock();
}

qint32 RestService::accountOfToken(const QString &accessToken) const
{
    QMutexLocker locker(&m_mutex);
    ServerData::SessionToken kept;
    return m_data->accessToken(accessToken, now(), &kept) ? kept.accountId : 0;
}

void RestService::setSessionsEnded(SessionsEnded ended)
{
    QMutexLocker locker(&m_mutex);
    m_sessionsEnded = std::move(ended);
}

QList<RestExchange> RestService::received() const
{
    QMutexLocker locker(&m_mutex);
    return m_received;
}

RestExchange RestService::lastReceived(const QString &path) const
{
    QMutexLocker locker(&m_mutex);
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
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentSecsSinceEpoch(); };
}

qint64 RestService::now() const
{
    return m_clock();
}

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

RestAnswer RestService::handle(const RestExchange &exchange)
{
    const QString path = pathOnly(exchange.path);
    // The token endpoint takes a form, every other path JSON: a body is read one way only, here,
    // and one that cannot be read is refused rather than taken for an empty request.
    const RestBody body
        = RestBody::read(path == kTokenPath ? RestBody::Content::Form : RestBody::Content::Json,
            exchange.contentType, exchange.body);

    QMutexLocker locker(&m_mutex);
    // Kept for tests and looking back: a bounded log, whatever the requests' size.
    RestExchange logged = exchange;
    logged.path.truncate(kLoggedBytes);
    logged.authorization.truncate(kLoggedBytes);
    logged.contentType.truncate(kLoggedBytes);
    logged.body.truncate(kLoggedBytes);
    m_received.append(logged);
    while (m_received.size() > kMaxReceived)
        m_received.removeFirst();

    if (body.status() != 0 && !body.badNumber()) {
        if (m_refusals.note(RefusalLog::UnreadableBody))
            qCInfo(lcLocalServer, "rest: %s refused with %d, its body cannot be read: %s",
                qPrintable(path.left(128)), body.status(), qPrintable(body.reason()));
        RestAnswer answer = fail(body.status(), body.reason());
        answer.status = body.status();
        return answer;
    }
    try {
        // A number beyond any double is refused as a member out of its range is.
        if (body.badNumber())
            throw BadParameter { QStringLiteral("(a number that cannot be read)") };
        return route(exchange, path, body, locker);
    } catch (const BadParameter &bad) {
        if (m_refusals.note(RefusalLog::BadParameter))
            qCInfo(lcLocalServer, "rest: %s refused for its parameter %s",
                qPrintable(path.left(128)), qPrintable(bad.key.left(64)));
        RestAnswer answer = fail(400, QStringLiteral("参数错误"));
        answer.status = 400;
        return answer;
    }
}

RestAnswer RestService::route(
    const RestExchange &exchange, const QString &path, const RestBody &read, QMutexLocker &locker)
{
    if (path == kTokenPath)
        return oauthToken(exchange, read.form(), locker);
    const QJsonObject &body = read.json();
    if (path == kQrConfirmPath)
        return confirmScan(body, exchange.holder, locker);
    if (path == kAuthorizePath)
        return authorizeThirdParty(body, exchange.holder, locker);
    if (path == kHeartbeatPath)
        return heartbeat(body);
    if (path == kPublicKeyPath && exchange.method == QLatin1String("GET")
        && !m_publicPem.isEmpty()) {
        RestAnswer answer;
        answer.contentType = "application/x-pem-file";
        answer.body = m_publicPem;
        return answer;
    }

    const QStringList &bearerPaths = accountPaths();
    if (bearerPaths.contains(path)) {
        Token token;
        if (!bearer(exchange, token)) {
            RestAnswer answer = fail(kCodeSignInEnded, QStringLiteral("登录已失效，请重新登录"));
            answer.status = 401;
            return answer;
        }
        if (path == bearerPaths.at(0)) {
            if (token.accountId <= 0)
                return fail(kCodeFailed, QStringLiteral("该令牌不属于任何账号"));
            return loginInfo(token);
        }
        if (path == bearerPaths.at(1))
            return registerAccount(body, token, locker);
        if (path == bearerPaths.at(2))
            return sendSmsCode(body, token, exchange.holder);
        if (path == bearerPaths.at(3))
            return modifyAccount(body, token, locker);
        if (path == bearerPaths.at(4))
            return scanToken(token, exchange.holder);
        if (path == bearerPaths.at(5))
            return accountByToken(body);
        if (path == bearerPaths.at(6))
            return ok(QJsonObject { { QStringLiteral("circleId"), field(body, "circleId") } });
        return marketQuotation();
    }

    const Fixtures::MarketClock marketNow
        = m_marketClock ? m_marketClock() : LocalServer::realClock();
    locker.unlock();
    if (exchange.method == QLatin1String("GET") && isWebPage(path))
        return webPage(path, exchange.path, marketNow);
    if (exchange.method == QLatin1String("GET") && AuthorizationPages::isPage(path))
        return AuthorizationPages::page(path);
    if (path == QLatin1String("/info-news/info/qryNews"))
        return news(body, marketNow);
    if (path == QLatin1String("/info-news/info/qryRollNews"))
        return rollNews(body, marketNow);
    if (path == QLatin1String("/market/stockDraught/getRealTimeLimitData"))
        return limitUp(body, marketNow);
    if (path == QLatin1String("/market/stockDraught"))
        return ok();
    if (path == QLatin1String("/info-briefing/MarginFinancing/TrademarketGlance"))
        return marginOverview(marketNow);
    if (path == QLatin1String("/info-briefing/MarginFinancing/TrademarketTop"))
        return marginTop(body, marketNow);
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

bool RestService::bearer(const RestExchange &exchange, Token &token) const
{
    const QByteArray prefix("Bearer ");
    if (!exchange.authorization.startsWith(prefix))
        return false;
    const QString presented = QString::fromUtf8(exchange.authorization.mid(prefix.size()));
    const auto found = m_tokens.constFind(presented);
    if (found != m_tokens.constEnd()) {
        if (found->expires < now())
            return false;
        token = *found;
        return true;
    }
    ServerData::SessionToken kept;
    if (!m_data->accessToken(presented, now(), &kept))
        return false;
    token = Token { kept.accountId, kept.expires, kept.device, kept.ticket };
    return true;
}

bool RestService::checkClient(const QByteArray &authorization) const
{
    const QByteArray prefix("basic ");
    if (authorization.left(prefix.size()).toLower() != prefix)
        return false;
    const QString credentials = QString::fromUtf8(QByteArray::fromBase64(
        authorization.mid(prefix.size()), QByteArray::AbortOnBase64DecodingErrors));
    const int colon = credentials.indexOf(QLatin1Char(':'));
    if (colon < 0 || credentials.left(colon) != m_config.clientId)
        return false;
    const QString secret = RSACry::rsa_pri_decrypt_base64(
        credentials.mid(colon + 1), QString::fromUtf8(m_config.rsaPrivateKey));
    return !m_config.clientSecret.isEmpty() && secret == m_config.clientSecret;
}

QString RestService::decryptPassword(const QString &base64) const
{
    if (base64.isEmpty())
        return QString();
    return RSACry::rsa_pri_decrypt_base64(base64, QString::fromUtf8(m_config.rsaPrivateKey));
}

template<typename Map, typename Live>
bool RestService::makeRoom(IssueOrders &orders, const QString &device, const QString &holder,
    Map &map, const Live &isLive, size_t perDevice)
{
    const auto isKeyLive = [&map, &isLive](const QString &key) {
        const auto found = map.find(key);
        return found != map.end() && isLive(*found);
    };
    const auto drop = [&map](const QString &, const QString &key) {
        const auto found = map.find(key);
        if (found != map.end())
            map.erase(found);
    };
    if (isKnownDevice(device)) {
        // A known device's own oldest go when it holds too many.
        std::deque<QString> &order = orders.known[device];
        while (!order.empty()
            && (order.size() >= std::max<size_t>(1, perDevice) || !isKeyLive(order.front()))) {
            drop(device, order.front());
            order.pop_front();
        }
        return true;
    }
    // Of the others, no request ends a live secret of a share smaller than the largest: what is
    // kept stays bounded, and no request looks at every one.
    return orders.strangers.makeRoom(holder, isKeyLive, drop);
}

void RestService::pushIssued(
    IssueOrders &orders, const QString &device, const QString &holder, const QString &secret)
{
    if (isKnownDevice(device))
        orders.known[device].push_back(secret);
    else
        orders.strangers.push(holder, secret);
}

void RestService::describeToken(const QString &access, qint64 lifetime, QJsonObject &data)
{
    data.insert(QStringLiteral("access_token"), access);
    // The client reads the lifetime as text.
    data.insert(QStringLiteral("expires_in"), QString::number(lifetime));
    data.insert(QStringLiteral("scope"), QStringLiteral("all"));
    data.insert(QStringLiteral("token_type"), QStringLiteral("bearer"));
}

bool RestService::issueClientToken(const QString &device, const QString &holder, QJsonObject &data)
{
    const auto live = [this](const Token &token) { return token.expires >= now(); };
    if (!makeRoom(m_clientTokenOrder, device, holder, m_tokens, live,
            size_t(kClientTokensPerKnownDevice)))
        return false;
    const QString access = newSecret();
    pushIssued(m_clientTokenOrder, device, holder, access);
    m_tokens.insert(
        access, Token { 0, now() + m_config.accessTokenLifetimeSeconds, device, AccountTicket() });
    describeToken(access, m_config.accessTokenLifetimeSeconds, data);
    return true;
}

bool RestService::issueSessionTokens(qint32 accountId, const QString &device,
    const AccountTicket &ticket, const QString &spent, QJsonObject &data)
{
    ServerData::IssuedTokens tokens;
    tokens.access = newSecret();
    tokens.accessExpires = now() + m_config.accessTokenLifetimeSeconds;
    tokens.device = device;
    // The session's one live refresh token; the session goes on as long as it does, and is then
    // the most recently renewed.
    tokens.refresh = newSecret();
    tokens.refreshExpires = now() + m_config.refreshTokenLifetimeSeconds;
    tokens.spent = spent;
    // The account's oldest access tokens go first when they have expired or are one too many.
    if (accountId <= 0
        || !m_data->keepTokens(ticket, tokens, now(), std::max(1, m_config.tokensPerAccount)))
        return false;
    describeToken(tokens.access, m_config.accessTokenLifetimeSeconds, data);
    data.insert(QStringLiteral("refresh_token"), tokens.refresh);
    return true;
}

AccountTicket RestService::openSession(qint32 accountId)
{
    // The least recently renewed sessions beyond the bound end, with their tokens.
    return m_data->openSession(accountId, now(), now() + m_config.refreshTokenLifetimeSeconds,
        std::max(1, m_config.sessionsPerAccount));
}

void RestService::rememberDevice(qint32 accountId, const QString &guid)
{
    const QString device = ServerData::deviceDigest(guid);
    if (device.isEmpty())
        return;
    QStringList &devices = m_knownDevices[accountId];
    // The latest device signing in again changes nothing: no write for every renewal.
    if (!devices.isEmpty() && devices.constLast() == device)
        return;
    // Kept in memory whatever the disk says: a full one costs the device its standing at the
    // next restart only.
    m_data->rememberDevice(accountId, guid, now(), kKnownDevicesPerAccount);
    if (devices.removeAll(device) == 0)
        ++m_knownDeviceRefs[device];
    devices.append(device);
    while (devices.size() > kKnownDevicesPerAccount) {
        const QString dropped = devices.takeFirst();
        auto refs = m_knownDeviceRefs.find(dropped);
        if (refs == m_knownDeviceRefs.end() || --*refs > 0)
            continue;
        m_knownDeviceRefs.erase(refs);
        // A device no account knows any more keeps nothing of its own: the strangers' bounds
        // are the only ones it would count against.
        for (const QString &token : m_clientTokenOrder.known.take(dropped))
            m_tokens.remove(token);
        for (const QString &scan : m_scanOrder.known.take(dropped))
            m_scanTokens.remove(scan);
    }
}

QString RestService::describeDevice(const QString &device) const
{
    if (device.isEmpty())
        return QStringLiteral("a device without a GUID");
    QList<qint32> accounts;
    if (m_knownDeviceRefs.contains(device)) {
        for (auto it = m_knownDevices.cbegin(); it != m_knownDevices.cend(); ++it) {
            if (it.value().contains(device))
                accounts.append(it.key());
        }
        std::sort(accounts.begin(), accounts.end());
    }
    QStringList numbers;
    for (const qint32 account : qAsConst(accounts))
        numbers << QString::number(account);
    // A few digits of its digest tell devices apart without writing out the GUID.
    return QStringLiteral("device %1 (%2)")
        .arg(device.left(kDeviceNameLength),
            numbers.isEmpty() ? QStringLiteral("no account signed in on it lately")
                              : QStringLiteral("account %1 signed in on it")
                                    .arg(numbers.join(QStringLiteral(", "))));
}

bool RestService::isDeviceOf(qint32 accountId, const QString &device) const
{
    return !device.isEmpty() && m_knownDevices.value(accountId).contains(device);
}

QString RestService::shareOf(bool ownDevice, const QString &device, const QString &holder)
{
    // A device's digest is hexadecimal: no holder's share takes its name.
    return ownDevice ? device : QStringLiteral("of ") + holder;
}

QString RestService::attemptBucket(
    qint32 accountId, const QString &device, const QString &holder) const
{
    return shareOf(isDeviceOf(accountId, device), device, holder);
}

RestAnswer RestService::oauthToken(
    const RestExchange &exchange, const QHash<QString, QString> &form, QMutexLocker &locker)
{
    // The RSA work takes milliseconds: not while every other request waits for the lock.
    locker.unlock();
    const bool clientKnown = checkClient(exchange.authorization);
    const QString grant = form.value(QStringLiteral("grant_type"));
    const QString password = clientKnown && grant == QLatin1String("password")
        ? decryptPassword(form.value(QStringLiteral("password")))
        : QString();
    locker.relock();
    if (!clientKnown) {
        RestAnswer answer = fail(401, QStringLiteral("客户端认证失败"));
        answer.status = 401;
        return answer;
    }
    // The device's name is kept with the token for hours: a name, not a payload.
    const QString guid = form.value(QStringLiteral("GUID"));
    if (guid.size() > kMaxGuidLength) {
        RestAnswer answer = fail(400, QStringLiteral("参数错误"));
        answer.status = 400;
        return answer;
    }
    const QString device = ServerData::deviceDigest(guid);
    const QString username = form.value(QStringLiteral("username"));
    qint32 accountId = 0;
    AccountTicket ticket; // of the session the tokens belong to
    QString spentRefresh; // by a renewal, once its new tokens are kept
    QString confirmedScan; // spent once the sign-in is kept

    if (grant == QLatin1String("client_credentials")) {
        accountId = 0;
    } else if (grant == QLatin1String("password")) {
        const User *user = userByPhone(username);
        if (!user)
            return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
        const PasswordCheck check
            = checkPassword(*user, password, kTokenPath, device, exchange.holder, locker);
        if (check.result != PasswordCheck::Right)
            return passwordRefusal(check);
        accountId = check.accountId;
    } else if (grant == QLatin1String("mobile")) {
        const QString phone = form.value(QStringLiteral("mobile_num"));
        const User *user = userByPhone(phone);
        if (!user)
            return fail(kCodeFailed, QStringLiteral("该手机号未注册"));
        RestAnswer refusal;
        if (!takeSmsCode(phone, device, form.value(QStringLiteral("confirmation_code")), &refusal))
            return refusal;
        accountId = user->id;
    } else if (grant == QLatin1String("refresh_token")) {
        // A refresh token renews once: the renewal brings the next one. The session goes on,
        // with its ticket, as long as its newest refresh token.
        const QString refresh = form.value(QStringLiteral("refresh_token"));
        const User *owner = userById(m_data->refreshSession(refresh, now(), &ticket));
        if (!owner || (!username.isEmpty() && owner->phone != username))
            return fail(kCodeSignInEnded, QStringLiteral("登录已过期，请重新登录"));
        spentRefresh = refresh;
        accountId = owner->id;
    } else if (grant == QLatin1String("account_id")) {
        // Only the device that asked for the scan token signs in with its confirmation.
        bool ok = false;
        const qint32 id = form.value(QStringLiteral("account_id")).toInt(&ok);
        for (auto it = m_scanTokens.begin();
             ok && id > 0 && !device.isEmpty() && it != m_scanTokens.end(); ++it) {
            if (it->confirmedAccount == id && !it->used && it->creatorDevice == device
                && it->created + m_config.scanTokenLifetimeSeconds >= now())
                confirmedScan = it.key();
        }
        if (confirmedScan.isEmpty())
            return fail(kCodeFailed, QStringLiteral("扫码登录未确认"));
        accountId = id;
    } else if (grant == QLatin1String("third_party")) {
        const QString openId = form.value(QStringLiteral("open_id"));
        const auto issued
            = m_thirdPartyTokens.constFind(form.value(QStringLiteral("access_token")));
        const bool authorized = !openId.isEmpty() && issued != m_thirdPartyTokens.constEnd()
            && issued->openId == openId && issued->expires >= now();
        for (const User &user : qAsConst(m_users)) {
            if (authorized && user.openId == openId)
                accountId = user.id;
        }
        if (accountId == 0)
            return fail(kCodeFailed, QStringLiteral("第三方账号未绑定"));
    } else {
        return fail(kCodeFailed, QStringLiteral("不支持的授权类型"));
    }

    // A sign-in (any grant but a renewal) starts a session of its own, which must be kept: a
    // session whose ticket was never stored would be refused everything it asks later.
    if (accountId > 0 && ticket.vtTicket.empty()) {
        ticket = openSession(accountId);
        if (ticket.vtTicket.empty())
            return fail(kCodeFailed, QStringLiteral("服务器无法保存登录状态，请稍后再试"));
    }
    QJsonObject data;
    if (accountId <= 0) {
        if (!issueClientToken(device, exchange.holder, data))
            return fail(kCodeFailed, QStringLiteral("请求过于频繁，请稍后再试"));
        // Anyone may ask for a client's token any number of times: only a trace.
        qCDebug(lcTrace, "rest: %s token issued", qPrintable(grant));
        return ok(data);
    }
    if (!issueSessionTokens(accountId, device, ticket, spentRefresh, data)) {
        // A session that never had a token would only take one of the account's places.
        if (spentRefresh.isEmpty())
            m_data->endSession(ticket);
        return fail(kCodeFailed, QStringLiteral("服务器无法保存登录状态，请稍后再试"));
    }
    if (!confirmedScan.isEmpty())
        m_scanTokens[confirmedScan].used = true;
    rememberDevice(accountId, guid);
    qCInfo(lcLocalServer, "rest: %s token issued for account %d to %s", qPrintable(grant),
        accountId, qPrintable(describeDevice(device)));
    return ok(data);
}

RestAnswer RestService::loginInfo(const Token &token)
{
    const User *user = userById(token.accountId);
    if (!user)
        return fail(kCodeFailed, QStringLiteral("账号不存在"));
    const QString number = QString::number(user->id);
    const QJsonObject member { { QStringLiteral("iMemberType"), QStringLiteral("1") },
        { QStringLiteral("lMemberStartTime"), QString::number(user->created) } };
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
    const QByteArray ticketBytes(token.ticket.vtTicket.data(), int(token.ticket.vtTicket.size()));
    const QJsonObject ticket { { QStringLiteral("vtTicket"),
                                   QString::fromLatin1(ticketBytes.toBase64()) },
        { QStringLiteral("sTicket"), token.ticket.sTicket } };
    return ok(QJsonObject {
        { QStringLiteral("stAccountInfo"), info }, { QStringLiteral("stAccountTicket"), ticket } });
}

RestAnswer RestService::sendSmsCode(
    const QJsonObject &body, const Token &token, const QString &holder)
{
    const QString phone = field(body, QStringLiteral("phoneNum"));
    if (!validPhone(phone))
        return fail(kCodeFailed, QStringLiteral("请输入正确的手机号"));
    // The devices the number's account signed in on have codes of their own for the day, and
    // the other devices of each holder theirs: nobody else asking for the same number, or for
    // every other number, can use up the owner's, a new device's included.
    const User *user = userByPhone(phone);
    const bool byOwnerDevice = user && isDeviceOf(user->id, token.device);
    QString code;
    const SmsCodeBook::Issue issued
        = m_smsCodes.issue(phone, token.device, holder, byOwnerDevice, now(), &code);
    if (issued != SmsCodeBook::Issue::Sent) {
        // Anyone may ask again and again: the first refusal of a minute is written out, the
        // others summed up.
        if (m_refusals.note(RefusalLog::SmsCodeRefused))
            qCInfo(lcLocalServer, "rest: SMS code for %s refused to %s of %s: %s",
                qPrintable(phone), qPrintable(describeDevice(token.device)),
                qPrintable(holder.isEmpty() ? QStringLiteral("this process") : holder),
                issued == SmsCodeBook::Issue::DailyLimit
                    ? "the number's codes of the day are used up"
                    : "its numbers of the day are used up");
        return json(
            { { QStringLiteral("success"), true }, { QStringLiteral("code"), kCodeSmsDailyLimit },
                { QStringLiteral("msg"), QStringLiteral("今日获取次数已达上限") } });
    }
    // No SMS is sent: the code goes to the log, for the person trying the program, every one of
    // them: a code left out would be the one the form waits for, while the one before it is
    // refused as replaced. The lines stay bounded with the codes each holder's numbers get a day.
    qCInfo(lcLocalServer, "rest: SMS code for %s: %s", qPrintable(phone), qPrintable(code));
    return ok();
}

RestAnswer RestService::registerAccount(
    const QJsonObject &body, const Token &token, QMutexLocker &locker)
{
    const QString phone = field(body, QStringLiteral("phoneNum"));
    if (!validPhone(phone))
        return fail(kCodeFailed, QStringLiteral("请输入正确的手机号"));
    if (userByPhone(phone))
        return fail(kCodeFailed, QStringLiteral("该手机号已注册"));
    const QString cipher = field(body, QStringLiteral("password"));
    if (cipher != field(body, QStringLiteral("dupliPassword")))
        return fail(kCodeFailed, QStringLiteral("两次输入的密码不一致"));
    const QByteArray bytes = QByteArray::fromBase64(cipher.toLatin1());
    if (bytes.isEmpty() || bytes.size() % 8 != 0)
        return fail(kCodeFailed, QStringLiteral("密码格式错误"));
    const QString name = field(body, QStringLiteral("userName"));
    if (name.size() > kMaxUserNameLength)
        return fail(kCodeFailed, QStringLiteral("用户名过长"));
    RestAnswer refusal;
    if (!takeSmsCode(phone, token.device, field(body, QStringLiteral("phoneVerifyCode")), &refusal))
        return refusal;
    User user;
    user.phone = phone;
    user.userName = name.isEmpty() ? phone : name;
    // The password's digest takes a while: not while every other request waits for the lock.
    locker.unlock();
    {
        const QSemaphoreReleaser slot = takeDigestSlot();
        user.setPassword(QString::fromUtf8(
            tars::TC_Des::decrypt(m_config.passwordKey, bytes.constData(), size_t(bytes.size()))));
    }
    locker.relock();
    if (userByPhone(phone))
        return fail(kCodeFailed, QStringLiteral("该手机号已注册"));
    user.id = m_nextAccountId;
    user.created = now();
    if (!m_data->saveAccount(user))
        return fail(kCodeFailed, QStringLiteral("注册失败，请稍后再试"));
    ++m_nextAccountId;
    m_users.append(user);
    qCInfo(lcLocalServer, "rest: account %d registered", user.id);
    return ok();
}

RestAnswer RestService::modifyAccount(
    const QJsonObject &body, const Token &token, QMutexLocker &locker)
{
    const QJsonObject info = body.value(QStringLiteral("accountInfo")).toObject();
    const QString phone = field(info, QStringLiteral("phoneNum"));
    const User *user = userByPhone(phone);
    if (!user)
        return fail(kCodeFailed, QStringLiteral("该手机号未注册"));
    const QString cipher = field(info, QStringLiteral("password"));
    if (cipher != field(info, QStringLiteral("dupliPassword")))
        return fail(kCodeFailed, QStringLiteral("两次输入的密码不一致"));
    const QByteArray bytes = QByteArray::fromBase64(cipher.toLatin1());
    if (bytes.isEmpty() || bytes.size() % 8 != 0)
        return fail(kCodeFailed, QStringLiteral("密码格式错误"));
    // Only the code sent to this phone number, while it is good, resets its password.
    RestAnswer refusal;
    if (!takeSmsCode(phone, token.device, field(info, QStringLiteral("phoneVerifyCode")), &refusal))
        return refusal;
    User changed = *user;
    locker.unlock();
    {
        const QSemaphoreReleaser slot = takeDigestSlot();
        changed.setPassword(QString::fromUtf8(
            tars::TC_Des::decrypt(m_config.passwordKey, bytes.constData(), size_t(bytes.size()))));
    }
    locker.relock();
    User *current = userById(changed.id);
    if (!current)
        return fail(kCodeFailed, QStringLiteral("该手机号未注册"));
    // Whoever knew the old password signs in no more: every session and token of the account
    // ends (first, so that a reset never leaves them living), and so do the subscriptions
    // their tokens opened on the TCP side; its watch list stays.
    if (!m_data->endSessions(changed.id))
        return fail(kCodeFailed, QStringLiteral("修改失败，请稍后再试"));
    if (m_sessionsEnded)
        m_sessionsEnded(changed.id);
    if (!m_data->saveAccount(changed))
        return fail(kCodeFailed, QStringLiteral("修改失败，请稍后再试"));
    *current = changed;
    for (auto it = m_passwordThrottles.begin(); it != m_passwordThrottles.end();)
        it = it.key().first == changed.id ? m_passwordThrottles.erase(it) : std::next(it);
    qCInfo(lcLocalServer, "rest: password of account %d reset", changed.id);
    return ok();
}

RestAnswer RestService::scanToken(const Token &asker, const QString &holder)
{
    const auto live = [this](const ScanToken &scan) {
        return scan.created + m_config.scanTokenLifetimeSeconds >= now();
    };
    if (!makeRoom(m_scanOrder, asker.device, holder, m_scanTokens, live,
            size_t(kScanTokensPerKnownDevice)))
        return fail(kCodeFailed, QStringLiteral("请求过于频繁，请稍后再试"));
    const QString token = newSecret();
    m_scanTokens.insert(token, ScanToken { now(), 0, false, asker.device });
    pushIssued(m_scanOrder, asker.device, holder, token);
    // The QR code the asking client shows carries the token, which the stand-in path confirms.
    // The line names the device that asked, so that a token is never taken for another's: each
    // of a device an account signed in on is written, of the others the first of a minute.
    if (isKnownDevice(asker.device) || m_refusals.note(RefusalLog::ScanTokenIssued))
        qCInfo(lcLocalServer, "rest: scan token issued to %s: %s",
            qPrintable(describeDevice(asker.device)), qPrintable(token));
    return ok(QJsonObject { { QStringLiteral("token"), token } });
}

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

RestAnswer RestService::confirmScan(
    const QJsonObject &body, const QString &holder, QMutexLocker &locker)
{
    const QString scan = field(body, QStringLiteral("token"));
    const auto isLive = [this, &scan] {
        const auto found = m_scanTokens.constFind(scan);
        return found != m_scanTokens.constEnd() && !found->used
            && found->created + m_config.scanTokenLifetimeSeconds >= now();
    };
    if (!isLive())
        return fail(kCodeScanExpired, QStringLiteral("二维码已过期"));
    const User *user = userByPhone(field(body, QStringLiteral("phoneNum")));
    if (!user)
        return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
    // The device to be signed in is the one that asked for the scan token.
    const QString device = m_scanTokens.value(scan).creatorDevice;
    const PasswordCheck check = checkPassword(
        *user, field(body, QStringLiteral("password")), kQrConfirmPath, device, holder, locker);
    if (check.result != PasswordCheck::Right)
        return passwordRefusal(check);
    // The lock was let go for the check: the scan may have gone meanwhile.
    if (!isLive())
        return fail(kCodeScanExpired, QStringLiteral("二维码已过期"));
    m_scanTokens[scan].confirmedAccount = check.accountId;
    return ok();
}

RestAnswer RestService::authorizeThirdParty(
    const QJsonObject &body, const QString &holder, QMutexLocker &locker)
{
    const User *user = userByPhone(field(body, QStringLiteral("phoneNum")));
    if (!user || user->openId.isEmpty())
        return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
    // The page passes on the device of the client that shows it.
    const QString guid = field(body, QStringLiteral("GUID"));
    if (guid.size() > kMaxGuidLength) {
        RestAnswer answer = fail(400, QStringLiteral("参数错误"));
        answer.status = 400;
        return answer;
    }
    const PasswordCheck check = checkPassword(*user, field(body, QStringLiteral("password")),
        kAuthorizePath, ServerData::deviceDigest(guid), holder, locker);
    if (check.result != PasswordCheck::Right)
        return passwordRefusal(check);
    const User *owner = userById(check.accountId);
    if (!owner)
        return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
    // Expired ones go; live ones stay, and a newcomer beyond the bound is refused.
    while (!m_thirdPartyOrder.empty()) {
        const auto oldest = m_thirdPartyTokens.find(m_thirdPartyOrder.front());
        if (oldest != m_thirdPartyTokens.end() && oldest->expires >= now())
            break;
        if (oldest != m_thirdPartyTokens.end())
            m_thirdPartyTokens.erase(oldest);
        m_thirdPartyOrder.pop_front();
    }
    if (m_thirdPartyOrder.size() >= size_t(kThirdPartyTokens))
        return fail(kCodeFailed, QStringLiteral("请求过于频繁，请稍后再试"));
    const QString token = newSecret();
    m_thirdPartyTokens.insert(
        token, ThirdPartyToken { owner->openId, now() + m_config.thirdPartyTokenLifetimeSeconds });
    m_thirdPartyOrder.push_back(token);
    return ok(QJsonObject { { QStringLiteral("access_token"), token },
        { QStringLiteral("open_id"), owner->openId },
        { QStringLiteral("expires_in"),
            QString::number(m_config.thirdPartyTokenLifetimeSeconds) } });
}

QSemaphoreReleaser RestService::takeDigestSlot()
{
    m_digestSlots.acquire();
    return QSemaphoreReleaser(m_digestSlots);
}

RestService::PasswordCheck RestService::checkPassword(const User &user, const QString &password,
    const QString &path, const QString &device, const QString &holder, QMutexLocker &locker)
{
    // Each path counts on its own, and each device the account signed in on, and the other
    // devices of each holder: guesses at one path, from any other device or from another user,
    // never slow the owner's device down, nor a new one of the owner's.
    const QPair<qint32, QString> key(
        user.id, path + QLatin1Char('\n') + attemptBucket(user.id, device, holder));
    PasswordCheck check;
    check.accountId = user.id;
    // A check under way is no wrong answer yet: an attempt that must wait for the answers of
    // those under way waits for them, not told that it came too soon.
    const QDeadlineTimer patience(kCheckWaitMs);
    for (;;) {
        AttemptThrottle &throttle = m_passwordThrottles[key];
        check.waitSeconds = throttle.waitSeconds(now());
        if (check.waitSeconds > 0) {
            check.result = PasswordCheck::TooSoon;
            return check;
        }
        if (throttle.mayStart(now())) {
            throttle.start();
            break;
        }
        if (!m_passwordChecked.wait(locker.mutex(), patience)) {
            check.result = PasswordCheck::Busy;
            return check;
        }
    }
    const User snapshot = user;
    locker.unlock();
    bool right = false;
    if (!password.isEmpty()) {
        const QSemaphoreReleaser slot = takeDigestSlot();
        right = snapshot.passwordIs(password);
    }
    locker.relock();
    // A reset meanwhile makes the password checked an old one.
    const User *current = userById(snapshot.id);
    right = right && current && current->passwordHash == snapshot.passwordHash;
    AttemptThrottle &throttle = m_passwordThrottles[key];
    throttle.finish(!right, now());
    if (throttle.isIdle())
        m_passwordThrottles.remove(key);
    m_passwordChecked.wakeAll();
    check.result = right ? PasswordCheck::Right : PasswordCheck::Wrong;
    return check;
}

RestAnswer RestService::passwordRefusal(const PasswordCheck &check)
{
    if (check.result == PasswordCheck::TooSoon)
        return fail(
            kCodeFailed, QStringLiteral("密码错误次数过多，请%1秒后再试").arg(check.waitSeconds));
    if (check.result == PasswordCheck::Busy)
        return fail(kCodeFailed, QStringLiteral("请求过于频繁，请稍后再试"));
    return fail(kCodeFailed, QStringLiteral("账号或密码错误"));
}

bool RestService::takeSmsCode(
    const QString &phone, const QString &device, const QString &code, RestAnswer *refusal)
{
    switch (m_smsCodes.take(phone, device, code, now())) {
    case SmsCodeBook::Take::Taken:
        return true;
    case SmsCodeBook::Take::Wrong:
        *refusal = fail(kCodeWrongSmsCode, QStringLiteral("验证码错误"));
        break;
    // The client shows the server's text for any code but the wrong code's.
    case SmsCodeBook::Take::Expired:
        *refusal = fail(kCodeFailed, QStringLiteral("验证码已过期，请重新获取"));
        break;
    case SmsCodeBook::Take::Used:
        *refusal = fail(kCodeFailed, QStringLiteral("验证码已使用，请重新获取"));
        break;
    case SmsCodeBook::Take::Replaced:
        *refusal = fail(kCodeFailed, QStringLiteral("验证码已失效，请输入最新收到的验证码"));
        break;
    case SmsCodeBook::Take::TooSoon:
        *refusal = fail(kCodeFailed,
            QStringLiteral("验证码错误次数过多，请%1秒后再试")
                .arg(m_smsCodes.waitSeconds(phone, device, now())));
        break;
    }
    return false;
}

RestAnswer RestService::heartbeat(const QJsonObject &body)
{
    const QString line = field(body, QStringLiteral("line"));
    if (line.count(QLatin1Char('|')) != 20 || !line.endsWith(QLatin1Char('|')))
        return fail(kCodeFailed, QStringLiteral("格式错误"));
    qCDebug(lcLocalServer, "rest: heartbeat of user %s",
        qPrintable(line.section(QLatin1Char('|'), 0, 0)));
    return ok();
}

} // namespace Viroz
