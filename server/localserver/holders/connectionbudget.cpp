#include "localserver/holders/connectionbudget.h"

#include <QHostAddress>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace Viroz {

namespace {

qint64 steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isLoopback(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The user that owns the loopback socket at the other end of a connection, from the kernel's
// socket table (the query `ss` makes, for one socket); -1 when it cannot be told. Only a socket
// still connected and still a file of some process names its user: the kernel reports one that
// its process has closed (left to finish on its own, or in TIME-WAIT) as root's, inode 0,
// whoever opened it, so a client that sends and closes at once would be charged to root.
qint64 peerUser(const sockaddr_storage &peer, const sockaddr_storage &local)
{
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query {};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST;
    query.request.sdiag_family = peer.ss_family;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = 1u << TCP_ESTABLISHED;
    // The peer's socket: its own end is the peer's address, its other end ours.
    inet_diag_sockid &id = query.request.id;
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (peer.ss_family == AF_INET) {
        const auto *from = reinterpret_cast<const sockaddr_in *>(&peer);
        const auto *to = reinterpret_cast<const sockaddr_in *>(&local);
        id.idiag_sport = from->sin_port;
        id.idiag_dport = to->sin_port;
        std::memcpy(id.idiag_src, &from->sin_addr, sizeof from->sin_addr);
        std::memcpy(id.idiag_dst, &to->sin_addr, sizeof to->sin_addr);
    } else {
        const auto *from = reinterpret_cast<const sockaddr_in6 *>(&peer);
        const auto *to = reinterpret_cast<const sockaddr_in6 *>(&local);
        id.idiag_sport = from->sin6_port;
        id.idiag_dport = to->sin6_port;
        std::memcpy(id.idiag_src, &from->sin6_addr, sizeof from->sin6_addr);
        std::memcpy(id.idiag_dst, &to->sin6_addr, sizeof to->sin6_addr);
    }

    const int netlink = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink < 0)
        return -1;
    // The kernel answers at once; a wait would hold up an accepting thread.
    const timeval patience { 0, 100000 };
    ::setsockopt(netlink, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    qint64 user = -1;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(
            netlink, &query, sizeof query, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        == ssize_t(sizeof query)) {
        alignas(nlmsghdr) char answer[1024];
        ssize_t length;
        do {
            length = ::recv(netlink, answer, sizeof answer, 0);
        } while (length < 0 && errno == EINTR);
        for (auto *message = reinterpret_cast<nlmsghdr *>(answer);
             length > 0 && NLMSG_OK(message, size_t(length)) && user < 0;
             message = NLMSG_NEXT(message, length)) {
            if (message->nlmsg_type != SOCK_DIAG_BY_FAMILY
                || message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                break;
            // The lookup of one socket answers whatever it finds at that address, whatever its
            // state: a listener on the peer's port, say, once the peer's socket is gone.
            const auto *socket = static_cast<const inet_diag_msg *>(NLMSG_DATA(message));
            if (socket->idiag_state != TCP_ESTABLISHED || socket->idiag_inode == 0)
                break;
            user = socket->idiag_uid;
        }
    }
    ::close(netlink);
    return user;
}

} // namespace

ConnectionBudget &ConnectionBudget::process()
{
    static ConnectionBudget budget(capFor(openFileLimit()));
    return budget;
}

qint64 ConnectionBudget::openFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<qint64>::max();
    return qint64(limit.rlim_cur);
}

qint64 ConnectionBudget::raiseOpenFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const qint64 now = openFileLimit();
    process().setCap(0);
    return now;
}

int ConnectionBudget::capFor(qint64 openFileLimit)
{
    return int(std::clamp<qint64>(openFileLimit - kReservedFiles, 1, kMostConnections));
}

QString ConnectionBudget::peerHolder(qintptr socketDescriptor)
{
    sockaddr_storage peer {};
    sockaddr_storage local {};
    socklen_t peerLength = sizeof peer;
    socklen_t localLength = sizeof local;
    const int socket = int(socketDescriptor);
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localLength) != 0
        || (peer.ss_family != AF_INET && peer.ss_family != AF_INET6)
        || peer.ss_family != local.ss_family)
        return unknownUser();
    if (isLoopback(peer)) {
        // Every local user shares loopback's addresses, and picks from 127.0.0.0/8 at will.
        const qint64 user = peerUser(peer, local);
        return user >= 0 ? QStringLiteral("user %1").arg(user) : unknownUser();
    }
    return QStringLiteral("address %1").arg(peerAddress(socketDescriptor));
}

QString ConnectionBudget::unknownUser()
{
    return QStringLiteral("user unknown");
}

QString ConnectionBudget::peerAddress(qintptr socketDescriptor)
{
    sockaddr_storage peer {};
    socklen_t length = sizeof peer;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return QString();
    return QHostAddress(reinterpret_cast<const sockaddr *>(&peer)).toString();
}

ConnectionBudget::ConnectionBudget(int cap)
    : m_cap(std::max(1, cap))
{ }

void ConnectionBudget::setCap(int cap)
{
    m_cap = cap > 0 ? cap : capFor(openFileLimit());
}

int ConnectionBudget::holderCap() const
{
    // An eighth stays for the others.
    const int all = m_cap.load();
    return std::max(1, all - all / 8);
}

int ConnectionBudget::inUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open + m_closing;
}

QString ConnectionBudget::holderOf(qintptr socketDescriptor) const
{
    HolderLookup lookup;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lookup = m_lookup;
    }
    return lookup ? lookup(socketDescriptor) : peerHolder(socketDescriptor);
}

void ConnectionBudget::setHolderLookup(HolderLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookup = std::move(lookup);
}

ConnectionBudget::Place ConnectionBudget::take(const QString &holder, Closer close)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool full
        = m_held.value(holder) >= holderCap() || (m_open >= m_cap.load() && !makeRoomFor(holder));
    if (full && !makeRoomWithin(holder))
        return 0;
    const Place place = ++m_lastPlace;
    m_places.insert(place, Entry { holder, steadyMilliseconds(), std::move(close), false });
    ++m_held[holder];
    ++m_open;
    return place;
}

bool ConnectionBudget::makeRoomFor(const QString &newcomer)
{
    if (m_closing >= kMostClosing)
        return false;
    QString largest;
    int most = 0;
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            largest = it.key();
        }
    }
    // The newcomer would hold fewer than the largest holder after the swap: a holder never
    // takes from one it already matches, so places do not change hands back and forth.
    if (largest == newcomer || m_held.value(newcomer) + 1 >= most)
        return false;
    return closeLongestIdle(largest, std::numeric_limits<Place>::max());
}

bool ConnectionBudget::makeRoomWithin(const QString &holder)
{
    if (m_closing >= kMostClosing || m_held.value(holder) <= kNewestKept)
        return false;
    // Places are numbered as they are taken: past the kNewestKept highest of the holder's, the
    // rest may go.
    std::vector<Place> own;
    own.reserve(size_t(m_held.value(holder)));
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        if (!it->closing && it->holder == holder)
            own.push_back(it.key());
    }
    if (own.size() <= size_t(kNewestKept))
        return false;
    std::nth_element(own.begin(), own.begin() + kNewestKept, own.end(), std::greater<Place>());
    return closeLongestIdle(holder, own.at(kNewestKept));
}

bool ConnectionBudget::closeLongestIdle(const QString &holder, Place newestAllowed)
{
    // Of those idle as long, the oldest place.
    auto victim = m_places.end();
    for (auto it = m_places.begin(); it != m_places.end(); ++it) {
        if (it->closing || it->holder != holder || it.key() > newestAllowed)
            continue;
        if (victim == m_places.end() || it->lastActive < victim->lastActive
            || (it->lastActive == victim->lastActive && it.key() < victim.key()))
            victim = it;
    }
    if (victim == m_places.end())
        return false;
    closeForRoom(victim);
    return true;
}

void ConnectionBudget::closeForRoom(QHash<Place, Entry>::iterator victim)
{
    victim->closing = true;
    if (--m_held[victim->holder] == 0)
        m_held.remove(victim->holder);
    --m_open;
    ++m_closing;
    if (victim->close)
        victim->close(victim.key());
}

void ConnectionBudget::touch(Place place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_places.find(place);
    if (found != m_places.end())
        found->lastActive = steadyMilliseconds();
}

void ConnectionBudget::release(Place place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_places.find(place);
    if (found == m_places.end())
        return;
    if (found->closing) {
        --m_closing;
    } else {
        if (--m_held[found->holder] == 0)
            m_held.remove(found->holder);
        --m_open;
    }
    m_places.erase(found);
}

} // namespace Viroz
