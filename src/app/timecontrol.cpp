#include "timecontrol.h"

#include "core/chinatime.h"
#include "core/marketclock.h"

#include <QDateTime>
#include <QTimer>

namespace Viroz {

TimeControl::TimeControl(QWidget *parent, MonotonicClock clock)
    : QLabel(parent)
    , m_clock(std::move(clock))
    , m_timer(new QTimer(this))
{
    m_elapsed.start();
    setObjectName(QStringLiteral("timeControl"));
    setAlignment(Qt::AlignCenter);
    // Each refresh sets the next at the turn of the server's second: a fixed beat from wherever
    // it started would show each second up to a second late.
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TimeControl::refresh);
    refresh();
}

qint64 TimeControl::nowMs() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

qint64 TimeControl::serverMs() const
{
    if (!m_synchronised)
        return QDateTime::currentMSecsSinceEpoch();
    return m_baseServerMs + nowMs() - m_baseClockMs;
}

void TimeControl::setServerTime(qint64 serverSeconds)
{
    if (serverSeconds <= 0)
        return;
    m_baseServerMs = serverSeconds * 1000;
    m_baseClockMs = nowMs();
    m_synchronised = true;
    refresh();
}

void TimeControl::keepUpWith(qint64 marketSeconds)
{
    if (!m_synchronised || marketSeconds <= 0)
        return;
    const qint64 lead = marketSeconds * 1000 - serverMs();
    if (lead <= 0 || lead > MAX_MARKET_LEAD_MS)
        return;
    m_baseServerMs += lead;
    refresh();
}

int TimeControl::getServerTime() const
{
    return int(serverMs() / 1000);
}

QString TimeControl::displayText() const
{
    // The market's time, as every page's "today" reads it: a replaying server keeps the time of
    // day while its trades are of the replayed morning.
    return ChinaTime::fromSecsSinceEpoch(MarketClock::secondsAt(getServerTime()))
        .toString(QStringLiteral("hh:mm:ss"));
}

int TimeControl::msUntilNextSecond() const
{
    return int(1000 - serverMs() % 1000);
}

void TimeControl::refresh()
{
    setText(displayText());
    // A millisecond into the new second, so that the text read then is that second's.
    m_timer->start(msUntilNextSecond() + 1);
}

} // namespace Viroz

#include "moc_timecontrol.cpp"
