#pragma once

// Whether a page's refresh timer asks again: while the market trades, and at its first tick after
// the market stopped trading, for the figures it stopped at (the morning's, the close's). A closed
// market's ticks ask nothing; the open, a new day and a reconnection have the page asked again
// by others.

namespace Viroz {

class MarketHoursGate
{
public:
    // The page asked for its figures now, on a tick or not.
    void asked();
    // A tick of the page's timer: true when it is to ask.
    bool tickAsks();

private:
    bool m_tradedWhenAsked = false;
};

} // namespace Viroz
