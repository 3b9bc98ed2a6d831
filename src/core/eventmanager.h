#pragma once

#include "core/event.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

namespace Viroz {

// The process-wide event bus. Objects register for event types; a posted event reaches every
// registered object through the event loop of that object's thread. Receivers handle the
// events in an event filter installed on themselves.
//
// The bus does not watch its receivers' lifetime: a receiver unregisters before it is
// destroyed, or the bus is released. Thread-safe.
class EventManager : public QObject
{
    Q_OBJECT

public:
    static EventManager *instance();

    // Adds receiver to the type's receivers unless it is already there.
    void regist(QObject *receiver, Event::EventType type);
    void unregist(QObject *receiver, Event::EventType type);

    // Takes ownership of event. The first receiver of its type gets the event itself, every
    // other one a clone; delivery happens later, on each receiver's thread. An event nobody
    // is registered for is deleted at once.
    void post(Event *event);
    // Delivers event synchronously to every receiver of its type, in order of registration;
    // the caller keeps ownership.
    void send(QEvent *event);

    // Forgets every registration.
    void release();

private:
    EventManager();

    QList<QObject *> receivers(int type) const;

    mutable QMutex m_mutex;
    QMap<int, QList<QObject *>> m_receivers;
};

} // namespace Viroz
