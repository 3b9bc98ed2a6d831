#pragma once

#include "domain/accountticket.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/holders/holdershares.h"
#include "localserver/holders/smscodebook.h"
#include "localserver/log/refusallog.h"
#include "localserver/store/serverdata.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSemaphore>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>

namespace Viroz {

class RestBody;

// One HTTP request as the REST side of the local server received it.
struct RestExchange
{
    QString method;
    QString path; // with its query, if any
    QByteArray authorization;
    bool hasAuthorization = false;
    QByteArray contentType;
    QByteArray body;
    // Who holds the connection it came on (ConnectionBudget::holderOf: the machine user at the
    // other end of loopback, or the peer's address); empty in process.
    QString holder;
};

struct RestAnswer
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
};

// The settings the REST side shares with the client's deployment.
struct RestServiceConfig
{
    QByteArray rsaPrivateKey; // PEM, the private half of the client's public key
    QString clientId;
    QString clientSecret;
    QByteArray passwordKey; // DES key of registration and password-reset passwords
    // Code requests per phone number and day, by its owner's devices and by the other devices of
    // each holder (machine user or address).
    int smsDailyLimit = 5;
    // Phone numbers the devices no account of theirs signed in on may ask codes for in a day, all
    // holders together, shared out as the tokens below are (SmsCodeBook).
    int smsNumbersADay = 4096;
    int smsCodeLifetimeSeconds = 300; // a code is good this long after it was sent, once
    int scanTokenLifetimeSeconds = 120;
    qint64 accessTokenLifetimeSeconds = 7200;
    qint64 refreshTokenLifetimeSeconds = 30 * 24 * 3600; // and each one is good for one renewal
    qint64 thirdPartyTokenLifetimeSeconds = 7200;
    // What one account may hold at once: its oldest go first.
    int sessionsPerAccount = 16;
    int tokensPerAccount = 64; // access tokens
    // What devices that no account signed in on may hold at once, all together, those of one
    // holder (machine user or address) at most half of it, and those of peers whose user
    // cannot be told a small part (RestService::kUnknownUserPart): beyond its share, a holder's
    // newcomer is refused rather than someone else's token ended, and once all are taken, a
    // holder that holds fewer takes the oldest of the one holding the most, so that a stranger's
    // flood never refuses the owner's new device. Each device an account signed in on holds a
    // few of its own besides (its oldest go first).
    int clientTokens = 4096; // client_credentials tokens
    int scanTokens = 4096; // QR scan tokens

    // The values of the deployment settings (oauth/*, crypto/accountPasswordKey); the key is
    // read by the caller.
    static RestServiceConfig fromSettings(const QByteArray &rsaPrivateKey);
};

// The account, information and log services of the local server, independent of the HTTP
// transport: handle() takes one request and gives its answer. Thread-safe.
//
// Accounts and sign-in sessions live in its ServerData, which starts with the demo user
// (demoPhone(), demoPassword()) when it holds no account: a session's ticket, its refresh token
// and its access tokens are kept there (as digests), so that they outlive a restart. Client
// tokens, SMS codes and scan tokens are issued here and live in memory:
// - a sign-in opens a session with a random ticket, which the sign-in information hands out;
//   renewing the tokens keeps the session and its ticket, and the session ends with the last
//   refresh token it gave out;
// - an SMS code is six random digits, written to the server's log (no SMS is sent); it counts
//   only for the phone number it was sent to, from the device that asked for it, within its
//   lifetime, once; wrong codes slow that device's next attempts down (AttemptThrottle) and
//   never spend the code;
// - a refresh token renews once (the renewal brings a new one) and expires;
// - an account keeps at most sessionsPerAccount sessions (a new one ends the least recently
//   renewed) and tokensPerAccount access tokens (the oldest go first); a password reset ends
//   every session and token of the account;
// - the devices no account signed in on hold at most clientTokens client tokens and scanTokens
//   scan tokens together, shared out by holder as wrong passwords are counted (shareOf()): one
//   holder at most half (the peers whose user cannot be told, one holder, a sixteenth), beyond
//   which it is refused, and once all are taken a smaller holder takes the largest one's
//   oldest; each device an account signed in on (a known device) keeps a few of its own
//   whatever the others hold;
// - the devices (GUIDs) an account signed in on lately are known devices of the account, kept
//   with it in the data (the latest kKnownDevicesPerAccount), so that a restart leaves the
//   owner's device what it had;
// - wrong passwords slow the next attempts at that path (the token endpoint, the stand-in QR
//   confirmation, the stand-in authorisation page) down, never locking the account: each known
//   device of the account counts its own, the other devices of each holder (the machine user
//   or address a request comes from) share one count, so that a stranger's guesses never slow
//   the owner's devices down, a new one included; only answered wrong passwords count, and
//   passwords are checked outside the lock that every request takes;
// - a device (GUID) is named by at most kMaxGuidLength characters, or the token is refused; it
//   is known, here as in the data, by its digest (ServerData::deviceDigest) alone;
// - the account id grant is honoured once per scan token confirmed through the stand-in path
//   "/stand-in/qr/confirm", for the device (GUID) whose token asked for that scan token;
// - the third-party grant takes only an access token issued by the stand-in path
//   "/stand-in/third-party/authorize" for that open id.
class RestService
{
public:
    // Keeps accounts and sessions in data, or in data of its own (in memory) when none is given.
    explicit RestService(
        const RestServiceConfig &config, std::shared_ptr<ServerData> data = nullptr);

    std::shared_ptr<ServerData> data() const { return m_data; }

    RestAnswer handle(const RestExchange &exchange);

    // The account whose live access token accessToken is, 0 when it is none (a client's token,
    // an expired or unknown one): what the TCP side checks a message-push subscription by.
    qint32 accountOfToken(const QString &accessToken) const;
    // Called with an account whose sessions all ended (its password was reset), once their
    // tokens are no longer live: what the TCP side ends that account's message-push
    // subscriptions by. Called from the thread of the request, with the service's lock held: it
    // must not wait for anything that asks the service.
    using SessionsEnded = std::function<void(qint32 accountId)>;
    void setSessionsEnded(SessionsEnded ended);

    // Where refusals of the REST side (its transport's too) are written without flooding the log.
    RefusalLog &refusals() { return m_refusals; }

    // The market moment the IPO calendar and the margin figures are built for; the local
    // server's real clock by default, so that they agree with the TCP side.
    using ClockSource = std::function<Fixtures::MarketClock()>;
    void setClockSource(ClockSource source);
    Fixtures::MarketClock clock() const;

    // The requests received so far, oldest first: at most the last 200, each with at most the
    // first kLoggedBytes of its body (and of its path and authorization).
    static constexpr int kLoggedBytes = 1024;
    QList<RestExchange> received() const;
    // The last request for path (without query), or an empty one.
    RestExchange lastReceived(const QString &path) const;
    void clearReceived();

    // The longest request body a path takes: the sign-in, account and log paths, whose requests
    // are a few fields, kSmallBodyBytes; any other path kMaxBodyBytes.
    static constexpr int kSmallBodyBytes = 16 * 1024;
    static constexpr int kMaxBodyBytes = 1024 * 1024;
    static int bodyLimit(const QString &path);

    static constexpr int kConcurrentDigests = 2;
    // How long a password attempt waits for the answers of the checks under way before it.
    static constexpr int kCheckWaitMs = 30000;
    static constexpr int kThirdPartyTokens = 1024;
    static constexpr int kKnownDevicesPerAccount = 8;
    // Live tokens a known device holds of its own: its oldest go first.
    static constexpr int kClientTokensPerKnownDevice = 16;
    static constexpr int kScanTokensPerKnownDevice = 4;
    // The part of clientTokens and of scanTokens that the peers whose user cannot be told hold
    // at most, all of them together: a sixteenth.
    static constexpr int kUnknownUserPart = HolderShares::kUnknownUserPart;
    static constexpr int kMaxGuidLength = 64;
    // Hexadecimal digits of a device's digest that name it in the log.
    static constexpr int kDeviceNameLength = 8;
    static constexpr int kMaxUserNameLength = 64;

    static QString demoPhone() { return QStringLiteral("13800000001"); }
    static QString demoPassword() { return QStringLiteral("viroz-demo-1"); }
    static qint32 demoAccountId() { return 10001; }
    static QString demoOpenId() { return QStringLiteral("demo-open-id"); }

    // Test hook: the moment the rolling news are built for, in seconds since the epoch; 0 (the
    // default) follows the market's moment.
    static void setNewsClock(qint64 secondsSinceEpoch);

    // Test hook: the account that holds phone, 0 when none.
    qint32 accountIdOf(const QString &phone) const;
    // Test hook: whether phone's current password is password.
    bool passwordMatches(const QString &phone, const QString &password) const;
    // Test hook: the SMS code pending for phone, empty when none is.
    QString sentSmsCode(const QString &phone) const;
    // Test hook: the clock (seconds since the epoch) that tokens, codes and locks age by.
    void setClock(std::function<qint64()> clock);

private:
    using User = ServerData::Account;
    struct Token
    {
        qint32 accountId = 0; // 0: a client credentials token
        qint64 expires = 0;
        QString device; // that asked for it, as ServerData::deviceDigest() names it
        AccountTicket ticket; // of its session; empty without an account
    };
    struct ThirdPartyToken
    {
        QString openId;
        qint64 expires = 0;
    };
    struct ScanToken
    {
        qint64 created = 0;
        qint32 confirmedAccount = 0;
        bool used = false;
        QString creatorDevice; // whose token asked for it (its digest)
    };
    // Secrets in the order issued, and so in the order they expire: each known device's apart,
    // and the others' by the holder that asked.
    struct IssueOrders
    {
        explicit IssueOrders(size_t strangersBound)
            : strangers(strangersBound)
        { }
        QHash<QString, std::deque<QString>> known; // by the device's digest
        HolderShares strangers;
    };
    struct PasswordCheck
    {
        // Busy: the checks under way before it were not answered within kCheckWaitMs.
        enum Result { Right, Wrong, TooSoon, Busy } result = Wrong;
        int waitSeconds = 0; // before the next attempt is heard, when too soon
        qint32 accountId = 0; // of the user checked
    };

    // Answers the request handle() logged, with m_mutex held by locker (which the information
    // services and the slow checks let go).
    RestAnswer route(const RestExchange &exchange, const QString &path, const RestBody &body,
        QMutexLocker &locker);
    // Handlers, called with m_mutex held by locker.
    RestAnswer oauthToken(
        const RestExchange &exchange, const QHash<QString, QString> &form, QMutexLocker &locker);
    RestAnswer loginInfo(const Token &token);
    RestAnswer registerAccount(const QJsonObject &body, const Token &token, QMutexLocker &locker);
    RestAnswer sendSmsCode(const QJsonObject &body, const Token &token, const QString &holder);
    RestAnswer modifyAccount(const QJsonObject &body, const Token &token, QMutexLocker &locker);
    RestAnswer scanToken(const Token &token, const QString &holder);
    RestAnswer accountByToken(const QJsonObject &body);
    RestAnswer confirmScan(const QJsonObject &body, const QString &holder, QMutexLocker &locker);
    RestAnswer authorizeThirdParty(
        const QJsonObject &body, const QString &holder, QMutexLocker &locker);
    RestAnswer heartbeat(const QJsonObject &body);

    // Information services (restinfoservice.cpp); they need no lock.
    // The moment news and rolling news are stamped by: the market's (MarketClock::marketTime),
    // or the test hook's.
    static qint64 newsNow(const Fixtures::MarketClock &clock);
    static RestAnswer news(const QJsonObject &body, const Fixtures::MarketClock &clock);
    static RestAnswer rollNews(const QJsonObject &body, const Fixtures::MarketClock &clock);
    static RestAnswer limitUp(const QJsonObject &body, const Fixtures::MarketClock &clock);
    static RestAnswer marginOverview(const Fixtures::MarketClock &clock);
    static RestAnswer marginTop(const QJsonObject &body, const Fixtures::MarketClock &clock);
    static RestAnswer marginStock(
        const QJsonObject &body, bool daily, const Fixtures::MarketClock &clock);
    static RestAnswer ipoBriefs(const QJsonObject &body, const Fixtures::MarketClock &clock);
    static RestAnswer marketQuotation();

    // Test pages of the client's web site (restwebpages.cpp): what the client's embedded pages
    // do, on the paths they have under the web base address.
    static bool isWebPage(const QString &path);
    static RestAnswer webPage(
        const QString &path, const QString &target, const Fixtures::MarketClock &clock);

    // Whether authorization carries a live bearer token; fills token.
    bool bearer(const RestExchange &exchange, Token &token) const;
    bool checkClient(const QByteArray &authorization) const;
    // Issues a client token to device of holder into data; false, with nothing issued, when a
    // device no account knows asks while its holder's share is full (makeRoom()).
    bool issueClientToken(const QString &device, const QString &holder, QJsonObject &data);
    // Issues the access and refresh tokens of session ticket of accountId to device into data,
    // keeping them with the session; a renewal names the refresh token it spends. False, with
    // nothing issued (and nothing spent), when they cannot be kept.
    bool issueSessionTokens(qint32 accountId, const QString &device, const AccountTicket &ticket,
        const QString &spent, QJsonObject &data);
    static void describeToken(const QString &access, qint64 lifetime, QJsonObject &data);
    // Makes room in orders for one more secret of device asked by holder, kept in map: drops
    // from the front those gone or no longer live (isLive), and a known device's own oldest
    // beyond perDevice. The other devices share their holder's share (HolderShares). False when
    // that leaves no room.
    template<typename Map, typename Live>
    bool makeRoom(IssueOrders &orders, const QString &device, const QString &holder, Map &map,
        const Live &isLive, size_t perDevice);
    // Keeps secret, just issued to device of holder, in orders.
    void pushIssued(
        IssueOrders &orders, const QString &device, const QString &holder, const QString &secret);
    // A new session of accountId, ending its least recently renewed one beyond the bound; an
    // empty ticket when it cannot be kept.
    AccountTicket openSession(qint32 accountId);
    // Keeps accountId's sign-in on the device guid, in memory and in the data.
    void rememberDevice(qint32 accountId, const QString &guid);
    // Whether some account signed in on the device (its digest) lately.
    bool isKnownDevice(const QString &device) const { return m_knownDeviceRefs.contains(device); }
    // Whether accountId signed in on the device (its digest) lately.
    bool isDeviceOf(qint32 accountId, const QString &device) const;
    // The device (its digest) as the log names it: a few of its digits and the accounts that
    // signed in on it lately.
    QString describeDevice(const QString &device) const;
    // Whose share a request of device from holder counts against: the device's own when it
    // stands apart (ownDevice), else the one that the holder's other devices share. The holder
    // is the machine user or address of the client (RestExchange::holder).
    static QString shareOf(bool ownDevice, const QString &device, const QString &holder);
    // Whose count of wrong passwords an attempt from device of holder at accountId joins: the
    // device's own when the account signed in on it lately, else the holder's share.
    QString attemptBucket(qint32 accountId, const QString &device, const QString &holder) const;
    // Whether password is user's, counting wrong ones at path (the sign-in path asked) for the
    // device of holder trying it; the digest is computed with the lock let go. An attempt made
    // while the checks under way of its count are to be answered first waits for them.
    PasswordCheck checkPassword(const User &user, const QString &password, const QString &path,
        const QString &device, const QString &holder, QMutexLocker &locker);
    static RestAnswer passwordRefusal(const PasswordCheck &check);
    // One of the few slots for a password digest, held until the releaser goes: dozens of
    // sign-ins at once take their turns rather than all the processor from everybody else.
    QSemaphoreReleaser takeDigestSlot();
    // Takes the code sent to phone for device when code is that code and still good; the
    // refusal to answer with when not.
    bool takeSmsCode(
        const QString &phone, const QString &device, const QString &code, RestAnswer *refusal);
    qint64 now() const;
    User *userByPhone(const QString &phone);
    const User *userByPhone(const QString &phone) const;
    User *userById(qint32 id);
    QString decryptPassword(const QString &base64) const;

    RestServiceConfig m_config;
    std::shared_ptr<ServerData> m_data;
    mutable QMutex m_mutex;
    QSemaphore m_digestSlots { kConcurrentDigests };
    QList<User> m_users;
    // By account, and by path and attemptBucket() joined by a line break.
    QHash<QPair<qint32, QString>, AttemptThrottle> m_passwordThrottles;
    // Woken, with m_mutex, when a password check is answered.
    QWaitCondition m_passwordChecked;
    qint32 m_nextAccountId = 10002;
    std::function<qint64()> m_clock;
    // Client tokens; the sessions' tokens are kept in m_data.
    QHash<QString, Token> m_tokens;
    IssueOrders m_clientTokenOrder;
    SessionsEnded m_sessionsEnded;
    // The devices each account signed in on lately, newest last, and of how many accounts each,
    // by their digests (ServerData::deviceDigest): as the data keeps them, across restarts.
    QHash<qint32, QStringList> m_knownDevices;
    QHash<QString, int> m_knownDeviceRefs;
    QHash<QString, ThirdPartyToken> m_thirdPartyTokens;
    std::deque<QString> m_thirdPartyOrder;
    QHash<QString, ScanToken> m_scanTokens;
    IssueOrders m_scanOrder;
    SmsCodeBook m_smsCodes;
    // The public half of the key pair, served to the program that starts the client.
    QByteArray m_publicPem;
    QList<RestExchange> m_received;
    ClockSource m_marketClock;
    RefusalLog m_refusals;
};

// Envelope helpers shared by the service files.
namespace RestReply {
RestAnswer ok(const QJsonValue &data = QJsonValue());
RestAnswer fail(int code, const QString &message);
RestAnswer json(const QJsonObject &object);
// A body member as text: a JSON string as it is, a whole JSON number in decimal, any other
// number as the shortest text that reads back as it.
QString field(const QJsonObject &body, const QString &key);
// Thrown by intField for a member it cannot take; RestService::handle answers the request as
// one with a bad parameter.
struct BadParameter
{
    QString key;
};
// A body member as an int: fallback when it is missing, null or empty text; a JSON number or a
// decimal text that is a whole number in the range of int is taken; anything else throws
// BadParameter.
int intField(const QJsonObject &body, const QString &key, int fallback = 0);
} // namespace RestReply

} // namespace Viroz
