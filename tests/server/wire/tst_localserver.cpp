#include "common/neverreadingflood.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/deploymentsettings.h"
#include "domain/heartbeat.h"
#include "domain/kline.h"
#include "domain/portfolio.h"
#include "domain/pushmessage.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "fixtures/boundedmemo.h"
#include "fixtures/quotefixtures.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/httpserver/httpserver.h"
#include "localserver/servedenvironments.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/localserver.h"
#include "localserver/wire/serverconnection.h"
#include "server/liveheap.h"
#include "server/serverlog.h"
#include "tars/mapprotolite.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using namespace Viroz;
using Connection = LocalServer::Connection;

namespace {

const QString kRsp = QStringLiteral("rsp");
const QString kReq = QStringLiteral("req");

Fixtures::MarketClock fixedClock()
{
    Fixtures::MarketClock clock;
    clock.date = 20200813;
    clock.minutesElapsed = 100;
    return clock;
}

// Makes every reading of server's clock a minute later than the one before; the readings so far.
std::shared_ptr<std::atomic<int>> movingClock(LocalServer &server)
{
    auto readings = std::make_shared<std::atomic<int>>(0);
    server.setClockSource([readings] {
        Fixtures::MarketClock clock = fixedClock();
        clock.minutesElapsed = 1 + (readings->fetch_add(1) % 240);
        return clock;
    });
    return readings;
}

// A bare client: frames out with MapProtoLite, frames in cut by their length word. The server
// runs on a thread of its own, so blocking here is fine.
class Client
{
public:
    // A connection to port on loopback, from the address from (any loopback address) when given.
    explicit Client(quint16 port, const QHostAddress &from = QHostAddress())
    {
        if (!from.isNull())
            m_socket.bind(from);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(60000);
    }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // The access token the requests carry in their context from now on.
    void setToken(const QString &token) { m_token = token; }

    template<typename Req>
    int send(const Req &request, int requestId = 0)
    {
        tars::MapProtoLite packet;
        packet.setServantName(request.servantName());
        packet.setFuncName(request.funcName());
        packet.setRequestId(requestId != 0 ? requestId : ++m_lastId);
        if (!m_token.isEmpty())
            packet.setRequestPacketContext(QStringLiteral("TOKEN"), m_token);
        packet.write(kReq, request);
        sendRaw(packet.encode());
        return packet.getRequestId();
    }
    int sendHeartbeat() { return send(Heartbeat()); }
    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // The next whole frame, length word included; empty when none arrives in time.
    QByteArray nextFrame(int timeout = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_buffer += m_socket.readAll();
            if (m_buffer.size() >= 4) {
                const quint32 length = tars::checkedFrameLength(m_buffer.constData());
                if (quint32(m_buffer.size()) >= length) {
                    const QByteArray frame = m_buffer.left(int(length));
                    m_buffer.remove(0, int(length));
                    return frame;
                }
            }
            const qint64 left = timeout - timer.elapsed();
            if (left <= 0 || !m_socket.waitForReadyRead(int(left)))
                if (m_socket.bytesAvailable() == 0)
                    return QByteArray();
        }
    }
    // Decodes the next frame into packet; false when none arrived.
    bool next(tars::MapProtoLite &packet, int timeout = 60000)
    {
        const QByteArray frame = nextFrame(timeout);
        if (frame.isEmpty())
            return false;
        packet.decode(frame, 4);
        return true;
    }
    // The function name of the next packet, skipping pushed quotes when asked to.
    QString nextFunction(bool skipRealtime = false)
    {
        for (;;) {
            tars::MapProtoLite packet;
            if (!next(packet))
                return QString();
            if (!skipRealtime || packet.getFuncName() != QLatin1String("realtime"))
                return packet.getFuncName();
        }
    }
    // Stops taking bytes from the system, as a client that never reads.
    void stopReading()
    {
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        m_socket.setReadBufferSize(1);
    }
    // Bytes sent that the server has not taken yet.
    qint64 bytesToWrite() const { return m_socket.bytesToWrite(); }
    bool waitForDisconnected(int timeout = 60000)
    {
        return m_socket.state() == QAbstractSocket::UnconnectedState
            || m_socket.waitForDisconnected(timeout);
    }
    QByteArray rawBytes(int count, int timeout = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_buffer.size() + m_socket.bytesAvailable() < count && timer.elapsed() < timeout)
            m_socket.waitForReadyRead(int(qMax<qint64>(1, timeout - timer.elapsed())));
        m_buffer += m_socket.readAll();
        return m_buffer.left(count);
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QString m_token;
    int m_lastId = 100;
};

// The access token of a user in these tests: the server takes "token-N" for user N.
QString tokenOf(const QString &user)
{
    return QStringLiteral("token-") + user;
}

qint32 tokenOwner(const QString &token)
{
    return token.startsWith(QStringLiteral("token-")) ? token.mid(6).toInt() : 0;
}

// A message-push subscription of client for user, answered with its result.
int subscribeMessages(Client &client, const QString &user)
{
    client.send(SubPushReq(user));
    tars::MapProtoLite reply;
    if (!client.next(reply) || reply.getFuncName() != QLatin1String("doSubscrible"))
        return -100;
    BusinessPushData envelope;
    reply.read(kRsp, envelope);
    SubPushRsp result;
    envelope.readData(result);
    return result.iRet;
}

SubInfoReq quoteSubscription(const QStringList &codes, int operation)
{
    SubInfoReq request;
    request.vDtSecCode = codes;
    request.eOperation = operation;
    return request;
}

SavePortfolioReq savedList(uint32_t account, uint32_t identityAccount, const AccountTicket &ticket,
    int version = 0, int stock = 0)
{
    SavePortfolioReq request;
    request.iAccountId = account;
    request.stUserInfo.iAccountId = identityAccount;
    request.stAccountTicket = ticket;
    ProSecInfo entry;
    entry.sDtSecCode = Fixtures::market().stocks().at(stock)->code;
    request.stProSecInfoList.vProSecInfo << entry;
    request.stProSecInfoList.iVersion = version;
    return request;
}

QueryPortfolioReq listQuery(uint32_t account, const AccountTicket &ticket)
{
    QueryPortfolioReq request;
    request.iAccountId = account;
    request.stAccountTicket = ticket;
    return request;
}

// A ticket of a session of account that lasts an hour from now.
AccountTicket sessionTicket(ServerData &data, qint32 account)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return data.openSession(account, now, now + 3600);
}

int statusOf(const tars::MapProtoLite &reply)
{
    return reply.packet().mStatus.value(QStringLiteral("STATUS_RESULT_CODE")).toInt();
}

QStringList codesOf(const ProSecInfoList &list)
{
    QStringList codes;
    for (const ProSecInfo &entry : list.vProSecInfo)
        codes << entry.sDtSecCode;
    return codes;
}

// How a portfolio request presents itself.
enum class Presented {
    OwnTicket,
    NoTicket,
    OtherAccountsTicket,
    FormerScheme,
    OwnBytesOtherText,
    EndedSession
};

} // namespace

Q_DECLARE_METATYPE(Presented)

class TestLocalServer : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answersHeartbeatOnEveryConnection_data();
    void answersHeartbeatOnEveryConnection();
    void answersQuoteWithItsRequestId_data();
    void answersQuoteWithItsRequestId();
    void leavesRequestsOfOtherConnectionsUnanswered();
    void pushesMovesOfSubscribedCodesUntilCancelled();
    void pushesSavedPortfolioToTheSameUserOnly_data();
    void pushesSavedPortfolioToTheSameUserOnly();
    void endedSubscriptionsGetNoPushes();
    void portfolioRequestsNeedTheAccountsTicket_data();
    void portfolioRequestsNeedTheAccountsTicket();
    void keepsWatchListsAndTicketsAcrossARestart();
    void closesOnlyTheConnectionOfAMalformedFrame_data();
    void closesOnlyTheConnectionOfAMalformedFrame();
    void injectsFaults();
    void boundsTheWorkOfARequest();
    void dropsSubscriptionsOfUnknownCodes();
    void refusesConnectionsBeyondTheCap();
    void tellsAPeersUserOnlyWhileItsSocketIsConnected_data();
    void tellsAPeersUserOnlyWhileItsSocketIsConnected();
    void keepsPlacesForOtherClients();
    void keepsPlacesForANewcomerOfAFullHolder();
    void keepsConnectionsWithinTheirMemoryBudget_data();
    void keepsConnectionsWithinTheirMemoryBudget();
    void writesRepeatedRefusalsOnceAPeriod();
    void answersHeartbeatsWhileLongRequestsRun_data();
    void answersHeartbeatsWhileLongRequestsRun();
    void refusesFramesLongerThanAnyRequest();
    void closesStalledConnections_data();
    void closesStalledConnections();
    void holdsBackAClientThatNeverReads();
    void answersANewConnectionBesideItsHoldersUnreadRequests_data();
    void answersANewConnectionBesideItsHoldersUnreadRequests();
    void buildsForConnectionsInTurn();
    void answersOtherClientsListsThroughout_data();
    void answersOtherClientsListsThroughout();
    void keepsOnlyTheLatestPushesForASlowSubscriber();
    void forgetsTheMarketsDaysWhenNobodyAsks();
    void answersHeartbeatsWhilePushingToManySubscribers_data();
    void answersHeartbeatsWhilePushingToManySubscribers();
    void sharesThePushesOutByHolder();
    void keepsTheOwnersPushesThroughAStrangersChurn();
    void restartsOnTheSamePorts();
    void refusesABusyPort();
    void shippedSettingsServeBothEnvironments();
    void servesBothEnvironmentsOnTheirPorts();
    void clockFollowsTheExchange_data();
    void clockFollowsTheExchange();
    void marketStandsOutsideSessions_data();
    void marketStandsOutsideSessions();
    void replaysTheLatestClosedDay_data();
    void replaysTheLatestClosedDay();

private:
    quint16 port(Connection connection) const { return m_server->port(connection); }
    // The owner's four connections, each answered, and a request of its own to the REST side.
    void ownerComesIn(HttpServer &rest, std::vector<std::unique_ptr<Client>> *owner);

    std::unique_ptr<LocalServer> m_server;
};

void TestLocalServer::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.localserver.debug=false"));
}

void TestLocalServer::init()
{
    if (!startStep())
        return;

    m_server = std::make_unique<LocalServer>();
    m_server->setFixedClock(fixedClock());
    m_server->setTokenOwner(&tokenOwner);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void TestLocalServer::cleanup()
{
    const auto step = endStep();

    m_server.reset();
}

void TestLocalServer::answersHeartbeatOnEveryConnection_data()
{
    QTest::addColumn<Connection>("connection");
    QTest::newRow("source") << Connection::Source;
    QTest::newRow("quote") << Connection::Quote;
    QTest::newRow("subscribe") << Connection::Subscribe;
    QTest::newRow("message push") << Connection::MessagePush;
}

void TestLocalServer::answersHeartbeatOnEveryConnection()
{
    QFETCH(Connection, connection);
    Client client(port(connection));
    QVERIFY(client.isConnected());
    const int id = client.send(Heartbeat(), 4711);

    tars::MapProtoLite reply;
    QVERIFY(client.next(reply));
    QCOMPARE(reply.getServantName(), QStringLiteral("quote"));
    QCOMPARE(reply.getFuncName(), QStringLiteral("heartbeat"));
    QCOMPARE(reply.getRequestId(), id);
    QCOMPARE(
        reply.packet().mStatus.value(QStringLiteral("STATUS_RESULT_CODE")), QStringLiteral("0"));
    int32_t code = -1;
    reply.read(QString(), code);
    QCOMPARE(code, 0);
    QVERIFY(reply.namedValues().contains(kRsp));
}

void TestLocalServer::answersQuoteWithItsRequestId_data()
{
    QTest::addColumn<Connection>("connection");
    QTest::newRow("quote") << Connection::Quote;
    QTest::newRow("source") << Connection::Source;
}

void TestLocalServer::answersQuoteWithItsRequestId()
{
    QFETCH(Connection, connection);
    const Fixtures::Security &security = *Fixtures::market().stocks().at(3);
    Client client(port(connection));
    QuoteReq request;
    request.vSecCode << security.code;
    const int id = client.send(request, 123456);

    tars::MapProtoLite reply;
    QVERIFY(client.next(reply));
    QCOMPARE(reply.getFuncName(), QStringLiteral("getQuote"));
    QCOMPARE(reply.getRequestId(), id);
    QCOMPARE(reply.getTotalResultCode(), 0);
    QuoteRsp quotes;
    reply.read(kRsp, quotes);
    QCOMPARE(int(quotes.vSecQuote.size()), 1);
    QCOMPARE(quotes.vSecQuote.front().sDtSecCode, security.code);
    QCOMPARE(quotes.vSecQuote.front().fNow, Fixtures::secQuote(security, fixedClock()).fNow);
}

void TestLocalServer::leavesRequestsOfOtherConnectionsUnanswered()
{
    // Replies come in request order, so a heartbeat answered first means the request before it
    // got no reply.
    Client source(port(Connection::Source));
    source.send(quoteSubscription({ QStringLiteral("0000000001") }, 0));
    source.send(SubPushReq(QStringLiteral("42")));
    Heartbeat unknown;
    unknown.setFuncName(QStringLiteral("noSuchFunction"));
    source.send(unknown);
    source.sendHeartbeat();
    QCOMPARE(source.nextFunction(), QStringLiteral("heartbeat"));

    Client subscribe(port(Connection::Subscribe));
    subscribe.send(QuoteReq());
    subscribe.send(SubPushReq(QStringLiteral("42")));
    subscribe.sendHeartbeat();
    QCOMPARE(subscribe.nextFunction(), QStringLiteral("heartbeat"));
    QVERIFY(subscribe.isConnected());
}

void TestLocalServer::pushesMovesOfSubscribedCodesUntilCancelled()
{
    // Every reading of the clock is a minute later, so prices move at every push round.
    movingClock(*m_server);
    m_server->setPushInterval(10);
    const auto stocks = Fixtures::market().stocks();
    const QString a = stocks.at(0)->code;
    const QString b = stocks.at(1)->code;

    Client client(port(Connection::Subscribe));
    client.send(quoteSubscription({ a, b }, 0));
    QCOMPARE(client.nextFunction(), QStringLiteral("doSubscrible"));

    const auto collectPushes = [&client](int wanted, const QString &code, QStringList &seen) {
        while (seen.count(code) < wanted) {
            tars::MapProtoLite packet;
            if (!client.next(packet))
                return false;
            if (packet.getFuncName() != QLatin1String("realtime"))
                return false;
            SecQuote quote;
            packet.read(kRsp, quote);
            if (quote.fNow <= 0)
                return false;
            seen << quote.sDtSecCode;
        }
        return true;
    };
    QStringList seen;
    QVERIFY(collectPushes(3, a, seen));
    QVERIFY(collectPushes(3, b, seen));
    QCOMPARE(seen.count(a) + seen.count(b), seen.size());

    client.send(quoteSubscription({ a }, 1));
    QCOMPARE(client.nextFunction(true), QStringLiteral("doSubscrible"));
    QStringList afterCancel;
    QVERIFY(collectPushes(5, b, afterCancel));
    QCOMPARE(afterCancel.count(b), afterCancel.size());
}

void TestLocalServer::pushesSavedPortfolioToTheSameUserOnly_data()
{
    QTest::addColumn<uint>("account");
    QTest::addColumn<uint>("identityAccount");
    QTest::newRow("account id") << 42u << 42u;
    QTest::newRow("identity only") << 0u << 42u;
}

// A saved list is pushed to the other subscribers of its user, each of whom subscribed with that
// user's token; naming the user without it gets nothing.
void TestLocalServer::pushesSavedPortfolioToTheSameUserOnly()
{
    QFETCH(uint, account);
    QFETCH(uint, identityAccount);

    Client mine(port(Connection::MessagePush));
    Client myOther(port(Connection::MessagePush));
    Client theirs(port(Connection::MessagePush));
    Client noToken(port(Connection::MessagePush));
    Client otherToken(port(Connection::MessagePush));
    const QString me = QStringLiteral("42");
    mine.setToken(tokenOf(me));
    myOther.setToken(tokenOf(me));
    theirs.setToken(tokenOf(QStringLiteral("43")));
    otherToken.setToken(tokenOf(QStringLiteral("43")));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^refused a message-push subscription for user 42 ")));
    for (Client *client : { &mine, &myOther })
        QCOMPARE(subscribeMessages(*client, me), 0);
    QCOMPARE(subscribeMessages(theirs, QStringLiteral("43")), 0);
    QCOMPARE(subscribeMessages(noToken, me), -1);
    QCOMPARE(subscribeMessages(otherToken, me), -1);

    Client source(port(Connection::Source));
    source.send(savedList(account, identityAccount, sessionTicket(*m_server->data(), 42)));
    tars::MapProtoLite saved;
    QVERIFY(source.next(saved));
    SavePortfolioRsp version;
    saved.read(kRsp, version);
    QCOMPARE(version.iVersion, 1);

    for (Client *client : { &mine, &myOther }) {
        tars::MapProtoLite push;
        QVERIFY(client->next(push));
        QCOMPARE(push.getFuncName(), QStringLiteral("PortfolioPush"));
        BusinessPushData envelope;
        push.read(kRsp, envelope);
        SavePortfolioRsp pushed;
        envelope.readData(pushed);
        QCOMPARE(pushed.iVersion, 1);
    }
    // Pushes go out before the saving request's handling ends, so a push to anyone else would
    // arrive ahead of this heartbeat's reply.
    for (Client *client : { &theirs, &noToken, &otherToken }) {
        client->sendHeartbeat();
        QCOMPARE(client->nextFunction(), QStringLiteral("heartbeat"));
    }
}

// Once a user's subscriptions are ended (their tokens were, by a password reset), that user's
// saves reach them no more, until one subscribes again with a live token; other users' stay.
void TestLocalServer::endedSubscriptionsGetNoPushes()
{
    Client mine(port(Connection::MessagePush));
    Client theirs(port(Connection::MessagePush));
    const QString me = QStringLiteral("42");
    const QString them = QStringLiteral("43");
    mine.setToken(tokenOf(me));
    theirs.setToken(tokenOf(them));
    QCOMPARE(subscribeMessages(mine, me), 0);
    QCOMPARE(subscribeMessages(theirs, them), 0);

    m_server->endMessageSubscriptions(42);
    Client source(port(Connection::Source));
    const auto save = [&](uint account) {
        source.send(savedList(account, account, sessionTicket(*m_server->data(), qint32(account))));
        tars::MapProtoLite reply;
        return source.next(reply) && statusOf(reply) == 0;
    };
    QVERIFY(save(42));
    QVERIFY(save(43));
    QCOMPARE(theirs.nextFunction(), QStringLiteral("PortfolioPush"));
    // A push to the ended subscription would arrive ahead of this heartbeat's reply.
    mine.sendHeartbeat();
    QCOMPARE(mine.nextFunction(), QStringLiteral("heartbeat"));

    QCOMPARE(subscribeMessages(mine, me), 0);
    QVERIFY(save(42));
    QCOMPARE(mine.nextFunction(), QStringLiteral("PortfolioPush"));
}

void TestLocalServer::portfolioRequestsNeedTheAccountsTicket_data()
{
    QTest::addColumn<Presented>("presented");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the account's own ticket") << Presented::OwnTicket << true;
    QTest::newRow("no ticket") << Presented::NoTicket << false;
    QTest::newRow("another account's ticket") << Presented::OtherAccountsTicket << false;
    QTest::newRow("the account id in the former ticket form") << Presented::FormerScheme << false;
    QTest::newRow("the ticket's bytes with another text") << Presented::OwnBytesOtherText << false;
    QTest::newRow("the ticket of an ended session") << Presented::EndedSession << false;
}

// A list is read or replaced only with its account's live ticket; anything else is refused
// with a failure status, stores nothing and pushes nothing.
void TestLocalServer::portfolioRequestsNeedTheAccountsTicket()
{
    QFETCH(Presented, presented);
    QFETCH(bool, taken);
    ServerData &data = *m_server->data();
    const AccountTicket own = sessionTicket(data, 42);
    AccountTicket ticket;
    switch (presented) {
    case Presented::OwnTicket:
        ticket = own;
        break;
    case Presented::NoTicket:
        break;
    case Presented::OtherAccountsTicket:
        ticket = sessionTicket(data, 43);
        break;
    case Presented::FormerScheme:
        ticket.vtTicket = { 'V', 'Z', 'T', '4', '2' };
        ticket.sTicket = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
        break;
    case Presented::OwnBytesOtherText:
        ticket = own;
        ticket.sTicket = QStringLiteral("0123456789abcdef0123456789abcdef");
        break;
    case Presented::EndedSession: {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ticket = data.openSession(42, now - 7200, now - 1);
        break;
    }
    }

    // The owner holds version 3 of a list, and is subscribed to its changes.
    Client source(port(Connection::Source));
    Client owner(port(Connection::MessagePush));
    owner.setToken(tokenOf(QStringLiteral("42")));
    QCOMPARE(subscribeMessages(owner, QStringLiteral("42")), 0);
    source.send(savedList(42, 42, own, 2, 0));
    tars::MapProtoLite reply;
    QVERIFY(source.next(reply));
    QCOMPARE(owner.nextFunction(), QStringLiteral("PortfolioPush"));

    // Then a save at version 999 and a query, as presented.
    source.send(savedList(42, 42, ticket, 999, 1));
    QVERIFY(source.next(reply));
    SavePortfolioRsp saved;
    saved.iVersion = -1;
    reply.read(kRsp, saved);
    QCOMPARE(statusOf(reply) == 0, taken);
    QCOMPARE(saved.iVersion, taken ? 1000 : -1);
    source.send(listQuery(42, ticket));
    QVERIFY(source.next(reply));
    QueryPortfolioRsp read;
    read.stProSecInfoList.iVersion = -1;
    reply.read(kRsp, read);
    QCOMPARE(statusOf(reply) == 0, taken);
    QCOMPARE(read.stProSecInfoList.iVersion, taken ? 1000 : -1);
    QVERIFY(taken || read.stProSecInfoList.vProSecInfo.isEmpty());

    // What the owner's own ticket reads, and what was pushed ahead of this heartbeat's reply.
    source.send(listQuery(42, own));
    QVERIFY(source.next(reply));
    QueryPortfolioRsp stored;
    reply.read(kRsp, stored);
    const QString stock = Fixtures::market().stocks().at(taken ? 1 : 0)->code;
    QCOMPARE(stored.stProSecInfoList.iVersion, taken ? 1000 : 3);
    QCOMPARE(codesOf(stored.stProSecInfoList), QStringList { stock });
    owner.sendHeartbeat();
    QCOMPARE(owner.nextFunction(),
        taken ? QStringLiteral("PortfolioPush") : QStringLiteral("heartbeat"));
}

// Lists, their versions and sessions' tickets live in the data file: a server started again on
// it serves the same list at the same version to the same ticket.
void TestLocalServer::keepsWatchListsAndTicketsAcrossARestart()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    AccountTicket ticket;
    {
        auto data = std::make_shared<ServerData>();
        QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
        LocalServer server;
        server.setData(data);
        QVERIFY(server.start());
        ticket = sessionTicket(*data, 42);
        Client source(server.port(Connection::Source));
        source.send(savedList(42, 42, ticket, 6, 2));
        tars::MapProtoLite reply;
        QVERIFY(source.next(reply));
        QCOMPARE(statusOf(reply), 0);
    }

    auto data = std::make_shared<ServerData>();
    QVERIFY2(data->open(folder.path()), qPrintable(data->errorString()));
    LocalServer server;
    server.setData(data);
    QVERIFY(server.start());
    Client source(server.port(Connection::Source));
    source.send(listQuery(42, ticket));
    tars::MapProtoLite reply;
    QVERIFY(source.next(reply));
    QCOMPARE(statusOf(reply), 0);
    QueryPortfolioRsp read;
    reply.read(kRsp, read);
    QCOMPARE(read.stProSecInfoList.iVersion, 7);
    QCOMPARE(
        codesOf(read.stProSecInfoList), QStringList { Fixtures::market().stocks().at(2)->code });
    // And the next save goes on from there.
    source.send(savedList(42, 42, ticket, 7, 3));
    QVERIFY(source.next(reply));
    SavePortfolioRsp saved;
    reply.read(kRsp, saved);
    QCOMPARE(saved.iVersion, 8);
}

void TestLocalServer::closesOnlyTheConnectionOfAMalformedFrame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("undecodable packet") << QByteArray("\x00\x00\x00\x08\xff\xff\xff\xff", 8);
    QTest::newRow("length below header") << QByteArray("\x00\x00\x00\x02", 4);
    QTest::newRow("length above limit") << QByteArray("\x7f\xff\xff\xff", 4);
    QuoteReq quote;
    tars::MapProtoLite mistyped;
    mistyped.setServantName(quote.servantName());
    mistyped.setFuncName(quote.funcName());
    mistyped.write(kReq, QStringLiteral("not a quote request"));
    QTest::newRow("mistyped request") << mistyped.encode();
}

void TestLocalServer::closesOnlyTheConnectionOfAMalformedFrame()
{
    QFETCH(QByteArray, bytes);
    QSignalSpy malformed(m_server.get(), &LocalServer::malformedFrameReceived);
    Client bad(port(Connection::Quote));
    Client good(port(Connection::Quote));
    QVERIFY(bad.isConnected() && good.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connectionCount(Connection::Quote), 2, 60000);

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^malformed data on a Quote connection")));
    bad.sendRaw(bytes);
    QVERIFY(bad.waitForDisconnected());
    QTRY_COMPARE_WITH_TIMEOUT(malformed.count(), 1, 60000);
    QCOMPARE(malformed.first().first().value<Connection>(), Connection::Quote);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connectionCount(Connection::Quote), 1, 60000);

    good.sendHeartbeat();
    QCOMPARE(good.nextFunction(), QStringLiteral("heartbeat"));
    QVERIFY(m_server->isRunning());
}

void TestLocalServer::injectsFaults()
{
    Client quote(port(Connection::Quote));
    Client subscribe(port(Connection::Subscribe));
    Client source(port(Connection::Source));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->totalConnectionCount(), 3, 60000);

    m_server->sendMalformedFrame(Connection::Quote);
    const QByteArray frame = quote.nextFrame();
    QVERIFY(!frame.isEmpty());
    tars::MapProtoLite packet;
    QVERIFY_EXCEPTION_THROWN(packet.decode(frame, 4), std::runtime_error);

    m_server->sendOversizedLength(Connection::Subscribe);
    const QByteArray header = subscribe.rawBytes(4);
    QCOMPARE(header.size(), 4);
    QVERIFY_EXCEPTION_THROWN(tars::checkedFrameLength(header.constData()), std::runtime_error);

    // Neither fault reached the source connection.
    source.sendHeartbeat();
    QCOMPARE(source.nextFunction(), QStringLiteral("heartbeat"));

    // A delayed reply still comes (how late is not checked from below: a timer may fire early).
    m_server->setReplyDelay(300);
    source.sendHeartbeat();
    QCOMPARE(source.nextFunction(), QStringLiteral("heartbeat"));
    m_server->setReplyDelay(0);

    m_server->closeAllConnections();
    QVERIFY(quote.waitForDisconnected());
    QVERIFY(subscribe.waitForDisconnected());
    QVERIFY(source.waitForDisconnected());
    QCOMPARE(m_server->totalConnectionCount(), 0);
    Client again(port(Connection::Source));
    again.sendHeartbeat();
    QCOMPARE(again.nextFunction(), QStringLiteral("heartbeat"));
}

void TestLocalServer::boundsTheWorkOfARequest()
{
    Client quote(port(Connection::Quote));
    QVERIFY(quote.isConnected());
    const QString code = QStringLiteral("0101600000");

    // One code named 80,000 times (as many as the longest request frame holds) is answered once.
    QuoteReq repeated;
    for (int i = 0; i < 80000; ++i)
        repeated.vSecCode.append(code);
    const int id = quote.send(repeated);
    tars::MapProtoLite packet;
    QVERIFY(quote.next(packet, 60000));
    QCOMPARE(packet.getRequestId(), id);
    QCOMPARE(packet.getTotalResultCode(), 0);
    QuoteRsp reply;
    packet.read(kRsp, reply);
    QCOMPARE(reply.vSecQuote.size(), size_t(1));
    QCOMPARE(reply.vSecQuote.front().sDtSecCode, code);

    // A reply too long for a frame is refused with a failure status and without a record.
    m_server->setReplyLimit(2000);
    KLineReq bars;
    bars.sDtSecCode = code;
    bars.eKLineType = 4; // day
    bars.iCount = 500;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^refused quote/getKLine"));
    const int refusedId = quote.send(bars);
    tars::MapProtoLite refused;
    QVERIFY(quote.next(refused));
    QCOMPARE(refused.getRequestId(), refusedId);
    QVERIFY(refused.getTotalResultCode() != 0);
    QVERIFY(!refused.namedValues().values().contains(kRsp));

    // Smaller replies still go out.
    bars.iCount = 5;
    const int smallId = quote.send(bars);
    tars::MapProtoLite small;
    QVERIFY(quote.next(small));
    QCOMPARE(small.getRequestId(), smallId);
    QCOMPARE(small.getTotalResultCode(), 0);

    // Minute bars come from the days of their page only, a year's at most, however many are
    // asked for: of 20,000 hourly bars of an index, those of 260 days (the first in part).
    m_server->setReplyLimit(tars::kMaxFrameLength);
    bars.sDtSecCode = QStringLiteral("0005399300");
    bars.eKLineType = 3; // 60 minutes
    bars.iStart = 10000;
    bars.iCount = 20000;
    quote.send(bars);
    tars::MapProtoLite hours;
    QVERIFY(quote.next(hours));
    KLineRsp hourly;
    hours.read(kRsp, hourly);
    QVERIFY2(hourly.vKLineDesc.size() > 259 * 4 && hourly.vKLineDesc.size() <= 260 * 4,
        qPrintable(QString::number(hourly.vKLineDesc.size())));
}

// A code the market does not know is never pushed, so it is not kept either, however long it is
// and however many a client names; what a connection held goes with it.
void TestLocalServer::dropsSubscriptionsOfUnknownCodes()
{
    const auto stocks = Fixtures::market().stocks();
    const QString a = stocks.at(0)->code;
    const QString b = stocks.at(1)->code;
    QStringList codes;
    for (int i = 0; i < 1998; ++i) {
        codes << QStringLiteral("%1").arg(i, 480, 10, QLatin1Char('9'));
        if (i == 1000)
            codes << a << b;
    }
    Client client(port(Connection::Subscribe));
    client.send(quoteSubscription(codes, 0));
    QCOMPARE(client.nextFunction(), QStringLiteral("doSubscrible"));
    QStringList known { a, b };
    known.sort();
    QCOMPARE(m_server->subscribedCodes(), known);

    m_server->closeAllConnections();
    QVERIFY(client.waitForDisconnected());
    QTRY_VERIFY_WITH_TIMEOUT(m_server->subscribedCodes().isEmpty(), 60000);
}

// Connections beyond the cap are closed as they come, on either side, while those within it are
// served; a place that frees up is taken by the next one.
void TestLocalServer::refusesConnectionsBeyondTheCap()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setCap(0); });
    QVERIFY(budget.cap() > 100);
    HttpServer rest(RestServiceConfig {});
    QVERIFY2(rest.start({ 0 }), qPrintable(rest.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    budget.setCap(3);
    std::vector<std::unique_ptr<Client>> kept;
    for (int i = 0; i < 3; ++i)
        kept.push_back(std::make_unique<Client>(port(Connection::Source)));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->totalConnectionCount(), 3, 60000);

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^refused a Quote connection beyond the cap of 3")));
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^refused an HTTP connection beyond the cap of 3")));
    const auto httpAnswer = [&rest] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, rest.ports().value(0));
        if (!socket.waitForConnected(60000))
            return QByteArray();
        socket.write("GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(60000))
            answer += socket.readAll();
        return answer;
    };
    for (int i = 0; i < 40; ++i) {
        Client refused(port(Connection::Quote));
        QVERIFY(refused.waitForDisconnected());
        QVERIFY(httpAnswer().isEmpty());
    }
    QCOMPARE(m_server->totalConnectionCount(), 3);
    for (const auto &client : kept) {
        client->sendHeartbeat();
        QCOMPARE(client->nextFunction(), QStringLiteral("heartbeat"));
    }

    kept.pop_back();
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 2, 60000);
    QVERIFY(httpAnswer().startsWith("HTTP/1.1 404"));
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 2, 60000);
    Client next(port(Connection::Quote));
    next.sendHeartbeat();
    QCOMPARE(next.nextFunction(), QStringLiteral("heartbeat"));
}

void TestLocalServer::tellsAPeersUserOnlyWhileItsSocketIsConnected_data()
{
    QTest::addColumn<bool>("closes"); // having sent a request, before it is looked up
    QTest::addColumn<bool>("resets"); // with a reset rather than its close
    QTest::newRow("connected") << false << false;
    QTest::newRow("sent and closed") << true << false;
    QTest::newRow("sent and reset") << true << true;
}

// The socket table tells the users of loopback peers apart, but only by a socket still connected
// and still its process's: the kernel names one closed by its process (left to finish on its
// own, then in TIME-WAIT) root's, whoever opened it. A peer that has gone is nobody's.
void TestLocalServer::tellsAPeersUserOnlyWhileItsSocketIsConnected()
{
    QFETCH(bool, closes);
    QFETCH(bool, resets);
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto closePeer = qScopeGuard([&peer] {
        if (peer >= 0)
            ::close(peer);
    });
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener.serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QVERIFY(listener.waitForNewConnection(60000));
    const std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    if (closes) {
        QCOMPARE(::send(peer, "GET", 3, MSG_NOSIGNAL), ssize_t(3));
        const linger atOnce { 1, 0 };
        if (resets)
            QCOMPARE(::setsockopt(peer, SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce), 0);
        ::close(std::exchange(peer, -1));
        // Looked up once its end has come.
        pollfd ended { int(accepted->socketDescriptor()), POLLRDHUP, 0 };
        QCOMPARE(::poll(&ended, 1, 60000), 1);
    }
    QCOMPARE(ConnectionBudget::peerHolder(accepted->socketDescriptor()),
        closes ? ConnectionBudget::unknownUser() : QStringLiteral("user %1").arg(::getuid()));
}

// One client (a user of the machine, here an address) cannot take every place: it gets its
// share of the cap, and once every place is taken a newcomer that holds fewer gets the place of
// that client's longest idle connection, TCP or HTTP alike.
void TestLocalServer::keepsPlacesForOtherClients()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] {
        budget.setCap(0);
        budget.setHolderLookup({});
    });
    // Here the clients, all of this test's user, are told apart by their addresses.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    HttpServer rest(RestServiceConfig {});
    QVERIFY2(rest.start({ 0 }), qPrintable(rest.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    budget.setCap(16);
    QCOMPARE(budget.holderCap(), 14);

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^refused a Source connection beyond the cap of 16 "
                                          "connections, or 127.0.0.2's share of it")));
    const QHostAddress stranger(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 20; ++i)
        held.push_back(std::make_unique<Client>(port(Connection::Source), stranger));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->totalConnectionCount(), 14, 60000);
    for (int i = 14; i < 20; ++i)
        QVERIFY(held.at(i)->waitForDisconnected());
    held.resize(14);
    // The first is busy after all: the next ones are the longest idle.
    held.front()->sendHeartbeat();
    QCOMPARE(held.front()->nextFunction(), QStringLiteral("heartbeat"));

    // The owner's four connections and a request to the REST side take the two free places and
    // three of the stranger's.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^closing a Source connection, the longest idle")));
    std::vector<std::unique_ptr<Client>> owner;
    ownerComesIn(rest, &owner);
    if (QTest::currentTestFailed())
        return;

    for (int i = 1; i <= 3; ++i)
        QVERIFY2(held.at(i)->waitForDisconnected(), qPrintable(QString::number(i)));
    for (const int i : { 0, 4, 13 }) {
        held.at(i)->sendHeartbeat();
        QVERIFY2(held.at(i)->nextFunction() == QLatin1String("heartbeat"),
            qPrintable(QString::number(i)));
    }
    // A place given back goes to whoever comes first; the stranger, the largest holder, takes
    // none from the owner.
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 15, 60000);
    Client more(port(Connection::Quote), stranger);
    more.sendHeartbeat();
    QCOMPARE(more.nextFunction(), QStringLiteral("heartbeat"));
    Client beyond(port(Connection::Quote), stranger);
    QVERIFY(beyond.waitForDisconnected());
    for (const auto &client : owner) {
        client->sendHeartbeat();
        QCOMPARE(client->nextFunction(), QStringLiteral("heartbeat"));
    }
}

// A client that takes every place its user may hold cannot keep out another client of the same
// user (its sign-in): a newcomer gets the place of the user's longest idle connection but its
// newest few, TCP or HTTP alike, and those newest keep theirs.
void TestLocalServer::keepsPlacesForANewcomerOfAFullHolder()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setCap(0); });
    HttpServer rest(RestServiceConfig {});
    QVERIFY2(rest.start({ 0 }), qPrintable(rest.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    budget.setCap(32);
    const int share = budget.holderCap();
    QVERIFY(share > ConnectionBudget::kNewestKept + 5);

    std::vector<std::unique_ptr<Client>> flood;
    for (int i = 0; i < share; ++i)
        flood.push_back(std::make_unique<Client>(port(Connection::Source)));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->totalConnectionCount(), share, 60000);

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^closing a Source connection, the longest idle")));
    std::vector<std::unique_ptr<Client>> owner;
    ownerComesIn(rest, &owner);
    if (QTest::currentTestFailed())
        return;

    // The flood's five longest idle gave way; its newest kept their places.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(flood.at(size_t(i))->waitForDisconnected(), qPrintable(QString::number(i)));
    for (int i = share - ConnectionBudget::kNewestKept; i < share; ++i) {
        flood.at(size_t(i))->sendHeartbeat();
        QVERIFY2(flood.at(size_t(i))->nextFunction() == QLatin1String("heartbeat"),
            qPrintable(QString::number(i)));
    }
    for (const auto &client : owner) {
        client->sendHeartbeat();
        QCOMPARE(client->nextFunction(), QStringLiteral("heartbeat"));
    }
}

void TestLocalServer::keepsConnectionsWithinTheirMemoryBudget_data()
{
    QTest::addColumn<bool>("neverRead");
    QTest::newRow("unfinished frames") << false;
    QTest::newRow("replies never read") << true;
}

// Connections filling their buffers (frames left unfinished, replies never read) hold no more
// than the connections' memory budget together: the flooding client's connections are held back
// or its largest closed, and another client is answered meanwhile.
void TestLocalServer::keepsConnectionsWithinTheirMemoryBudget()
{
    QFETCH(bool, neverRead);
    constexpr qint64 kBudget = 8 << 20;
    m_server->setConnectionMemoryBudget(kBudget);
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    // The flood comes from an address of its own, another client than the one answered.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    const QHostAddress flooder(QStringLiteral("127.0.0.2"));
    ServerLog log;
    // The first of either is written out.
    const QRegularExpression shed(
        QStringLiteral("^(closing a (Source|Quote) connection holding \\d+ bytes, the most of "
                       "the client|holding back a (Source|Quote) connection: its client holds)"));
    QTest::ignoreMessage(QtWarningMsg, shed);
    // Each connection announces a frame of almost the longest request and sends all of it but
    // its end, or asks for large snapshots over and over without reading a reply, as fast as
    // the server takes them.
    QByteArray stream;
    int repeats = 1;
    const Connection kind = neverRead ? Connection::Quote : Connection::Source;
    if (neverRead) {
        const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
        QuoteReq snapshots;
        for (int i = 0; i < 2000; ++i)
            snapshots.vSecCode.append(stocks.at(i % stocks.size())->code);
        tars::MapProtoLite packet;
        packet.setServantName(snapshots.servantName());
        packet.setFuncName(snapshots.funcName());
        packet.setRequestId(1);
        packet.write(kReq, snapshots);
        stream = packet.encode();
        repeats = 1000;
        // The market's figures of the day are worked out once, at the first request: not what
        // the connections hold.
        Client first(port(Connection::Quote));
        first.send(snapshots);
        tars::MapProtoLite reply;
        QVERIFY(first.next(reply, 60000));
        QCOMPARE(reply.getFuncName(), QStringLiteral("getQuote"));
    } else {
        constexpr quint32 kLength = ServerConnection::kMaxRequestLength;
        const char header[4]
            = { char(kLength >> 24), char(kLength >> 16), char(kLength >> 8), char(kLength) };
        stream = QByteArray(header, 4) + QByteArray(int(kLength) - 16, '\x01');
    }
    constexpr int kConnections = 40;
    std::vector<int> flood;
    std::vector<qint64> sent;
    for (int i = 0; i < kConnections; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A client that never reads takes next to nothing into its own buffer either.
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7f000002);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port(kind));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) == 0);
        QVERIFY(::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        flood.push_back(fd);
        sent.push_back(0);
    }
    const auto closeFlood = qScopeGuard([&flood] {
        for (int fd : flood)
            ::close(fd);
    });
    const qint64 total = qint64(stream.size()) * repeats;
    // Bytes sent this time.
    const auto push = [&] {
        qint64 now = 0;
        for (size_t i = 0; i < flood.size(); ++i) {
            while (sent[i] < total) {
                const qint64 at = sent[i] % stream.size();
                const ssize_t n = ::send(flood[i], stream.constData() + at,
                    size_t(stream.size() - at), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) {
                    if (n < 0 && errno != EAGAIN)
                        sent[i] = total;
                    break;
                }
                sent[i] += n;
                now += n;
            }
        }
        return now;
    };
    const qint64 before = liveHeapBytes();
    qint64 peak = 0;
    // Until the server has held back or closed some, and takes nothing more of the others.
    bool stopped = false;
    const auto flooding = [&] {
        peak = std::max(peak, liveHeapBytes() - before);
        stopped = stopped || (push() == 0 && log.count(shed) > 0);
        return stopped;
    };
    QTRY_VERIFY_WITH_TIMEOUT(flooding(), 60000);

    // Another client is answered while what the flood kept stays: at once, but for what a busy
    // machine under sanitizers takes.
    Client other(port(Connection::Source));
    QElapsedTimer timer;
    timer.start();
    other.sendHeartbeat();
    QCOMPARE(other.nextFunction(), QStringLiteral("heartbeat"));
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    peak = std::max(peak, liveHeapBytes() - before);
    QVERIFY2(peak < 2 * kBudget, qPrintable(QStringLiteral("%1 bytes more at most").arg(peak)));
}

// A client that opens and closes connections writes nothing to the log, and one that sends the
// same refused request over and over gets its first refusal written and the rest counted, in
// one line a period.
void TestLocalServer::writesRepeatedRefusalsOnceAPeriod()
{
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.localserver.debug=true"));
    const auto quiet = qScopeGuard(
        [] { QLoggingCategory::setFilterRules(QStringLiteral("viroz.localserver.debug=false")); });
    ServerLog log;
    const auto stopFirst = qScopeGuard([this] { m_server->stop(); });
    m_server->setRefusalSummaryInterval(500);
    for (int i = 0; i < 30; ++i) {
        Client passing(port(Connection::Source));
        QVERIFY(passing.isConnected());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_server->totalConnectionCount(), 0, 60000);
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^refused savePortfolio for account"));
    Client forger(port(Connection::Source));
    constexpr int kForged = 100;
    for (int i = 0; i < kForged; ++i)
        forger.send(savedList(10001, 10001, AccountTicket()));
    for (int i = 0; i < kForged; ++i) {
        tars::MapProtoLite reply;
        QVERIFY(forger.next(reply));
        QVERIFY(statusOf(reply) != 0);
    }
    const QRegularExpression written(QStringLiteral("^refused savePortfolio for account 10001"));
    const QRegularExpression summed(
        QStringLiteral("^refused \\d+ more .*: (\\d+) portfolio requests without"));
    QTRY_COMPARE_WITH_TIMEOUT(log.refusals(written, summed), kForged, 60000);
    // One written and one summary a period at most, however many came.
    QVERIFY2(log.lines().size() <= 2 * log.count(summed),
        qPrintable(log.lines().join(QLatin1Char('\n'))));
    QVERIFY(log.lines().size() < 10);
}

void TestLocalServer::answersHeartbeatsWhileLongRequestsRun_data()
{
    QTest::addColumn<bool>("snapshot");
    QTest::newRow("keep-alive") << false;
    // A snapshot of a few codes is cheap: it does not wait for the long builds either.
    QTest::newRow("snapshot") << true;
}

void TestLocalServer::answersHeartbeatsWhileLongRequestsRun()
{
    QFETCH(bool, snapshot);
    Client quote(port(Connection::Quote));
    Client source(port(Connection::Source));
    QVERIFY(quote.isConnected() && source.isConnected());

    // A burst of the longest K-line requests, then a keep-alive on each connection: both
    // keep-alives are answered before the burst is through.
    KLineReq bars;
    bars.eKLineType = 7; // one minute
    bars.iCount = 20000;
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    const int burst = 40;
    for (int i = 0; i < burst; ++i) {
        bars.sDtSecCode = stocks.at(i)->code;
        quote.send(bars);
    }
    source.sendHeartbeat();
    QCOMPARE(source.nextFunction(), QStringLiteral("heartbeat"));
    QuoteReq snapshotRequest;
    snapshotRequest.vSecCode = { stocks.at(0)->code, stocks.at(1)->code };
    const int cheapId = snapshot ? quote.send(snapshotRequest) : quote.sendHeartbeat();
    int barsBefore = 0;
    for (;;) {
        tars::MapProtoLite packet;
        QVERIFY(quote.next(packet, 60000));
        if (packet.getRequestId() == cheapId) {
            QCOMPARE(packet.getFuncName(),
                snapshot ? QStringLiteral("getQuote") : QStringLiteral("heartbeat"));
            break;
        }
        ++barsBefore;
    }
    QVERIFY2(barsBefore < burst, qPrintable(QString::number(barsBefore)));
}

void TestLocalServer::refusesFramesLongerThanAnyRequest()
{
    // Twenty clients each start a 16 MiB frame: each is cut off at its length word, before the
    // server holds its bytes, and another client is answered meanwhile.
    QSignalSpy malformed(m_server.get(), &LocalServer::malformedFrameReceived);
    const quint32 length = 16u << 20;
    const char header[4]
        = { char(length >> 24), char(length >> 16), char(length >> 8), char(length) };
    std::vector<std::unique_ptr<Client>> hostile;
    // The first is written to the log; the others of the minute are counted.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^malformed data on a Source connection, closing "
                                          "it: frame length 16777216 above the request")));
    for (int i = 0; i < 20; ++i) {
        hostile.push_back(std::make_unique<Client>(port(Connection::Source)));
        hostile.back()->sendRaw(QByteArray(header, 4) + QByteArray(1 << 20, '\0'));
    }
    for (const auto &client : hostile)
        QVERIFY(client->waitForDisconnected());
    QTRY_COMPARE_WITH_TIMEOUT(malformed.count(), 20, 60000);

    Client other(port(Connection::Source));
    QElapsedTimer timer;
    timer.start();
    other.sendHeartbeat();
    QCOMPARE(other.nextFunction(), QStringLiteral("heartbeat"));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
}

void TestLocalServer::closesStalledConnections_data()
{
    QTest::addColumn<int>("idleTimeout");
    QTest::addColumn<int>("frameDeadline");
    QTest::addColumn<QByteArray>("bytes");
    // Bytes sent one at a time, this far apart; 0 sends them at once.
    QTest::addColumn<int>("trickle");
    QTest::addColumn<QString>("why");
    const QByteArray started = QByteArray("\x00\x00\x03\xe8", 4) + QByteArray(10, '\x01');
    QTest::newRow("silent") << 300 << 60000 << QByteArray() << 0 << "nothing arrived";
    QTest::newRow("unfinished frame") << 60000 << 300 << started << 0 << "a frame stayed";
    // Each byte is news, but the frame's deadline runs from its first one.
    QTest::newRow("frame a byte at a time")
        << 400 << 1000 << QByteArray(4 + 100, '\0').replace(2, 1, "\x01") << 50 << "a frame stayed";
}

void TestLocalServer::closesStalledConnections()
{
    QFETCH(int, idleTimeout);
    QFETCH(int, frameDeadline);
    QFETCH(QByteArray, bytes);
    QFETCH(int, trickle);
    QFETCH(QString, why);
    m_server->setConnectionTimeouts(idleTimeout, frameDeadline);
    Client stalled(port(Connection::Source));
    Client lively(port(Connection::Source));
    QVERIFY(stalled.isConnected() && lively.isConnected());
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^closing a Source connection: ") + why));

    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    if (trickle == 0) {
        stalled.sendRaw(bytes);
        sent = int(bytes.size());
    }
    // The client that keeps its heartbeats stays.
    bool lost = false;
    while (!lost && timer.elapsed() < 10000) {
        if (sent < bytes.size())
            stalled.sendRaw(bytes.mid(sent++, 1));
        lively.sendHeartbeat();
        QCOMPARE(lively.nextFunction(), QStringLiteral("heartbeat"));
        lost = stalled.waitForDisconnected(trickle > 0 ? trickle : idleTimeout / 3);
    }
    // Which deadline closed it is the warning's reason, ignored above: elapsed time is not
    // checked from below, since a timer may fire early.
    QVERIFY(lost);
    QVERIFY(lively.isConnected());
    QCOMPARE(m_server->connectionCount(Connection::Source), 1);
}

void TestLocalServer::holdsBackAClientThatNeverReads()
{
    QSignalSpy handled(m_server.get(), &LocalServer::requestHandled);
    const auto flooded = [&handled] {
        return std::count_if(handled.cbegin(), handled.cend(),
            [](const QList<QVariant> &h) { return h.at(2).toString() == "getQuote"; });
    };
    // Snapshots of 2,000 codes, asked far faster than the client reads them: the server stops
    // reading its requests once its replies back up, rather than holding them all.
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    QuoteReq snapshots;
    for (int i = 0; i < 2000; ++i)
        snapshots.vSecCode.append(stocks.at(i % stocks.size())->code);
    Client flood(port(Connection::Quote));
    flood.stopReading();
    const int requests = 1500;
    for (int i = 0; i < requests; ++i)
        flood.send(snapshots);
    QTRY_VERIFY_WITH_TIMEOUT(flooded() > 0, 60000);

    // Another client's request waits for no more than the flood's turn.
    Client other(port(Connection::Quote));
    KLineReq bars;
    bars.sDtSecCode = stocks.at(0)->code;
    bars.iCount = 300;
    QElapsedTimer timer;
    timer.start();
    const int id = other.send(bars);
    tars::MapProtoLite reply;
    QVERIFY(other.next(reply, 60000));
    QCOMPARE(reply.getRequestId(), id);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));

    // What the server has not taken stays with the client, however long it waits.
    QVERIFY(!QTest::qWaitFor([&flood] { return flood.bytesToWrite() == 0; }, 2000));
    QVERIFY2(flooded() < requests / 4, qPrintable(QString::number(flooded())));
    QVERIFY(flood.isConnected());
}

void TestLocalServer::answersANewConnectionBesideItsHoldersUnreadRequests_data()
{
    QTest::addColumn<int>("codes"); // of each request
    // Built by the builders, each reply some 170 kB.
    QTest::newRow("snapshots of 2,000 codes") << 2000;
    // Answered on the connections' own thread as they come.
    QTest::newRow("quotes of one code") << 1;
}

// 200 connections of one machine user asking for quotes again and again, never reading a reply,
// get nothing more done for them once a reply of theirs waits, and another connection of the
// same user is answered at once: its request waits for one turn of each of the others at most.
// (The 1 s goal is bench_server's heartbeatAmidUnreadQuotes; bounded here by what a machine
// ten times slower needs.)
void TestLocalServer::answersANewConnectionBesideItsHoldersUnreadRequests()
{
    QFETCH(int, codes);
    QSignalSpy handled(m_server.get(), &LocalServer::requestHandled);
    const auto flooded = [&handled] {
        return std::count_if(handled.cbegin(), handled.cend(),
            [](const QList<QVariant> &h) { return h.at(2).toString() == "getQuote"; });
    };
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    QuoteReq quotes;
    for (int i = 0; i < codes; ++i)
        quotes.vSecCode.append(stocks.at(i % stocks.size())->code);
    tars::MapProtoLite packet;
    packet.setServantName(quotes.servantName());
    packet.setFuncName(quotes.funcName());
    packet.setRequestId(1);
    packet.write(kReq, quotes);
    // How long a reply is, to a client that reads it.
    Client reader(port(Connection::Quote));
    reader.sendRaw(packet.encode());
    const qint64 reply = reader.nextFrame().size();
    QVERIFY(reply > 0);

    NeverReadingFlood flood(port(Connection::Quote), 200, packet.encode());
    QCOMPARE(flood.connections(), 200);
    // Each has had replies that it leaves unread, and sent more requests than were answered.
    QTRY_VERIFY_WITH_TIMEOUT(flooded() >= flood.connections(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(flood.sent() > flooded() + 2 * flood.connections(), 120000);

    for (int round = 0; round < 3; ++round) {
        Client fresh(port(Connection::Source));
        QVERIFY(fresh.isConnected());
        QElapsedTimer timer;
        timer.start();
        fresh.sendHeartbeat();
        QCOMPARE(fresh.nextFunction(), QStringLiteral("heartbeat"));
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }
    // Of each, the reply that backed up waits, and one whose build was under way then: nothing
    // more was answered for it.
    const qint64 unsent = m_server->unsentBytes(Connection::Quote);
    QVERIFY2(unsent <= 2 * reply * flood.connections(),
        qPrintable(QStringLiteral("%1 bytes unsent, %2 a reply").arg(unsent).arg(reply)));
}

void TestLocalServer::buildsForConnectionsInTurn()
{
    QSignalSpy handled(m_server.get(), &LocalServer::requestHandled);
    // Long builds with short replies, so that only the building, not the sending, is queued.
    m_server->setReplyLimit(2000);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^refused quote/getKLine"));
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    Client flood(port(Connection::Quote));
    Client other(port(Connection::Source));
    QVERIFY(flood.isConnected() && other.isConnected());
    KLineReq heavy;
    heavy.eKLineType = 7; // one minute
    heavy.iCount = 20000;
    const int burst = 40;
    for (int i = 0; i < burst; ++i) {
        heavy.sDtSecCode = stocks.at(i)->code;
        flood.send(heavy);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!handled.isEmpty(), 60000);

    KLineReq bars;
    bars.sDtSecCode = stocks.at(0)->code;
    bars.iCount = 5;
    const int id = other.send(bars);
    tars::MapProtoLite reply;
    QVERIFY(other.next(reply, 60000));
    QCOMPARE(reply.getRequestId(), id);
    QCOMPARE(reply.getTotalResultCode(), 0);
    // Handled in the order answered: the other client's request came after at most the build
    // under way and the one that had its turn.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(handled.cbegin(), handled.cend(),
                                 [](const QList<QVariant> &h) {
                                     return h.at(0).value<Connection>() == Connection::Source;
                                 }),
        60000);
    int before = 0;
    while (handled.at(before).at(0).value<Connection>() != Connection::Source)
        ++before;
    QVERIFY2(before <= 3, qPrintable(QString::number(before)));
}

void TestLocalServer::answersOtherClientsListsThroughout_data()
{
    QTest::addColumn<int>("buildDelay"); // added to each of the stranger's builds
    QTest::newRow("old bars of an index") << 0;
    // Whatever one request costs, the others' requests do not wait for it.
    QTest::newRow("bars taking seconds each") << 10000;
}

// A stranger's four quote connections ask ever older pages of an index's hourly bars (the
// 120-minute tab's) without pause; meanwhile the owner's market list, a ranking on its source
// connection, is answered each time without waiting for the stranger's, and the stranger's bars
// keep coming.
void TestLocalServer::answersOtherClientsListsThroughout()
{
    QFETCH(int, buildDelay);
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    // Here the clients, all of this test's user, are told apart by their addresses.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    m_server->setBuildDelay(QStringLiteral("getKLine"), buildDelay);
    QSignalSpy handled(m_server.get(), &LocalServer::requestHandled);
    const auto barsHandled = [&handled] {
        return std::count_if(handled.cbegin(), handled.cend(), [](const QList<QVariant> &h) {
            return h.at(2).toString() == QLatin1String("getKLine");
        });
    };

    Client owner(port(Connection::Source));
    RDQuoteSortReq ranking;
    ranking.eSortSet = 1;
    ranking.eSortField = 39;
    ranking.iCount = 50;
    // The first ranking of the day works out every stock's day so far, which takes what it
    // takes: asked before the stranger comes.
    owner.send(ranking);
    QCOMPARE(owner.nextFunction(), RDQuoteSortReq::kFunction);

    const QHostAddress elsewhere(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<Client>> stranger;
    const int connections = 4;
    const int pagesEach = 16;
    for (int c = 0; c < connections; ++c)
        stranger.push_back(std::make_unique<Client>(port(Connection::Quote), elsewhere));
    KLineReq bars;
    bars.sDtSecCode = QStringLiteral("0005399300"); // 沪深300, of every stock
    bars.eKLineType = 3; // 60 minutes
    bars.iCount = 1000;
    for (int page = 0; page < pagesEach; ++page) {
        for (int c = 0; c < connections; ++c) {
            bars.iStart = (page * connections + c) * bars.iCount;
            stranger.at(size_t(c))->send(bars);
        }
    }

    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int id = owner.send(ranking);
        tars::MapProtoLite reply;
        QVERIFY(owner.next(reply, 60000));
        QCOMPARE(reply.getRequestId(), id);
        QCOMPARE(reply.getTotalResultCode(), 0);
        // Seconds would be a wait for the stranger's; what the stranger costs the owner's
        // rankings is bench_server's rankingAmidBars.
        QVERIFY2(timer.elapsed() < 5000,
            qPrintable(QStringLiteral("ranking %1 after %2 ms").arg(i).arg(timer.elapsed())));
    }
    // The stranger was still asking, and is answered too.
    QVERIFY2(barsHandled() < connections * pagesEach, qPrintable(QString::number(barsHandled())));
    QTRY_VERIFY_WITH_TIMEOUT(barsHandled() > 0, 60000);
    m_server->setBuildDelay(QStringLiteral("getKLine"), 0);
}

void TestLocalServer::keepsOnlyTheLatestPushesForASlowSubscriber()
{
    // Every push round sees every code move; the subscriber reads none of them.
    const auto rounds = movingClock(*m_server);
    QStringList codes;
    for (const Fixtures::Security *stock : Fixtures::market().stocks())
        codes << stock->code;
    Client slow(port(Connection::Subscribe));
    slow.send(quoteSubscription(codes, 0));
    QCOMPARE(slow.nextFunction(), QStringLiteral("doSubscrible"));
    slow.stopReading();
    m_server->setPushInterval(5);

    // What waits for it stays within about one round of pushes, however many rounds pass.
    const qint64 round = codes.size()
        * Fixtures::realtimePush(Fixtures::realtimeQuote(codes.at(0), fixedClock())).size();
    const int start = rounds->load();
    const auto unsent = [this] { return m_server->unsentBytes(Connection::Subscribe); };
    QTRY_VERIFY_WITH_TIMEOUT(rounds->load() > start + 400 || unsent() > 2 * round, 60000);
    QVERIFY2(unsent() <= 2 * round,
        qPrintable(QStringLiteral("%1 bytes unsent, %2 a round").arg(unsent()).arg(round)));
}

// A replay running through a day for its subscribers works every code's minutes and tapes out
// as it goes; once they have left and nobody asks for more, the server forgets them, and what
// they held is the process's no more.
void TestLocalServer::forgetsTheMarketsDaysWhenNobodyAsks()
{
    Fixtures::ForgettingMemo::forgetAll();
    const qint64 before = liveHeapBytes();
    m_server->setQuietRelease(300);
    movingClock(*m_server);
    m_server->setPushInterval(5);
    QStringList codes;
    for (const Fixtures::Security &security : Fixtures::market().securities()) {
        if (codes.size() < 2000)
            codes << security.code;
    }
    constexpr qint64 kGrown = 16 << 20;
    qint64 grown = 0;
    {
        Client subscriber(port(Connection::Subscribe));
        subscriber.send(quoteSubscription(codes, 0));
        // Round after round, each a minute on, until the days worked out hold megabytes.
        QElapsedTimer waited;
        waited.start();
        while (liveHeapBytes() - before < kGrown && waited.elapsed() < 120000)
            subscriber.nextFrame(100);
        grown = liveHeapBytes() - before;
        QVERIFY2(grown >= kGrown, qPrintable(QStringLiteral("grew %1 bytes").arg(grown)));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(liveHeapBytes() - before < grown / 4,
        qPrintable(
            QStringLiteral("%1 of %2 bytes still held").arg(liveHeapBytes() - before).arg(grown)),
        60000);
}

// Pushes to many subscribers of the whole market, each minute anew, hold up another client's
// heartbeat for moments, not for the whole round: each code's push is built once a round for
// all of them, and the round lets the heartbeats in as it goes.
void TestLocalServer::answersHeartbeatsWhilePushingToManySubscribers_data()
{
    QTest::addColumn<bool>("newDays");
    QTest::addColumn<int>("subscriberCount");
    QTest::addColumn<int>("newcomers");
    QTest::addColumn<int>("rounds"); // before the heartbeats, and one fewer while they go on
    // Each round's pushes of the market's stocks built once and sent to every subscriber.
    QTest::newRow("every round a minute on, many subscribers") << false << 40 << 0 << 3;
    // Each round works every code's day out afresh (a replay that starts over does so), indices
    // and plates from all their members: long work that no push is ready before. So does each
    // newcomer's subscription, for the moment it comes in.
    QTest::newRow("every round another day, every code, newcomers") << true << 4 << 6 << 1;
}

void TestLocalServer::answersHeartbeatsWhilePushingToManySubscribers()
{
    QFETCH(bool, newDays);
    QFETCH(int, subscriberCount);
    QFETCH(int, newcomers);
    QFETCH(int, rounds);
    QStringList codes;
    if (newDays) {
        auto readings = std::make_shared<std::atomic<int>>(0);
        m_server->setClockSource([readings] {
            Fixtures::MarketClock clock = fixedClock();
            clock.date = Fixtures::SyntheticMarket::tradingDayAt(
                Fixtures::SyntheticMarket::tradingDaysSinceFirst(clock.date)
                - readings->fetch_add(1) % 2000);
            return clock;
        });
        // The plates first: they are securities of their own, not of the market's list.
        for (const Fixtures::Security *plate : Fixtures::market().plates()) {
            if (codes.size() < 100)
                codes << plate->code;
        }
        for (const Fixtures::Security &security : Fixtures::market().securities()) {
            if (codes.size() < 2000)
                codes << security.code;
        }
    } else {
        movingClock(*m_server);
        for (const Fixtures::Security *stock : Fixtures::market().stocks())
            codes << stock->code;
    }
    m_server->setPushInterval(20);
    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("SubscribleObj"));
    packet.setFuncName(QStringLiteral("doSubscrible"));
    packet.write(kReq, quoteSubscription(codes, 0));
    const QByteArray subscription = packet.encode();

    const auto subscribe = [this, &subscription] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port(Connection::Subscribe));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::send(fd, subscription.constData(), size_t(subscription.size()), MSG_NOSIGNAL)
                != ssize_t(subscription.size())) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    // Subscribers that take everything pushed to them, on a thread of their own.
    std::vector<pollfd> subscribers;
    for (int i = 0; i < subscriberCount; ++i) {
        subscribers.push_back({ subscribe(), POLLIN, 0 });
        QVERIFY(subscribers.back().fd >= 0);
    }
    // Newcomers subscribe while the heartbeats go on, and read nothing.
    std::vector<int> arrived;
    const auto closeArrived = qScopeGuard([&arrived] {
        for (int fd : arrived)
            ::close(fd);
    });
    std::atomic_bool done { false };
    std::atomic<qint64> taken { 0 };
    std::thread drain([&] {
        std::vector<char> sink(1 << 16);
        while (!done) {
            if (::poll(subscribers.data(), subscribers.size(), 50) <= 0)
                continue;
            for (pollfd &subscriber : subscribers) {
                if (subscriber.revents & POLLIN) {
                    const ssize_t n = ::recv(subscriber.fd, sink.data(), sink.size(), 0);
                    taken += std::max<ssize_t>(0, n);
                }
            }
        }
    });
    const auto stopDraining = qScopeGuard([&] {
        done = true;
        drain.join();
        for (const pollfd &subscriber : subscribers)
            ::close(subscriber.fd);
    });
    // Rounds of every code for every subscriber are under way.
    const qint64 round = subscriberCount * codes.size() * 200;
    QTRY_VERIFY_WITH_TIMEOUT(taken > rounds * round, 120000);

    // Heartbeats one after the other while more rounds go out and the newcomers come in.
    Client other(port(Connection::Source));
    qint64 longest = 0;
    QElapsedTimer waited;
    QElapsedTimer beating;
    beating.start();
    const qint64 before = taken;
    // The rounds yield to the heartbeats: on a busy machine they take their time.
    for (int beats = 0;
         beats < 20 || taken < before + (rounds - 1) * round || int(arrived.size()) < newcomers;
         ++beats) {
        if (beats % 3 == 0 && int(arrived.size()) < newcomers) {
            arrived.push_back(subscribe());
            QVERIFY(arrived.back() >= 0);
        }
        waited.start();
        other.sendHeartbeat();
        QCOMPARE(other.nextFunction(), QStringLiteral("heartbeat"));
        longest = std::max(longest, waited.elapsed());
        QVERIFY(beating.elapsed() < 180000);
    }
    // Held up for the whole rounds, they would wait seconds; how long the pushes hold them up for
    // moments is bench_server's heartbeatAmidPushes.
    QVERIFY2(longest < 5000, qPrintable(QStringLiteral("a heartbeat waited %1 ms").arg(longest)));
}

// A stranger's subscribers by the score, each holding the push thread long (as thousands do on
// busy processors), leave the owner's subscriber its pushes at about every round: the push
// thread's time is shared out by holder, so the stranger's rounds slow down, not the owner's.
void TestLocalServer::sharesThePushesOutByHolder()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    // Here the clients, all of this test's user, are told apart by their addresses.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    // Every round sees every code move.
    movingClock(*m_server);
    m_server->setPushInterval(10);
    const QHostAddress elsewhere(QStringLiteral("127.0.0.2"));
    constexpr int kStrangers = 30;
    constexpr int kDelayMs = 20;
    m_server->setPushDelay(elsewhere.toString(), kDelayMs);
    const auto stocks = Fixtures::market().stocks();
    const QStringList codes { stocks.at(0)->code, stocks.at(1)->code };

    std::vector<std::unique_ptr<Client>> strangers;
    for (int i = 0; i < kStrangers; ++i) {
        strangers.push_back(std::make_unique<Client>(port(Connection::Subscribe), elsewhere));
        strangers.back()->send(quoteSubscription(codes, 0));
        QCOMPARE(strangers.back()->nextFunction(true), QStringLiteral("doSubscrible"));
    }
    Client owner(port(Connection::Subscribe));
    owner.send(quoteSubscription(codes, 0));
    QCOMPARE(owner.nextFunction(true), QStringLiteral("doSubscrible"));

    // The pushes that came to the owner and to one of the stranger's subscribers, the stranger's
    // each time the owner's got one.
    Client &watched = *strangers.front();
    int strangersPushes = 0;
    int ownersPushes = 0;
    const auto take = [](Client &client) {
        int pushes = 0;
        tars::MapProtoLite packet;
        while (client.next(packet, 1))
            pushes += packet.getFuncName() == QLatin1String("realtime");
        return pushes;
    };
    QElapsedTimer waited;
    waited.start();
    while (ownersPushes == 0) {
        QVERIFY2(waited.elapsed() < 120000, "the owner's subscriber got no pushes");
        take(watched);
        ownersPushes += take(owner);
    }
    // From there, while the stranger's subscriber gets two rounds' worth, so that at least one
    // whole round of the stranger's (its thirty subscribers, 0.6 s at least) passes.
    ownersPushes = 0;
    while (strangersPushes < 2 * codes.size()) {
        QVERIFY2(waited.elapsed() < 120000, "the stranger's subscriber got no pushes");
        strangersPushes += take(watched);
        ownersPushes += take(owner);
    }
    // In one round for everybody, the owner's subscriber would be served once a round of the
    // stranger's, so twice or three times; served in turn, about once each stranger's
    // subscriber is.
    QVERIFY2(ownersPushes >= 6 * codes.size(),
        qPrintable(QStringLiteral("%1 pushes to the owner, %2 to the stranger")
                       .arg(ownersPushes)
                       .arg(strangersPushes)));
}

// A stranger's subscribers of 2,000 codes each, closed and opened again by the thousand, leave
// the owner's subscriber at least half the pushes it had just before, during the churn and after
// it: the subscriptions are applied in their holder's share of the push thread's time, not ahead
// of every round.
void TestLocalServer::keepsTheOwnersPushesThroughAStrangersChurn()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    // Here the clients, all of this test's user, are told apart by their addresses.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    // Every round sees every code move, and every subscription comes at another moment.
    movingClock(*m_server);
    m_server->setPushInterval(300);
    const auto stocks = Fixtures::market().stocks();
    QStringList ownCodes;
    for (int i = 0; i < 10; ++i)
        ownCodes << stocks.at(i)->code;
    Client owner(port(Connection::Subscribe));
    owner.send(quoteSubscription(ownCodes, 0));
    QCOMPARE(owner.nextFunction(true), QStringLiteral("doSubscrible"));

    // The owner's pushes until enough() holds (given the pushes and milliseconds so far), and how
    // long that took.
    struct Span
    {
        int pushes = 0;
        qint64 milliseconds = 0;
        double rate() const { return double(pushes) / double(std::max<qint64>(1, milliseconds)); }
    };
    const auto measure = [&owner](const std::function<bool(int, qint64)> &enough) {
        Span span;
        QElapsedTimer timer;
        timer.start();
        while (!enough(span.pushes, timer.elapsed()) && timer.elapsed() < 300000) {
            tars::MapProtoLite packet;
            if (owner.next(packet, 10))
                span.pushes += packet.getFuncName() == QLatin1String("realtime");
        }
        span.milliseconds = timer.elapsed();
        return span;
    };
    constexpr int kSpanPushes = 150; // fifteen rounds
    QVERIFY(measure([](int pushes, qint64) { return pushes > 0; }).pushes > 0);
    const Span before = measure([](int pushes, qint64) { return pushes >= kSpanPushes; });
    QCOMPARE(before.pushes, kSpanPushes);

    // The stranger's subscribers, each of 2,000 stocks, taking what is pushed to them; the oldest
    // closed as each new one comes, a hundred open at once. (Stocks: an index's quote at a new
    // moment is worked out from its members, a step of the push thread that no turn cuts short.)
    QStringList codes;
    for (const Fixtures::Security *stock : stocks) {
        if (codes.size() < 2000)
            codes << stock->code;
    }
    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("SubscribleObj"));
    packet.setFuncName(QStringLiteral("doSubscrible"));
    packet.write(kReq, quoteSubscription(codes, 0));
    const QByteArray subscription = packet.encode();
    const quint16 subscribePort = port(Connection::Subscribe);
    std::atomic_bool stopping { false };
    std::atomic<int> opened { 0 };
    std::thread churn([&] {
        std::deque<int> live;
        std::vector<char> sink(1 << 16);
        while (!stopping) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in from {};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(0x7f000002);
            sockaddr_in to {};
            to.sin_family = AF_INET;
            to.sin_port = htons(subscribePort);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) == 0
                && ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
                // What the system does not take at once is never sent: the server may hold back
                // the stranger's reading.
                ::send(fd, subscription.constData(), size_t(subscription.size()),
                    MSG_NOSIGNAL | MSG_DONTWAIT);
                live.push_back(fd);
                ++opened;
            } else {
                ::close(fd);
            }
            for (int subscriber : live) {
                while (::recv(subscriber, sink.data(), sink.size(), MSG_DONTWAIT) > 0) { }
            }
            for (; live.size() > 100; live.pop_front())
                ::close(live.front());
        }
        for (int subscriber : live)
            ::close(subscriber);
    });
    const auto stopChurn = [&] {
        stopping = true;
        if (churn.joinable())
            churn.join();
    };
    const auto joinChurn = qScopeGuard(stopChurn);
    // Under way, then the span of a thousand and a half more, at least as long as the one before.
    constexpr int kWarmUp = 300;
    constexpr int kChurned = 1500;
    measure([&opened](int, qint64) { return opened >= kWarmUp; });
    const int from = opened;
    const Span during = measure([&opened, from, &before](int, qint64 milliseconds) {
        return opened >= from + kChurned && milliseconds >= before.milliseconds;
    });
    QVERIFY2(opened >= from + kChurned, qPrintable(QString::number(opened - from)));
    const auto figures = [&before](const char *when, const Span &span) {
        return QStringLiteral("pushes to the owner: %1 in %2 ms before, %3 in %4 ms %5")
            .arg(before.pushes)
            .arg(before.milliseconds)
            .arg(span.pushes)
            .arg(span.milliseconds)
            .arg(QLatin1String(when));
    };
    QVERIFY2(during.rate() >= before.rate() / 2, qPrintable(figures("during", during)));
    stopChurn();
    const Span after = measure([](int pushes, qint64) { return pushes >= kSpanPushes; });
    QVERIFY2(after.rate() >= before.rate() / 2, qPrintable(figures("after", after)));
}

void TestLocalServer::restartsOnTheSamePorts()
{
    const LocalServer::Ports before = m_server->ports();
    Client client(before.messagePush);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->totalConnectionCount(), 1, 60000);

    m_server->stop();
    QVERIFY(!m_server->isRunning());
    QCOMPARE(m_server->port(Connection::Source), quint16(0));
    QVERIFY(client.waitForDisconnected());

    QVERIFY2(m_server->restart(), qPrintable(m_server->errorString()));
    const LocalServer::Ports after = m_server->ports();
    QCOMPARE(after.source, before.source);
    QCOMPARE(after.quote, before.quote);
    QCOMPARE(after.subscribe, before.subscribe);
    QCOMPARE(after.messagePush, before.messagePush);
    Client again(after.messagePush);
    again.sendHeartbeat();
    QCOMPARE(again.nextFunction(), QStringLiteral("heartbeat"));
}

void TestLocalServer::refusesABusyPort()
{
    LocalServer other;
    LocalServer::Ports ports;
    ports.quote = m_server->port(Connection::Quote);
    QVERIFY(!other.start(ports));
    QVERIFY(!other.errorString().isEmpty());
    QVERIFY(!other.isRunning());
    QCOMPARE(other.port(Connection::Source), quint16(0));
}

// The server that scripts/run.sh starts listens on every port of both environments, so the
// client's switch to the test environment finds a server.
void TestLocalServer::shippedSettingsServeBothEnvironments()
{
    ServedEnvironments served;
    QString error;
    QVERIFY2(ServedEnvironments::fromSettings(QStringLiteral("both"), &served, &error),
        qPrintable(error));
    for (const char *section : { "production", "test" }) {
        LocalServer::Ports wanted;
        QVERIFY(ServedEnvironments::tcpPorts(QLatin1String(section), &wanted, &error));
        QList<LocalServer::Ports> all = served.alsoTcp;
        all.prepend(served.tcp);
        const auto listened = [&all](quint16 LocalServer::Ports::*member, quint16 port) {
            return std::any_of(all.cbegin(), all.cend(),
                [&](const LocalServer::Ports &ports) { return ports.*member == port; });
        };
        QVERIFY(listened(&LocalServer::Ports::source, wanted.source));
        QVERIFY(listened(&LocalServer::Ports::quote, wanted.quote));
        QVERIFY(listened(&LocalServer::Ports::subscribe, wanted.subscribe));
        QVERIFY(listened(&LocalServer::Ports::messagePush, wanted.messagePush));
        for (quint16 port : HttpServer::portsFromSettings(QLatin1String(section)))
            QVERIFY(served.http.contains(port));
    }
    QCOMPARE(served.tcp.subscribe, quint16(38082));
    QCOMPARE(served.alsoTcp.value(0).subscribe, quint16(8038));
    QVERIFY(served.http.contains(18081));
    QVERIFY(!ServedEnvironments::fromSettings(QStringLiteral("staging"), &served, &error));
}

void TestLocalServer::servesBothEnvironmentsOnTheirPorts()
{
    const auto freePort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    };
    const quint16 source = freePort(), quote = freePort(), subscribe = freePort(),
                  push = freePort(), testSubscribe = freePort(), testPush = freePort(),
                  http = freePort(), loginInfo = freePort();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("viroz.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(QStringLiteral("[production]\nsourcePort=%1\nquotePort=%2\nsubscribePort=%3\n"
                              "msgPushPort=%4\naccountApiHost=127.0.0.1:%7\n"
                              "infoApiHost=127.0.0.1:%7\nlogApiHost=127.0.0.1:%7\n"
                              "[test]\nsourcePort=%1\nquotePort=%2\nsubscribePort=%5\n"
                              "msgPushPort=%6\napiHost=127.0.0.1:%7\n"
                              "loginInfoBaseUrl=http://127.0.0.1:%8\n")
                   .arg(source)
                   .arg(quote)
                   .arg(subscribe)
                   .arg(push)
                   .arg(testSubscribe)
                   .arg(testPush)
                   .arg(http)
                   .arg(loginInfo)
                   .toUtf8());
    file.close();
    DeploymentSettings::setSettingsFile(file.fileName());
    const auto restore = qScopeGuard([] { DeploymentSettings::setSettingsFile(QString()); });
    ServedEnvironments served;
    QString error;
    QVERIFY2(ServedEnvironments::fromSettings(QStringLiteral("both"), &served, &error),
        qPrintable(error));
    QCOMPARE(served.http, QList<quint16>({ http, loginInfo }));
    // Taken at once: a probed port is free only until some socket, of this test or of another
    // process, takes it as its own local port, and the TCP rounds below open many.
    HttpServer rest(RestServiceConfig {});
    QVERIFY2(rest.start(served.http), qPrintable(rest.errorString()));

    LocalServer server;
    server.setFixedClock(fixedClock());
    QVERIFY2(server.start(served.tcp), qPrintable(server.errorString()));
    // The ports both environments share are served once; the test environment's own are added.
    for (const LocalServer::Ports &also : qAsConst(served.alsoTcp))
        QVERIFY2(server.listenAlso(also), qPrintable(server.errorString()));
    for (int round = 0; round < 2; ++round) {
        for (const auto &[port, connection] : { std::pair { testSubscribe, Connection::Subscribe },
                 std::pair { testPush, Connection::MessagePush },
                 std::pair { source, Connection::Source },
                 std::pair { subscribe, Connection::Subscribe } }) {
            Client client(port);
            QVERIFY(client.isConnected());
            client.sendHeartbeat();
            QCOMPARE(client.nextFunction(), QStringLiteral("heartbeat"));
            QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(connection), 1, 60000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.totalConnectionCount(), 0, 60000);
        // A restart keeps serving both.
        QVERIFY2(server.restart(), qPrintable(server.errorString()));
    }

    for (quint16 port : served.http) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket.waitForConnected(60000));
        socket.write("GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (!answer.contains("\r\n") && socket.waitForReadyRead(60000))
            answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.constData());
    }
}

namespace {

// A moment given in China time (UTC + 8).
QDateTime china(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600);
}

} // namespace

void TestLocalServer::clockFollowsTheExchange_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("minutesElapsed");
    QTest::addColumn<int>("auctionSecond"); // -1: none
    QTest::addColumn<int>("tradingSecond"); // -1: no minute under way

    // 2020-08-13 is a Thursday.
    const QDate thursday(2020, 8, 13);
    const auto at = [thursday](int hour, int minute, int second = 0) {
        return china(thursday, QTime(hour, minute, second));
    };
    const auto second
        = [](int hour, int minute, int second = 0) { return (hour * 60 + minute) * 60 + second; };
    QTest::newRow("00:00, the day begins") << at(0, 0) << 20200813 << 0 << -1 << -1;
    QTest::newRow("08:00, before the auction") << at(8, 0) << 20200813 << 0 << -1 << -1;
    QTest::newRow("09:14:59") << at(9, 14, 59) << 20200813 << 0 << -1 << -1;
    QTest::newRow("09:15, the auction opens") << at(9, 15) << 20200813 << 0 << 33300 << -1;
    QTest::newRow("09:20:30, the auction") << at(9, 20, 30) << 20200813 << 0 << 33630 << -1;
    QTest::newRow("09:24:59, the auction's last moment")
        << at(9, 24, 59) << 20200813 << 0 << 33899 << -1;
    // The match is the opening point's trade at 09:25:00: it has happened, its minute not.
    QTest::newRow("09:25, the match") << at(9, 25) << 20200813 << 0 << -1 << second(9, 25);
    QTest::newRow("09:29:59, the match stands")
        << at(9, 29, 59) << 20200813 << 0 << -1 << second(9, 29, 59);
    QTest::newRow("09:30, the open") << at(9, 30) << 20200813 << 1 << -1 << second(9, 30);
    QTest::newRow("09:30:20, the first minute under way")
        << at(9, 30, 20) << 20200813 << 1 << -1 << second(9, 30, 20);
    QTest::newRow("10:00") << at(10, 0) << 20200813 << 31 << -1 << second(10, 0);
    QTest::newRow("11:29:59") << at(11, 29, 59) << 20200813 << 120 << -1 << second(11, 29, 59);
    QTest::newRow("11:30, lunch") << at(11, 30) << 20200813 << 121 << -1 << -1;
    QTest::newRow("12:00, lunch") << at(12, 0) << 20200813 << 121 << -1 << -1;
    QTest::newRow("12:59:59, lunch") << at(12, 59, 59) << 20200813 << 121 << -1 << -1;
    QTest::newRow("13:00") << at(13, 0) << 20200813 << 121 << -1 << second(13, 0);
    QTest::newRow("13:00:20") << at(13, 0, 20) << 20200813 << 121 << -1 << second(13, 0, 20);
    QTest::newRow("13:01") << at(13, 1) << 20200813 << 122 << -1 << second(13, 1);
    QTest::newRow("14:59:59") << at(14, 59, 59) << 20200813 << 240 << -1 << second(14, 59, 59);
    QTest::newRow("15:00, the close") << at(15, 0) << 20200813 << 241 << -1 << -1;
    QTest::newRow("20:00, after the close") << at(20, 0) << 20200813 << 241 << -1 << -1;
    QTest::newRow("23:59:59") << at(23, 59, 59) << 20200813 << 241 << -1 << -1;
    QTest::newRow("Saturday 10:00")
        << china(QDate(2020, 8, 15), QTime(10, 0)) << 20200814 << 241 << -1 << -1;
    QTest::newRow("Sunday 23:59") << china(QDate(2020, 8, 16), QTime(23, 59)) << 20200814 << 241
                                  << -1 << -1;
    QTest::newRow("Monday 09:17") << china(QDate(2020, 8, 17), QTime(9, 17)) << 20200817 << 0
                                  << 33420 << -1;
    // Whatever the machine's zone: the same moment written in UTC.
    QTest::newRow("10:00 as UTC") << QDateTime(thursday, QTime(2, 0), Qt::UTC) << 20200813 << 31
                                  << -1 << second(10, 0);
}

void TestLocalServer::clockFollowsTheExchange()
{
    QFETCH(QDateTime, now);
    QFETCH(int, date);
    QFETCH(int, minutesElapsed);
    QFETCH(int, auctionSecond);
    QFETCH(int, tradingSecond);
    const Fixtures::MarketClock clock = LocalServer::clockAt(now);
    QCOMPARE(clock.date, date);
    QCOMPARE(clock.minutesElapsed, minutesElapsed);
    QCOMPARE(clock.auctionSecond, auctionSecond);
    QCOMPARE(clock.tradingSecond, tradingSecond);
    // The time a client sets its clock by is the moment itself.
    QCOMPARE(
        qint64(Fixtures::tradingTimeReply(TradingTimeReq(), clock).iTime), now.toSecsSinceEpoch());
}

void TestLocalServer::marketStandsOutsideSessions_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    const QDate thursday(2020, 8, 13);
    QTest::newRow("before the auction")
        << china(thursday, QTime(0, 0)) << china(thursday, QTime(9, 14, 59));
    QTest::newRow("the match until the open")
        << china(thursday, QTime(9, 25)) << china(thursday, QTime(9, 29, 59));
    QTest::newRow("lunch") << china(thursday, QTime(11, 30)) << china(thursday, QTime(12, 59, 59));
    QTest::newRow("after the close")
        << china(thursday, QTime(15, 0)) << china(thursday, QTime(23, 59, 59));
    QTest::newRow("the weekend") << china(QDate(2020, 8, 14), QTime(15, 0))
                                 << china(QDate(2020, 8, 16), QTime(23, 59, 59));
}

// Pushes follow changes of the quotes: while the market stands still, every quote stays as it
// was and nothing is pushed; what stands is the state a trader expects.
void TestLocalServer::marketStandsOutsideSessions()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    const Fixtures::MarketClock first = LocalServer::clockAt(from);
    const Fixtures::MarketClock last = LocalServer::clockAt(to);
    const Fixtures::Security &stock = *Fixtures::market().stocks().at(3);
    for (const QString &code :
        { QStringLiteral("0105000001"), stock.code, Fixtures::market().plates().first()->code }) {
        QCOMPARE(Fixtures::realtimePush(Fixtures::realtimeQuote(code, last)),
            Fixtures::realtimePush(Fixtures::realtimeQuote(code, first)));
    }

    const SecQuote quote = Fixtures::realtimeQuote(stock.code, last);
    const Fixtures::DayBar day = Fixtures::market().day(stock, last.date);
    QCOMPARE(quote.fPreClose, float(day.preClose));
    if (last.minutesElapsed == 241) {
        QCOMPARE(quote.fNow, float(day.close));
    } else if (last.minutesElapsed > 0) {
        // Over lunch the 11:30 point stands.
        const QVector<Fixtures::MinutePoint> morning
            = Fixtures::market().minutes(stock, last.date, 121);
        QCOMPARE(quote.fNow, float(morning.last().price));
        QCOMPARE(morning.last().minute, 11 * 60 + 30);
    } else if (last.trading()) {
        // The auction's match at 09:25 opened the day and stands until the open.
        const QVector<Fixtures::MinutePoint> opening
            = Fixtures::market().minutes(stock, last.date, 1);
        QCOMPARE(quote.fOpen, float(opening.first().price));
        QCOMPARE(quote.fNow, quote.fOpen);
        QCOMPARE(quote.lVolumn, opening.first().volume);
    } else if (!last.inAuction()) {
        // Nothing has traded today yet.
        QCOMPARE(quote.lVolumn, qint64(0));
        QCOMPARE(last.date, 20200813);
    }
}

void TestLocalServer::replaysTheLatestClosedDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("date");
    QTest::newRow("Thursday 20:00") << china(QDate(2020, 8, 13), QTime(20, 0)) << 20200813;
    QTest::newRow("Thursday 15:00") << china(QDate(2020, 8, 13), QTime(15, 0)) << 20200813;
    QTest::newRow("Thursday 10:00") << china(QDate(2020, 8, 13), QTime(10, 0)) << 20200812;
    QTest::newRow("Monday 09:17") << china(QDate(2020, 8, 17), QTime(9, 17)) << 20200814;
    QTest::newRow("Saturday 03:00") << china(QDate(2020, 8, 15), QTime(3, 0)) << 20200814;
}

// A replay moves at any hour, one minute per step, and starts over after the close; the
// server's clock keeps the time of day on the day replayed.
void TestLocalServer::replaysTheLatestClosedDay()
{
    QFETCH(QDateTime, now);
    QFETCH(int, date);
    const Fixtures::MarketClock clock = LocalServer::replayAt(now, 3);
    QCOMPARE(clock.date, date);
    QVERIFY(!clock.inAuction());
    const QDateTime serverTime
        = ChinaTime::fromSecsSinceEpoch(Fixtures::tradingTimeReply(TradingTimeReq(), clock).iTime);
    QCOMPARE(ChinaTime::dateNumber(serverTime.date()), date);
    QCOMPARE(serverTime.time(), ChinaTime::fromSecsSinceEpoch(now.toSecsSinceEpoch()).time());

    const int first = clock.minutesElapsed;
    QCOMPARE(LocalServer::replayAt(now.addSecs(3), 3).minutesElapsed, first % 241 + 1);
    QCOMPARE(LocalServer::replayAt(now.addSecs(3 * 241), 3).minutesElapsed, first);
    int closes = 0;
    for (int step = 0; step < 241; ++step) {
        const int elapsed = LocalServer::replayAt(now.addSecs(3 * step), 3).minutesElapsed;
        closes += elapsed == 241 ? 1 : 0;
        QVERIFY(elapsed >= 1 && elapsed <= 241);
    }
    QCOMPARE(closes, 1);
}

void TestLocalServer::ownerComesIn(HttpServer &rest, std::vector<std::unique_ptr<Client>> *owner)
{
    for (const Connection connection :
        { Connection::Source, Connection::Quote, Connection::Subscribe, Connection::MessagePush })
        owner->push_back(std::make_unique<Client>(port(connection)));
    for (const auto &client : *owner) {
        client->sendHeartbeat();
        QCOMPARE(client->nextFunction(), QStringLiteral("heartbeat"));
    }
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, rest.ports().value(0));
    QVERIFY(http.waitForConnected(60000));
    http.write("GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += http.readAll(), answer.contains("\r\n\r\n")), 60000);
    QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.constData());
}

QTEST_GUILESS_MAIN(TestLocalServer)
#include "tst_localserver.moc"
