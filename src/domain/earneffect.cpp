#include "domain/earneffect.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::QRDes>;
template class Quelt::protocol::Record<Viroz::QRTrendReq>;
template class Quelt::protocol::Record<Viroz::QRTrendRsp>;
template class Quelt::protocol::Record<Viroz::RealMarketQRReq>;
template class Quelt::protocol::Record<Viroz::RealMarketQRRsp>;
template class Quelt::protocol::Record<Viroz::StatDesc>;
template class Quelt::protocol::Record<Viroz::MaxMinStatReq>;
template class Quelt::protocol::Record<Viroz::MaxMinStatRsp>;
