#pragma once

#include <QtGlobal>

namespace Viroz {

// The time a holder's work took lately: each millisecond counts half as much kHalfLife
// milliseconds later, so that what a holder is charged follows its share of a thread's time over
// the last few seconds. Whoever is charged least goes next.
class RecentUsage
{
public:
    static constexpr qint64 kHalfLife = 5000;

    // The charge at clock (milliseconds of a steady clock).
    double at(qint64 clock) const;
    // Adds milliseconds of work done by clock.
    void add(qint64 clock, double milliseconds);

private:
    double m_milliseconds = 0;
    qint64 m_at = 0;
};

} // namespace Viroz
