/*
 * Converts quote rows between their wire form and the form the tables show, and lays pushed quotes
 * over existing rows. Both inbound paths copy raw figures first and call caculate() last, since
 * every display text is derived from those figures. The outbound path mirrors the full inbound
 * copy field by field and leaves the texts behind. The adapter keeps no state, so calls do not
 * depend on one another.
 */
#include "model/rdquotesortdescadapter.h"

namespace Viroz {

namespace {

LongShortTagModel tagModel(const LongShortTag &tag)
{
    // The third field does not travel on this path.
    LongShortTagModel model;
    model.kind = tag.eSignal;
    model.number = tag.iSignalValue;
    return model;
}

// Fills the same two fields as tagModel; anything else in the wire tag keeps its default, so a tag
// sent through both functions comes back with kind and number only.
LongShortTag wireTag(const LongShortTagModel &model)
{
    LongShortTag tag;
    tag.eSignal = model.kind;
    tag.iSignalValue = model.number;
    return tag;
}

// Serves both lead securities of a row. Its counterpart wireLeadCode must list the same four
// members, or a value is lost on the way back.
RDQuoteLeadCodeModel leadCodeModel(const RDQuoteLeadCode &lead)
{
    RDQuoteLeadCodeModel model;
    model.dtSecCode = lead.sDtSecCode;
    model.name = lead.sSecName;
    model.value2 = lead.fExtra2;
    model.value3 = lead.fExtra3;
    return model;
}

RDQuoteLeadCode wireLeadCode(const RDQuoteLeadCodeModel &model)
{
    RDQuoteLeadCode lead;
    lead.sDtSecCode = model.dtSecCode;
    lead.sSecName = model.name;
    lead.fExtra2 = model.value2;
    lead.fExtra3 = model.value3;
    return lead;
}

} // namespace

// Copies the full wire row into a fresh model. A field added here also needs its line in
// toRDQuoteSortDesc, or it is dropped when the row is turned back.
RDQuoteSortDescModel RDQuoteSortDescAdapter::getRDQuoteSortDescModel(const RDQuoteSortDesc &w) const
{
    RDQuoteSortDescModel r;
    r.dtSecCode = w.sDtSecCode;
    r.name = w.sSecName;
    r.now = w.fNow;
    r.open = w.fOpen;
    r.high = w.fHigh;
    r.low = w.fLow;
    r.preClose = w.fPreClose;
    r.volume = w.lVolumn;
    r.amount = w.fAmount;
    r.circValue = w.fLTSZ;
    r.totalValue = w.fZSZ;
    // The two main pairs are added up for the net money text: inflows of 300 and 200 against
    // outflows of 100 and 150 give 250. The medium and small flows do not enter that sum but count
    // when deciding whether there was any flow at all.
    r.mainInflow1 = w.fMainBuy1;
    r.mainOutflow1 = w.fMainSell1;
    r.mainInflow2 = w.fMainBuy2;
    r.mainOutflow2 = w.fMainSell2;
    r.mediumInflow = w.fMidBuy;
    r.mediumOutflow = w.fMidSell;
    r.smallInflow = w.fSmallBuy;
    r.smallOutflow = w.fSmallSell;
    r.value19 = w.fWeiBi;
    // Kept as a fraction, because caculate() multiplies by 100: 0.012 is shown as a speed of 1.2
    // percent. The turnover rate and the seal ratio follow the same rule.
    r.speed = w.fChgSpeed;
    r.value21 = w.fExtra21;
    r.value22 = w.fExtra22;
    // These are reference prices and not changes: with now at 11 and a base of 10, caculate()
    // arrives at 10 percent. A missing base gives the missing marker.
    r.day5Base = w.fDay5Base;
    r.day10Base = w.fDay10Base;
    r.day20Base = w.fDay20Base;
    r.value26 = w.fExtra26;
    r.volumeRatio = w.fVolumnRatio;
    r.extraTexts = w.mExtra28;
    r.plateInfo.plateText1 = w.stPlateInfo.sDtSecCode;
    r.plateInfo.plateText2 = w.stPlateInfo.sExtra;
    r.leadCode = leadCodeModel(w.stLeadCode);
    r.quoteTime = w.iTime;
    r.turnoverRate = w.fHSL;
    r.value33 = w.fPE;
    r.value34 = w.iExtra34;
    // The four counters alternate sell, buy, sell, buy, and caculate() passes them on in this
    // order for the net volume text. The reverse conversion relies on the same pairing.
    r.orderVolume1 = w.lSellVol1;
    r.orderVolume2 = w.lBuyVol1;
    r.orderVolume3 = w.lSellVol2;
    r.orderVolume4 = w.lBuyVol2;
    r.orderVolume5 = w.lExtra39;
    r.orderVolume6 = w.lExtra40;
    r.orderVolume7 = w.lExtra41;
    r.orderVolume8 = w.lExtra42;
    r.text43 = w.sExtra43;
    r.curVolume = w.lCurVolumn;
    r.value45 = w.iExtra45;
    r.value46 = w.lInnerVolumn;
    r.value47 = w.lOuterVolumn;
    r.flatCount = w.iFlatCount;
    r.riseCount = w.iRiseCount;
    r.fallCount = w.iFallCount;
    r.limitUpCount = w.iLimitUpCount;
    r.leadCode2 = leadCodeModel(w.stLeadCode2);
    r.text53 = w.sExtra53;
    r.text54 = w.sExtra54;
    r.text55 = w.sExtra55;
    r.text56 = w.sExtra56;
    r.text57 = w.sExtra57;
    r.value58 = w.fExtra58;
    r.value59 = w.fExtra59;
    r.turnoverZ = w.fHSZ;
    r.circValueZ = w.fLTSZZ;
    r.value62 = w.lExtra62;
    r.sealAmount = w.fFDAmount;
    r.sealVolumeRatio = w.fFCRatio;
    r.sealRatio = w.fFDRatio;
    r.value66 = w.fExtra66;
    r.value67 = w.iExtra67;
    r.limitUp = w.fLimitUp;
    r.limitDown = w.fLimitDown;
    r.value70 = w.fExtra70;
    r.value71 = w.iExtra71;
    r.value72 = w.iExtra72;
    r.value73 = w.iExtra73;
    r.shortTrendTag = tagModel(w.stShortTrend);
    r.longTrendTag = tagModel(w.stLongTrend);
    r.signalTag = tagModel(w.stCPSig);
    // Has to stay after the last assignment, as it reads the figures set above; a figure assigned
    // later would not be reflected in its text.
    r.caculate();
    return r;
}

// Each row is converted in full, display texts included; an empty input gives an empty list.
QList<RDQuoteSortDescModel> RDQuoteSortDescAdapter::getRDQuoteSortDescModelList(
    const QVector<RDQuoteSortDesc> &wires) const
{
    QList<RDQuoteSortDescModel> rows;
    rows.reserve(wires.size());
    for (const RDQuoteSortDesc &wire : wires)
        rows.append(getRDQuoteSortDescModel(wire));
    return rows;
}

// Overlays a push on an existing row, so members it does not assign keep the value of the last
// full row. Nothing compares the codes, and the row's code is overwritten: the caller must already
// have found the row of this security.
void RDQuoteSortDescAdapter::getRDQuoteSortDescModel(
    RDQuoteSortDescModel &r, const SecQuote &q) const
{
    // Most pushes carry no name: the row keeps the one it has.
    if (!q.sSecName.isEmpty())
        r.name = q.sSecName;
    r.dtSecCode = q.sDtSecCode;
    r.now = q.fNow;
    r.open = q.fOpen;
    r.high = q.fHigh;
    r.low = q.fLow;
    r.preClose = q.fPreClose;
    r.volume = q.lVolumn;
    r.amount = q.fAmount;
    r.circValue = q.fLTSZ;
    r.totalValue = q.fZSZ;
    // Part of the figures sit in this sub-record instead of the quote itself; the flat and
    // limit-up counts, for example, come from here while the rise and fall counts come from the
    // quote.
    const OtherData &o = q.stOtherData;
    r.speed = o.fChgSpeed;
    r.value21 = o.fExtra1;
    r.value22 = o.fExtra2;
    r.day5Base = o.fDay5Base;
    r.day10Base = o.fDay10Base;
    r.day20Base = o.fDay20Base;
    r.value26 = o.fExtra6;
    r.volumeRatio = q.fVolumnRatio;
    r.quoteTime = q.iTime;
    r.turnoverRate = q.fHSL;
    r.value33 = q.fPE;
    // The unnamed fields are numbered differently in the two wire types: value34 is iExtra34 in a
    // sort row but iExtra38 here, and value45 is iExtra45 there but iExtra23 here. Match them by
    // the model member, not by the number.
    r.value34 = q.iExtra38;
    r.value45 = q.iExtra23;
    r.value46 = q.lInnerVolumn;
    r.value47 = q.lOuterVolumn;
    r.flatCount = o.iFlatCount;
    r.riseCount = q.iRiseCount;
    r.fallCount = q.iFallCount;
    r.limitUpCount = o.iLimitUpCount;
    r.turnoverZ = o.fHSZ;
    r.value62 = o.lExtra22;
    // Texts can mix pushed and kept figures. The net money text uses the kept flows but needs a
    // current price and an open, so it can turn from missing to a figure once a push brings the
    // open.
    r.caculate();
}

// The inverse of the full conversion. Converting the result back computes the texts anew from the
// figures, so leaving them out loses nothing.
RDQuoteSortDesc RDQuoteSortDescAdapter::toRDQuoteSortDesc(const RDQuoteSortDescModel &r) const
{
    RDQuoteSortDesc w;
    w.sDtSecCode = r.dtSecCode;
    w.sSecName = r.name;
    w.fNow = r.now;
    w.fOpen = r.open;
    w.fHigh = r.high;
    w.fLow = r.low;
    w.fPreClose = r.preClose;
    w.lVolumn = r.volume;
    w.fAmount = r.amount;
    w.fLTSZ = r.circValue;
    w.fZSZ = r.totalValue;
    w.fMainBuy1 = r.mainInflow1;
    w.fMainSell1 = r.mainOutflow1;
    w.fMainBuy2 = r.mainInflow2;
    w.fMainSell2 = r.mainOutflow2;
    w.fMidBuy = r.mediumInflow;
    w.fMidSell = r.mediumOutflow;
    w.fSmallBuy = r.smallInflow;
    w.fSmallSell = r.smallOutflow;
    w.fWeiBi = r.value19;
    w.fChgSpeed = r.speed;
    w.fExtra21 = r.value21;
    w.fExtra22 = r.value22;
    w.fDay5Base = r.day5Base;
    w.fDay10Base = r.day10Base;
    w.fDay20Base = r.day20Base;
    w.fExtra26 = r.value26;
    w.fVolumnRatio = r.volumeRatio;
    w.mExtra28 = r.extraTexts;
    w.stPlateInfo.sDtSecCode = r.plateInfo.plateText1;
    w.stPlateInfo.sExtra = r.plateInfo.plateText2;
    w.stLeadCode = wireLeadCode(r.leadCode);
    w.iTime = r.quoteTime;
    w.fHSL = r.turnoverRate;
    w.fPE = r.value33;
    w.iExtra34 = r.value34;
    // Odd counters go back to the sell side and even ones to the buy side, as they were read.
    w.lSellVol1 = r.orderVolume1;
    w.lBuyVol1 = r.orderVolume2;
    w.lSellVol2 = r.orderVolume3;
    w.lBuyVol2 = r.orderVolume4;
    w.lExtra39 = r.orderVolume5;
    w.lExtra40 = r.orderVolume6;
    w.lExtra41 = r.orderVolume7;
    w.lExtra42 = r.orderVolume8;
    w.sExtra43 = r.text43;
    w.lCurVolumn = r.curVolume;
    w.iExtra45 = r.value45;
    w.lInnerVolumn = r.value46;
    w.lOuterVolumn = r.value47;
    w.iFlatCount = r.flatCount;
    w.iRiseCount = r.riseCount;
    w.iFallCount = r.fallCount;
    w.iLimitUpCount = r.limitUpCount;
    w.stLeadCode2 = wireLeadCode(r.leadCode2);
    w.sExtra53 = r.text53;
    w.sExtra54 = r.text54;
    w.sExtra55 = r.text55;
    w.sExtra56 = r.text56;
    w.sExtra57 = r.text57;
    w.fExtra58 = r.value58;
    w.fExtra59 = r.value59;
    w.fHSZ = r.turnoverZ;
    w.fLTSZZ = r.circValueZ;
    w.lExtra62 = r.value62;
    w.fFDAmount = r.sealAmount;
    w.fFCRatio = r.sealVolumeRatio;
    w.fFDRatio = r.sealRatio;
    w.fExtra66 = r.value66;
    w.iExtra67 = r.value67;
    w.fLimitUp = r.limitUp;
    w.fLimitDown = r.limitDown;
    w.fExtra70 = r.value70;
    w.iExtra71 = r.value71;
    w.iExtra72 = r.value72;
    w.iExtra73 = r.value73;
    w.stShortTrend = wireTag(r.shortTrendTag);
    w.stLongTrend = wireTag(r.longTrendTag);
    w.stCPSig = wireTag(r.signalTag);
    return w;
}

} // namespace Viroz
