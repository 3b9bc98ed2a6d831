#include "sleepwakemonitor.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

namespace Viroz {

namespace {

qint64 monotonicNow()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

SleepWakeMonitor::SleepWakeMonitor(QObject *parent, Clock wallClock, Clock monotonicClock)
    : QObject(parent)
    , m_wall(wallClock ? std::move(wallClock)
                       : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
    , m_monotonic(monotonicClock ? std::move(monotonicClock) : Clock(monotonicNow))
    , m_timer(new QTimer(this))
{
    m_lastWall = m_wall();
    m_lastMonotonic = m_monotonic();
    m_timer->setInterval(kCheckIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &SleepWakeMonitor::check);
}

void SleepWakeMonitor::start()
{
    m_lastWall = m_wall();
    m_lastMonotonic = m_monotonic();
    m_timer->start();
}

void SleepWakeMonitor::stop()
{
    m_timer->stop();
}

void SleepWakeMonitor::check()
{
    const qint64 wall = m_wall();
    const qint64 monotonic = m_monotonic();
    const qint64 gap = (wall - m_lastWall) - (monotonic - m_lastMonotonic);
    m_lastWall = wall;
    m_lastMonotonic = monotonic;
    if (gap <= kToleranceMs)
        return;
    const qint64 slept = gap / 1000;
    qDebug() << "SleepWakeMonitor: woke after" << slept << "s";
    emit woke(slept);
    if (gap > kRefreshAfterSeconds * 1000)
        emit wokeAfterLongSleep(slept);
}

} // namespace Viroz
