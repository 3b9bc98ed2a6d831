/*
 * Ends each counting period with a single-shot timer that is started only while lines are counted.
 */
#include "core/timedlogsummary.h"

#include <utility>

namespace Viroz {

TimedLogSummary::TimedLogSummary(int kinds, PeriodicLogSummary::Writer writer, QObject *parent)
    : QObject(parent)
    , m_summary(kinds, std::move(writer))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_summary.flushIfDue();
        // Lines still counted after the check get another period; otherwise they would wait for a
        // later line.
        if (m_summary.hasCounted())
            m_timer.start(m_summary.period());
    });
}

TimedLogSummary::~TimedLogSummary()
{
    m_summary.flush();
}

bool TimedLogSummary::note(int kind)
{
    if (m_summary.note(kind))
        return true;
    // A running timer is left alone, as restarting it at each line would keep postponing the
    // summary.
    if (!m_timer.isActive())
        m_timer.start(m_summary.period());
    return false;
}

void TimedLogSummary::setPeriod(int milliseconds)
{
    m_summary.flush();
    m_summary.setPeriod(milliseconds);
    // Nothing is counted now: no period is waiting to end.
    m_timer.stop();
}

} // namespace Viroz
