#pragma once

#include "domain/strategydetail.h"
#include "model/modelinternalrdquotesortdesc.h"

namespace Viroz {

// Less-than functions of the strategy-pool table: fixed quote fields over model-side rows, and the
// strategy values of a field over two StrategyFieldValue. Several are true for equal keys: sort
// with boundedStableSort or the pool's merge sort.
class RDQuoteSortFunc
{
public:
    using Row = ModelInternal::RDQuoteSortDesc;

    // 1001, 1002
    static bool _sortByNameAsc(const Row &a, const Row &b);
    static bool _sortByNameDesc(const Row &a, const Row &b);
    // 1003: the code without its four-digit prefix
    static bool _sortByCodeAsc(const Row &a, const Row &b);
    static bool _sortByCodeDesc(const Row &a, const Row &b);
    // 1005
    static bool _sortByNetMoneyAsc(const Row &a, const Row &b);
    static bool _sortByNetMoneyDesc(const Row &a, const Row &b);
    // 1006
    static bool _sortByChgAsc(const Row &a, const Row &b);
    static bool _sortByChgDesc(const Row &a, const Row &b);
    // 1007
    static bool _sortByNowAsc(const Row &a, const Row &b);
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
    // 1014
    static bool _sortByLTSZAsc(const Row &a, const Row &b);
    static bool _sortByLTSZDesc(const Row &a, const Row &b);
    // 1015
    static bool _sortByZSZAsc(const Row &a, const Row &b);
    static bool _sortByZSZDesc(const Row &a, const Row &b);
    // 1016
    static bool _sortByAmountRatioAsc(const Row &a, const Row &b);
    static bool _sortByAmountRatioDesc(const Row &a, const Row &b);

    // Strategy values. Field 22: trading signal; 17: medium- and long-term tag; 16: short-term
    // tag; 10: advice rating; 9 and 29: reasons; every other field: the real or integer value.
    static bool _sortByServerBuySellAsc(const StrategyFieldValue &a, const StrategyFieldValue &b);
    static bool _sortByServerIconTagAsc(const StrategyFieldValue &a, const StrategyFieldValue &b);
    static bool _sortByServerArrowTagAsc(const StrategyFieldValue &a, const StrategyFieldValue &b);
    static bool _sortByServerAdviceAsc(const StrategyFieldValue &a, const StrategyFieldValue &b);
    static bool _sortByServerReasonAsc(const StrategyFieldValue &a, const StrategyFieldValue &b);
    static bool _sortByServerValueAsc(const StrategyFieldValue &a, const StrategyFieldValue &b);
};

} // namespace Viroz
