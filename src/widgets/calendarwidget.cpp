/*
 * Draws a month grid, a month list and a year list as three pages of one stack and turns clicks
 * into a date. m_year, m_month and m_page are the shared state: the click slots change them, then
 * call resizeDays, resizeMonth or resizeYear, which refill a fixed set of buttons with texts,
 * types and positions. A picked day is put together from the button's number and the shown year
 * and month, then stored in currentDate and emitted. The range fields are public and plain, so a
 * new range shows only after the next refill.
 */
#include "widgets/calendarwidget.h"

#include "core/marketclock.h"
#include "widgets/dateiconbutton.h"
#include "widgets/titlebutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QWheelEvent>

#include <cmath>

namespace {

// The year page is laid out three across and four down, which twelve cells fill exactly.
const int yearsPerPage = 12;
const QString pageStyle = QStringLiteral("background-color:#1C1F28;");

} // namespace

CalendarWidget::CalendarWidget(QWidget *parent)
    : QWidget(parent)
    , currentDate(Viroz::MarketClock::today())
{
    // These come before initStackedWidget, which reads m_year for the year buttons, and before
    // initTitle, which writes the shown month into the title.
    m_year = currentDate.year();
    m_month = currentDate.month();
    m_day = currentDate.day();
    initStackedWidget();
    m_stack->setCurrentIndex(0);
    initTitle();
    initWeek();
    // The size is set last because resizeEvent uses the buttons, the labels and the stack without
    // a null check. Equal minimum and maximum keep the widget at 260 by 260.
    setMinimumSize(m_width, m_height);
    setMaximumSize(m_width, m_height);
}

CalendarWidget::~CalendarWidget() = default;

void CalendarWidget::initStackedWidget()
{
    m_stack = new QStackedWidget(this);
    m_dayPage = new QWidget(this);
    m_monthPage = new QWidget(this);
    m_yearPage = new QWidget(this);
    // The order of adding gives the stack index, and m_page relies on it: 0 for days, 1 for
    // months, 2 for years.
    for (QWidget *page : { m_dayPage, m_monthPage, m_yearPage }) {
        page->setStyleSheet(pageStyle);
        m_stack->addWidget(page);
    }
    // 7 × 6 = 42 cells are made once and reused for every month. Six rows are needed: a month of
    // 31 days that starts on a Sunday takes 6 + 31 = 37 cells, more than five rows hold.
    for (int i = 0; i < m_columns * m_rows; ++i) {
        auto *button = new DateIconButton(DateIconButton::DayCell, m_dayPage);
        button->hide();
        connect(button, &QAbstractButton::clicked, this, &CalendarWidget::daysClick);
        m_dayButtons.append(button);
    }
    for (int i = 1; i <= 12; ++i) {
        auto *button = new DateIconButton(DateIconButton::MonthCell, m_monthPage);
        button->setText(QString::asprintf("%d月", i));
        button->hide();
        connect(button, &QAbstractButton::clicked, this, &CalendarWidget::monthClick);
        m_monthButtons.append(button);
    }
    for (int i = 0; i < yearsPerPage; ++i) {
        auto *button = new DateIconButton(DateIconButton::YearCell, m_yearPage);
        // A first text only: resizeYear replaces it with one ending in 年, the character that
        // yearClick cuts off again.
        button->setText(QString::number(m_year - m_yearOffset + i));
        button->hide();
        connect(button, &QAbstractButton::clicked, this, &CalendarWidget::yearClick);
        m_yearButtons.append(button);
    }
}

void CalendarWidget::initTitle()
{
    m_titleButton = new TitleButton(this);
    m_titleButton->setType(TitleButton::Title);
    connect(m_titleButton, &QAbstractButton::clicked, this, &CalendarWidget::titleClick);
    m_nextButton = new TitleButton(this);
    m_nextButton->setType(TitleButton::Next);
    connect(m_nextButton, &QAbstractButton::clicked, this, &CalendarWidget::nextClick);
    m_prevButton = new TitleButton(this);
    m_prevButton->setType(TitleButton::Previous);
    connect(m_prevButton, &QAbstractButton::clicked, this, &CalendarWidget::prevClick);
    setTitleBtnText();
}

void CalendarWidget::initWeek()
{
    const QStringList names = { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日") };
    for (const QString &name : names) {
        auto *label = new QLabel(name, m_dayPage);
        label->setStyleSheet(QStringLiteral("color:#D3D8DF;"));
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        m_weekLabels.append(label);
    }
}

// The restriction stays on from the first call, and an empty list counts as one too: it leaves
// only currentDate to pick in the shown month.
void CalendarWidget::setDays(const QList<QString> &days)
{
    m_daysRestricted = true;
    m_enabledDays = QSet<QString>(days.cbegin(), days.cend());
    resizeDays();
    update();
}

// The inner qMax keeps the upper bound from falling below the lower one, so a range whose end lies
// before its start gives minDate's year.
int CalendarWidget::clampYear(int year) const
{
    return qBound(minDate.year(), year, qMax(minDate.year(), maxDate.year()));
}

// The shown year is the sixth cell unless the range starts later: 2024 gives 2019, while 1902 with
// the default minDate gives 1900 instead of 1897.
int CalendarWidget::firstYear() const
{
    return qMax(m_year - m_yearOffset, minDate.year());
}

void CalendarWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_prevButton->setGeometry(20, 15, 10, 10);
    m_nextButton->setGeometry(w - 41, 15, 10, 10);
    m_titleButton->setGeometry(w / 2 - 60, m_titleHeight / 2 - 11, 120, 22);
    for (int i = 0; i < m_weekLabels.size(); ++i) {
        m_weekLabels[i]->setGeometry(i * (w / 7), 0, w / 7, m_titleHeight);
        m_weekLabels[i]->show();
    }
    m_stack->setGeometry(m_borderWidth, m_titleHeight + m_separatorHeight, w - 3 * m_borderWidth,
        h - m_titleHeight - m_borderWidth);
    resizeDays();
    resizeMonth();
    resizeYear();
}

// currentDate, minDate and maxDate may have been written while the widget was hidden, and no
// setter redraws for them, so the day grid is refilled on each show.
void CalendarWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    resizeDays();
}

void CalendarWidget::resizeDays()
{
    const QDate first(m_year, m_month, 1);
    // Goes back to the Monday on or before the first of the month. 1 May 2024 is a Wednesday, day
    // 3, so 1 - 3 = -2 days gives 29 April for the first cell.
    QDate date = first.addDays(1 - first.dayOfWeek());
    // The cell sizes stay fractional until the final cast, so rounding doesn't add up across the
    // grid. A stack 254 wide gives 36.29 per column, and column 3 starts at 108.
    const double cw = double(m_stack->width()) / m_columns;
    const double ch = double(m_stack->height() - m_weekHeight) / m_rows;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c, date = date.addDays(1)) {
            DateIconButton *button = m_dayButtons.at(c + m_columns * r);
            // A day out of range is hidden, but the date still moves on with each cell, so the
            // other days keep their weekday columns.
            button->setVisible(date >= minDate && date <= maxDate);
            button->setText(QString::number(date.day()));
            if (date.month() == m_month && date.year() == m_year) {
                button->setType(c >= 5 ? DateIconButton::Weekend : DateIconButton::Normal, true);
                // The comparison is by text, so a day in the list needs its leading zeros:
                // "2024-05-03" matches and "2024-5-3" doesn't.
                if (m_daysRestricted
                    && !m_enabledDays.contains(date.toString(QStringLiteral("yyyy-MM-dd"))))
                    button->setType(DateIconButton::NoData, false);
                // This check comes last so that the chosen day overrides NoData and stays
                // available even when it isn't in the list.
                if (date == currentDate)
                    button->setType(DateIconButton::Selected, true);
            } else {
                // A day of another month is never picked from here: its number would name a
                // day of the shown month.
                button->setType(DateIconButton::Outside, false);
            }
            button->setGeometry(int(c * cw), int(m_weekHeight + r * ch), int(cw), int(ch));
        }
    }
    setTitleBtnText();
}

void CalendarWidget::resizeMonth()
{
    const int cw = m_stack->width() / 3;
    const int ch = m_stack->height() / 4;
    for (int i = 0; i < 12; ++i) {
        DateIconButton *button = m_monthButtons.at(i);
        const int month = i + 1;
        // The month limits matter only in the first and last years of the range. With maxDate in
        // May 2024, June to December are Outside when 2024 is shown, and no month is when 2023 is.
        const bool beforeRange = m_year == minDate.year() && month < minDate.month();
        const bool afterRange = m_year == maxDate.year() && month > maxDate.month();
        if (beforeRange || afterRange)
            button->setType(DateIconButton::Outside, false);
        else
            button->setType(
                month == m_month ? DateIconButton::Selected : DateIconButton::Normal, true);
        button->setGeometry((i % 3) * cw, (i / 3) * ch, cw, ch);
        button->show();
    }
}

void CalendarWidget::resizeYear()
{
    const int cw = m_stack->width() / 3;
    const int ch = m_stack->height() / 4;
    const int first = firstYear();
    for (int i = 0; i < yearsPerPage; ++i) {
        DateIconButton *button = m_yearButtons.at(i);
        const int year = first + i;
        button->setText(QString::asprintf("%d年", year));
        button->setGeometry((i % 3) * cw, (i / 3) * ch, cw, ch);
        // Only the upper end needs a check, since firstYear already keeps the page from starting
        // before minDate's year.
        if (year > maxDate.year()) {
            button->hide();
            continue;
        }
        button->show();
        button->setType(year == m_year ? DateIconButton::Selected : DateIconButton::Normal, true);
    }
}

QString CalendarWidget::titleText() const
{
    return m_titleButton->text();
}

void CalendarWidget::setTitleBtnText()
{
    switch (m_page) {
    case 0:
        m_titleButton->setText(QString::asprintf("%d年%d月", m_year, m_month));
        break;
    case 1:
        m_titleButton->setText(QString::asprintf("%d年", m_year));
        break;
    default: {
        const int first = firstYear();
        m_titleButton->setText(QString::asprintf(
            "%d年 - %d年", first, qMin(first + yearsPerPage - 1, maxDate.year())));
        break;
    }
    }
}

// Returns the new month, which the caller must store, and changes m_year itself when the step
// crosses a year. December plus 1 gives 13, so the year goes up and 1 is returned; January minus 1
// gives 0, so the year goes down and 12 is returned.
int CalendarWidget::addMonth(int delta)
{
    int m = m_month + delta;
    // Both range checks run before the year can change, so a step past either end stays on the
    // boundary month. With maxDate in January 2080, one step on from there gives 2 > 1 and returns
    // 1.
    if (m_year == maxDate.year() && m > maxDate.month())
        return maxDate.month();
    if (m_year == minDate.year() && m < minDate.month())
        return minDate.month();
    while (m <= 0) {
        m += 12;
        m_year = clampYear(m_year - 1);
    }
    if (m == 13) {
        m_year = clampYear(m_year + 1);
        return 1;
    }
    return m;
}

// On the year page the shown year itself moves, and the selected cell with it. From 2024 the page
// starts at 2019; 2019 - 12 + 5 = 2012 becomes the year, and the page then starts at 2007.
void CalendarWidget::prevClick()
{
    switch (m_page) {
    case 0:
        m_month = addMonth(-1);
        resizeDays();
        break;
    case 1:
        m_year = clampYear(m_year - 1);
        resizeMonth();
        break;
    default:
        // One page back: the page starts twelve years earlier.
        m_year = clampYear(firstYear() - yearsPerPage + m_yearOffset);
        resizeYear();
        break;
    }
    setTitleBtnText();
}

void CalendarWidget::nextClick()
{
    switch (m_page) {
    case 0:
        m_month = addMonth(1);
        resizeDays();
        break;
    case 1:
        m_year = clampYear(m_year + 1);
        resizeMonth();
        break;
    default:
        // One page on: the page starts twelve years later, unless that passes the latest year.
        m_year = clampYear(firstYear() + yearsPerPage + m_yearOffset);
        resizeYear();
        break;
    }
    setTitleBtnText();
}

// An invalid date leaves the view as it is. currentDate isn't touched, so turning to a month
// doesn't choose a day.
void CalendarWidget::showMonthOf(const QDate &date)
{
    if (!date.isValid())
        return;
    m_year = date.year();
    m_month = date.month();
    m_page = 0;
    m_stack->setCurrentIndex(m_page);
    resizeDays();
    setTitleBtnText();
}

// The target page is refilled before the stack turns to it, so it appears with the current year.
// On the year page the title has nowhere further to climb and the page stays.
void CalendarWidget::titleClick()
{
    if (m_page == 0) {
        resizeMonth();
        m_page = 1;
    } else if (m_page == 1) {
        resizeYear();
        m_page = 2;
    }
    m_stack->setCurrentIndex(m_page);
    setTitleBtnText();
}

void CalendarWidget::monthClick()
{
    auto *button = qobject_cast<DateIconButton *>(sender());
    // The slot is public, and sender() is null when it is called directly rather than through a
    // signal.
    if (!button)
        return;
    const QString text = button->text();
    // Cuts the one-character suffix before reading the number: "12月" gives 12. A change to the
    // button text must keep that form.
    m_month = text.left(text.size() - 1).toInt();
    m_page = 0;
    resizeDays();
    m_stack->setCurrentIndex(m_page);
    setTitleBtnText();
}

void CalendarWidget::yearClick()
{
    auto *button = qobject_cast<DateIconButton *>(sender());
    if (!button)
        return;
    const QString text = button->text();
    m_year = text.left(text.size() - 1).toInt();
    m_page = 1;
    resizeMonth();
    m_stack->setCurrentIndex(m_page);
    setTitleBtnText();
}

void CalendarWidget::daysClick()
{
    auto *button = qobject_cast<DateIconButton *>(sender());
    if (!button)
        return;
    m_day = button->text().toInt();
    currentDate = QDate(m_year, m_month, m_day);
    setTitleBtnText();
    emit clicked(currentDate);
}

// Accepting the press keeps a click on the calendar's own ground from going on to the parent
// widget.
void CalendarWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void CalendarWidget::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() > 0)
        prevClick();
    else
        nextClick();
    event->accept();
}

void CalendarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(QStringLiteral("#000000")), m_borderWidth));
    painter.setBrush(QColor(QStringLiteral("#1C1F28")));
    painter.drawRect(0, 0, width() - 2 * m_borderWidth, height() - m_borderWidth);
    painter.fillRect(0, m_titleHeight, width() - 2 * m_borderWidth, m_separatorHeight, Qt::black);
}

#include "moc_calendarwidget.cpp"
