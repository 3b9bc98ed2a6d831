#pragma once

#include "domain/platechance.h"

namespace Viroz {

// Less-than functions over StPlateChance rows of the plate-opportunity table, one ascending and one
// descending member per key. The tag orders are not transitive across all kinds and the name
// order is true for equal names: sort with boundedSort.
class SortPlateChance
{
public:
    using Row = StPlateChance;

    static bool _sortByCodeAsc(const Row &a, const Row &b);
    static bool _sortByCodeDesc(const Row &a, const Row &b);
    static bool _sortByNameAsc(const Row &a, const Row &b);
    static bool _sortByNameDesc(const Row &a, const Row &b);
    static bool _sortByChgAsc(const Row &a, const Row &b);
    static bool _sortByChgDesc(const Row &a, const Row &b);
    static bool _sortByChgStrenthAsc(const Row &a, const Row &b);
    static bool _sortByByChgStrenthDesc(const Row &a, const Row &b);
    static bool _sortByLimitCountAsc(const Row &a, const Row &b);
    static bool _sortByLimitCountDesc(const Row &a, const Row &b);
    static bool _sortNetVolumnAsc(const Row &a, const Row &b);
    static bool _sortByNetVolumnDesc(const Row &a, const Row &b);
    static bool _sortByNetMoneyAsc(const Row &a, const Row &b);
    static bool _sortByNetMoneyDesc(const Row &a, const Row &b);
    static bool _sortByChgRatioAsc(const Row &a, const Row &b);
    static bool _sortByChgRatioDesc(const Row &a, const Row &b);
    static bool _sortByHSLAsc(const Row &a, const Row &b);
    static bool _sortByHSLDesc(const Row &a, const Row &b);
    static bool _sortByDay5Asc(const Row &a, const Row &b);
    static bool _sortByDay5Desc(const Row &a, const Row &b);
    static bool _sortByDay10Asc(const Row &a, const Row &b);
    static bool _sortByDay10Desc(const Row &a, const Row &b);
    static bool _sortByDay20Asc(const Row &a, const Row &b);
    static bool _sortByDay20Desc(const Row &a, const Row &b);
    static bool _sortByVolAsc(const Row &a, const Row &b);
    static bool _sortByVolDesc(const Row &a, const Row &b);
    static bool _sortByAmountAsc(const Row &a, const Row &b);
    static bool _sortByAmountDesc(const Row &a, const Row &b);
    static bool _sortByLTSZAsc(const Row &a, const Row &b);
    static bool _sortByLTSZDesc(const Row &a, const Row &b);
    static bool _sortByZSZAsc(const Row &a, const Row &b);
    static bool _sortByZSZDesc(const Row &a, const Row &b);
    static bool _sortByAmountRatioAsc(const Row &a, const Row &b);
    static bool _sortByAmountRatioDesc(const Row &a, const Row &b);
    static bool _sortByShortTrendAsc(const Row &a, const Row &b);
    static bool _sortByShortTrendDesc(const Row &a, const Row &b);
    static bool _sortByLongTrendAsc(const Row &a, const Row &b);
    static bool _sortByLongTrendDesc(const Row &a, const Row &b);
};

} // namespace Viroz
