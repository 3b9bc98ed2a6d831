/*
 * Keeps a list of receivers for each event type and delivers through Qt's own event functions.
 * post() and send() both work on a snapshot from receivers(), taken under the mutex and used after
 * it is released, so a handler may register or unregister without a deadlock; such a change counts
 * from the next event on.
 */
#include "eventmanager.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <memory>
#include <vector>

namespace Viroz {

EventManager *EventManager::instance()
{
    static EventManager *const bus = new EventManager;
    return bus;
}

EventManager::EventManager() = default;

void EventManager::regist(QObject *receiver, Event::EventType type)
{
    QMutexLocker locker(&m_mutex);
    QList<QObject *> &list = m_receivers[type];
    if (!list.contains(receiver))
        list.append(receiver);
}

void EventManager::unregist(QObject *receiver, Event::EventType type)
{
    QMutexLocker locker(&m_mutex);
    auto it = m_receivers.find(type);
    if (it != m_receivers.end())
        it->removeOne(receiver);
}

void EventManager::release()
{
    QMutexLocker locker(&m_mutex);
    m_receivers.clear();
}

QList<QObject *> EventManager::receivers(int type) const
{
    QMutexLocker locker(&m_mutex);
    return m_receivers.value(type);
}

void EventManager::post(Event *event)
{
    if (!event)
        return;
    // Until the hand-over below, this owner deletes the event on an early return.
    std::unique_ptr<Event> original(event);
    const QList<QObject *> targets = receivers(event->type());
    if (targets.isEmpty())
        return;

    // Every copy is made before the original is handed over: once posted, a receiver on
    // another thread may already have handled and deleted it.
    std::vector<Event *> copies;
    // With the room reserved, push_back() cannot throw between release() and the moment the list
    // holds the pointer.
    copies.reserve(targets.size());
    copies.push_back(original.release());
    for (int i = 1; i < targets.size(); ++i)
        copies.push_back(copies.front()->clone());

    for (int i = 0; i < targets.size(); ++i)
        QCoreApplication::postEvent(targets.at(i), copies[i], Qt::NormalEventPriority);
}

void EventManager::send(QEvent *event)
{
    if (!event)
        return;
    const QList<QObject *> targets = receivers(event->type());
    for (QObject *receiver : targets)
        QCoreApplication::sendEvent(receiver, event);
}

} // namespace Viroz

#include "moc_eventmanager.cpp"
