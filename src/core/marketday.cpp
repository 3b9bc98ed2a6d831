#include "core/marketday.h"

#include "core/chinatime.h"

namespace Viroz {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

// Of a time after 1970.
qint64 chinaDayOf(qint64 secsSinceEpoch)
{
    return (secsSinceEpoch + ChinaTime::UTC_OFFSET_SECONDS) / kSecondsPerDay;
}

} // namespace

bool MarketDay::takes(qint64 secsSinceEpoch) const
{
    return secsSinceEpoch > 0 && (!m_known || chinaDayOf(secsSinceEpoch) > m_day);
}

bool MarketDay::advance(qint64 secsSinceEpoch)
{
    // A time of 0 is a field the data left unset.
    if (secsSinceEpoch <= 0)
        return false;
    const qint64 day = chinaDayOf(secsSinceEpoch);
    if (!m_known) {
        m_known = true;
        m_day = day;
        return false;
    }
    if (day <= m_day)
        return false;
    m_day = day;
    return true;
}

QDate MarketDay::date() const
{
    return m_known ? QDate(1970, 1, 1).addDays(m_day) : QDate();
}

} // namespace Viroz
