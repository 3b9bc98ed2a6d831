/*
 * Compares two plate rows by name or by trend tag, handing the decision to ChineseNameOrder and
 * TagOrder so that this table follows the same rules as others using them. No state is kept.
 */
#include "model/sortplatechance.h"

#include "model/chinesenameorder.h"
#include "model/tagorder.h"

namespace Viroz {

bool SortPlateChance::_sortByNameAsc(const Row &a, const Row &b)
{
    return ChineseNameOrder::ascending(a.sSecName, b.sSecName);
}

bool SortPlateChance::_sortByNameDesc(const Row &a, const Row &b)
{
    return ChineseNameOrder::descending(a.sSecName, b.sSecName);
}

bool SortPlateChance::_sortByShortTrendAsc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::shortTrendAsc, a.stShortTrend, b.stShortTrend);
}

bool SortPlateChance::_sortByShortTrendDesc(const Row &a, const Row &b)
{
    // Descending has its own TagOrder function instead of negating the ascending one; the
    // long-term pair does likewise.
    return TagOrder::byTag(TagOrder::shortTrendDesc, a.stShortTrend, b.stShortTrend);
}

bool SortPlateChance::_sortByLongTrendAsc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::longTrendAsc, a.stLongTrend, b.stLongTrend);
}

bool SortPlateChance::_sortByLongTrendDesc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::longTrendDesc, a.stLongTrend, b.stLongTrend);
}

} // namespace Viroz
