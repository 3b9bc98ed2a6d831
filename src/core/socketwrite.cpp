#include "core/socketwrite.h"

#include <QAbstractSocket>

#include <sys/socket.h>

#include <cerrno>

namespace Viroz {

void writeNow(QAbstractSocket *socket, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    qint64 sent = 0;
    const qintptr descriptor = socket->socketDescriptor();
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0
        && descriptor >= 0) {
        ssize_t put;
        do {
            put = ::send(int(descriptor), bytes.constData(), size_t(bytes.size()),
                MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (put < 0 && errno == EINTR);
        // A full buffer or a failed connection: the socket's own path waits or reports it.
        sent = put > 0 ? put : 0;
    }
    if (sent < bytes.size()) {
        socket->write(bytes.constData() + sent, bytes.size() - sent);
        socket->flush();
    }
}

} // namespace Viroz
