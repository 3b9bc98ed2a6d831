#include "domain/lhb.h"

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
