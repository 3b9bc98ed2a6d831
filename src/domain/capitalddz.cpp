#include "domain/capitalddz.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::CapitalAllDDZDesc>;
template class Quelt::protocol::Record<Viroz::CapitalDDZReq>;
template class Quelt::protocol::Record<Viroz::QuoteAdaptCapitalDDZRsp>;
template class Quelt::protocol::Record<Viroz::QuoteAdapt5DayCapitalReq>;
template class Quelt::protocol::Record<Viroz::QuoteAdapt5DayCapitalRsp>;
