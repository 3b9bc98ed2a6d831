#include "localserver/httpserver.h"

#include "core/deploymentsettings.h"
#include "localserver/boundedstackthread.h"
#include "localserver/connectionbudget.h"
#include "localserver/refusalsummary.h"
#include "localserver/serverlogging.h"

#include <httplib.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/tcp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Viroz {

namespace {

using Clock = std::chrono::steady_clock;

// The bytes of request bodies held at once, all connections together, and of them what the
// connections of one holder (ConnectionBudget) may hold: a body that would go beyond is refused
// with 503 before a byte of it is read, so that clients holding bodies unfinished take neither
// the server's memory nor everybody else's requests.
constexpr size_t kBodyBudget = 32 << 20;
constexpr size_t kHolderBodyBudget = kBodyBudget / 2;
// A request's head and body arrive within this (the first one's counted from the connection's
// acceptance), or its connection is closed: a client that dribbles bytes holds a thread no
// longer.
constexpr int kRequestDeadlineMs = 5000;
// The library keeps a request's head whole in memory, and every line of it until the line ends,
// however long either grows: within the deadline a client on loopback sends gigabytes. A head
// goes no further than this many bytes and header lines (far above any the client sends), and a
// line the library reads after it (a chunk's size, a trailer) no further than kMaxHeadBytes;
// beyond, the request is answered 431 and its connection closed.
constexpr size_t kMaxHeadBytes = 16 << 10;
constexpr int kMaxHeaderLines = 100;
// An idle connection is kept this long between its requests, and serves at most so many.
constexpr time_t kKeepAliveSeconds = 2;
constexpr size_t kKeepAliveRequests = 100;
// A response is written within this much per write.
constexpr int kWriteTimeoutMs = 5000;
// Each connection has a thread of its own, up to this many a listener: idle and slow clients,
// by the hundred, wait on threads of their own and never in front of anybody else.
constexpr size_t kMaxConnectionThreads = 2048;
// The stack of a connection's thread. A request's deepest path (the library parsing a head at
// its bound, a page's JSON reply) took some 53 KiB at most, measured with the sanitizers' larger
// frames: a tenfold margin. The system's default of 8 MiB would have a thousand held connections
// reserve gigabytes of address space.
constexpr size_t kWorkerStackBytes = 512 * 1024;
// Of a limited address space, what stays for everything but the connection threads' stacks: the
// market's days worked out, the budgets of bodies and frames, the allocator's arenas. Without
// it, threads would be made until an allocation failed and ended the server.
constexpr qint64 kAddressReserve = 256 << 20;
// The connection threads of all ports, and how many there may be.
std::atomic<int> g_connectionThreads { 0 };

int processThreadBound()
{
    static const int bound = [] {
        rlimit limit {};
        if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return HttpServer::connectionThreadBound(0, 0);
        qint64 inUse = 0;
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (statm.open(QIODevice::ReadOnly))
            inUse = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
        return HttpServer::connectionThreadBound(qint64(limit.rlim_cur), inUse);
    }();
    return bound;
}

// A thread without a connection for this long ends.
constexpr auto kThreadIdleTime = std::chrono::seconds(10);
// A connection refused in the middle of its body is drained this long before it is closed, so
// that its client reads the refusal rather than a reset.
constexpr auto kDrainTime = std::chrono::seconds(1);
// Connections waiting to be accepted: the library's few would let a burst of clients wait for
// the system's retries, a second and more.
constexpr int kListenBacklog = 256;
// What the service answers; any other method gets 405.
constexpr const char *kServedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
// The longest wait without looking whether the server stops.
constexpr int kPollSliceMs = 100;

// Set on the accepting thread while it closes a connection beyond the cap.
thread_local bool t_refuseConnection = false;
// Set on the accepting thread while it asks the library's task for its socket, which the task
// then hands over here instead of serving it.
thread_local bool t_peekSocket = false;
thread_local socket_t t_peekedSocket = INVALID_SOCKET;
// The worker's connection's place in the budget, given back before its socket is closed.
thread_local ConnectionBudget::Place t_place = 0;
// Set on the worker's thread when its connection must not serve another request.
thread_local bool t_closeAfterResponse = false;
// When the worker's connection was accepted.
thread_local Clock::time_point t_acceptedAt;
// Set when the service itself answered the request, not the library.
thread_local bool t_answeredByService = false;
// Set once the request's head was read whole and screened: a refusal after that is no longer
// the library's of a line it could not read.
thread_local bool t_screened = false;
// Who holds the worker's connection, and what its request's body holds of the body budget.
thread_local QString t_holder;
thread_local size_t t_bodyBytes = 0;
thread_local quint64 t_bodyTicket = 0;

// The bytes held by request bodies, by holder: each request takes its share before its body is
// read, and gives it back once answered. A body that finds its holder's share spent takes the
// place of its holder's largest bodies still arriving, when they are larger: a client whose
// bodies hold its whole share cannot keep out its own smaller requests, nor another client's of
// the same holder (a sign-in), and one that sends the same large bodies over and over is refused.
class BodyBudget
{
public:
    // A body's share; 0 is none.
    using Ticket = quint64;

    static BodyBudget &process()
    {
        static BodyBudget budget;
        return budget;
    }

    // Takes bytes for a body of holder that is about to be read; dropped, when set, is raised
    // should the body lose its share to a smaller one before it is whole. 0 when there is no
    // room for it.
    Ticket take(const QString &holder, size_t bytes, std::atomic<bool> *dropped)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t held = m_byHolder.value(holder);
        if (bytes > kBodyBudget - m_held || bytes > kHolderBodyBudget - held) {
            // The holder's bodies still arriving that are larger than this one, largest and
            // then oldest first, while they leave too little.
            std::vector<std::map<Ticket, Entry>::iterator> larger;
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->second.arriving && it->second.holder == holder && it->second.bytes > bytes)
                    larger.push_back(it);
            }
            std::sort(larger.begin(), larger.end(), [](const auto &a, const auto &b) {
                return a->second.bytes != b->second.bytes ? a->second.bytes > b->second.bytes
                                                          : a->first < b->first;
            });
            size_t freed = 0;
            size_t needed = 0;
            const auto fits = [&] {
                return bytes <= kBodyBudget - (m_held - freed)
                    && bytes <= kHolderBodyBudget - (held - freed);
            };
            while (!fits() && needed < larger.size())
                freed += larger.at(needed++)->second.bytes;
            if (!fits())
                return 0;
            for (size_t i = 0; i < needed; ++i) {
                Entry &victim = larger.at(i)->second;
                if (victim.dropped)
                    victim.dropped->store(true);
                forget(larger.at(i));
            }
        }
        const Ticket ticket = ++m_lastTicket;
        m_entries.emplace(ticket, Entry { holder, bytes, dropped, true });
        m_byHolder[holder] += bytes;
        m_held += bytes;
        return ticket;
    }

    // The body of ticket is whole: it keeps its share until it is answered.
    void arrived(Ticket ticket)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_entries.find(ticket);
        if (found != m_entries.end())
            found->second.arriving = false;
    }

    void give(Ticket ticket)
    {
        if (ticket == 0)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_entries.find(ticket);
        if (found != m_entries.end())
            forget(found);
    }

private:
    struct Entry
    {
        QString holder;
        size_t bytes = 0;
        std::atomic<bool> *dropped = nullptr;
        bool arriving = true;
    };

    // With m_mutex held.
    void forget(std::map<Ticket, Entry>::iterator entry)
    {
        const auto held = m_byHolder.find(entry->second.holder);
        if (held != m_byHolder.end()) {
            *held -= std::min(*held, entry->second.bytes);
            if (*held == 0)
                m_byHolder.erase(held);
        }
        m_held -= std::min(m_held, entry->second.bytes);
        m_entries.erase(entry);
    }

    std::mutex m_mutex;
    size_t m_held = 0;
    QHash<QString, size_t> m_byHolder;
    std::map<Ticket, Entry> m_entries;
    Ticket m_lastTicket = 0;
};

// A connection's bytes, read through a buffer that keeps what came early for the next request;
// each request's reads end at its deadline, and when the server stops.
class DeadlineStream : public httplib::Stream
{
public:
    DeadlineStream(socket_t socket, const std::atomic<socket_t> &listener)
        : m_socket(socket)
        , m_listener(listener)
    { }

    // Reads of the next request end at deadline; its head is read from here on.
    void startRequest(Clock::time_point deadline)
    {
        m_deadline = deadline;
        m_stalled = false;
        m_inHead = true;
        m_dropped = false;
        m_headBytes = 0;
        m_headLines = 0;
        m_lineBytes = 0;
    }
    // The request's head has been read whole: what follows is its body.
    void endHead() { m_inHead = false; }
    // The request's head, or a line of its body's framing, went beyond its bound: nothing more
    // of the connection is read.
    bool overlong() const { return m_overlong; }
    // The request's head went beyond its bound.
    bool headTooLarge() const { return m_overlong && m_inHead; }
    // Raised when the request's body loses its share of the body budget before it is whole:
    // nothing more of it is read.
    std::atomic<bool> *dropped() { return &m_dropped; }
    // Bytes of a next request are here already.
    bool hasBuffered() const { return m_next < m_end; }
    // A read found nothing before the deadline (or the server stopping, or the socket failing):
    // what the request still needs never came.
    bool stalled() const { return m_stalled; }

    bool is_readable() const override { return m_next < m_end || waitFor(POLLIN, remainingMs()); }
    bool is_writable() const override { return waitFor(POLLOUT, kWriteTimeoutMs); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_overlong)
            return -1;
        if (m_next >= m_end && !fill())
            return m_atEnd ? 0 : -1;
        const size_t n = std::min(size, m_end - m_next);
        if (!withinBounds(m_buffer + m_next, n, size)) {
            m_overlong = true;
            return -1;
        }
        std::memcpy(ptr, m_buffer + m_next, n);
        m_next += n;
        return ssize_t(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!waitFor(POLLOUT, kWriteTimeoutMs))
            return -1;
        ssize_t n;
        do {
            n = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return m_socket; }

private:
    int remainingMs() const
    {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }

    bool stopping() const { return m_listener.load() == INVALID_SOCKET; }

    // Whether handing count bytes to the library, which asked for asked, keeps the head and the
    // line being read within their bounds. The library reads a line a byte at a time and
    // anything else in larger pieces: a run of single bytes is a line.
    bool withinBounds(const char *bytes, size_t count, size_t asked)
    {
        if (m_inHead) {
            m_headBytes += count;
            m_headLines += int(std::count(bytes, bytes + count, '\n'));
            // The request line and the blank line that ends the head besides the header lines.
            return m_headBytes <= kMaxHeadBytes && m_headLines <= kMaxHeaderLines + 2;
        }
        if (asked != 1) {
            m_lineBytes = 0;
            return true;
        }
        m_lineBytes = *bytes == '\n' ? 0 : m_lineBytes + 1;
        return m_lineBytes <= kMaxHeadBytes;
    }

    // Whether the socket is ready for events within timeoutMs.
    bool waitFor(short events, int timeoutMs) const
    {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now())
                      .count();
            pollfd ready { m_socket, events, 0 };
            const int result
                = ::poll(&ready, 1, int(std::clamp<decltype(left)>(left, 0, kPollSliceMs)));
            if (result > 0)
                return true;
            if ((result < 0 && errno != EINTR) || left <= 0 || stopping() || m_dropped)
                return false;
        }
    }

    bool fill()
    {
        for (;;) {
            if (m_dropped || remainingMs() <= 0 || !waitFor(POLLIN, remainingMs())) {
                m_stalled = true;
                return false;
            }
            const ssize_t n = ::recv(m_socket, m_buffer, sizeof m_buffer, 0);
            if (n > 0) {
                m_next = 0;
                m_end = size_t(n);
                return true;
            }
            if (n == 0) {
                m_atEnd = true;
                return false;
            }
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
        }
    }

    template<typename Lookup>
    void address(Lookup lookup, std::string &ip, int &port) const
    {
        sockaddr_storage storage {};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        if (lookup(m_socket, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET) {
            const auto *v4 = reinterpret_cast<const sockaddr_in *>(&storage);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&storage);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    socket_t m_socket;
    const std::atomic<socket_t> &m_listener;
    Clock::time_point m_deadline;
    char m_buffer[4096];
    size_t m_next = 0;
    size_t m_end = 0;
    bool m_atEnd = false;
    bool m_stalled = false;
    bool m_inHead = true;
    bool m_overlong = false;
    std::atomic<bool> m_dropped { false };
    size_t m_headBytes = 0;
    int m_headLines = 0;
    size_t m_lineBytes = 0; // of the line being read after the head
};

// The worker's connection's stream, while it serves the connection.
thread_local DeadlineStream *t_stream = nullptr;

// The answer to a request whose head went beyond its bound.
RestAnswer headTooLarge()
{
    return RestReply::fail(431, QStringLiteral("请求过大"));
}

// The library's task queue with a thread for each connection, made when one is needed (and
// kept a while for the next), up to a bound; beyond it, connections wait for the first thread
// free. Each task knows when its connection was accepted, so that its deadlines count the wait.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    explicit ConnectionThreads(RefusalLog *refusals)
        : m_refusals(refusals)
    { }
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override
    {
        // The library hands its accepted socket to its task alone: asked once here, the task
        // names it (BoundedServer::process_and_close_socket).
        t_peekSocket = true;
        fn();
        t_peekSocket = false;
        const socket_t socket = t_peekedSocket;
        t_peekedSocket = INVALID_SOCKET;
        ConnectionBudget &budget = ConnectionBudget::process();
        const QString holder = budget.holderOf(socket);
        // A connection that loses its place to a newcomer is shut down here, at once: its
        // worker sees it end and closes it, after giving the place back, so the descriptor is
        // still this connection's while the budget can name it.
        const ConnectionBudget::Place place
            = budget.take(holder, [socket, refusals = m_refusals](ConnectionBudget::Place) {
                  if (refusals->note(RefusalLog::MadeRoom))
                      qCWarning(lcLocalServer,
                          "closing an HTTP connection, the longest idle of the largest holder, "
                          "for a newcomer");
                  ::shutdown(socket, SHUT_RDWR);
              });
        // Beyond the cap, or its holder's share of it, the connection is closed here, at once,
        // by its own task.
        if (place == 0) {
            if (m_refusals->note(RefusalLog::OverCap))
                qCWarning(lcLocalServer,
                    "refused an HTTP connection beyond the cap of %d connections, or %s's share "
                    "of it",
                    budget.cap(), qPrintable(holder));
            t_refuseConnection = true;
            fn();
            t_refuseConnection = false;
            return;
        }
        std::function<void()> counted = [fn = std::move(fn), place, holder] {
            t_place = place;
            t_holder = holder;
            fn();
            // Given back by the task before it closed the socket; this is for a task that
            // ended otherwise.
            if (t_place != 0)
                ConnectionBudget::process().release(std::exchange(t_place, 0));
        };
        std::unique_lock<std::mutex> lock(m_mutex);
        m_tasks.push_back(Task { std::move(counted), Clock::now() });
        reapFinished();
        if (m_idle >= m_tasks.size() || m_threads.size() >= kMaxConnectionThreads
            || g_connectionThreads.load() >= processThreadBound()) {
            m_ready.notify_one();
            return;
        }
        const quint64 serial = ++m_lastSerial;
        BoundedStackThread thread;
        try {
            thread = BoundedStackThread(kWorkerStackBytes, [this, serial] { work(serial); });
        } catch (const std::system_error &error) {
            // Out of threads (an address-space limit, say): the connection waits for one of
            // those there are, rather than the server ending.
            if (m_refusals->note(RefusalLog::NoThread))
                qCWarning(lcLocalServer,
                    "no thread for another HTTP connection (%s): it waits for a free one among "
                    "the %zu there are",
                    error.what(), m_threads.size());
            m_ready.notify_one();
            return;
        }
        m_threads.emplace(serial, std::move(thread));
        ++g_connectionThreads;
    }

    void shutdown() override
    {
        std::map<quint64, BoundedStackThread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
            threads.swap(m_threads);
            m_finished.clear();
        }
        m_ready.notify_all();
        for (auto &entry : threads) {
            entry.second.join();
            --g_connectionThreads;
        }
    }

private:
    struct Task
    {
        std::function<void()> run;
        Clock::time_point accepted;
    };

    void work(quint64 serial)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            const bool woken = m_ready.wait_for(
                lock, kThreadIdleTime, [this] { return m_shutdown || !m_tasks.empty(); });
            --m_idle;
            if (m_tasks.empty()) {
                if (m_shutdown || !woken)
                    break;
                continue;
            }
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            t_acceptedAt = task.accepted;
            task.run();
            task.run = nullptr;
            lock.lock();
        }
        // Joined by the next enqueue, or by shutdown.
        if (!m_shutdown)
            m_finished.push_back(serial);
    }

    // Joins the threads that ended for want of work; called with m_mutex held.
    void reapFinished()
    {
        for (const quint64 serial : m_finished) {
            const auto found = m_threads.find(serial);
            if (found == m_threads.end())
                continue;
            found->second.join();
            m_threads.erase(found);
            --g_connectionThreads;
        }
        m_finished.clear();
    }

    RefusalLog *m_refusals;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Task> m_tasks;
    // By their serial numbers, from 1 on.
    std::map<quint64, BoundedStackThread> m_threads;
    std::vector<quint64> m_finished;
    quint64 m_lastSerial = 0;
    size_t m_idle = 0;
    bool m_shutdown = false;
};

// The library's server with connections of its own: each request must arrive whole before its
// deadline, idle connections are let go soon, and a connection refused mid-body is closed.
class BoundedServer : public httplib::Server
{
public:
    BoundedServer(RefusalLog *refusals, std::chrono::milliseconds requestDeadline)
        : m_requestDeadline(requestDeadline)
    {
        new_task_queue = [refusals] { return new ConnectionThreads(refusals); };
        set_keep_alive_timeout(kKeepAliveSeconds);
        set_keep_alive_max_count(kKeepAliveRequests);
        set_payload_max_length(size_t(RestService::kMaxBodyBytes));
    }

    // Once bound: a listening socket takes a new backlog by listening again.
    bool widenBacklog() { return ::listen(svr_sock_.load(), kListenBacklog) == 0; }

private:
    bool stopping() const { return svr_sock_.load() == INVALID_SOCKET; }

    // Whether the next request starts before the keep-alive time since since is up.
    bool awaitRequest(socket_t socket, const DeadlineStream &stream, Clock::time_point since) const
    {
        if (stream.hasBuffered())
            return !stopping();
        const auto until = since + std::chrono::seconds(keep_alive_timeout_sec_);
        while (!stopping() && Clock::now() < until) {
            pollfd ready { socket, POLLIN, 0 };
            const int result = ::poll(&ready, 1, kPollSliceMs);
            if (result > 0)
                return true;
            if (result < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    // Answers 431 to a request whose head went beyond its bound before the library could
    // answer it, and drains the connection; whether the answer was sent.
    static bool answerHeadTooLarge(DeadlineStream &stream)
    {
        const RestAnswer answer = headTooLarge();
        const std::string text = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: "
            + answer.contentType.toStdString()
            + "\r\nContent-Length: " + std::to_string(answer.body.size())
            + "\r\nConnection: close\r\n\r\n" + answer.body.toStdString();
        const bool sent = stream.write(text.data(), text.size()) == ssize_t(text.size());
        t_closeAfterResponse = true;
        return sent;
    }

    // Reads and drops what the client still sends, for a short while, after the answer.
    static void drain(socket_t socket)
    {
        ::shutdown(socket, SHUT_WR);
        const auto until = Clock::now() + kDrainTime;
        char sink[4096];
        while (Clock::now() < until) {
            pollfd ready { socket, POLLIN, 0 };
            if (::poll(&ready, 1, kPollSliceMs) <= 0)
                continue;
            const ssize_t n = ::recv(socket, sink, sizeof sink, 0);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                return;
        }
    }

    bool process_and_close_socket(socket_t socket) override
    {
        if (t_peekSocket) {
            t_peekedSocket = socket;
            return true;
        }
        if (t_refuseConnection) {
            ::close(socket);
            return true;
        }
        // Answers go out at once: waiting to fill a packet would hold every kept-alive
        // connection's next answer until the peer's delayed acknowledgement.
        int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        DeadlineStream stream(socket, svr_sock_);
        t_stream = &stream;
        const auto forget = qScopeGuard([] { t_stream = nullptr; });
        // The first request's times count from the connection's acceptance: a connection that
        // waited for a thread has had that long already.
        Clock::time_point since = t_acceptedAt == Clock::time_point() ? Clock::now() : t_acceptedAt;
        ConnectionBudget &budget = ConnectionBudget::process();
        for (size_t served = 0;
             served < keep_alive_max_count_ && awaitRequest(socket, stream, since); ++served) {
            budget.touch(t_place);
            stream.startRequest((served == 0 ? since : Clock::now()) + m_requestDeadline);
            const bool last = served + 1 == keep_alive_max_count_ || stopping();
            bool closedByClient = false;
            t_closeAfterResponse = false;
            t_answeredByService = false;
            t_screened = false;
            bool answered = process_request(stream, last, closedByClient, nullptr);
            // A request line beyond the head's bound leaves the library nothing to answer.
            if (!answered && stream.headTooLarge())
                answered = answerHeadTooLarge(stream);
            BodyBudget::process().give(std::exchange(t_bodyTicket, 0));
            t_bodyBytes = 0;
            if (t_closeAfterResponse)
                drain(socket);
            budget.touch(t_place);
            if (!answered || closedByClient || last || stream.stalled() || stream.overlong()
                || t_closeAfterResponse)
                break;
            since = Clock::now();
        }
        ::shutdown(socket, SHUT_RDWR);
        // The place goes first: once the descriptor is closed its number may be another's.
        budget.release(std::exchange(t_place, 0));
        ::close(socket);
        return true;
    }

    const std::chrono::milliseconds m_requestDeadline;
};

// Why the body of request cannot be told apart from what follows it, empty when it can: one
// length in decimal digits, or chunks, and nothing else. The library takes the first of two
// lengths and reads a body of another coding to the connection's end; a proxy in front may
// read either another way, and the next request would then be hidden in this one's body.
QString framingFault(const httplib::Request &request)
{
    const size_t lengths = request.get_header_value_count("Content-Length");
    const size_t codings = request.get_header_value_count("Transfer-Encoding");
    if (lengths > 0 && codings > 0)
        return QStringLiteral("Content-Length 与 Transfer-Encoding 不能同时出现");
    if (codings > 1
        || (codings == 1
            && QByteArray::fromStdString(request.get_header_value("Transfer-Encoding"))
                    .trimmed()
                    .toLower()
                != "chunked"))
        return QStringLiteral("Transfer-Encoding 只能是 chunked");
    const std::string first = request.get_header_value("Content-Length");
    for (size_t i = 0; i < lengths; ++i) {
        const std::string length = request.get_header_value("Content-Length", i);
        if (length.empty() || !std::all_of(length.cbegin(), length.cend(), [](char c) {
                return c >= '0' && c <= '9';
            }))
            return QStringLiteral("Content-Length 必须是十进制数字");
        if (length != first)
            return QStringLiteral("Content-Length 出现多次且不一致");
    }
    return QString();
}

// Refuses, before its body is read, a request the server would not take whole, one whose
// framing it cannot read one way only, and one whose method the service does not serve.
httplib::Server::HandlerResponse screen(
    const httplib::Request &request, httplib::Response &response)
{
    t_screened = true;
    if (t_stream)
        t_stream->endHead();
    static const char *const served[]
        = { "GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS" };
    const bool known = std::any_of(std::begin(served), std::end(served),
        [&request](const char *method) { return request.method == method; });
    int status = known ? 0 : 405;
    if (!known)
        response.set_header("Allow", kServedMethods);
    // Every path takes JSON, or nothing: a multipart body is refused before it is read (the
    // library would hand it to a reader that cannot take it, and answer 500 with nothing said).
    const bool multipart = QByteArray::fromStdString(request.get_header_value("Content-Type"))
                               .trimmed()
                               .toLower()
                               .startsWith("multipart/");
    if (status == 0 && multipart)
        status = 415;
    QString framing;
    if (status == 0) {
        framing = framingFault(request);
        if (!framing.isEmpty())
            status = 400;
    }
    const std::string length = request.get_header_value("Content-Length");
    const size_t limit = size_t(RestService::bodyLimit(QString::fromStdString(request.path)));
    // What the body may take of the budget: its length, or all its path takes when it comes in
    // chunks.
    size_t bytes = 0;
    if (status == 0 && !length.empty()) {
        if (length.size() > 9 || (bytes = std::stoull(length)) > limit)
            status = 413;
    } else if (status == 0 && request.has_header("Transfer-Encoding")) {
        bytes = limit;
    }
    if (status == 0 && bytes > 0) {
        t_bodyTicket
            = BodyBudget::process().take(t_holder, bytes, t_stream ? t_stream->dropped() : nullptr);
        if (t_bodyTicket != 0)
            t_bodyBytes = bytes;
        else
            status = 503;
    }
    if (status == 0)
        return httplib::Server::HandlerResponse::Unhandled;
    t_closeAfterResponse = true;
    response.status = status;
    response.set_header("Connection", "close");
    const RestAnswer answer = RestReply::fail(status,
        status == 413            ? QStringLiteral("请求过大")
            : status == 415      ? QStringLiteral("不支持的请求格式，请以 JSON 发送")
            : status == 503      ? QStringLiteral("服务器繁忙，请稍后再试")
            : !framing.isEmpty() ? QStringLiteral("请求错误：%1").arg(framing)
                                 : QStringLiteral("请求错误"));
    response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    return httplib::Server::HandlerResponse::Handled;
}

// The library refuses a request line whose method it does not know with 400 before anything of
// ours sees it: a well-formed line with a method nobody serves is told so, as any other. Any
// other line or head it cannot read is told that, with 400. And a head cut off at its bound is
// answered as too large, not as one the library could not read. What the screen or the service
// answered stays as they answered it.
httplib::Server::HandlerResponse refusal(
    const httplib::Request &request, httplib::Response &response)
{
    if (t_stream && t_stream->headTooLarge()) {
        t_closeAfterResponse = true;
        response.status = 431;
        response.set_header("Connection", "close");
        const RestAnswer answer = headTooLarge();
        response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        return httplib::Server::HandlerResponse::Handled;
    }
    if (t_answeredByService || t_screened || response.status != 400)
        return httplib::Server::HandlerResponse::Unhandled;
    // The methods the library reads: a line with one of them it refused for something else.
    static const char *const known[]
        = { "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI" };
    const bool unknownMethod = !request.method.empty()
        && std::none_of(std::begin(known), std::end(known),
            [&request](const char *method) { return request.method == method; })
        && std::all_of(request.method.cbegin(), request.method.cend(),
            [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-'; })
        && (request.version == "HTTP/1.1" || request.version == "HTTP/1.0");
    t_closeAfterResponse = true;
    response.set_header("Connection", "close");
    RestAnswer answer;
    if (unknownMethod) {
        response.status = 405;
        response.set_header("Allow", kServedMethods);
        answer = RestReply::fail(405, QStringLiteral("请求错误"));
    } else {
        answer = RestReply::fail(400, QStringLiteral("请求错误：请求行或请求头格式错误"));
    }
    response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

class HttpServer::Private
{
public:
    Private(const RestServiceConfig &config, std::shared_ptr<ServerData> data)
        : service(config, std::move(data))
        , summary(&service.refusals())
    { }

    struct Listener
    {
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        quint16 port = 0;
    };

    // Answers request; reader, when given, brings its body, which is refused past the limit.
    void serve(const httplib::Request &request, httplib::Response &response,
        const httplib::ContentReader *reader);
    void sleepWhileRunning(int milliseconds) const;

    RestService service;
    RefusalSummary summary;
    std::vector<Listener> listeners;
    QString address;
    QString error;
    std::atomic<int> fault { int(Fault::None) };
    std::atomic<int> slowMs { 3000 };
    std::atomic<int> requestDeadlineMs { kRequestDeadlineMs };
    std::atomic<int> slowed { 0 };
    std::atomic_bool stopping { false };
};

void HttpServer::Private::sleepWhileRunning(int milliseconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void HttpServer::Private::serve(const httplib::Request &request, httplib::Response &response,
    const httplib::ContentReader *reader)
{
    t_answeredByService = true;
    std::string body;
    // Without a length or chunks a request has no body; the library would read one up to the
    // connection's end, which a client keeping the connection for its next request never
    // reaches.
    if (reader && !request.has_header("Content-Length") && !request.has_header("Transfer-Encoding"))
        reader = nullptr;
    if (reader) {
        // Within what the request took of the body budget, which its length, or its path's
        // limit for a chunked body, decided.
        const size_t limit = std::min(
            t_bodyBytes, size_t(RestService::bodyLimit(QString::fromStdString(request.path))));
        body.reserve(request.has_header("Content-Length") ? limit : 0);
        bool tooLarge = false;
        const bool whole = (*reader)([&body, &tooLarge, limit](const char *data, size_t length) {
            tooLarge = length > limit - body.size();
            if (!tooLarge)
                body.append(data, length);
            return !tooLarge;
        });
        if (!whole) {
            // The rest of the body is still on its way: this connection serves nothing more.
            t_closeAfterResponse = true;
            const bool dropped = t_stream && t_stream->dropped()->load();
            if (dropped && service.refusals().note(RefusalLog::BodyDropped))
                qCWarning(lcLocalServer,
                    "dropped a request body of %zu bytes on its way, its client's largest, for a "
                    "smaller one of the same client",
                    t_bodyBytes);
            const int status = dropped ? 503 : tooLarge || response.status == 413 ? 413 : 400;
            response.status = status;
            response.set_header("Connection", "close");
            const RestAnswer answer = RestReply::fail(status,
                status == 503       ? QStringLiteral("服务器繁忙，请稍后再试")
                    : status == 413 ? QStringLiteral("请求过大")
                                    : QStringLiteral("请求错误"));
            response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
            return;
        }
        BodyBudget::process().arrived(t_bodyTicket);
    }

    RestExchange exchange;
    exchange.method = QString::fromStdString(request.method);
    exchange.path = QString::fromStdString(request.target);
    exchange.hasAuthorization = request.has_header("Authorization");
    exchange.authorization = QByteArray::fromStdString(request.get_header_value("Authorization"));
    exchange.contentType = QByteArray::fromStdString(request.get_header_value("Content-Type"));
    exchange.body = QByteArray::fromStdString(reader ? body : request.body);
    exchange.holder = t_holder;

    const bool standIn = exchange.path.startsWith(QLatin1String("/stand-in/"));
    const Fault current = standIn ? Fault::None : Fault(fault.load());
    switch (current) {
    case Fault::HtmlBody:
        service.handle(exchange);
        response.status = 200;
        response.set_content("<html><body><h1>Gateway</h1><p>Service unavailable</p></body></html>",
            "text/html; charset=utf-8");
        return;
    case Fault::ServerError:
        service.handle(exchange);
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
        return;
    case Fault::ForcedLogout:
        service.handle(exchange);
        response.status = 200;
        response.set_content("{\"code\":10007}", "application/json");
        return;
    case Fault::SlowReply:
        ++slowed;
        sleepWhileRunning(slowMs);
        break;
    case Fault::None:
        break;
    }
    const RestAnswer answer = service.handle(exchange);
    response.status = answer.status;
    response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
}

HttpServer::HttpServer(const RestServiceConfig &config, std::shared_ptr<ServerData> data)
    : d(new Private(config, std::move(data)))
{ }

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(const QList<quint16> &ports, const QString &address)
{
    stop();
    d->stopping = false;
    d->address = address;
    const std::string host = address.toStdString();
    for (quint16 port : ports) {
        Private::Listener listener;
        auto bounded = std::make_unique<BoundedServer>(
            &d->service.refusals(), std::chrono::milliseconds(d->requestDeadlineMs.load()));
        BoundedServer &server = *bounded;
        listener.server = std::move(bounded);
        // Address reuse only: a second server on the same port must fail, not share it.
        server.set_socket_options([](socket_t socket) {
            int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        server.set_write_timeout(kWriteTimeoutMs / 1000, 0);
        server.set_pre_routing_handler(screen);
        server.set_error_handler(httplib::Server::HandlerWithResponse(refusal));
        // A request the library could not even read leaves nothing to trust after it on its
        // connection; going on would let garbage, a line at a time, hold a worker for minutes.
        server.set_logger([](const httplib::Request &, const httplib::Response &response) {
            if (!t_answeredByService && response.status >= 400)
                t_closeAfterResponse = true;
        });
        const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
            d->serve(request, response, nullptr);
        };
        // Every body is read through the reader, which stops at the limit: the library would
        // take a chunked one whole.
        const auto withBody
            = [this](const httplib::Request &request, httplib::Response &response,
                  const httplib::ContentReader &reader) { d->serve(request, response, &reader); };
        server.Get(".*", handler);
        server.Delete(".*", handler);
        server.Post(".*", withBody);
        server.Put(".*", withBody);
        server.Patch(".*", withBody);
        server.Delete(".*", withBody);
        int bound = port;
        if (port == 0) {
            bound = server.bind_to_any_port(host);
        } else if (!server.bind_to_port(host, port)) {
            bound = -1;
        }
        if (bound <= 0) {
            d->error = QStringLiteral("cannot listen for HTTP on %1:%2").arg(address).arg(port);
            stop();
            return false;
        }
        if (!server.widenBacklog())
            qCWarning(lcLocalServer, "HTTP port %d keeps a short backlog", bound);
        listener.port = quint16(bound);
        listener.thread = std::thread([&server] { server.listen_after_bind(); });
        // A stop() before the loop runs would be missed and leave the thread serving.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        qCInfo(lcLocalServer, "HTTP services listening on %s:%d", qPrintable(address), bound);
        d->listeners.push_back(std::move(listener));
    }
    d->error.clear();
    return true;
}

void HttpServer::stop()
{
    d->stopping = true;
    for (Private::Listener &listener : d->listeners) {
        listener.server->stop();
        if (listener.thread.joinable())
            listener.thread.join();
    }
    d->listeners.clear();
}

bool HttpServer::isRunning() const
{
    return !d->listeners.empty();
}

QString HttpServer::errorString() const
{
    return d->error;
}

QList<quint16> HttpServer::ports() const
{
    QList<quint16> result;
    for (const Private::Listener &listener : d->listeners)
        result.append(listener.port);
    return result;
}

QString HttpServer::baseUrl(int index) const
{
    if (index < 0 || index >= int(d->listeners.size()))
        return QString();
    return QStringLiteral("http://%1:%2").arg(d->address).arg(d->listeners.at(size_t(index)).port);
}

int HttpServer::connectionThreadBound(qint64 addressLimit, qint64 addressInUse)
{
    if (addressLimit <= 0)
        return std::numeric_limits<int>::max(); // each port's own bound holds

    // A stack and its guard page.
    const qint64 perThread = qint64(kWorkerStackBytes) + 4096;
    const qint64 room = addressLimit - addressInUse - kAddressReserve;
    // One at least: a connection waits for a thread, never for ever.
    return int(std::clamp<qint64>(room / perThread, 1, qint64(kMaxConnectionThreads)));
}

QList<quint16> HttpServer::portsFromSettings(
    const QString &environment, const QString &clientSettings)
{
    const auto value = [&clientSettings](const QString &key, const QVariant &fallback = {}) {
        return clientSettings.isEmpty()
            ? DeploymentSettings::value(key, fallback)
            : DeploymentSettings::valueIn(clientSettings, key, fallback);
    };
    const bool test = environment == QLatin1String("test");
    const QString scheme
        = value(environment + QStringLiteral("/apiScheme"), QStringLiteral("http://")).toString();
    QStringList addresses;
    if (test) {
        addresses << scheme + value(QStringLiteral("test/apiHost")).toString()
                  << value(QStringLiteral("test/loginInfoBaseUrl")).toString();
    } else {
        for (const char *key :
            { "production/accountApiHost", "production/infoApiHost", "production/logApiHost" })
            addresses << scheme + value(QLatin1String(key)).toString();
    }
    QList<quint16> ports;
    for (const QString &address : qAsConst(addresses)) {
        const QUrl url(address);
        const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
        if (port > 0 && !ports.contains(quint16(port)))
            ports.append(quint16(port));
    }
    return ports;
}

RestService &HttpServer::service()
{
    return d->service;
}

void HttpServer::setFault(Fault fault)
{
    d->fault = int(fault);
}

HttpServer::Fault HttpServer::fault() const
{
    return Fault(d->fault.load());
}

void HttpServer::setSlowReplyMilliseconds(int milliseconds)
{
    d->slowMs = milliseconds;
}

void HttpServer::setRequestDeadline(int milliseconds)
{
    d->requestDeadlineMs = milliseconds;
}

int HttpServer::slowedRequests() const
{
    return d->slowed.load();
}

void HttpServer::setRefusalSummaryInterval(int milliseconds)
{
    d->summary.setPeriod(milliseconds);
}

} // namespace Viroz
