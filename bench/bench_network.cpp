// The request hub over loopback: small snapshot requests answered by the local server through the
// real QuoteManager, one at a time and 16 in flight (items: round trips), each beside a reference
// in the same run: a plain blocking socket exchanging frames of the same sizes with an echo thread
// that answers each request frame with a reply frame; and pushed quotes written as fast as the
// connection takes them, decoded by the real SubscribeManager and delivered to the GUI thread as
// pushedArrived signals (items: quotes).

#include "comparisonreporter.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/localserver.h"
#include "network/quotemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace Viroz;

constexpr int kWaitMs = 10000;

AnsycSocket::EndpointProvider loopback(quint16 port)
{
    return [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); };
}

// Runs the GUI thread's event loop until done() holds; false after kWaitMs.
bool runUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Plays the subscribe server: writes pre-encoded "realtime" pushes to the one client.
QTcpServer *pushServer = nullptr;
QTcpSocket *pushClient = nullptr;

QuoteReq quoteRequest()
{
    QuoteReq request;
    request.vSecCode = { Fixtures::market().stocks().first()->code };
    return request;
}

// The request frame as the hub sends it and the reply frame as the local server answers it.
QByteArray requestFrame()
{
    const QuoteReq request = quoteRequest();
    tars::MapProtoLite packet;
    packet.setServantName(request.servantName());
    packet.setFuncName(request.funcName());
    packet.setRequestId(1);
    packet.write(QStringLiteral("req"), request);
    return packet.encode();
}

QByteArray replyFrame()
{
    const QuoteReq request = quoteRequest();
    tars::MapProtoLite packet;
    packet.setServantName(request.servantName());
    packet.setFuncName(request.funcName());
    packet.setRequestId(1);
    packet.write(QStringLiteral("rsp"), Fixtures::quoteReply(request, Fixtures::MarketClock()));
    return packet.encode();
}

template<int inFlight>
void quoteRoundTrips(benchmark::State &state)
{
    QuoteManager *manager = QuoteManager::instance();
    const QString function = QStringLiteral("getQuote");
    const QuoteReq request = quoteRequest();
    // A newer request of one window supersedes its older one: one window per request in flight.
    QVector<ulong> windows;
    for (int i = 0; i < inFlight; ++i)
        windows << makeRandomViewId();

    int arrived = 0;
    QObject context;
    QObject::connect(manager, &QuoteManager::onQuoteReceiveData, &context,
        [&](ulong id, const QString &) { arrived += windows.contains(id) ? 1 : 0; });

    for (auto _ : state) {
        arrived = 0;
        for (ulong window : windows)
            manager->sendQuote(request, window);
        if (!runUntil([&] { return arrived >= inFlight; })) {
            state.SkipWithError("no reply from the local server");
            break;
        }
        for (ulong window : windows)
            delete manager->getQuoteResult(window, function);
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}

bool readExactly(int fd, char *out, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, out, n);
        if (got <= 0)
            return false;
        out += got;
        n -= size_t(got);
    }
    return true;
}

bool writeAll(int fd, const char *bytes, size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, bytes, n);
        if (put <= 0)
            return false;
        bytes += put;
        n -= size_t(put);
    }
    return true;
}

// The reference: an echo thread answering every request frame with a reply frame, and a plain
// blocking client socket, both on loopback with Nagle off.
class EchoPair
{
public:
    EchoPair(QByteArray request, QByteArray reply)
        : m_request(std::move(request))
        , m_reply(std::move(reply))
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            if (listener >= 0)
                ::close(listener);
            return;
        }
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(m_client, reinterpret_cast<sockaddr *>(&address), length) != 0) {
            ::close(listener);
            return;
        }
        m_server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        const int one = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(m_server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_thread = std::thread([this] {
            QByteArray incoming(m_request.size(), Qt::Uninitialized);
            while (readExactly(m_server, incoming.data(), size_t(incoming.size()))
                && writeAll(m_server, m_reply.constData(), size_t(m_reply.size()))) { }
        });
    }

    ~EchoPair()
    {
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_client >= 0)
            ::close(m_client);
        if (m_server >= 0)
            ::close(m_server);
    }

    bool isReady() const { return m_server >= 0; }

    // Writes count request frames, then reads as many reply frames.
    bool exchange(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!writeAll(m_client, m_request.constData(), size_t(m_request.size())))
                return false;
        }
        m_incoming.resize(m_reply.size());
        for (int i = 0; i < count; ++i) {
            if (!readExactly(m_client, m_incoming.data(), size_t(m_incoming.size())))
                return false;
        }
        return true;
    }

private:
    QByteArray m_request;
    QByteArray m_reply;
    QByteArray m_incoming;
    int m_client = -1;
    int m_server = -1;
    std::thread m_thread;
};

template<int inFlight>
void echoRoundTrips(benchmark::State &state)
{
    EchoPair echo(requestFrame(), replyFrame());
    if (!echo.isReady()) {
        state.SkipWithError("no loopback echo connection");
        return;
    }
    for (auto _ : state) {
        if (!echo.exchange(inFlight)) {
            state.SkipWithError("the echo connection broke");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}

void pushedQuotes(benchmark::State &state)
{
    const int batch = int(state.range(0));
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    QByteArray frames;
    for (int i = 0; i < batch; ++i) {
        tars::MapProtoLite push;
        push.setServantName(QStringLiteral("SubscribleObj"));
        push.setFuncName(QStringLiteral("realtime"));
        push.write(QStringLiteral("rsp"),
            Fixtures::realtimeQuote(stocks.at(i % stocks.size())->code, Fixtures::MarketClock()));
        frames += push.encode();
    }

    qint64 received = 0;
    QObject context;
    QObject::connect(SubscribeManager::instance(), &SubscribeManager::pushedArrived, &context,
        [&received](const SecQuote &) { ++received; });

    for (auto _ : state) {
        const qint64 target = received + batch;
        pushClient->write(frames);
        if (!runUntil([&] { return received >= target; })) {
            state.SkipWithError("pushes were not delivered");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetBytesProcessed(state.iterations() * frames.size());
}

bool startHub(LocalServer &server)
{
    if (!server.start())
        return false;
    server.setFixedClock(Fixtures::MarketClock());
    QuoteManager *quotes = QuoteManager::instance();
    quotes->setEndpointProvider(loopback(server.port(LocalServer::Connection::Quote)));
    quotes->start();

    pushServer = new QTcpServer;
    if (!pushServer->listen(QHostAddress::LocalHost))
        return false;
    SubscribeManager *subscriptions = SubscribeManager::instance();
    subscriptions->setEndpointProvider(loopback(pushServer->serverPort()));
    subscriptions->start();

    return runUntil([&] {
        if (!pushClient && pushServer->hasPendingConnections())
            pushClient = pushServer->nextPendingConnection();
        return pushClient && quotes->isConnected() && subscriptions->isConnected();
    });
}

} // namespace

BENCHMARK(quoteRoundTrips<1>)
    ->Name("quoteRoundTrip/viroz")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(echoRoundTrips<1>)
    ->Name("quoteRoundTrip/reference")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(quoteRoundTrips<16>)
    ->Name("quoteRoundTrip16InFlight/viroz")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(echoRoundTrips<16>)
    ->Name("quoteRoundTrip16InFlight/reference")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pushedQuotes)
    ->Name("pushedQuotes")
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);

    int status = 0;
    {
        LocalServer server;
        if (startHub(server)) {
            ComparisonReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
        } else {
            fprintf(stderr, "bench_network: could not set up the loopback connections\n");
            status = 1;
        }
        SubscribeManager::instance()->release();
        QuoteManager::instance()->release();
        delete pushServer;
    }
    benchmark::Shutdown();
    return status;
}
