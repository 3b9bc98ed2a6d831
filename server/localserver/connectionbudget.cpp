/*
 * Counts open client connections against a cap drawn from the soft limit of open files: take()
 * claims a place and release() returns it, both on one atomic counter without a lock.
 */
#include "localserver/connectionbudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace Viroz {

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
    // A limit of 1024 leaves 896 places; one of 100 still gives 1, and no limit gives 8192.
    return int(std::clamp<qint64>(openFileLimit - kReservedFiles, 1, kMostConnections));
}

ConnectionBudget::ConnectionBudget(int cap)
    : m_cap(std::max(1, cap))
{ }

void ConnectionBudget::setCap(int cap)
{
    m_cap = cap > 0 ? cap : capFor(openFileLimit());
}

bool ConnectionBudget::take()
{
    int held = m_inUse.load();
    // A failed exchange reloads held, so the cap is tested again and two threads cannot both take
    // the last place.
    do {
        if (held >= m_cap.load())
            return false;
    } while (!m_inUse.compare_exchange_weak(held, held + 1));
    return true;
}

void ConnectionBudget::release()
{
    m_inUse.fetch_sub(1);
}

} // namespace Viroz
