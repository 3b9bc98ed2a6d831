#include "domain/baseinfo.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::SecBaseInfoReq>;
template class Quelt::protocol::Record<Viroz::SecBaseInfoRsp>;
template class Quelt::protocol::Record<Viroz::XRfactor>;
template class Quelt::protocol::Record<Viroz::DividendInfo>;
template class Quelt::protocol::Record<Viroz::DividendItem>;
template class Quelt::protocol::Record<Viroz::CodeDividendInfoReq>;
template class Quelt::protocol::Record<Viroz::CodeDividendInfoRsp>;
