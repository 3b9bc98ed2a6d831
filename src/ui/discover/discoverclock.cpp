/*
 * Reads seconds from a replaceable source and derives date and minute from them in China time, so
 * every reading follows the same clock.
 */
#include "ui/discover/discoverclock.h"

#include "core/chinatime.h"
#include "core/globalapplication.h"

namespace Viroz {
namespace DiscoverClock {

namespace {

Source &source()
{
    static Source s;
    return s;
}

} // namespace

void setSource(Source s)
{
    source() = std::move(s);
}

qint64 serverSeconds()
{
    // An empty function tests false; otherwise the second pair of parentheses calls it.
    return source() ? source()() : GlobalApplication::serverTimeOrNow();
}

QDateTime serverDateTime()
{
    return ChinaTime::fromSecsSinceEpoch(serverSeconds());
}

QDate serverDate()
{
    return serverDateTime().date();
}

int serverMinute()
{
    return ChinaTime::minuteOfDay(serverSeconds());
}

} // namespace DiscoverClock
} // namespace Viroz
