/*
 * Compares two rows of securities by signal or trend tag. The trading signal goes through
 * TagOrder::byTag, while the trend tags use the local orders here, which settle kind 0 and equal
 * kinds themselves and ask TagOrder only about two different kinds.
 */
#include "model/sortplatechanceitem.h"

#include "model/tagorder.h"

namespace Viroz {

namespace {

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
    // Kind 0 goes first, also against another 0. This test must precede the one on b, or two such
    // tags would give false.
    if (a.eSignal == 0)
        return true;
    if (b.eSignal == 0)
        return false;
    // With kind 1 or 20, number 3 comes before 5; with any other shared kind, 5 comes before 3.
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

bool SortPlateChanceItem::_sortByCPSigAsc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::signalAsc, a.stCPSig, b.stCPSig);
}

bool SortPlateChanceItem::_sortByCPSigDesc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::signalDesc, a.stCPSig, b.stCPSig);
}

bool SortPlateChanceItem::_sortByShortTrendAsc(const Row &a, const Row &b)
{
    return shortTrendAsc(a.stShortTrend, b.stShortTrend);
}

bool SortPlateChanceItem::_sortByShortTrendDesc(const Row &a, const Row &b)
{
    // The negation puts kind 0 last and gives false for equal tags, where ascending gives true.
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
