#pragma once

#include "localserver/recentusage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

namespace Viroz {

class ServerConnection;

// Whose request the reply builders take next. Each holder (the client's machine user, as the
// connection budget tells them apart) and each connection is charged the time its builds take,
// halved every few seconds, and the builders go to the holder that has had the least of them
// lately, and within it to the connection that has: a client whose requests take long waits
// behind those of the others, not they behind it. A holder already building a request leaves
// the last free builder to the other holders while any of them is connected, so that none of
// them waits for a build of another's, however long it runs. Used on one thread.
class BuildTurns
{
public:
    explicit BuildTurns(int builders);

    // A connection that sends requests to be built came, of holder, or went.
    void opened(const ServerConnection *connection, const QString &holder);
    void closed(const ServerConnection *connection);

    // The connection to build a request of next, of those with one waiting; null when none may
    // take a builder now. building: the builds under way.
    ServerConnection *next(const QList<ServerConnection *> &waiting, int building) const;
    // A build for connection starts; the holder it is charged to.
    QString started(const ServerConnection *connection);
    // A build that started for connection, charged to holder, took milliseconds.
    void finished(const ServerConnection *connection, const QString &holder, qint64 milliseconds);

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

    void forgetIfIdle(const QString &holder);

    const int m_builders;
    QElapsedTimer m_clock;
    quint64 m_starts = 0;
    QHash<QString, Holder> m_holders;
    QHash<const ServerConnection *, Connection> m_connections;
};

} // namespace Viroz
