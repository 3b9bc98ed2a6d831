#pragma once

namespace Viroz {

// The less-than functions both plate-opportunity records share: plain number and code keys,
// one ascending and one descending member per key. SortPlateChance and SortPlateChanceItem add
// the keys whose order differs between the two records.
template<typename Row>
class PlateChanceSortKeys
{
public:
    static bool _sortByCodeAsc(const Row &a, const Row &b)
    {
    return a.sDtSecCode < b.sDtSecCode;
    }
    static bool _sortByCodeDesc(const Row &a, const Row &b)
    {
    return b.sDtSecCode < a.sDtSecCode;
    }
    static bool _sortByChgAsc(const Row &a, const Row &b)
    {
    return a.fChgRatio < b.fChgRatio;
    }
    static bool _sortByChgDesc(const Row &a, const Row &b)
    {
    return a.fChgRatio > b.fChgRatio;
    }
    static bool _sortByChgStrenthAsc(const Row &a, const Row &b)
    {
    return a.fChgStrenth < b.fChgStrenth;
    }
    static bool _sortByByChgStrenthDesc(const Row &a, const Row &b)
    {
    return a.fChgStrenth > b.fChgStrenth;
    }
    static bool _sortByLimitCountAsc(const Row &a, const Row &b)
    {
    return a.iLimitCount < b.iLimitCount;
    }
    static bool _sortByLimitCountDesc(const Row &a, const Row &b)
    {
    return a.iLimitCount > b.iLimitCount;
    }
    static bool _sortNetVolumnAsc(const Row &a, const Row &b)
    {
    return a.fNetVolumn < b.fNetVolumn;
    }
    static bool _sortByNetVolumnDesc(const Row &a, const Row &b)
    {
    return a.fNetVolumn > b.fNetVolumn;
    }
    static bool _sortByNetMoneyAsc(const Row &a, const Row &b)
    {
    return a.fNetMoney < b.fNetMoney;
    }
    static bool _sortByNetMoneyDesc(const Row &a, const Row &b)
    {
    return a.fNetMoney > b.fNetMoney;
    }
    static bool _sortByChgRatioAsc(const Row &a, const Row &b)
    {
    return a.fChgSpeed < b.fChgSpeed;
    }
    static bool _sortByChgRatioDesc(const Row &a, const Row &b)
    {
    return a.fChgSpeed > b.fChgSpeed;
    }
    static bool _sortByHSLAsc(const Row &a, const Row &b)
    {
    return a.fHSL < b.fHSL;
    }
    static bool _sortByHSLDesc(const Row &a, const Row &b)
    {
    return a.fHSL > b.fHSL;
    }
    static bool _sortByDay5Asc(const Row &a, const Row &b)
    {
    return a.fDay5 < b.fDay5;
    }
    static bool _sortByDay5Desc(const Row &a, const Row &b)
    {
    return a.fDay5 > b.fDay5;
    }
    static bool _sortByDay10Asc(const Row &a, const Row &b)
    {
    return a.fDay10 < b.fDay10;
    }
    static bool _sortByDay10Desc(const Row &a, const Row &b)
    {
    return a.fDay10 > b.fDay10;
    }
    static bool _sortByDay20Asc(const Row &a, const Row &b)
    {
    return a.fDay20 < b.fDay20;
    }
    static bool _sortByDay20Desc(const Row &a, const Row &b)
    {
    return a.fDay20 > b.fDay20;
    }
    static bool _sortByVolAsc(const Row &a, const Row &b)
    {
    return a.lVolumn < b.lVolumn;
    }
    static bool _sortByVolDesc(const Row &a, const Row &b)
    {
    return a.lVolumn > b.lVolumn;
    }
    static bool _sortByAmountAsc(const Row &a, const Row &b)
    {
    return a.fAmount < b.fAmount;
    }
    static bool _sortByAmountDesc(const Row &a, const Row &b)
    {
    return a.fAmount > b.fAmount;
    }
    static bool _sortByLTSZAsc(const Row &a, const Row &b)
    {
    return a.fLTSZ < b.fLTSZ;
    }
    static bool _sortByLTSZDesc(const Row &a, const Row &b)
    {
    return a.fLTSZ > b.fLTSZ;
    }
    static bool _sortByZSZAsc(const Row &a, const Row &b)
    {
    return a.fZSZ < b.fZSZ;
    }
    static bool _sortByZSZDesc(const Row &a, const Row &b)
    {
    return a.fZSZ > b.fZSZ;
    }
    static bool _sortByAmountRatioAsc(const Row &a, const Row &b)
    {
    return a.fAmountRatio < b.fAmountRatio;
    }
    static bool _sortByAmountRatioDesc(const Row &a, const Row &b)
    {
    return a.fAmountRatio > b.fAmountRatio;
    }
};

} // namespace Viroz
