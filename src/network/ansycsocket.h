#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>

class QTcpSocket;
class QTimer;

namespace tars {
class MapProtoLite;
}

namespace Viroz {

// One long-lived TCP connection to one server service. Lives on its manager's thread: every slot
// and newTcpConnect() must run there (reach them by queued calls from other threads). Connects
// lazily, cuts the incoming stream into length-prefixed frames, decodes each into a packet and
// hands it on through the received-data signal of its type, and reconnects every 5 s after an
// established connection dropped or an attempt failed. Frames sent before the connection first
// comes up wait for it, as nobody would ask again for them. Once it has been up, frames sent while
// it is down are dropped: what its users still need when it is back they ask for then, on its
// connected signal, and a frame kept meanwhile would go out for a page or a search long left. A
// connection that hears nothing at all for the reply timeout after a heartbeat went out counts as
// dropped too: a server that stalls with the connection still open would otherwise never be
// noticed. With a silence probe, a connection that has heard nothing for its interval sends a
// heartbeat of its own, so that a stall is noticed within the probe interval and the reply timeout
// however seldom its manager beats.
class AnsycSocket : public QObject
{
    Q_OBJECT
public:
    enum SocketType : quint32 {
        SourceSocket = 0,
        QuoteSocket = 1,
        SubscribeSocket = 2,
        MsgPushSocket = 3,
    };
    Q_ENUM(SocketType)

    using Endpoint = QPair<QString, quint16>;
    // Asked on the connection's thread at every connection attempt.
    using EndpointProvider = std::function<Endpoint()>;
    // Offered every received packet (the frame without its length word) on the connection's
    // thread before it is decoded; true when the reader took it, which then skips the decode and
    // the received-data signal. May throw std::runtime_error for a malformed packet, which is
    // then dropped.
    using PacketReader = std::function<bool(const char *packet, int length)>;
    // Builds a frame on the connection's thread.
    using FrameProvider = std::function<QByteArray()>;

    // Frames kept until the connection first comes up; beyond either bound the oldest are
    // dropped.
    static constexpr int kMaxPendingFrames = 1000;
    static constexpr qint64 kMaxPendingBytes = 8 << 20;
    static constexpr int kDefaultReconnectInterval = 5000;
    // Defaults of the deployment settings "connection/connectTimeout" and
    // "connection/postWriteWait".
    static constexpr int kDefaultConnectTimeout = 5000;
    static constexpr int kDefaultPostWriteWait = 5000;
    // With heartbeats every 10 s, a server that stalls is noticed within 18 s.
    static constexpr int kDefaultHeartbeatReplyTimeout = 8000;
    // With this silence probe, within 18 s too.
    static constexpr int kDefaultSilenceProbeInterval = 10000;

    explicit AnsycSocket(QObject *parent = nullptr);
    ~AnsycSocket() override;

    // Set by the owning manager right after construction, before moving to the thread.
    void setSocketType(SocketType type) { m_type = type; }
    SocketType socketType() const { return m_type; }

    // Any thread. With a greeting, only once the server has answered on the connection.
    bool isConnected() const { return m_connected.load(); }
    // An established connection dropped and is not up again: what is sent now is dropped. Any
    // thread.
    bool isLost() const { return m_lost.load(); }
    // A heartbeat went out and nothing has arrived since. Connection thread only.
    bool awaitsHeartbeatReply() const;

    // The following are set before the object moves to its thread. By default the endpoint of
    // this type is read from CacheManager.
    void setEndpointProvider(EndpointProvider provider);
    void setReconnectInterval(int msec);
    void setPacketReader(PacketReader reader);
    // How long a connection attempt may block the connection's thread.
    void setConnectTimeout(int msec) { m_connectTimeout = msec; }
    // How long a write waits for incoming data, which is handled inside the wait. The wait ends
    // at once when the thread is asked to quit, so that stopping never waits for an answer.
    void setPostWriteWait(int msec) { m_postWriteWait = msec; }
    // How long after a heartbeat went out the connection may stay silent before it is closed.
    void setHeartbeatReplyTimeout(int msec);
    // How long a connection that is up may hear nothing before it sends a heartbeat of its own,
    // watched as any heartbeat; 0 (the default) sends none. A stream of data sends none either.
    void setSilenceProbeInterval(int msec) { m_silenceProbeInterval = msec; }
    // A heartbeat frame sent first on every new connection, watched like a heartbeat: the
    // connection counts as up, and its connected signal comes, only once the heartbeat's reply
    // has arrived, for a peer that accepts connections but has stalled answers none, and one
    // that sends back what it gets (the connection's own other end) answers with a request.
    // Frames received before that reply are dropped; frames sent before it wait and go out
    // right after it. Without a greeting, a connection is up as soon as TCP connects.
    void setGreeting(FrameProvider greeting);

public slots:
    void beginToWork();
    // One whole frame, as MapProtoLite::encode() gives it. Not up, it waits for the first
    // connection, or is dropped once the connection has been up (isLost()).
    void send(const QByteArray &frame);
    // A keep-alive frame: sent like any other, and unless a byte arrives within the reply
    // timeout, the connection is closed as dropped and made again on the reconnect cycle. Only a
    // connection that is up is watched.
    void sendHeartbeat(const QByteArray &frame);
    // Connects now unless connected; blocks up to the connect timeout. Connection thread only.
    void newTcpConnect();

signals:
    void sourceSocketConnected();
    void quoteSocketConnected();
    void subscribeSocketConnected();
    void msgpushSocketConnected();

    void sourceSocketDisconnected();
    void quoteSocketDisconnected();
    void subscribeSocketDisconnected();
    void msgpushSocketDisconnected();

    // The packet lives only during the emission: connect directly, copy what you keep, never
    // delete it.
    void sourceSocketReceivedData(tars::MapProtoLite *packet);
    void quoteSocketReceivedData(tars::MapProtoLite *packet);
    void subscribeSocketReceivedData(tars::MapProtoLite *packet);
    void msgPushSocketReceivedData(tars::MapProtoLite *packet);
    // The frames of one read have all been handed on: receivers that gather what the packets
    // carry can pass it on together. Connect directly.
    void framesHandedOn();

private slots:
    void onSocketConnected();
    void onSocketDisconnected();
    void onReciveData();
    void displayState(QAbstractSocket::SocketState state);
    void processReconnect();
    void onHeartbeatUnanswered();
    // Sends a heartbeat when nothing has arrived for the probe interval, else waits for the rest.
    void probeIfSilent();

private:
    // Decodes the frame at m_buffer[offset, offset + length) and hands the packet on.
    void handOn(int offset, int length);
    // The frame at m_buffer[offset, offset + length) is a decodable heartbeat reply.
    bool answersGreeting(int offset, int length) const;
    void announceConnected();
    void enqueue(const QByteArray &frame);
    // Empties the queue of frames waiting for the connection, handing them over oldest first.
    QList<QByteArray> takePending();
    void writeAndWait(const QList<QByteArray> &frames);
    Endpoint endpoint() const;

    SocketType m_type = SourceSocket;
    QTcpSocket *m_socket = nullptr;
    std::atomic_bool m_connected { false };
    std::atomic_bool m_lost { false };
    // Received bytes not yet handed on: a frame's beginning, or frames being handed on.
    QByteArray m_buffer;
    // Set while frames are handed on, for waits inside the handlers that would read again.
    bool m_handingOn = false;
    QTimer *m_reconnectTimer = nullptr;
    // Runs from a heartbeat until the first byte that arrives after it.
    QTimer *m_replyWatch = nullptr;
    // Runs while the connection is up, until the probe interval after the last byte heard.
    QTimer *m_silenceWatch = nullptr;
    QElapsedTimer m_lastHeard;
    int m_silenceProbeInterval = 0;
    QList<QByteArray> m_pendingList;
    qint64 m_pendingBytes = 0;
    EndpointProvider m_endpointProvider;
    PacketReader m_packetReader;
    FrameProvider m_greeting;
    // TCP is up and the greeting went out; nothing has arrived yet.
    bool m_awaitingAnswer = false;
    // The connected signal went out for the connection now open.
    bool m_announced = false;
    int m_connectTimeout = kDefaultConnectTimeout;
    int m_postWriteWait = kDefaultPostWriteWait;
    // Set while a write waits for data: frames sent meanwhile go out without a wait of their own.
    bool m_waiting = false;
};

// The bytes read as one big-endian number, as a signed 32-bit value; 0 for an empty array.
qint32 bytesToInt(const QByteArray &bytes);

// A heartbeat request as one whole frame, with a request id of its own.
QByteArray heartbeatFrame();

} // namespace Viroz
