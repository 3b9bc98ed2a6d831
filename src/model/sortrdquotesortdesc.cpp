/*
 * Orders two quote rows by one column, in an ascending and a descending form per key, without
 * keeping state. Some keys are raw numbers, others are the cell's display text read back as a
 * number, so that rows showing the same text tie. Names and tags are decided by ChineseNameOrder
 * and TagOrder. The descending forms of net money and amplitude negate the ascending ones and so
 * are true for equal keys; the other numeric descending forms are strict comparisons.
 */
#include "model/sortrdquotesortdesc.h"

#include "model/chinesenameorder.h"
#include "model/displayrules.h"
#include "model/tagorder.h"

namespace Viroz {

namespace {

// A display text read as a number; a text that is not one reads as 0.
float whole(const QString &text)
{
    // Because failure gives 0, a text such as "--" lands among the numbers: after "-0.12" and
    // before "0.35". A digit group separator would also make the conversion fail.
    return text.toFloat();
}

} // namespace

bool SortRDQuoteSortDesc::_sortByNameAndCodeAsc(const Row &a, const Row &b)
{
    // Only the code decides, prefix included, so rows group by prefix first; the name is not
    // looked at.
    return a.dtSecCode < b.dtSecCode;
}

bool SortRDQuoteSortDesc::_sortByNameAndCodeDesc(const Row &a, const Row &b)
{
    return b.dtSecCode < a.dtSecCode;
}

bool SortRDQuoteSortDesc::_sortByNameAsc(const Row &a, const Row &b)
{
    return ChineseNameOrder::ascending(a.name, b.name);
}

bool SortRDQuoteSortDesc::_sortByNameDesc(const Row &a, const Row &b)
{
    return ChineseNameOrder::descending(a.name, b.name);
}

bool SortRDQuoteSortDesc::_sortByNetMoneyAsc(const Row &a, const Row &b)
{
    // Strict: equal flows give false.
    return b.netMoney() > a.netMoney();
}

bool SortRDQuoteSortDesc::_sortByNetMoneyDesc(const Row &a, const Row &b)
{
    // Being a negation, this is true for equal flows whichever row comes first, unlike the
    // descending change and price below. The sort it is given to must accept that.
    return !_sortByNetMoneyAsc(a, b);
}

bool SortRDQuoteSortDesc::_sortByChgAsc(const Row &a, const Row &b)
{
    // Compares the change as shown, not the number behind it. The text must therefore be up to
    // date before the rows are sorted.
    return DisplayRules::percentTextValue(a.chgText) < DisplayRules::percentTextValue(b.chgText);
}

bool SortRDQuoteSortDesc::_sortByChgDesc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.chgText) > DisplayRules::percentTextValue(b.chgText);
}

bool SortRDQuoteSortDesc::_sortByNowAsc(const Row &a, const Row &b)
{
    return a.now < b.now;
}

bool SortRDQuoteSortDesc::_sortByNowDesc(const Row &a, const Row &b)
{
    return a.now > b.now;
}

bool SortRDQuoteSortDesc::_sortByDay5ChgAsc(const Row &a, const Row &b)
{
    // The day bases themselves play no part; the order rests on the finished text of the cell, as
    // in the 10-day and 20-day pairs.
    return DisplayRules::percentTextValue(a.day5ChgText)
        < DisplayRules::percentTextValue(b.day5ChgText);
}

bool SortRDQuoteSortDesc::_sortByDay5ChgDesc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day5ChgText)
        > DisplayRules::percentTextValue(b.day5ChgText);
}

bool SortRDQuoteSortDesc::_sortByDay10ChgAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day10ChgText)
        < DisplayRules::percentTextValue(b.day10ChgText);
}

bool SortRDQuoteSortDesc::_sortByDay10ChgDesc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day10ChgText)
        > DisplayRules::percentTextValue(b.day10ChgText);
}

bool SortRDQuoteSortDesc::_sortByDay20ChgAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day20ChgText)
        < DisplayRules::percentTextValue(b.day20ChgText);
}

bool SortRDQuoteSortDesc::_sortByDay20ChgDesc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.day20ChgText)
        > DisplayRules::percentTextValue(b.day20ChgText);
}

bool SortRDQuoteSortDesc::_sortByVolumnAsc(const Row &a, const Row &b)
{
    return a.volume < b.volume;
}

bool SortRDQuoteSortDesc::_sortByVolumnDesc(const Row &a, const Row &b)
{
    return a.volume > b.volume;
}

bool SortRDQuoteSortDesc::_sortByAmountAsc(const Row &a, const Row &b)
{
    return a.amount < b.amount;
}

bool SortRDQuoteSortDesc::_sortByAmountDesc(const Row &a, const Row &b)
{
    return a.amount > b.amount;
}

bool SortRDQuoteSortDesc::_sortByLTSZAsc(const Row &a, const Row &b)
{
    return a.circValue < b.circValue;
}

bool SortRDQuoteSortDesc::_sortByLTSZDesc(const Row &a, const Row &b)
{
    return a.circValue > b.circValue;
}

bool SortRDQuoteSortDesc::_sortByZSZAsc(const Row &a, const Row &b)
{
    return a.totalValue < b.totalValue;
}

bool SortRDQuoteSortDesc::_sortByZSZDesc(const Row &a, const Row &b)
{
    return a.totalValue > b.totalValue;
}

bool SortRDQuoteSortDesc::_sortByAmountRatioAsc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.amountRatioText)
        < DisplayRules::percentTextValue(b.amountRatioText);
}

bool SortRDQuoteSortDesc::_sortByAmountRatioDesc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.amountRatioText)
        > DisplayRules::percentTextValue(b.amountRatioText);
}

bool SortRDQuoteSortDesc::_sortByShortTrendAsc(const Row &a, const Row &b)
{
    // byTag receives the order function together with the two tags; the descending form passes a
    // different function and does not negate this result.
    return TagOrder::byTag(TagOrder::shortTrendAsc, a.shortTrendTag, b.shortTrendTag);
}

bool SortRDQuoteSortDesc::_sortByShortTrendDesc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::shortTrendDesc, a.shortTrendTag, b.shortTrendTag);
}

bool SortRDQuoteSortDesc::_sortByLongTrendAsc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::longTrendAsc, a.longTrendTag, b.longTrendTag);
}

bool SortRDQuoteSortDesc::_sortByLongTrendDesc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::longTrendDesc, a.longTrendTag, b.longTrendTag);
}

bool SortRDQuoteSortDesc::_sortByChgSpeedAsc(const Row &a, const Row &b)
{
    // Like the change, speed is ordered by its percent text, so tiny differences lost in rounding
    // do not separate rows.
    return DisplayRules::percentTextValue(a.speedText)
        < DisplayRules::percentTextValue(b.speedText);
}

bool SortRDQuoteSortDesc::_sortByChgSpeedDesc(const Row &a, const Row &b)
{
    return DisplayRules::percentTextValue(a.speedText)
        > DisplayRules::percentTextValue(b.speedText);
}

bool SortRDQuoteSortDesc::_sortByHSLAsc(const Row &a, const Row &b)
{
    // The raw fraction is compared here, so 0.01231 comes before 0.01234 even if both cells show
    // the same text.
    return a.turnoverRate < b.turnoverRate;
}

bool SortRDQuoteSortDesc::_sortByHSLDesc(const Row &a, const Row &b)
{
    return a.turnoverRate > b.turnoverRate;
}

bool SortRDQuoteSortDesc::_sortByCPSigAsc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::signalAsc, a.signalTag, b.signalTag);
}

bool SortRDQuoteSortDesc::_sortByCPSigDesc(const Row &a, const Row &b)
{
    return TagOrder::byTag(TagOrder::signalDesc, a.signalTag, b.signalTag);
}

bool SortRDQuoteSortDesc::_sortByChgValueAsc(const Row &a, const Row &b)
{
    // The text is read as a plain number, not as a percentage, so it goes through whole().
    return whole(a.chgValueText) < whole(b.chgValueText);
}

bool SortRDQuoteSortDesc::_sortByChgValueDesc(const Row &a, const Row &b)
{
    return whole(a.chgValueText) > whole(b.chgValueText);
}

bool SortRDQuoteSortDesc::_sortByHSZAsc(const Row &a, const Row &b)
{
    return a.turnoverZ < b.turnoverZ;
}

bool SortRDQuoteSortDesc::_sortByHSZDesc(const Row &a, const Row &b)
{
    return a.turnoverZ > b.turnoverZ;
}

bool SortRDQuoteSortDesc::_sortByVolumnRatioAsc(const Row &a, const Row &b)
{
    // Ties follow the rounding of the cell, and a ratio text that is not a number counts as 0.
    return whole(a.volumeRatioText) < whole(b.volumeRatioText);
}

bool SortRDQuoteSortDesc::_sortByVolumnRatioDesc(const Row &a, const Row &b)
{
    return whole(a.volumeRatioText) > whole(b.volumeRatioText);
}

bool SortRDQuoteSortDesc::_sortByZFAsc(const Row &a, const Row &b)
{
    const bool aMissing = a.amplitudeText == TEXT_MISSING;
    const bool bMissing = b.amplitudeText == TEXT_MISSING;
    // When just one amplitude is missing, that row goes first: "--" comes before "0.00%", which
    // reading both as numbers might not tell apart. When both are missing, the comparison below
    // sees the same text twice and gives false.
    if (aMissing != bMissing)
        return aMissing;
    return DisplayRules::percentTextValue(a.amplitudeText)
        < DisplayRules::percentTextValue(b.amplitudeText);
}

bool SortRDQuoteSortDesc::_sortByZFDesc(const Row &a, const Row &b)
{
    // The negation moves missing amplitudes to the end, so they never head a descending list. Two
    // missing or two equal amplitudes give true both ways.
    return !_sortByZFAsc(a, b);
}

bool SortRDQuoteSortDesc::_sortByLTSZZAsc(const Row &a, const Row &b)
{
    return a.circValueZ < b.circValueZ;
}

bool SortRDQuoteSortDesc::_sortByLTSZZDesc(const Row &a, const Row &b)
{
    return a.circValueZ > b.circValueZ;
}

bool SortRDQuoteSortDesc::_sortByFDAmountAsc(const Row &a, const Row &b)
{
    // Uses the raw amount, so differences hidden by the cell's text still count.
    return a.sealAmount < b.sealAmount;
}

bool SortRDQuoteSortDesc::_sortByFDAmountDesc(const Row &a, const Row &b)
{
    return a.sealAmount > b.sealAmount;
}

bool SortRDQuoteSortDesc::_sortByFCRatioAsc(const Row &a, const Row &b)
{
    // Ordered by the displayed text, whereas the seal ratio below is ordered by its raw fraction;
    // rows can therefore tie here and still differ there.
    return whole(a.sealVolumeRatioText) < whole(b.sealVolumeRatioText);
}

bool SortRDQuoteSortDesc::_sortByFCRatioDesc(const Row &a, const Row &b)
{
    return whole(a.sealVolumeRatioText) > whole(b.sealVolumeRatioText);
}

bool SortRDQuoteSortDesc::_sortByFDRatioAsc(const Row &a, const Row &b)
{
    return a.sealRatio < b.sealRatio;
}

bool SortRDQuoteSortDesc::_sortByFDRatioDesc(const Row &a, const Row &b)
{
    return a.sealRatio > b.sealRatio;
}

} // namespace Viroz
