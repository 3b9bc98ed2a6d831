// What the local server's other clients cost one client's wait, each "<case>/viroz" timed amid
// that load against "<case>/reference", the same request to the same server left alone, so that
// the ratio holds at whatever pace the machine has (above 1 would be a wait the load shortened):
//  - heartbeatAmidPushes: a heartbeat on a source connection while the quotes of every stock,
//    each round a minute on, are pushed to ten subscribers of them all;
//  - rankingAmidBars: the owner's market ranking on a source connection while a stranger (another
//    address) asks for ever older pages of an index's hourly bars on four quote connections;
//  - answerAmidHeldConnections: an HTTP request on a new connection while 300 others hold theirs
//    with a request head begun and never ended;
//  - postAmidSignIns: a REST request on a new connection while four clients sign in with their
//    password (a deliberately slow digest) one after the other;
//  - heartbeatAmidUnreadQuotes: a heartbeat on a new source connection while 200 quote
//    connections of the same machine user ask for a code's quote again and again (answered as
//    they come, on the thread that answers heartbeats) and never read a reply; the goal: answered
//    within 1 s, which the tests bound only by what a machine ten times slower needs;
//  - keptAliveAnswer: a request on a kept-alive connection against the same request on a new
//    connection each time, which takes the connection's set-up on top: a kept-alive answer that
//    waited for the peer's delayed acknowledgement would take tens of milliseconds instead.
// Each times the waiting client by the wall clock: what the load costs it is time it waits.
//
// And what the server's own work costs, by the CPU time of the thread that does it, which follows
// the work rather than the machine's load:
//  - indexBars, plateBars: an index's (沪深300, of every stock) or a plate's first 1,000 hourly
//    bars on a fresh market against a stock's, which a composite's should cost about as much as:
//    its levels come from its members' closes.

#include "callgrindcount.h"
#include "common/neverreadingflood.h"
#include "common/signinrequest.h"
#include "common/testkeys.h"
#include "comparisonreporter.h"
#include "core/chinatime.h"
#include "cpuclock.h"
#include "domain/heartbeat.h"
#include "domain/kline.h"
#include "domain/pushmessage.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "fixtures/boundedmemo.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/httpserver/httpserver.h"
#include "localserver/rest/restservice.h"
#include "localserver/wire/localserver.h"
#include "tars/mapprotolite.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Viroz;
using Connection = LocalServer::Connection;

namespace {

// No answer within this is none: the case fails rather than time a hang.
constexpr int kWaitMs = 60000;

// One client connection of the local server's frames, blocking on its own thread.
class FrameClient
{
public:
    explicit FrameClient(quint16 port, const QHostAddress &from = QHostAddress())
    {
        if (!from.isNull())
            m_socket.bind(from);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(kWaitMs);
    }

    template<typename Req>
    int send(const Req &request)
    {
        tars::MapProtoLite packet;
        packet.setServantName(request.servantName());
        packet.setFuncName(request.funcName());
        packet.setRequestId(++m_lastId);
        packet.write(QStringLiteral("req"), request);
        m_socket.write(packet.encode());
        m_socket.flush();
        return m_lastId;
    }

    // Waits for the answer to request id, passing over pushes and other answers; false when the
    // connection ends or nothing comes within waitMs.
    bool awaitAnswer(int id, int waitMs = kWaitMs)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            m_buffer += m_socket.readAll();
            while (m_buffer.size() >= int(tars::kFrameHeaderLength)) {
                const quint32 length = tars::checkedFrameLength(m_buffer.constData());
                if (length < tars::kFrameHeaderLength || quint32(m_buffer.size()) < length)
                    break;
                tars::MapProtoLite packet;
                packet.decode(m_buffer.left(int(length)), tars::kFrameHeaderLength);
                m_buffer.remove(0, int(length));
                if (packet.getRequestId() == id)
                    return true;
            }
            const qint64 left = waitMs - waited.elapsed();
            if (left <= 0 || m_socket.state() != QAbstractSocket::ConnectedState
                || (!m_socket.waitForReadyRead(int(left)) && m_socket.bytesAvailable() == 0))
                return false;
        }
    }

    template<typename Req>
    bool ask(const Req &request, int waitMs = kWaitMs)
    {
        return awaitAnswer(send(request), waitMs);
    }

    // Takes what comes within waitMs, unread, as a subscriber that keeps up.
    void takeFor(int waitMs)
    {
        if (m_socket.waitForReadyRead(waitMs))
            m_socket.readAll();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    int m_lastId = 0;
};

// Threads that keep loading the server until destroyed; each runs work until it returns false
// or the load ends.
class Load
{
public:
    ~Load()
    {
        m_ending = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

    void add(std::function<bool(const std::atomic<bool> &ending)> work)
    {
        m_threads.emplace_back([this, work] {
            while (!m_ending && work(m_ending)) { }
        });
    }

private:
    std::atomic<bool> m_ending { false };
    std::vector<std::thread> m_threads;
};

Fixtures::MarketClock tradingClock()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 100;
    return clock;
}

// Times each iteration's ask; fails the case when one goes unanswered.
void timeAsks(benchmark::State &state, const std::function<bool()> &ask)
{
    for (auto _ : state) {
        if (!ask()) {
            state.SkipWithError("no answer");
            return;
        }
    }
}

void heartbeats(benchmark::State &state, bool amidPushes)
{
    LocalServer server;
    // Every round sees every code move.
    auto readings = std::make_shared<std::atomic<int>>(0);
    server.setClockSource([readings] {
        Fixtures::MarketClock clock = tradingClock();
        clock.minutesElapsed = 1 + readings->fetch_add(1) % 240;
        return clock;
    });
    server.setPushInterval(20);
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    Load load;
    if (amidPushes) {
        SubInfoReq subscription;
        for (const Fixtures::Security *stock : Fixtures::market().stocks())
            subscription.vDtSecCode << stock->code;
        const quint16 port = server.port(Connection::Subscribe);
        for (int i = 0; i < 10; ++i) {
            // Each subscriber takes all that is pushed to it.
            load.add([port, subscription](const std::atomic<bool> &ending) {
                FrameClient subscriber(port);
                subscriber.send(subscription);
                while (!ending)
                    subscriber.takeFor(50);
                return false;
            });
        }
        // The rounds under way before the heartbeats are timed.
        QElapsedTimer waited;
        waited.start();
        while (server.subscribedCodes().isEmpty() && waited.elapsed() < kWaitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FrameClient client(server.port(Connection::Source));
    timeAsks(state, [&client] { return client.ask(Heartbeat()); });
}

void freshHeartbeats(benchmark::State &state, bool amidUnread)
{
    LocalServer server;
    server.setFixedClock(tradingClock());
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    QuoteReq quote;
    quote.vSecCode.append(Fixtures::market().stocks().at(0)->code);
    tars::MapProtoLite packet;
    packet.setServantName(quote.servantName());
    packet.setFuncName(quote.funcName());
    packet.setRequestId(1);
    packet.write(QStringLiteral("req"), quote);
    // Of this process's machine user, as the heartbeats' connections are.
    std::unique_ptr<NeverReadingFlood> flood;
    if (amidUnread) {
        flood = std::make_unique<NeverReadingFlood>(
            server.port(Connection::Quote), 200, packet.encode());
        // The flood under way before the heartbeats are timed.
        QElapsedTimer waited;
        waited.start();
        while (flood->sent() < 2 * flood->connections() && waited.elapsed() < kWaitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const quint16 port = server.port(Connection::Source);
    timeAsks(state, [port] {
        FrameClient client(port);
        return client.ask(Heartbeat());
    });
}

void rankings(benchmark::State &state, bool amidBars)
{
    ConnectionBudget &budget = ConnectionBudget::process();
    // The stranger is told apart by its address, as it would be by its machine user.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    LocalServer server;
    server.setFixedClock(tradingClock());
    if (!server.start()) {
        budget.setHolderLookup({});
        state.SkipWithError("the server did not start");
        return;
    }
    FrameClient owner(server.port(Connection::Source));
    RDQuoteSortReq ranking;
    ranking.eSortSet = 1;
    ranking.eSortField = 39;
    ranking.iCount = 50;
    // The day's first ranking works every stock's day out, whatever else goes on.
    bool answered = owner.ask(ranking);
    {
        Load load;
        if (amidBars) {
            const quint16 port = server.port(Connection::Quote);
            for (int c = 0; c < 4; ++c) {
                load.add([port, c](const std::atomic<bool> &ending) {
                    FrameClient stranger(port, QHostAddress(QStringLiteral("127.0.0.2")));
                    KLineReq bars;
                    bars.sDtSecCode = QStringLiteral("0005399300"); // of every stock
                    bars.eKLineType = 3; // 60 minutes
                    bars.iCount = 1000;
                    for (int page = 0; !ending; ++page) {
                        bars.iStart = (page * 4 + c) * bars.iCount;
                        if (!stranger.ask(bars))
                            return false;
                    }
                    return false;
                });
            }
        }
        if (answered)
            timeAsks(state, [&owner, &ranking] { return owner.ask(ranking); });
    }
    budget.setHolderLookup({});
    if (!answered)
        state.SkipWithError("no first ranking");
}

// request on a new connection, which the server closes once it has answered: the answer, empty
// when none came.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kWaitMs))
        return QByteArray();
    socket.write(request);
    QByteArray answer;
    while (socket.waitForReadyRead(kWaitMs))
        answer += socket.readAll();
    return answer + socket.readAll();
}

const QByteArray kPage
    = "GET /thirdLogin/wechat HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

bool answeredOk(const QByteArray &answer)
{
    return answer.startsWith("HTTP/1.1 200");
}

void answers(benchmark::State &state, bool amidHeld)
{
    HttpServer server(RestServiceConfig {});
    // The held ones stay for minutes rather than the two seconds a head may take.
    server.setHeadDeadline(600000);
    server.setRequestDeadline(600000);
    if (!server.start({ 0 })) {
        state.SkipWithError("the server did not start");
        return;
    }
    const quint16 port = server.ports().value(0);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; amidHeld && i < 300; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, port);
        if (!held.back()->waitForConnected(kWaitMs))
            break;
        held.back()->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        held.back()->flush();
    }
    timeAsks(state, [port] { return answeredOk(exchange(port, kPage)); });
}

void posts(benchmark::State &state, bool amidSignIns)
{
    const ServerKeys &keys = TestKeys::server();
    HttpServer server(RestServiceConfig::fromSettings(keys.privatePem()));
    if (!server.start({ 0 })) {
        state.SkipWithError("the server did not start");
        return;
    }
    const quint16 port = server.ports().value(0);
    Load load;
    if (amidSignIns) {
        const QByteArray signIn = SignInRequest::password(
            keys.publicPem(), RestService::demoPhone(), RestService::demoPassword());
        for (int i = 0; i < 4; ++i) {
            load.add([port, signIn](const std::atomic<bool> &) {
                return exchange(port, signIn).contains("\"access_token\"");
            });
        }
    }
    QByteArray line = "10001|";
    for (int i = 0; i < 19; ++i)
        line += "x|";
    const QByteArray body = R"({"line":")" + line + R"("})";
    const QByteArray post = "POST /burypoint/postBuryPointInfo HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nConnection: close\r\n"
                            "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    timeAsks(state, [port, &post] { return answeredOk(exchange(port, post)); });
}

void keptAlive(benchmark::State &state, bool kept)
{
    HttpServer server(RestServiceConfig {});
    if (!server.start({ 0 })) {
        state.SkipWithError("the server did not start");
        return;
    }
    const quint16 port = server.ports().value(0);
    if (!kept) {
        timeAsks(state, [port] { return answeredOk(exchange(port, kPage)); });
        return;
    }
    QTcpSocket socket;
    timeAsks(state, [&state, &socket, port] {
        // A kept-alive connection serves so many requests, then the next one is opened.
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            state.PauseTiming();
            socket.abort();
            socket.connectToHost(QHostAddress::LocalHost, port);
            socket.waitForConnected(kWaitMs);
            state.ResumeTiming();
        }
        socket.write("GET /thirdLogin/wechat HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        // The page's end tells where the answer ends.
        while (!answer.endsWith("</html>\n") && socket.waitForReadyRead(kWaitMs))
            answer += socket.readAll();
        // The connection's last answer says so.
        if (answer.contains("\r\nConnection: close\r\n"))
            socket.abort();
        return answeredOk(answer) && answer.endsWith("</html>\n");
    });
}

// The first 1,000 hourly bars of code, each round on a market that has forgotten all it had
// worked out. Under callgrind only the requests are counted, the forgetting between them not, and
// dumped under name and the number of rounds.
void firstBars(benchmark::State &state, const std::string &name, const QString &code)
{
    // A Monday morning.
    const Fixtures::MarketClock clock = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(
        ChinaTime::toSecsSinceEpoch(QDate(2026, 12, 14), QTime(10, 30)), Qt::UTC));
    KLineReq request;
    request.eKLineType = 3; // 60 minutes
    request.iCount = 1000;
    // The days' limit seals, the whole market's, stay worked out once any bars are: whichever
    // side ran first would pay for them.
    request.sDtSecCode = QStringLiteral("0005399300");
    Fixtures::klineReply(request, clock);
    request.sDtSecCode = code;
    CpuClock cpu({ CLOCK_THREAD_CPUTIME_ID });
    const bool counting = underCallgrind();
    if (counting)
        CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        Fixtures::ForgettingMemo::forgetAll();
        cpu.lap();
        if (counting)
            CALLGRIND_START_INSTRUMENTATION;
        const KLineRsp reply = Fixtures::klineReply(request, clock);
        if (counting)
            CALLGRIND_STOP_INSTRUMENTATION;
        state.SetIterationTime(cpu.lap());
        if (reply.vKLineDesc.isEmpty()) {
            state.SkipWithError("no bars");
            return;
        }
    }
    // Named before: the macro's statements would end a temporary's life before it is read.
    const std::string label = name + " " + std::to_string(state.iterations()) + " rounds";
    if (counting)
        CALLGRIND_DUMP_STATS_AT(label.c_str());
}

template<typename Case>
void registerPair(const char *name, Case function)
{
    for (const bool amid : { true, false }) {
        benchmark::RegisterBenchmark(
            (std::string(name) + (amid ? "/viroz" : "/reference")).c_str(), function, amid)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerPair("heartbeatAmidPushes", heartbeats);
    registerPair("rankingAmidBars", rankings);
    registerPair("answerAmidHeldConnections", answers);
    registerPair("postAmidSignIns", posts);
    registerPair("heartbeatAmidUnreadQuotes", freshHeartbeats);
    registerPair("keptAliveAnswer", keptAlive);
    const QString stock = QStringLiteral("0101600000");
    for (const auto &[name, code] : { std::pair("indexBars", QStringLiteral("0005399300")),
             std::pair("plateBars", QStringLiteral("0120881001")) }) {
        for (const bool composite : { true, false }) {
            const std::string side = std::string(name) + (composite ? "/viroz" : "/reference");
            benchmark::internal::Benchmark *bars = benchmark::RegisterBenchmark(
                side.c_str(), firstBars, side, composite ? code : stock);
            bars->UseManualTime()->Unit(benchmark::kMillisecond);
            // A few rounds count what a cold request does; an index's take long under callgrind.
            if (underCallgrind())
                bars->Iterations(2);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    // The requests' own log lines would bury the figures.
    QLoggingCategory::setFilterRules(
        QStringLiteral("viroz.localserver.debug=false\nviroz.localserver.info=false"));
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
