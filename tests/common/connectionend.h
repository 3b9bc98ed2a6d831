#pragma once

// This process's end of a loopback TCP connection, found among its open descriptors: a test whose
// client and server run in-process reads the options either end was given. And a port to which a
// connection is refused.

#include <QDir>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Testing {

// This process's end of a TCP connection from port local to port peer (the in-process server's
// end of a client's connection, or the client's end of its connection to the server), -1 when
// none is open. Port 0 stands for any.
inline int connectionEnd(quint16 local, quint16 peer)
{
    const QStringList descriptors
        = QDir(QStringLiteral("/proc/self/fd"))
              .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &descriptor : descriptors) {
        const int fd = descriptor.toInt();
        sockaddr_in ours {};
        sockaddr_in theirs {};
        socklen_t length = sizeof ours;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&ours), &length) != 0
            || ours.sin_family != AF_INET || (local != 0 && ntohs(ours.sin_port) != local))
            continue;
        length = sizeof theirs;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&theirs), &length) == 0
            && (peer == 0 || ntohs(theirs.sin_port) == peer))
            return fd;
    }
    return -1;
}

// A port nobody listens on: refused at once on loopback. 0 when none could be found.
inline quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace Testing
