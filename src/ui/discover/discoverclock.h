#pragma once

// The server clock as the discover pages read it: the main window's synchronised time, in China
// time whatever the machine's zone. Tests put a clock of their own in its place.

#include <QDate>
#include <QDateTime>

#include <functional>

namespace Viroz {
namespace DiscoverClock {

// Seconds since 1970 UTC; an empty source restores the main window's clock.
using Source = std::function<qint64()>;
void setSource(Source source);

qint64 serverSeconds();
// The server time as a China-time date and time.
QDateTime serverDateTime();
QDate serverDate();
// Hour × 60 + minute of the server time.
int serverMinute();

} // namespace DiscoverClock
} // namespace Viroz
