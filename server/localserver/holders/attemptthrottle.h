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
    // Counts a failure at now.
    void fail(qint64 now);
    bool isClear() const { return m_failures == 0; }

    // Slow checks (a password's digest) are counted apart while under way: only a wrong answer
    // counts as a failure, once it is known, so that a right one being checked slows nobody
    // down; and no more checks are under way at once than wrong answers may still come without
    // a wait, so that guesses sent together are not all checked before the first is counted.
    // Whether a check may start at now: false when it is too soon (waitSeconds()) or while the
    // checks under way are to be answered first.
    bool mayStart(qint64 now) const;
    void start() { ++m_checking; }
    // A check started is answered: a wrong answer is a failure at now, a right one starts the
    // count again.
    void finish(bool wrong, qint64 now);
    // Nothing counted and nothing under way.
    bool isIdle() const { return m_failures == 0 && m_checking == 0; }

private:
    int m_failures = 0;
    int m_checking = 0;
    qint64 m_nextAllowed = 0;
};

} // namespace Viroz
