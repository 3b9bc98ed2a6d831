#pragma once

// The one scale of hot-money figures, shared by the K-line and the intraday hot-money panes: a
// figure is shown as figure × 2 / (shares per hand × circulating shares in units of 10,000
// shares), both factors from the pane's quote snapshot.

#include "model/secquotemodel.h"

namespace Viroz {

// The divisor of the scale; 0 while the snapshot lacks either factor.
inline double hotMoneyBase(const SecQuoteModel &quote)
{
    return double(quote.lotSize) * double(quote.circShares);
}

inline double hotMoneyScaled(double figure, double base)
{
    return figure * 2 / base;
}

} // namespace Viroz
