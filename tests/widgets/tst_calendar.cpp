/*
 * Drives a calendar widget through its paging, title, day and wheel handlers and compares the
 * title, cells and page number it then reports. Most tests build a fresh fixture that pages from
 * the current month to a fixed one, so their expectations do not depend on the day of the run; the
 * two limit tests start from today instead. Nothing is shared between tests. Cells are looked up
 * by day number after the month is reached, because paging changes what a cell stands for.
 */
#include "common/testcase.h"
#include "widgets/calendarwidget.h"
#include "widgets/dateiconbutton.h"
#include "widgettestsupport.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A calendar showing `shown` with `selected` as its current date.
struct Fixture
{
    // An invalid `selected`, the default, leaves the calendar without a current date.
    Fixture(const QDate &shown, const QDate &selected = QDate())
    {
        calendar.currentDate = selected;
        calendar.resize(300, 300); // keeps its own size
        // Page to the shown month from the current one.
        const QDate today = QDate::currentDate();
        // Signed distance in months from today. With today in March 2025 and August 2020 wanted,
        // (2020 - 2025) * 12 + 8 - 3 = -55, so the loop pages back 55 times; zero pages nowhere.
        const int months = (shown.year() - today.year()) * 12 + shown.month() - today.month();
        for (int i = 0; i < qAbs(months); ++i)
            months > 0 ? calendar.nextClick() : calendar.prevClick();
        calendar.show();
    }
    // Finds a cell by its number and by whether it belongs to the shown month, since a number can
    // occur twice: August 2020's grid holds both 27 July and 27 August. Returns the first match,
    // or null when there is none.
    DateIconButton *cellWithDay(int day, bool inMonth = true) const
    {
        for (DateIconButton *button : calendar.dayButtons()) {
            const bool outside = button->dayType() == DateIconButton::Outside;
            if (button->text().toInt() == day && outside != inMonth)
                return button;
        }
        return nullptr;
    }
    CalendarWidget calendar;
};

} // namespace

class tst_Calendar : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void fixedSize();
    void firstCell_data();
    void firstCell();
    void enabledDays_data();
    void enabledDays();
    void latestDateLimitsPaging();
    void earliestDateLimitsPaging();
    void yearPagesFollowEachOther();
    void pagesClimbAndComeBack();
    void pickingADay();
    void wheel();
    void hoverLeavesDisabledCells();
    void screen();
};

void tst_Calendar::fixedSize()
{
    // The requested 300 × 300 must be refused in favour of 260 × 260. The 42 cells are six weeks
    // of seven days.
    CalendarWidget calendar;
    calendar.resize(300, 300);
    QCOMPARE(calendar.size(), QSize(260, 260));
    QCOMPARE(calendar.dayButtons().size(), 42);
    QCOMPARE(calendar.titleText(),
        QString::asprintf("%d年%d月", QDate::currentDate().year(), QDate::currentDate().month()));
}

void tst_Calendar::firstCell_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("firstCell");
    // Weeks begin on Monday. 1 March 2020 is a Sunday, so its row starts six days earlier, on 24
    // February; a month that begins on a Monday gets no leading days at all.
    QTest::newRow("1st on a Monday") << QDate(2020, 6, 1) << QDate(2020, 6, 1);
    QTest::newRow("1st on a Sunday") << QDate(2020, 3, 1) << QDate(2020, 2, 24);
    QTest::newRow("1st on a Saturday") << QDate(2020, 8, 1) << QDate(2020, 7, 27);
}

void tst_Calendar::firstCell()
{
    QFETCH(QDate, month);
    QFETCH(QDate, firstCell);
    Fixture f(month);
    QCOMPARE(f.calendar.dayButtons().first()->text().toInt(), firstCell.day());
    QCOMPARE(f.calendar.dayButtons().first()->dayType() == DateIconButton::Outside,
        firstCell.month() != month.month());
}

void tst_Calendar::enabledDays_data()
{
    QTest::addColumn<QStringList>("days"); // {"none"}: setDays never called
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("enabled");
    // A marker for leaving the calendar unrestricted, which must stay distinct from an empty list:
    // the empty list is passed on and disables every listed case except the current date.
    const QStringList unset = { QStringLiteral("none") };
    QTest::newRow("unrestricted weekday") << unset << 13 << int(DateIconButton::Normal) << true;
    QTest::newRow("unrestricted weekend") << unset << 15 << int(DateIconButton::Weekend) << true;
    QTest::newRow("empty list") << QStringList() << 13 << int(DateIconButton::NoData) << false;
    QTest::newRow("listed") << QStringList { QStringLiteral("2020-08-13") } << 13
                            << int(DateIconButton::Normal) << true;
    QTest::newRow("not listed") << QStringList { QStringLiteral("2020-08-13") } << 12
                                << int(DateIconButton::NoData) << false;
    QTest::newRow("current date, not listed")
        << QStringList() << 20 << int(DateIconButton::Selected) << true;
}

void tst_Calendar::enabledDays()
{
    QFETCH(QStringList, days);
    QFETCH(int, day);
    QFETCH(int, type);
    QFETCH(bool, enabled);
    // 20 August is the current date, which the last row relies on to be selected and enabled
    // without being listed.
    Fixture f(QDate(2020, 8, 1), QDate(2020, 8, 20));
    if (days != QStringList { QStringLiteral("none") })
        f.calendar.setDays(days);
    DateIconButton *cell = f.cellWithDay(day);
    QVERIFY(cell);
    QCOMPARE(int(cell->dayType()), type);
    QCOMPARE(cell->isEnabled(), enabled);
}

void tst_Calendar::latestDateLimitsPaging()
{
    CalendarWidget calendar;
    const QDate today = QDate::currentDate();
    calendar.maxDate = today;
    // The calendar has to be shown before the visibility checks below, as the children of a hidden
    // widget are never visible and the checks would pass for nothing.
    calendar.show();
    calendar.nextClick();
    QCOMPARE(calendar.shownMonth(), today.month());
    QCOMPARE(calendar.shownYear(), today.year());
    // On the last day of a month there is no later day to look for.
    if (today.day() < today.daysInMonth()) {
        for (DateIconButton *button : calendar.dayButtons()) {
            if (button->dayType() != DateIconButton::Outside
                && button->text().toInt() > today.day())
                QVERIFY(!button->isVisible());
        }
    }
    calendar.titleClick();
    // Buttons run from January at index 0, hence month - 1. In December the loop has nothing to
    // check.
    for (int month = today.month() + 1; month <= 12; ++month)
        QVERIFY(!calendar.monthButtons().at(month - 1)->isEnabled());
    QVERIFY(calendar.monthButtons().at(today.month() - 1)->isEnabled());
}

void tst_Calendar::earliestDateLimitsPaging()
{
    Fixture f(QDate::currentDate());
    f.calendar.titleClick();
    f.calendar.titleClick();
    // Forty pages of twelve years reach back 480 years, far beyond 1900, so the limit is hit
    // whatever the current year.
    for (int i = 0; i < 40; ++i)
        f.calendar.prevClick();
    QCOMPARE(f.calendar.firstYear(), 1900);
    QCOMPARE(f.calendar.titleText(), QStringLiteral("1900年 - 1911年"));
    f.calendar.yearButtons().first()->click(); // 1900
    f.calendar.monthButtons().first()->click(); // January
    QCOMPARE(f.calendar.titleText(), QStringLiteral("1900年1月"));
    f.calendar.prevClick();
    QCOMPARE(f.calendar.titleText(), QStringLiteral("1900年1月"));
}

void tst_Calendar::yearPagesFollowEachOther()
{
    Fixture f(QDate(2020, 8, 1));
    f.calendar.titleClick();
    f.calendar.titleClick();
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2015年 - 2026年"));
    f.calendar.nextClick();
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2027年 - 2038年"));
    f.calendar.prevClick();
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2015年 - 2026年"));
    f.calendar.prevClick();
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2003年 - 2014年"));
    QCOMPARE(f.calendar.yearButtons().first()->text(), QStringLiteral("2003年"));
    QCOMPARE(f.calendar.yearButtons().last()->text(), QStringLiteral("2014年"));
    // At the latest year the page stays.
    f.calendar.maxDate = QDate(2030, 1, 1);
    // From 2003 the pages go forward until the latest year stops them. The last one starts at
    // 2025, five years before 2030 just as 2015 is five before 2020, and its title ends at 2030
    // instead of 2036.
    f.calendar.nextClick();
    f.calendar.nextClick();
    f.calendar.nextClick();
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2025年 - 2030年"));
}

void tst_Calendar::pagesClimbAndComeBack()
{
    Fixture f(QDate(2020, 8, 1));
    f.calendar.titleClick();
    QCOMPARE(f.calendar.page(), 1);
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2020年"));
    f.calendar.titleClick();
    QCOMPARE(f.calendar.page(), 2);
    f.calendar.titleClick();
    QCOMPARE(f.calendar.page(), 2);
    // The page starts at 2015, so index 3 is 2018; index 4 among the months below is May.
    f.calendar.yearButtons().at(3)->click(); // 2018
    QCOMPARE(f.calendar.page(), 1);
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2018年"));
    f.calendar.monthButtons().at(4)->click();
    QCOMPARE(f.calendar.page(), 0);
    QCOMPARE(f.calendar.titleText(), QStringLiteral("2018年5月"));
}

void tst_Calendar::pickingADay()
{
    Fixture f(QDate(2020, 8, 1));
    QSignalSpy clicked(&f.calendar, &CalendarWidget::clicked);
    // No days were set, so this weekday is open to a click.
    f.cellWithDay(13)->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toDate(), QDate(2020, 8, 13));
    QCOMPARE(f.calendar.currentDate, QDate(2020, 8, 13));
    // Another month's day at the edge of the grid is not picked.
    QVERIFY(!f.cellWithDay(27, false)->isEnabled());
}

void tst_Calendar::wheel()
{
    Fixture f(QDate(2020, 8, 1));
    auto turn = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&f.calendar, &event);
    };
    turn(120);
    QCOMPARE(f.calendar.shownMonth(), 7);
    // A zero delta counts as a step forward: 120 goes from August to July, 0 back to August and
    // -120 on to September, the month expected below.
    turn(0);
    turn(-120);
    QCOMPARE(f.calendar.shownMonth(), 9);
    QCOMPARE(f.calendar.shownYear(), 2020);
}

void tst_Calendar::hoverLeavesDisabledCells()
{
    Fixture f(QDate(2020, 8, 1));
    // Only the 13th is listed, so the 12th is disabled. Both are weekdays, so the 13th returns to
    // the normal type on leaving, not the weekend one.
    f.calendar.setDays({ QStringLiteral("2020-08-13") });
    DateIconButton *crossed = f.cellWithDay(12);
    DateIconButton *open = f.cellWithDay(13);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(crossed, &enter);
    QCOMPARE(crossed->dayType(), DateIconButton::NoData);
    QCoreApplication::sendEvent(open, &enter);
    QCOMPARE(open->dayType(), DateIconButton::Hovered);
    QCoreApplication::sendEvent(open, &leave);
    QCOMPARE(open->dayType(), DateIconButton::Normal);
}

void tst_Calendar::screen()
{
    // The days with data come from the local server's trading calendar.
    Fixture f(QDate(2020, 8, 1), QDate(2020, 8, 13));
    QList<QString> days;
    // Weekdays only, Monday being 1 and Friday 5: 3 to 7 and 10 to 13 August, nine entries.
    for (QDate d(2020, 8, 1); d <= QDate(2020, 8, 13); d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            days << d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    f.calendar.setDays(days);
    QVERIFY(QTest::qWaitForWindowExposed(&f.calendar));
    const QImage image = WidgetTest::grab(&f.calendar);
    WidgetTest::savePng(image, QStringLiteral("calendar.png"));
    // The selected day's highlight in the accent blue.
    DateIconButton *selected = f.cellWithDay(13);
    // The cell's centre is mapped into the calendar's coordinates, which the picture uses. The
    // sample is taken ten pixels to its left, away from the middle of the cell.
    const QPoint centre = selected->mapTo(&f.calendar, selected->rect().center());
    QVERIFY(WidgetTest::near(
        image.pixel(centre.x() - 10, centre.y()), QColor(QStringLiteral("#0096FF")), 30));
    // The frame and the bar under the title are black.
    QVERIFY(WidgetTest::near(image.pixel(100, 41), Qt::black));
}

QTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"
