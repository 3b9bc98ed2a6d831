// The request hub over loopback: small snapshot requests answered by the local server through the
// real QuoteManager, one at a time and 16 in flight (items: round trips), each beside a reference
// in the same run: a plain blocking socket exchanging frames of the same sizes with an echo thread
// that answers each request frame with a reply frame. And pushed quotes, one for each row of a
// 5,000-row quote model, written as fast as the connection takes them, decoded by the real
// SubscribeManager and delivered to the GUI thread into the model (items: quotes), beside a
// plain blocking socket reading the same bytes from the same kind of writer.

#include "comparisonreporter.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/localserver.h"
#include "network/quotemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace Viroz;

constexpr int kWaitMs = 10000;

AnsycSocket::EndpointProvider loopback(quint16 port)
{
    return [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); };
}

// Runs the GUI thread's event loop until done() holds; false after kWaitMs. The loop sleeps
// until an event comes (a timer wakes it now and then to look at the deadline): a spinning loop
// would take the core that the connection threads need.
bool runUntil(const std::function<bool()> &done)
{
    static QTimer *const wake = [] {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->start(50);
        return timer;
    }();
    Q_UNUSED(wake)
    QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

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

// A listening socket on a free loopback port.
class Listener
{
public:
    Listener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof m_address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&m_address), length) != 0
            || ::listen(m_socket, 1) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&m_address), &length) != 0) {
            close();
        }
    }
    ~Listener() { close(); }

    bool isListening() const { return m_socket >= 0; }
    quint16 port() const { return ntohs(m_address.sin_port); }
    // A connected client socket of our own, or -1.
    int connectClient() const
    {
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (client >= 0
            && ::connect(client, reinterpret_cast<const sockaddr *>(&m_address), sizeof m_address)
                != 0) {
            ::close(client);
            return -1;
        }
        return client;
    }
    // Waits for the next client; -1 when the socket fails.
    int accept() const { return isListening() ? ::accept(m_socket, nullptr, nullptr) : -1; }
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

private:
    int m_socket = -1;
    sockaddr_in m_address {};
};

void setNoDelay(int socket)
{
    const int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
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
        Listener listener;
        m_client = listener.connectClient();
        if (m_client < 0)
            return;
        m_server = listener.accept();
        if (m_server < 0)
            return;
        setNoDelay(m_client);
        setNoDelay(m_server);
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

constexpr int kModelRows = 5000;

// CPU time of every thread of the process so far, in microseconds.
double processCpuUs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
}

// CPU time of the calling thread so far, in microseconds.
double threadCpuUs()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
}

// CPU time so far of the subscribe connection's thread, found by its name, in microseconds; 0
// where the system does not tell.
double subscribeThreadCpuUs()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Viroz::Subscrib"))
            continue;
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return stat.readAll().split(' ').value(0).toDouble() / 1e3;
    }
    return 0;
}

// A quote list's rows as a page's model keeps them: a few figures per code, found by code, the
// rows a batch of pushes changed announced as changed, each run of neighbouring rows at once.
class QuoteRowsModel : public QAbstractTableModel
{
public:
    static constexpr int kColumns = 8;

    explicit QuoteRowsModel(const QStringList &codes)
    {
        m_rows.resize(codes.size());
        m_rowOf.reserve(codes.size());
        for (int i = 0; i < codes.size(); ++i)
            m_rowOf.insert(codes.at(i), i);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows.at(index.row()).figures[index.column()];
    }

    void apply(const QVector<SecQuote> &quotes)
    {
        // Rows that follow each other in a batch are announced as one change.
        int first = -1;
        int last = -1;
        for (const SecQuote &quote : quotes) {
            const auto found = m_rowOf.constFind(quote.sDtSecCode);
            if (found == m_rowOf.constEnd())
                continue;
            const int row = *found;
            const float change = quote.fNow - quote.fPreClose;
            m_rows[row]
                = { { quote.fNow, change, quote.fPreClose != 0 ? change / quote.fPreClose : 0,
                    float(quote.lVolumn), quote.fAmount, quote.fHSL, quote.fHigh, quote.fLow } };
            ++applied;
            if (first >= 0 && row == last + 1) {
                last = row;
                continue;
            }
            announce(first, last);
            first = last = row;
        }
        announce(first, last);
    }

    qint64 applied = 0;

private:
    void announce(int first, int last)
    {
        if (first >= 0)
            emit dataChanged(index(first, 0), index(last, kColumns - 1));
    }

    struct Row
    {
        float figures[kColumns] {};
    };
    QVector<Row> m_rows;
    QHash<QString, int> m_rowOf;
};

QString rowCode(int row)
{
    return QStringLiteral("0101%1").arg(600000 + row, 6, 10, QLatin1Char('0'));
}

// One "realtime" push for every row, with the figures of the market's stocks in turn.
const QByteArray &pushFrames()
{
    static const QByteArray frames = [] {
        const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
        QByteArray bytes;
        for (int i = 0; i < kModelRows; ++i) {
            SecQuote quote = Fixtures::realtimeQuote(
                stocks.at(i % stocks.size())->code, Fixtures::MarketClock());
            quote.sDtSecCode = rowCode(i);
            tars::MapProtoLite push;
            push.setServantName(QStringLiteral("SubscribleObj"));
            push.setFuncName(QStringLiteral("realtime"));
            push.write(QStringLiteral("rsp"), quote);
            bytes += push.encode();
        }
        return bytes;
    }();
    return frames;
}

// Plays the server's side of a push connection: writes the frames once each time it is asked,
// from a thread of its own, as fast as the connection takes them.
class PushWriter
{
public:
    explicit PushWriter(int socket)
        : m_socket(socket)
        , m_thread([this] { run(); })
    {
        setNoDelay(m_socket);
    }
    ~PushWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }

    void writeOnce()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_rounds;
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        const QByteArray &frames = pushFrames();
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_rounds > 0; });
                if (m_stop)
                    return;
                --m_rounds;
            }
            if (!writeAll(m_socket, frames.constData(), size_t(frames.size())))
                return;
        }
    }

    int m_socket;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_rounds = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// The subscribe connection's server side, set up by startHub.
std::unique_ptr<PushWriter> pushWriter;

void pushedQuotes_viroz(benchmark::State &state)
{
    QStringList codes;
    for (int i = 0; i < kModelRows; ++i)
        codes << rowCode(i);
    QuoteRowsModel model(codes);
    QObject::connect(SubscribeManager::instance(), &SubscribeManager::quotesArrived, &model,
        [&model](const QVector<SecQuote> &quotes, bool) { model.apply(quotes); });

    // One untimed round first: the slots of 5,000 codes being made is not the steady stream, and
    // the first round sets how many rounds every repetition times.
    const auto oneRound = [&] {
        const qint64 target = model.applied + kModelRows;
        pushWriter->writeOnce();
        return runUntil([&] { return model.applied >= target; });
    };
    if (!oneRound()) {
        state.SkipWithError("pushes were not delivered");
        return;
    }
    const double cpuBefore = processCpuUs();
    const double connectionBefore = subscribeThreadCpuUs();
    const double guiBefore = threadCpuUs();
    for (auto _ : state) {
        const qint64 target = model.applied + kModelRows;
        pushWriter->writeOnce();
        if (!runUntil([&] { return model.applied >= target; })) {
            state.SkipWithError("pushes were not delivered");
            break;
        }
    }
    // What a quote costs on all threads together (writer, connection and GUI thread), on the
    // connection's thread alone and on the GUI thread alone.
    const double quotes = double(std::max<int64_t>(1, state.iterations() * kModelRows));
    state.counters["cpu_us_per_quote"] = (processCpuUs() - cpuBefore) / quotes;
    state.counters["conn_us_per_quote"] = (subscribeThreadCpuUs() - connectionBefore) / quotes;
    state.counters["gui_us_per_quote"] = (threadCpuUs() - guiBefore) / quotes;
    state.SetItemsProcessed(state.iterations() * kModelRows);
    state.SetBytesProcessed(state.iterations() * pushFrames().size());
}

void pushedQuotes_reference(benchmark::State &state)
{
    Listener listener;
    const int reader = listener.connectClient();
    const int server = listener.accept();
    if (reader < 0 || server < 0) {
        state.SkipWithError("no loopback connection");
        return;
    }
    {
        PushWriter writer(server);
        QByteArray incoming(pushFrames().size(), Qt::Uninitialized);
        const double cpuBefore = processCpuUs();
        for (auto _ : state) {
            writer.writeOnce();
            if (!readExactly(reader, incoming.data(), size_t(incoming.size()))) {
                state.SkipWithError("the connection broke");
                break;
            }
        }
        state.counters["cpu_us_per_quote"] = (processCpuUs() - cpuBefore)
            / double(std::max<int64_t>(1, state.iterations() * kModelRows));
    }
    ::close(reader);
    state.SetItemsProcessed(state.iterations() * kModelRows);
    state.SetBytesProcessed(state.iterations() * pushFrames().size());
}

bool startHub(LocalServer &server, const Listener &pushListener)
{
    if (!server.start() || !pushListener.isListening())
        return false;
    server.setFixedClock(Fixtures::MarketClock());
    QuoteManager *quotes = QuoteManager::instance();
    quotes->setEndpointProvider(loopback(server.port(LocalServer::Connection::Quote)));
    quotes->start();

    SubscribeManager *subscriptions = SubscribeManager::instance();
    subscriptions->setEndpointProvider(loopback(pushListener.port()));
    subscriptions->start();
    const int pushSocket = pushListener.accept();
    if (pushSocket < 0)
        return false;
    pushWriter = std::make_unique<PushWriter>(pushSocket);

    return runUntil([&] { return quotes->isConnected() && subscriptions->isConnected(); });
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
BENCHMARK(pushedQuotes_viroz)
    ->Name("pushedQuotes5000Rows/viroz")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pushedQuotes_reference)
    ->Name("pushedQuotes5000Rows/reference")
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
        const Listener pushListener;
        if (startHub(server, pushListener)) {
            // Built here, not on the writer's first round, which would time the fixture.
            pushFrames();
            ComparisonReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
        } else {
            fprintf(stderr, "bench_network: could not set up the loopback connections\n");
            status = 1;
        }
        SubscribeManager::instance()->release();
        QuoteManager::instance()->release();
        pushWriter.reset();
    }
    benchmark::Shutdown();
    return status;
}
