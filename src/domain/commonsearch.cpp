#include "domain/commonsearch.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::CommonSearchReq>;
template class Quelt::protocol::Record<Viroz::SecResult>;
template class Quelt::protocol::Record<Viroz::PlateResult>;
template class Quelt::protocol::Record<Viroz::ConceptResult>;
template class Quelt::protocol::Record<Viroz::CommonSearchRsp>;
