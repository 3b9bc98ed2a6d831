#include "network/ansycsocket.h"

#include "cache/cachemanager.h"
#include "core/deploymentsettings.h"
#include "core/socketwrite.h"
#include "core/tracelog.h"
#include "domain/heartbeat.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace Viroz {

namespace {

// What one pass reads at most: a burst of pushes is handed on in batches of about this size.
constexpr qint64 kMaxReadAtOnce = 256 << 10;

AnsycSocket::Endpoint cacheManagerEndpoint(AnsycSocket::SocketType type)
{
    const CacheManager *cache = CacheManager::instance();
    switch (type) {
    case AnsycSocket::SourceSocket:
        return { cache->sourceHost, static_cast<quint16>(cache->sourcePort) };
    case AnsycSocket::QuoteSocket:
        return { cache->quoteHost, static_cast<quint16>(cache->quotePort) };
    case AnsycSocket::SubscribeSocket:
        return { cache->subscribeHost, static_cast<quint16>(cache->subscribePort) };
    case AnsycSocket::MsgPushSocket:
        return { cache->msgPushHost, static_cast<quint16>(cache->msgPushPort) };
    }
    return {};
}

const char *typeName(AnsycSocket::SocketType type)
{
    switch (type) {
    case AnsycSocket::SourceSocket:
        return "sourceSocket";
    case AnsycSocket::QuoteSocket:
        return "quoteSocket";
    case AnsycSocket::SubscribeSocket:
        return "subscribeSocket";
    case AnsycSocket::MsgPushSocket:
        return "msgpushSocket";
    }
    return "socket";
}

// Closes the connection with a reset rather than the usual close: a connection of a socket with
// itself would otherwise stay on its port for the system's TIME_WAIT, a minute or more, and keep
// a server coming back on that port from taking it.
void resetConnection(QTcpSocket *socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor >= 0) {
        const linger now { 1, 0 };
        ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    socket->abort();
}

QString stateText(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return QStringLiteral("未连接");
    case QAbstractSocket::HostLookupState:
        return QStringLiteral("查询主机");
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("正在连接");
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("已连接");
    case QAbstractSocket::BoundState:
        return QStringLiteral("绑定");
    case QAbstractSocket::ListeningState:
        return QStringLiteral("监听中");
    case QAbstractSocket::ClosingState:
        return QStringLiteral("已关闭");
    }
    return QString();
}

} // namespace

qint32 bytesToInt(const QByteArray &bytes)
{
    quint32 value = 0;
    for (const char byte : bytes)
        value = (value << 8) | static_cast<quint8>(byte);
    return static_cast<qint32>(value);
}

QByteArray heartbeatFrame()
{
    const Heartbeat record;
    tars::MapProtoLite packet;
    packet.setFuncName(record.funcName());
    packet.setServantName(record.servantName());
    packet.setRequestId(Utils::generateRequestId());
    packet.write(QStringLiteral("req"), record);
    return packet.encode();
}

AnsycSocket::AnsycSocket(QObject *parent)
    : QObject(parent)
    , m_reconnectTimer(new QTimer(this))
    , m_replyWatch(new QTimer(this))
    , m_silenceWatch(new QTimer(this))
{
    m_connectTimeout = DeploymentSettings::value(
        QStringLiteral("connection/connectTimeout"), kDefaultConnectTimeout)
                           .toInt();
    m_postWriteWait = DeploymentSettings::value(
        QStringLiteral("connection/postWriteWait"), kDefaultPostWriteWait)
                          .toInt();
    m_reconnectTimer->setInterval(kDefaultReconnectInterval);
    connect(m_reconnectTimer, &QTimer::timeout, this, &AnsycSocket::processReconnect,
        Qt::DirectConnection);
    m_replyWatch->setSingleShot(true);
    m_replyWatch->setInterval(kDefaultHeartbeatReplyTimeout);
    connect(m_replyWatch, &QTimer::timeout, this, &AnsycSocket::onHeartbeatUnanswered,
        Qt::DirectConnection);
    m_silenceWatch->setSingleShot(true);
    m_silenceWatch->setTimerType(Qt::PreciseTimer);
    connect(
        m_silenceWatch, &QTimer::timeout, this, &AnsycSocket::probeIfSilent, Qt::DirectConnection);
}

AnsycSocket::~AnsycSocket()
{
    // The socket goes with the children; nothing it reports on its way out concerns us.
    if (m_socket)
        m_socket->disconnect(this);
    m_pendingList.clear();
    m_buffer.clear();
}

void AnsycSocket::setEndpointProvider(EndpointProvider provider)
{
    m_endpointProvider = std::move(provider);
}

void AnsycSocket::setReconnectInterval(int msec)
{
    m_reconnectTimer->setInterval(msec);
}

bool AnsycSocket::awaitsHeartbeatReply() const
{
    return m_replyWatch->isActive();
}

void AnsycSocket::setHeartbeatReplyTimeout(int msec)
{
    m_replyWatch->setInterval(msec);
}

void AnsycSocket::setGreeting(FrameProvider greeting)
{
    m_greeting = std::move(greeting);
}

void AnsycSocket::setPacketReader(PacketReader reader)
{
    m_packetReader = std::move(reader);
}

AnsycSocket::Endpoint AnsycSocket::endpoint() const
{
    return m_endpointProvider ? m_endpointProvider() : cacheManagerEndpoint(m_type);
}

void AnsycSocket::beginToWork()
{
    if (!m_connected)
        newTcpConnect();
}

void AnsycSocket::newTcpConnect()
{
    if (!m_socket) {
        m_socket = new QTcpSocket(this);
        // Straight to the service, whatever the desktop's proxy says.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        connect(m_socket, &QTcpSocket::connected, this, &AnsycSocket::onSocketConnected,
            Qt::DirectConnection);
        connect(m_socket, &QTcpSocket::disconnected, this, &AnsycSocket::onSocketDisconnected,
            Qt::DirectConnection);
        connect(m_socket, &QTcpSocket::readyRead, this, &AnsycSocket::onReciveData,
            Qt::DirectConnection);
        connect(m_socket, &QTcpSocket::stateChanged, this, &AnsycSocket::displayState,
            Qt::DirectConnection);
    }
    // Also not while a new connection waits for its greeting's answer.
    if (m_connected || m_socket->state() != QAbstractSocket::UnconnectedState)
        return;

    const Endpoint target = endpoint();
    m_socket->connectToHost(
        target.first, target.second, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    m_socket->waitForConnected(m_connectTimeout);
}

void AnsycSocket::send(const QByteArray &frame)
{
    if (frame.isEmpty())
        return;

    if (m_connected && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        writeAndWait({ frame });
        return;
    }

    if (m_lost) {
        // Its users heard of the drop and ask again for what they still need once it is back:
        // kept, the frame would go out with theirs, or for what they have left meanwhile.
        qCDebug(lcTrace).noquote()
            << typeName(m_type) << "down: frame of" << frame.size() << "bytes dropped";
    } else {
        // Not up yet, also while the first greeting awaits its answer: an attempt that never
        // comes up is never reported down, so nobody would ask again for what went into it. The
        // frame waits for a connection that does.
        enqueue(frame);
    }
    if (!m_connected)
        newTcpConnect();
}

void AnsycSocket::sendHeartbeat(const QByteArray &frame)
{
    // Counted from the oldest heartbeat still unanswered: a later one does not push it back.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState
        && !m_replyWatch->isActive())
        m_replyWatch->start();
    send(frame);
}

void AnsycSocket::probeIfSilent()
{
    if (!m_connected || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Every byte restarts the clock rather than the timer: a stream of pushes would otherwise
    // restart a timer at every read.
    const qint64 silent = m_lastHeard.elapsed();
    if (silent < m_silenceProbeInterval) {
        m_silenceWatch->start(int(m_silenceProbeInterval - silent));
        return;
    }
    m_silenceWatch->start(m_silenceProbeInterval);
    if (m_replyWatch->isActive())
        return;
    qCDebug(lcTrace).noquote() << typeName(m_type) << "heard nothing for" << silent
                               << "ms: heartbeat";
    sendHeartbeat(heartbeatFrame());
}

void AnsycSocket::onHeartbeatUnanswered()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_awaitingAnswer)
        qWarning().noquote() << typeName(m_type) << "closing connection: no reply to the greeting"
                             << "within" << m_replyWatch->interval() << "ms";
    else
        qWarning().noquote() << typeName(m_type) << "closing connection: nothing received within"
                             << m_replyWatch->interval() << "ms of a heartbeat";
    // Reported as any drop: the disconnected signal, then the reconnect cycle.
    m_buffer.clear();
    m_socket->abort();
}

void AnsycSocket::enqueue(const QByteArray &frame)
{
    m_pendingList.append(frame);
    m_pendingBytes += frame.size();

    int dropped = 0;
    while (m_pendingList.size() > 1
        && (m_pendingList.size() > kMaxPendingFrames || m_pendingBytes > kMaxPendingBytes)) {
        m_pendingBytes -= m_pendingList.takeFirst().size();
        ++dropped;
    }
    if (dropped > 0) {
        qWarning().noquote() << typeName(m_type) << "send queue full, dropped" << dropped
                             << "oldest frame(s)";
    }
}

void AnsycSocket::writeAndWait(const QList<QByteArray> &frames)
{
    // The bytes go to the system now rather than when the event loop next gets to them.
    for (const QByteArray &frame : frames)
        writeNow(m_socket, frame);
    // A frame sent while an earlier write waits goes out at once: that wait already handles
    // whatever arrives, and nesting waits would only stack them up.
    if (m_waiting || m_postWriteWait <= 0)
        return;

    // Waits for the first incoming data, which is cut and handed on from inside the wait, while
    // the bytes leave. The wait runs the thread's event loop, so a quit of the thread (the
    // managers' release()) ends it at once instead of after the full wait.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    connect(m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    timeout.start(m_postWriteWait);

    const QPointer<AnsycSocket> alive(this);
    m_waiting = true;
    // Calls queued before the wait began (more frames to send) would otherwise wait behind it:
    // the event loop only looks again at calls queued after it started.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (!alive)
        return;
    loop.exec();
    // The wait may have handled a call that deleted this connection.
    if (alive)
        m_waiting = false;
}

void AnsycSocket::onSocketConnected()
{
    // With nobody listening on a port of this machine, a connection attempt to it can meet
    // itself when the system picks that same port as the local one: both ends are one socket,
    // every frame comes back as its own answer, and the port stays taken from the server that
    // would come back on it. Such a connection is closed at once and made again.
    if (m_socket->localPort() == m_socket->peerPort()
        && m_socket->localAddress() == m_socket->peerAddress()) {
        qWarning().noquote() << typeName(m_type) << "closing a connection to itself on"
                             << m_socket->localAddress().toString() + QLatin1Char(':')
                + QString::number(m_socket->localPort());
        // Reported as a connection never up: the reconnect cycle makes the next attempt, and
        // the frames waiting for a connection keep waiting.
        resetConnection(m_socket);
        return;
    }
    // Requests and replies are small frames: Nagle's algorithm would hold every write after the
    // first until the peer's delayed acknowledgement, some 40 ms, whenever several are in flight.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_reconnectTimer->isActive())
        m_reconnectTimer->stop();

    switch (m_type) {
    case SourceSocket:
        qCDebug(lcTrace).noquote() << "sourceSocketConnected";
        break;
    case QuoteSocket:
        qCDebug(lcTrace).noquote() << "quoteSocketConnected";
        break;
    case SubscribeSocket:
        qCDebug(lcTrace).noquote() << "subscribeSocketConnected";
        break;
    case MsgPushSocket:
        qCDebug(lcTrace).noquote() << "msgpushSocketConnected";
        break;
    }

    m_announced = false;
    m_awaitingAnswer = bool(m_greeting);
    if (m_awaitingAnswer) {
        // The frames waiting for the connection wait on for the answer.
        m_replyWatch->start();
        writeAndWait({ m_greeting() });
        return;
    }
    const QList<QByteArray> frames = takePending();
    announceConnected();
    if (!frames.isEmpty())
        writeAndWait(frames);
}

QList<QByteArray> AnsycSocket::takePending()
{
    m_pendingBytes = 0;
    return std::exchange(m_pendingList, {});
}

void AnsycSocket::announceConnected()
{
    m_connected = true;
    m_lost = false;
    m_announced = true;
    m_lastHeard.start();
    if (m_silenceProbeInterval > 0)
        m_silenceWatch->start(m_silenceProbeInterval);
    switch (m_type) {
    case SourceSocket:
        emit sourceSocketConnected();
        break;
    case QuoteSocket:
        emit quoteSocketConnected();
        break;
    case SubscribeSocket:
        emit subscribeSocketConnected();
        break;
    case MsgPushSocket:
        emit msgpushSocketConnected();
        break;
    }
}

void AnsycSocket::onSocketDisconnected()
{
    m_connected = false;
    m_awaitingAnswer = false;
    m_replyWatch->stop();
    m_silenceWatch->stop();
    if (!m_reconnectTimer->isActive())
        m_reconnectTimer->start();
    // A partly received frame cannot be completed by a new one.
    m_buffer.clear();
    // A connection never announced (its greeting went unanswered) was never up: frames waiting
    // for the first connection wait on.
    if (!std::exchange(m_announced, false))
        return;
    // From the drop on, frames are dropped until the connection is back: the disconnected
    // signal tells its users to ask again then.
    m_lost = true;
    takePending();

    switch (m_type) {
    case SourceSocket:
        emit sourceSocketDisconnected();
        qCDebug(lcTrace).noquote() << "sourceSocketDisconnected";
        break;
    case QuoteSocket:
        emit quoteSocketDisconnected();
        qCDebug(lcTrace).noquote() << "quoteSocketDisconnected";
        break;
    case SubscribeSocket:
        emit subscribeSocketDisconnected();
        qCDebug(lcTrace).noquote() << "subscribeSocketDisconnected";
        break;
    case MsgPushSocket:
        emit msgpushSocketDisconnected();
        qCDebug(lcTrace).noquote() << "msgpushSocketDisconnected";
        break;
    }
}

void AnsycSocket::processReconnect()
{
    switch (m_type) {
    case SourceSocket:
        qCDebug(lcTrace).noquote() << "sourceSocket reconnect";
        break;
    case QuoteSocket:
        qCDebug(lcTrace).noquote() << "quoteSocket reconnect";
        break;
    case SubscribeSocket:
        qCDebug(lcTrace).noquote() << "subscribeSocket reconnect";
        break;
    case MsgPushSocket:
        break;
    }
    if (!m_connected)
        newTcpConnect();
}

void AnsycSocket::displayState(QAbstractSocket::SocketState state)
{
    qCDebug(lcTrace).noquote() << stateText(state);
    if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState)
        m_connected = false;
    // An attempt that failed (refused, unreachable, timed out) is never connected, so it is
    // never reported as a drop: without this the connection would stay down until something
    // happened to send on it, and a push connection sends nothing while down.
    if (state == QAbstractSocket::UnconnectedState && !m_reconnectTimer->isActive())
        m_reconnectTimer->start();
}

void AnsycSocket::onReciveData()
{
    // Any byte at all shows the server alive, whether or not it answers the heartbeat. Not the
    // greeting, which only its reply answers: a peer that sends back what it gets is no server.
    if (m_socket && m_socket->bytesAvailable() > 0 && !m_awaitingAnswer) {
        m_replyWatch->stop();
        m_lastHeard.start();
    }
    // A handler that waits for an answer runs the event loop, which reports more data: the
    // frames it brings are cut here, after the handler, never into the frames being handed on.
    if (m_handingOn)
        return;
    while (m_socket && m_socket->bytesAvailable() > 0) {
        // Whatever the socket holds, up to a bound, is appended in one go and cut into frames
        // where it lies; what follows the last whole frame moves to the front once.
        const int kept = m_buffer.size();
        const qint64 wanted = std::min<qint64>(m_socket->bytesAvailable(), kMaxReadAtOnce);
        m_buffer.resize(kept + int(wanted));
        const qint64 got = m_socket->read(m_buffer.data() + kept, wanted);
        m_buffer.resize(kept + int(std::max<qint64>(got, 0)));
        if (got <= 0)
            return;

        int offset = 0;
        bool handed = false;
        m_handingOn = true;
        while (m_buffer.size() - offset >= int(tars::kFrameHeaderLength)) {
            int length = 0;
            try {
                length = int(tars::checkedFrameLength(m_buffer.constData() + offset));
            } catch (const std::exception &error) {
                // A corrupt or hostile stream: there is no way to find the next frame boundary.
                qWarning().noquote() << typeName(m_type) << "closing connection:" << error.what();
                m_handingOn = false;
                m_buffer.clear();
                m_socket->abort();
                return;
            }
            if (m_buffer.size() - offset < length) {
                if (offset == 0 && m_buffer.capacity() < length)
                    m_buffer.reserve(length);
                break;
            }
            handOn(offset, length);
            handed = true;
            // A handler may have dropped the connection, which empties the buffer.
            if (m_buffer.isEmpty()) {
                offset = 0;
                break;
            }
            offset += length;
        }
        m_handingOn = false;
        if (offset > 0)
            m_buffer.remove(0, offset);
        if (handed)
            emit framesHandedOn();
    }
}

bool AnsycSocket::answersGreeting(int offset, int length) const
{
    try {
        tars::MapProtoLite packet;
        packet.decode(m_buffer, offset + int(tars::kFrameHeaderLength),
            length - int(tars::kFrameHeaderLength), tars::MapProtoLite::SkipHeaderMaps);
        const Heartbeat asked;
        if (packet.getServantName() != asked.servantName()
            || packet.getFuncName() != asked.funcName()
            || !packet.namedValues().contains(QStringLiteral("rsp")))
            return false;
        Heartbeat answer;
        packet.read(QStringLiteral("rsp"), answer);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void AnsycSocket::handOn(int offset, int length)
{
    const auto dropped = [&](const std::exception &error) {
        qWarning().noquote() << typeName(m_type) << "dropped undecodable frame of" << length
                             << "bytes:" << error.what();
    };
    if (m_awaitingAnswer) {
        // Before the greeting is answered the connection is not up and nothing on it counts:
        // a server answers the greeting first.
        if (!answersGreeting(offset, length)) {
            qWarning().noquote() << typeName(m_type)
                                 << "dropped a frame that came before the greeting's answer";
            return;
        }
        m_awaitingAnswer = false;
        m_replyWatch->stop();
        // What waited for the connection goes out first, in the order it was sent, ahead of
        // whatever is sent once it is up. Written without a wait: this is a read already.
        for (const QByteArray &frame : takePending())
            writeNow(m_socket, frame);
        // Up before the answer is handed on, and before any frame that follows it.
        announceConnected();
    }
    try {
        if (m_packetReader
            && m_packetReader(m_buffer.constData() + offset + int(tars::kFrameHeaderLength),
                length - int(tars::kFrameHeaderLength)))
            return;
    } catch (const std::exception &error) {
        dropped(error);
        return;
    }

    // Made only for the frames the reader leaves: a packet's header and maps are not free to
    // build and tear down, and a stream of pushes never needs them.
    tars::MapProtoLite packet;
    try {
        packet.decode(m_buffer, offset + int(tars::kFrameHeaderLength),
            length - int(tars::kFrameHeaderLength),
            m_type == SubscribeSocket ? tars::MapProtoLite::SkipHeaderMaps
                                      : tars::MapProtoLite::ReadHeaderMaps);
    } catch (const std::exception &error) {
        dropped(error);
        return;
    }

    try {
        switch (m_type) {
        case SourceSocket:
            emit sourceSocketReceivedData(&packet);
            break;
        case QuoteSocket:
            emit quoteSocketReceivedData(&packet);
            break;
        case SubscribeSocket:
            emit subscribeSocketReceivedData(&packet);
            break;
        case MsgPushSocket:
            emit msgPushSocketReceivedData(&packet);
            break;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << typeName(m_type) << "packet handler failed for"
                             << packet.getFuncName() << ":" << error.what();
    } catch (...) {
        qWarning().noquote() << typeName(m_type) << "packet handler failed for"
                             << packet.getFuncName();
    }
}

} // namespace Viroz

#include "moc_ansycsocket.cpp"
