#include "model/sortplatechance.h"

#include "model/chinesenameorder.h"
#include "model/tagorder.h"

namespace Viroz {

namespace {

bool byTag(bool (*order)(int, int, int, int), const LongShortTag &a, const LongShortTag &b)
{
    return order(a.eSignal, a.iSignalValue, b.eSignal, b.iSignalValue);
}

} // namespace

bool SortPlateChance::_sortByCodeAsc(const Row &a, const Row &b)
{
    return a.sDtSecCode < b.sDtSecCode;
}

bool SortPlateChance::_sortByCodeDesc(const Row &a, const Row &b)
{
    return b.sDtSecCode < a.sDtSecCode;
}

bool SortPlateChance::_sortByNameAsc(const Row &a, const Row &b)
{
    return ChineseNameOrder::ascending(a.sSecName, b.sSecName);
}

bool SortPlateChance::_sortByNameDesc(const Row &a, const Row &b)
{
    return ChineseNameOrder::descending(a.sSecName, b.sSecName);
}

bool SortPlateChance::_sortByChgAsc(const Row &a, const Row &b)
{
    return a.fChgRatio < b.fChgRatio;
}

bool SortPlateChance::_sortByChgDesc(const Row &a, const Row &b)
{
    return a.fChgRatio > b.fChgRatio;
}

bool SortPlateChance::_sortByChgStrenthAsc(const Row &a, const Row &b)
{
    return a.fChgStrenth < b.fChgStrenth;
}

bool SortPlateChance::_sortByByChgStrenthDesc(const Row &a, const Row &b)
{
    return a.fChgStrenth > b.fChgStrenth;
}

bool SortPlateChance::_sortByLimitCountAsc(const Row &a, const Row &b)
{
    return a.iLimitCount < b.iLimitCount;
}

bool SortPlateChance::_sortByLimitCountDesc(const Row &a, const Row &b)
{
    return a.iLimitCount > b.iLimitCount;
}

bool SortPlateChance::_sortNetVolumnAsc(const Row &a, const Row &b)
{
    return a.fNetVolumn < b.fNetVolumn;
}

bool SortPlateChance::_sortByNetVolumnDesc(const Row &a, const Row &b)
{
    return a.fNetVolumn > b.fNetVolumn;
}

bool SortPlateChance::_sortByNetMoneyAsc(const Row &a, const Row &b)
{
    return a.fNetMoney < b.fNetMoney;
}

bool SortPlateChance::_sortByNetMoneyDesc(const Row &a, const Row &b)
{
    return a.fNetMoney > b.fNetMoney;
}

bool SortPlateChance::_sortByChgRatioAsc(const Row &a, const Row &b)
{
    return a.fChgSpeed < b.fChgSpeed;
}

bool SortPlateChance::_sortByChgRatioDesc(const Row &a, const Row &b)
{
    return a.fChgSpeed > b.fChgSpeed;
}

bool SortPlateChance::_sortByHSLAsc(const Row &a, const Row &b)
{
    return a.fHSL < b.fHSL;
}

bool SortPlateChance::_sortByHSLDesc(const Row &a, const Row &b)
{
    return a.fHSL > b.fHSL;
}

bool SortPlateChance::_sortByDay5Asc(const Row &a, const Row &b)
{
    return a.fDay5 < b.fDay5;
}

bool SortPlateChance::_sortByDay5Desc(const Row &a, const Row &b)
{
    return a.fDay5 > b.fDay5;
}

bool SortPlateChance::_sortByDay10Asc(const Row &a, const Row &b)
{
    return a.fDay10 < b.fDay10;
}

bool SortPlateChance::_sortByDay10Desc(const Row &a, const Row &b)
{
    return a.fDay10 > b.fDay10;
}

bool SortPlateChance::_sortByDay20Asc(const Row &a, const Row &b)
{
    return a.fDay20 < b.fDay20;
}

bool SortPlateChance::_sortByDay20Desc(const Row &a, const Row &b)
{
    return a.fDay20 > b.fDay20;
}

bool SortPlateChance::_sortByVolAsc(const Row &a, const Row &b)
{
    return a.lVolumn < b.lVolumn;
}

bool SortPlateChance::_sortByVolDesc(const Row &a, const Row &b)
{
    return a.lVolumn > b.lVolumn;
}

bool SortPlateChance::_sortByAmountAsc(const Row &a, const Row &b)
{
    return a.fAmount < b.fAmount;
}

bool SortPlateChance::_sortByAmountDesc(const Row &a, const Row &b)
{
    return a.fAmount > b.fAmount;
}

bool SortPlateChance::_sortByLTSZAsc(const Row &a, const Row &b)
{
    return a.fLTSZ < b.fLTSZ;
}

bool SortPlateChance::_sortByLTSZDesc(const Row &a, const Row &b)
{
    return a.fLTSZ > b.fLTSZ;
}

bool SortPlateChance::_sortByZSZAsc(const Row &a, const Row &b)
{
    return a.fZSZ < b.fZSZ;
}

bool SortPlateChance::_sortByZSZDesc(const Row &a, const Row &b)
{
    return a.fZSZ > b.fZSZ;
}

bool SortPlateChance::_sortByAmountRatioAsc(const Row &a, const Row &b)
{
    return a.fAmountRatio < b.fAmountRatio;
}

bool SortPlateChance::_sortByAmountRatioDesc(const Row &a, const Row &b)
{
    return a.fAmountRatio > b.fAmountRatio;
}

bool SortPlateChance::_sortByShortTrendAsc(const Row &a, const Row &b)
{
    return byTag(TagOrder::shortTrendAsc, a.stShortTrend, b.stShortTrend);
}

bool SortPlateChance::_sortByShortTrendDesc(const Row &a, const Row &b)
{
    return byTag(TagOrder::shortTrendDesc, a.stShortTrend, b.stShortTrend);
}

bool SortPlateChance::_sortByLongTrendAsc(const Row &a, const Row &b)
{
    return byTag(TagOrder::longTrendAsc, a.stLongTrend, b.stLongTrend);
}

bool SortPlateChance::_sortByLongTrendDesc(const Row &a, const Row &b)
{
    return byTag(TagOrder::longTrendDesc, a.stLongTrend, b.stLongTrend);
}

} // namespace Viroz
