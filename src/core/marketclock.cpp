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

struct Pushed
{
    qint64 seconds = 0;
    // The server's clock when it came.
    qint64 serverSeconds = 0;
};

Pushed &pushed()
{
    static Pushed p;
    return p;
}

qint64 serverSeconds()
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

} // namespace

void setSource(Source s)
{
    source() = std::move(s);
    pushed() = Pushed();
}

void followPushed(qint64 quoteSeconds)
{
    if (quoteSeconds <= 0)
        return;
    // The newest batch stands, also one older than the last: a replay starts its day over.
    pushed().seconds = quoteSeconds;
    pushed().serverSeconds = serverSeconds();
}

void forgetPushed()
{
    pushed() = Pushed();
}

qint64 seconds()
{
    return secondsAt(serverSeconds());
}

qint64 secondsAt(qint64 server)
{
    const Pushed &p = pushed();
    // Only a moment of the server's day: pushes of another are a suspended security's, or a
    // test's server moving to a day of its own.
    const qint64 age = server - p.serverSeconds;
    if (p.seconds > 0 && age >= 0 && age <= kPushedLastsSeconds
        && qAbs(p.seconds - server) > kElsewhereSeconds
        && ChinaTime::fromSecsSinceEpoch(p.seconds).date()
            == ChinaTime::fromSecsSinceEpoch(server).date())
        return p.seconds;
    return server;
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

bool trading()
{
    const QDateTime moment = now();
    if (moment.date().dayOfWeek() > 5)
        return false;
    const int minute = moment.time().hour() * 60 + moment.time().minute();
    return (minute >= 9 * 60 + 15 && minute <= 11 * 60 + 30)
        || (minute >= 13 * 60 && minute <= 15 * 60);
}

} // namespace MarketClock
} // namespace Viroz
