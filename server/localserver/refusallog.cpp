#include "localserver/refusallog.h"

#include "localserver/serverlogging.h"

#include <QMutexLocker>
#include <QStringList>

#include <algorithm>

namespace Viroz {

namespace {

// How each kind reads in a summary, after its count.
const char *const kSummaryNames[RefusalLog::KindCount] = {
    "portfolio requests without their account's live ticket",
    "requests of functions their connection does not answer",
    "requests refused",
    "replies too long for a frame",
    "connections closed for malformed data",
    "connections closed for silence or an unfinished frame",
    "connections refused beyond the connection cap",
    "REST requests with a parameter out of range",
};

} // namespace

RefusalLog::RefusalLog(int periodMs)
    : m_periodMs(std::max(1, periodMs))
{
    m_periodStart.start();
}

void RefusalLog::setPeriod(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_periodMs = std::max(1, milliseconds);
}

bool RefusalLog::note(Kind kind)
{
    QMutexLocker locker(&m_mutex);
    if (m_periodStart.elapsed() >= m_periodMs)
        flushLocked();
    if (!m_written[kind]) {
        m_written[kind] = true;
        return true;
    }
    ++m_counted[kind];
    return false;
}

void RefusalLog::flushIfDue()
{
    QMutexLocker locker(&m_mutex);
    if (m_periodStart.elapsed() >= m_periodMs)
        flushLocked();
}

void RefusalLog::flush()
{
    QMutexLocker locker(&m_mutex);
    flushLocked();
}

void RefusalLog::flushLocked()
{
    QStringList parts;
    int total = 0;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_counted[kind] == 0)
            continue;
        parts
            << QStringLiteral("%1 %2").arg(m_counted[kind]).arg(QLatin1String(kSummaryNames[kind]));
        total += m_counted[kind];
    }
    if (total > 0)
        qCWarning(lcLocalServer, "refused %d more in the last %s s, not written out one by one: %s",
            total, qPrintable(QString::number(double(m_periodStart.elapsed()) / 1000, 'f', 1)),
            qPrintable(parts.join(QStringLiteral(", "))));
    m_counted.fill(0);
    m_written.fill(false);
    m_periodStart.restart();
}

} // namespace Viroz
