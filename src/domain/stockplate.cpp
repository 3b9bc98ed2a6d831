#include "domain/stockplate.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::StockPlateDetailReq>;
template class Quelt::protocol::Record<Viroz::PlateData>;
template class Quelt::protocol::Record<Viroz::StockPlateDetail>;
template class Quelt::protocol::Record<Viroz::StockPlateDetailRsp>;
