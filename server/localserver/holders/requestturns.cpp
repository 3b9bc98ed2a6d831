/*
 * Round robin on two levels: a queue of holders, and one of connections within each. The
 * containers change together: a holder stands in m_holders once while its m_waiting queue has
 * connections, and m_holderOf knows just those queued.
 */
#include "localserver/holders/requestturns.h"

#include <algorithm>

namespace Viroz {

void RequestTurns::add(ServerConnection *connection, const QString &holder)
{
    if (m_holderOf.contains(connection))
        return;
    m_holderOf.insert(connection, holder);
    std::deque<ServerConnection *> &waiting = m_waiting[holder];
    // Queued only with its first connection, or the holder would get two turns a round.
    if (waiting.empty())
        m_holders.push_back(holder);
    waiting.push_back(connection);
}

void RequestTurns::remove(ServerConnection *connection)
{
    const auto found = m_holderOf.find(connection);
    if (found == m_holderOf.end())
        return;
    // Copied, as the erase destroys the value.
    const QString holder = found.value();
    m_holderOf.erase(found);
    const auto waiting = m_waiting.find(holder);
    if (waiting == m_waiting.end())
        return;
    waiting->erase(std::remove(waiting->begin(), waiting->end(), connection), waiting->end());
    if (waiting->empty()) {
        m_waiting.erase(waiting);
        m_holders.erase(std::remove(m_holders.begin(), m_holders.end(), holder), m_holders.end());
    }
}

ServerConnection *RequestTurns::take()
{
    if (m_holders.empty())
        return nullptr;
    // With a1 and a2 waiting for one holder, then b1 for another, the order is a1, b1, a2.
    const QString holder = m_holders.front();
    m_holders.pop_front();
    const auto waiting = m_waiting.find(holder);
    ServerConnection *next = waiting->front();
    waiting->pop_front();
    // Lets add() queue the connection again.
    m_holderOf.remove(next);
    // The holder's next turn comes after one of each other holder waiting.
    if (waiting->empty())
        m_waiting.erase(waiting);
    else
        m_holders.push_back(holder);
    return next;
}

} // namespace Viroz
