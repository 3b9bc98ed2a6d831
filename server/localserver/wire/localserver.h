#pragma once

#include "fixtures/syntheticmarket.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace Viroz {

class ServerData;

// The ports of the four connections of LocalServer. A port of 0 lets the system choose a free
// one.
struct LocalServerPorts
{
    quint16 source = 0;
    quint16 quote = 0;
    quint16 subscribe = 0;
    quint16 messagePush = 0;
};

// The local stand-in for the vendor's servers: four loopback listeners (source, quote,
// subscribe and message push) that speak the client's frames and answer from the reply
// fixtures. Its sockets live on a thread of its own, so that a client blocking the caller's
// thread (waiting for a reply) is still answered, and the quote pushes are worked out on
// another, so that no round of them holds up a heartbeat; tests run it in-process on free
// ports. Call its functions from the thread that created it; its signals arrive there, queued.
class LocalServer : public QObject
{
    Q_OBJECT

public:
    enum class Connection { Source, Quote, Subscribe, MessagePush };
    Q_ENUM(Connection)

    using Ports = LocalServerPorts;

    // The market moment replies and pushes are built for; called whenever one is needed, on
    // the server's own thread and on the thread that works out the pushes.
    using ClockSource = std::function<Fixtures::MarketClock()>;

    explicit LocalServer(QObject *parent = nullptr);
    ~LocalServer() override;

    // Listens on address at the given ports (0: any free port), stopping first when running.
    // False, with errorString() set and nothing listening, when any port cannot be bound.
    bool start(const Ports &ports = Ports(), const QHostAddress &address = QHostAddress::LocalHost);
    // Listens besides, at the address of start(), on each port of ports that no listener of
    // its connection holds yet (0: none): the ports of a second environment, served by the same
    // market. False, with errorString() set, when one cannot be bound; the others stay.
    bool listenAlso(const Ports &ports);
    // Closes every listener and connection. Safe to call when stopped.
    void stop();
    // Stops, then listens again on the ports last bound, the extra ones included (so clients
    // can reconnect to the same ports).
    bool restart();
    bool isRunning() const;
    QString errorString() const;

    // The ports actually bound by start() (0 while stopped).
    Ports ports() const;
    quint16 port(Connection connection) const;
    int connectionCount(Connection connection) const;
    // Bytes sent on connections of that kind that their clients have not taken yet, beyond what
    // the system buffers for them.
    qint64 unsentBytes(Connection connection) const;
    int totalConnectionCount() const;
    // The codes the subscribe connections hold subscribed, sorted.
    QStringList subscribedCodes() const;

    // Where the server checks sessions' tickets and keeps watch lists: data of its own, in
    // memory, unless another is set (before start(); the HTTP side that signs users in should
    // share it). A portfolio request is answered only for the account whose live ticket it
    // carries.
    void setData(std::shared_ptr<ServerData> data);
    std::shared_ptr<ServerData> data() const;

    // The account whose live access token this is, 0 when it is none; asked on the server's
    // thread. The REST side of the same process issues the tokens.
    using TokenOwner = std::function<qint32(const QString &accessToken)>;
    // Where a message-push subscription's token (its packet's context "TOKEN") is checked: a
    // subscription gets the pushes of the user it names only with that user's live token. Until
    // this is set, none gets any.
    void setTokenOwner(TokenOwner owner);
    // Ends the message-push subscriptions of the user accountId: they get no more pushes until
    // subscribed again with a live token (after a password reset ended every token of the
    // account). Safe from any thread, and never waits for the server's.
    void endMessageSubscriptions(qint32 accountId);

    // The default is the exchange's clock, realClock().
    void setClockSource(ClockSource source);
    // Convenience for tests: a clock that never moves.
    void setFixedClock(const Fixtures::MarketClock &clock);
    Fixtures::MarketClock clock() const;
    // How often subscribed codes are checked for a price move and pushed (default 1000 ms).
    void setPushInterval(int milliseconds);
    int pushInterval() const;

    // How long a client may send nothing (default three of its heartbeat intervals) and take
    // to finish a frame it started (default 15 s) before its connection is closed; for tests.
    void setConnectionTimeouts(int idleMilliseconds, int frameMilliseconds);

    // Fault injection.
    // Closes every open client connection (listeners stay up).
    void closeAllConnections();
    // Sends a frame whose packet cannot be decoded on every open connection of that kind.
    void sendMalformedFrame(Connection connection);
    // Sends a length word above the frame limit on every open connection of that kind.
    void sendOversizedLength(Connection connection);
    // Holds every reply (not pushes) for this long before sending it; 0 answers at once.
    void setReplyDelay(int milliseconds);
    int replyDelay() const;
    // Answers every request of function with resultCode as its status and no reply record, and
    // carries nothing out (a failed save stores nothing); 0 answers normally again.
    void setFailure(const QString &function, int resultCode);
    // Holds a reply builder this much longer on every request of function it builds, as a
    // costlier request would; 0 builds as usual.
    void setBuildDelay(const QString &function, int milliseconds);
    // Holds the push thread this much longer on every subscriber of holder (the machine user or
    // address ConnectionBudget::holderOf names) that it serves in a round, as thousands of
    // subscribers on busy processors would; 0 serves as usual.
    void setPushDelay(const QString &holder, int milliseconds);
    // Refuses, with a failure status and no reply record, every reply whose frame would be
    // longer than bytes; the frame limit, the default, is the most.
    void setReplyLimit(quint32 bytes);
    // How often the refusals not written to the log one by one (all but the first of each kind)
    // are summed up there; a minute by default.
    void setRefusalSummaryInterval(int milliseconds);
    // How long the server goes with no subscriber and no request for market data before it
    // forgets the market's days it worked out and gives their memory back (default 30 s).
    void setQuietRelease(int milliseconds);
    // What the connections may hold in memory together (unfinished frames, requests waiting to
    // be built, replies not taken), beyond which the largest holders' largest connections are
    // closed; 0 goes back to the default. For tests.
    void setConnectionMemoryBudget(qint64 bytes);

    // The exchange's clock now (clockAt()).
    static Fixtures::MarketClock realClock();
    // The exchange's clock at the moment now, in China time: on a trading day nothing has traded
    // before 09:15 (the previous close stands), the call auction runs from 09:15 and its match
    // stands from 09:25, the sessions follow the second (each trade happens at its time), 11:30
    // holds over lunch and the close after 15:00; on other days the last trading day's close
    // stands. A pure function of now.
    static Fixtures::MarketClock clockAt(const QDateTime &now);
    // A replay of the latest trading day that has closed, at any hour: its minutes advance one
    // per secondsPerMinute real seconds and start over after the close. Each moment of it is a
    // second of the sessions, as the exchange's clock has it: the trades of the minute under way
    // up to that second have happened, in the snapshots, trades, bars and pushes alike. The
    // server's time keeps the time of day of now on the day replayed.
    static Fixtures::MarketClock replayClock(int secondsPerMinute = 3);
    static Fixtures::MarketClock replayAt(const QDateTime &now, int secondsPerMinute = 3);
    // The push interval of a replay: the real time of one of the exchange's snapshots, so that
    // the trades, one a round, keep up with the replayed moment.
    static int replayPushInterval(int secondsPerMinute);

signals:
    void clientConnected(Viroz::LocalServer::Connection connection);
    void clientDisconnected(Viroz::LocalServer::Connection connection);
    // A request decoded and answered (or queued, with a reply delay).
    // request is the encoded request record (the packet's "req" value), empty when it has none.
    void requestHandled(Viroz::LocalServer::Connection connection, const QString &servant,
        const QString &function, const QByteArray &request);
    // A client sent bytes that do not make a valid frame; its connection was closed.
    void malformedFrameReceived(Viroz::LocalServer::Connection connection);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Viroz
