/*
 * Emits the Record code for the daily and the per-minute flow records in one place. A record added
 * to the header needs its own line here to be compiled along with them.
 */
#include "domain/capitalflow.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::HSHKCapitalFlowKline>;
template class Quelt::protocol::Record<Viroz::HSHKCapitalFlowKlineReq>;
template class Quelt::protocol::Record<Viroz::HSHKCapitalFlowKlineRsp>;
template class Quelt::protocol::Record<Viroz::SHZHCapitalFlowTrendInfo>;
template class Quelt::protocol::Record<Viroz::SHZHCapitalFlowTrendReq>;
template class Quelt::protocol::Record<Viroz::SHZHCapitalFlowHisReq>;
template class Quelt::protocol::Record<Viroz::SHZHCapitalFlowTrendRsp>;
