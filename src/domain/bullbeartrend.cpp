/*
 * Emits the Record code for each record of the trend-signal header in this one translation unit.
 * An explicit instantiation covers just the members whose bodies are visible at that point, so
 * recordcodec.h has to be included above the lines below.
 */
#include "domain/bullbeartrend.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::BullBearTrendSigParam>;
// Request types are listed through their Record base form too, in the same way as replies and
// elements.
template class Quelt::protocol::Record<Viroz::BullBearTrendSigReq>;
template class Quelt::protocol::Record<Viroz::BullBearTrendSigRsp>;
template class Quelt::protocol::Record<Viroz::BullBearTrendSigExtReq>;
template class Quelt::protocol::Record<Viroz::BullBearTrendSigExtRsp>;
template class Quelt::protocol::Record<Viroz::BullBearBSPoint>;
template class Quelt::protocol::Record<Viroz::BullBearBSPointReq>;
template class Quelt::protocol::Record<Viroz::BullBearBSPointRsp>;
template class Quelt::protocol::Record<Viroz::BullBearTrendListItem>;
template class Quelt::protocol::Record<Viroz::BullBearTrendSortAttr>;
template class Quelt::protocol::Record<Viroz::BullBearTrendListReq>;
template class Quelt::protocol::Record<Viroz::BullBearTrendListRsp>;
template class Quelt::protocol::Record<Viroz::BullBearCalendarReq>;
template class Quelt::protocol::Record<Viroz::BullBearCalendarRsp>;
