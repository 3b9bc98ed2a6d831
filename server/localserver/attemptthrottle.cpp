#include "localserver/attemptthrottle.h"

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

} // namespace Viroz
