#include "domain/macdcloudparam.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::StockQueryReq>;
template class Quelt::protocol::Record<Viroz::StockCloudParamMACD>;
template class Quelt::protocol::Record<Viroz::StockCloudParamMACDRsp>;
