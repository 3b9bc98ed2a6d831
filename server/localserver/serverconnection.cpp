#include "localserver/serverconnection.h"

#include "core/socketwrite.h"
#include "localserver/serverlogging.h"
#include "tars/mapprotolite.h"

#include <QTcpSocket>

#include <exception>

namespace Viroz {

ServerConnection::ServerConnection(
    LocalServer::Connection kind, QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_socket(socket)
{
    m_socket->setParent(this);
    // Replies go out one frame at a time: without this, every reply after the first of several
    // in flight would wait for the client's delayed acknowledgement.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerConnection::onDisconnected);
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::send(const QByteArray &bytes)
{
    if (m_open)
        writeNow(m_socket, bytes);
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

void ServerConnection::reject(const QString &reason)
{
    if (!m_open)
        return;
    qCWarning(lcLocalServer).noquote()
        << "malformed data on a" << QVariant::fromValue(m_kind).toString()
        << "connection, closing it:" << reason;
    emit malformed(this);
    close();
}

void ServerConnection::readFrames()
{
    if (!m_open)
        return;
    m_buffer.append(m_socket->readAll());
    int offset = 0;
    try {
        // Every length is checked before any byte of its frame is awaited, so the buffer never
        // grows past one frame of the allowed size.
        while (m_open && m_buffer.size() - offset >= int(tars::kFrameHeaderLength)) {
            const quint32 length = tars::checkedFrameLength(m_buffer.constData() + offset);
            if (quint32(m_buffer.size() - offset) < length)
                break;
            const QByteArray frame
                = QByteArray::fromRawData(m_buffer.constData() + offset, int(length));
            offset += int(length);
            tars::MapProtoLite packet;
            packet.decode(frame, int(tars::kFrameHeaderLength));
            emit packetReceived(this, packet);
        }
    } catch (const std::exception &error) {
        // A bad length or an undecodable packet: the rest of the stream cannot be trusted.
        reject(QString::fromUtf8(error.what()));
        return;
    }
    if (m_open)
        m_buffer.remove(0, offset);
}

void ServerConnection::onDisconnected()
{
    if (!m_open)
        return;
    m_open = false;
    m_buffer.clear();
    emit closed(this);
    deleteLater();
}

} // namespace Viroz

#include "moc_serverconnection.cpp"
