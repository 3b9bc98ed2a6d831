#include "localserver/holders/attemptthrottle.h"

#include <algorithm>

namespace Viroz {

int AttemptThrottle::waitSeconds(qint64 now) const
{
    return int(std::max<qint64>(0, m_nextAllowed - now));
}

void AttemptThrottle::fail(qint64 now)
{
    ++m_failures;
    const int steps = m_failures - kFreeFailures;
    if (steps < 0)
        return;
    // 1, 2, 4, ... seconds: the shift stays far below the width of int.
    const int wait = steps >= 6 ? kMaxWaitSeconds : std::min(kMaxWaitSeconds, 1 << steps);
    m_nextAllowed = now + wait;
}

bool AttemptThrottle::mayStart(qint64 now) const
{
    if (waitSeconds(now) > 0)
        return false;
    // Past the free ones, each answer decides how long the next attempt waits: one at a time.
    return m_failures < kFreeFailures ? m_failures + m_checking < kFreeFailures : m_checking == 0;
}

void AttemptThrottle::finish(bool wrong, qint64 now)
{
    m_checking = std::max(0, m_checking - 1);
    if (wrong) {
        fail(now);
    } else {
        m_failures = 0;
        m_nextAllowed = 0;
    }
}

} // namespace Viroz
