/*
 * Keeps repeated events from flooding the log: the first of a kind in a period makes note() return
 * true, and later ones are just counted. Once the period has run out, the next note() or
 * flushIfDue() writes the counts as one warning for refusals and one information line for notices,
 * then starts a new period. The counts, the written flags and the timer are shared under one
 * mutex.
 */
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
    "connections closed to make room for another client's",
    "connections closed or held back to keep the connections within their memory budget",
    "request bodies dropped for smaller ones",
    "HTTP connections left waiting for a thread",
    "REST requests with a parameter out of range",
    "message-push subscriptions without their user's live token",
    "SMS codes sent",
    "scan tokens issued",
};

// Kinds numbered from here on are ordinary events, summed at information level; those before are
// refusals. A new kind's place in the enum therefore decides its level.
constexpr int kFirstNotice = RefusalLog::SmsCodeSent;

} // namespace

// With a period of 0 each note() would find it over, flush and return true, so nothing would ever
// be counted.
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
    // An overdue period is closed first, so this event opens the new one and returns true even if
    // its kind was written in the old.
    if (m_periodStart.elapsed() >= m_periodMs)
        flushLocked();
    if (!m_written[kind]) {
        m_written[kind] = true;
        return true;
    }
    // Five of a kind in one period give true once and false four times; the summary then says 4
    // more.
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

// The caller must hold m_mutex; no lock is taken here.
void RefusalLog::flushLocked()
{
    QStringList refused;
    QStringList noticed;
    int refusedTotal = 0;
    int noticedTotal = 0;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_counted[kind] == 0)
            continue;
        const QString part
            = QStringLiteral("%1 %2").arg(m_counted[kind]).arg(QLatin1String(kSummaryNames[kind]));
        if (kind < kFirstNotice) {
            refused << part;
            refusedTotal += m_counted[kind];
        } else {
            noticed << part;
            noticedTotal += m_counted[kind];
        }
    }
    // The time really elapsed, which in a quiet spell can be far longer than m_periodMs.
    const QString seconds = QString::number(double(m_periodStart.elapsed()) / 1000, 'f', 1);
    if (refusedTotal > 0)
        qCWarning(lcLocalServer, "refused %d more in the last %s s, not written out one by one: %s",
            refusedTotal, qPrintable(seconds), qPrintable(refused.join(QStringLiteral(", "))));
    if (noticedTotal > 0)
        qCInfo(lcLocalServer, "%d more in the last %s s, not written out one by one: %s",
            noticedTotal, qPrintable(seconds), qPrintable(noticed.join(QStringLiteral(", "))));
    m_counted.fill(0);
    m_written.fill(false);
    m_periodStart.restart();
}

} // namespace Viroz
