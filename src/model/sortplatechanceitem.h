#pragma once

#include "domain/platechance.h"
#include "model/platechancesortkeys.h"

namespace Viroz {

// Less-than functions over ProPlateChanceItem rows of the plate-opportunity table, one ascending
// and one descending member per key. The tag orders are not transitive across all kinds and the
// name order is not transitive across all kinds: sort with boundedStableSort.
class SortPlateChanceItem : public PlateChanceSortKeys<ProPlateChanceItem>
{
public:
    using Row = ProPlateChanceItem;

    static bool _sortByCPSigAsc(const Row &a, const Row &b);
    static bool _sortByCPSigDesc(const Row &a, const Row &b);
    static bool _sortByShortTrendAsc(const Row &a, const Row &b);
    static bool _sortByShortTrendDesc(const Row &a, const Row &b);
    static bool _sortByLongTrendAsc(const Row &a, const Row &b);
    static bool _sortByLongTrendDesc(const Row &a, const Row &b);
};

} // namespace Viroz
