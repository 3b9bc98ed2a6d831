/*
 * Compiles the codecs of the limit records. Each line emits the member functions of one Record
 * base, requests and replies included, so a record added to the header gets a line here as well.
 */
#include "domain/stocklimit.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::LimitOverView>;
template class Quelt::protocol::Record<Viroz::UpLimitNextShow>;
template class Quelt::protocol::Record<Viroz::IndexLimitInfo>;
template class Quelt::protocol::Record<Viroz::IndexLimitInfoReq>;
template class Quelt::protocol::Record<Viroz::IndexLimitInfoRsp>;
template class Quelt::protocol::Record<Viroz::LimitSummary>;
template class Quelt::protocol::Record<Viroz::LimitSummaryReq>;
template class Quelt::protocol::Record<Viroz::LimitSummaryRsp>;
