#pragma once

// The market's clock, which every "today" and every market-hours gate of the client reads: the
// server's time as the main window keeps it (set from the server on each connection), in China
// time whatever the machine's zone, unless the server's pushes show the market elsewhere in its
// day. A replaying server stands on the day it replays, and so does this clock; its pushes carry
// the replayed market's moment, which runs apart from the time of day: while they come, and
// while the connection that brought them lasts, the clock stands where they are. The machine's own
// clock counts only while no main window keeps the server's. Tests put a clock of their own in
// place of the server's.

#include <QDate>
#include <QDateTime>

#include <functional>

namespace Viroz {
namespace MarketClock {

// Seconds since 1970 UTC; an empty source restores the server's clock. Either forgets the
// pushes followed. GUI thread.
using Source = std::function<qint64()>;
void setSource(Source source);

// A push is made at the market's moment, so a live server's pushes keep to its clock: only a
// moment this far from the server's clock is another one.
constexpr qint64 kElsewhereSeconds = 5 * 60;
// Pushes come while the market moves, each market minute of a replay at its slowest: a moment
// pushed longer ago than this by the server's clock no longer stands.
constexpr qint64 kPushedLastsSeconds = 5 * 60;

// The newest time of a batch of the server's pushes, seconds since 1970 UTC; 0 or less is
// none. GUI thread.
void followPushed(qint64 quoteSeconds);
// The connection that pushed has ended: the moment it pushed stands no longer, whichever
// server comes next. GUI thread.
void forgetPushed();

// The market's moment: the server's clock, or the latest pushed moment where that stands
// elsewhere in the server's day.
qint64 seconds();
// The market's moment while the server's clock reads serverSeconds, by the same rule: for the
// clock that keeps the server's time and shows the market's.
qint64 secondsAt(qint64 serverSeconds);
// The moment as a China-time date and time.
QDateTime now();
// The market's today.
QDate today();
// Hour × 60 + minute of the moment in China time.
int minuteOfDay();
// The market trades at the moment: on a weekday from the call auction (09:15) to the morning's
// close (11:30) and from 13:00 to the close (15:00), each through its last minute. Between, the
// market's figures stand still.
bool trading();

} // namespace MarketClock
} // namespace Viroz
