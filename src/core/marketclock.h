#pragma once

// The market's clock, which every "today" of the client reads: the server's time as the main
// window keeps it (set from the server on each connection), in China time whatever the
// machine's zone. A replaying server stands on the day it replays, and so does this clock; the
// machine's own clock counts only while no main window keeps the server's. Tests put a clock of
// their own in its place.

#include <QDate>
#include <QDateTime>

#include <functional>

namespace Viroz {
namespace MarketClock {

// Seconds since 1970 UTC; an empty source restores the server's clock. GUI thread.
using Source = std::function<qint64()>;
void setSource(Source source);

qint64 seconds();
// The moment as a China-time date and time.
QDateTime now();
// The market's today.
QDate today();
// Hour × 60 + minute of the moment in China time.
int minuteOfDay();

} // namespace MarketClock
} // namespace Viroz
