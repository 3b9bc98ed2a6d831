#include "model/sortplatechanceitem.h"

#include "model/tagorder.h"

namespace Viroz {

namespace {

bool byTag(bool (*order)(int, int, int, int), const LongShortTag &a, const LongShortTag &b)
{
    return order(a.eSignal, a.iSignalValue, b.eSignal, b.iSignalValue);
}

// Within one kind: up kinds (short term) or held kinds (long term) by number rising, the others
// by number falling, equal numbers both ways.
bool sameKindAsc(const LongShortTag &a, const LongShortTag &b, bool rising)
{
    if (a.iSignalValue == b.iSignalValue)
        return true;
    return rising ? a.iSignalValue < b.iSignalValue : a.iSignalValue > b.iSignalValue;
}

bool shortTrendAsc(const LongShortTag &a, const LongShortTag &b)
{
    if (a.eSignal == 0)
        return true;
    if (b.eSignal == 0)
        return false;
    if (a.eSignal == b.eSignal)
        return sameKindAsc(a, b, a.eSignal == 1 || a.eSignal == 20);
    return TagOrder::shortTrendKindAsc(a.eSignal, b.eSignal);
}

bool longTrendAsc(const LongShortTag &a, const LongShortTag &b)
{
    if (a.eSignal == 0)
        return true;
    if (b.eSignal == 0)
        return false;
    if (a.eSignal == b.eSignal) {
        const int k = a.eSignal;
        return sameKindAsc(a, b, k == 4 || k == 6 || k == 40 || k == 41);
    }
    return TagOrder::longTrendKindAsc(a.eSignal, b.eSignal);
}

} // namespace

bool SortPlateChanceItem::_sortByCodeAsc(const Row &a, const Row &b)
{
    return a.sDtSecCode < b.sDtSecCode;
}

bool SortPlateChanceItem::_sortByCodeDesc(const Row &a, const Row &b)
{
    return b.sDtSecCode < a.sDtSecCode;
}

bool SortPlateChanceItem::_sortByChgAsc(const Row &a, const Row &b)
{
    return a.fChgRatio < b.fChgRatio;
}

bool SortPlateChanceItem::_sortByChgDesc(const Row &a, const Row &b)
{
    return a.fChgRatio > b.fChgRatio;
}

bool SortPlateChanceItem::_sortByChgStrenthAsc(const Row &a, const Row &b)
{
    return a.fChgStrenth < b.fChgStrenth;
}

bool SortPlateChanceItem::_sortByByChgStrenthDesc(const Row &a, const Row &b)
{
    return a.fChgStrenth > b.fChgStrenth;
}

bool SortPlateChanceItem::_sortByLimitCountAsc(const Row &a, const Row &b)
{
    return a.iLimitCount < b.iLimitCount;
}

bool SortPlateChanceItem::_sortByLimitCountDesc(const Row &a, const Row &b)
{
    return a.iLimitCount > b.iLimitCount;
}

bool SortPlateChanceItem::_sortNetVolumnAsc(const Row &a, const Row &b)
{
    return a.fNetVolumn < b.fNetVolumn;
}

bool SortPlateChanceItem::_sortByNetVolumnDesc(const Row &a, const Row &b)
{
    return a.fNetVolumn > b.fNetVolumn;
}

bool SortPlateChanceItem::_sortByNetMoneyAsc(const Row &a, const Row &b)
{
    return a.fNetMoney < b.fNetMoney;
}

bool SortPlateChanceItem::_sortByNetMoneyDesc(const Row &a, const Row &b)
{
    return a.fNetMoney > b.fNetMoney;
}

bool SortPlateChanceItem::_sortByChgRatioAsc(const Row &a, const Row &b)
{
    return a.fChgSpeed < b.fChgSpeed;
}

bool SortPlateChanceItem::_sortByChgRatioDesc(const Row &a, const Row &b)
{
    return a.fChgSpeed > b.fChgSpeed;
}

bool SortPlateChanceItem::_sortByHSLAsc(const Row &a, const Row &b)
{
    return a.fHSL < b.fHSL;
}

bool SortPlateChanceItem::_sortByHSLDesc(const Row &a, const Row &b)
{
    return a.fHSL > b.fHSL;
}

bool SortPlateChanceItem::_sortByDay5Asc(const Row &a, const Row &b)
{
    return a.fDay5 < b.fDay5;
}

bool SortPlateChanceItem::_sortByDay5Desc(const Row &a, const Row &b)
{
    return a.fDay5 > b.fDay5;
}

bool SortPlateChanceItem::_sortByDay10Asc(const Row &a, const Row &b)
{
    return a.fDay10 < b.fDay10;
}

bool SortPlateChanceItem::_sortByDay10Desc(const Row &a, const Row &b)
{
    return a.fDay10 > b.fDay10;
}

bool SortPlateChanceItem::_sortByDay20Asc(const Row &a, const Row &b)
{
    return a.fDay20 < b.fDay20;
}

bool SortPlateChanceItem::_sortByDay20Desc(const Row &a, const Row &b)
{
    return a.fDay20 > b.fDay20;
}

bool SortPlateChanceItem::_sortByVolAsc(const Row &a, const Row &b)
{
    return a.lVolumn < b.lVolumn;
}

bool SortPlateChanceItem::_sortByVolDesc(const Row &a, const Row &b)
{
    return a.lVolumn > b.lVolumn;
}

bool SortPlateChanceItem::_sortByAmountAsc(const Row &a, const Row &b)
{
    return a.fAmount < b.fAmount;
}

bool SortPlateChanceItem::_sortByAmountDesc(const Row &a, const Row &b)
{
    return a.fAmount > b.fAmount;
}

bool SortPlateChanceItem::_sortByLTSZAsc(const Row &a, const Row &b)
{
    return a.fLTSZ < b.fLTSZ;
}

bool SortPlateChanceItem::_sortByLTSZDesc(const Row &a, const Row &b)
{
    return a.fLTSZ > b.fLTSZ;
}

bool SortPlateChanceItem::_sortByZSZAsc(const Row &a, const Row &b)
{
    return a.fZSZ < b.fZSZ;
}

bool SortPlateChanceItem::_sortByZSZDesc(const Row &a, const Row &b)
{
    return a.fZSZ > b.fZSZ;
}

bool SortPlateChanceItem::_sortByAmountRatioAsc(const Row &a, const Row &b)
{
    return a.fAmountRatio < b.fAmountRatio;
}

bool SortPlateChanceItem::_sortByAmountRatioDesc(const Row &a, const Row &b)
{
    return a.fAmountRatio > b.fAmountRatio;
}

bool SortPlateChanceItem::_sortByCPSigAsc(const Row &a, const Row &b)
{
    return byTag(TagOrder::signalAsc, a.stCPSig, b.stCPSig);
}

bool SortPlateChanceItem::_sortByCPSigDesc(const Row &a, const Row &b)
{
    return byTag(TagOrder::signalDesc, a.stCPSig, b.stCPSig);
}

bool SortPlateChanceItem::_sortByShortTrendAsc(const Row &a, const Row &b)
{
    return shortTrendAsc(a.stShortTrend, b.stShortTrend);
}

bool SortPlateChanceItem::_sortByShortTrendDesc(const Row &a, const Row &b)
{
    return !shortTrendAsc(a.stShortTrend, b.stShortTrend);
}

bool SortPlateChanceItem::_sortByLongTrendAsc(const Row &a, const Row &b)
{
    return longTrendAsc(a.stLongTrend, b.stLongTrend);
}

bool SortPlateChanceItem::_sortByLongTrendDesc(const Row &a, const Row &b)
{
    return !longTrendAsc(a.stLongTrend, b.stLongTrend);
}

} // namespace Viroz
