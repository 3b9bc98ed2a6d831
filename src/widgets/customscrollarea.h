#pragma once

#include <QPoint>
#include <QScrollArea>

namespace Viroz {

// A scroll area the user scrolls by dragging its content with the left mouse button, once the
// pointer has left a dead zone of 9 pixels around where the drag began.
class CustomScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CustomScrollArea(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_lastPosition;
};

} // namespace Viroz
