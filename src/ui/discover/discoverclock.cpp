#include "ui/discover/discoverclock.h"

#include "core/chinatime.h"
#include "core/globalapplication.h"

#include <QCoreApplication>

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
    if (source())
        return source()();
    if (auto *app = qobject_cast<GlobalApplication *>(QCoreApplication::instance())) {
        const int now = app->getServerTime();
        if (now > 0)
            return now;
    }
    return QDateTime::currentSecsSinceEpoch();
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
