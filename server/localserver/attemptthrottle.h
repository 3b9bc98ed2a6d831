#pragma once

#include <QtGlobal>

namespace Viroz {

// Failed attempts in a row at one secret (a password at one sign-in path, the SMS code of one
// phone number). The first few cost nothing; each further one makes the next attempt wait twice
// as long as the one before, up to a cap, so that guessing is slow while the owner, whoever
// else guesses, is never kept out for longer than the cap. A success starts again.
class AttemptThrottle
{
public:
    static constexpr int kFreeFailures = 4;
    static constexpr int kMaxWaitSeconds = 60;

    // Seconds until the next attempt is heard at now (seconds since the epoch); 0 when it may
    // be made now.
    int waitSeconds(qint64 now) const;
    // Counts a failure at now. Counted before a slow check as well, so that attempts made
    // meanwhile wait for their turn rather than all being checked at once.
    void fail(qint64 now);
    bool isClear() const { return m_failures == 0; }

private:
    int m_failures = 0;
    qint64 m_nextAllowed = 0;
};

} // namespace Viroz
