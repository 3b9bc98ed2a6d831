#include "widgets/customscrollarea.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace Viroz {

namespace {
const int deadZone = 9;
}

CustomScrollArea::CustomScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    installEventFilter(this);
}

bool CustomScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = false;
        return QScrollArea::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton) {
            const QPoint position = mouse->globalPos();
            if (!m_pressed) {
                m_pressed = true;
                m_moved = false;
                m_lastPosition = position;
                return true;
            }
            const QPoint delta = position - m_lastPosition;
            if (qAbs(delta.x()) <= deadZone && qAbs(delta.y()) <= deadZone && !m_moved)
                return QScrollArea::eventFilter(watched, event);
            m_moved = true;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
            m_lastPosition = position;
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace Viroz

#include "moc_customscrollarea.cpp"
