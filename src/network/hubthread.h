#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace Viroz {

// Runs a hub's announcement of a reply on the hub's own thread. Emitted on the socket's thread,
// the signal reaches each receiver as a queued call, and Qt 5 then leaks the connection's slot
// object when that receiver is being destroyed at the same moment; emitted on the hub's thread,
// the receivers there are called directly and nothing is queued per receiver.
template<typename Announce>
void announceOnHubThread(QObject *hub, Announce announce)
{
    if (QThread::currentThread() == hub->thread())
        announce();
    else
        QMetaObject::invokeMethod(hub, std::move(announce), Qt::QueuedConnection);
}

} // namespace Viroz
