/*
 * Converts between epoch seconds and China-time dates by giving Qt a fixed offset, so the
 * machine's own time zone never enters a result.
 */
#include "core/chinatime.h"

namespace Viroz {
namespace ChinaTime {

QDateTime fromSecsSinceEpoch(qint64 secsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::OffsetFromUTC, UTC_OFFSET_SECONDS);
}

QDateTime currentDateTime()
{
    return fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

QDate currentDate()
{
    return currentDateTime().date();
}

int dateNumber(const QDate &date)
{
    // 2020-08-13 gives 20200813; an invalid date gives 0, as Qt reports its parts as 0.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

qint64 toSecsSinceEpoch(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::OffsetFromUTC, UTC_OFFSET_SECONDS).toSecsSinceEpoch();
}

int minuteOfDay(qint64 secsSinceEpoch)
{
    // Plain arithmetic: no calendar is needed for the time of day at a fixed offset.
    qint64 seconds = (secsSinceEpoch % 86400 + UTC_OFFSET_SECONDS) % 86400;
    // The remainder is negative for some moments before 1970: -30000 s leaves -1200, which becomes
    // 85200, that is 23:40.
    if (seconds < 0)
        seconds += 86400;
    return int(seconds / 60);
}

bool inCallAuction(qint64 secsSinceEpoch)
{
    const int minute = minuteOfDay(secsSinceEpoch);
    return minute >= 9 * 60 + 15 && minute < 9 * 60 + 25;
}

} // namespace ChinaTime
} // namespace Viroz
