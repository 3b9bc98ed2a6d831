#include "localserver/log/refusalsummary.h"

#include "localserver/log/refusallog.h"

#include <QTimer>

#include <algorithm>

namespace Viroz {

namespace {

// How often within a period the log is looked at: a period that a refusal ended and started
// again does not line up with the timer, and is summed up at most this late after it is over.
constexpr int kLooksAPeriod = 10;

} // namespace

RefusalSummary::RefusalSummary(RefusalLog *log, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] { m_log->flushIfDue(); });
    setPeriod(RefusalLog::kDefaultPeriodMs);
}

void RefusalSummary::setPeriod(int milliseconds)
{
    const int period = std::max(1, milliseconds);
    m_log->setPeriod(period);
    m_timer->start(std::max(1, period / kLooksAPeriod));
}

} // namespace Viroz

#include "moc_refusalsummary.cpp"
