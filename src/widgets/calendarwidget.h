#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class DateIconButton;
class QLabel;
class QStackedWidget;
class TitleButton;

// A 260 × 260 date picker with three pages: the days of a month, the months of a year and
// twelve years. Chevrons and the wheel page through them, the title climbs from days to months
// to years, and a month or year click climbs back down. Only dates from minDate to maxDate are
// offered; once setDays has named the days with data, only those days (and the current date)
// can be picked. Picking a day emits clicked().
class CalendarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWidget(QWidget *parent = nullptr);
    ~CalendarWidget() override;

    // The days with data, as "yyyy-MM-dd".
    void setDays(const QList<QString> &days);
    // Turns to the days page of date's month.
    void showMonthOf(const QDate &date);

    int page() const { return m_page; }
    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    QString titleText() const;
    const QList<DateIconButton *> &dayButtons() const { return m_dayButtons; }
    const QList<DateIconButton *> &monthButtons() const { return m_monthButtons; }
    const QList<DateIconButton *> &yearButtons() const { return m_yearButtons; }
    // The first year of the year page.
    int firstYear() const;

    // Written by the pages directly.
    QDate currentDate; // the day drawn as chosen
    QDate maxDate { 2080, 1, 1 };
    QDate minDate { 1900, 1, 1 };

signals:
    void clicked(QDate currentDate);

public slots:
    void titleClick();
    void prevClick();
    void nextClick();
    void monthClick();
    void yearClick();
    void daysClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initStackedWidget();
    void initTitle();
    void initWeek();
    void resizeDays();
    void resizeMonth();
    void resizeYear();
    void setTitleBtnText();
    int addMonth(int delta);
    int clampYear(int year) const;

    int m_columns = 7;
    int m_rows = 6;
    int m_width = 260;
    int m_height = 260;
    int m_borderWidth = 2;
    int m_separatorHeight = 2;
    QSet<QString> m_enabledDays;
    QList<DateIconButton *> m_dayButtons;
    QList<DateIconButton *> m_monthButtons;
    QList<DateIconButton *> m_yearButtons;
    QList<QLabel *> m_weekLabels;
    int m_page = 0;
    TitleButton *m_titleButton = nullptr;
    TitleButton *m_nextButton = nullptr;
    TitleButton *m_prevButton = nullptr;
    int m_titleHeight = 40;
    int m_weekHeight = 40;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    bool m_daysRestricted = false;
    int m_yearOffset = 5;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_dayPage = nullptr;
    QWidget *m_monthPage = nullptr;
    QWidget *m_yearPage = nullptr;
};
