#pragma once

#include "localserver/restservice.h"

#include <QList>
#include <QString>

#include <memory>

namespace Viroz {

// The HTTP side of the local server: the REST service on loopback listeners of its own, each
// connection served by a thread of its own, up to a bound (the requests of the client block
// nothing of the TCP side, and slow clients nobody else). Bodies above their path's limit
// (RestService::bodyLimit), chunked or not, are refused with 413, and bodies beyond what all
// requests, and one client's, may hold at once with 503; a request whose head and body have not
// arrived within a few seconds of the connection's acceptance (or of the answer before) has its
// connection closed; a method the service does not serve gets 405.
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

    // How many connection threads the process may have, all ports together, when its address
    // space is limited to addressLimit bytes (0: not limited, and only each port's bound holds)
    // of which addressInUse are taken: each thread's stack takes its part, and a quarter of a
    // gigabyte stays for what the server holds.
    static int connectionThreadBound(qint64 addressLimit, qint64 addressInUse);

    // The loopback ports the settings give the REST services of an environment ("production"
    // or "test"): those of its REST hosts and, for test, of its sign-in information address.
    // With clientSettings, those a client whose override file that is reaches.
    static QList<quint16> portsFromSettings(
        const QString &environment, const QString &clientSettings = QString());

    void setFault(Fault fault);
    Fault fault() const;
    void setSlowReplyMilliseconds(int milliseconds);
    // How long a request's head and body may take to arrive (5 s by default); from the next
    // start on.
    void setRequestDeadline(int milliseconds);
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
