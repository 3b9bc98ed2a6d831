#pragma once

#include "fixtures/fixtureregistry.h"
#include "fixtures/portfoliofixtures.h"
#include "localserver/holders/buildturns.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/holders/requestturns.h"
#include "localserver/log/refusallog.h"
#include "localserver/log/refusalsummary.h"
#include "localserver/wire/backgroundrelease.h"
#include "localserver/wire/connectionmemory.h"
#include "localserver/wire/localserver.h"
#include "localserver/wire/serverconnection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QTcpServer;
class QTimer;

namespace tars {
class MapProtoLite;
}

namespace Viroz {

class PushEngine;
class ServerData;

// The working part of LocalServer, living on the server's thread: the four listeners, the client
// connections, the replies, and the writing of the pushes that a thread of their own works out.
// Every function runs on the server's thread.
class LocalServerCore : public QObject
{
    Q_OBJECT

public:
    explicit LocalServerCore(QObject *parent = nullptr);
    ~LocalServerCore() override;

    bool start(const LocalServer::Ports &ports, const QHostAddress &address);
    bool listenAlso(const LocalServer::Ports &ports, const QHostAddress &address);
    void stop();
    bool isRunning() const { return m_running; }
    QString errorString() const { return m_errorString; }
    LocalServer::Ports ports() const;
    int connectionCount(LocalServer::Connection connection) const;
    qint64 unsentBytes(LocalServer::Connection connection) const;
    QStringList subscribedCodes() const;

    void setTokenOwner(LocalServer::TokenOwner owner) { m_tokenOwner = std::move(owner); }
    void endMessageSubscriptions(qint32 accountId);
    void setClockSource(LocalServer::ClockSource source);
    Fixtures::MarketClock clock() const;
    void setPushInterval(int milliseconds);
    int pushInterval() const;
    // How long a client may stay silent, and take to finish a frame; applies to open
    // connections too.
    void setConnectionTimeouts(int idleMilliseconds, int frameMilliseconds);

    void closeAllConnections();
    // How often the refusals not written out one by one are summed up in the log.
    void setRefusalSummaryInterval(int milliseconds);
    void setQuietRelease(int milliseconds);
    void sendToAll(LocalServer::Connection connection, const QByteArray &bytes);
    void setReplyDelay(int milliseconds) { m_replyDelay = qMax(0, milliseconds); }
    int replyDelay() const { return m_replyDelay; }
    void setFailure(const QString &function, int resultCode);
    void setBuildDelay(const QString &function, int milliseconds);
    void setPushDelay(const QString &holder, int milliseconds);
    void setReplyLimit(quint32 bytes);
    void setConnectionMemoryBudget(qint64 bytes) { m_memory.setBudget(bytes); }
    // Where sessions' tickets are checked and watch lists kept; call before start().
    void setData(std::shared_ptr<ServerData> data);
    std::shared_ptr<ServerData> data() const { return m_data; }
    // Whether anyone listens to requestHandled; the report is built only then. Set before the
    // core moves to its thread.
    void setRequestWatch(std::function<bool()> watched) { m_requestWatched = std::move(watched); }

signals:
    void clientConnected(Viroz::LocalServer::Connection connection);
    void clientDisconnected(Viroz::LocalServer::Connection connection);
    // request is the encoded request record (the packet's "req" value), empty when it has none.
    void requestHandled(Viroz::LocalServer::Connection connection, const QString &servant,
        const QString &function, const QByteArray &request);
    void malformedFrameReceived(Viroz::LocalServer::Connection connection);

private:
    void acceptConnections(LocalServer::Connection connection, QTcpServer *server);
    // The process ran out of descriptors (or the like) while accepting: server stops accepting
    // for a moment rather than trying again at once, forever.
    void pauseAccepting(QTcpServer *server);
    // A listener for connection on port, accepting into this server; null, with the error
    // string set, when the port cannot be bound.
    QTcpServer *listen(
        LocalServer::Connection connection, const QHostAddress &address, quint16 port);
    void onClosed(ServerConnection *connection);
    // Closes the connection of place, which a newcomer took.
    void closeForNewcomer(ConnectionBudget::Place place);
    // connection of holder has a whole request waiting: it is handed out in the connection's
    // turn (m_requestTurns).
    void waitForTurn(ServerConnection *connection, const QString &holder);
    // Hands out the waiting requests by turns for a slice of time, then lets what arrived
    // meanwhile be read.
    void takeTurns();
    void handlePacket(ServerConnection *connection, const tars::MapProtoLite &request);
    void answer(ServerConnection *connection, const tars::MapProtoLite &request);
    // The reply frame for request, with the failure status when failure is not 0; empty when
    // this kind of connection does not answer the function. A request whose ticket does not
    // hold, that the fixtures refuse, or whose reply would not fit in a frame is answered with a
    // failure status instead, which failure then holds. Any thread: it reads only the registry
    // and the data.
    QByteArray replyFrame(LocalServer::Connection kind, const tars::MapProtoLite &request,
        const Fixtures::MarketClock &clock, int &failure) const;
    // The failure status for request when it names an account without that account's live
    // ticket; 0 when it names none or its ticket holds.
    int ticketRefusal(const tars::MapProtoLite &request) const;
    // Fills reply for request; false when this kind of connection does not answer the function.
    bool buildReply(LocalServer::Connection kind, const tars::MapProtoLite &request,
        tars::MapProtoLite &reply, const Fixtures::MarketClock &clock) const;
    // Starts building the next queued requests, as m_turns shares the builders out, while one
    // is free.
    void buildNext();
    void build(ServerConnection *connection, ServerConnection::Queued queued);
    // Sends a built frame (after the reply delay) and does what follows a handled request.
    void deliver(ServerConnection *connection, const tars::MapProtoLite &request,
        const QByteArray &frame, int failure);
    // Tells whoever watches that request was handled.
    void reportHandled(ServerConnection *connection, const tars::MapProtoLite &request);
    // Applies a quote subscription on the push thread; true when that thread sends its reply
    // too, the request reported already.
    bool applySubscription(ServerConnection *connection, const tars::MapProtoLite &request,
        const Fixtures::MarketClock &clock, const QByteArray &reply);
    // Answers a message-push subscription, which names its user by number: the connection gets
    // that user's pushes only when the request's token is the user's.
    void subscribeMessages(ServerConnection *connection, const tars::MapProtoLite &request,
        const Fixtures::MarketClock &clock);
    bool updateSubscriptions(ServerConnection *connection, const tars::MapProtoLite &request,
        const Fixtures::MarketClock &clock, const QByteArray &reply);
    void pushPortfolio(ServerConnection *sender, const tars::MapProtoLite &request);
    // Writes the push thread's batches for a few milliseconds, then lets the thread answer what
    // arrived before it goes on.
    void sendPushes();
    // Forgets the market's worked-out days once nobody has asked for them for a while: a replay
    // that ran through a day for hundreds of subscribers leaves a hundred megabytes of them.
    void releaseWhenQuiet();

    std::array<QTcpServer *, 4> m_servers {};
    // Listeners of further ports, by connection.
    std::array<QList<QTcpServer *>, 4> m_extraServers;
    QList<ServerConnection *> m_connections;
    // The connections with a request waiting to be handed out.
    RequestTurns m_requestTurns;
    bool m_turnsPosted = false;
    // Frees the market's worked-out days off this thread.
    BackgroundRelease m_release;
    // What they hold together.
    ConnectionMemory m_memory;
    Fixtures::FixtureRegistry m_registry;
    std::shared_ptr<ServerData> m_data;
    std::shared_ptr<Fixtures::PortfolioStore> m_store;
    LocalServer::ClockSource m_clock;
    LocalServer::TokenOwner m_tokenOwner;
    // Works the quote pushes out on a thread of its own; this thread writes them.
    QThread m_pushThread;
    PushEngine *m_push;
    int m_pushInterval = 1000;
    // The subscribe connections, by their push target's id.
    QHash<quint64, ServerConnection *> m_subscribers;
    quint64 m_lastPushId = 0;
    QTimer *m_quietCheck;
    int m_quietRelease = 30000;
    QElapsedTimer m_sinceMarketWork; // since the last request for market data
    bool m_released = false;
    // Shared with the builders, which refuse requests too.
    mutable RefusalLog m_refusals;
    RefusalSummary *m_summary;
    int m_replyDelay = 0;
    QHash<QString, int> m_failures; // function -> result code
    QHash<QString, int> m_buildDelays; // function -> milliseconds
    // Builds the replies of the source and quote connections, so that a long request never
    // holds up the heartbeats this thread answers.
    QThreadPool m_builders;
    int m_building = 0;
    BuildTurns m_turns;
    int m_idleTimeout = ServerConnection::kDefaultIdleTimeout;
    int m_frameDeadline = ServerConnection::kDefaultFrameDeadline;
    std::atomic<quint32> m_replyLimit; // read by the builders
    std::function<bool()> m_requestWatched;
    bool m_running = false;
    QString m_errorString;
};

} // namespace Viroz
