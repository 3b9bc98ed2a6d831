#pragma once

// Exchange times are China time (UTC+8, no daylight saving) whatever the machine's zone. Every
// conversion between seconds since the epoch and a time of the trading day goes through here.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Viroz {
namespace ChinaTime {

constexpr int UTC_OFFSET_SECONDS = 8 * 3600;

// The moment secsSinceEpoch as a China-time date and time (offset +8 h).
QDateTime fromSecsSinceEpoch(qint64 secsSinceEpoch);
// The current moment in China time.
QDateTime currentDateTime();
// Today's date in China.
QDate currentDate();
// Seconds since the epoch of a date and time of day read in China time.
qint64 toSecsSinceEpoch(const QDate &date, const QTime &time);
// A date as the exchanges write it, yyyymmdd.
int dateNumber(const QDate &date);
// The hour × 60 + minute of the moment in China time.
int minuteOfDay(qint64 secsSinceEpoch);
// Whether the moment falls in the opening call auction before its match, 09:15:00 to 09:24:59
// China time: quotes of that time report an indicative match, not a trade.
bool inCallAuction(qint64 secsSinceEpoch);

} // namespace ChinaTime
} // namespace Viroz
