#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

namespace Viroz {

// One HTTP request as the REST side of the local server received it.
struct RestExchange
{
    QString method;
    QString path; // with its query, if any
    QByteArray authorization;
    bool hasAuthorization = false;
    QByteArray contentType;
    QByteArray body;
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
    QString smsCode = QStringLiteral("123456"); // the one code the stand-in accepts
    int smsDailyLimit = 5; // code requests per phone number and day
    int scanTokenLifetimeSeconds = 120;
    qint64 accessTokenLifetimeSeconds = 7200;

    // The values of the deployment settings (oauth/*, crypto/accountPasswordKey); the key is
    // read by the caller.
    static RestServiceConfig fromSettings(const QByteArray &rsaPrivateKey);
};

// The account, information and log services of the local server, independent of the HTTP
// transport: handle() takes one request and gives its answer. Thread-safe.
//
// Accounts live in memory, seeded with the demo user (demoPhone(), demoPassword()). Tokens,
// SMS codes and scan tokens are issued here; the account id grant is honoured only for an
// account that confirmed a scan token through the stand-in path "/stand-in/qr/confirm".
class RestService
{
public:
    explicit RestService(const RestServiceConfig &config);

    RestAnswer handle(const RestExchange &exchange);

    // The requests received so far, oldest first (at most the last 200).
    QList<RestExchange> received() const;
    // The last request for path (without query), or an empty one.
    RestExchange lastReceived(const QString &path) const;
    void clearReceived();

    static QString demoPhone() { return QStringLiteral("13800000001"); }
    static QString demoPassword() { return QStringLiteral("viroz-demo-1"); }
    static qint32 demoAccountId() { return 10001; }
    static QString demoOpenId() { return QStringLiteral("demo-open-id"); }

    // Test hook: the moment the rolling news are built for, in seconds since the epoch; 0 (the
    // default) follows the wall clock.
    static void setNewsClock(qint64 secondsSinceEpoch);

    // Test hook: the account that holds phone, 0 when none.
    qint32 accountIdOf(const QString &phone) const;
    // Test hook: whether phone's current password is password.
    bool passwordMatches(const QString &phone, const QString &password) const;

private:
    struct User
    {
        qint32 id = 0;
        QString phone;
        QString password;
        QString userName;
        QString openId;
        qint64 created = 0;
    };
    struct Token
    {
        qint32 accountId = 0; // 0: a client credentials token
        qint64 expires = 0;
    };
    struct ScanToken
    {
        qint64 created = 0;
        qint32 confirmedAccount = 0;
        bool used = false;
    };
    struct SmsCount
    {
        QDate day;
        int count = 0;
    };

    // Handlers, called with m_mutex held.
    RestAnswer oauthToken(const RestExchange &exchange);
    RestAnswer loginInfo(const Token &token);
    RestAnswer registerAccount(const QJsonObject &body);
    RestAnswer sendSmsCode(const QJsonObject &body);
    RestAnswer modifyAccount(const QJsonObject &body);
    RestAnswer scanToken(const QJsonObject &body);
    RestAnswer accountByToken(const QJsonObject &body);
    RestAnswer confirmScan(const QJsonObject &body);
    RestAnswer heartbeat(const QJsonObject &body);

    // Information services (restinfoservice.cpp); they need no lock.
    static RestAnswer news(const QJsonObject &body);
    static RestAnswer rollNews(const QJsonObject &body);
    static RestAnswer limitUp(const QJsonObject &body);
    static RestAnswer marginOverview();
    static RestAnswer marginTop(const QJsonObject &body);
    static RestAnswer marginStock(const QJsonObject &body, bool daily);
    static RestAnswer ipoBriefs(const QJsonObject &body);
    static RestAnswer marketQuotation();

    // Whether authorization carries a live bearer token; fills token.
    bool bearer(const RestExchange &exchange, Token &token) const;
    bool checkClient(const QByteArray &authorization) const;
    QString issueToken(qint32 accountId, QJsonObject &data);
    User *userByPhone(const QString &phone);
    const User *userByPhone(const QString &phone) const;
    User *userById(qint32 id);
    QString decryptPassword(const QString &base64) const;

    RestServiceConfig m_config;
    mutable QMutex m_mutex;
    QList<User> m_users;
    qint32 m_nextAccountId = 10002;
    QHash<QString, Token> m_tokens;
    QHash<QString, qint32> m_refreshTokens;
    QHash<QString, ScanToken> m_scanTokens;
    QHash<QString, SmsCount> m_smsCounts;
    QList<RestExchange> m_received;
};

// Envelope helpers shared by the service files.
namespace RestReply {
RestAnswer ok(const QJsonValue &data = QJsonValue());
RestAnswer fail(int code, const QString &message);
RestAnswer json(const QJsonObject &object);
// A body member as text: a JSON string as it is, a whole JSON number in decimal.
QString field(const QJsonObject &body, const QString &key);
int intField(const QJsonObject &body, const QString &key, int fallback = 0);
} // namespace RestReply

} // namespace Viroz
