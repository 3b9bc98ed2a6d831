#include "domain/strategylist.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::StrategySelectReq>;
template class Quelt::protocol::Record<Viroz::stCodeItem>;
template class Quelt::protocol::Record<Viroz::stLabel>;
template class Quelt::protocol::Record<Viroz::StrategySelectItem>;
template class Quelt::protocol::Record<Viroz::StrategySelectRsp>;
