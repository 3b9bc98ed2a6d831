#include "domain/ggttopten.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::GgtItem>;
template class Quelt::protocol::Record<Viroz::GgtTopTen>;
template class Quelt::protocol::Record<Viroz::GgtTopTenReq>;
template class Quelt::protocol::Record<Viroz::GgtTopTenRsp>;
template class Quelt::protocol::Record<Viroz::GgtTradeDateReq>;
template class Quelt::protocol::Record<Viroz::GgtTradeDateRsp>;
