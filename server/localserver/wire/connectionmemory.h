#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <set>
#include <utility>

class QObject;

namespace Viroz {

class ServerConnection;

// What the TCP connections hold in memory together: their unfinished frames, the requests
// waiting to be built and the replies their clients have not taken yet. Each connection's part
// is bounded on its own (ServerConnection); together they stay within a budget. A connection
// that needs more once the budget is spent has the connection holding the most, of the holder
// (ConnectionBudget) holding the most, closed for it; or, when it is of that holder and would
// hold more than its connections do on average, it waits (its bytes stay in the system's
// buffers, its deadlines run on) until half the budget is free again. So a client with many
// connections filling their buffers gets no more read, and loses its largest, while a client
// holding a few bytes keeps being served.
// The connections' buffers are given back as they close. Lives on the connections' thread.
class ConnectionMemory
{
public:
    // Far above what the client's four connections hold at their busiest (a request is a few
    // kilobytes, the longest reply about a megabyte, and both are taken at once).
    static constexpr qint64 kDefaultBudget = 32 << 20;

    // context is where a budget overrun found outside a read is dealt with, from its event
    // loop; it must outlive this.
    explicit ConnectionMemory(QObject *context);
    ~ConnectionMemory();

    qint64 budget() const { return m_budget; }
    // For tests: another budget; 0 goes back to the default.
    void setBudget(qint64 bytes);
    // What the connections hold, all together.
    qint64 held() const { return m_held; }

    // connection of holder holds nothing yet.
    void add(ServerConnection *connection, const QString &holder);
    // connection is closed: what it held is given back.
    void remove(ServerConnection *connection);
    // connection holds bytes now. Beyond the budget, the largest holders' largest connections
    // are closed from the event loop.
    void update(ServerConnection *connection, qint64 bytes);
    // Closes the largest holders' largest connections until connection may hold bytes more
    // within the budget; false when connection is to wait instead (resumeReading() ends the
    // wait). Only from the event loop's own calls (a connection reading), never inside a loop
    // over the connections.
    bool makeRoom(ServerConnection *connection, qint64 bytes);

private:
    struct Entry
    {
        QString holder;
        qint64 bytes = 0;
    };

    // Closes connections until extra bytes more for spare (when given) fit; false when spare is
    // to wait, or when nothing more can be closed.
    bool shed(qint64 extra, ServerConnection *spare);
    // The connection holding the most of the holder holding the most; null when none holds
    // anything.
    ServerConnection *largest() const;
    void scheduleShed();
    void scheduleResume();

    QObject *m_context;
    qint64 m_budget = kDefaultBudget;
    qint64 m_held = 0;
    QHash<ServerConnection *, Entry> m_connections;
    QHash<QString, qint64> m_byHolder;
    // Each holder's connections that hold anything, by what they hold: the largest is found
    // without going through thousands of them.
    QHash<QString, std::set<std::pair<qint64, ServerConnection *>>> m_bySize;
    QHash<QString, int> m_count; // connections by holder
    QSet<ServerConnection *> m_waiting; // for room to read
    bool m_shedScheduled = false;
    bool m_resumeScheduled = false;
};

} // namespace Viroz
