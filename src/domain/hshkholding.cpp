#include "domain/hshkholding.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::HSHKPositionKline>;
template class Quelt::protocol::Record<Viroz::HSHKPositionKlineReq>;
template class Quelt::protocol::Record<Viroz::HSHKPositionKlineRsp>;
template class Quelt::protocol::Record<Viroz::HSHKSortDesc>;
template class Quelt::protocol::Record<Viroz::HSHKSortReq>;
template class Quelt::protocol::Record<Viroz::HSHKSortRsp>;
