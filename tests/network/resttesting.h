#pragma once

// Shared set-up of the REST tests: the local server's HTTP side on a free loopback port, the
// cache manager's endpoints pointing at it, and a helper that runs one request thread.

#include "cache/cachemanager.h"
#include "common/sourcedir.h"
#include "common/testkeys.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "localserver/httpserver/httpserver.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/restclient.h"
#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/smscoderequest.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace RestTesting {

inline QByteArray serverPrivateKey()
{
    return TestKeys::server().privatePem();
}

// Points every REST host of the cache manager at host ("127.0.0.1:port"), over http, with the
// test server's public key.
inline void pointCacheAt(const QString &host)
{
    Viroz::CacheManager *cache = Viroz::CacheManager::instance();
    cache->envFlag = 0;
    cache->setEnvVariable();
    cache->apiScheme = QStringLiteral("http://");
    cache->briefApiScheme = QStringLiteral("http://");
    cache->accountApiHost = host;
    cache->infoApiHost = host;
    cache->logApiHost = host;
    cache->rsaPublicKey = TestKeys::server().publicPem().toStdString();
}

// Runs thread and returns the reply of signal (null when none came within the limit). The
// thread is waited for, so its run() has ended when this returns.
template<typename Thread, typename Reply>
std::unique_ptr<Reply> runThread(
    Thread *thread, void (Thread::*signal)(Reply *), int timeoutMs = 60000)
{
    std::unique_ptr<Reply> result;
    bool arrived = false;
    QObject context;
    QObject::connect(thread, signal, &context, [&](Reply *reply) {
        result.reset(reply);
        arrived = true;
    });
    thread->QThread::start(QThread::InheritPriority); // a thread may have a field "start"
    // The signal may never come (a thread emits its second signal only on success).
    const bool ended = QTest::qWaitFor([&] { return arrived || thread->isFinished(); }, timeoutMs);
    Q_UNUSED(ended)
    thread->wait();
    QCoreApplication::processEvents();
    return result;
}

// A client_credentials token, as the SMS-code and QR steps obtain one, for the device guid.
inline QString clientToken(const QString &phone = QString(), const QString &guid = QString())
{
    Viroz::OAuthThread thread;
    thread.grant_type = QStringLiteral("client_credentials");
    thread.scope = QStringLiteral("all");
    thread.username = phone;
    thread.GUID = guid;
    const std::unique_ptr<Viroz::OAuthRsp> reply
        = runThread(&thread, &Viroz::OAuthThread::oauthResults);
    return reply && reply->model ? reply->model->access_token : QString();
}

// Asks the account service to send phone an SMS code.
inline std::unique_ptr<Viroz::SendSmsCodeRsp> requestCode(
    const QString &phone, const QString &token)
{
    Viroz::SendSmsCodeThread thread;
    thread.phoneNum = phone;
    thread.accessToken = token;
    return runThread(&thread, &Viroz::SendSmsCodeThread::sendSmsCodeResults);
}

// POSTs the fields (alternating names and values) as a JSON body to url, as the stand-in's own
// paths are called, and gives the reply's JSON object.
inline QJsonObject postJson(const QString &url, const QStringList &fields)
{
    Viroz::RestRequest request;
    request.setURL(url);
    request.setContentType(QStringLiteral("application/json"));
    for (int i = 0; i + 1 < fields.size(); i += 2)
        request.addField(fields.at(i), fields.at(i + 1));
    Viroz::RestResponse response;
    Viroz::RestClient client;
    client.clientRequest(&request, &response);
    return QJsonDocument::fromJson(response.getStreams()).object();
}

// How many access-token requests (any grant) the local server has received.
inline int tokenRequests(Viroz::HttpServer &server)
{
    int n = 0;
    for (const Viroz::RestExchange &exchange : server.service().received())
        n += exchange.path.startsWith(QLatin1String("/auth/oauth/token")) ? 1 : 0;
    return n;
}

// The REST side's waitForQuiet, for a test that asserts a request is NOT sent: waits until no
// request has reached the server for quietMs, counted from the call at the earliest, or until
// the timeout (a server that never goes quiet fails the counts that follow).
inline void waitForQuiet(Viroz::HttpServer &server, int quietMs = 400, int timeout = 60000)
{
    const auto last = [&server] {
        const QList<Viroz::RestExchange> received = server.service().received();
        return qMakePair(received.size(),
            received.isEmpty() ? QByteArray()
                               : received.last().path.toUtf8() + received.last().body);
    };
    QElapsedTimer called;
    called.start();
    QElapsedTimer sinceLastRequest;
    sinceLastRequest.start();
    auto seen = last();
    (void)QTest::qWaitFor(
        [&] {
            const auto now = last();
            if (now != seen) {
                seen = now;
                sinceLastRequest.start();
            }
            return called.elapsed() >= quietMs && sinceLastRequest.elapsed() >= quietMs;
        },
        timeout);
}

// Counts the forced-logout events that reach it through the event bus.
class ForcedLogoutCounter : public QObject
{
public:
    ForcedLogoutCounter()
    {
        Viroz::EventManager::instance()->regist(this, Viroz::Event::TokenNotRecognized);
    }
    ~ForcedLogoutCounter() override
    {
        Viroz::EventManager::instance()->unregist(this, Viroz::Event::TokenNotRecognized);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Type(Viroz::Event::TokenNotRecognized)) {
            ++count;
            return true;
        }
        return QObject::event(event);
    }
    int count = 0;
};

// A hostile HTTP server on a free loopback port: answers every request, once its body is in,
// with 200 and the given JSON body, and keeps the head of each request as it came off the wire.
// Its sockets live on the thread that made it; a client on that thread reaches it while it
// waits in its own event loop.
class CannedHttpServer : public QObject
{
public:
    explicit CannedHttpServer(const QByteArray &body)
        : m_body(body)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto *received = new QByteArray;
                connect(socket, &QObject::destroyed, this, [received] { delete received; });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    *received += socket->readAll();
                    const int end = received->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = received->left(end);
                    qint64 length = 0;
                    for (const QByteArray &line : head.split('\n')) {
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    }
                    if (received->size() < end + 4 + length)
                        return;
                    heads << head;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Connection: close\r\nContent-Length: "
                        + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                    received->clear();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

    QList<QByteArray> heads;

private:
    QTcpServer m_server;
    QByteArray m_body;
};

// A home folder of its own (the cache manager opens its database there) and the HTTP side of
// the local server on a free port.
class Fixture
{
public:
    bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        server = std::make_unique<Viroz::HttpServer>(
            Viroz::RestServiceConfig::fromSettings(serverPrivateKey()));
        if (!server->start({ 0 }))
            return false;
        host = QStringLiteral("127.0.0.1:%1").arg(server->ports().value(0));
        pointCacheAt(host);
        return true;
    }

    QTemporaryDir home;
    std::unique_ptr<Viroz::HttpServer> server;
    QString host;
};

} // namespace RestTesting
