#pragma once

#include <QDate>

class QCalendarWidget;

namespace Viroz {

// A date picker of the strategy pages, hidden until its date button is clicked: Chinese day
// names, black days on white, the days it cannot give in grey. first may be invalid (no lower
// bound); last is today.
QCalendarWidget *createStrategyCalendar(QWidget *parent, const QDate &first, const QDate &last);

// Greys the days of the shown page outside the calendar's range again, after a new range.
void greyDaysOutOfRange(QCalendarWidget *calendar);

} // namespace Viroz
