#pragma once

#include "domain/platechance.h"
#include "model/platechancesortkeys.h"

namespace Viroz {

// Less-than functions over StPlateChance rows of the plate-opportunity table, one ascending and one
// descending member per key. The tag orders are not transitive across all kinds and the name
// order is true for equal names: sort with boundedStableSort.
class SortPlateChance : public PlateChanceSortKeys<StPlateChance>
{
public:
    using Row = StPlateChance;

    static bool _sortByNameAsc(const Row &a, const Row &b);
    static bool _sortByNameDesc(const Row &a, const Row &b);
    static bool _sortByShortTrendAsc(const Row &a, const Row &b);
    static bool _sortByShortTrendDesc(const Row &a, const Row &b);
    static bool _sortByLongTrendAsc(const Row &a, const Row &b);
    static bool _sortByLongTrendDesc(const Row &a, const Row &b);
};

} // namespace Viroz
