#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace Viroz {

// Notices that the machine slept: the monotonic clock stands still while the machine is
// suspended and the wall clock does not, so a wall-clock step well beyond the monotonic one
// between two checks is time spent asleep. Where the system bus has logind, its sleep signal
// reports the same at once.
class SleepWakeMonitor : public QObject
{
    Q_OBJECT

public:
    // Milliseconds; a test gives its own clocks and calls check() itself.
    using Clock = std::function<qint64()>;

    static constexpr int kCheckIntervalMs = 2000;
    // Wall-clock steps up to this much beyond the monotonic clock are scheduling noise or clock
    // adjustments, not sleep.
    static constexpr qint64 kToleranceMs = 5000;
    // A sleep longer than this makes the client resynchronise and refresh.
    static constexpr qint64 kRefreshAfterSeconds = 300;

    explicit SleepWakeMonitor(
        QObject *parent = nullptr, Clock wallClock = {}, Clock monotonicClock = {});

    void start();
    void stop();

public slots:
    // Compares both clocks with the previous check.
    void check();
    // logind's PrepareForSleep: true as the machine goes to sleep, false when it is back.
    void onPrepareForSleep(bool sleeping);

signals:
    // The machine came back after sleeping about sleptSeconds.
    void woke(qint64 sleptSeconds);
    // The same, only after sleeps of more than kRefreshAfterSeconds.
    void wokeAfterLongSleep(qint64 sleptSeconds);

private:
    void report(qint64 sleptMs);

    Clock m_wall;
    Clock m_monotonic;
    QTimer *m_timer = nullptr;
    qint64 m_lastWall = 0;
    qint64 m_lastMonotonic = 0;
    qint64 m_sleepStartedWall = -1;
};

} // namespace Viroz
