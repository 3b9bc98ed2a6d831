#include "localserver/wire/connectionmemory.h"

#include "localserver/wire/serverconnection.h"

#include <QObject>

#include <utility>

namespace Viroz {

ConnectionMemory::ConnectionMemory(QObject *context)
    : m_context(context)
{ }

ConnectionMemory::~ConnectionMemory() = default;

void ConnectionMemory::setBudget(qint64 bytes)
{
    m_budget = bytes > 0 ? bytes : kDefaultBudget;
    if (m_held > m_budget)
        scheduleShed();
}

void ConnectionMemory::add(ServerConnection *connection, const QString &holder)
{
    if (m_connections.contains(connection))
        return;
    m_connections.insert(connection, Entry { holder, 0 });
    ++m_count[holder];
}

void ConnectionMemory::remove(ServerConnection *connection)
{
    const auto found = m_connections.find(connection);
    if (found == m_connections.end())
        return;
    update(connection, 0);
    m_waiting.remove(connection);
    const auto count = m_count.find(found->holder);
    if (count != m_count.end() && --*count <= 0)
        m_count.erase(count);
    m_connections.erase(found);
}

void ConnectionMemory::update(ServerConnection *connection, qint64 bytes)
{
    const auto found = m_connections.find(connection);
    if (found == m_connections.end())
        return;
    const qint64 change = bytes - found->bytes;
    if (change == 0)
        return;
    std::set<std::pair<qint64, ServerConnection *>> &bySize = m_bySize[found->holder];
    bySize.erase({ found->bytes, connection });
    if (bytes > 0)
        bySize.insert({ bytes, connection });
    if (bySize.empty())
        m_bySize.remove(found->holder);
    found->bytes = bytes;
    m_held += change;
    qint64 &byHolder = m_byHolder[found->holder];
    byHolder += change;
    if (byHolder <= 0)
        m_byHolder.remove(found->holder);
    if (change < 0) {
        if (!m_waiting.isEmpty() && m_held <= m_budget / 2)
            scheduleResume();
    } else if (m_held > m_budget) {
        scheduleShed();
    }
}

bool ConnectionMemory::makeRoom(ServerConnection *connection, qint64 bytes)
{
    if (m_held + bytes <= m_budget || shed(bytes, connection))
        return true;
    if (m_connections.contains(connection))
        m_waiting.insert(connection);
    return false;
}

bool ConnectionMemory::shed(qint64 extra, ServerConnection *spare)
{
    while (m_held + extra > m_budget) {
        ServerConnection *victim = largest();
        if (!victim)
            return false;
        // The one asking goes itself when it is of that holder and would hold more than its
        // connections do on average: a client filling many connections loses each as it grows,
        // rather than having the server read what it sends only to throw it away, while its
        // small requests (another client of the same user, a sign-in) are still read.
        const auto asking = m_connections.constFind(spare);
        const QString &holder = m_connections.value(victim).holder;
        if (victim == spare
            || (asking != m_connections.cend() && asking->holder == holder
                && asking->bytes + extra > m_byHolder.value(holder) / m_count.value(holder, 1)))
            return false;
        victim->closeForMemory();
        // Closed connections leave on their own; one that did not is let go here.
        remove(victim);
    }
    return true;
}

ServerConnection *ConnectionMemory::largest() const
{
    QString holder;
    qint64 most = 0;
    for (auto it = m_byHolder.cbegin(); it != m_byHolder.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            holder = it.key();
        }
    }
    const auto held = m_bySize.constFind(holder);
    return held == m_bySize.cend() || held->empty() ? nullptr : held->crbegin()->second;
}

void ConnectionMemory::scheduleShed()
{
    if (m_shedScheduled)
        return;
    m_shedScheduled = true;
    // Not here: a reply being sent may be one of a loop over the connections.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_shedScheduled = false;
            shed(0, nullptr);
        },
        Qt::QueuedConnection);
}

void ConnectionMemory::scheduleResume()
{
    if (m_resumeScheduled)
        return;
    m_resumeScheduled = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_resumeScheduled = false;
            const QSet<ServerConnection *> waiting = std::exchange(m_waiting, {});
            for (ServerConnection *connection : waiting)
                connection->resumeReading();
        },
        Qt::QueuedConnection);
}

} // namespace Viroz
