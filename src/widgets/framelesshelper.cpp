#include "widgets/framelesshelper.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

FramelessHelper::FramelessHelper(QObject *parent)
    : QObject(parent)
{ }

void FramelessHelper::activateOn(QWidget *window)
{
    if (!window || window == m_window)
        return;
    removeFrom(m_window);
    m_window = window;
    window->setMouseTracking(true);
    window->setAttribute(Qt::WA_Hover, true);
    window->installEventFilter(this);
}

void FramelessHelper::removeFrom(QWidget *window)
{
    if (!window || window != m_window)
        return;
    window->removeEventFilter(this);
    m_window = nullptr;
}

void FramelessHelper::setWidgetMovable(bool movable)
{
    m_movable = movable;
}

void FramelessHelper::setWidgetResizable(bool resizable)
{
    m_resizable = resizable;
}

void FramelessHelper::setRubberBandOnMove(bool enable)
{
    m_rubberBandOnMove = enable;
}

void FramelessHelper::setRubberBandOnResize(bool enable)
{
    m_rubberBandOnResize = enable;
}

void FramelessHelper::setTitleHeight(int height)
{
    m_titleHeight = qMax(0, height);
}

void FramelessHelper::setTitleBar(QWidget *titleBar)
{
    m_titleBar = titleBar;
}

bool FramelessHelper::inTitle(const QWidget *window, const QPoint &pos) const
{
    if (m_titleBar && m_titleBar->isVisible() && window->isAncestorOf(m_titleBar)) {
        const QRect bar(m_titleBar->mapTo(window, QPoint(0, 0)), m_titleBar->size());
        return bar.contains(pos);
    }
    return pos.y() < m_titleHeight;
}

void FramelessHelper::setBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
}

Qt::Edges FramelessHelper::edgesAt(const QWidget *window, const QPoint &pos) const
{
    Qt::Edges edges;
    if (!m_resizable || window->isMaximized())
        return edges;
    if (pos.x() < m_borderWidth)
        edges |= Qt::LeftEdge;
    if (pos.x() >= window->width() - m_borderWidth)
        edges |= Qt::RightEdge;
    if (pos.y() < m_borderWidth)
        edges |= Qt::TopEdge;
    if (pos.y() >= window->height() - m_borderWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

void FramelessHelper::updateCursor(QWidget *window, Qt::Edges edges)
{
    if (((edges & Qt::LeftEdge) && (edges & Qt::TopEdge))
        || ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge)))
        window->setCursor(Qt::SizeFDiagCursor);
    else if (((edges & Qt::RightEdge) && (edges & Qt::TopEdge))
        || ((edges & Qt::LeftEdge) && (edges & Qt::BottomEdge)))
        window->setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        window->setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        window->setCursor(Qt::SizeVerCursor);
    else
        window->unsetCursor();
}

bool FramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    QWidget *window = m_window;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pressedEdges = edgesAt(window, mouse->pos());
        if (m_pressedEdges || (m_movable && inTitle(window, mouse->pos()))) {
            m_pressed = true;
            m_pressGlobal = mouse->globalPos();
            m_pressGeometry = window->geometry();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed) {
            updateCursor(window, edgesAt(window, mouse->pos()));
            break;
        }
        if (window->isMaximized())
            return true;
        const QPoint delta = mouse->globalPos() - m_pressGlobal;
        if (!m_pressedEdges) {
            window->move(m_pressGeometry.topLeft() + delta);
            return true;
        }
        QRect geometry = m_pressGeometry;
        const QSize minimum = window->minimumSize();
        if (m_pressedEdges & Qt::LeftEdge)
            geometry.setLeft(qMin(geometry.left() + delta.x(), geometry.right() - minimum.width()));
        if (m_pressedEdges & Qt::RightEdge)
            geometry.setRight(geometry.right() + delta.x());
        if (m_pressedEdges & Qt::TopEdge)
            geometry.setTop(qMin(geometry.top() + delta.y(), geometry.bottom() - minimum.height()));
        if (m_pressedEdges & Qt::BottomEdge)
            geometry.setBottom(geometry.bottom() + delta.y());
        window->setGeometry(geometry);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressed && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = false;
            m_pressedEdges = {};
            return true;
        }
        break;
    case QEvent::Leave:
        if (!m_pressed)
            window->unsetCursor();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_framelesshelper.cpp"
