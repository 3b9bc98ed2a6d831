// The request hub over loopback: small snapshot requests answered by the local server, one at a
// time, through the real QuoteManager (items: round trips); and pushed quotes written as fast as
// the connection takes them, decoded by the real SubscribeManager and delivered to the GUI thread
// as pushedArrived signals (items: quotes).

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

#include <functional>
#include <memory>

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

void quoteRoundTrip(benchmark::State &state)
{
    QuoteManager *manager = QuoteManager::instance();
    const ulong winId = makeRandomViewId();
    const QString function = QStringLiteral("getQuote");
    QuoteReq request;
    request.vSecCode = { Fixtures::market().stocks().first()->code };

    bool arrived = false;
    QObject context;
    QObject::connect(manager, &QuoteManager::onQuoteReceiveData, &context,
        [&](ulong id, const QString &) { arrived = arrived || id == winId; });

    for (auto _ : state) {
        arrived = false;
        manager->sendQuote(request, winId);
        if (!runUntil([&] { return arrived; })) {
            state.SkipWithError("no reply from the local server");
            break;
        }
        delete manager->getQuoteResult(winId, function);
    }
    state.SetItemsProcessed(state.iterations());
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

BENCHMARK(quoteRoundTrip)->Name("quoteRoundTrip")->UseRealTime()->Unit(benchmark::kMicrosecond);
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
            benchmark::RunSpecifiedBenchmarks();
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
