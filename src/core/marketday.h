#pragma once

#include <QDate>
#include <QtGlobal>

namespace Viroz {

// The market's day as the market's own data tell it (the times its servers send), never the
// machine's clock: the latest China date among the times seen.
class MarketDay
{
public:
    // Takes a time the market's data carry, in seconds since 1970. True when its China date is
    // later than every date seen before; the first time seen only sets the day, and a time of
    // an earlier day (a suspended security's last trade) leaves it.
    bool advance(qint64 secsSinceEpoch);
    // Whether advance would take the time: the first one, or one of a later date. Cheap enough
    // for every pushed quote.
    bool takes(qint64 secsSinceEpoch) const;
    // The day, invalid before the first time.
    QDate date() const;

private:
    // Days since 1970-01-01 in China time; none before the first time.
    qint64 m_day = 0;
    bool m_known = false;
};

} // namespace Viroz
