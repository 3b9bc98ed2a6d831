#pragma once

// The CPU time of a set of threads, read in laps. A thread waiting to be woken or to get a core
// counts nothing, so that a figure taken by it follows the work done rather than the machine's
// load; a benchmark feeds the laps to SetIterationTime under UseManualTime, and the reporter's
// ratios compare CPU time on both sides.

#include <time.h>

#include <algorithm>
#include <vector>

class CpuClock
{
public:
    explicit CpuClock(const std::vector<clockid_t> &clocks)
        : m_clocks(clocks)
    {
        if (!m_clocks.empty())
            m_last = now();
    }

    bool isValid() const { return m_last >= 0; }

    // Seconds of CPU time since the last lap, or since the clock was made.
    double lap()
    {
        const double at = now();
        const double seconds = at - m_last;
        m_last = at;
        return std::max(0.0, seconds);
    }

private:
    double now() const
    {
        double total = 0;
        for (const clockid_t clock : m_clocks) {
            timespec time {};
            if (clock_gettime(clock, &time) != 0)
                return -1;
            total += double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
        }
        return total;
    }

    std::vector<clockid_t> m_clocks;
    double m_last = -1;
};
