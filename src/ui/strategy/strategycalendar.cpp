#include "ui/strategy/strategycalendar.h"

#include "cache/cachemanager.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTextCharFormat>

namespace Viroz {

namespace {

// The digits of the calendar's days that cannot be picked.
const QString kUnpickableDay = QStringLiteral("#a0a0a0");

// Closes the calendar, handing the keyboard back to its page when the calendar had it.
void closeCalendar(QCalendarWidget *calendar)
{
    QWidget *focus = calendar->focusWidget();
    const bool hadKeyboard
        = focus && (focus == calendar || calendar->isAncestorOf(focus)) && focus->hasFocus();
    if (hadKeyboard && calendar->parentWidget())
        calendar->parentWidget()->setFocus(Qt::OtherFocusReason);
    calendar->hide();
}

// A pop-up of its page: Escape in it closes it, and leaving the page (a page or tab switch
// hides the calendar with it) leaves it closed for the return.
class CalendarCloser : public QObject
{
public:
    explicit CalendarCloser(QCalendarWidget *calendar)
        : QObject(calendar)
        , m_calendar(calendar)
    {
        calendar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_calendar)
            return false;
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closeCalendar(m_calendar);
            return true;
        }
        // Hidden with its page, not closed: it closes now.
        if (event->type() == QEvent::Hide && !m_calendar->isHidden())
            m_calendar->hide();
        return false;
    }

private:
    QCalendarWidget *m_calendar;
};

} // namespace

void toggleStrategyCalendar(QCalendarWidget *calendar)
{
    if (!calendar->isHidden()) {
        closeCalendar(calendar);
        return;
    }
    calendar->show();
    calendar->raise();
    calendar->setFocus(Qt::OtherFocusReason);
}

bool closeStrategyCalendarOnEscape(QCalendarWidget *calendar, const QKeyEvent *event)
{
    if (!calendar || event->key() != Qt::Key_Escape || calendar->isHidden())
        return false;
    closeCalendar(calendar);
    return true;
}

// The days of the shown page that the calendar cannot give are drawn grey. Qt marks them only by
// their background, which the style sheet's white hides, and draws their digits in the same
// black as the days that can be picked. (The days of the months before and after take the grey
// of the style sheet's disabled rule, as does the whole calendar while it is disabled.)
void greyDaysOutOfRange(QCalendarWidget *calendar)
{
    calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat grey;
    grey.setForeground(QColor(kUnpickableDay));
    // A page shows six weeks from at most a week before the month's first day.
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    for (QDate day = first.addDays(-7); day < first.addDays(42); day = day.addDays(1)) {
        if (day < calendar->minimumDate() || day > calendar->maximumDate())
            calendar->setDateTextFormat(day, grey);
    }
}

QCalendarWidget *createStrategyCalendar(QWidget *parent, const QDate &first, const QDate &last)
{
    auto *calendar = new QCalendarWidget(parent);
    if (first.isValid())
        calendar->setDateRange(first, last);
    // Its own colours: the pages' dark backgrounds reach every child, and the days would be
    // drawn black on them.
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QAbstractItemView{background-color:#fff;color:#000;}     "
                       "QCalendarWidget QAbstractItemView:disabled{color:")
        + kUnpickableDay
        + QStringLiteral(
            ";}     "
            "QToolButton#qt_calendar_monthbutton,#qt_calendar_yearbutton{background-color:#000;"
            "color:#fff}     "
            "QToolButton#qt_calendar_monthbutton::menu-indicator{subcontrol-origin: padding;"
            "subcontrol-position: center right;width:4px;}     "
            "QToolButton#qt_calendar_monthbutton QMenu{color:#fff;}     "
            "QToolButton#qt_calendar_monthbutton QMenu::item:selected{background-color:")
        + CacheManager::instance()->comboAccentColor + QStringLiteral(";}"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The program speaks Chinese whatever the system's language; the Chinese day names also
    // fit the narrow columns.
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(last);
    calendar->hide();
    greyDaysOutOfRange(calendar);
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, calendar,
        [calendar] { greyDaysOutOfRange(calendar); });
    new CalendarCloser(calendar);
    return calendar;
}

} // namespace Viroz
