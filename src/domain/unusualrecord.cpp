#include "domain/unusualrecord.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::UnusualRecordSecondReq>;
template class Quelt::protocol::Record<Viroz::UnusualMarketRelateStock>;
template class Quelt::protocol::Record<Viroz::UnusualRecord>;
template class Quelt::protocol::Record<Viroz::UnusualRecordSecondRsp>;
