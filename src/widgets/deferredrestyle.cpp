#include "widgets/deferredrestyle.h"

#include <QEvent>
#include <QStyle>
#include <QWidget>

#include <utility>

namespace Viroz {

DeferredRestyle::DeferredRestyle(QObject *parent)
    : QObject(parent)
{ }

void DeferredRestyle::restyle(QWidget *widget, std::function<void()> restyle)
{
    if (!widget || !restyle)
        return;
    if (widget->isVisible()) {
        if (m_pending.remove(widget) > 0)
            widget->removeEventFilter(this);
        restyle();
        return;
    }
    if (!m_pending.contains(widget)) {
        widget->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, &DeferredRestyle::forget, Qt::UniqueConnection);
    }
    m_pending.insert(widget, std::move(restyle));
}

bool DeferredRestyle::isPending(const QWidget *widget) const
{
    return m_pending.contains(widget);
}

void DeferredRestyle::repolish(QWidget *widget)
{
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

void DeferredRestyle::forget(QObject *gone)
{
    m_pending.remove(gone);
}

bool DeferredRestyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        const auto pending = m_pending.find(watched);
        if (pending != m_pending.end()) {
            const std::function<void()> restyle = std::move(pending.value());
            m_pending.erase(pending);
            watched->removeEventFilter(this);
            restyle();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Viroz

#include "moc_deferredrestyle.cpp"
