/*
 * Instantiates the codecs of the breadth requests and replies in one place, which keeps the codec
 * header out of the code that uses them. A record added to the header needs its own line here.
 */
#include "domain/marketbreadth.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::ChangeStatDesc>;
template class Quelt::protocol::Record<Viroz::ChangeStatReq>;
template class Quelt::protocol::Record<Viroz::ChangeStatRsp>;
template class Quelt::protocol::Record<Viroz::PlateChangeStatReq>;
template class Quelt::protocol::Record<Viroz::PlateChangeStatDesc>;
template class Quelt::protocol::Record<Viroz::PlateChangeStatRsp>;
template class Quelt::protocol::Record<Viroz::RealMarketZDFBReq>;
template class Quelt::protocol::Record<Viroz::RealZDFBInfo>;
template class Quelt::protocol::Record<Viroz::RealMarketZDFBRsp>;
