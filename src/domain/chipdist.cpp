#include "domain/chipdist.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::HisChipDistReq>;
template class Quelt::protocol::Record<Viroz::StockChipDist>;
template class Quelt::protocol::Record<Viroz::StockCostClose>;
template class Quelt::protocol::Record<Viroz::BackTraceRs>;
template class Quelt::protocol::Record<Viroz::ChipDistRsp>;
template class Quelt::protocol::Record<Viroz::HisChipDistRsp>;
