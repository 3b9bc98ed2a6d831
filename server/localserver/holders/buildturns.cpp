/*
 * Ranks waiting connections by the build time lately charged to their holder, then to themselves.
 * A connection must be registered with opened() before choose() or started() takes notice of it.
 * The holder started() returns is handed back to finished(), so the time is still charged if the
 * connection closes during the build.
 */
#include "localserver/holders/buildturns.h"

#include <tuple>

namespace Viroz {

BuildTurns::BuildTurns(int builders, int perHolder)
    : m_builders(builders)
    , m_perHolder(perHolder > 0 ? perHolder : builders)
{
    m_clock.start();
}

void BuildTurns::opened(const void *connection, const QString &holder)
{
    Connection &entry = m_connections[connection];
    entry.holder = holder;
    ++m_holders[holder].connections;
}

void BuildTurns::closed(const void *connection)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    // Copied, since erase() destroys the entry it comes from.
    const QString holder = it->holder;
    m_connections.erase(it);
    const auto owner = m_holders.find(holder);
    if (owner != m_holders.end())
        --owner->connections;
    forgetIfIdle(holder);
}

int BuildTurns::choose(int count, const std::function<const void *(int)> &at, int building) const
{
    if (building >= m_builders)
        return -1;
    const bool lastBuilder = m_builders - building == 1;
    const qint64 clock = m_clock.elapsed();
    int chosen = -1;
    std::tuple<double, double, quint64> best;
    for (int i = 0; i < count; ++i) {
        const auto entry = m_connections.constFind(at(i));
        if (entry == m_connections.constEnd())
            continue;
        const Holder holder = m_holders.value(entry->holder);
        // With 4 builders and 3 busy, a holder already building is passed over while another
        // holder has an entry; alone, it may take the last one.
        if (holder.building >= m_perHolder
            || (lastBuilder && holder.building > 0 && m_holders.size() > 1))
            continue;
        const std::tuple<double, double, quint64> rank(
            holder.usage.at(clock), entry->usage.at(clock), entry->lastStart);
        // Compared in order: the holder's usage, the connection's, then the older start, so
        // connections equal in usage take turns.
        if (chosen < 0 || rank < best) {
            chosen = i;
            best = rank;
        }
    }
    return chosen;
}

QString BuildTurns::started(const void *connection)
{
    const auto entry = m_connections.find(connection);
    if (entry == m_connections.end())
        return QString();
    entry->lastStart = ++m_starts;
    ++m_holders[entry->holder].building;
    return entry->holder;
}

QString BuildTurns::holderOf(const void *connection) const
{
    return m_connections.value(connection).holder;
}

void BuildTurns::finished(const void *connection, const QString &holder, qint64 milliseconds)
{
    const qint64 clock = m_clock.elapsed();
    const auto owner = m_holders.find(holder);
    if (owner != m_holders.end()) {
        --owner->building;
        owner->usage.add(clock, double(milliseconds));
    }
    const auto entry = m_connections.find(connection);
    // The address may by now belong to a later connection of another holder, which must not be
    // charged.
    if (entry != m_connections.end() && entry->holder == holder)
        entry->usage.add(clock, double(milliseconds));
    forgetIfIdle(holder);
}

void BuildTurns::forgetIfIdle(const QString &holder)
{
    const auto owner = m_holders.find(holder);
    // A build under way keeps the entry after the last connection closes, so finished() still
    // finds it.
    if (owner != m_holders.end() && owner->connections <= 0 && owner->building <= 0)
        m_holders.erase(owner);
}

} // namespace Viroz
