#pragma once

#include <QAbstractButton>

// The calendar's title (draw type 0) and its next (1) and previous (2) chevrons.
class TitleButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum DrawType { Title = 0, Next = 1, Previous = 2 };

    explicit TitleButton(QWidget *parent = nullptr);

    void setType(DrawType type);
    DrawType drawType() const { return m_drawType; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DrawType m_drawType = Next;
};
