#include "domain/lhb.h"

#include "tars/recordcodec.h"

#include <QDateTime>

namespace Viroz {

LHBHistoryDateReq LHBHistoryDateReq::untilYearOf(const QDateTime &now)
{
    // The exchange's year turns at midnight in China, whatever the machine's time zone.
    constexpr int kChinaOffsetSeconds = 8 * 3600;
    LHBHistoryDateReq req;
    req.iStartYear = kFirstYear;
    req.iEndYear = now.toOffsetFromUtc(kChinaOffsetSeconds).date().year();
    return req;
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::LHBHistoryDateReq>;
template class Quelt::protocol::Record<Viroz::LHBHistoryDateRsp>;
template class Quelt::protocol::Record<Viroz::LHBStockListReq>;
template class Quelt::protocol::Record<Viroz::LHBStockListItem>;
template class Quelt::protocol::Record<Viroz::LHBStockListRsp>;
template class Quelt::protocol::Record<Viroz::LHBStockDetailExtReq>;
template class Quelt::protocol::Record<Viroz::LHBDepartmentItem>;
template class Quelt::protocol::Record<Viroz::LHBDepartmentTransInfo>;
template class Quelt::protocol::Record<Viroz::LHBStockDetailExtRsp>;
