#pragma once

#include "localserver/wire/localserver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QVector>

#include <memory>

class QTcpSocket;
class QTimer;

namespace tars {
class MapProtoLite;
}

namespace Viroz {

class ConnectionMemory;
struct PushTarget;
class RefusalLog;

// One accepted client connection of the local server: cuts the byte stream into frames, decodes
// each into a packet and remembers who the client is. A stream that
// does not make valid frames closes the connection, and so does a frame longer than any request
// or left unfinished past its deadline, or a client silent for three of its heartbeat intervals.
// What one client may make the server hold is bounded: its requests are read only while fewer
// than kMaxQueuedRequests wait to be built and while it takes its replies (a subscriber, all but
// kMaxUnsentBytes of its pushes); the rest waits in the system's buffers. A whole request is
// handed out in the connection's turn (RequestTurns), one a turn. What all of them hold
// together is bounded too (ConnectionMemory), when one is given.
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    // The longest request frame: a request names at most a few thousand codes.
    static constexpr quint32 kMaxRequestLength = 1u << 20;
    // The client heartbeats every 30 s on each of its connections.
    static constexpr int kClientHeartbeatInterval = 30000;
    static constexpr int kDefaultIdleTimeout = 3 * kClientHeartbeatInterval;
    // Counted from a frame's first byte, however slowly the rest trickles in.
    static constexpr int kDefaultFrameDeadline = 15000;
    static constexpr qint64 kMaxUnsentBytes = 4 << 20;
    static constexpr int kMaxQueuedRequests = 64;
    static constexpr qint64 kMaxQueuedBytes = 4 << 20;

    // A request read but not yet built: its frame and what it is to be built for.
    struct Queued
    {
        QByteArray frame;
        Fixtures::MarketClock clock;
        int failure = 0;
        int buildDelay = 0; // milliseconds (LocalServer::setBuildDelay)
    };

    // refusals, when given, must outlive the connection; it writes why a connection is cut off.
    ServerConnection(LocalServer::Connection kind, QTcpSocket *socket,
        RefusalLog *refusals = nullptr, QObject *parent = nullptr);
    ~ServerConnection() override;

    // How long the client may stay silent, and finish a frame, before it is cut off.
    void setTimeouts(int idleMilliseconds, int frameMilliseconds);

    LocalServer::Connection kind() const { return m_kind; }
    // Its place in the connection budget (ConnectionBudget::Place).
    quint64 place() const { return m_place; }
    void setPlace(quint64 place) { m_place = place; }
    bool isOpen() const { return m_open; }

    // Writes raw bytes at once (see writeNow); does nothing once the connection is closed.
    void send(const QByteArray &bytes);
    // Writes frames one after the other, in as few system calls as the system takes them and
    // straight from the frames' own bytes, which other connections may be sending too.
    void send(const QVector<QByteArray> &frames);
    // Drops the connection at once; closed() follows.
    void close();
    // Logs that the connection is cut off to keep the connections within their memory budget,
    // and closes it.
    void closeForMemory();
    // Counts what the connection holds against memory, as holder's, from now on until it
    // closes; memory must outlive the connection.
    void countIn(ConnectionMemory *memory, const QString &holder);
    // What the connection holds in memory: its unfinished frame, its requests waiting to be
    // built and the bytes on their way in and out.
    qint64 heldBytes() const;
    // Reads on after waiting for room in the connections' memory.
    void resumeReading();
    // Logs why the client is cut off, reports it and closes the connection.
    void reject(const QString &reason);

    // The user number the client subscribed pushed messages for; empty when none.
    QString userNumber() const { return m_userNumber; }
    void setUserNumber(const QString &userNumber) { m_userNumber = userNumber; }

    // What the push thread knows of this connection's writing (a subscribe connection's):
    // kept up to date from now on.
    void setPushTarget(std::shared_ptr<PushTarget> target);
    const std::shared_ptr<PushTarget> &pushTarget() const { return m_pushTarget; }

    // Bytes sent that the client has not taken yet, beyond what the system buffers for it.
    qint64 unsentBytes() const;
    // Whether the client is not taking its replies, so that nothing more is done for it until
    // it does: replies beyond what the system buffers for it, or a subscriber's kMaxUnsentBytes
    // of pushes.
    bool isBehind() const;

    // Hands out the request waiting (packetReceived); true when another waits that may be
    // handed out in the connection's next turn.
    bool takeTurn();

    void enqueue(Queued request);
    bool hasQueued() const { return !m_queue.isEmpty(); }
    // The oldest queued request; reading resumes when that makes room.
    Queued takeQueued();
    // A request of bytes is being dealt with on another thread (a subscription); it counts
    // as one waiting to be built until done.
    void holdElsewhere(qint64 bytes);
    void releaseElsewhere(qint64 bytes);
    // Whether one of its requests is being built.
    bool isBuilding() const { return m_building; }
    void setBuilding(bool building) { m_building = building; }

signals:
    // One decoded packet; valid only during the emission. Receivers connect directly.
    void packetReceived(Viroz::ServerConnection *connection, const tars::MapProtoLite &packet);
    void malformed(Viroz::ServerConnection *connection);
    // The connection is gone; the object deletes itself later.
    void closed(Viroz::ServerConnection *connection);
    // The client took enough of its replies for more to be built.
    void drained(Viroz::ServerConnection *connection);
    // A whole request waits to be handed out in the connection's turn (takeTurn()).
    void requestWaiting(Viroz::ServerConnection *connection);

private:
    // Reads what has arrived up to a whole request, and says when one waits.
    void readFrames();
    // Reads until a whole request waits, or while reading is not held and bytes have arrived;
    // throws for a frame longer than any request.
    void fill();
    // The length of the whole request waiting at the front of the buffer; 0 when none is.
    quint32 wholeFrame() const;
    bool mayTakeTurn() const;
    // Gives back the room of what was read and times the frame under way; completed: a request
    // was handed out.
    void finishReading(bool completed);
    // Reads what has arrived, as much as the buffer may take at once, within the connections'
    // memory; false when nothing was read.
    bool readMore();
    bool readingHeld() const;
    // Tells the connections' memory what this one holds now.
    void reportHeld();
    // Tells the push thread whether the client is behind.
    void notePending();
    // Reads on from the event loop: the frames may not be handed out inside a send.
    void resumeLater();
    void onBytesWritten();
    void onTimeout(const char *what);
    void onDisconnected();

    LocalServer::Connection m_kind;
    quint64 m_place = 0;
    QTcpSocket *m_socket;
    RefusalLog *m_refusals;
    ConnectionMemory *m_memory = nullptr;
    QByteArray m_buffer;
    int m_offset = 0; // of m_buffer, handed out already
    bool m_open = true;
    QString m_userNumber;
    std::shared_ptr<PushTarget> m_pushTarget;
    QQueue<Queued> m_queue;
    int m_elsewhere = 0; // requests dealt with on another thread
    qint64 m_queuedBytes = 0;
    bool m_building = false;
    bool m_resumePosted = false;
    bool m_waitingForMemory = false;
    bool m_wasBehind = false;
    QTimer *m_idleTimer;
    int m_idleTimeout = kDefaultIdleTimeout;
    QElapsedTimer m_lastHeard; // since the client last sent or took something
    QTimer *m_frameTimer;
};

} // namespace Viroz
