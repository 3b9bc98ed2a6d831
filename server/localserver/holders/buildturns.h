#pragma once

#include "localserver/holders/recentusage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace Viroz {

// Whose request the reply builders take next, on the TCP side as on the HTTP side. Each holder
// (the client's machine user, as the connection budget tells them apart) and each connection is
// charged the time its builds take, halved every few seconds, and the builders go to the holder
// that has had the least of them lately, and within it to the connection that has: a client
// whose requests take long waits behind those of the others, not they behind it. A holder
// already building a request leaves the last free builder to the other holders while any of
// them is connected, so that none of them waits for a build of another's, however long it runs;
// and no holder takes more than its share of the builders at once. Connections are told apart
// by their addresses. Used on one thread.
class BuildTurns
{
public:
    // builders: the builds at once; perHolder: the most of them one holder's (all when 0).
    explicit BuildTurns(int builders, int perHolder = 0);

    // A connection that sends requests to be built came, of holder, or went.
    void opened(const void *connection, const QString &holder);
    void closed(const void *connection);

    // The connection to build a request of next, of those with one waiting; null when none may
    // take a builder now. building: the builds under way.
    template<typename Connection>
    Connection *next(const QList<Connection *> &waiting, int building) const
    {
        const int chosen = choose(
            int(waiting.size()), [&waiting](int i) -> const void * { return waiting.at(i); },
            building);
        return chosen < 0 ? nullptr : waiting.at(chosen);
    }
    // A build for connection starts; the holder it is charged to.
    QString started(const void *connection);
    // The holder of connection; empty for one that is not open.
    QString holderOf(const void *connection) const;
    // A build that started for connection, charged to holder, took milliseconds.
    void finished(const void *connection, const QString &holder, qint64 milliseconds);

private:
    struct Holder
    {
        int connections = 0;
        int building = 0;
        RecentUsage usage; // of building
    };
    struct Connection
    {
        QString holder;
        RecentUsage usage;
        quint64 lastStart = 0; // the order of its last build's start
    };
    // The index of the connection to build for next of count waiting ones (at(i) the i-th); -1
    // when none may.
    int choose(int count, const std::function<const void *(int)> &at, int building) const;
    void forgetIfIdle(const QString &holder);

    const int m_builders;
    const int m_perHolder;
    QElapsedTimer m_clock;
    quint64 m_starts = 0;
    QHash<QString, Holder> m_holders;
    QHash<const void *, Connection> m_connections;
};

} // namespace Viroz
