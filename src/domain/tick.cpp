/*
 * Instantiates the codecs for trades, price levels, historical quotes and trading times, with
 * recordcodec.h included first to supply the definitions.
 */
#include "domain/tick.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::TickDesc>;
template class Quelt::protocol::Record<Viroz::TickReq>;
template class Quelt::protocol::Record<Viroz::TickRsp>;
template class Quelt::protocol::Record<Viroz::PriceTickReq>;
template class Quelt::protocol::Record<Viroz::PriceTickDesc>;
template class Quelt::protocol::Record<Viroz::PriceTickRsp>;
template class Quelt::protocol::Record<Viroz::HisQuoteReq>;
// SecHisQuote nests SecQuote and QuoteExt from domain/secquote.h; those two are not instantiated
// in this list.
template class Quelt::protocol::Record<Viroz::SecHisQuote>;
template class Quelt::protocol::Record<Viroz::HisQuoteRsp>;
template class Quelt::protocol::Record<Viroz::TradingTimeReq>;
template class Quelt::protocol::Record<Viroz::TradingTimeDesc>;
template class Quelt::protocol::Record<Viroz::TradingTimeRsp>;
