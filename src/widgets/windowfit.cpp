#include "widgets/windowfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Viroz {
namespace WindowFit {

QRect placed(const QSize &wanted, const QMargins &frame, const QRect &area, const QPoint &centre)
{
    const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
        std::max(1, area.height() - frame.top() - frame.bottom()));
    const QSize size = wanted.boundedTo(room);
    QRect outer(QPoint(),
        QSize(size.width() + frame.left() + frame.right(),
            size.height() + frame.top() + frame.bottom()));
    outer.moveCenter(centre);
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    return outer.marginsRemoved(frame);
}

namespace {

// Fits a window again once it shows framed, where the window manager's frame is thicker than the
// one assumed before it showed and the window stands partly off the screen: a title bar a few
// pixels taller than assumed took the bottom of a window as high as the screen holds.
class FramedFit : public QObject
{
public:
    FramedFit(QWidget *window, const QWidget *parent, const QSize &wanted, bool fixed)
        : QObject(window)
        , m_window(window)
        , m_parent(parent)
        , m_wanted(wanted)
        , m_fixed(fixed)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first paint comes once the window shows, framed.
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &FramedFit::fitFramed, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fitFramed()
    {
        const QScreen *screen = m_window->screen();
        if (m_window->isVisible() && screen
            && !screen->availableGeometry().contains(m_window->frameGeometry()))
            fitToScreen(m_window, m_parent, m_wanted, m_fixed);
        deleteLater();
    }

    QWidget *m_window;
    QPointer<const QWidget> m_parent;
    QSize m_wanted;
    bool m_fixed;
};

} // namespace

QSize fitToScreen(QWidget *window, const QWidget *parent, const QSize &wanted, bool fixed)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    // Once shown the window manager's frame is known; before, a title bar is allowed for.
    const QWindow *handle = window->windowHandle();
    const QMargins frame = handle && window->isVisible() ? handle->frameMargins() : kAssumedFrame;
    const QWidget *over = parent ? parent->window() : nullptr;
    const QPoint centre
        = over && over->isVisible() ? over->frameGeometry().center() : area.center();
    const QRect inner = placed(wanted, frame, area, centre);
    if (fixed) {
        window->setFixedSize(inner.size());
    } else {
        window->setMinimumSize(window->minimumSize().boundedTo(inner.size()));
        window->resize(inner.size());
    }
    // A top-level widget's position is that of its frame.
    window->move(inner.topLeft() - QPoint(frame.left(), frame.top()));
    if (!window->isVisible())
        new FramedFit(window, parent, wanted, fixed);
    return inner.size();
}

void keepInside(QWidget *child)
{
    const QWidget *parent = child ? child->parentWidget() : nullptr;
    if (!parent)
        return;
    const QRect area = parent->rect();
    QPoint at = child->pos();
    at.setX(std::clamp(at.x(), 0, std::max(0, area.width() - child->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, area.height() - child->height())));
    child->move(at);
}

} // namespace WindowFit
} // namespace Viroz
