/*
 * Detects sleep in two ways: a timer compares the steps of two clocks, and logind's signal
 * brackets the sleep directly. Both end in report, which emits the signals. m_sleepStartedWall, -1
 * unless a sleep has been announced, keeps the two from reporting the same sleep twice. The timer
 * runs only between start and stop, whereas the bus connection is made at construction and does
 * not depend on either.
 */
#include "sleepwakemonitor.h"

#include "core/tracelog.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

namespace Viroz {

namespace {

qint64 monotonicNow()
{
    // Counts from the first call; only differences between readings matter.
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
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        bus.connect(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
            this, SLOT(onPrepareForSleep(bool)));
}

void SleepWakeMonitor::start()
{
    // Fresh baselines keep time that passed before the start from counting as sleep.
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
    // If the wall clock moved 62000 ms and the monotonic one 2000 ms, the gap is 60000 ms,
    // reported as 60 s.
    const qint64 gap = (wall - m_lastWall) - (monotonic - m_lastMonotonic);
    // The baselines move on even when nothing is reported, so small differences do not add up over
    // many checks.
    m_lastWall = wall;
    m_lastMonotonic = monotonic;
    // While logind has announced a sleep, its wake-up signal reports it.
    if (gap <= kToleranceMs || m_sleepStartedWall >= 0)
        return;
    report(gap);
}

void SleepWakeMonitor::onPrepareForSleep(bool sleeping)
{
    if (sleeping) {
        m_sleepStartedWall = m_wall();
        return;
    }
    if (m_sleepStartedWall < 0)
        return;
    const qint64 slept = m_wall() - m_sleepStartedWall;
    m_sleepStartedWall = -1;
    // The clocks start afresh, so the next check does not count the same sleep again.
    m_lastWall = m_wall();
    m_lastMonotonic = m_monotonic();
    // A wall clock set back during the sleep can make this zero or negative; then nothing is
    // reported.
    if (slept > 0)
        report(slept);
}

void SleepWakeMonitor::report(qint64 sleptMs)
{
    const qint64 slept = sleptMs / 1000;
    qCDebug(lcTrace) << "SleepWakeMonitor: woke after" << slept << "s";
    emit woke(slept);
    // Compared in milliseconds, before rounding down: 300500 ms counts as long although slept is
    // 300.
    if (sleptMs > kRefreshAfterSeconds * 1000)
        emit wokeAfterLongSleep(slept);
}

} // namespace Viroz

#include "moc_sleepwakemonitor.cpp"
