/*
 * Folds all past work into one decaying sum: 100 ms added at clock 0 charge 50 at 5000.
 */
#include "localserver/holders/recentusage.h"

#include <cmath>

namespace Viroz {

double RecentUsage::at(qint64 clock) const
{
    return m_milliseconds * std::exp2(-double(clock - m_at) / double(kHalfLife));
}

void RecentUsage::add(qint64 clock, double milliseconds)
{
    m_milliseconds = at(clock) + milliseconds;
    m_at = clock;
}

} // namespace Viroz
