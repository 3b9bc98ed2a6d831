#pragma once

#include <QHash>
#include <QString>

#include <deque>

namespace Viroz {

class ServerConnection;

// Whose next request the connections' thread hands out: holders (the clients' machine users, as
// the connection budget tells them apart) by turns, and within each holder its connections by
// turns, one request a turn. So a request waits for at most one turn of each of its holder's
// other connections, with one turn of each other holder between two of its holder's, however many
// requests they have sent ahead of it. Used on one thread.
class RequestTurns
{
public:
    // connection, of holder, has a request waiting; nothing when it is waiting already.
    void add(ServerConnection *connection, const QString &holder);
    // connection waits no more (it closed).
    void remove(ServerConnection *connection);
    // The connection whose turn it is, which leaves the turns (add() it again while it has
    // more); null when none waits.
    ServerConnection *take();
    bool isEmpty() const { return m_holders.empty(); }

private:
    std::deque<QString> m_holders; // each with connections waiting, in the order of their turns
    QHash<QString, std::deque<ServerConnection *>> m_waiting; // by holder, in turn order
    QHash<ServerConnection *, QString> m_holderOf; // of those waiting
};

} // namespace Viroz
