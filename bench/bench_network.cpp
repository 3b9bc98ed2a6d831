// The request hub over loopback: small snapshot requests answered by the local server through the
// real QuoteManager, one at a time and 16 in flight (items: round trips), each beside a reference
// in the same run: a plain blocking socket exchanging frames of the same sizes with an echo thread
// that answers each request frame with a reply frame.
//
// And pushed quotes as the program takes them (items: quotes): the main window of a session shows
// the market centre, whose board list holds 5,000 rows and, as the page does, the codes of the
// rows on screen subscribed; one push for each of those rows is written as fast as the
// connection takes them, decoded by the real SubscribeManager, handed to the GUI thread and to
// the owners of their codes (the market centre's list, which rewrites and flashes the cells of
// the rows on screen; the pushes of rows off screen reach no page). The reference writes the same
// bytes in the same way into a plain loopback socket and reads them at its other end on the same
// thread, doing nothing with them: the ratio is what the whole path costs over moving the bytes.
// A round of pushes is timed by the CPU time it takes on the threads its bytes pass through, not
// by the wall clock, and the reference's round wakes no thread: a round that waits for a sleeping
// thread is mostly that wake-up, which takes several times longer on an idle machine than on a
// busy one, and a ratio of wall times, or of a woken reader's CPU time, would follow the machine's
// load, not the work.
// Under callgrind started with --instr-atstart=no, only the timed rounds of pushes are counted,
// each run's dumped apart under its name and number of rounds; there every case runs a fixed
// number of rounds, so that counts of one build compare with another's.

#include "app/mainwindow.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "callgrindcount.h"
#include "cellchanges.h"
#include "comparisonreporter.h"
#include "cpuclock.h"
#include "domain/accountticket.h"
#include "domain/heartbeat.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "listframe.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "model/rdquotesortdescadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"
#include "ui/market/itemdata.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/market/stocklistitemdelegate.h"
#include "ui/market/stocklistview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace Viroz;

constexpr int kWaitMs = 10000;

// 10:00 of the synthetic market's trading day: pushes of the session reach the lists.
Fixtures::MarketClock sessionClock()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 30;
    return clock;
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
    packet.write(QStringLiteral("rsp"), Fixtures::quoteReply(request, sessionClock()));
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
    state.counters["items_per_iteration"] = inFlight;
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
    state.counters["items_per_iteration"] = inFlight;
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

// The CPU-time clock of the subscribe connection's thread, found by its name; false where the
// system does not tell. The thread is the connection's own, out of reach of a pthread handle: its
// clock is made from its thread id as the C library makes a thread's (the kernel's encoding of a
// per-thread scheduler clock).
bool subscribeThreadClock(clockid_t *clock)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Viroz::Subscrib"))
            continue;
        bool ok = false;
        const pid_t tid = pid_t(task.toInt(&ok));
        if (!ok)
            return false;
        constexpr clockid_t kSchedulerClock = 2;
        constexpr clockid_t kPerThread = 4;
        *clock = clockid_t((~unsigned(tid)) << 3) | kSchedulerClock | kPerThread;
        timespec probe {};
        return clock_gettime(*clock, &probe) == 0;
    }
    return false;
}

// The board list's row codes: Shanghai main-board codes that the local server's market does not
// hold. Subscribing a code asks the server for its snapshot, which for a code of the market would
// write that stock's figures into the row, another stock's, whenever it came: among the rounds of
// whichever case ran then. The snapshots of these codes bring nothing.
QString rowCode(int row)
{
    static const QStringList codes = [] {
        QStringList free;
        for (int number = 600000; free.size() < kModelRows; ++number) {
            const QString code = QStringLiteral("0101%1").arg(number, 6, 10, QLatin1Char('0'));
            if (!Fixtures::market().security(code))
                free.append(code);
        }
        return free;
    }();
    return codes.at(row);
}

// The board list's rows: the market's stocks in turn, each under a code of its own.
QList<RDQuoteSortDescModel> listRows()
{
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    QVector<RDQuoteSortDesc> wires;
    wires.reserve(kModelRows);
    for (int i = 0; i < kModelRows; ++i) {
        RDQuoteSortDesc wire
            = Fixtures::quoteSortRow(*stocks.at(i % stocks.size()), sessionClock());
        wire.sDtSecCode = rowCode(i);
        wires.push_back(wire);
    }
    return RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(wires);
}

// Pushes as the server sends them: for each row, its stock's quote at every market minute after
// the list's own that moved its price or volume, the rows in turn, each row once before any row
// again, and after a row's last minute its first again. Every push therefore changes the row it
// goes to, as a live market's do: a push that repeats what its row shows costs the page nothing
// and would time nothing of it. Made before the runs, which would otherwise time the fixture.
class PushRing
{
public:
    PushRing() = default;
    // minutes: at most this many pushes per row before its first comes again.
    PushRing(int rows, int minutes)
    {
        const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
        QVector<QVector<SecQuote>> cycles;
        int length = minutes;
        for (int i = 0; i < rows; ++i) {
            QVector<SecQuote> cycle;
            Fixtures::MarketClock clock = sessionClock();
            SecQuote last = Fixtures::realtimeQuote(stocks.at(i % stocks.size())->code, clock);
            while (cycle.size() < minutes && clock.minutesElapsed < kLastMinute) {
                ++clock.minutesElapsed;
                SecQuote quote = Fixtures::realtimeQuote(stocks.at(i % stocks.size())->code, clock);
                if (quote.fNow == last.fNow && quote.lVolumn == last.lVolumn)
                    continue;
                last = quote;
                quote.sDtSecCode = rowCode(i);
                cycle.push_back(quote);
            }
            // A row that does not trade is left out, as the server sends it nothing.
            if (cycle.size() < 2)
                continue;
            length = std::min(length, int(cycle.size()));
            cycles.push_back(cycle);
        }
        // All rows go round in step; the last minute kept and the first differ in volume.
        for (int minute = 0; minute < length; ++minute) {
            for (const QVector<SecQuote> &cycle : qAsConst(cycles)) {
                m_quotes.push_back(cycle.at(minute));
                m_bytes += Fixtures::realtimePush(cycle.at(minute));
                m_ends.push_back(m_bytes.size());
            }
        }
    }

    int size() const { return m_quotes.size(); }
    bool isEmpty() const { return m_quotes.isEmpty(); }

    // The count pushes from next on, next moved past them: their bytes, as one or more spans of
    // the ring, and the last quote among them. Each side keeps its own place in the ring, from
    // its start at the start of each run.
    struct Round
    {
        std::vector<std::pair<const char *, size_t>> spans;
        size_t bytes = 0;
        const SecQuote *last = nullptr;
    };
    Round take(int &next, int count) const
    {
        Round round;
        while (count > 0 && !m_quotes.isEmpty()) {
            const int first = next;
            const int end = std::min(size(), first + count);
            const int from = first == 0 ? 0 : m_ends.at(first - 1);
            const int to = m_ends.at(end - 1);
            round.spans.emplace_back(m_bytes.constData() + from, size_t(to - from));
            round.bytes += size_t(to - from);
            round.last = &m_quotes.at(end - 1);
            count -= end - first;
            next = end % size();
        }
        return round;
    }

private:
    // 15:00, the close: pushes after it change nothing a list shows.
    static constexpr int kLastMinute = 240;

    QByteArray m_bytes;
    QVector<int> m_ends;
    QVector<SecQuote> m_quotes;
};

// The pushes of the board list's rows, and of the rows on screen only (all that the market
// centre subscribes), with each side's place in them, and how many pushes a round of each case
// writes.
struct PushStream
{
    PushRing ring;
    int virozNext = 0;
    int referenceNext = 0;
};
PushStream allRows;
PushStream rowsOnScreen;
struct PushCase
{
    const char *name;
    PushStream *stream;
    int quotes;
};
const PushCase kAllRows { "pushedQuotes5000Rows", &allRows, kModelRows };
const PushCase kBurstOf1 { "pushedQuotesOnScreen1", &rowsOnScreen, 1 };
const PushCase kBurstOf100 { "pushedQuotesOnScreen100", &rowsOnScreen, 100 };
const PushCase kBurstOf5000 { "pushedQuotesOnScreen5000", &rowsOnScreen, 5000 };

// A heartbeat's reply, as the server answers one.
QByteArray heartbeatReply(const tars::MapProtoLite &request)
{
    const Heartbeat record;
    tars::MapProtoLite reply;
    reply.setServantName(request.getServantName());
    reply.setFuncName(request.getFuncName());
    reply.setRequestId(request.getRequestId());
    reply.write(QStringLiteral("rsp"), record);
    return reply.encode();
}

// A round's bytes on their way into a socket: sends what the socket takes without blocking, from
// where the last call stopped. Both sides write their rounds this way, from the GUI thread.
class RoundSender
{
public:
    RoundSender() = default;
    explicit RoundSender(const PushRing::Round &round)
        : m_spans(round.spans)
    { }

    bool isDone() const { return m_span == m_spans.size(); }
    size_t sent() const { return m_sent; }

    // False when the socket failed; true when it took what it could, perhaps nothing.
    bool sendSome(int socket)
    {
        while (!isDone()) {
            const auto &[bytes, size] = m_spans[m_span];
            const ssize_t put
                = ::send(socket, bytes + m_offset, size - m_offset, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            m_sent += size_t(put);
            m_offset += size_t(put);
            if (m_offset < size)
                return true;
            m_offset = 0;
            ++m_span;
        }
        return true;
    }

private:
    std::vector<std::pair<const char *, size_t>> m_spans;
    size_t m_span = 0;
    size_t m_offset = 0;
    size_t m_sent = 0;
};

// Plays the server's side of a push connection: writes a round of frames each time it is asked,
// from the GUI thread without blocking, going on as the connection takes them, and answers the
// heartbeats the client sends on it from a thread of its own, as the server does (the connection
// counts as up only once its first heartbeat is answered, and one that hears nothing for a while
// sends one). A round written by a thread of its own would add that thread's wake-up to every
// round of the program's side and none of the reference's.
class PushWriter
{
public:
    explicit PushWriter(int socket)
        : m_socket(socket)
        , m_writable(socket, QSocketNotifier::Write)
        , m_answers([this] { answerHeartbeats(); })
    {
        setNoDelay(m_socket);
        m_writable.setEnabled(false);
        QObject::connect(&m_writable, &QSocketNotifier::activated, [this] { sendSome(); });
    }
    ~PushWriter()
    {
        m_writable.setEnabled(false);
        if (m_writing.owns_lock())
            m_writing.unlock();
        ::shutdown(m_socket, SHUT_RDWR);
        m_answers.join();
        ::close(m_socket);
    }

    // Starts writing the round's bytes, which must outlive the round: what the socket does not
    // take at once goes as it becomes writable, while the GUI thread's loop runs. False when the
    // connection failed.
    bool writeOnce(const PushRing::Round &round)
    {
        if (m_failed)
            return false;
        if (!m_writing.owns_lock())
            m_writing.lock();
        m_round = RoundSender(round);
        sendSome();
        return !m_failed;
    }

private:
    void sendSome()
    {
        if (!m_round.sendSome(m_socket))
            m_failed = true;
        const bool pending = !m_failed && !m_round.isDone();
        m_writable.setEnabled(pending);
        // A heartbeat's reply goes between rounds, never into one.
        if (!pending && m_writing.owns_lock())
            m_writing.unlock();
    }

    void answerHeartbeats()
    {
        const QString heartbeat = Heartbeat().funcName();
        QByteArray buffer;
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(m_socket, chunk, sizeof chunk);
            if (got <= 0)
                return;
            buffer.append(chunk, int(got));
            while (buffer.size() >= int(tars::kFrameHeaderLength)) {
                int length = 0;
                try {
                    length = int(tars::checkedFrameLength(buffer.constData()));
                } catch (const std::exception &) {
                    return;
                }
                if (buffer.size() < length)
                    break;
                tars::MapProtoLite request;
                bool beat = false;
                try {
                    request.decode(buffer, int(tars::kFrameHeaderLength),
                        length - int(tars::kFrameHeaderLength));
                    beat = request.getFuncName() == heartbeat;
                } catch (const std::exception &) { }
                buffer.remove(0, length);
                if (!beat)
                    continue;
                const QByteArray reply = heartbeatReply(request);
                const std::lock_guard<std::mutex> writing(m_writeMutex);
                if (!writeAll(m_socket, reply.constData(), size_t(reply.size())))
                    return;
            }
        }
    }

    int m_socket;
    std::mutex m_writeMutex;
    std::unique_lock<std::mutex> m_writing { m_writeMutex, std::defer_lock };
    QSocketNotifier m_writable;
    RoundSender m_round;
    bool m_failed = false;
    std::thread m_answers;
};

// The subscribe connection's server side, the session's main window and its market centre's
// board list, set up by startHub.
std::unique_ptr<PushWriter> pushWriter;
std::unique_ptr<MainWindow> window;
StockListView *boardList = nullptr;
clockid_t connectionClock = CLOCK_THREAD_CPUTIME_ID;

double clockUs(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return double(time.tv_sec) * 1e6 + double(time.tv_nsec) * 1e-3;
}

// The CPU time of the threads a round of pushes passes through, on both sides the same two: the
// subscribe connection's (which idles while the reference reads) and the GUI thread's, which
// writes both sides' rounds, reads the reference's bytes and takes the program's pushes.
CpuClock roundClock()
{
    clockid_t gui = 0;
    if (pthread_getcpuclockid(pthread_self(), &gui) != 0)
        return CpuClock({});
    return CpuClock({ connectionClock, gui });
}

// Connections lost since the session was set up. One that comes back asks for the page's rows
// again, and the reply puts the server's rows in the list: rounds after it would no longer time
// pushes to the rows on screen. Under valgrind, whose threads take turns, a busy machine can hold
// a heartbeat's answer past the connection's limit. Counted from the connections' threads.
std::atomic<int> connectionsLost { 0 };

// Counts a side's timed rounds alone under callgrind, and dumps them apart.
void startCountingRounds()
{
    startCounting();
}

void stopCountingRounds(const benchmark::State &state, const PushCase *pushes, const char *side)
{
    stopCounting(std::string(pushes->name) + "/" + side + " " + std::to_string(state.iterations())
        + " rounds"
        + (connectionsLost != 0 ? " (a connection was lost: not a count of the rounds)" : ""));
}

// The last push of the round being timed, and whether the subscribe manager has handed it to
// the GUI thread. Each batch goes on to the owners of its codes, quote by quote, in the same call
// that announced it; a code pushed again before its batch left is handed on once, in its newest
// state, so the pushes of a round are not counted but its last one looked for.
const SecQuote *awaitedPush = nullptr;
bool awaitedArrived = false;

void lookForAwaitedPush(const QVector<SecQuote> &quotes, bool pushed)
{
    if (!pushed || !awaitedPush || awaitedArrived)
        return;
    for (const SecQuote &quote : quotes) {
        if (quote.iTime == awaitedPush->iTime && quote.lVolumn == awaitedPush->lVolumn
            && quote.sDtSecCode == awaitedPush->sDtSecCode) {
            awaitedArrived = true;
            return;
        }
    }
}

// Counts the paint events of the widgets it watches: the board list's viewport and its frozen
// part's. And the cells of the list that pushes rewrote (its flashes left out), to show that
// every timed round rewrites what its pushes changed.
qint64 listPaints = 0;
std::unique_ptr<CellChanges> listCells;
class PaintCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++listPaints;
        return false;
    }
};

// The board list's rows as a reply writes them over the rows it shows (10:00 of the day, before
// any push of the rings), with no flash under way: each case starts from them at the start of its
// ring, whatever the cases before it pushed, so that its rounds change the same cells. A row
// written so forgets the pushes it took; the flashes the cases before started end now, rather
// than among this case's rounds. The cells' painter forgets the texts it laid out: a text the
// cases before showed would be laid out once more among this case's rounds if it ran first, and
// not at all after them.
void showListRows()
{
    static const QList<RDQuoteSortDescModel> rows = listRows();
    for (int flashes = boardList->pendingFlashes().size(); flashes > 0; --flashes)
        boardList->clearColor();
    if (StockListItemDelegate *cells = boardList->cellDelegate())
        cells->forgetTexts();
    boardList->clearData();
    for (const RDQuoteSortDescModel &row : rows)
        boardList->addItem(row);
    boardList->draw();
    QCoreApplication::processEvents();
}

// Under valgrind a round takes some hundred times as long, so that the ends of the flashes its
// pushes began (each a second after its push, repainting its row) would land among the counted
// rounds as often as valgrind is slow, which follows the machine's load; at the pushes' own pace
// a round is over long before. While counting, the list's timers are held once its frame is done:
// a push still starts its row's flash and paints it, and the next case's start ends the flashes.
// The frame's timer, held too, is started again by the next round's changes.
void holdFlashEnds()
{
    for (QTimer *timer : boardList->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
}

// Writes a round of pushes, waits until its last push has reached the GUI thread and has the
// list's frame done; false when the pushes were not delivered.
bool pushRound(const PushRing::Round &round)
{
    awaitedPush = round.last;
    awaitedArrived = false;
    if (!pushWriter->writeOnce(round) || !runUntil([] { return awaitedArrived; }))
        return false;
    finishListFrame(boardList);
    if (underCallgrind())
        holdFlashEnds();
    return true;
}

void pushedQuotes_viroz(benchmark::State &state, const PushCase *pushes)
{
    PushStream &stream = *pushes->stream;
    showListRows();
    stream.virozNext = 0;
    qint64 bytes = 0;
    const auto oneRound = [&] {
        const PushRing::Round round = stream.ring.take(stream.virozNext, pushes->quotes);
        bytes += qint64(round.bytes);
        return pushRound(round);
    };
    // Untimed rounds first: the slots of the codes being made is not the steady stream, and the
    // first round sets how many rounds every repetition times. A round's quotes go round three
    // lists (the connection's read, the batch the GUI thread spent and the one it handed back),
    // each cut to this case's size as it is next read into: the quotes a larger case before left
    // in them are freed, and a smaller case's grown, in the first three rounds, which are this
    // case's start and not its work.
    constexpr int kSettlingRounds = 3;
    for (int round = 0; round < kSettlingRounds; ++round) {
        if (stream.ring.isEmpty() || !oneRound()) {
            state.SkipWithError("pushes were not delivered");
            return;
        }
    }
    bytes = 0;
    CpuClock clock = roundClock();
    if (!clock.isValid()) {
        state.SkipWithError("no CPU-time clock of the threads");
        return;
    }
    const double cpuBefore = processCpuUs();
    const double connectionBefore = clockUs(connectionClock);
    const double guiBefore = threadCpuUs();
    const qint64 paintsBefore = listPaints;
    const qint64 cellsBefore = listCells->count();
    QElapsedTimer wall;
    startCountingRounds();
    wall.start();
    clock.lap();
    for (auto _ : state) {
        const qint64 roundCells = listCells->count();
        if (!oneRound()) {
            state.SkipWithError("pushes were not delivered");
            break;
        }
        state.SetIterationTime(clock.lap());
        if (!listCells->changedSince(roundCells, state))
            break;
    }
    const double wallUs = double(wall.nsecsElapsed()) / 1e3;
    stopCountingRounds(state, pushes, "viroz");
    if (connectionsLost != 0) {
        state.SkipWithError(
            "a connection was lost: the rounds after it did not time the rows on screen");
        return;
    }
    // What a quote costs on all threads together (writer, connection and GUI thread), on the
    // connection's thread alone and on the GUI thread alone; how often the list painted.
    const double quotes = double(std::max<int64_t>(1, state.iterations() * pushes->quotes));
    state.counters["cpu_us_per_quote"] = (processCpuUs() - cpuBefore) / quotes;
    state.counters["conn_us_per_quote"] = (clockUs(connectionClock) - connectionBefore) / quotes;
    state.counters["gui_us_per_quote"] = (threadCpuUs() - guiBefore) / quotes;
    const double rounds = double(std::max<int64_t>(1, state.iterations()));
    state.counters["round_wall_us"] = wallUs / rounds;
    state.counters["paints_per_round"] = double(listPaints - paintsBefore) / rounds;
    state.counters["cells_per_round"] = double(listCells->count() - cellsBefore) / rounds;
    state.counters["items_per_iteration"] = pushes->quotes;
    state.SetItemsProcessed(state.iterations() * pushes->quotes);
    state.SetBytesProcessed(bytes);
}

// Moves a round's bytes through a loopback connection on the calling thread alone: writes what
// the writing end takes, as the program's side does, and reads at the other end what has come,
// until every byte is in. Loopback has written bytes readable when the write returns, so no
// thread sleeps or is woken: the round costs the system calls that move its bytes.
bool passThrough(int writing, int reading, const PushRing::Round &round, char *into)
{
    RoundSender sender(round);
    size_t read = 0;
    while (read < round.bytes) {
        if (!sender.sendSome(writing))
            return false;
        if (read < sender.sent()) {
            const ssize_t got = ::read(reading, into + read, sender.sent() - read);
            if (got <= 0)
                return false;
            read += size_t(got);
        }
    }
    return true;
}

void pushedQuotes_reference(benchmark::State &state, const PushCase *pushes)
{
    PushStream &stream = *pushes->stream;
    stream.referenceNext = 0;
    Listener listener;
    const int reader = listener.connectClient();
    const int server = listener.accept();
    if (reader < 0 || server < 0 || stream.ring.isEmpty()) {
        state.SkipWithError("no loopback connection");
        if (reader >= 0)
            ::close(reader);
        if (server >= 0)
            ::close(server);
        return;
    }
    setNoDelay(server);
    qint64 bytes = 0;
    CpuClock clock = roundClock();
    if (!clock.isValid()) {
        state.SkipWithError("no CPU-time clock of the threads");
    } else {
        QByteArray incoming;
        const double cpuBefore = processCpuUs();
        QElapsedTimer wall;
        startCountingRounds();
        wall.start();
        clock.lap();
        for (auto _ : state) {
            const PushRing::Round round = stream.ring.take(stream.referenceNext, pushes->quotes);
            incoming.resize(int(round.bytes));
            bytes += qint64(round.bytes);
            if (!passThrough(server, reader, round, incoming.data())) {
                state.SkipWithError("the connection broke");
                break;
            }
            state.SetIterationTime(clock.lap());
        }
        const double wallUs = double(wall.nsecsElapsed()) / 1e3;
        stopCountingRounds(state, pushes, "reference");
        state.counters["cpu_us_per_quote"] = (processCpuUs() - cpuBefore)
            / double(std::max<int64_t>(1, state.iterations() * pushes->quotes));
        state.counters["round_wall_us"] = wallUs / double(std::max<int64_t>(1, state.iterations()));
    }
    ::close(reader);
    ::close(server);
    state.counters["items_per_iteration"] = pushes->quotes;
    state.SetItemsProcessed(state.iterations() * pushes->quotes);
    state.SetBytesProcessed(bytes);
}

// Signs in to the local server, with the subscribe connection on pushListener, opens the main
// window on the market centre and gives its board list 5,000 rows.
bool startHub(SessionTesting::Fixture &server, const Listener &pushListener)
{
    if (!server.start() || !pushListener.isListening())
        return false;
    server.tcp.setFixedClock(sessionClock());
    CacheManager::instance()->subscribePort = pushListener.port();
    SignInResult session;
    session.login.accountName = QStringLiteral("13800000001");
    session.account = new Account;
    session.account->iAccountId = 10001;
    session.account->sUserNumber = QStringLiteral("10001");
    session.account->sPhoneNum = session.login.accountName;
    session.ticket = new AccountTicket;
    session.ticket->sTicket = QStringLiteral("ticket");
    SessionStart::begin(session);
    const int pushSocket = pushListener.accept();
    if (pushSocket < 0)
        return false;
    pushWriter = std::make_unique<PushWriter>(pushSocket);
    if (!runUntil([] {
            return SourceManager::instance()->isConnected()
                && QuoteManager::instance()->isConnected()
                && SubscribeManager::instance()->isConnected();
        }))
        return false;
    QObject::connect(
        SubscribeManager::instance(), &SubscribeManager::quotesArrived, &lookForAwaitedPush);
    const auto lost = [] { ++connectionsLost; };
    QObject::connect(SourceManager::instance(), &SourceManager::sourceDisconnected, lost);
    QObject::connect(QuoteManager::instance(), &QuoteManager::quoteDisconnected, lost);
    if (!subscribeThreadClock(&connectionClock))
        return false;

    MainWindow::Platform platform;
    platform.question = [](QWidget *, const QString &, const QStringList &) { return -1; };
    platform.leave = [](int) {};
    window = std::make_unique<MainWindow>(platform);
    // The usage heartbeat posts to the server every 30 seconds from a thread of its own, work of
    // neither side that would land among some case's rounds: held, once its first post is done.
    window->holdUsageHeartbeat();
    if (!runUntil([] { return !window->usageBeatUnderWay(); }))
        return false;
    window->resize(1280, 800);
    window->show();
    window->quotePageclicked();
    StockListView *list = window->platePage()->container()->boardStockList();
    boardList = list;
    // The first page as the page asks for it; its refresh would put the server's rows back.
    if (!runUntil([list] { return list->loadedRowCount() > 0; }))
        return false;
    window->platePage()->container()->stopTimer();
    showListRows();
    // The page holds the codes of its rows on screen, as a reply's rows would have it subscribe.
    QStringList onScreen;
    for (const RDQuoteSortDescModel &row : list->getPushItems())
        onScreen.append(row.dtSecCode);
    // Subscribing them asks for their snapshots, which bring nothing; their reply is waited for
    // here rather than among the first case's rounds.
    int snapshotReplies = 0;
    QObject replies;
    QObject::connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, &replies,
        [&snapshotReplies](ulong, const QString &function) {
            snapshotReplies += function == QLatin1String("getQuote") ? 1 : 0;
        });
    if (!SubscribeManager::instance()
             ->setCodes(window->platePage()->container(), onScreen)
             .isEmpty()
        && !runUntil([&snapshotReplies] { return snapshotReplies > 0; }))
        return false;
    // A few minutes for every row, and for the rows on screen all the minutes of the day: a
    // burst of 5,000 pushes goes round them many times.
    allRows.ring = PushRing(kModelRows, 4);
    rowsOnScreen.ring = PushRing(onScreen.size(), 240);
    auto *paints = new PaintCounter(list);
    list->viewport()->installEventFilter(paints);
    if (list->frozenView())
        list->frozenView()->viewport()->installEventFilter(paints);
    listCells = std::make_unique<CellChanges>(
        std::initializer_list<const QAbstractItemModel *> { list->model() },
        QVector<int> { ItemDataRole });
    // Every row pushed once before any case: what the list grows to hold for its rows' pushes,
    // and what the process binds at its first push, are there whichever case runs first.
    int first = 0;
    if (!pushRound(allRows.ring.take(first, kModelRows)))
        return false;
    // The subscribe connection says when it is back; its first time has been said by now.
    QObject::connect(SubscribeManager::instance(), &SubscribeManager::subscribeConnected,
        [] { ++connectionsLost; });
    return list->loadedRowCount() == kModelRows && !rowsOnScreen.ring.isEmpty();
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
// Registers a case of pushed quotes, the program's side and the reference's, each round timed by
// its CPU time (roundClock).
void registerPushes(const PushCase *pushes)
{
    constexpr int kCountedRounds = 20;
    const std::string name = pushes->name;
    for (auto *pushCase :
        { benchmark::RegisterBenchmark((name + "/viroz").c_str(), pushedQuotes_viroz, pushes),
            benchmark::RegisterBenchmark(
                (name + "/reference").c_str(), pushedQuotes_reference, pushes) }) {
        pushCase->UseManualTime()->Unit(benchmark::kMicrosecond);
        if (underCallgrind())
            pushCase->Iterations(kCountedRounds);
    }
}

int main(int argc, char **argv)
{
    registerPushes(&kAllRows);
    registerPushes(&kBurstOf1);
    registerPushes(&kBurstOf100);
    registerPushes(&kBurstOf5000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int status = 0;
    {
        SessionTesting::Fixture server;
        const Listener pushListener;
        if (startHub(server, pushListener)) {
            ComparisonReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            status = reporter.failed() ? 1 : 0;
        } else {
            fprintf(stderr, "bench_network: could not set up the session\n");
            status = 1;
        }
        listCells.reset();
        window.reset();
        SessionStart::end();
        pushWriter.reset();
        server.stop();
    }
    benchmark::Shutdown();
    return status;
}
