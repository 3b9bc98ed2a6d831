/*
 * Fills a holdings row from its wire record and refreshes part of it from later quotes. Both
 * writers set the price fields, so the later call wins.
 */
#include "model/hshksortdescmodel.h"

#include <limits>

namespace Viroz {

// Assigns all 24 fields, so a reused model keeps nothing of an earlier row.
void HSHKSortDescModel::descToModelAdapter(HSHKSortDesc &wire, HSHKSortDescModel &model)
{
    model.secCode = wire.sDtSecCode;
    model.secName = wire.sSecName;
    model.quoteChange = wire.fQuoteChange;
    model.now = wire.fNow;
    model.volRatio = wire.fVolRatio;
    model.amount = wire.fAmount;
    model.lastOnlyAmount = wire.fLastOnlyAmount;
    model.lastOnlyVol = wire.lLastOnlyVol;
    model.position = wire.lPosition;
    model.ratioInCA = wire.fRatioInCA;
    model.ratioInALL = wire.fRatioInALL;
    model.lastIncPositionRatio = wire.fLastIncPositionRatio;
    model.day5IncPositionRatio = wire.f5DayIncPositionRatio;
    model.day20IncPositionRatio = wire.f20DayIncPositionRatio;
    model.day60IncPositionRatio = wire.f60DayIncPositionRatio;
    model.yearIncPositionRatio = wire.fYearIncPositionRatio;
    model.holdStockCZ = wire.fHoldStockCZ;
    model.totalStockCost = wire.fTotalStockCost;
    model.profitLossRatio = wire.fProfitLossRatio;
    model.peRatio = wire.fPERatio;
    model.pbRatio = wire.fPBRatio;
    model.totalMarketCZ = wire.fTotalMarketCZ;
    model.circulationCZ = wire.fCirculationCZ;
    model.extraText = wire.sExtra;
}

// holdStockCZ and circulationCZ keep their earlier values even when now changes.
void HSHKSortDescModel::takeQuote(const SecQuote &quote)
{
    // quoteChange becomes a fraction: 10.5 against a previous close of 10 gives 0.05, not 5. A
    // price with no previous close gives not-a-number instead of a division by zero, and
    // comparisons on quoteChange then answer false for that row.
    now = quote.fNow;
    // Without a price (nothing has traded yet) nothing has changed: not a fall of 100 %.
    if (quote.fNow == 0)
        quoteChange = 0;
    else
        quoteChange = quote.fPreClose != 0 ? (quote.fNow - quote.fPreClose) / quote.fPreClose
                                           : std::numeric_limits<float>::quiet_NaN();
    volRatio = quote.fVolumnRatio;
    amount = quote.fAmount;
    peRatio = quote.fPE;
    pbRatio = quote.fExtra201;
    totalMarketCZ = quote.fZSZ;
}

} // namespace Viroz
