/*
 * Supplies the sort orders of a stock list as static predicates that answer whether row a goes
 * before row b. They hold no state and share one signature, so a column id and a direction can be
 * turned into a plain function pointer and handed to the sort. Since several answer true for two
 * equal rows whichever comes first, they break the strict weak ordering that std::sort and
 * std::stable_sort require and must not be passed to those.
 */
#pragma once

#include "model/modelinternalrdquotesortdesc.h"

namespace Viroz {

// Less-than functions over model-side quote rows, one ascending and one descending member per
// locally sortable column of the plate stock list. Display texts count as the number they read
// ("--" as 0). Several members are true for equal keys: sort with boundedStableSort.
class SortRDQuoteSortDesc
{
public:
    using Row = ModelInternal::RDQuoteSortDesc;

    // 1001, 1003: security code, UTF-16 order
    static bool _sortByNameAndCodeAsc(const Row &a, const Row &b);
    // UTF-16 order compares code units from the left, not the number they spell: ascending, "1000"
    // comes before "200" because '1' is less than '2'.
    static bool _sortByNameAndCodeDesc(const Row &a, const Row &b);
    // 1002: the Chinese name order
    static bool _sortByNameAsc(const Row &a, const Row &b);
    static bool _sortByNameDesc(const Row &a, const Row &b);
    // 1005: main net money
    static bool _sortByNetMoneyAsc(const Row &a, const Row &b);
    static bool _sortByNetMoneyDesc(const Row &a, const Row &b);
    // 1006: chgText read as a number
    static bool _sortByChgAsc(const Row &a, const Row &b);
    // With "--" counted as 0, a row without a change lands in the middle rather than at an end:
    // ascending gives "-1.20", "--", "0.80", and descending has the same row between the gains and
    // the losses.
    static bool _sortByChgDesc(const Row &a, const Row &b);
    // 1007
    static bool _sortByNowAsc(const Row &a, const Row &b);
    // To reverse a column, pass the other member of its pair instead of negating this one's
    // partner. A predicate that is true both ways for equal keys turns false both ways when
    // negated, which changes how ties are treated.
    static bool _sortByNowDesc(const Row &a, const Row &b);
    // 1008
    static bool _sortByDay5ChgAsc(const Row &a, const Row &b);
    static bool _sortByDay5ChgDesc(const Row &a, const Row &b);
    // 1009
    static bool _sortByDay10ChgAsc(const Row &a, const Row &b);
    static bool _sortByDay10ChgDesc(const Row &a, const Row &b);
    // 1010
    static bool _sortByDay20ChgAsc(const Row &a, const Row &b);
    static bool _sortByDay20ChgDesc(const Row &a, const Row &b);
    // 1011
    static bool _sortByVolumnAsc(const Row &a, const Row &b);
    static bool _sortByVolumnDesc(const Row &a, const Row &b);
    // 1013
    static bool _sortByAmountAsc(const Row &a, const Row &b);
    static bool _sortByAmountDesc(const Row &a, const Row &b);
    // 1014: circulating value
    static bool _sortByLTSZAsc(const Row &a, const Row &b);
    static bool _sortByLTSZDesc(const Row &a, const Row &b);
    // 1015: total value
    static bool _sortByZSZAsc(const Row &a, const Row &b);
    static bool _sortByZSZDesc(const Row &a, const Row &b);
    // 1016
    static bool _sortByAmountRatioAsc(const Row &a, const Row &b);
    static bool _sortByAmountRatioDesc(const Row &a, const Row &b);
    // 1017
    static bool _sortByShortTrendAsc(const Row &a, const Row &b);
    static bool _sortByShortTrendDesc(const Row &a, const Row &b);
    // 1018
    static bool _sortByLongTrendAsc(const Row &a, const Row &b);
    static bool _sortByLongTrendDesc(const Row &a, const Row &b);
    // 1020
    static bool _sortByChgSpeedAsc(const Row &a, const Row &b);
    static bool _sortByChgSpeedDesc(const Row &a, const Row &b);
    // 1022: turnover rate
    static bool _sortByHSLAsc(const Row &a, const Row &b);
    static bool _sortByHSLDesc(const Row &a, const Row &b);
    // 1023: trading signal
    static bool _sortByCPSigAsc(const Row &a, const Row &b);
    static bool _sortByCPSigDesc(const Row &a, const Row &b);
    // 1024
    static bool _sortByChgValueAsc(const Row &a, const Row &b);
    static bool _sortByChgValueDesc(const Row &a, const Row &b);
    // 1025: free-float turnover
    static bool _sortByHSZAsc(const Row &a, const Row &b);
    static bool _sortByHSZDesc(const Row &a, const Row &b);
    // 1026
    static bool _sortByVolumnRatioAsc(const Row &a, const Row &b);
    static bool _sortByVolumnRatioDesc(const Row &a, const Row &b);
    // 1027: amplitude, "--" first
    static bool _sortByZFAsc(const Row &a, const Row &b);
    static bool _sortByZFDesc(const Row &a, const Row &b);
    // 1028: free-float value
    static bool _sortByLTSZZAsc(const Row &a, const Row &b);
    static bool _sortByLTSZZDesc(const Row &a, const Row &b);
    // 1029: seal amount
    static bool _sortByFDAmountAsc(const Row &a, const Row &b);
    static bool _sortByFDAmountDesc(const Row &a, const Row &b);
    // 1030
    static bool _sortByFCRatioAsc(const Row &a, const Row &b);
    static bool _sortByFCRatioDesc(const Row &a, const Row &b);
    // 1031
    static bool _sortByFDRatioAsc(const Row &a, const Row &b);
    // The pairs stop at 1031. Ids 1032 to 1034 have none, nor have 1004, 1012, 1019 and 1021, so
    // code that maps a column id to a member needs an answer for these.
    static bool _sortByFDRatioDesc(const Row &a, const Row &b);
};

} // namespace Viroz
