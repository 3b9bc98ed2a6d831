// The REST side of the local server as a hostile client meets it: page numbers, offsets and
// cursors of any size, and the sign-in rules of codes, tokens, scans and passwords, on a clock
// the test moves.

#include "common/sourcedir.h"
#include "common/testcase.h"
#include "common/testkeys.h"
#include "core/chinatime.h"
#include "core/deploymentsettings.h"
#include "core/rsacry.h"
#include "core/tc_des.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/holders/attemptthrottle.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/holders/holdershares.h"
#include "localserver/holders/smscodebook.h"
#include "localserver/rest/restservice.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/localserver.h"
#include "server/liveheap.h"
#include "server/serverlog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Viroz;

namespace {

QByteArray privateKey()
{
    return TestKeys::server().privatePem();
}

QByteArray publicKey()
{
    return TestKeys::server().publicPem();
}

QJsonObject bodyOf(const RestAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).object();
}

int codeOf(const RestAnswer &answer)
{
    return bodyOf(answer).value(QStringLiteral("code")).toInt(-1);
}

QString messageOf(const RestAnswer &answer)
{
    return bodyOf(answer).value(QStringLiteral("msg")).toString();
}

// The rows of an answer: its data when that is a list, else the data's "rows".
int rowsOf(const RestAnswer &answer)
{
    const QJsonValue data = bodyOf(answer).value(QStringLiteral("data"));
    if (data.isArray())
        return data.toArray().size();
    return data.toObject().value(QStringLiteral("rows")).toArray().size();
}

// A local server's REST side on a clock of the test's own.
class Stand
{
public:
    explicit Stand(std::shared_ptr<ServerData> data = nullptr,
        const std::function<void(RestServiceConfig &)> &adjust = {})
        : service(configured(adjust), std::move(data))
    {
        service.setClock([this] { return now; });
    }

    // A JSON request, with the bearer token when given, from the machine user or address holder
    // when given.
    RestAnswer post(const QString &path, const QJsonObject &body, const QString &token = QString(),
        const QString &holder = QString())
    {
        return postRaw(path, QJsonDocument(body).toJson(QJsonDocument::Compact), token, holder);
    }

    // A JSON body sent as it stands.
    RestAnswer postRaw(const QString &path, const QByteArray &body,
        const QString &token = QString(), const QString &holder = QString())
    {
        return send(path, "application/json",
            token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8(), body, holder);
    }

    // A request as it stands: an authorization header unless empty.
    RestAnswer send(const QString &path, const QByteArray &contentType,
        const QByteArray &authorization, const QByteArray &body, const QString &holder = QString())
    {
        RestExchange exchange;
        exchange.method = QStringLiteral("POST");
        exchange.path = path;
        exchange.contentType = contentType;
        exchange.body = body;
        exchange.authorization = authorization;
        exchange.hasAuthorization = !authorization.isEmpty();
        exchange.holder = holder;
        return service.handle(exchange);
    }

    // A token request with the client's credentials; fields are the form's, the password in
    // plain text (it travels enciphered); from the machine user or address holder, when given.
    RestAnswer grant(
        const QString &type, QMap<QString, QString> fields, const QString &holder = QString())
    {
        return send(QStringLiteral("/auth/oauth/token"), "application/x-www-form-urlencoded",
            clientAuthorization(), tokenForm(type, std::move(fields)), holder);
    }

    // The form of a token request of type.
    static QByteArray tokenForm(const QString &type, QMap<QString, QString> fields)
    {
        const QByteArray key = publicKey();
        fields.insert(QStringLiteral("grant_type"), type);
        if (fields.contains(QStringLiteral("password")))
            fields[QStringLiteral("password")]
                = RSACry::rsa_pub_encrypt(fields.value(QStringLiteral("password")).toUtf8(), key);
        QByteArray form;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            form += (form.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '='
                + QUrl::toPercentEncoding(it.value());
        return form;
    }

    // The Authorization header of the client's token requests.
    static QByteArray clientAuthorization()
    {
        const QString clientId
            = DeploymentSettings::value(QStringLiteral("oauth/clientId")).toString();
        const QString secret = RSACry::rsa_pub_encrypt(
            DeploymentSettings::value(QStringLiteral("oauth/clientSecret")).toString().toUtf8(),
            publicKey());
        return "basic " + (clientId + QLatin1Char(':') + secret).toUtf8().toBase64();
    }

    static QString tokenOf(const RestAnswer &answer, const char *name = "access_token")
    {
        return bodyOf(answer)
            .value(QStringLiteral("data"))
            .toObject()
            .value(QLatin1String(name))
            .toString();
    }

    QString clientToken(const QString &guid = QString(), const QString &holder = QString())
    {
        return tokenOf(grant(QStringLiteral("client_credentials"), { { "GUID", guid } }, holder));
    }

    // A code asked for phone by the device guid (none: a stranger's), of holder when given.
    int sendCode(
        const QString &phone, const QString &guid = QString(), const QString &holder = QString())
    {
        return codeOf(post(QStringLiteral("/user/account/sendPhoneVerifyCode"),
            { { "phoneNum", phone }, { "status", 5 } }, clientToken(guid, holder), holder));
    }

    RestAnswer smsSignIn(const QString &phone, const QString &code, const QString &guid = QString(),
        const QString &holder = QString())
    {
        return grant(QStringLiteral("mobile"),
            { { "username", phone }, { "mobile_num", phone }, { "confirmation_code", code },
                { "GUID", guid } },
            holder);
    }

    RestAnswer passwordSignIn(const QString &phone, const QString &password,
        const QString &guid = QString(), const QString &holder = QString())
    {
        return grant(QStringLiteral("password"),
            { { "username", phone }, { "password", password }, { "GUID", guid } }, holder);
    }

    RestAnswer renew(const QString &refreshToken)
    {
        return grant(QStringLiteral("refresh_token"),
            { { "username", RestService::demoPhone() }, { "refresh_token", refreshToken } });
    }

    // The session ticket that the sign-in information of an access token hands out.
    AccountTicket ticketOf(const QString &accessToken)
    {
        const QJsonObject ticket
            = bodyOf(post(QStringLiteral("/user/login/loginInfo"), {}, accessToken))
                  .value(QStringLiteral("data"))
                  .toObject()
                  .value(QStringLiteral("stAccountTicket"))
                  .toObject();
        const QByteArray bytes = QByteArray::fromBase64(
            ticket.value(QStringLiteral("vtTicket")).toString().toLatin1());
        AccountTicket result;
        result.vtTicket.assign(bytes.cbegin(), bytes.cend());
        result.sTicket = ticket.value(QStringLiteral("sTicket")).toString();
        return result;
    }

    // A scan token asked for by the device guid (of holder, when given).
    QString scanToken(const QString &guid = QString(), const QString &holder = QString())
    {
        return scanTokenWith(clientToken(guid, holder), holder);
    }

    // A scan token asked for with the client token clientToken by holder.
    QString scanTokenWith(const QString &clientToken, const QString &holder = QString())
    {
        return tokenOf(
            post(QStringLiteral("/user/account/getAccountScanToken"),
                { { "time", "1" }, { "unionCode", "u" }, { "type", 1 } }, clientToken, holder),
            "token");
    }

    // A password tried from the device guid at a sign-in path that takes one: the token
    // endpoint, the stand-in QR confirmation (of a scan token the device asked for just before)
    // or the stand-in authorisation page (shown by the device's client).
    RestAnswer tryPassword(
        const QString &path, const QString &password, const QString &guid = QString())
    {
        const QString phone = RestService::demoPhone();
        if (path == QLatin1String("/auth/oauth/token"))
            return passwordSignIn(phone, password, guid);
        QJsonObject body { { "phoneNum", phone }, { "password", password } };
        if (path == QLatin1String("/stand-in/qr/confirm"))
            body.insert(QStringLiteral("token"), scanToken(guid));
        else
            body.insert(QStringLiteral("GUID"), guid);
        return post(path, body);
    }

    RestAnswer resetPassword(const QString &phone, const QString &code, const QString &password,
        const QString &guid = QString())
    {
        const QByteArray key
            = DeploymentSettings::value(QStringLiteral("crypto/accountPasswordKey"))
                  .toString()
                  .toUtf8();
        const QByteArray bytes = password.toUtf8();
        const QString cipher = QString::fromLatin1(
            tars::TC_Des::encrypt(key, bytes.constData(), size_t(bytes.size())).toBase64());
        const QJsonObject info { { "phoneNum", phone }, { "password", cipher },
            { "dupliPassword", cipher }, { "phoneVerifyCode", code } };
        return post(QStringLiteral("/user/account/modifyAccountInfo"),
            { { "modifyType", 2 }, { "accountInfo", info } }, clientToken(guid));
    }

    static RestServiceConfig configured(const std::function<void(RestServiceConfig &)> &adjust)
    {
        RestServiceConfig config = RestServiceConfig::fromSettings(privateKey());
        if (adjust)
            adjust(config);
        return config;
    }

    // Whether token is taken where a token is asked for.
    bool accepts(const QString &token)
    {
        return post(QStringLiteral("/quote/getMarketQuotation"), {}, token).status == 200;
    }

    qint64 now = 1700000000;
    RestService service;
};

constexpr int kWrongCode = 1000;
constexpr int kDailyLimit = 18211;
constexpr int kScanWaiting = 18301;
// A sign-in that has ended: the client asks for the sign-in again.
constexpr int kSignInEnded = 401;
// The device the owner signs in on in these tests.
const QString kOwnerDevice = QStringLiteral("00112233445566778899aabbccddeeff");

} // namespace

class tst_RestService : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void anyPageNumberIsAnswered_data();
    void anyPageNumberIsAnswered();
    void rollingNewsFollowTheMarketClock();
    void rollingNewsNamesStocksOfOnePlate();
    void limitUpFactsAreTheTapes_data();
    void limitUpFactsAreTheTapes();
    void rollingNewsFitTheMarketsPhase_data();
    void rollingNewsFitTheMarketsPhase();
    void newsIsNeverLaterThanTheMarket_data();
    void newsIsNeverLaterThanTheMarket();
    void smsCodeCountsForItsPhoneOnceAndInTime();
    void smsCodesAreRandomAndTheLastOneCounts();
    void wrongCodesSlowDownButNeverSpendTheCode();
    void smsCodeFailuresSayWhy_data();
    void smsCodeFailuresSayWhy();
    void strangersCannotUseUpTheOwnersCodes();
    void strangersNumbersLeaveTheOwnersCodes();
    void anotherHoldersCodesLeaveTheOwnersNewDevice();
    void othersCodesAndGuessesLeaveTheOwnersCode_data();
    void othersCodesAndGuessesLeaveTheOwnersCode();
    void refreshTokensRenewOnceAndExpire();
    void wrongPasswordsSlowDownOnlyTheirPath_data();
    void wrongPasswordsSlowDownOnlyTheirPath();
    void strangersWrongPasswordsLeaveTheOwnersDeviceIn_data();
    void strangersWrongPasswordsLeaveTheOwnersDeviceIn();
    void onlyAnsweredWrongPasswordsCount();
    void numbersOutOfTheirRangeAreBadParameters_data();
    void numbersOutOfTheirRangeAreBadParameters();
    void bodiesAreReadAsTheirPathsContentOrRefused_data();
    void bodiesAreReadAsTheirPathsContentOrRefused();
    void sessionTicketsAreRandomAndLastWithTheSession();
    void accountsAndSessionsOutliveARestart();
    void sessionTokensOutliveARestart_data();
    void sessionTokensOutliveARestart();
    void dataFilesOfEarlierVersionsOpen();
    void ownersDeviceKeepsItsStandingAfterARestart();
    void accountIdGrantOnlyForTheScanningDevice();
    void logNamesTheAskingDeviceAndSumsUpStrangers();
    void thirdPartyGrantOnlyWithIssuedTokens();
    void keptFieldsAreBounded_data();
    void keptFieldsAreBounded();
    void tokensAndSessionsAreBoundedPerAccountAndClient();
    void signInAfterTheClockWasSetBack();
    void boundsRefuseNewcomersRatherThanEndLiveTokens();
    void strangersLeaveTheOwnersNewDeviceItsTokens_data();
    void strangersLeaveTheOwnersNewDeviceItsTokens();
    void passwordResetEndsEverySessionAndToken();
    void passwordResetEndsThePushSubscriptions();
    void signInIsRefusedWhenItsTicketCannotBeKept();
    void passwordChecksLeaveOtherRequestsServed();
};

void tst_RestService::anyPageNumberIsAnswered_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("rows");

    const QString ipo = QStringLiteral("/info-briefing/NewStockCenter/getData");
    const QString news = QStringLiteral("/info-news/info/qryNews");
    const QString roll = QStringLiteral("/info-news/info/qryRollNews");
    const QString details = QStringLiteral("/info-briefing/MarginFinancing/StockKLine");
    const QString series = QStringLiteral("/info-briefing/MarginFinancing/StockTrend");
    QTest::newRow("IPO page whose offset overflows 32 bits")
        << ipo << QByteArray(R"({"pageSize":4,"pageNo":1073741824})") << 0;
    QTest::newRow("IPO page at the largest number")
        << ipo << QByteArray(R"({"pageSize":200,"pageNo":2147483647})") << 0;
    QTest::newRow("IPO negative page is the first")
        << ipo << QByteArray(R"({"pageSize":4,"pageNo":-3})") << 4;
    QTest::newRow("news page whose offset overflows 32 bits")
        << news << QByteArray(R"({"relateCode":"0101600000","pageSize":4,"pageNo":1073741825})")
        << 0;
    QTest::newRow("news huge page of an unknown code")
        << news << QByteArray(R"({"relateCode":"0109999999","pageSize":4,"pageNo":1073741824})")
        << 0;
    // The first stock has a long run of news; the second a page and a half.
    QTest::newRow("news last page")
        << news
        << (R"({"relateCode":")" + Fixtures::market().stocks().at(1)->code.toLatin1()
               + R"(","pageSize":30,"pageNo":2})")
        << 15;
    QTest::newRow("rolling news before the first item")
        << roll << QByteArray(R"({"pageSize":30,"publishTime":"-1"})") << 0;
    QTest::newRow("rolling news at time 0")
        << roll << QByteArray(R"({"pageSize":30,"publishTime":"0"})") << 0;
    QTest::newRow("rolling news just after the epoch")
        << roll << QByteArray(R"({"pageSize":30,"publishTime":"1300"})") << 3;
    QTest::newRow("rolling news with a cursor that is no number")
        << roll << QByteArray(R"({"pageSize":30,"publishTime":"x1"})") << 0;
    QTest::newRow("margin details 40 million days back")
        << details << QByteArray(R"({"securitycode":"0101600000","start":40000000,"limit":250})")
        << 0;
    QTest::newRow("margin series 40 million days back")
        << series << QByteArray(R"({"securitycode":"0101600000","start":40000000})") << 0;
    QTest::newRow("margin details with a negative offset")
        << details << QByteArray(R"({"securitycode":"0101600000","start":-5,"limit":10})") << 10;
    QTest::newRow("news of a code that is a huge number")
        << news << QByteArray(R"({"relateCode":1e300,"pageSize":4,"pageNo":1})") << 0;
    QTest::newRow("margin details of a code beyond 64 bits")
        << details << QByteArray(R"({"securitycode":-9.3e18,"start":0,"limit":10})") << 0;
}

// Every request is answered at once, with what exists of the page and nothing made up.
void tst_RestService::anyPageNumberIsAnswered()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, rows);
    Stand stand;
    QElapsedTimer elapsed;
    elapsed.start();
    const RestAnswer answer
        = stand.post(path, QJsonDocument::fromJson(body).object(), stand.clientToken());
    QVERIFY2(elapsed.elapsed() < 30000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(answer.status, 200);
    QCOMPARE(codeOf(answer), 0);
    QCOMPARE(rowsOf(answer), rows);
    QVERIFY(!answer.body.contains("第-"));
}

// The newest rolling item is no newer than the market the server plays, whatever the hour of
// the wall clock.
void tst_RestService::rollingNewsFollowTheMarketClock()
{
    Fixtures::MarketClock market;
    market.date = 20240315;
    market.minutesElapsed = 64; // 10:33
    Stand stand;
    stand.service.setClockSource([market] { return market; });
    const RestAnswer answer = stand.post(QStringLiteral("/info-news/info/qryRollNews"),
        QJsonObject { { QStringLiteral("pageSize"), 3 } }, stand.clientToken());
    const QJsonArray items = bodyOf(answer).value(QStringLiteral("data")).toArray();
    QCOMPARE(items.size(), 3);
    const qint64 newest
        = items.first().toObject().value(QStringLiteral("publishTime")).toString().toLongLong();
    QVERIFY(newest <= market.unixTime());
    QVERIFY(newest > market.unixTime() - 600);
}

// A rolling item names two stocks of its industry's plate, which it says they belong to ("同属该
// 板块", "{industry}板块{second}"): the second is another member of the first's industry plate.
void tst_RestService::rollingNewsNamesStocksOfOnePlate()
{
    Fixtures::MarketClock market;
    market.date = 20261214;
    market.minutesElapsed = 64;
    Stand stand;
    stand.service.setClockSource([market] { return market; });
    QHash<QString, QString> plateOf; // industry plates by name
    for (const Fixtures::Security *plate : Fixtures::market().plates())
        if (plate->plateSet == 101)
            plateOf.insert(plate->name, plate->code);
    QString cursor;
    int items = 0;
    for (int page = 0; page < 4; ++page) {
        QJsonObject body { { QStringLiteral("pageSize"), 30 } };
        if (!cursor.isEmpty())
            body.insert(QStringLiteral("publishTime"), cursor);
        const QJsonArray rows = bodyOf(
            stand.post(QStringLiteral("/info-news/info/qryRollNews"), body, stand.clientToken()))
                                    .value(QStringLiteral("data"))
                                    .toArray();
        QCOMPARE(rows.size(), 30);
        for (const QJsonValue &row : rows) {
            const QJsonObject item = row.toObject();
            const QJsonArray named = item.value(QStringLiteral("stockList")).toArray();
            QCOMPARE(named.size(), 2);
            const Fixtures::Security *first = Fixtures::market().security(
                named.at(0).toObject().value(QStringLiteral("secuCode")).toString());
            const Fixtures::Security *second = Fixtures::market().security(
                named.at(1).toObject().value(QStringLiteral("secuCode")).toString());
            QVERIFY(first && second);
            const QString content = item.value(QStringLiteral("content")).toString();
            QVERIFY2(first != second, qPrintable(content));
            QVERIFY2(
                Fixtures::market().plateMembers(plateOf.value(first->industry)).contains(second),
                qPrintable(first->industry + QLatin1Char(' ') + second->industry + QLatin1Char(' ')
                    + content));
            QVERIFY2(content.contains(first->industry) && content.contains(second->name),
                qPrintable(content));
            cursor = item.value(QStringLiteral("publishTime")).toString();
            ++items;
        }
    }
    QCOMPARE(items, 120);
}

void tst_RestService::limitUpFactsAreTheTapes_data()
{
    QTest::addColumn<int>("minutesElapsed");
    QTest::newRow("14:30") << 211;
    QTest::newRow("close") << 241;
}

// When a stock reached its limit-up price and how often it left it are the day's tape's: its
// trades as the tick window lists them.
void tst_RestService::limitUpFactsAreTheTapes()
{
    QFETCH(int, minutesElapsed);
    Fixtures::MarketClock market;
    market.minutesElapsed = minutesElapsed;
    Stand stand;
    stand.service.setClockSource([market] { return market; });
    const auto timeText = [](int hhmmss) {
        return QTime(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100).toString();
    };
    QStringList sealed;
    for (const Fixtures::Security *stock : Fixtures::sidePanelSealedStocks(market.date))
        sealed << stock->code;
    QVERIFY(!sealed.isEmpty());
    // The sealed stocks, and one that never reached its limit.
    for (const QString &code : sealed + QStringList { QStringLiteral("0101600003") }) {
        const float limit = Fixtures::secQuote(*Fixtures::market().security(code), market).fLimitUp;
        TickReq request;
        request.sDtSecCode = code;
        request.iCount = 100000;
        QList<TickDesc> ticks = Fixtures::tickReply(request, market).vTickDesc;
        std::reverse(ticks.begin(), ticks.end());
        QString first, last;
        int opened = 0;
        bool atLimit = false;
        for (const TickDesc &tick : qAsConst(ticks)) {
            const bool reached = tick.fPrice >= limit - 1e-4f;
            if (reached && !atLimit) {
                if (first.isEmpty())
                    first = timeText(tick.iTime);
                last = timeText(tick.iTime);
            }
            opened += !reached && atLimit;
            atLimit = reached;
        }
        QVERIFY2(sealed.contains(code) == !first.isEmpty(), qPrintable(code));
        const RestAnswer answer
            = stand.post(QStringLiteral("/market/stockDraught/getRealTimeLimitData"),
                QJsonObject { { QStringLiteral("stockCode"), code } });
        const QJsonObject data = bodyOf(answer).value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("firstLimitUpTime")).toString(), first);
        QCOMPARE(data.value(QStringLiteral("lastLimitUpTime")).toString(), last);
        QCOMPARE(data.value(QStringLiteral("openLimitNum")).toString(), QString::number(opened));
    }
}

void tst_RestService::rollingNewsFitTheMarketsPhase_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("word");
    const QDate thursday(2020, 8, 13);
    QTest::newRow("08:30, before the auction") << thursday << QTime(8, 30) << "盘前";
    QTest::newRow("09:20, the call auction") << thursday << QTime(9, 20) << "竞价";
    QTest::newRow("09:27, the auction's match") << thursday << QTime(9, 27) << "竞价";
    QTest::newRow("09:30:30, the first minute") << thursday << QTime(9, 30, 30) << "盘中";
    QTest::newRow("12:00, lunch") << thursday << QTime(12, 0) << "午";
    QTest::newRow("15:30, after the close") << thursday << QTime(15, 30) << "收盘";
    QTest::newRow("22:00, at night") << thursday << QTime(22, 0) << "收盘";
    // The market's clock stands on Friday's close all weekend; a moment of its own (the news
    // clock) is needed to publish on a day without a session.
    QTest::newRow("a Saturday") << QDate(2020, 8, 15) << QTime(10, 0) << "休市";
}

// The rolling news of each moment is worded for the market's phase then: no intraday move before
// the open, in the call auction, at lunch or at night. The same moment reads the same.
void tst_RestService::rollingNewsFitTheMarketsPhase()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, word);
    const qint64 moment = ChinaTime::toSecsSinceEpoch(date, time);
    const Fixtures::MarketClock market
        = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(moment, Qt::UTC));
    const bool session = market.date == ChinaTime::dateNumber(date);
    if (!session)
        RestService::setNewsClock(moment);
    const auto restore = qScopeGuard([] { RestService::setNewsClock(0); });
    Stand stand;
    stand.service.setClockSource([market] { return market; });
    const auto ask = [&stand] {
        return stand.post(QStringLiteral("/info-news/info/qryRollNews"),
            QJsonObject { { QStringLiteral("pageSize"), 1 } }, stand.clientToken());
    };
    const RestAnswer answer = ask();
    QCOMPARE(ask().body, answer.body);
    const QJsonArray items = bodyOf(answer).value(QStringLiteral("data")).toArray();
    QCOMPARE(items.size(), 1);
    const QJsonObject item = items.first().toObject();
    const QString text = item.value(QStringLiteral("title")).toString() + QLatin1Char('\n')
        + item.value(QStringLiteral("content")).toString();
    QVERIFY2(text.contains(word), qPrintable(text));
    for (const QString other : { "盘前", "竞价", "盘中", "午", "收盘", "休市", "走强" }) {
        if (other != word)
            QVERIFY2(!text.contains(other), qPrintable(other + QLatin1Char(' ') + text));
    }
}

void tst_RestService::newsIsNeverLaterThanTheMarket_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("replay");
    // Monday 2026-12-14, China time.
    for (const bool replay : { false, true }) {
        const char *const kind = replay ? "replay" : "exchange";
        for (const QTime &time : { QTime(0, 10), QTime(3, 40), QTime(8, 59), QTime(9, 7),
                 QTime(9, 20), QTime(10, 40), QTime(12, 0), QTime(15, 5), QTime(18, 30) })
            QTest::addRow("%s, %s", kind, qPrintable(time.toString(QStringLiteral("HH:mm"))))
                << time << replay;
    }
}

// Every news list the pages show, and their newest item first, is published no later than the
// market's moment: the exchange's clock, by which the clients set theirs, at night and before the
// open too, when the day's quotes already stand at 09:00; a replay's minute, whatever the hour.
void tst_RestService::newsIsNeverLaterThanTheMarket()
{
    QFETCH(QTime, time);
    QFETCH(bool, replay);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(
        ChinaTime::toSecsSinceEpoch(QDate(2026, 12, 14), time), Qt::UTC);
    const Fixtures::MarketClock market
        = replay ? LocalServer::replayAt(now) : LocalServer::clockAt(now);
    const qint64 shown = replay ? market.unixTime() : now.toSecsSinceEpoch();
    Stand stand;
    stand.service.setClockSource([market] { return market; });
    const QString token = stand.clientToken();

    for (const int recommend : { 0, 1 }) {
        const RestAnswer answer = stand.post(QStringLiteral("/info-news/info/qryRollNews"),
            QJsonObject {
                { QStringLiteral("pageSize"), 3 }, { QStringLiteral("recommend"), recommend } },
            token);
        const QJsonArray items = bodyOf(answer).value(QStringLiteral("data")).toArray();
        QCOMPARE(items.size(), 3);
        const qint64 newest
            = items.first().toObject().value(QStringLiteral("publishTime")).toString().toLongLong();
        QVERIFY2(
            newest <= shown, qPrintable(QDateTime::fromSecsSinceEpoch(newest, Qt::UTC).toString()));
        // Nor older than it.
        QVERIFY(newest > shown - 1800);
    }

    const Fixtures::Security &stock = *Fixtures::market().stocks().at(1);
    const RestAnswer answer = stand.post(QStringLiteral("/info-news/info/qryNews"),
        QJsonObject {
            { QStringLiteral("relateCode"), stock.code }, { QStringLiteral("pageSize"), 3 } },
        token);
    const QJsonArray rows = bodyOf(answer)
                                .value(QStringLiteral("data"))
                                .toObject()
                                .value(QStringLiteral("rows"))
                                .toArray();
    QCOMPARE(rows.size(), 3);
    const QDateTime published = QDateTime::fromString(
        rows.first().toObject().value(QStringLiteral("publishTime")).toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(published.isValid());
    const qint64 newest = ChinaTime::toSecsSinceEpoch(published.date(), published.time());
    QVERIFY2(newest <= shown, qPrintable(published.toString()));
}

void tst_RestService::smsCodeCountsForItsPhoneOnceAndInTime()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    const QString other = QStringLiteral("13912345678");
    // No code was sent: no digits sign in.
    QCOMPARE(codeOf(stand.smsSignIn(phone, QStringLiteral("123456"))), kWrongCode);
    QVERIFY(stand.service.sentSmsCode(phone).isEmpty());
    // Nor the code sent to another phone.
    QCOMPARE(stand.sendCode(other), 0);
    const QString otherCode = stand.service.sentSmsCode(other);
    QCOMPARE(
        codeOf(stand.resetPassword(phone, otherCode, QStringLiteral("taken-over"))), kWrongCode);
    QVERIFY(stand.service.passwordMatches(phone, RestService::demoPassword()));
    // A code sent to it, past its lifetime, is gone, and the answer says so.
    QCOMPARE(stand.sendCode(phone), 0);
    const QString stale = stand.service.sentSmsCode(phone);
    stand.now += 301;
    const RestAnswer expired = stand.smsSignIn(phone, stale);
    QCOMPARE(codeOf(expired), 1);
    QCOMPARE(messageOf(expired), QStringLiteral("验证码已过期，请重新获取"));
    // Within it, it counts once.
    QCOMPARE(stand.sendCode(phone), 0);
    const QString code = stand.service.sentSmsCode(phone);
    stand.now += 299;
    QCOMPARE(codeOf(stand.resetPassword(phone, code, QStringLiteral("new-pass-1"))), 0);
    QVERIFY(stand.service.passwordMatches(phone, QStringLiteral("new-pass-1")));
    const RestAnswer used = stand.resetPassword(phone, code, QStringLiteral("new-pass-2"));
    QCOMPARE(codeOf(used), 1);
    QCOMPARE(messageOf(used), QStringLiteral("验证码已使用，请重新获取"));
    QCOMPARE(messageOf(stand.smsSignIn(phone, code)), messageOf(used));
    QVERIFY(stand.service.passwordMatches(phone, QStringLiteral("new-pass-1")));
    QCOMPARE(stand.sendCode(phone), 0);
    QVERIFY(!Stand::tokenOf(stand.smsSignIn(phone, stand.service.sentSmsCode(phone))).isEmpty());
}

// Each request draws six digits of its own, and the last one sent is the one that counts.
void tst_RestService::smsCodesAreRandomAndTheLastOneCounts()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    QSet<QString> drawn;
    QString previous;
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(stand.sendCode(phone), 0);
        const QString code = stand.service.sentSmsCode(phone);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch(),
            qPrintable(code));
        if (!previous.isEmpty() && previous != code) {
            const RestAnswer replaced = stand.smsSignIn(phone, previous);
            QCOMPARE(codeOf(replaced), 1);
            QCOMPARE(messageOf(replaced), QStringLiteral("验证码已失效，请输入最新收到的验证码"));
        }
        drawn.insert(code);
        previous = code;
    }
    // Five draws of a million codes are not all one.
    QVERIFY(drawn.size() > 1);
    QVERIFY(!Stand::tokenOf(stand.smsSignIn(phone, previous)).isEmpty());
}

// Nobody's wrong codes spend the code the owner asked for: past the first few, each makes the
// number's next attempt wait twice as long, up to a minute, and the right code still counts
// once it may be tried.
void tst_RestService::wrongCodesSlowDownButNeverSpendTheCode()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    QCOMPARE(stand.sendCode(phone), 0);
    const QString code = stand.service.sentSmsCode(phone);
    for (int failures = 1; failures <= 11; ++failures) {
        const QString guess = QStringLiteral("%1").arg(
            (code.toInt() + failures) % 1000000, 6, 10, QLatin1Char('0'));
        QCOMPARE(codeOf(stand.smsSignIn(phone, guess)), kWrongCode);
        const int wait = failures < 4 ? 0 : std::min(60, 1 << (failures - 4));
        if (wait == 0)
            continue;
        // An attempt before the wait is up is not heard, whatever its code.
        const RestAnswer early = stand.smsSignIn(phone, code);
        QCOMPARE(codeOf(early), 1);
        QCOMPARE(messageOf(early), QStringLiteral("验证码错误次数过多，请%1秒后再试").arg(wait));
        stand.now += wait;
    }
    QVERIFY(!Stand::tokenOf(stand.smsSignIn(phone, code)).isEmpty());
}

// Each way a code fails has its own answer; the client shows the text of any but the plain
// wrong code.
void tst_RestService::smsCodeFailuresSayWhy_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong") << "wrong" << kWrongCode << QStringLiteral("验证码错误");
    QTest::newRow("none sent") << "none" << kWrongCode << QStringLiteral("验证码错误");
    QTest::newRow("expired") << "expired" << 1 << QStringLiteral("验证码已过期，请重新获取");
    QTest::newRow("used") << "used" << 1 << QStringLiteral("验证码已使用，请重新获取");
    QTest::newRow("replaced") << "replaced" << 1
                              << QStringLiteral("验证码已失效，请输入最新收到的验证码");
}

void tst_RestService::smsCodeFailuresSayWhy()
{
    QFETCH(QString, state);
    QFETCH(int, code);
    QFETCH(QString, message);
    Stand stand;
    const QString phone = RestService::demoPhone();
    QString tried = QStringLiteral("000000");
    if (state != QLatin1String("none")) {
        QCOMPARE(stand.sendCode(phone), 0);
        tried = stand.service.sentSmsCode(phone);
    }
    if (state == QLatin1String("wrong"))
        tried = QStringLiteral("%1").arg((tried.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
    else if (state == QLatin1String("expired"))
        stand.now += 301;
    else if (state == QLatin1String("used"))
        QVERIFY(!Stand::tokenOf(stand.smsSignIn(phone, tried)).isEmpty());
    else if (state == QLatin1String("replaced"))
        QCOMPARE(stand.sendCode(phone), 0);
    // Every form that takes a code answers alike.
    for (const RestAnswer &answer :
        { stand.smsSignIn(phone, tried), stand.resetPassword(phone, tried, "taken-over-1") }) {
        QCOMPARE(codeOf(answer), code);
        QCOMPARE(messageOf(answer), message);
    }
    QVERIFY(stand.service.passwordMatches(phone, RestService::demoPassword()));
}

// A stranger asking codes for the owner's number uses up the strangers' codes of the day, never
// those of the devices the owner signed in on.
void tst_RestService::strangersCannotUseUpTheOwnersCodes()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    const QString owner = QStringLiteral("00112233445566778899aabbccddeeff");
    QVERIFY(
        !Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword(), owner)).isEmpty());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(stand.sendCode(phone, QStringLiteral("stranger-%1").arg(i)), 0);
    QCOMPARE(stand.sendCode(phone, QStringLiteral("stranger-5")), kDailyLimit);
    QCOMPARE(stand.sendCode(phone), kDailyLimit);
    // The owner's device has the day's codes still, and the number no more than that.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(stand.sendCode(phone, owner), 0);
    QCOMPARE(stand.sendCode(phone, owner), kDailyLimit);
    // A new China-time day starts afresh.
    stand.now += 24 * 3600;
    QCOMPARE(stand.sendCode(phone), 0);
}

// Strangers asking codes for as many numbers as a day allows them take none of the codes of the
// owner's devices, nor another holder's numbers; the peers whose user cannot be told get a small
// share, and once every place is taken, a holder holding fewer still gets its number.
void tst_RestService::strangersNumbersLeaveTheOwnersCodes()
{
    constexpr qint64 now = 1700000000;
    const SmsCodeBook::Rules rules;
    SmsCodeBook book { rules };
    const auto askAll = [&book](const QString &holder, int first, int count) {
        int sent = 0;
        for (int i = first; i < first + count; ++i)
            sent += book.issue(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                        QStringLiteral("stranger"), holder, false, now, nullptr)
                == SmsCodeBook::Issue::Sent;
        return sent;
    };
    const QString stranger = QStringLiteral("user 1001");
    QCOMPARE(askAll(stranger, 0, rules.numbersADay), rules.numbersADay / 2);
    const QString phone = RestService::demoPhone();
    QCOMPARE(book.issue(phone, QStringLiteral("stranger"), stranger, false, now, nullptr),
        SmsCodeBook::Issue::NoNumbersLeft);
    QString code;
    QCOMPARE(book.issue(phone, kOwnerDevice, stranger, true, now, &code), SmsCodeBook::Issue::Sent);
    QCOMPARE(book.take(phone, kOwnerDevice, code, now + 1), SmsCodeBook::Take::Taken);
    QCOMPARE(askAll(ConnectionBudget::unknownUser(), rules.numbersADay, rules.numbersADay),
        rules.numbersADay / HolderShares::kUnknownUserPart);
    // Another holder takes what is left, then the largest's oldest until the two hold alike;
    // then a holder holding fewer than the largest still has its number.
    const int unknownShare = rules.numbersADay / HolderShares::kUnknownUserPart;
    QCOMPARE(askAll(QStringLiteral("user 1002"), 2 * rules.numbersADay, rules.numbersADay),
        (rules.numbersADay - unknownShare) / 2);
    const QString owner = QStringLiteral("user 1000");
    QCOMPARE(book.issue(phone, QStringLiteral("owner's new device"), owner, false, now, &code),
        SmsCodeBook::Issue::Sent);
    QCOMPARE(book.take(phone, QStringLiteral("owner's new device"), code, now + 1),
        SmsCodeBook::Take::Taken);
    QCOMPARE(book.issue(QStringLiteral("13712345678"), QStringLiteral("owner's new device"), owner,
                 false, now, nullptr),
        SmsCodeBook::Issue::Sent);
    // Another day, other numbers.
    QCOMPARE(book.issue(QStringLiteral("13712345678"), QStringLiteral("stranger"), stranger, false,
                 now + 24 * 3600, nullptr),
        SmsCodeBook::Issue::Sent);
}

// Another machine user asking codes for the owner's number from new devices, then for a hundred
// thousand numbers on one token, uses up its own codes and numbers of the day only: the owner's
// new device still gets a code for its own number and for a fresh one, and what the server keeps
// and writes stays bounded by the stranger's share.
void tst_RestService::anotherHoldersCodesLeaveTheOwnersNewDevice()
{
    Stand stand;
    ServerLog log;
    const QString phone = RestService::demoPhone();
    const QString stranger = QStringLiteral("user 1001");
    const QString owner = QStringLiteral("user 1000");
    for (int i = 0; i < 5; ++i)
        QCOMPARE(stand.sendCode(phone, QStringLiteral("stranger-%1").arg(i), stranger), 0);
    QCOMPARE(stand.sendCode(phone, QStringLiteral("stranger-5"), stranger), kDailyLimit);

    const qint64 heapBefore = liveHeapBytes();
    const int linesBefore = log.lines().size();
    const QString token = stand.clientToken(QStringLiteral("stranger-flood"), stranger);
    QVERIFY(!token.isEmpty());
    const int numbers = 100001;
    int sent = 0;
    for (int i = 0; i < numbers; ++i) {
        const RestAnswer answer = stand.post(QStringLiteral("/user/account/sendPhoneVerifyCode"),
            { { "phoneNum", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')) },
                { "status", 5 } },
            token, stranger);
        sent += codeOf(answer) == 0;
    }
    const int share = RestServiceConfig().smsNumbersADay / 2;
    // The owner's number was one of the stranger's numbers already.
    QCOMPARE(sent, share - 1);

    // The owner's new device (no account signed in on it) signs in with its code, and gets one
    // for a fresh number (a registration's).
    const QString device = QStringLiteral("owner-new-device");
    QCOMPARE(stand.sendCode(phone, device, owner), 0);
    QVERIFY(!Stand::tokenOf(stand.smsSignIn(phone, stand.service.sentSmsCode(phone), device, owner))
                 .isEmpty());
    QCOMPARE(stand.sendCode(QStringLiteral("13712345678"), device, owner), 0);

    // A code's line for each of the stranger's numbers, the first refusal, and no more.
    const QStringList lines = log.lines().mid(linesBefore);
    QVERIFY2(lines.size() <= share + 8, qPrintable(QString::number(lines.size())));
    qint64 logged = 0;
    for (const QString &line : lines)
        logged += line.size();
    QVERIFY2(logged < 64 * share, qPrintable(QString::number(logged)));
    // Some hundred bytes a number kept, where the hundred thousand numbers took 29 MB.
    const qint64 grown = liveHeapBytes() - heapBefore;
    QVERIFY2(grown < 4 << 20, qPrintable(QString::number(grown)));
}

void tst_RestService::othersCodesAndGuessesLeaveTheOwnersCode_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("SMS sign-in") << false;
    QTest::newRow("password reset") << true;
}

// Whoever else asks for codes of the owner's number and guesses at codes, the code the owner's
// device asked for is taken from that device at once; from any other device it counts for nothing.
void tst_RestService::othersCodesAndGuessesLeaveTheOwnersCode()
{
    QFETCH(bool, reset);
    Stand stand;
    const QString phone = RestService::demoPhone();
    const QString stranger = QStringLiteral("ffeeddccbbaa99887766554433221100");
    QCOMPARE(stand.sendCode(phone, kOwnerDevice), 0);
    const QString code = stand.service.sentSmsCode(phone);
    const auto other = [&code](int i) {
        return QStringLiteral("%1").arg((code.toInt() + i) % 1000000, 6, 10, QLatin1Char('0'));
    };
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(stand.sendCode(phone, stranger), 0);
    for (int i = 1; i <= 6; ++i) {
        stand.smsSignIn(phone, other(i), stranger);
        QCOMPARE(
            codeOf(stand.smsSignIn(phone, code, QStringLiteral("device-%1").arg(i))), kWrongCode);
        QCOMPARE(codeOf(stand.smsSignIn(phone, code)), kWrongCode);
    }
    // The stranger's own guesses slow the stranger down...
    QVERIFY(messageOf(stand.smsSignIn(phone, code, stranger))
                .startsWith(QStringLiteral("验证码错误次数过多")));
    // ...and nobody else.
    if (reset) {
        QCOMPARE(
            codeOf(stand.resetPassword(phone, code, QStringLiteral("owners-new-1"), kOwnerDevice)),
            0);
        QVERIFY(stand.service.passwordMatches(phone, QStringLiteral("owners-new-1")));
    } else {
        QVERIFY(!Stand::tokenOf(stand.smsSignIn(phone, code, kOwnerDevice)).isEmpty());
    }
}

void tst_RestService::refreshTokensRenewOnceAndExpire()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    const RestAnswer signedIn = stand.passwordSignIn(phone, RestService::demoPassword());
    const QString first = Stand::tokenOf(signedIn, "refresh_token");
    QVERIFY(!first.isEmpty());
    const auto renew = [&stand, &phone](const QString &refresh) {
        return stand.grant(QStringLiteral("refresh_token"),
            { { "username", phone }, { "refresh_token", refresh } });
    };
    const RestAnswer renewed = renew(first);
    const QString second = Stand::tokenOf(renewed, "refresh_token");
    QVERIFY(!Stand::tokenOf(renewed).isEmpty());
    QVERIFY(!second.isEmpty() && second != first);
    // The used one is spent.
    QCOMPARE(codeOf(renew(first)), kSignInEnded);
    // The new one lives 30 days.
    stand.now += 30 * 24 * 3600 + 1;
    QCOMPARE(codeOf(renew(second)), kSignInEnded);
}

void tst_RestService::wrongPasswordsSlowDownOnlyTheirPath_data()
{
    QTest::addColumn<QString>("guessedAt");
    QTest::newRow("token endpoint") << QStringLiteral("/auth/oauth/token");
    QTest::newRow("stand-in authorisation page")
        << QStringLiteral("/stand-in/third-party/authorize");
    QTest::newRow("stand-in QR confirmation") << QStringLiteral("/stand-in/qr/confirm");
}

// Anyone may guess: past the first few, each wrong password makes the next attempt at that path
// wait twice as long, up to a minute, and never locks the owner out for longer; the other paths
// are not slowed at all, and the right password starts the count again.
void tst_RestService::wrongPasswordsSlowDownOnlyTheirPath()
{
    QFETCH(QString, guessedAt);
    Stand stand;
    const QString right = RestService::demoPassword();
    const QString tooSoon = QStringLiteral("密码错误次数过多，请%1秒后再试");
    const QStringList paths { QStringLiteral("/auth/oauth/token"),
        QStringLiteral("/stand-in/third-party/authorize"), QStringLiteral("/stand-in/qr/confirm") };
    for (int failures = 1; failures <= 12; ++failures) {
        QCOMPARE(codeOf(stand.tryPassword(guessedAt, QStringLiteral("guess-%1").arg(failures))), 1);
        const int wait = failures < 4 ? 0 : std::min(60, 1 << (failures - 4));
        if (wait == 0)
            continue;
        const RestAnswer early = stand.tryPassword(guessedAt, right);
        QCOMPARE(codeOf(early), 1);
        QCOMPARE(messageOf(early), tooSoon.arg(wait));
        stand.now += wait;
    }
    for (const QString &path : paths) {
        if (path != guessedAt)
            QCOMPARE(codeOf(stand.tryPassword(path, right)), 0);
    }
    QCOMPARE(codeOf(stand.tryPassword(guessedAt, right)), 0);
    // Counted afresh: the next three wrong ones cost nothing.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(messageOf(stand.tryPassword(guessedAt, QStringLiteral("again"))),
            QStringLiteral("账号或密码错误"));
    QCOMPARE(codeOf(stand.tryPassword(guessedAt, right)), 0);
}

void tst_RestService::strangersWrongPasswordsLeaveTheOwnersDeviceIn_data()
{
    wrongPasswordsSlowDownOnlyTheirPath_data();
}

// Wrong passwords from devices the account never signed in on slow all such devices down
// together, never the owner's device: its right password is taken at once, however many guesses
// came before.
void tst_RestService::strangersWrongPasswordsLeaveTheOwnersDeviceIn()
{
    QFETCH(QString, guessedAt);
    Stand stand;
    const QString right = RestService::demoPassword();
    QVERIFY(!Stand::tokenOf(stand.passwordSignIn(RestService::demoPhone(), right, kOwnerDevice))
                 .isEmpty());
    for (int i = 0; i < 8; ++i) {
        const QString stranger = i % 3 == 0 ? QString() : QStringLiteral("stranger-%1").arg(i);
        QCOMPARE(
            codeOf(stand.tryPassword(guessedAt, QStringLiteral("guess-%1").arg(i), stranger)), 1);
    }
    QVERIFY(messageOf(stand.tryPassword(guessedAt, right, QStringLiteral("stranger-new")))
                .startsWith(QStringLiteral("密码错误次数过多")));
    QCOMPARE(codeOf(stand.tryPassword(guessedAt, right, kOwnerDevice)), 0);
    // The owner's device counts its own wrong ones: the first few cost it nothing.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(messageOf(stand.tryPassword(guessedAt, QStringLiteral("typo"), kOwnerDevice)),
            QStringLiteral("账号或密码错误"));
    QCOMPARE(codeOf(stand.tryPassword(guessedAt, right, kOwnerDevice)), 0);
}

// A right password is never refused for the checks still under way beside it, nor for another
// client's guesses (another machine user's, another address's), though it comes from a device
// the account never signed in on: only answered wrong passwords count, each client's apart. And
// guesses sent together are not all checked before the first is answered: the guesser stays
// slowed down.
void tst_RestService::onlyAnsweredWrongPasswordsCount()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    const QString right = RestService::demoPassword();
    const auto atOnce = [&stand, &phone](int count, const QString &password,
                            const QString &devicePrefix, const QString &holder) {
        std::vector<RestAnswer> answers;
        answers.resize(size_t(count));
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                answers[size_t(i)] = stand.passwordSignIn(
                    phone, password, devicePrefix + QString::number(i), holder);
            });
        for (std::thread &thread : threads)
            thread.join();
        return answers;
    };

    // New devices of one client sign in together: none is kept out by the others' checks.
    for (const RestAnswer &answer : atOnce(12, right, QStringLiteral("new-"), "owner"))
        QCOMPARE(messageOf(answer), QStringLiteral("ok"));

    // A stranger guesses, many at once, while the owner signs in on a new device of its own.
    std::vector<RestAnswer> guesses;
    std::thread stranger(
        [&] { guesses = atOnce(12, QStringLiteral("guess"), "stranger-", "nobody"); });
    for (int i = 0; i < 5; ++i)
        QCOMPARE(
            messageOf(stand.passwordSignIn(phone, right, QStringLiteral("owners-new"), "owner")),
            QStringLiteral("ok"));
    stranger.join();
    const auto told = [&guesses](const QString &start) {
        return std::count_if(guesses.cbegin(), guesses.cend(),
            [&start](const RestAnswer &answer) { return messageOf(answer).startsWith(start); });
    };
    // Four guesses were answered; the others had to wait, and then came too soon.
    QCOMPARE(told(QStringLiteral("账号或密码错误")), AttemptThrottle::kFreeFailures);
    QCOMPARE(told(QStringLiteral("密码错误次数过多")), 12 - AttemptThrottle::kFreeFailures);
    QVERIFY(messageOf(stand.passwordSignIn(phone, right, QStringLiteral("stranger-new"), "nobody"))
                .startsWith(QStringLiteral("密码错误次数过多")));
    QCOMPARE(messageOf(stand.passwordSignIn(phone, right, QStringLiteral("owners-next"), "owner")),
        QStringLiteral("ok"));
}

void tst_RestService::numbersOutOfTheirRangeAreBadParameters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    const QString ipo = QStringLiteral("/info-briefing/NewStockCenter/getData");
    const QString news = QStringLiteral("/info-news/info/qryNews");
    const QString roll = QStringLiteral("/info-news/info/qryRollNews");
    const QString details = QStringLiteral("/info-briefing/MarginFinancing/StockKLine");
    const QString top = QStringLiteral("/info-briefing/MarginFinancing/TrademarketTop");
    QTest::newRow("page 1e300") << ipo << QByteArray(R"({"pageNo":1e300})");
    QTest::newRow("page 2^63") << ipo << QByteArray(R"({"pageNo":9223372036854775808})");
    QTest::newRow("page -2^63") << ipo << QByteArray(R"({"pageNo":-9223372036854775808})");
    QTest::newRow("page one above int") << ipo << QByteArray(R"({"pageNo":2147483648})");
    QTest::newRow("page one below int") << ipo << QByteArray(R"({"pageNo":-2147483649})");
    QTest::newRow("page not whole") << ipo << QByteArray(R"({"pageNo":1.5})");
    QTest::newRow("page size as long text") << ipo << QByteArray(R"({"pageSize":"99999999999"})");
    QTest::newRow("page type as a word") << ipo << QByteArray(R"({"type":"all"})");
    QTest::newRow("news page size 1e300")
        << news << QByteArray(R"({"relateCode":"0101600000","pageSize":1e300})");
    QTest::newRow("news kind 2^64")
        << news << QByteArray(R"({"relateCode":"0101600000","infoType":18446744073709551616})");
    QTest::newRow("rolling news page size -1e300") << roll << QByteArray(R"({"pageSize":-1e300})");
    QTest::newRow("margin offset 1e19")
        << details << QByteArray(R"({"securitycode":"0101600000","start":1e19})");
    QTest::newRow("margin ranking type 1e300") << top << QByteArray(R"({"type":1e300})");
    // Beyond any double: the parser takes none of the body, which is no reason to answer from
    // the defaults.
    QTest::newRow("page 1e999") << ipo << QByteArray(R"({"pageNo":1e999})");
    QTest::newRow("news page size -1e999")
        << news << QByteArray(R"({"relateCode":"0101600000","pageSize":-1e999})");
}

// Refused as a bad request, not clamped into something else, and never undefined.
void tst_RestService::numbersOutOfTheirRangeAreBadParameters()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    Stand stand;
    const RestAnswer answer = stand.postRaw(path, body, stand.clientToken());
    QCOMPARE(answer.status, 400);
    QCOMPARE(codeOf(answer), 400);
    QCOMPARE(bodyOf(answer).value(QStringLiteral("success")).toBool(true), false);
}

void tst_RestService::bodiesAreReadAsTheirPathsContentOrRefused_data()
{
    QTest::addColumn<bool>("form"); // sent to the token endpoint, else to every path taking JSON
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // how the answer's "msg" starts, when refused

    const QByteArray json = "application/json";
    const QByteArray form = "application/x-www-form-urlencoded";
    const QString notJson = QStringLiteral("请求体不是有效的 JSON：");
    const QString notForm = QStringLiteral("请求体不是有效的表单：");
    QTest::newRow("truncated") << false << json << QByteArray(R"({"pageNo":1,"pageSize")") << 400
                               << notJson;
    QTest::newRow("cut inside a text")
        << false << json << QByteArray(R"({"phoneNum":"1380000)") << 400 << notJson;
    QTest::newRow("trailing junk")
        << false << json << QByteArray(R"({"pageNo":1} x)") << 400 << notJson;
    QTest::newRow("a second object") << false << json << QByteArray("{}{}") << 400 << notJson;
    QTest::newRow("trailing comma")
        << false << json << QByteArray(R"({"pageNo":1,})") << 400 << notJson;
    QTest::newRow("trailing comma in a list")
        << false << json << QByteArray(R"({"codes":["a",]})") << 400 << notJson;
    QTest::newRow("garbage") << false << json << QByteArray("hello") << 400 << notJson;
    QTest::newRow("blanks alone") << false << json << QByteArray(" \r\n") << 400 << notJson;
    QTest::newRow("bytes that are no UTF-8")
        << false << json << QByteArray("{\"phoneNum\":\"\xff\xfe\"}") << 400 << notJson;
    QTest::newRow("nested beyond the reader's depth")
        << false << json << QByteArray(2000, '[') + QByteArray(2000, ']') << 400 << notJson;
    QTest::newRow("a list, not an object") << false << json << QByteArray(R"(["pageNo",1])") << 400
                                           << QStringLiteral("请求体不是 JSON 对象");
    QTest::newRow("a number that is only its sign")
        << false << json << QByteArray(R"({"pageNo":-})") << 400 << QStringLiteral("参数错误");
    QTest::newRow("a number beyond any double")
        << false << json << QByteArray(R"({"pageNo":1e999})") << 400 << QStringLiteral("参数错误");
    // Read by its last, a key sent twice could be checked by its first before it came here.
    const QString twice = QStringLiteral("请求体的同一 JSON 对象中有重复的键");
    QTest::newRow("a key twice") << false << json
                                 << QByteArray(R"({"pageNo":1,"pageSize":20,"pageNo":2})") << 400
                                 << twice;
    QTest::newRow("a key twice, once escaped")
        << false << json << QByteArray(R"({"phoneNum":"1","phone\u004eum":"2"})") << 400 << twice;
    QTest::newRow("a key twice in a nested object")
        << false << json << QByteArray(R"({"codes":[{"code":"600000","code":"000001"}]})") << 400
        << twice;
    QTest::newRow("a form where JSON is taken")
        << false << form << QByteArray("pageNo=1") << 415
        << QStringLiteral("不支持的请求格式，请以 JSON 发送");
    QTest::newRow("plain text where JSON is taken")
        << false << QByteArray("text/plain") << QByteArray("{}") << 415
        << QStringLiteral("不支持的请求格式，请以 JSON 发送");
    QTest::newRow("JSON where a form is taken")
        << true << json << QByteArray(R"({"grant_type":"client_credentials"})") << 415
        << QStringLiteral("不支持的请求格式，请以表单发送");
    QTest::newRow("a form's escape of no hexadecimal digits")
        << true << form << QByteArray("grant_type=client_credentials&GUID=%zz") << 400 << notForm;
    QTest::newRow("a form's escape cut short")
        << true << form << QByteArray("grant_type=client_credentials&GUID=ab%4") << 400 << notForm;
    QTest::newRow("a form of bytes that are no UTF-8")
        << true << form << QByteArray("grant_type=client_credentials&GUID=%ff%fe") << 400
        << notForm;
    const QString formTwice = QStringLiteral("请求体的表单中有重复的键");
    QTest::newRow("a form's key twice")
        << true << form
        << QByteArray("grant_type=password&username=13800000002&username=13800000001") << 400
        << formTwice;
    QTest::newRow("a form's key twice, once escaped")
        << true << form << QByteArray("grant_type=client_credentials&GUID=a&%47UID=b") << 400
        << formTwice;

    // What is read as the path's content is answered as before.
    QTest::newRow("no body") << false << json << QByteArray() << 200 << QString();
    QTest::newRow("JSON with a charset") << false << QByteArray("Application/JSON; charset=utf-8")
                                         << QByteArray("{}") << 200 << QString();
    QTest::newRow("JSON without a content type")
        << false << QByteArray() << QByteArray(R"({"pageNo":1})") << 200 << QString();
    QTest::newRow("one key in two objects, and colons and quotes in texts")
        << false << json << QByteArray(R"({"a":{"k":"x:\":"},"b":[{"k":":"}],"k":"{\"k\":1}"})")
        << 200 << QString();
    QTest::newRow("a form") << true << form << QByteArray("grant_type=client_credentials&GUID=%41")
                            << 200 << QString();
    QTest::newRow("a form without a content type")
        << true << QByteArray() << QByteArray("grant_type=client_credentials") << 200 << QString();
}

// A body is read as the content its path takes, a form at the token endpoint and JSON
// everywhere else, or refused at once with the reason: never taken for an empty request and
// answered from defaults.
void tst_RestService::bodiesAreReadAsTheirPathsContentOrRefused()
{
    QFETCH(bool, form);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, reason);
    Stand stand;
    const QByteArray bearer = "Bearer " + stand.clientToken().toUtf8();
    const QStringList paths = form
        ? QStringList { QStringLiteral("/auth/oauth/token") }
        : QStringList {
              QStringLiteral("/user/login/loginInfo"),
              QStringLiteral("/user/account/doFinishResigter"),
              QStringLiteral("/user/account/sendPhoneVerifyCode"),
              QStringLiteral("/user/account/modifyAccountInfo"),
              QStringLiteral("/user/account/getAccountScanToken"),
              QStringLiteral("/user/account/getAccountByToken"),
              QStringLiteral("/jlls/circle/getCircleById"),
              QStringLiteral("/quote/getMarketQuotation?action=getLiveExList&type=1"),
              QStringLiteral("/stand-in/qr/confirm"),
              QStringLiteral("/stand-in/third-party/authorize"),
              QStringLiteral("/burypoint/postBuryPointInfo"),
              QStringLiteral("/info-news/info/qryNews"),
              QStringLiteral("/info-news/info/qryRollNews"),
              QStringLiteral("/market/stockDraught/getRealTimeLimitData"),
              QStringLiteral("/market/stockDraught"),
              QStringLiteral("/info-briefing/MarginFinancing/TrademarketGlance"),
              QStringLiteral("/info-briefing/MarginFinancing/TrademarketTop"),
              QStringLiteral("/info-briefing/MarginFinancing/StockTrend"),
              QStringLiteral("/info-briefing/MarginFinancing/StockKLine"),
              QStringLiteral("/info-briefing/NewStockCenter/getData"),
          };
    for (const QString &path : paths) {
        const RestAnswer answer
            = stand.send(path, contentType, form ? Stand::clientAuthorization() : bearer, body);
        QVERIFY2(answer.status == status,
            qPrintable(QStringLiteral("%1: %2 %3")
                           .arg(path)
                           .arg(answer.status)
                           .arg(QString::fromUtf8(answer.body))));
        if (status == 200)
            continue;
        QCOMPARE(codeOf(answer), status);
        QVERIFY2(messageOf(answer).startsWith(reason), qPrintable(path + ": " + messageOf(answer)));
    }
}

// Each sign-in opens a session with a ticket of its own; renewing the tokens keeps it, and it
// ends with the session's last refresh token.
void tst_RestService::sessionTicketsAreRandomAndLastWithTheSession()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    const RestAnswer first = stand.passwordSignIn(phone, RestService::demoPassword());
    const RestAnswer second = stand.passwordSignIn(phone, RestService::demoPassword());
    const AccountTicket ticket = stand.ticketOf(Stand::tokenOf(first));
    const AccountTicket other = stand.ticketOf(Stand::tokenOf(second));
    QVERIFY(ticket.vtTicket.size() >= 16);
    QVERIFY(ticket.sTicket.size() >= 16);
    QVERIFY(ticket.vtTicket != other.vtTicket);
    QVERIFY(ticket.sTicket != other.sTicket);
    // Nothing of the account shows in it.
    const QByteArray bytes(ticket.vtTicket.data(), int(ticket.vtTicket.size()));
    QVERIFY(!bytes.contains(QByteArray::number(RestService::demoAccountId())));

    ServerData &data = *stand.service.data();
    QCOMPARE(data.ticketAccount(ticket, stand.now), RestService::demoAccountId());
    QCOMPARE(data.ticketAccount(other, stand.now), RestService::demoAccountId());

    // A renewal late in the session keeps its ticket, and carries it on.
    stand.now += 29 * 24 * 3600;
    const RestAnswer renewed = stand.renew(Stand::tokenOf(first, "refresh_token"));
    QVERIFY(stand.ticketOf(Stand::tokenOf(renewed)) == ticket);
    stand.now += 2 * 24 * 3600;
    QCOMPARE(data.ticketAccount(ticket, stand.now), RestService::demoAccountId());
    QCOMPARE(data.ticketAccount(other, stand.now), 0);
    // Unrenewed, it ends with its last refresh token.
    stand.now += 29 * 24 * 3600;
    QCOMPARE(data.ticketAccount(ticket, stand.now), 0);
    QVERIFY(Stand::tokenOf(stand.renew(Stand::tokenOf(renewed, "refresh_token"))).isEmpty());
}

// Accounts (with their passwords, as digests only) and sessions live in the data file.
void tst_RestService::accountsAndSessionsOutliveARestart()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString phone = RestService::demoPhone();
    const QString changed = QStringLiteral("changed-pass-9");
    AccountTicket ticket;
    {
        auto data = std::make_shared<ServerData>();
        QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
        Stand stand(data);
        QCOMPARE(stand.sendCode(phone), 0);
        QCOMPARE(codeOf(stand.resetPassword(phone, stand.service.sentSmsCode(phone), changed)), 0);
        ticket = stand.ticketOf(Stand::tokenOf(stand.passwordSignIn(phone, changed)));
    }
    QFile file(QDir(folder.path()).filePath(ServerData::fileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(!stored.contains(changed.toUtf8()));
    QVERIFY(!stored.contains(QByteArray(ticket.vtTicket.data(), int(ticket.vtTicket.size()))));
    QVERIFY(!stored.contains(ticket.sTicket.toUtf8()));

    auto data = std::make_shared<ServerData>();
    QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
    Stand stand(data);
    QCOMPARE(data->ticketAccount(ticket, stand.now), RestService::demoAccountId());
    QVERIFY(Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword())).isEmpty());
    QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, changed)).isEmpty());
    QCOMPARE(data->accounts().size(), 1);
}

void tst_RestService::sessionTokensOutliveARestart_data()
{
    QTest::addColumn<bool>("bySmsCode");
    QTest::newRow("password sign-in") << false;
    QTest::newRow("SMS code sign-in") << true;
}

// A session's refresh and access tokens are kept with it: after a restart the automatic sign-in
// renews with the refresh token, and the access token still opens the sign-in information and
// the message-push subscription, of the same session. The file holds none of them, nor the
// ticket, in the clear.
void tst_RestService::sessionTokensOutliveARestart()
{
    QFETCH(bool, bySmsCode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto opened = [&folder] {
        auto data = std::make_shared<ServerData>();
        return data->open(folder.path()) ? data : nullptr;
    };
    const QString phone = RestService::demoPhone();
    qint64 now = 0;
    QString access;
    QString refresh;
    AccountTicket ticket;
    {
        Stand stand(opened());
        RestAnswer signedIn;
        if (bySmsCode) {
            QCOMPARE(stand.sendCode(phone, kOwnerDevice), 0);
            signedIn = stand.smsSignIn(phone, stand.service.sentSmsCode(phone), kOwnerDevice);
        } else {
            signedIn = stand.passwordSignIn(phone, RestService::demoPassword(), kOwnerDevice);
        }
        access = Stand::tokenOf(signedIn);
        refresh = Stand::tokenOf(signedIn, "refresh_token");
        QVERIFY(!access.isEmpty() && !refresh.isEmpty());
        ticket = stand.ticketOf(access);
        QVERIFY(!ticket.sTicket.isEmpty());
        now = stand.now;
    }
    QFile file(QDir(folder.path()).filePath(ServerData::fileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    for (const QByteArray &secret : { access.toUtf8(), refresh.toUtf8(), ticket.sTicket.toUtf8(),
             QByteArray(ticket.vtTicket.data(), int(ticket.vtTicket.size())) })
        QVERIFY(!stored.contains(secret));

    QString renewedRefresh;
    {
        Stand stand(opened());
        stand.now = now + 600;
        QCOMPARE(stand.service.accountOfToken(access), RestService::demoAccountId());
        QVERIFY(stand.ticketOf(access) == ticket);
        const RestAnswer renewed = stand.renew(refresh);
        QCOMPARE(codeOf(renewed), 0);
        QVERIFY(stand.ticketOf(Stand::tokenOf(renewed)) == ticket);
        renewedRefresh = Stand::tokenOf(renewed, "refresh_token");
        // A refresh token still renews once.
        QCOMPARE(messageOf(stand.renew(refresh)), QStringLiteral("登录已过期，请重新登录"));
    }

    // The renewed one is what the next start signs in with; a reset ends it, and the tokens.
    Stand stand(opened());
    stand.now = now + 1200;
    const RestAnswer again = stand.renew(renewedRefresh);
    QCOMPARE(codeOf(again), 0);
    QCOMPARE(stand.sendCode(phone, kOwnerDevice), 0);
    QCOMPARE(codeOf(stand.resetPassword(phone, stand.service.sentSmsCode(phone),
                 QStringLiteral("after-reset-2"), kOwnerDevice)),
        0);
    QCOMPARE(stand.service.accountOfToken(access), 0);
    QCOMPARE(stand.service.accountOfToken(Stand::tokenOf(again)), 0);
    QCOMPARE(messageOf(stand.renew(Stand::tokenOf(again, "refresh_token"))),
        QStringLiteral("登录已过期，请重新登录"));
}

// A data file of an earlier version, whose sessions kept their tickets alone, opens: its
// sessions hold, and its sign-ins keep their tokens from then on.
void tst_RestService::dataFilesOfEarlierVersionsOpen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const qint64 now = 1700000000;
    const AccountTicket ticket = ServerData().openSession(1, now, now + 10);
    {
        ServerData data;
        QVERIFY(data.open(folder.path()));
        QVERIFY(data.addSession(RestService::demoAccountId(), ticket, now + 3600));
    }
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(folder.path()).filePath(ServerData::fileName()));
    QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
    for (const char *statement : { "DROP TABLE accessTokens", "DROP INDEX sessionsByRefresh",
             "ALTER TABLE sessions DROP COLUMN refreshDigest",
             "ALTER TABLE sessions DROP COLUMN sealedTicket" })
        QVERIFY2(sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK,
            sqlite3_errmsg(db));
    sqlite3_close(db);

    QString refresh;
    {
        auto data = std::make_shared<ServerData>();
        QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
        QCOMPARE(data->ticketAccount(ticket, now), RestService::demoAccountId());
        Stand stand(data);
        refresh = Stand::tokenOf(
            stand.passwordSignIn(RestService::demoPhone(), RestService::demoPassword()),
            "refresh_token");
        QVERIFY(!refresh.isEmpty());
    }
    auto data = std::make_shared<ServerData>();
    QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
    QCOMPARE(data->ticketAccount(ticket, now), RestService::demoAccountId());
    Stand stand(data);
    QVERIFY(!Stand::tokenOf(stand.renew(refresh)).isEmpty());
}

// The devices an account signed in on are kept with it (as digests): after a restart, strangers'
// guesses at every sign-in path, their code requests and their tokens leave the owner's device
// what it had before.
void tst_RestService::ownersDeviceKeepsItsStandingAfterARestart()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString phone = RestService::demoPhone();
    const QString right = RestService::demoPassword();
    const auto opened = [&folder] {
        auto data = std::make_shared<ServerData>();
        return data->open(folder.path()) ? data : nullptr;
    };
    {
        Stand stand(opened());
        QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, right, kOwnerDevice)).isEmpty());
    }
    QFile file(QDir(folder.path()).filePath(ServerData::fileName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(kOwnerDevice.toUtf8()));

    {
        Stand stand(opened());
        for (const QString &path :
            { QStringLiteral("/auth/oauth/token"), QStringLiteral("/stand-in/qr/confirm"),
                QStringLiteral("/stand-in/third-party/authorize") }) {
            for (int i = 0; i < 5; ++i)
                QCOMPARE(codeOf(stand.tryPassword(path, QStringLiteral("guess-%1").arg(i),
                             QStringLiteral("stranger-%1").arg(i))),
                    1);
            QVERIFY2(messageOf(stand.tryPassword(path, right, QStringLiteral("stranger-new")))
                         .startsWith(QStringLiteral("密码错误次数过多")),
                qPrintable(path));
            QVERIFY2(codeOf(stand.tryPassword(path, right, kOwnerDevice)) == 0, qPrintable(path));
        }
    }

    Stand stand(opened(), [](RestServiceConfig &config) {
        config.clientTokens = 8; // a client takes half
        config.scanTokens = 4;
    });
    const QString stranger = stand.clientToken(QStringLiteral("stranger"));
    const auto strangersCode = [&] {
        return codeOf(stand.post(QStringLiteral("/user/account/sendPhoneVerifyCode"),
            { { "phoneNum", phone }, { "status", 5 } }, stranger));
    };
    const auto strangersScan = [&] {
        return Stand::tokenOf(
            stand.post(QStringLiteral("/user/account/getAccountScanToken"), {}, stranger), "token");
    };
    for (int i = 0; i < 5; ++i)
        QCOMPARE(strangersCode(), 0);
    QCOMPARE(strangersCode(), kDailyLimit);
    QCOMPARE(stand.sendCode(phone, kOwnerDevice), 0);
    for (int i = 0; i < 2; ++i)
        QVERIFY(!strangersScan().isEmpty());
    QVERIFY(strangersScan().isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!stand.clientToken(QStringLiteral("stranger-%1").arg(i)).isEmpty());
    QVERIFY(stand.clientToken(QStringLiteral("stranger-new")).isEmpty());
    QVERIFY(!stand.scanToken(kOwnerDevice).isEmpty());

    // An account keeps its latest few devices, not every one it ever signed in on.
    ServerData &data = *stand.service.data();
    const int bound = RestService::kKnownDevicesPerAccount;
    for (int i = 0; i <= bound; ++i)
        QVERIFY(data.rememberDevice(42, QStringLiteral("device-%1").arg(i), stand.now, bound));
    const QStringList kept = data.knownDevices().value(42);
    QCOMPARE(kept.size(), bound);
    QCOMPARE(kept.constFirst(), ServerData::deviceDigest(QStringLiteral("device-1")));
    QCOMPARE(kept.constLast(), ServerData::deviceDigest(QStringLiteral("device-%1").arg(bound)));
}

void tst_RestService::accountIdGrantOnlyForTheScanningDevice()
{
    Stand stand;
    const QString device = QStringLiteral("00112233445566778899aabbccddeeff");
    const QString other = QStringLiteral("ffeeddccbbaa99887766554433221100");
    const QString scan = Stand::tokenOf(
        stand.post(QStringLiteral("/user/account/getAccountScanToken"),
            { { "time", "1" }, { "unionCode", "u" }, { "type", 1 } }, stand.clientToken(device)),
        "token");
    QVERIFY(!scan.isEmpty());
    QCOMPARE(codeOf(stand.post(QStringLiteral("/stand-in/qr/confirm"),
                 { { "token", scan }, { "phoneNum", RestService::demoPhone() },
                     { "password", RestService::demoPassword() } })),
        0);
    const auto signIn = [&stand](const QString &guid) {
        return Stand::tokenOf(stand.grant(QStringLiteral("account_id"),
            { { "account_id", QString::number(RestService::demoAccountId()) }, { "GUID", guid } }));
    };
    QVERIFY(signIn(other).isEmpty());
    QVERIFY(signIn(QString()).isEmpty());
    QVERIFY(!signIn(device).isEmpty());
    QVERIFY(signIn(device).isEmpty()); // once
}

// Each scan token's line names the device that asked for it, so that nobody confirms a
// stranger's token for the owner's; the tokens that anybody may ask for by the thousand are
// written once a minute and counted, those of the account's own devices each. Every SMS code is
// written, a second one for the same number within the minute too: it is the one the form then
// takes.
void tst_RestService::logNamesTheAskingDeviceAndSumsUpStrangers()
{
    Stand stand;
    stand.service.refusals().flush();
    const QString phone = RestService::demoPhone();
    QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword(), kOwnerDevice))
                 .isEmpty());
    ServerLog log;
    const auto named = [](const QString &guid) -> QString {
        return QStringLiteral("device ") + ServerData::deviceDigest(guid).left(8);
    };
    QStringList strangers;
    for (int i = 0; i < 3; ++i) {
        const QString stranger = QStringLiteral("stranger-%1").arg(i);
        strangers << stand.scanToken(stranger);
        QVERIFY(!strangers.last().isEmpty());
        QCOMPARE(stand.sendCode(QStringLiteral("1390000000%1").arg(i), stranger), 0);
    }
    QStringList codeLines;
    for (int i = 0; i < 3; ++i) {
        const QString number = QStringLiteral("1390000000%1").arg(i);
        codeLines << QStringLiteral("rest: SMS code for %1: %2")
                         .arg(number, stand.service.sentSmsCode(number));
    }
    // The same stranger's device asks again for its number: the code before is replaced.
    QCOMPARE(stand.sendCode(QStringLiteral("13900000000"), QStringLiteral("stranger-0")), 0);
    const QString again = stand.service.sentSmsCode(QStringLiteral("13900000000"));
    codeLines << QStringLiteral("rest: SMS code for 13900000000: ") + again;
    const QString owners = stand.scanToken(kOwnerDevice);
    QCOMPARE(stand.sendCode(phone, kOwnerDevice), 0);
    const QString ownersCode = stand.service.sentSmsCode(phone);
    codeLines << QStringLiteral("rest: SMS code for %1: %2").arg(phone, ownersCode);
    stand.service.refusals().flush();

    const QStringList lines = log.lines();
    const auto linesWith
        = [&lines](const QString &text) { return lines.filter(text, Qt::CaseSensitive); };
    const QStringList scanLines {
        QStringLiteral("rest: scan token issued to %1 (no account signed in on it lately): %2")
            .arg(named(QStringLiteral("stranger-0")), strangers.at(0)),
        QStringLiteral("rest: scan token issued to %1 (account 10001 signed in on it): %2")
            .arg(named(kOwnerDevice), owners)
    };
    QCOMPARE(linesWith(QStringLiteral("scan token issued")), scanLines);
    QCOMPARE(linesWith(QStringLiteral("SMS code for")), codeLines);
    QCOMPARE(log.count(QRegularExpression(QStringLiteral("not written out one by one"))), 1);
    QCOMPARE(log.count(QRegularExpression(
                 QStringLiteral("^2 more in the last [0-9.]+ s, not written out one by one: "
                                "2 scan tokens issued$"))),
        1);

    for (const QString &line : lines)
        QVERIFY2(!line.contains(kOwnerDevice) && !line.contains(QStringLiteral("stranger-")),
            qPrintable(line));
}

void tst_RestService::thirdPartyGrantOnlyWithIssuedTokens()
{
    Stand stand;
    const auto signIn = [&stand](const QString &token, const QString &openId) {
        return Stand::tokenOf(stand.grant(QStringLiteral("third_party"),
            { { "login_type", "1" }, { "access_token", token }, { "open_id", openId } }));
    };
    QVERIFY(signIn(QStringLiteral("any-token"), RestService::demoOpenId()).isEmpty());
    // The stand-in's authorization page refuses a wrong password and issues nothing.
    QVERIFY(Stand::tokenOf(stand.post(QStringLiteral("/stand-in/third-party/authorize"),
                               { { "phoneNum", RestService::demoPhone() }, { "password", "x" } }))
                .isEmpty());
    const RestAnswer authorized = stand.post(QStringLiteral("/stand-in/third-party/authorize"),
        { { "phoneNum", RestService::demoPhone() }, { "password", RestService::demoPassword() } });
    const QString issued = Stand::tokenOf(authorized);
    QVERIFY(!issued.isEmpty());
    QCOMPARE(Stand::tokenOf(authorized, "open_id"), RestService::demoOpenId());
    QVERIFY(signIn(issued, QStringLiteral("someone-else")).isEmpty());
    QVERIFY(!signIn(issued, RestService::demoOpenId()).isEmpty());
    stand.now += 7201;
    QVERIFY(signIn(issued, RestService::demoOpenId()).isEmpty());
}

void tst_RestService::keptFieldsAreBounded_data()
{
    QTest::addColumn<int>("guidLength");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("GUID of 32") << 32 << true;
    QTest::newRow("GUID of 64") << 64 << true;
    QTest::newRow("GUID of 65") << 65 << false;
    QTest::newRow("GUID of almost 1 MiB") << 1024 * 1024 - 1024 << false;
}

// A device's name is kept with its token for hours: one longer than any GUID is refused, not
// kept, however many times it is asked with.
void tst_RestService::keptFieldsAreBounded()
{
    QFETCH(int, guidLength);
    QFETCH(bool, accepted);
    Stand stand;
    const QString guid(guidLength, QLatin1Char('a'));
    const int asked = accepted ? 1 : 3;
    for (int i = 0; i < asked; ++i) {
        const RestAnswer answer
            = stand.grant(QStringLiteral("client_credentials"), { { "GUID", guid } });
        QCOMPARE(answer.status, accepted ? 200 : 400);
        QCOMPARE(Stand::tokenOf(answer).isEmpty(), !accepted);
        const RestAnswer signIn
            = stand.passwordSignIn(RestService::demoPhone(), RestService::demoPassword(), guid);
        QCOMPARE(Stand::tokenOf(signIn).isEmpty(), !accepted);
    }
}

// An account holds a few sessions and tokens at most (the oldest end first, ticket, refresh
// token and all), and one client's devices without an account a few thousand client tokens.
void tst_RestService::tokensAndSessionsAreBoundedPerAccountAndClient()
{
    auto data = std::make_shared<ServerData>();
    Stand stand(data, [](RestServiceConfig &config) {
        config.sessionsPerAccount = 3;
        config.tokensPerAccount = 5;
        config.clientTokens = 8; // a client takes half
    });
    QStringList client;
    for (int i = 0; i < 6; ++i)
        client << stand.clientToken(QStringLiteral("device-%1").arg(i));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(stand.accepts(client.at(i)), qPrintable(QString::number(i)));
    QVERIFY(client.at(4).isEmpty() && client.at(5).isEmpty());

    const QString phone = RestService::demoPhone();
    QList<RestAnswer> signIns;
    QList<AccountTicket> tickets;
    for (int i = 0; i < 4; ++i) {
        signIns << stand.passwordSignIn(phone, RestService::demoPassword());
        tickets << stand.ticketOf(Stand::tokenOf(signIns.last()));
        stand.now += 10;
    }
    // The first session ended with the fourth sign-in; the others live.
    QCOMPARE(data->ticketAccount(tickets.at(0), stand.now), 0);
    QVERIFY(!stand.accepts(Stand::tokenOf(signIns.at(0))));
    QVERIFY(Stand::tokenOf(stand.renew(Stand::tokenOf(signIns.at(0), "refresh_token"))).isEmpty());
    for (int i = 1; i < 4; ++i)
        QCOMPARE(data->ticketAccount(tickets.at(i), stand.now), RestService::demoAccountId());
    // A renewal makes the second session the latest: the next sign-in ends the third.
    const RestAnswer renewed = stand.renew(Stand::tokenOf(signIns.at(1), "refresh_token"));
    QVERIFY(!Stand::tokenOf(renewed).isEmpty());
    stand.now += 10;
    const AccountTicket fifth
        = stand.ticketOf(Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword())));
    QCOMPARE(data->ticketAccount(tickets.at(2), stand.now), 0);
    QVERIFY(Stand::tokenOf(stand.renew(Stand::tokenOf(signIns.at(2), "refresh_token"))).isEmpty());
    for (const AccountTicket &live : { tickets.at(1), tickets.at(3), fifth })
        QCOMPARE(data->ticketAccount(live, stand.now), RestService::demoAccountId());

    // Renewals bring access tokens; the account keeps its five newest.
    QStringList access { Stand::tokenOf(renewed) };
    QString refresh = Stand::tokenOf(renewed, "refresh_token");
    for (int i = 0; i < 6; ++i) {
        const RestAnswer next = stand.renew(refresh);
        access << Stand::tokenOf(next);
        refresh = Stand::tokenOf(next, "refresh_token");
    }
    for (int i = 0; i < access.size(); ++i)
        QCOMPARE(stand.accepts(access.at(i)), i >= access.size() - 5);
}

// A sign-in after the machine's clock was set back ends before the sessions and tokens opened
// earlier: it is kept all the same, and the oldest of the others give way to it.
void tst_RestService::signInAfterTheClockWasSetBack()
{
    auto data = std::make_shared<ServerData>();
    Stand stand(data, [](RestServiceConfig &config) {
        config.sessionsPerAccount = 3;
        config.tokensPerAccount = 3;
    });
    const QString phone = RestService::demoPhone();
    QList<AccountTicket> tickets;
    for (int i = 0; i < 3; ++i) {
        tickets << stand.ticketOf(
            Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword())));
        stand.now += 10;
    }
    stand.now -= 2 * 24 * 3600;
    const RestAnswer back = stand.passwordSignIn(phone, RestService::demoPassword());
    const QString access = Stand::tokenOf(back);
    QVERIFY2(!access.isEmpty(), back.body.constData());
    QVERIFY(stand.accepts(access));
    const AccountTicket ticket = stand.ticketOf(access);
    QCOMPARE(data->ticketAccount(ticket, stand.now), RestService::demoAccountId());
    // The bound holds: the first session gave way.
    QCOMPARE(data->ticketAccount(tickets.at(0), stand.now), 0);
    for (int i = 1; i < 3; ++i)
        QCOMPARE(data->ticketAccount(tickets.at(i), stand.now), RestService::demoAccountId());
    QVERIFY(!Stand::tokenOf(stand.renew(Stand::tokenOf(back, "refresh_token"))).isEmpty());
}

// What one client's devices that no account signed in on may hold is bounded by refusing its
// newcomer, never by ending a token or a scan somebody holds; the devices an account signed in
// on keep getting their own, each up to a few (its own oldest go first).
void tst_RestService::boundsRefuseNewcomersRatherThanEndLiveTokens()
{
    Stand stand(nullptr, [](RestServiceConfig &config) {
        config.clientTokens = 8; // a client takes half
        config.scanTokens = 6;
    });
    const QString phone = RestService::demoPhone();
    QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword(), kOwnerDevice))
                 .isEmpty());
    const QString ownerClient = stand.clientToken(kOwnerDevice);
    const auto scanFor = [&stand](const QString &clientToken) {
        return Stand::tokenOf(
            stand.post(QStringLiteral("/user/account/getAccountScanToken"),
                { { "time", "1" }, { "unionCode", "u" }, { "type", 1 } }, clientToken),
            "token");
    };
    const auto scanState = [&stand, &ownerClient](const QString &scan) {
        return codeOf(stand.post(
            QStringLiteral("/user/account/getAccountByToken"), { { "token", scan } }, ownerClient));
    };
    const QString ownerScan = scanFor(ownerClient);
    QVERIFY(!ownerScan.isEmpty());

    QStringList clients;
    for (int i = 0; i < 4; ++i)
        clients << stand.clientToken(QStringLiteral("stranger-%1").arg(i));
    QStringList scans;
    for (int i = 0; i < 3; ++i)
        scans << scanFor(clients.at(i));
    const RestAnswer refused
        = stand.grant(QStringLiteral("client_credentials"), { { "GUID", "stranger-new" } });
    QCOMPARE(codeOf(refused), 1);
    QVERIFY(Stand::tokenOf(refused).isEmpty());
    QVERIFY(scanFor(clients.at(3)).isEmpty());
    for (const QString &client : qAsConst(clients))
        QVERIFY(stand.accepts(client));
    for (const QString &scan : qAsConst(scans))
        QCOMPARE(scanState(scan), kScanWaiting);

    // The owner's pending scan still waits, and its device gets what it asks for.
    QCOMPARE(scanState(ownerScan), kScanWaiting);
    QVERIFY(stand.accepts(ownerClient));
    QVERIFY(!scanFor(ownerClient).isEmpty());
    QStringList own;
    for (int i = 0; i < RestService::kClientTokensPerKnownDevice; ++i)
        own << stand.clientToken(kOwnerDevice);
    QVERIFY(!stand.accepts(ownerClient));
    for (const QString &token : qAsConst(own))
        QVERIFY(stand.accepts(token));

    // Expired ones make room again.
    stand.now += 7201;
    QVERIFY(!stand.clientToken(QStringLiteral("stranger-new")).isEmpty());
}

void tst_RestService::strangersLeaveTheOwnersNewDeviceItsTokens_data()
{
    QTest::addColumn<bool>("scans"); // the scan tokens taken, else the client tokens
    QTest::newRow("client tokens") << false;
    QTest::newRow("scan tokens") << true;
}

// The tokens that anybody may ask for are shared out by client (its machine user or address),
// as wrong passwords are counted: a stranger that took its whole share, or strangers that took
// all there is together, leave the owner's new device its client token and its scan token, and
// so its sign-in by QR code and by SMS. Beyond its share a holder is refused; once all are
// taken, a smaller share takes the oldest of the largest, and nothing else ends. The peers whose
// user cannot be told, who may be anybody, share a small part.
void tst_RestService::strangersLeaveTheOwnersNewDeviceItsTokens()
{
    QFETCH(bool, scans);
    constexpr int kPool = 32;
    Stand stand(nullptr, [scans](RestServiceConfig &config) {
        (scans ? config.scanTokens : config.clientTokens) = kPool;
    });
    const QString phone = RestService::demoPhone();
    const QString owner = QStringLiteral("user 1000");
    // The scan tokens a holder takes are asked with one client token of its own.
    QHash<QString, QString> clients;
    const auto take = [&](const QString &holder, const QString &device) {
        if (!scans)
            return stand.clientToken(device, holder);
        if (!clients.contains(holder))
            clients.insert(holder, stand.clientToken(device, holder));
        return stand.scanTokenWith(clients.value(holder), holder);
    };
    // Whether a token taken is still good, asked with a token of the owner's own device, which
    // takes nothing of the pool.
    QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword(), kOwnerDevice))
                 .isEmpty());
    const QString looker = stand.clientToken(kOwnerDevice);
    const auto isLive = [&](const QString &token) {
        return scans ? codeOf(stand.post(QStringLiteral("/user/account/getAccountByToken"),
                           { { "token", token } }, looker))
                == kScanWaiting
                     : stand.accepts(token);
    };
    // What the owner's new devices took of the pool.
    int ownersTaken = 0;
    // A new device of the owner's signs in by QR code, and another by SMS.
    const auto ownerSignsIn = [&](const QString &device) {
        const QString client = stand.clientToken(device + QStringLiteral("-qr"), owner);
        const QString scan = stand.scanTokenWith(client, owner);
        ++ownersTaken;
        if (client.isEmpty() || scan.isEmpty()
            || codeOf(stand.post(QStringLiteral("/stand-in/qr/confirm"),
                   { { "token", scan }, { "phoneNum", phone },
                       { "password", RestService::demoPassword() } }))
                != 0
            || Stand::tokenOf(stand.grant(QStringLiteral("account_id"),
                                  { { "account_id", QString::number(RestService::demoAccountId()) },
                                      { "GUID", device + QStringLiteral("-qr") } },
                                  owner))
                   .isEmpty())
            return false;
        if (stand.sendCode(phone, device + QStringLiteral("-sms"), owner) != 0)
            return false;
        // The code was asked with a client token.
        ownersTaken += scans ? 0 : 1;
        return !Stand::tokenOf(stand.smsSignIn(phone, stand.service.sentSmsCode(phone),
                                   device + QStringLiteral("-sms"), owner))
                    .isEmpty();
    };
    // What a holder takes until it is refused.
    const auto takeAll = [&](const QString &holder) {
        QStringList taken;
        for (int i = 0; i <= kPool; ++i) {
            const QString token = take(holder, holder + QStringLiteral("-%1").arg(i));
            if (token.isEmpty())
                break;
            taken << token;
        }
        return taken;
    };

    const QStringList unknown = takeAll(ConnectionBudget::unknownUser());
    QCOMPARE(unknown.size(), kPool / RestService::kUnknownUserPart);
    const QStringList stranger = takeAll(QStringLiteral("user 1001"));
    QCOMPARE(stranger.size(), kPool / 2);
    QVERIFY(ownerSignsIn(QStringLiteral("new-1")));

    // Another stranger takes what is left, and then of the first stranger's share while it holds
    // fewer: all are taken, and shared out.
    const QStringList another = takeAll(QStringLiteral("user 1002"));
    const auto live = [&isLive](const QStringList &tokens) {
        return int(std::count_if(tokens.cbegin(), tokens.cend(), isLive));
    };
    QCOMPARE(live(unknown) + live(stranger) + live(another) + ownersTaken, kPool);
    QVERIFY2(std::abs(live(stranger) - live(another)) <= 1,
        qPrintable(QStringLiteral("%1 and %2").arg(live(stranger)).arg(live(another))));
    QVERIFY(ownerSignsIn(QStringLiteral("new-2")));
    QCOMPARE(live(unknown) + live(stranger) + live(another) + ownersTaken, kPool);
    // Only the oldest of the strangers' ended.
    QVERIFY(isLive(stranger.last()) && isLive(another.last()));
    for (int i = 1; i < stranger.size(); ++i)
        QVERIFY(isLive(stranger.at(i - 1)) <= isLive(stranger.at(i)));
    for (int i = 1; i < another.size(); ++i)
        QVERIFY(isLive(another.at(i - 1)) <= isLive(another.at(i)));
}

// A reset ends whatever the old password opened: every ticket, access token and refresh token of
// the account; the watch list stays.
void tst_RestService::passwordResetEndsEverySessionAndToken()
{
    auto data = std::make_shared<ServerData>();
    Stand stand(data);
    const QString phone = RestService::demoPhone();
    const RestAnswer first = stand.passwordSignIn(phone, RestService::demoPassword());
    const RestAnswer second = stand.passwordSignIn(phone, RestService::demoPassword());
    const AccountTicket tickets[]
        = { stand.ticketOf(Stand::tokenOf(first)), stand.ticketOf(Stand::tokenOf(second)) };
    ProSecInfoList list;
    list.iVersion = 3;
    QVERIFY(data->storePortfolio(uint32_t(RestService::demoAccountId()), list));

    QCOMPARE(stand.sendCode(phone), 0);
    QCOMPARE(codeOf(stand.resetPassword(
                 phone, stand.service.sentSmsCode(phone), QStringLiteral("after-reset-1"))),
        0);
    // A client renewing its tokens is told that its sign-in has ended, not a failure that
    // could pass.
    for (const RestAnswer &signIn : { first, second }) {
        QVERIFY(!stand.accepts(Stand::tokenOf(signIn)));
        const RestAnswer renewal = stand.renew(Stand::tokenOf(signIn, "refresh_token"));
        QVERIFY(Stand::tokenOf(renewal).isEmpty());
        QCOMPARE(codeOf(renewal), kSignInEnded);
        QCOMPARE(messageOf(renewal), QStringLiteral("登录已过期，请重新登录"));
    }
    for (const AccountTicket &ticket : tickets)
        QCOMPARE(data->ticketAccount(ticket, stand.now), 0);
    QCOMPARE(data->loadPortfolios().value(uint32_t(RestService::demoAccountId())).iVersion, 3);
    const RestAnswer again = stand.passwordSignIn(phone, QStringLiteral("after-reset-1"));
    QCOMPARE(data->ticketAccount(stand.ticketOf(Stand::tokenOf(again)), stand.now),
        RestService::demoAccountId());
}

// A reset also ends what the account's tokens opened on the TCP side: the service says so once
// they are no longer live, and only for a reset that took place.
void tst_RestService::passwordResetEndsThePushSubscriptions()
{
    auto data = std::make_shared<ServerData>();
    Stand stand(data);
    const QString phone = RestService::demoPhone();
    const QString access = Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword()));
    QList<qint32> ended;
    QList<bool> liveWhenEnded;
    stand.service.setSessionsEnded([&](qint32 account) {
        ServerData::SessionToken kept;
        ended << account;
        liveWhenEnded << data->accessToken(access, stand.now, &kept);
    });
    QCOMPARE(stand.sendCode(phone), 0);
    const QString code = stand.service.sentSmsCode(phone);
    const QString wrong = code == QLatin1String("000000") ? "111111" : "000000";
    QCOMPARE(codeOf(stand.resetPassword(phone, wrong, "after-reset-3")), kWrongCode);
    QVERIFY(ended.isEmpty());
    QCOMPARE(codeOf(stand.resetPassword(phone, code, "after-reset-3")), 0);
    QCOMPARE(ended, QList<qint32> { RestService::demoAccountId() });
    QCOMPARE(liveWhenEnded, QList<bool> { false });
}

// A sign-in whose ticket cannot be stored (a full disk) is refused with a word of why, rather
// than granted a session that every later request of it would find unknown.
void tst_RestService::signInIsRefusedWhenItsTicketCannotBeKept()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto data = std::make_shared<ServerData>();
    QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
    Stand stand(data);
    const QString phone = RestService::demoPhone();
    const RestAnswer kept = stand.passwordSignIn(phone, RestService::demoPassword());
    QVERIFY(!Stand::tokenOf(kept).isEmpty());

    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(data->filePath()).constData(), &other), SQLITE_OK);
    const auto exec = [other](const char *statement) {
        return sqlite3_exec(other, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    QVERIFY(exec("CREATE TRIGGER full BEFORE INSERT ON sessions "
                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    QVERIFY(exec("CREATE TRIGGER fullToo BEFORE UPDATE ON sessions "
                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    const RestAnswer refused = stand.passwordSignIn(phone, RestService::demoPassword());
    QCOMPARE(codeOf(refused), 1);
    QCOMPARE(messageOf(refused), QStringLiteral("服务器无法保存登录状态，请稍后再试"));
    QVERIFY(Stand::tokenOf(refused).isEmpty());
    // A renewal late in the session, which must move the ticket's end, is refused alike and
    // leaves its refresh token good for later; the log says why.
    stand.now += 24 * 3600;
    const QString refresh = Stand::tokenOf(kept, "refresh_token");
    {
        ServerLog log;
        QCOMPARE(messageOf(stand.renew(refresh)), messageOf(refused));
        QCOMPARE(log.lines().filter(QStringLiteral("cannot keep a session's tokens")),
            QStringList {
                QStringLiteral("cannot keep a session's tokens: database or disk is full") });
    }
    QVERIFY(exec("DROP TRIGGER full"));
    QVERIFY(exec("DROP TRIGGER fullToo"));
    sqlite3_close(other);
    QVERIFY(!Stand::tokenOf(stand.renew(refresh)).isEmpty());
    QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword())).isEmpty());
}

// Sign-ins check passwords (a deliberately slow digest) without holding up everybody else's
// requests meanwhile. Eight devices sign in over and over, each apart from the others' attempts,
// so that with the digest under the service's lock one of them would nearly always hold it: a
// request would then wait for a sign-in to end nearly every time. With the lock let go a request
// takes a small part of a digest, and a sign-in ends while it is answered only now and then.
// Requests sent in a row would say nothing: the first to get the lock would keep it from one to
// the next while the sign-ins' threads were still waking. How long they make the others wait is
// bench_server's postAmidSignIns.
void tst_RestService::passwordChecksLeaveOtherRequestsServed()
{
    Stand stand;
    const QString phone = RestService::demoPhone();
    constexpr int kDevices = 8;
    const auto device = [](int i) { return QStringLiteral("signing-in-%1").arg(i); };
    // Known devices, each with its own count of attempts.
    for (int i = 0; i < kDevices; ++i) {
        QVERIFY(!Stand::tokenOf(stand.passwordSignIn(phone, RestService::demoPassword(), device(i)))
                     .isEmpty());
    }

    std::atomic_bool done { false };
    std::atomic_int signedIn { 0 };
    std::atomic_int refused { 0 };
    std::vector<std::thread> signIns;
    // Also where a check fails: no thread is left running with the stand gone.
    const auto stopSignIns = [&] {
        done = true;
        for (std::thread &thread : signIns) {
            if (thread.joinable())
                thread.join();
        }
    };
    const auto stop = qScopeGuard(stopSignIns);
    for (int i = 0; i < kDevices; ++i)
        signIns.emplace_back([&, guid = device(i)] {
            while (!done) {
                const RestAnswer answer
                    = stand.passwordSignIn(phone, RestService::demoPassword(), guid);
                ++(Stand::tokenOf(answer).isEmpty() ? refused : signedIn);
            }
        });
    QString line = QStringLiteral("10001|");
    for (int i = 0; i < 19; ++i)
        line += QStringLiteral("x|");
    QTRY_VERIFY_WITH_TIMEOUT(signedIn >= kDevices, 120000);
    constexpr int kRequests = 24;
    int heldUp = 0;
    for (int i = 0; i < kRequests; ++i) {
        // Each at a moment of its own among the sign-ins: one after the next sign-in ends.
        const int seen = signedIn;
        QTRY_VERIFY_WITH_TIMEOUT(signedIn > seen, 120000);
        const int before = signedIn;
        QCOMPARE(codeOf(stand.post(QStringLiteral("/burypoint/postBuryPointInfo"),
                     { { QStringLiteral("line"), line } })),
            0);
        heldUp += signedIn > before ? 1 : 0;
    }
    stopSignIns();
    // Every sign-in was a real one, its password checked.
    QCOMPARE(refused.load(), 0);
    QVERIFY2(heldUp < kRequests / 2,
        qPrintable(QStringLiteral("a sign-in ended while %1 of %2 requests were answered")
                       .arg(heldUp)
                       .arg(kRequests)));
}

QTEST_GUILESS_MAIN(tst_RestService)
#include "tst_restservice.moc"
