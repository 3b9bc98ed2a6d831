#pragma once

// The rankings of tag kinds shared by the comparator families of the quote, plate and strategy
// tables. A tag is its kind k (0: no tag) and the number n drawn beside it. Trend kinds: 1 and 20
// up, 30 down; medium- and long-term kinds 4, 6, 40, 41 and 5; signal kinds 52 (buy) and 53
// (sell). None of these is a strict weak ordering: sort with boundedStableSort.

#include "domain/longshorttag.h"

namespace Viroz {
namespace TagOrder {

// Untagged first, then kinds other than 1, 20 and 30, then 30, 20, 1; each kind by number
// falling.
bool shortTrendAsc(int ka, int na, int kb, int nb);
// Untagged first, then 1, 20, 30, then the other kinds; each kind by number rising.
bool shortTrendDesc(int ka, int na, int kb, int nb);
// Untagged first, then kinds outside {4, 6, 40, 41} other than 5, then 5, 41, 40, 6, 4; each
// kind by number falling.
bool longTrendAsc(int ka, int na, int kb, int nb);
// 4, 6, 40, 41, then 5, then the other kinds, each by number rising; untagged last.
bool longTrendDesc(int ka, int na, int kb, int nb);
// Rows without a signal first, then sell (53), then buy (52), each by number rising.
bool signalAsc(int ka, int na, int kb, int nb);
// Buy, then sell, each by number falling; rows without a signal last.
bool signalDesc(int ka, int na, int kb, int nb);
// The ranking of the kinds alone, for callers with their own rule for equal kinds.
bool shortTrendKindAsc(int ka, int kb);
bool longTrendKindAsc(int ka, int kb);
// One of the orders above applied to two tags.
bool byTag(bool (*order)(int, int, int, int), const LongShortTag &a, const LongShortTag &b);

} // namespace TagOrder
} // namespace Viroz
