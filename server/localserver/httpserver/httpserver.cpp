#include "localserver/httpserver/httpserver.h"

#include "core/deploymentsettings.h"
#include "fixtures/memoholder.h"
#include "localserver/holders/buildturns.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/http/httprequestreader.h"
#include "localserver/httpserver/boundedstackthread.h"
#include "localserver/log/refusalsummary.h"
#include "localserver/log/serverlogging.h"

#include <QElapsedTimer>
#include <QHash>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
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
// A request's head arrives whole within this of the connection's acceptance (the first one) or
// of its first byte (those after it on a kept-alive connection), and its body within
// kRequestDeadlineMs, or the connection is closed: a client that dribbles bytes holds its place
// no longer, and a stranger's dribbling connections come and go rather than sit.
constexpr int kHeadDeadlineMs = 2000;
constexpr int kRequestDeadlineMs = 5000;
// An idle connection is kept this long between its requests, and serves at most so many.
constexpr int kKeepAliveMs = 2000;
constexpr int kKeepAliveRequests = 100;
// An answer whose client takes none of it for this long has its connection closed.
constexpr int kWriteTimeoutMs = 5000;
// Requests built at once, one holder's at most half of them (BuildTurns): a client whose
// requests take long, on however many connections, leaves the others workers of their own.
constexpr int kWorkers = 16;
// The stack of a worker. A request's deepest path (a page's JSON reply) took some 53 KiB at
// most, measured with the sanitizers' larger frames: a tenfold margin.
constexpr size_t kWorkerStackBytes = 512 * 1024;
// A connection refused in the middle of its body is drained this long before it is closed, so
// that its client reads the refusal rather than a reset.
constexpr int kDrainMs = 1000;
// Connections waiting to be accepted (the system caps it at net.core.somaxconn): a burst of
// clients opening their connections again at once, past a short queue, would see their first
// packets dropped and tried again a second later, and a newcomer among them with them.
constexpr int kListenBacklog = 4096;
// Connections accepted from one listener before the others' events are seen to.
constexpr int kAcceptBurst = 256;
// How often the deadlines are looked at; no wait is longer.
constexpr int kSweepMs = 50;
// What the service answers; any other method gets 405.
constexpr const char *kServedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
// The epoll tags of what is not a connection; connections are numbered from 1.
constexpr quint64 kWakeTag = 0;
constexpr quint64 kListenerTag = quint64(1) << 63;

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

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// An answer as it goes out: its head, and its body unless it answers a HEAD request.
QByteArray responseBytes(int status, const QByteArray &contentType, const QByteArray &body,
    bool close, bool head = false, bool allow = false)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
        + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (allow)
        bytes += QByteArray("Allow: ") + kServedMethods + "\r\n";
    if (close)
        bytes += "Connection: close\r\n";
    bytes += "\r\n";
    if (!head)
        bytes += body;
    return bytes;
}

bool isServedMethod(const QByteArray &method)
{
    static const char *const served[]
        = { "GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS" };
    return std::any_of(std::begin(served), std::end(served),
        [&method](const char *name) { return method == name; });
}

// The methods whose body the service reads; any other's is read by its framing and dropped.
bool carriesBody(const QByteArray &method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

QString pathOf(const QByteArray &target)
{
    const int query = target.indexOf('?');
    return QString::fromUtf8(query < 0 ? target : target.left(query));
}

} // namespace

class HttpServer::Private
{
public:
    Private(const RestServiceConfig &config, std::shared_ptr<ServerData> data)
        : service(config, std::move(data))
        , summary(&service.refusals())
    { }

    // A client connection, on the loop's thread.
    struct Connection
    {
        enum class Phase {
            Reading, // its next request
            Delayed, // a whole request, held by the slow-reply fault
            Queued, // a whole request, waiting for a worker
            Building, // a worker answers its request
            Writing, // the answer
            Draining, // after a refusal, until its client has read it
            Closed, // gone, its state kept until its build ends
        };

        quint64 id = 0;
        int fd = -1;
        ConnectionBudget::Place place = 0;
        QString holder;
        Phase phase = Phase::Reading;
        HttpRequestReader reader;
        // Bytes of the next request that came with the last one.
        QByteArray input;
        // Acceptance, or the end of the answer before.
        Clock::time_point since;
        // The request's deadlines count from here: the acceptance for the first request, its
        // first byte for those after it.
        Clock::time_point requestStart;
        // Delayed: when it goes to a worker; Writing: the last write that went; Draining: when
        // it ends.
        Clock::time_point due;
        int served = 0;
        QByteArray output;
        int written = 0;
        bool closeAfter = false;
        bool drainAfter = false;
        BodyBudget::Ticket ticket = 0;
        size_t bodyBytes = 0;
        std::atomic<bool> dropped { false };
        uint32_t watched = 0;
        bool closedWhileBuilding = false;
    };

    struct Job
    {
        quint64 id = 0;
        const Connection *key = nullptr;
        QString holder;
        RestExchange exchange;
        Fault fault = Fault::None;
        bool head = false;
        bool close = false;
        int delayMs = 0;
    };

    struct Finished
    {
        quint64 id = 0;
        const Connection *key = nullptr;
        QString holder;
        qint64 milliseconds = 0;
        QByteArray response;
        bool close = false;
    };

    struct Listener
    {
        int fd = -1;
        quint16 port = 0;
        Clock::time_point restUntil; // accepting again from then, when resting
        bool resting = false;
    };

    bool listen(const QList<quint16> &ports, const QString &host);
    void closeListeners();

    // The loop's thread.
    void run();
    void accept(size_t index);
    void handle(Connection *connection, uint32_t events);
    void read(Connection *connection);
    // Reads the request of connection on from the bytes given.
    void take(Connection *connection, const char *data, qsizetype size);
    void screen(Connection *connection);
    void whole(Connection *connection);
    void enqueue(Connection *connection);
    void dispatch();
    void refuse(Connection *connection, int status, const QString &message, bool allow = false);
    void startWriting(Connection *connection);
    void write(Connection *connection);
    void answered(Connection *connection);
    void drain(Connection *connection);
    void watch(Connection *connection, uint32_t events);
    void giveBody(Connection *connection);
    void close(Connection *connection);
    void collectFinished();
    void sweep(Clock::time_point now);
    void closeAll();

    // The workers.
    void startWorker();
    void work();
    QByteArray answer(Job &job);
    void stopWorkers();

    RestService service;
    RefusalSummary summary;
    QString address;
    QString error;
    std::atomic<int> fault { int(Fault::None) };
    std::atomic<int> slowMs { 3000 };
    std::atomic<int> headDeadlineMs { kHeadDeadlineMs };
    std::atomic<int> requestDeadlineMs { kRequestDeadlineMs };
    std::atomic<int> workerCount { kWorkers };
    std::atomic<int> slowed { 0 };
    std::atomic_bool stopping { false };
    std::mutex buildDelaysMutex;
    QHash<QString, int> buildDelays;

    std::vector<Listener> listeners;
    int epoll = -1;
    int wake = -1;
    std::thread loop;

    // Of the loop's thread.
    std::unordered_map<quint64, std::unique_ptr<Connection>> connections;
    QList<Connection *> queued;
    std::vector<quint64> closed;
    std::unique_ptr<BuildTurns> turns;
    int building = 0;
    quint64 lastId = 0;
    int headMs = kHeadDeadlineMs;
    int requestMs = kRequestDeadlineMs;
    int workersWanted = kWorkers;

    std::mutex workMutex;
    std::condition_variable workReady;
    std::deque<Job> jobs;
    std::vector<Finished> finished;
    std::vector<BoundedStackThread> workers;
    int idleWorkers = 0;
    bool workersStopping = false;
};

bool HttpServer::Private::listen(const QList<quint16> &ports, const QString &host)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    const QByteArray text = host.toLatin1();
    if (::inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof *v6;
    } else {
        error = QStringLiteral("cannot listen for HTTP on %1: not an address").arg(host);
        return false;
    }
    for (quint16 port : ports) {
        if (storage.ss_family == AF_INET)
            v4->sin_port = htons(port);
        else
            v6->sin6_port = htons(port);
        Listener listener;
        listener.fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Address reuse only: a second server on the same port must fail, not share it.
        int yes = 1;
        if (listener.fd >= 0)
            ::setsockopt(listener.fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_storage bound {};
        socklen_t boundLength = sizeof bound;
        if (listener.fd < 0
            || ::bind(listener.fd, reinterpret_cast<const sockaddr *>(&storage), length) != 0
            || ::listen(listener.fd, kListenBacklog) != 0
            || ::getsockname(listener.fd, reinterpret_cast<sockaddr *>(&bound), &boundLength)
                != 0) {
            if (listener.fd >= 0)
                ::close(listener.fd);
            error = QStringLiteral("cannot listen for HTTP on %1:%2").arg(host).arg(port);
            return false;
        }
        listener.port = ntohs(bound.ss_family == AF_INET
                ? reinterpret_cast<const sockaddr_in *>(&bound)->sin_port
                : reinterpret_cast<const sockaddr_in6 *>(&bound)->sin6_port);
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = kListenerTag | listeners.size();
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, listener.fd, &event);
        listeners.push_back(listener);
    }
    return true;
}

void HttpServer::Private::closeListeners()
{
    for (const Listener &listener : listeners)
        ::close(listener.fd);
    listeners.clear();
}

void HttpServer::Private::run()
{
    std::vector<epoll_event> events(256);
    Clock::time_point lastSweep = Clock::now();
    while (!stopping) {
        const int ready = ::epoll_wait(epoll, events.data(), int(events.size()), kSweepMs);
        for (int i = 0; i < ready && !stopping; ++i) {
            const epoll_event &event = events[size_t(i)];
            if (event.data.u64 == kWakeTag) {
                quint64 count = 0;
                while (::read(wake, &count, sizeof count) > 0) { }
                collectFinished();
            } else if (event.data.u64 & kListenerTag) {
                accept(size_t(event.data.u64 & ~kListenerTag));
            } else {
                const auto found = connections.find(event.data.u64);
                if (found != connections.end())
                    handle(found->second.get(), event.events);
            }
        }
        const Clock::time_point now = Clock::now();
        if (now - lastSweep >= std::chrono::milliseconds(kSweepMs)) {
            sweep(now);
            lastSweep = now;
        }
        // Those closed go once nothing refers to them any more.
        for (const quint64 id : closed) {
            const auto found = connections.find(id);
            if (found != connections.end() && !found->second->closedWhileBuilding)
                connections.erase(found);
        }
        closed.clear();
    }
    closeAll();
}

void HttpServer::Private::accept(size_t index)
{
    Listener &listener = listeners.at(index);
    ConnectionBudget &budget = ConnectionBudget::process();
    RefusalLog *refusals = &service.refusals();
    for (int i = 0; i < kAcceptBurst; ++i) {
        const int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: tried again in a while, not at once and for ever.
                listener.resting = true;
                listener.restUntil
                    = Clock::now() + std::chrono::milliseconds(ConnectionBudget::kAcceptRetryMs);
                epoll_event event {};
                event.data.u64 = kListenerTag | index;
                ::epoll_ctl(epoll, EPOLL_CTL_MOD, listener.fd, &event);
            }
            return;
        }
        const QString holder = budget.holderOf(fd);
        // A connection that loses its place to a newcomer is shut down here, at once: the loop
        // sees it end and closes it, after giving the place back, so the descriptor is still
        // this connection's while the budget can name it.
        const ConnectionBudget::Place place
            = budget.take(holder, [fd, refusals](ConnectionBudget::Place) {
                  if (refusals->note(RefusalLog::MadeRoom))
                      qCWarning(lcLocalServer,
                          "closing an HTTP connection, the longest idle of the largest holder, "
                          "for a newcomer");
                  ::shutdown(fd, SHUT_RDWR);
              });
        if (place == 0) {
            if (refusals->note(RefusalLog::OverCap))
                qCWarning(lcLocalServer,
                    "refused an HTTP connection beyond the cap of %d connections, or %s's share "
                    "of it",
                    budget.cap(), qPrintable(holder));
            ::close(fd);
            continue;
        }
        // Answers go out at once: waiting to fill a packet would hold every kept-alive
        // connection's next answer until the peer's delayed acknowledgement.
        int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        auto connection = std::make_unique<Connection>();
        connection->id = ++lastId;
        connection->fd = fd;
        connection->place = place;
        connection->holder = holder;
        connection->since = connection->requestStart = Clock::now();
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = connection->id;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
        connection->watched = EPOLLIN;
        turns->opened(connection.get(), holder);
        connections.emplace(connection->id, std::move(connection));
    }
}

void HttpServer::Private::handle(Connection *connection, uint32_t events)
{
    if (connection->phase == Connection::Phase::Closed)
        return;
    // Ended by its client or shut down for a newcomer: nothing more can be said to it.
    if (events & (EPOLLERR | EPOLLHUP)) {
        close(connection);
        return;
    }
    if (events & EPOLLIN) {
        if (connection->phase == Connection::Phase::Reading)
            read(connection);
        else if (connection->phase == Connection::Phase::Draining)
            drain(connection);
    }
    if ((events & EPOLLOUT) && connection->phase == Connection::Phase::Writing)
        write(connection);
}

void HttpServer::Private::read(Connection *connection)
{
    char buffer[16 << 10];
    ssize_t n;
    do {
        n = ::recv(connection->fd, buffer, sizeof buffer, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // Its client has gone, or ended what it sends: a request it left unfinished never ends.
    if (n <= 0) {
        close(connection);
        return;
    }
    take(connection, buffer, qsizetype(n));
}

void HttpServer::Private::take(Connection *connection, const char *data, qsizetype size)
{
    HttpRequestReader &reader = connection->reader;
    qsizetype offset = 0;
    while (connection->phase == Connection::Phase::Reading) {
        const bool started = reader.started();
        offset += reader.read(data + offset, size - offset);
        if (!started && reader.started()) {
            ConnectionBudget::process().touch(connection->place);
            if (connection->served > 0)
                connection->requestStart = Clock::now();
        }
        switch (reader.stage()) {
        case HttpRequestReader::Stage::Head:
            return;
        case HttpRequestReader::Stage::Body:
            if (connection->dropped.load())
                refuse(connection, 503, QStringLiteral("服务器繁忙，请稍后再试"));
            return;
        case HttpRequestReader::Stage::HeadRead:
            screen(connection);
            break;
        case HttpRequestReader::Stage::Done:
            if (offset < size)
                connection->input = QByteArray(data + offset, int(size - offset));
            whole(connection);
            return;
        case HttpRequestReader::Stage::Failed:
            refuse(connection, reader.failureStatus(),
                reader.failureStatus() == 400 ? reader.failureReason()
                                              : QStringLiteral("请求过大"));
            return;
        }
    }
}

// Refuses, before its body is read, a request the server would not take whole, and one whose
// method the service does not serve; lets the body of any other come.
void HttpServer::Private::screen(Connection *connection)
{
    HttpRequestReader &reader = connection->reader;
    if (!isServedMethod(reader.method())) {
        refuse(connection, 405, QStringLiteral("请求错误"), true);
        return;
    }
    // Every path takes JSON, or nothing: a multipart body is refused before it is read.
    if (reader.field("Content-Type").trimmed().toLower().startsWith("multipart/")) {
        refuse(connection, 415, QStringLiteral("不支持的请求格式，请以 JSON 发送"));
        return;
    }
    const qint64 limit = RestService::bodyLimit(pathOf(reader.target()));
    // What the body may take of the budget: its length, or all its path takes when it comes in
    // chunks.
    qint64 bytes = 0;
    if (reader.framing() == HttpRequestReader::Framing::Length) {
        if (reader.contentLength() > limit) {
            refuse(connection, 413, QStringLiteral("请求过大"));
            return;
        }
        bytes = reader.contentLength();
    } else if (reader.framing() == HttpRequestReader::Framing::Chunked) {
        bytes = limit;
    }
    if (bytes > 0) {
        connection->ticket
            = BodyBudget::process().take(connection->holder, size_t(bytes), &connection->dropped);
        if (connection->ticket == 0) {
            refuse(connection, 503, QStringLiteral("服务器繁忙，请稍后再试"));
            return;
        }
        connection->bodyBytes = size_t(bytes);
        if (reader.version() == "HTTP/1.1"
            && reader.field("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(connection->fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    // A GET's body, say, is read by its framing and dropped: never taken for the next request.
    reader.readBody(limit, carriesBody(reader.method()));
}

void HttpServer::Private::whole(Connection *connection)
{
    BodyBudget::process().arrived(connection->ticket);
    // Nothing more of it is read until it is answered.
    watch(connection, 0);
    const bool standIn = connection->reader.target().startsWith("/stand-in/");
    if (!standIn && Fault(fault.load()) == Fault::SlowReply) {
        ++slowed;
        connection->phase = Connection::Phase::Delayed;
        connection->due = Clock::now() + std::chrono::milliseconds(slowMs.load());
        return;
    }
    enqueue(connection);
}

void HttpServer::Private::enqueue(Connection *connection)
{
    connection->phase = Connection::Phase::Queued;
    queued.append(connection);
    dispatch();
}

void HttpServer::Private::dispatch()
{
    while (!queued.isEmpty()) {
        Connection *next = turns->next(queued, building);
        if (!next)
            return;
        queued.removeOne(next);
        next->phase = Connection::Phase::Building;
        ++building;
        HttpRequestReader &reader = next->reader;
        Job job;
        job.id = next->id;
        job.key = next;
        job.holder = turns->started(next);
        RestExchange &exchange = job.exchange;
        exchange.method = QString::fromLatin1(reader.method());
        exchange.path = QString::fromUtf8(reader.target());
        exchange.hasAuthorization = reader.hasField("Authorization");
        exchange.authorization = reader.field("Authorization");
        exchange.contentType = reader.field("Content-Type");
        exchange.body = reader.takeBody();
        exchange.holder = next->holder;
        job.fault = exchange.path.startsWith(QLatin1String("/stand-in/")) ? Fault::None
                                                                          : Fault(fault.load());
        job.head = reader.method() == "HEAD";
        job.close = !reader.keepsAlive() || next->served + 1 >= kKeepAliveRequests || stopping;
        {
            std::lock_guard<std::mutex> lock(buildDelaysMutex);
            job.delayMs = buildDelays.value(pathOf(reader.target()));
        }
        {
            std::lock_guard<std::mutex> lock(workMutex);
            jobs.push_back(std::move(job));
        }
        startWorker();
        workReady.notify_one();
    }
}

void HttpServer::Private::refuse(
    Connection *connection, int status, const QString &message, bool allow)
{
    if (status == 503 && connection->dropped.load()
        && service.refusals().note(RefusalLog::BodyDropped))
        qCWarning(lcLocalServer,
            "dropped a request body of %zu bytes on its way, its client's largest, for a smaller "
            "one of the same client",
            connection->bodyBytes);
    giveBody(connection);
    watch(connection, 0);
    const RestAnswer answer = RestReply::fail(status, message);
    connection->output = responseBytes(status, answer.contentType, answer.body, true, false, allow);
    connection->closeAfter = true;
    connection->drainAfter = true;
    startWriting(connection);
}

void HttpServer::Private::startWriting(Connection *connection)
{
    connection->phase = Connection::Phase::Writing;
    connection->written = 0;
    connection->due = Clock::now();
    write(connection);
}

void HttpServer::Private::write(Connection *connection)
{
    while (connection->written < connection->output.size()) {
        const ssize_t n = ::send(connection->fd,
            connection->output.constData() + connection->written,
            size_t(connection->output.size() - connection->written), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            connection->written += int(n);
            connection->due = Clock::now();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            watch(connection, EPOLLOUT);
            return;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            close(connection);
            return;
        }
    }
    connection->output = QByteArray();
    answered(connection);
}

void HttpServer::Private::answered(Connection *connection)
{
    ConnectionBudget::process().touch(connection->place);
    if (connection->closeAfter) {
        if (!connection->drainAfter) {
            close(connection);
            return;
        }
        // The rest of what its client sends is read and dropped for a while, so that it reads
        // the refusal rather than a reset.
        ::shutdown(connection->fd, SHUT_WR);
        connection->phase = Connection::Phase::Draining;
        connection->due = Clock::now() + std::chrono::milliseconds(kDrainMs);
        watch(connection, EPOLLIN);
        return;
    }
    ++connection->served;
    connection->since = Clock::now();
    connection->reader.reset();
    connection->phase = Connection::Phase::Reading;
    watch(connection, EPOLLIN);
    if (!connection->input.isEmpty()) {
        const QByteArray next = std::move(connection->input);
        connection->input = QByteArray();
        take(connection, next.constData(), next.size());
    }
}

void HttpServer::Private::drain(Connection *connection)
{
    char sink[16 << 10];
    const ssize_t n = ::recv(connection->fd, sink, sizeof sink, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
        close(connection);
}

void HttpServer::Private::watch(Connection *connection, uint32_t events)
{
    if (connection->fd < 0 || connection->watched == events)
        return;
    // With none, its end (a hang-up) is still seen.
    epoll_event event {};
    event.events = events;
    event.data.u64 = connection->id;
    ::epoll_ctl(epoll, EPOLL_CTL_MOD, connection->fd, &event);
    connection->watched = events;
}

void HttpServer::Private::giveBody(Connection *connection)
{
    BodyBudget::process().give(std::exchange(connection->ticket, 0));
}

void HttpServer::Private::close(Connection *connection)
{
    if (connection->phase == Connection::Phase::Closed)
        return;
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, connection->fd, nullptr);
    queued.removeOne(connection);
    turns->closed(connection);
    giveBody(connection);
    // The place goes first: once the descriptor is closed its number may be another's.
    ConnectionBudget::process().release(std::exchange(connection->place, 0));
    ::close(connection->fd);
    connection->fd = -1;
    connection->closedWhileBuilding = connection->phase == Connection::Phase::Building;
    connection->phase = Connection::Phase::Closed;
    closed.push_back(connection->id);
}

void HttpServer::Private::collectFinished()
{
    std::vector<Finished> done;
    {
        std::lock_guard<std::mutex> lock(workMutex);
        done.swap(finished);
    }
    for (Finished &result : done) {
        --building;
        turns->finished(result.key, result.holder, result.milliseconds);
        const auto found = connections.find(result.id);
        if (found == connections.end())
            continue;
        Connection *connection = found->second.get();
        if (connection->phase == Connection::Phase::Closed) {
            connections.erase(found);
            continue;
        }
        giveBody(connection);
        connection->output = std::move(result.response);
        connection->closeAfter = result.close;
        connection->drainAfter = false;
        startWriting(connection);
    }
    dispatch();
}

void HttpServer::Private::sweep(Clock::time_point now)
{
    for (size_t i = 0; i < listeners.size(); ++i) {
        Listener &listener = listeners[i];
        if (listener.resting && now >= listener.restUntil) {
            listener.resting = false;
            epoll_event event {};
            event.events = EPOLLIN;
            event.data.u64 = kListenerTag | i;
            ::epoll_ctl(epoll, EPOLL_CTL_MOD, listener.fd, &event);
        }
    }
    const auto after = [](Clock::time_point from, int milliseconds) {
        return from + std::chrono::milliseconds(milliseconds);
    };
    std::vector<Connection *> due;
    for (const auto &entry : connections) {
        Connection *connection = entry.second.get();
        const HttpRequestReader &reader = connection->reader;
        switch (connection->phase) {
        case Connection::Phase::Reading:
            if (reader.stage() == HttpRequestReader::Stage::Body) {
                if (connection->dropped.load() || now >= after(connection->requestStart, requestMs))
                    due.push_back(connection);
            } else if (!reader.started()
                    ? now >= after(connection->since, kKeepAliveMs)
                    : now >= after(connection->requestStart, std::min(headMs, requestMs))) {
                due.push_back(connection);
            }
            break;
        case Connection::Phase::Delayed:
        case Connection::Phase::Draining:
            if (now >= connection->due)
                due.push_back(connection);
            break;
        case Connection::Phase::Writing:
            if (now >= after(connection->due, kWriteTimeoutMs))
                due.push_back(connection);
            break;
        case Connection::Phase::Queued:
        case Connection::Phase::Building:
        case Connection::Phase::Closed:
            break;
        }
    }
    for (Connection *connection : due) {
        if (connection->phase == Connection::Phase::Delayed)
            enqueue(connection);
        else if (connection->phase == Connection::Phase::Reading && connection->dropped.load())
            refuse(connection, 503, QStringLiteral("服务器繁忙，请稍后再试"));
        else
            close(connection);
    }
    // A worker that could not be made before is tried again.
    if (building > 0)
        startWorker();
}

void HttpServer::Private::closeAll()
{
    for (auto &entry : connections)
        close(entry.second.get());
    connections.clear();
    queued.clear();
    closed.clear();
    building = 0;
}

void HttpServer::Private::startWorker()
{
    std::lock_guard<std::mutex> lock(workMutex);
    if (size_t(idleWorkers) >= jobs.size() || int(workers.size()) >= workersWanted)
        return;
    try {
        workers.emplace_back(kWorkerStackBytes, [this] { work(); });
    } catch (const std::system_error &failure) {
        // Out of threads (an address-space limit, say): the request waits for one of those
        // there are, rather than the server ending.
        if (service.refusals().note(RefusalLog::NoThread))
            qCWarning(lcLocalServer,
                "no thread for another HTTP worker (%s): requests wait for the %zu there are",
                failure.what(), workers.size());
    }
}

void HttpServer::Private::work()
{
    std::unique_lock<std::mutex> lock(workMutex);
    for (;;) {
        ++idleWorkers;
        workReady.wait(lock, [this] { return workersStopping || !jobs.empty(); });
        --idleWorkers;
        if (workersStopping)
            return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        QElapsedTimer spent;
        spent.start();
        Finished result;
        result.id = job.id;
        result.key = job.key;
        result.holder = job.holder;
        result.close = job.close;
        {
            const Fixtures::MemoHolder lookups(job.holder);
            result.response = answer(job);
        }
        result.milliseconds = spent.elapsed();
        lock.lock();
        finished.push_back(std::move(result));
        const quint64 one = 1;
        if (::write(wake, &one, sizeof one) < 0) {
            // The counter is full: the loop is woken already.
        }
    }
}

QByteArray HttpServer::Private::answer(Job &job)
{
    const Clock::time_point delayed = Clock::now() + std::chrono::milliseconds(job.delayMs);
    while (!stopping && Clock::now() < delayed)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    switch (job.fault) {
    case Fault::HtmlBody:
        service.handle(job.exchange);
        return responseBytes(200, "text/html; charset=utf-8",
            "<html><body><h1>Gateway</h1><p>Service unavailable</p></body></html>", job.close,
            job.head);
    case Fault::ServerError:
        service.handle(job.exchange);
        return responseBytes(500, "text/plain", "Internal Server Error", job.close, job.head);
    case Fault::ForcedLogout:
        service.handle(job.exchange);
        return responseBytes(200, "application/json", "{\"code\":10007}", job.close, job.head);
    case Fault::SlowReply: // held back before it came here
    case Fault::None:
        break;
    }
    const RestAnswer answer = service.handle(job.exchange);
    return responseBytes(answer.status, answer.contentType, answer.body, job.close, job.head);
}

void HttpServer::Private::stopWorkers()
{
    std::vector<BoundedStackThread> ending;
    {
        std::lock_guard<std::mutex> lock(workMutex);
        workersStopping = true;
        ending.swap(workers);
    }
    workReady.notify_all();
    for (BoundedStackThread &worker : ending)
        worker.join();
    std::lock_guard<std::mutex> lock(workMutex);
    jobs.clear();
    finished.clear();
    idleWorkers = 0;
    workersStopping = false;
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
    d->headMs = d->headDeadlineMs.load();
    d->requestMs = d->requestDeadlineMs.load();
    d->workersWanted = d->workerCount.load();
    d->turns = std::make_unique<BuildTurns>(d->workersWanted, std::max(1, d->workersWanted / 2));
    d->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    d->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = kWakeTag;
    if (d->epoll < 0 || d->wake < 0 || ::epoll_ctl(d->epoll, EPOLL_CTL_ADD, d->wake, &event) != 0) {
        d->error = QStringLiteral("cannot listen for HTTP: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        stop();
        return false;
    }
    if (!d->listen(ports, address)) {
        const QString error = d->error;
        stop();
        d->error = error;
        return false;
    }
    d->loop = std::thread([this] { d->run(); });
    for (const Private::Listener &listener : d->listeners)
        qCInfo(lcLocalServer, "HTTP services listening on %s:%d", qPrintable(address),
            int(listener.port));
    d->error.clear();
    return true;
}

void HttpServer::stop()
{
    d->stopping = true;
    if (d->loop.joinable()) {
        const quint64 one = 1;
        if (::write(d->wake, &one, sizeof one) < 0) {
            // Woken already; the loop looks at the flag within a sweep anyway.
        }
        d->loop.join();
    }
    d->stopWorkers();
    d->closeListeners();
    if (d->wake >= 0)
        ::close(std::exchange(d->wake, -1));
    if (d->epoll >= 0)
        ::close(std::exchange(d->epoll, -1));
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

void HttpServer::setHeadDeadline(int milliseconds)
{
    d->headDeadlineMs = milliseconds;
}

void HttpServer::setRequestDeadline(int milliseconds)
{
    d->requestDeadlineMs = milliseconds;
}

void HttpServer::setWorkers(int workers)
{
    d->workerCount = workers > 0 ? workers : kWorkers;
}

void HttpServer::setBuildDelay(const QString &path, int milliseconds)
{
    std::lock_guard<std::mutex> lock(d->buildDelaysMutex);
    if (milliseconds > 0)
        d->buildDelays.insert(path, milliseconds);
    else
        d->buildDelays.remove(path);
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
