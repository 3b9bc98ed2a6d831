#pragma once

// The paged quote table and its header as the dragon-tiger and IPO pages embed them. Until the
// market centre's table is in the tree, a small stand-in with the same public state takes its
// place; swapping these two names (and removing the stand-in) is all the pages need.

#include "ui/discover/quoteheaderstandin.h"
#include "ui/discover/quotetablestandin.h"

namespace Viroz {

using DiscoverTable = QuoteTableStandIn;
using DiscoverTableHeader = QuoteHeaderStandIn;

} // namespace Viroz
