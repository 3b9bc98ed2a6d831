/*
 * Instantiates the codecs of the four sorted-quote requests and their four replies.
 */
#include "domain/quotesort.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::RDQuoteSortReq>;
template class Quelt::protocol::Record<Viroz::RDQuotePlateStockListReq>;
template class Quelt::protocol::Record<Viroz::RDQuoteIndexStockListReq>;
template class Quelt::protocol::Record<Viroz::RDQuoteportfiliReq>;
// Replies inherit Record through RDQuoteSortPage, which hands its Derived on, so the argument here
// is the concrete reply.
template class Quelt::protocol::Record<Viroz::RDQuoteSortRsp>;
template class Quelt::protocol::Record<Viroz::RDQuotePlateStockListRsp>;
template class Quelt::protocol::Record<Viroz::RDQuoteIndexStockListRsp>;
template class Quelt::protocol::Record<Viroz::RDQuoteportfiliRsp>;
