#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QVector>

#include <functional>

namespace Viroz {

// Lines that someone outside can have written at will (a hostile client's refusals, a web
// page's console), kept from filling the log: in each period (a minute) the first line of each
// kind is written in full by the caller, the others of that kind are only counted, and once the
// period is over the counts go to the summary writer, which sums them up in a line or two.
// Thread-safe; the writer runs under the lock and must not call back.
class PeriodicLogSummary
{
public:
    static constexpr int kDefaultPeriodMs = 60000;

    // counted: per kind, the lines beyond the first of the period; elapsedMs: how long the
    // period ran. Called only when something was counted.
    using Writer = std::function<void(const QVector<int> &counted, qint64 elapsedMs)>;

    PeriodicLogSummary(int kinds, Writer writer, int periodMs = kDefaultPeriodMs);

    // Counts a line of kind; true when it is the first of its kind in this period, to be written
    // out in full by the caller. A period that is over is summed up first.
    bool note(int kind);
    // Sums the period up when it is over (the owner's timer calls this).
    void flushIfDue();
    // Sums up what was counted so far, if anything, and starts a new period.
    void flush();
    void setPeriod(int milliseconds);
    int period() const;
    // Whether something is counted and not yet summed up.
    bool hasCounted() const;

private:
    void flushLocked();

    mutable QMutex m_mutex;
    const Writer m_writer;
    int m_periodMs;
    QElapsedTimer m_periodStart;
    QVector<int> m_counted; // beyond the first of each kind
    QVector<bool> m_written;
};

} // namespace Viroz
