#include "domain/platechance.h"

#include "domain/pricechange.h"
#include "domain/secquote.h"
#include "tars/recordcodec.h"

namespace Viroz {

namespace {

// The same refresh for both kinds of plate row.
template<typename Row>
void refreshFromQuote(Row &row, const SecQuote &quote)
{
    const float price = quote.fNow;
    row.fChgSpeed = quote.stOtherData.fChgSpeed;
    row.fHSL = quote.fHSL;
    // Without a price (nothing has traded yet) nothing has changed either: not a fall of 100 %.
    if (price == 0.0f) {
        row.fChgRatio = row.fDay5 = row.fDay10 = row.fDay20 = 0.0f;
    } else {
        row.fChgRatio = changeFrom(price, quote.fPreClose);
        row.fDay5 = changeFrom(price, quote.stOtherData.fDay5Base);
        row.fDay10 = changeFrom(price, quote.stOtherData.fDay10Base);
        row.fDay20 = changeFrom(price, quote.stOtherData.fDay20Base);
    }
    row.lVolumn = quote.lVolumn;
    row.fAmount = quote.fAmount;
    row.fLTSZ = quote.fLTSZ;
    row.fZSZ = quote.fZSZ;
    // A plate without a circulating value has no meaningful ratio.
    row.fAmountRatio = (row.fAmount != 0.0f && row.fLTSZ != 0.0f) ? row.fAmount / row.fLTSZ : 0.0f;
}

} // namespace

StPlateChance &StPlateChance::operator=(const SecQuote &quote)
{
    refreshFromQuote(*this, quote);
    return *this;
}

ProPlateChanceItem &ProPlateChanceItem::operator=(const SecQuote &quote)
{
    refreshFromQuote(*this, quote);
    return *this;
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::PlateChanceReq>;
template class Quelt::protocol::Record<Viroz::StCodeChance>;
template class Quelt::protocol::Record<Viroz::StPlateChance>;
template class Quelt::protocol::Record<Viroz::PlateChanceRsp>;
template class Quelt::protocol::Record<Viroz::ProPlateChanceReq>;
template class Quelt::protocol::Record<Viroz::SigCountSt>;
template class Quelt::protocol::Record<Viroz::CodeChanceItem>;
template class Quelt::protocol::Record<Viroz::ProPlateChanceItem>;
template class Quelt::protocol::Record<Viroz::ProPlateChanceRsp>;
