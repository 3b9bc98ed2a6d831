#pragma once

#include <QAbstractButton>

// One cell of the calendar: a day, a month or a year, painted by its type (ordinary, weekend,
// crossed out, outside the month or range, selected, under the mouse).
class DateIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum BtnType { DayCell = 0, MonthCell = 1, YearCell = 2 };
    enum DayType {
        Normal = 0,
        Weekend = 1,
        NoData = 2, // a day of the month without data: crossed out, not clickable
        Outside = 3, // another month's day, or a month outside the range
        Selected = 4,
        Hovered = 5
    };

    explicit DateIconButton(BtnType type, QWidget *parent = nullptr);

    // Enables the cell as an ordinary one or disables it as an outside one.
    void setEnabled(bool enabled);
    void setType(DayType type, bool enabled);
    DayType dayType() const { return m_dayType; }
    BtnType buttonType() const { return m_buttonType; }
    QSize highlightSize() const { return m_highlight; }
    void drawText(QPainter *painter, const QColor &color);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DayType m_dayType = Normal;
    DayType m_savedType = Normal;
    BtnType m_buttonType;
    QSize m_highlight { -1, -1 };
};
