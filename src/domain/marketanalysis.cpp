#include "domain/marketanalysis.h"

#include "domain/pricechange.h"
#include "domain/secquote.h"
#include "tars/recordcodec.h"

namespace Viroz {

MarketAnalysisOtherDescEx &MarketAnalysisOtherDescEx::operator=(const SecQuote &quote)
{
    sDtSecCode = quote.sDtSecCode;
    sSecName = quote.sSecName;
    const float price = quote.fNow;
    fNow = price;
    iVolumn = quote.lVolumn;
    fAmount = quote.fAmount;
    // Without a price (nothing has traded yet) nothing has changed either: not a fall of 100 %.
    if (price == 0.0f) {
        fChgRatio = fDay5 = fDay10 = fDay20 = 0.0f;
    } else {
        fChgRatio = changeFrom(price, quote.fPreClose);
        fDay5 = changeFrom(price, quote.stOtherData.fDay5Base);
        fDay10 = changeFrom(price, quote.stOtherData.fDay10Base);
        fDay20 = changeFrom(price, quote.stOtherData.fDay20Base);
    }
    return *this;
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::MarketAnalysisReq>;
template class Quelt::protocol::Record<Viroz::MarketAnalysisDesc>;
template class Quelt::protocol::Record<Viroz::MarketAnalysisRsp>;
template class Quelt::protocol::Record<Viroz::ProMarketAnaReq>;
template class Quelt::protocol::Record<Viroz::ProMarketAnaItem>;
template class Quelt::protocol::Record<Viroz::ProMarketAnaRsp>;
template class Quelt::protocol::Record<Viroz::MarketAnalysisOtherReqEx>;
template class Quelt::protocol::Record<Viroz::MarketAnalysisOtherDescEx>;
template class Quelt::protocol::Record<Viroz::MarketAnalysisOtherRspEx>;
