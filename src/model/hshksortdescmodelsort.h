/*
 * Ranks holdings rows through ascending and descending pairs of static less-than functions, a pair
 * for each sortable column. They share one signature, two rows by const reference and a bool
 * result, so a table can map a column and direction to a plain function pointer and hand that to
 * the sort. There is no instance state, and the order of calls does not matter.
 */
#pragma once

#include "model/hshksortdescmodel.h"

namespace Viroz {

// Less-than functions of the holdings ranking columns. The code pair compares the six exchange
// digits as a number; the name pair uses the Chinese name order and is true for equal names, so
// sort with boundedStableSort. Float pairs are false when either value is not a number.
class HSHKSortDescModelSort
{
public:
    using Row = HSHKSortDescModel;

    static bool sortSecCodeAsc(const Row &a, const Row &b);
    // Descending is a function of its own because negating the ascending one would turn "not less"
    // into "greater", which also answers true for two equal rows.
    static bool sortSecCodeDesc(const Row &a, const Row &b);
    // With equal names both (a, b) and (b, a) answer true. That breaks the strict weak ordering
    // std::sort requires, where such a comparator can run past the ends of the range.
    static bool sortSecNameAsc(const Row &a, const Row &b);
    static bool sortSecNameDesc(const Row &a, const Row &b);
    // A value that is not a number compares as equal to its neighbours in both directions. In 3,
    // NaN, 1 neither adjacent pair is out of order although 1 < 3, so the place of such rows
    // depends on the order they came in.
    static bool sortQuoteChangeAsc(const Row &a, const Row &b);
    static bool sortQuoteChangeDesc(const Row &a, const Row &b);
    static bool sortNowAsc(const Row &a, const Row &b);
    static bool sortNowDesc(const Row &a, const Row &b);
    static bool sortVolRatioAsc(const Row &a, const Row &b);
    static bool sortVolRatioDesc(const Row &a, const Row &b);
    static bool sortAmountAsc(const Row &a, const Row &b);
    static bool sortAmountDesc(const Row &a, const Row &b);
    static bool sortLastOnlyAmountAsc(const Row &a, const Row &b);
    static bool sortLastOnlyAmountDesc(const Row &a, const Row &b);
    static bool sortLastOnlyVolAsc(const Row &a, const Row &b);
    static bool sortLastOnlyVolDesc(const Row &a, const Row &b);
    static bool sortPositionAsc(const Row &a, const Row &b);
    static bool sortPositionDesc(const Row &a, const Row &b);
    static bool sortRatioInCAAsc(const Row &a, const Row &b);
    static bool sortRatioInCADesc(const Row &a, const Row &b);
    static bool sortRatioInALLAsc(const Row &a, const Row &b);
    static bool sortRatioInALLDesc(const Row &a, const Row &b);
    static bool sortLastIncPositionRatioAsc(const Row &a, const Row &b);
    static bool sortLastIncPositionRatioDesc(const Row &a, const Row &b);
    static bool sort5DayIncPositionRatioAsc(const Row &a, const Row &b);
    static bool sort5DayIncPositionRatioDesc(const Row &a, const Row &b);
    static bool sort20DayIncPositionRatioAsc(const Row &a, const Row &b);
    static bool sort20DayIncPositionRatioDesc(const Row &a, const Row &b);
    static bool sort60DayIncPositionRatioAsc(const Row &a, const Row &b);
    static bool sort60DayIncPositionRatioDesc(const Row &a, const Row &b);
    static bool sortYearIncPositionRatioAsc(const Row &a, const Row &b);
    static bool sortYearIncPositionRatioDesc(const Row &a, const Row &b);
    static bool sortHoldStockCZAsc(const Row &a, const Row &b);
    static bool sortHoldStockCZDesc(const Row &a, const Row &b);
    static bool sortTotalStockCostAsc(const Row &a, const Row &b);
    static bool sortTotalStockCostDesc(const Row &a, const Row &b);
    static bool sortProfitLossRatioAsc(const Row &a, const Row &b);
    static bool sortProfitLossRatioDesc(const Row &a, const Row &b);
    static bool sortPERatioAsc(const Row &a, const Row &b);
    static bool sortPERatioDesc(const Row &a, const Row &b);
    static bool sortPBRatioAsc(const Row &a, const Row &b);
    static bool sortPBRatioDesc(const Row &a, const Row &b);
    static bool sortTotalMarketCZAsc(const Row &a, const Row &b);
    static bool sortTotalMarketCZDesc(const Row &a, const Row &b);
    static bool sortCirculationCZAsc(const Row &a, const Row &b);
    static bool sortCirculationCZDesc(const Row &a, const Row &b);
};

} // namespace Viroz
