#include "domain/trend.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::TrendDesc>;
template class Quelt::protocol::Record<Viroz::TrendReq>;
template class Quelt::protocol::Record<Viroz::TrendRsp>;
template class Quelt::protocol::Record<Viroz::RtMinDesc>;
template class Quelt::protocol::Record<Viroz::RtMinReq>;
template class Quelt::protocol::Record<Viroz::RtMinRsp>;
