/*
 * Lets one line of each kind through per period and counts the rest, with all changing state under
 * one mutex. Whether a period ends in note, flushIfDue or flush, it goes through flushLocked,
 * which hands over the counts and starts afresh.
 */
#include "core/periodiclogsummary.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace Viroz {

PeriodicLogSummary::PeriodicLogSummary(int kinds, Writer writer, int periodMs)
    : m_writer(std::move(writer))
    , m_periodMs(std::max(1, periodMs))
    , m_counted(std::max(0, kinds), 0)
    , m_written(std::max(0, kinds), false)
{
    m_periodStart.start();
}

void PeriodicLogSummary::setPeriod(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_periodMs = std::max(1, milliseconds);
}

int PeriodicLogSummary::period() const
{
    QMutexLocker locker(&m_mutex);
    return m_periodMs;
}

bool PeriodicLogSummary::hasCounted() const
{
    QMutexLocker locker(&m_mutex);
    return std::any_of(m_counted.cbegin(), m_counted.cend(), [](int n) { return n > 0; });
}

bool PeriodicLogSummary::note(int kind)
{
    QMutexLocker locker(&m_mutex);
    // A kind outside the range has no counter, so its line is written every time.
    if (kind < 0 || kind >= m_counted.size())
        return true;
    // Closing the old period first makes this line the first of the new one.
    if (m_periodStart.elapsed() >= m_periodMs)
        flushLocked();
    if (!m_written.at(kind)) {
        m_written[kind] = true;
        return true;
    }
    ++m_counted[kind];
    return false;
}

void PeriodicLogSummary::flushIfDue()
{
    QMutexLocker locker(&m_mutex);
    if (m_periodStart.elapsed() >= m_periodMs)
        flushLocked();
}

void PeriodicLogSummary::flush()
{
    QMutexLocker locker(&m_mutex);
    flushLocked();
}

void PeriodicLogSummary::flushLocked()
{
    // The writer gets the counts by reference, so it runs before they are cleared.
    if (m_writer && std::any_of(m_counted.cbegin(), m_counted.cend(), [](int n) { return n > 0; }))
        m_writer(m_counted, m_periodStart.elapsed());
    m_counted.fill(0);
    m_written.fill(false);
    m_periodStart.restart();
}

} // namespace Viroz
