#include "localserver/httpserver.h"

#include "core/deploymentsettings.h"
#include "localserver/serverlogging.h"

#include <httplib.h>

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <thread>

namespace Viroz {

namespace {

// Bodies above this are refused before they reach the service.
constexpr size_t kMaxRequestBytes = 1024 * 1024;

} // namespace

class HttpServer::Private
{
public:
    explicit Private(const RestServiceConfig &config)
        : service(config)
    { }

    struct Listener
    {
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        quint16 port = 0;
    };

    void serve(const httplib::Request &request, httplib::Response &response);
    void sleepWhileRunning(int milliseconds) const;

    RestService service;
    std::vector<Listener> listeners;
    QString address;
    QString error;
    std::atomic<int> fault { int(Fault::None) };
    std::atomic<int> slowMs { 3000 };
    std::atomic<int> slowed { 0 };
    std::atomic_bool stopping { false };
};

void HttpServer::Private::sleepWhileRunning(int milliseconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void HttpServer::Private::serve(const httplib::Request &request, httplib::Response &response)
{
    RestExchange exchange;
    exchange.method = QString::fromStdString(request.method);
    exchange.path = QString::fromStdString(request.target);
    exchange.hasAuthorization = request.has_header("Authorization");
    exchange.authorization = QByteArray::fromStdString(request.get_header_value("Authorization"));
    exchange.contentType = QByteArray::fromStdString(request.get_header_value("Content-Type"));
    exchange.body = QByteArray::fromStdString(request.body);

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

HttpServer::HttpServer(const RestServiceConfig &config)
    : d(new Private(config))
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
        listener.server = std::make_unique<httplib::Server>();
        httplib::Server &server = *listener.server;
        // Address reuse only: a second server on the same port must fail, not share it.
        server.set_socket_options([](socket_t socket) {
            int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        server.set_payload_max_length(kMaxRequestBytes);
        server.set_read_timeout(10, 0);
        const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
            d->serve(request, response);
        };
        server.Post(".*", handler);
        server.Get(".*", handler);
        server.Put(".*", handler);
        server.Delete(".*", handler);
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

QList<quint16> HttpServer::portsFromSettings(const QString &environment)
{
    const bool test = environment == QLatin1String("test");
    const QString scheme = DeploymentSettings::value(
        environment + QStringLiteral("/apiScheme"), QStringLiteral("http://"))
                               .toString();
    QStringList addresses;
    if (test) {
        addresses << scheme + DeploymentSettings::value(QStringLiteral("test/apiHost")).toString()
                  << DeploymentSettings::value(QStringLiteral("test/loginInfoBaseUrl")).toString();
    } else {
        for (const char *key :
            { "production/accountApiHost", "production/infoApiHost", "production/logApiHost" })
            addresses << scheme + DeploymentSettings::value(QLatin1String(key)).toString();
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

int HttpServer::slowedRequests() const
{
    return d->slowed.load();
}

} // namespace Viroz
