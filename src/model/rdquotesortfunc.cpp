/*
 * Orders two rows of a table by one key at a time; the functions hold no state and change nothing,
 * so a caller picks one for the sorted column and hands it to its sort. Quote columns compare
 * members of Row, some as raw numbers and some through the percent text the cell shows. Strategy
 * columns compare two StrategyFieldValue and exist in ascending form only. Whether equal keys give
 * true or false differs from function to function, so the sort has to cope with a less-than that
 * holds both ways round.
 */
#include "model/rdquotesortfunc.h"

#include "model/chinesenameorder.h"
#include "model/displayrules.h"
#include "model/tagorder.h"

namespace Viroz {

namespace {

// The one signal record inside a strategy value serves the trading signal and both trend tags; the
// comparison chosen decides how its kind and number are read. The reference points into the value
// passed in, so it must not outlive that value.
const stCustomSigCaopan &signal(const StrategyFieldValue &value)
{
    return value.stCustomValue.stSigCaopan;
}

// Strings the reasons together in list order with no separator, so the first reason weighs most in
// the comparison. An empty list gives an empty string.
QString joinedReasons(const StrategyFieldValue &value)
{
    QString joined;
    for (const QString &reason : value.stCustomValue.stReason.vReason)
        joined += reason;
    return joined;
}

} // namespace

bool RDQuoteSortFunc::_sortByNameAsc(const Row &a, const Row &b)
{
    return ChineseNameOrder::ascending(a.name, b.name);
}

bool RDQuoteSortFunc::_sortByNameDesc(const Row &a, const Row &b)
{
    return ChineseNameOrder::descending(a.name, b.name);
}

bool RDQuoteSortFunc::_sortByCodeAsc(const Row &a, const Row &b)
{
    // Text comparison of what follows the prefix: "0101600000" counts as "600000" and comes after
    // "000001". Two securities that differ only in the prefix tie.
    return a.dtSecCode.mid(4) < b.dtSecCode.mid(4);
}

bool RDQuoteSortFunc::_sortByCodeDesc(const Row &a, const Row &b)
{
    return b.dtSecCode.mid(4) < a.dtSecCode.mid(4);
}

bool RDQuoteSortFunc::_sortByNetMoneyAsc(const Row &a, const Row &b)
{
    // True for equal flows as well; the descending form negates this and is therefore false for
    // them.
    return a.netMoney() <= b.netMoney();
}

bool RDQuoteSortFunc::_sortByNetMoneyDesc(const Row &a, const Row &b)
{
    return !(a.netMoney() <= b.netMoney());
}

bool RDQuoteSortFunc::_sortByChgAsc(const Row &a, const Row &b)
{
    // Works on the displayed text, so two changes rounded to the same text tie even if the numbers
    // behind them differ.
    return DisplayRules::percentTextValue(a.chgText) <= DisplayRules::percentTextValue(b.chgText);
}

bool RDQuoteSortFunc::_sortByChgDesc(const Row &a, const Row &b)
{
    return !(
        DisplayRules::percentTextValue(a.chgText) <= DisplayRules::percentTextValue(b.chgText));
}

bool RDQuoteSortFunc::_sortByNowAsc(const Row &a, const Row &b)
{
    return a.now <= b.now;
}

bool RDQuoteSortFunc::_sortByNowDesc(const Row &a, const Row &b)
{
    return !(a.now <= b.now);
}

bool RDQuoteSortFunc::_sortByDay5ChgAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day5ChgText)
        < DisplayRules::percentTextValue(b.day5ChgText);
}

bool RDQuoteSortFunc::_sortByDay5ChgDesc(const Row &a, const Row &b)
{
    // Ascending is strict here, so the negation is true for equal values: the opposite of the net
    // money, change and price pairs. The 10-day and 20-day pairs behave the same.
    return !(DisplayRules::percentTextValue(a.day5ChgText)
        < DisplayRules::percentTextValue(b.day5ChgText));
}

bool RDQuoteSortFunc::_sortByDay10ChgAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day10ChgText)
        < DisplayRules::percentTextValue(b.day10ChgText);
}

bool RDQuoteSortFunc::_sortByDay10ChgDesc(const Row &a, const Row &b)
{
    return !(DisplayRules::percentTextValue(a.day10ChgText)
        < DisplayRules::percentTextValue(b.day10ChgText));
}

bool RDQuoteSortFunc::_sortByDay20ChgAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day20ChgText)
        < DisplayRules::percentTextValue(b.day20ChgText);
}

bool RDQuoteSortFunc::_sortByDay20ChgDesc(const Row &a, const Row &b)
{
    return !(DisplayRules::percentTextValue(a.day20ChgText)
        < DisplayRules::percentTextValue(b.day20ChgText));
}

bool RDQuoteSortFunc::_sortByVolumnAsc(const Row &a, const Row &b)
{
    return a.volume < b.volume;
}

bool RDQuoteSortFunc::_sortByVolumnDesc(const Row &a, const Row &b)
{
    // Equal volumes give true, as with the negated descending forms around it.
    return a.volume >= b.volume;
}

bool RDQuoteSortFunc::_sortByAmountAsc(const Row &a, const Row &b)
{
    return a.amount < b.amount;
}

bool RDQuoteSortFunc::_sortByAmountDesc(const Row &a, const Row &b)
{
    return !(a.amount < b.amount);
}

bool RDQuoteSortFunc::_sortByLTSZAsc(const Row &a, const Row &b)
{
    return a.circValue < b.circValue;
}

bool RDQuoteSortFunc::_sortByLTSZDesc(const Row &a, const Row &b)
{
    return !(a.circValue < b.circValue);
}

bool RDQuoteSortFunc::_sortByZSZAsc(const Row &a, const Row &b)
{
    return a.totalValue < b.totalValue;
}

bool RDQuoteSortFunc::_sortByZSZDesc(const Row &a, const Row &b)
{
    return !(a.totalValue < b.totalValue);
}

bool RDQuoteSortFunc::_sortByAmountRatioAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.amountRatioText)
        < DisplayRules::percentTextValue(b.amountRatioText);
}

bool RDQuoteSortFunc::_sortByAmountRatioDesc(const Row &a, const Row &b)
{
    return !(DisplayRules::percentTextValue(a.amountRatioText)
        < DisplayRules::percentTextValue(b.amountRatioText));
}

bool RDQuoteSortFunc::_sortByServerBuySellAsc(
    const StrategyFieldValue &a, const StrategyFieldValue &b)
{
    const stCustomSigCaopan &sa = signal(a);
    const stCustomSigCaopan &sb = signal(b);
    // Within kind 52 or 53 the larger number goes first even though the order is ascending: number
    // 7 comes before number 3, and equal numbers give false. Mixed pairs and all other kinds are
    // left to TagOrder.
    if (sa.eSignal == sb.eSignal && (sa.eSignal == 52 || sa.eSignal == 53))
        return sa.iSignalValue > sb.iSignalValue;
    return TagOrder::signalAsc(sa.eSignal, sa.iSignalValue, sb.eSignal, sb.iSignalValue);
}

bool RDQuoteSortFunc::_sortByServerIconTagAsc(
    const StrategyFieldValue &a, const StrategyFieldValue &b)
{
    return TagOrder::longTrendAsc(
        signal(a).eSignal, signal(a).iSignalValue, signal(b).eSignal, signal(b).iSignalValue);
}

bool RDQuoteSortFunc::_sortByServerArrowTagAsc(
    const StrategyFieldValue &a, const StrategyFieldValue &b)
{
    return TagOrder::shortTrendAsc(
        signal(a).eSignal, signal(a).iSignalValue, signal(b).eSignal, signal(b).iSignalValue);
}

bool RDQuoteSortFunc::_sortByServerAdviceAsc(
    const StrategyFieldValue &a, const StrategyFieldValue &b)
{
    // The lower iStar goes first; equal ratings give false both ways.
    return a.stCustomValue.stOPAdvise.iStar < b.stCustomValue.stOPAdvise.iStar;
}

bool RDQuoteSortFunc::_sortByServerReasonAsc(
    const StrategyFieldValue &a, const StrategyFieldValue &b)
{
    return ChineseNameOrder::compareText(joinedReasons(a), joinedReasons(b)) < 0;
}

bool RDQuoteSortFunc::_sortByServerValueAsc(
    const StrategyFieldValue &a, const StrategyFieldValue &b)
{
    // Only the type of a is examined, and the same member is then read from b. Both values must
    // therefore come from the same field and carry the same type.
    switch (a.eValueType) {
    case StrategyFieldValue::RealValue:
        return a.dValue < b.dValue;
    case StrategyFieldValue::IntegerValue:
        return a.lValue < b.lValue;
    default:
        // A type that is neither real nor integer has no order here: the answer is true whichever
        // value comes first.
        return true;
    }
}

} // namespace Viroz
