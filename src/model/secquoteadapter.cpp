/*
 * Copies a wire quote into a SecQuoteModel, field by field and without scaling, rounding or
 * checking, so units and zero values arrive as the wire record holds them. The nested further data
 * goes into the model's own nested record. The order book lists are the one part that takes a
 * second step after assignment.
 */
#include "model/secquoteadapter.h"

namespace Viroz {

SecQuoteModel SecQuoteAdapter::getSecQuoteModel(const SecQuote &quote) const
{
    SecQuoteModel model;
    model.dtSecCode = quote.sDtSecCode;
    model.name = quote.sSecName;
    model.preClose = quote.fPreClose;
    model.open = quote.fOpen;
    model.high = quote.fHigh;
    model.low = quote.fLow;
    model.now = quote.fNow;
    model.value7 = quote.fExtra7;
    model.value8 = quote.fExtra8;
    model.volume = quote.lVolumn;
    model.curVolume = quote.lCurVolumn;
    model.amount = quote.fAmount;
    model.value12 = quote.lInnerVolumn;
    model.value13 = quote.lOuterVolumn;
    model.value14 = quote.fExtra14;
    model.value15 = quote.fExtra15;
    model.turnoverRate = quote.fHSL;
    // Assigning a QList only shares its buffer and raises a reference count; the detach() calls
    // below turn the four shares into separate buffers, so they must come after these assignments.
    model.bidPrices = quote.vBuyPrice;
    model.bidVolumes = quote.vBuyVolumn;
    model.askPrices = quote.vSellPrice;
    model.askVolumes = quote.vSellVolumn;
    // Own copies: a later change of the wire lists must not reach the model.
    model.bidPrices.detach();
    model.bidVolumes.detach();
    model.askPrices.detach();
    model.askVolumes.detach();
    model.value21 = quote.iExtra21;
    model.value22 = quote.lExtra22;
    model.value23 = quote.iExtra23;
    model.value24 = quote.fPE;
    model.riseCount = quote.iRiseCount;
    model.fallCount = quote.iFallCount;
    model.circShares = quote.fLTGB;
    // Kept apart from preClose, which was filled from fPreClose; neither stands in for the other
    // when one is 0.
    model.pushPreClose = quote.fPrevClose;
    model.value29 = quote.lExtra29;
    model.value30 = quote.fAvgPrice;
    model.totalValue = quote.fZSZ;
    model.circValue = quote.fLTSZ;
    model.lotSize = quote.iLotSize;
    model.value34 = quote.fExtra34;
    model.value35 = quote.fExtra35;
    model.value36 = quote.fExtra36;
    model.quoteTime = quote.iTime;
    model.value38 = quote.iExtra38;
    model.value39 = quote.fExtra39;
    model.limitUp = quote.fLimitUp;
    model.limitDown = quote.fLimitDown;
    model.value42 = quote.lExtra42;
    model.volumeRatio = quote.fVolumnRatio;

    const OtherData &other = quote.stOtherData;
    // A reference, so the writes below land in the model being returned. The valueN numbers of
    // this record count separately from those of the model: data.value7 and model.value7 are
    // unrelated.
    OtherDataModel &data = model.otherData;
    data.speed = other.fChgSpeed;
    data.value1 = other.fExtra1;
    data.value2 = other.fExtra2;
    data.day5Base = other.fDay5Base;
    data.day10Base = other.fDay10Base;
    data.day20Base = other.fDay20Base;
    data.value6 = other.fExtra6;
    data.value7 = other.lZGB;
    data.value8 = other.lExtra8;
    data.value9 = other.lExtra9;
    data.value10 = other.fExtra10;
    data.value11 = other.fExtra11;
    data.flatCount = other.iFlatCount;

    model.value201 = quote.fExtra201;
    return model;
}

} // namespace Viroz
