#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

// Connections to a port on loopback that send one request again and again, as fast as the server
// takes them, and never read a reply, as a broken or hostile client's: the system holds as little
// as it can for them. A thread of its own writes, until this goes.
class NeverReadingFlood
{
public:
    NeverReadingFlood(quint16 port, int connections, const QByteArray &request)
        : m_request(request)
    {
        for (int i = 0; i < connections; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                continue;
            int small = 4096;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
                ::close(fd);
                continue;
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            m_sockets.push_back({ fd, 0, false });
        }
        m_thread = std::thread([this] { run(); });
    }
    ~NeverReadingFlood()
    {
        m_ending = true;
        m_thread.join();
        for (const Socket &socket : m_sockets)
            ::close(socket.fd);
    }
    NeverReadingFlood(const NeverReadingFlood &) = delete;
    NeverReadingFlood &operator=(const NeverReadingFlood &) = delete;

    int connections() const { return int(m_sockets.size()); }
    // Requests written whole so far, all connections together.
    qint64 sent() const { return m_sent.load(); }

private:
    struct Socket
    {
        int fd;
        int offset; // into the request under way
        bool closed;
    };

    void run()
    {
        std::vector<pollfd> polled(m_sockets.size());
        while (!m_ending) {
            for (size_t i = 0; i < m_sockets.size(); ++i)
                polled[i] = { m_sockets[i].closed ? -1 : m_sockets[i].fd, POLLOUT, 0 };
            if (::poll(polled.data(), polled.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < m_sockets.size(); ++i) {
                Socket &socket = m_sockets[i];
                // Closed by the server: nothing more to send on it.
                if (polled[i].revents & (POLLERR | POLLHUP)) {
                    socket.closed = true;
                    continue;
                }
                if (!(polled[i].revents & POLLOUT))
                    continue;
                const ssize_t put = ::send(socket.fd, m_request.constData() + socket.offset,
                    size_t(m_request.size() - socket.offset), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put <= 0)
                    continue;
                socket.offset += int(put);
                if (socket.offset == m_request.size()) {
                    socket.offset = 0;
                    ++m_sent;
                }
            }
        }
    }

    const QByteArray m_request;
    std::vector<Socket> m_sockets;
    std::atomic<bool> m_ending { false };
    std::atomic<qint64> m_sent { 0 };
    std::thread m_thread;
};
