/*
 * Remembers whether the market traded at the last request or tick, so one more tick asks after
 * trading stops.
 */
#include "core/markethoursgate.h"

#include "core/marketclock.h"

namespace Viroz {

void MarketHoursGate::asked()
{
    m_tradedWhenAsked = MarketClock::trading();
}

bool MarketHoursGate::tickAsks()
{
    const bool trading = MarketClock::trading();
    const bool asks = trading || m_tradedWhenAsked;
    m_tradedWhenAsked = trading;
    return asks;
}

} // namespace Viroz
