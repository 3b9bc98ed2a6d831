#include "core/marketclock.h"

#include "core/chinatime.h"
#include "core/globalapplication.h"

#include <utility>

namespace Viroz {
namespace MarketClock {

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

qint64 seconds()
{
    if (source())
        return source()();
    if (auto *app = qobject_cast<GlobalApplication *>(QCoreApplication::instance())) {
        const int server = app->getServerTime();
        if (server > 0)
            return server;
    }
    return QDateTime::currentSecsSinceEpoch();
}

QDateTime now()
{
    return ChinaTime::fromSecsSinceEpoch(seconds());
}

QDate today()
{
    return now().date();
}

int minuteOfDay()
{
    return ChinaTime::minuteOfDay(seconds());
}

} // namespace MarketClock
} // namespace Viroz
