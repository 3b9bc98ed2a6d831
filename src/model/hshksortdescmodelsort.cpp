/*
 * Orders the rows of the holdings ranking, with an ascending and a descending comparison per
 * sortable column. The functions are stateless and read only the two rows given, so a sort can
 * take whichever matches the chosen column and direction. Numeric columns compare raw values, not
 * the displayed texts, so two rows that look alike after rounding can still have a fixed order. A
 * pushed quote changes some of these values in place, and rows ordered before it may need sorting
 * again.
 */
#include "model/hshksortdescmodelsort.h"

#include "model/chinesenameorder.h"

namespace Viroz {

namespace {

// Skips the first four characters, unlike the top-ten table, which compares the whole code:
// "0101600000" and "0105600000" both read 600000 and tie. Leading zeros do not count, and a
// remainder that is empty or not a number reads 0.
qint64 codeNumber(const HSHKSortDescModel &row)
{
    return row.secCode.mid(4).toLongLong();
}

} // namespace

bool HSHKSortDescModelSort::sortSecCodeAsc(const Row &a, const Row &b)
{
    return codeNumber(a) < codeNumber(b);
}

// Not the negation of the ascending test: codes with equal numbers answer false in both, as a sort
// expects of ties.
bool HSHKSortDescModelSort::sortSecCodeDesc(const Row &a, const Row &b)
{
    return codeNumber(a) > codeNumber(b);
}

// Both name comparisons answer true for equal names as well, so they need boundedStableSort;
// std::sort relies on false for equals and may run past the ends of the list.
bool HSHKSortDescModelSort::sortSecNameAsc(const Row &a, const Row &b)
{
    return ChineseNameOrder::ascending(a.secName, b.secName);
}

bool HSHKSortDescModelSort::sortSecNameDesc(const Row &a, const Row &b)
{
    return ChineseNameOrder::descending(a.secName, b.secName);
}

// takeQuote can leave not-a-number here. Such a row answers false against any other and so seems
// equal to both 0.01 and 0.02, which are not equal to each other; where it ends up depends on the
// starting order.
bool HSHKSortDescModelSort::sortQuoteChangeAsc(const Row &a, const Row &b)
{
    return a.quoteChange < b.quoteChange;
}

bool HSHKSortDescModelSort::sortQuoteChangeDesc(const Row &a, const Row &b)
{
    return a.quoteChange > b.quoteChange;
}

// A row without a price holds 0 and so comes before the priced rows when ascending.
bool HSHKSortDescModelSort::sortNowAsc(const Row &a, const Row &b)
{
    return a.now < b.now;
}

bool HSHKSortDescModelSort::sortNowDesc(const Row &a, const Row &b)
{
    return a.now > b.now;
}

bool HSHKSortDescModelSort::sortVolRatioAsc(const Row &a, const Row &b)
{
    return a.volRatio < b.volRatio;
}

bool HSHKSortDescModelSort::sortVolRatioDesc(const Row &a, const Row &b)
{
    return a.volRatio > b.volRatio;
}

bool HSHKSortDescModelSort::sortAmountAsc(const Row &a, const Row &b)
{
    return a.amount < b.amount;
}

bool HSHKSortDescModelSort::sortAmountDesc(const Row &a, const Row &b)
{
    return a.amount > b.amount;
}

bool HSHKSortDescModelSort::sortLastOnlyAmountAsc(const Row &a, const Row &b)
{
    return a.lastOnlyAmount < b.lastOnlyAmount;
}

bool HSHKSortDescModelSort::sortLastOnlyAmountDesc(const Row &a, const Row &b)
{
    return a.lastOnlyAmount > b.lastOnlyAmount;
}

// A 64-bit integer comparison, exact for large share counts where neighbouring floats would merge.
bool HSHKSortDescModelSort::sortLastOnlyVolAsc(const Row &a, const Row &b)
{
    return a.lastOnlyVol < b.lastOnlyVol;
}

bool HSHKSortDescModelSort::sortLastOnlyVolDesc(const Row &a, const Row &b)
{
    return a.lastOnlyVol > b.lastOnlyVol;
}

bool HSHKSortDescModelSort::sortPositionAsc(const Row &a, const Row &b)
{
    return a.position < b.position;
}

bool HSHKSortDescModelSort::sortPositionDesc(const Row &a, const Row &b)
{
    return a.position > b.position;
}

bool HSHKSortDescModelSort::sortRatioInCAAsc(const Row &a, const Row &b)
{
    return a.ratioInCA < b.ratioInCA;
}

bool HSHKSortDescModelSort::sortRatioInCADesc(const Row &a, const Row &b)
{
    return a.ratioInCA > b.ratioInCA;
}

bool HSHKSortDescModelSort::sortRatioInALLAsc(const Row &a, const Row &b)
{
    return a.ratioInALL < b.ratioInALL;
}

bool HSHKSortDescModelSort::sortRatioInALLDesc(const Row &a, const Row &b)
{
    return a.ratioInALL > b.ratioInALL;
}

// The sign counts, not the size: ascending puts -0.02 before 0.01, so the largest decreases come
// first and the largest increases last.
bool HSHKSortDescModelSort::sortLastIncPositionRatioAsc(const Row &a, const Row &b)
{
    return a.lastIncPositionRatio < b.lastIncPositionRatio;
}

bool HSHKSortDescModelSort::sortLastIncPositionRatioDesc(const Row &a, const Row &b)
{
    return a.lastIncPositionRatio > b.lastIncPositionRatio;
}

bool HSHKSortDescModelSort::sort5DayIncPositionRatioAsc(const Row &a, const Row &b)
{
    return a.day5IncPositionRatio < b.day5IncPositionRatio;
}

bool HSHKSortDescModelSort::sort5DayIncPositionRatioDesc(const Row &a, const Row &b)
{
    return a.day5IncPositionRatio > b.day5IncPositionRatio;
}

bool HSHKSortDescModelSort::sort20DayIncPositionRatioAsc(const Row &a, const Row &b)
{
    return a.day20IncPositionRatio < b.day20IncPositionRatio;
}

bool HSHKSortDescModelSort::sort20DayIncPositionRatioDesc(const Row &a, const Row &b)
{
    return a.day20IncPositionRatio > b.day20IncPositionRatio;
}

bool HSHKSortDescModelSort::sort60DayIncPositionRatioAsc(const Row &a, const Row &b)
{
    return a.day60IncPositionRatio < b.day60IncPositionRatio;
}

bool HSHKSortDescModelSort::sort60DayIncPositionRatioDesc(const Row &a, const Row &b)
{
    return a.day60IncPositionRatio > b.day60IncPositionRatio;
}

bool HSHKSortDescModelSort::sortYearIncPositionRatioAsc(const Row &a, const Row &b)
{
    return a.yearIncPositionRatio < b.yearIncPositionRatio;
}

bool HSHKSortDescModelSort::sortYearIncPositionRatioDesc(const Row &a, const Row &b)
{
    return a.yearIncPositionRatio > b.yearIncPositionRatio;
}

// Float steps are 8 wide just above 100000000, so amounts closer than that can be stored as the
// same value and tie.
bool HSHKSortDescModelSort::sortHoldStockCZAsc(const Row &a, const Row &b)
{
    return a.holdStockCZ < b.holdStockCZ;
}

bool HSHKSortDescModelSort::sortHoldStockCZDesc(const Row &a, const Row &b)
{
    return a.holdStockCZ > b.holdStockCZ;
}

bool HSHKSortDescModelSort::sortTotalStockCostAsc(const Row &a, const Row &b)
{
    return a.totalStockCost < b.totalStockCost;
}

bool HSHKSortDescModelSort::sortTotalStockCostDesc(const Row &a, const Row &b)
{
    return a.totalStockCost > b.totalStockCost;
}

bool HSHKSortDescModelSort::sortProfitLossRatioAsc(const Row &a, const Row &b)
{
    return a.profitLossRatio < b.profitLossRatio;
}

bool HSHKSortDescModelSort::sortProfitLossRatioDesc(const Row &a, const Row &b)
{
    return a.profitLossRatio > b.profitLossRatio;
}

// Negative and zero ratios get no special place: ascending gives -5, 0, 12.
bool HSHKSortDescModelSort::sortPERatioAsc(const Row &a, const Row &b)
{
    return a.peRatio < b.peRatio;
}

bool HSHKSortDescModelSort::sortPERatioDesc(const Row &a, const Row &b)
{
    return a.peRatio > b.peRatio;
}

bool HSHKSortDescModelSort::sortPBRatioAsc(const Row &a, const Row &b)
{
    return a.pbRatio < b.pbRatio;
}

bool HSHKSortDescModelSort::sortPBRatioDesc(const Row &a, const Row &b)
{
    return a.pbRatio > b.pbRatio;
}

// takeQuote refreshes this value, so its order can change during trading; circulationCZ below
// changes only when the row is filled again from the wire.
bool HSHKSortDescModelSort::sortTotalMarketCZAsc(const Row &a, const Row &b)
{
    return a.totalMarketCZ < b.totalMarketCZ;
}

bool HSHKSortDescModelSort::sortTotalMarketCZDesc(const Row &a, const Row &b)
{
    return a.totalMarketCZ > b.totalMarketCZ;
}

bool HSHKSortDescModelSort::sortCirculationCZAsc(const Row &a, const Row &b)
{
    return a.circulationCZ < b.circulationCZ;
}

bool HSHKSortDescModelSort::sortCirculationCZDesc(const Row &a, const Row &b)
{
    return a.circulationCZ > b.circulationCZ;
}

} // namespace Viroz
