/*
 * Decides which of two tags goes first, from their kinds and numbers. The trend orders settle
 * untagged rows first, then equal kinds by number, and leave differing kinds to the two kind
 * rankings; the signal orders treat any kind but 52 and 53 as no signal.
 */
#include "model/tagorder.h"

namespace Viroz {
namespace TagOrder {

namespace {

bool isUp(int kind)
{
    return kind == 1 || kind == 20;
}

bool isLong(int kind)
{
    return kind == 4 || kind == 6 || kind == 40 || kind == 41;
}

bool isSignal(int kind)
{
    return kind == 52 || kind == 53;
}

} // namespace

bool shortTrendKindAsc(int ka, int kb)
{
    if (isUp(ka))
        return isUp(kb) && ka == 20;
    if (isUp(kb))
        return true;
    // Two different kinds outside 1, 20 and 30 give true both ways, so their order is left to the
    // sort.
    return ka != 30;
}

bool longTrendKindAsc(int ka, int kb)
{
    if (isLong(kb)) {
        if (!isLong(ka))
            return true;
        // Both kinds are long here, and each case accepts the kinds that rank after it: 41, 40, 6,
        // 4.
        switch (ka) {
        case 41:
            return true;
        case 40:
            return kb == 4 || kb == 6;
        case 6:
            return kb == 4;
        default:
            return false;
        }
    }
    if (isLong(ka))
        return false;
    return ka != 5;
}

namespace {

// No tag first, then the kinds in kindAsc order; within one kind the larger number first.
bool trendAsc(bool (*kindAsc)(int, int), int ka, int na, int kb, int nb)
{
    if (ka == 0)
        return true;
    if (kb == 0)
        return false;
    if (ka == kb)
        return na >= nb;
    return kindAsc(ka, kb);
}

} // namespace

bool shortTrendAsc(int ka, int na, int kb, int nb)
{
    return trendAsc(shortTrendKindAsc, ka, na, kb, nb);
}

bool shortTrendDesc(int ka, int na, int kb, int nb)
{
    // Tested before the negation below, which would otherwise move untagged rows to the end.
    if (ka == 0)
        return true;
    if (kb == 0)
        return false;
    if (ka == kb)
        return na == nb || na < nb;
    return !shortTrendKindAsc(ka, kb);
}

bool longTrendAsc(int ka, int na, int kb, int nb)
{
    return trendAsc(longTrendKindAsc, ka, na, kb, nb);
}

bool longTrendDesc(int ka, int na, int kb, int nb)
{
    if (ka == 0 || kb == 0)
        return ka != 0 || kb == 0;
    // longTrendAsc is true for identical tags, so negating it would give false; this keeps ties
    // true. For kind 4 with numbers 3 and 8, the negation puts 3 first.
    if (ka == kb && na == nb)
        return true;
    return !longTrendAsc(ka, na, kb, nb);
}

bool signalAsc(int ka, int na, int kb, int nb)
{
    if (!isSignal(ka))
        return true;
    if (!isSignal(kb))
        return false;
    if (ka != kb)
        return ka == 53;
    return na <= nb;
}

bool signalDesc(int ka, int na, int kb, int nb)
{
    // Two rows without a signal give false here but true in signalAsc.
    if (!isSignal(ka))
        return false;
    if (!isSignal(kb))
        return true;
    if (ka != kb)
        return ka == 52;
    return na > nb;
}

bool byTag(bool (*order)(int, int, int, int), const LongShortTag &a, const LongShortTag &b)
{
    // The kind comes from eSignal and the number from iSignalValue, in the argument order the
    // rankings expect.
    return order(a.eSignal, a.iSignalValue, b.eSignal, b.iSignalValue);
}

} // namespace TagOrder
} // namespace Viroz
