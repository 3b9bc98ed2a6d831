#include "localserver/wire/serverconnection.h"

#include "core/socketwrite.h"
#include "localserver/log/refusallog.h"
#include "localserver/log/serverlogging.h"
#include "localserver/wire/connectionmemory.h"
#include "localserver/wire/pushengine.h"
#include "tars/mapprotolite.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <stdexcept>

namespace Viroz {

namespace {

// What the socket takes from the system at a time, and holds while its requests are not being
// read: the rest stays in the system's buffer and holds the client back. The size of the
// socket's own blocks, which it keeps: thousands of connections each holding more would take
// more than all the frames the connections' memory budget allows.
constexpr qint64 kReadBufferSize = 16 << 10;
// Frames handed to the system in one call, well within its limit of parts a write.
constexpr size_t kMaxFramesAWrite = 256;

} // namespace

ServerConnection::ServerConnection(
    LocalServer::Connection kind, QTcpSocket *socket, RefusalLog *refusals, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_socket(socket)
    , m_refusals(refusals)
    , m_idleTimer(new QTimer(this))
    , m_frameTimer(new QTimer(this))
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadBufferSize);
    // Replies go out one frame at a time: without this, every reply after the first of several
    // in flight would wait for the client's delayed acknowledgement.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerConnection::onDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ServerConnection::onBytesWritten);
    m_idleTimer->setSingleShot(true);
    m_frameTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        // Restarted only here: with thousands of connections, restarting a timer at every read
        // would cost each read a search through all of the thread's timers.
        const qint64 left = m_idleTimeout - m_lastHeard.elapsed();
        if (left > 0)
            m_idleTimer->start(int(left));
        else
            onTimeout("nothing arrived");
    });
    connect(
        m_frameTimer, &QTimer::timeout, this, [this] { onTimeout("a frame stayed unfinished"); });
    setTimeouts(kDefaultIdleTimeout, kDefaultFrameDeadline);
}

void ServerConnection::setTimeouts(int idleMilliseconds, int frameMilliseconds)
{
    m_idleTimeout = qMax(1, idleMilliseconds);
    m_lastHeard.start();
    m_idleTimer->start(m_idleTimeout);
    m_frameTimer->setInterval(qMax(1, frameMilliseconds));
}

qint64 ServerConnection::unsentBytes() const
{
    return m_socket->bytesToWrite();
}

void ServerConnection::countIn(ConnectionMemory *memory, const QString &holder)
{
    if (m_memory)
        m_memory->remove(this);
    m_memory = memory;
    if (m_memory && m_open) {
        m_memory->add(this, holder);
        reportHeld();
    }
}

qint64 ServerConnection::heldBytes() const
{
    return m_buffer.capacity() + m_queuedBytes + m_socket->bytesToWrite()
        + m_socket->bytesAvailable();
}

void ServerConnection::reportHeld()
{
    if (m_memory && m_open)
        m_memory->update(this, heldBytes());
}

void ServerConnection::enqueue(Queued request)
{
    m_queuedBytes += request.frame.size();
    m_queue.enqueue(std::move(request));
    reportHeld();
}

ServerConnection::Queued ServerConnection::takeQueued()
{
    const bool wasHeld = readingHeld();
    Queued request = m_queue.dequeue();
    m_queuedBytes -= request.frame.size();
    reportHeld();
    if (wasHeld && !readingHeld())
        resumeLater();
    return request;
}

void ServerConnection::holdElsewhere(qint64 bytes)
{
    if (!m_open)
        return;
    ++m_elsewhere;
    m_queuedBytes += bytes;
    reportHeld();
}

void ServerConnection::releaseElsewhere(qint64 bytes)
{
    if (!m_open)
        return;
    const bool wasHeld = readingHeld();
    --m_elsewhere;
    m_queuedBytes -= bytes;
    reportHeld();
    if (wasHeld && !readingHeld())
        resumeLater();
}

bool ServerConnection::isBehind() const
{
    // A subscriber's pushes are the push thread's to hold back (PushTarget::behind).
    return m_kind == LocalServer::Connection::Subscribe ? unsentBytes() >= kMaxUnsentBytes
                                                        : unsentBytes() > 0;
}

bool ServerConnection::readingHeld() const
{
    return m_queue.size() + m_elsewhere >= kMaxQueuedRequests || m_queuedBytes >= kMaxQueuedBytes
        || isBehind() || m_waitingForMemory;
}

void ServerConnection::resumeReading()
{
    if (!m_waitingForMemory)
        return;
    m_waitingForMemory = false;
    resumeLater();
}

void ServerConnection::resumeLater()
{
    if (m_resumePosted)
        return;
    m_resumePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_resumePosted = false;
            readFrames();
        },
        Qt::QueuedConnection);
}

void ServerConnection::setPushTarget(std::shared_ptr<PushTarget> target)
{
    m_pushTarget = std::move(target);
    notePending();
}

void ServerConnection::notePending()
{
    if (m_pushTarget)
        m_pushTarget->behind = m_socket->bytesToWrite() > 0;
}

void ServerConnection::onBytesWritten()
{
    // A client that takes what it is sent is alive, even while its requests are held back.
    m_lastHeard.start();
    reportHeld();
    notePending();
    if (m_wasBehind && !isBehind()) {
        m_wasBehind = false;
        resumeLater();
        emit drained(this);
    }
}

void ServerConnection::onTimeout(const char *what)
{
    if (!m_open)
        return;
    if (!m_refusals || m_refusals->note(RefusalLog::Stalled))
        qCWarning(lcLocalServer).noquote() << "closing a" << QVariant::fromValue(m_kind).toString()
                                           << "connection:" << what << "in time";
    close();
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::send(const QByteArray &bytes)
{
    if (!m_open)
        return;
    writeNow(m_socket, bytes);
    if (isBehind())
        m_wasBehind = true;
    reportHeld();
    notePending();
}

void ServerConnection::send(const QVector<QByteArray> &frames)
{
    if (!m_open)
        return;
    int first = 0; // the first frame not wholly taken
    size_t offset = 0; // what the system took of it
    const qintptr descriptor = m_socket->socketDescriptor();
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() == 0
        && descriptor >= 0) {
        while (first < frames.size()) {
            std::array<iovec, kMaxFramesAWrite> parts;
            size_t count = 0;
            size_t offered = 0;
            for (int i = first; i < frames.size() && count < parts.size(); ++i, ++count) {
                const size_t skip = i == first ? offset : 0;
                parts[count].iov_base = const_cast<char *>(frames.at(i).constData()) + skip;
                parts[count].iov_len = size_t(frames.at(i).size()) - skip;
                offered += parts[count].iov_len;
            }
            msghdr message {};
            message.msg_iov = parts.data();
            message.msg_iovlen = count;
            ssize_t put;
            do {
                put = ::sendmsg(int(descriptor), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
            } while (put < 0 && errno == EINTR);
            // A full buffer or a failed connection: the socket's own path waits or reports it.
            if (put <= 0)
                break;
            for (size_t left = size_t(put); left > 0;) {
                const size_t rest = size_t(frames.at(first).size()) - offset;
                if (left < rest) {
                    offset += left;
                    break;
                }
                left -= rest;
                ++first;
                offset = 0;
            }
            if (size_t(put) < offered)
                break;
        }
    }
    if (first == frames.size())
        return;
    // What the system did not take waits in the socket's buffer, in order, for the socket to
    // write once the client takes more. The system took no more just now: asking it again for
    // each frame (a new subscriber's first batch holds thousands) would cost a call each.
    for (int i = first; i < frames.size(); ++i) {
        const QByteArray &frame = frames.at(i);
        const qint64 skip = i == first ? qint64(offset) : 0;
        m_socket->write(frame.constData() + skip, frame.size() - skip);
    }
    if (isBehind())
        m_wasBehind = true;
    reportHeld();
    notePending();
}

void ServerConnection::close()
{
    if (!m_open)
        return;
    m_socket->abort();
    // abort() reports the loss itself only for a socket that was still connected.
    if (m_open)
        onDisconnected();
}

void ServerConnection::closeForMemory()
{
    if (!m_open)
        return;
    if (!m_refusals || m_refusals->note(RefusalLog::MemoryShed))
        qCWarning(lcLocalServer).noquote()
            << "closing a" << QVariant::fromValue(m_kind).toString() << "connection holding"
            << heldBytes()
            << "bytes, the most of the client holding the most, to keep the connections within "
               "their memory budget";
    close();
}

void ServerConnection::reject(const QString &reason)
{
    if (!m_open)
        return;
    if (!m_refusals || m_refusals->note(RefusalLog::Malformed))
        qCWarning(lcLocalServer).noquote()
            << "malformed data on a" << QVariant::fromValue(m_kind).toString()
            << "connection, closing it:" << reason.left(256);
    emit malformed(this);
    close();
}

void ServerConnection::readFrames()
{
    if (!m_open)
        return;
    if (m_socket->bytesAvailable() > 0)
        m_lastHeard.start();
    try {
        fill();
    } catch (const std::exception &error) {
        // A bad length: the rest of the stream cannot be trusted.
        reject(QString::fromUtf8(error.what()));
        return;
    }
    finishReading(false);
    if (mayTakeTurn())
        emit requestWaiting(this);
}

bool ServerConnection::mayTakeTurn() const
{
    return m_open && !readingHeld() && wholeFrame() > 0;
}

quint32 ServerConnection::wholeFrame() const
{
    const int pending = m_buffer.size() - m_offset;
    if (pending < int(tars::kFrameHeaderLength))
        return 0;
    const quint32 length = tars::checkedFrameLength(m_buffer.constData() + m_offset);
    return length <= kMaxRequestLength && quint32(pending) >= length ? length : 0;
}

void ServerConnection::fill()
{
    for (;;) {
        // Every length is checked before any byte of its frame is awaited, so the buffer never
        // grows past one frame of the allowed size.
        if (m_buffer.size() - m_offset >= int(tars::kFrameHeaderLength)) {
            const quint32 length = tars::checkedFrameLength(m_buffer.constData() + m_offset);
            if (length > kMaxRequestLength)
                throw std::runtime_error(
                    QStringLiteral("frame length %1 above the request limit of %2 bytes")
                        .arg(length)
                        .arg(kMaxRequestLength)
                        .toStdString());
            // A whole request waits for its turn; the rest stays in the system's buffer.
            if (quint32(m_buffer.size() - m_offset) >= length)
                return;
        }
        if (!m_open || readingHeld() || m_socket->bytesAvailable() == 0)
            return;
        m_buffer.remove(0, m_offset);
        m_offset = 0;
        if (!readMore())
            return;
    }
}

bool ServerConnection::takeTurn()
{
    if (!mayTakeTurn())
        return false;
    try {
        const quint32 length = wholeFrame();
        const QByteArray frame
            = QByteArray::fromRawData(m_buffer.constData() + m_offset, int(length));
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength));
        // Consumed before it is handed out: whatever its answer does to the connection.
        m_offset += int(length);
        emit packetReceived(this, packet);
        if (!m_open)
            return false;
        fill();
    } catch (const std::exception &error) {
        // A bad length or an undecodable packet: the rest of the stream cannot be trusted.
        reject(QString::fromUtf8(error.what()));
        return false;
    }
    finishReading(true);
    return mayTakeTurn();
}

void ServerConnection::finishReading(bool completed)
{
    if (!m_open)
        return;
    // The room a request took goes back once it is read: a connection holds no more between
    // its requests than one that never sent any, and no more than the frame under way needs.
    if (m_offset >= m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset == 0) {
        const qint64 underWay = m_buffer.size() >= int(tars::kFrameHeaderLength)
            ? qint64(tars::checkedFrameLength(m_buffer.constData()))
            : qint64(m_buffer.size());
        if (m_buffer.capacity() > 2 * std::max(underWay, kReadBufferSize))
            m_buffer.squeeze();
    }
    reportHeld();
    // A request read late because earlier ones were still waiting here is news as well.
    if (completed)
        m_lastHeard.start();
    // Only the client's own slowness counts against a frame's deadline, not requests waiting
    // here for their turn; a client that wants more room than the others leave it has the time
    // a frame has.
    const bool started = (m_buffer.size() > m_offset && wholeFrame() == 0)
        || (m_waitingForMemory && m_socket->bytesAvailable() > 0);
    if (!started || (readingHeld() && !m_waitingForMemory))
        m_frameTimer->stop();
    else if (completed || !m_frameTimer->isActive())
        m_frameTimer->start();
}

bool ServerConnection::readMore()
{
    const qint64 arrived = std::min(m_socket->bytesAvailable(), kReadBufferSize);
    qint64 needed = m_buffer.size() + arrived;
    // A frame under way (its length checked already) gets its room at once, exactly: grown by
    // doubling, a buffer would hold up to twice a frame, and grown as its bytes come, it would be
    // moved again and again.
    if (m_buffer.size() >= int(tars::kFrameHeaderLength))
        needed = std::max<qint64>(needed, tars::checkedFrameLength(m_buffer.constData()));
    if (needed > m_buffer.capacity()) {
        if (m_memory && !m_memory->makeRoom(this, needed - m_buffer.capacity())) {
            if (m_open && (!m_refusals || m_refusals->note(RefusalLog::MemoryShed)))
                qCWarning(lcLocalServer).noquote()
                    << "holding back a" << QVariant::fromValue(m_kind).toString()
                    << "connection: its client holds the most of the connections' memory budget";
            m_waitingForMemory = m_open;
            return false;
        }
        if (!m_open)
            return false;
        m_buffer.reserve(int(needed));
    }
    const int before = m_buffer.size();
    m_buffer.resize(before + int(arrived));
    const qint64 read = m_socket->read(m_buffer.data() + before, arrived);
    m_buffer.resize(before + int(std::max<qint64>(0, read)));
    reportHeld();
    return read > 0;
}

void ServerConnection::onDisconnected()
{
    if (!m_open)
        return;
    m_open = false;
    // Given back now, not when the object goes.
    m_buffer.clear();
    m_offset = 0;
    m_queue.clear();
    m_elsewhere = 0;
    m_queuedBytes = 0;
    if (m_memory)
        m_memory->remove(this);
    m_idleTimer->stop();
    m_frameTimer->stop();
    emit closed(this);
    deleteLater();
}

} // namespace Viroz

#include "moc_serverconnection.cpp"
