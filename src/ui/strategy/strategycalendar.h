#pragma once

#include <QDate>

class QCalendarWidget;
class QKeyEvent;

namespace Viroz {

// A date picker of the strategy pages, hidden until its date button is clicked: Chinese day
// names, black days on white, the days it cannot give in grey. first may be invalid (no lower
// bound); last is today. Open, it closes on Escape and when its page is left.
QCalendarWidget *createStrategyCalendar(QWidget *parent, const QDate &first, const QDate &last);

// Opens the calendar over its page, with the keyboard, or closes it when it is open.
void toggleStrategyCalendar(QCalendarWidget *calendar);
// Escape pressed on the calendar's page: closes the calendar when it is open and takes the key;
// false when the key is the page's.
bool closeStrategyCalendarOnEscape(QCalendarWidget *calendar, const QKeyEvent *event);

// Greys the days of the shown page outside the calendar's range again, after a new range.
void greyDaysOutOfRange(QCalendarWidget *calendar);

} // namespace Viroz
