#pragma once

#include "localserver/rest/restservice.h"

#include <QList>
#include <QString>

#include <memory>

namespace Viroz {

// The HTTP side of the local server: the REST service on loopback listeners of its own. One
// thread reads every connection's requests (HttpRequestReader) as their bytes come, costing a
// connection that dribbles its head nothing but its place, and hands only whole requests to a
// few workers, shared out between the clients' holders (the machine user at the other end, as
// the connection budget tells them apart) as the TCP side's reply builders are (BuildTurns):
// one client's connections, however many and however slow, neither block the TCP side nor keep
// another client's requests waiting. Bodies above their path's limit (RestService::bodyLimit),
// chunked or not, are refused with 413, and bodies beyond what all requests, and one client's,
// may hold at once with 503; a request whose head has not arrived within a few seconds of the
// connection's acceptance (or of its first byte on a kept-alive connection), or whose body has
// not within a few more, has its connection closed; a method the service does not serve gets
// 405.
class HttpServer
{
public:
    // What every answer (but the stand-in paths') turns into, for testing the client's failure
    // handling.
    enum class Fault {
        None,
        HtmlBody, // 200 with an HTML page
        ServerError, // 500 with a plain-text body
        SlowReply, // the normal answer after the slow-reply delay
        ForcedLogout, // 200 with {"code":10007}
    };

    // The service keeps its accounts and sessions in data (to share with the TCP side), or in
    // data of its own when none is given.
    explicit HttpServer(
        const RestServiceConfig &config, std::shared_ptr<ServerData> data = nullptr);
    ~HttpServer();

    // Listens on address at each port (0: any free one), stopping first when running. False,
    // with errorString() set and nothing listening, when a port cannot be bound.
    bool start(const QList<quint16> &ports, const QString &address = QStringLiteral("127.0.0.1"));
    void stop();
    bool isRunning() const;
    QString errorString() const;
    // The ports bound, in the order asked.
    QList<quint16> ports() const;
    // http://address:port of the first listener.
    QString baseUrl(int index = 0) const;

    RestService &service();

    // The loopback ports the settings give the REST services of an environment ("production"
    // or "test"): those of its REST hosts and, for test, of its sign-in information address.
    // With clientSettings, those a client whose override file that is reaches.
    static QList<quint16> portsFromSettings(
        const QString &environment, const QString &clientSettings = QString());

    void setFault(Fault fault);
    Fault fault() const;
    void setSlowReplyMilliseconds(int milliseconds);
    // How long a request's head may take to arrive (2 s by default), and its head and body
    // together (5 s by default); from the next start on.
    void setHeadDeadline(int milliseconds);
    void setRequestDeadline(int milliseconds);
    // For tests: how many requests are built at once (of them, one holder's at most half), from
    // the next start on; 0 goes back to the default.
    void setWorkers(int workers);
    // For tests: each request for path (without its query) takes this much longer to build.
    void setBuildDelay(const QString &path, int milliseconds);
    // How many requests the slow-reply fault has held back so far, counted as they arrive.
    int slowedRequests() const;

    // How often the refusals not written to the log one by one (all but the first of each kind)
    // are summed up there, from the event loop of the thread that made the server; a minute by
    // default.
    void setRefusalSummaryInterval(int milliseconds);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Viroz
