#include "domain/secinfo.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::PlateInfo>;
template class Quelt::protocol::Record<Viroz::ConcInfo>;
template class Quelt::protocol::Record<Viroz::SecBaseInfo>;
template class Quelt::protocol::Record<Viroz::SecStatusInfo>;
template class Quelt::protocol::Record<Viroz::SecCoordsInfo>;
template class Quelt::protocol::Record<Viroz::SecInfo>;
