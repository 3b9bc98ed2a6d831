/*
 * Instantiates the Record template explicitly for the signal, period, pool, monitor and calendar
 * messages. An explicit instantiation needs the member definitions in view, so recordcodec.h has
 * to be included above the list.
 */
#include "domain/stockpolicy.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::BullBearSimpleSignal>;
template class Quelt::protocol::Record<Viroz::BullBearSimpleSignalReq>;
template class Quelt::protocol::Record<Viroz::BullBearSimpleSignalRsp>;
template class Quelt::protocol::Record<Viroz::BullBearPeriodBS>;
template class Quelt::protocol::Record<Viroz::BullBearPeriodBSReq>;
template class Quelt::protocol::Record<Viroz::BullBearPeriodBSRsp>;
// The sort attribute has no request of its own; it is a member of both list requests and is listed
// here like them.
template class Quelt::protocol::Record<Viroz::BullBearSortAttr>;
template class Quelt::protocol::Record<Viroz::BullBearPolicySignal>;
template class Quelt::protocol::Record<Viroz::BullBearPolicyListReq>;
template class Quelt::protocol::Record<Viroz::BullBearPolicyListRsp>;
template class Quelt::protocol::Record<Viroz::BullBearMonitor>;
template class Quelt::protocol::Record<Viroz::BullBearMonitorListReq>;
template class Quelt::protocol::Record<Viroz::BullBearMonitorListRsp>;
template class Quelt::protocol::Record<Viroz::BullBearPolicyCalendarReq>;
template class Quelt::protocol::Record<Viroz::BullBearPolicyCalendarRsp>;
