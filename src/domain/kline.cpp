#include "domain/kline.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::KLineDesc>;
template class Quelt::protocol::Record<Viroz::KLineReq>;
template class Quelt::protocol::Record<Viroz::KLineRsp>;
template class Quelt::protocol::Record<Viroz::QRR5DayReq>;
template class Quelt::protocol::Record<Viroz::QRRDesc>;
template class Quelt::protocol::Record<Viroz::QRRTrend>;
template class Quelt::protocol::Record<Viroz::QRR5DayRsp>;
