#include "ui/discover/restthreadkeeper.h"

#include "network/restthread.h"

#include <QCoreApplication>

#include <algorithm>

namespace Viroz {

RestThreadKeeper::RestThreadKeeper(QObject *receiver)
    : m_receiver(receiver)
{ }

RestThreadKeeper::~RestThreadKeeper()
{
    for (const QPointer<RestThread> &thread : qAsConst(m_threads)) {
        if (!thread || thread->isFinished())
            continue;
        QObject::disconnect(thread, nullptr, m_receiver, nullptr);
        thread->cancel();
    }
}

void RestThreadKeeper::start(RestThread *thread)
{
    if (m_settled) {
        delete thread;
        return;
    }
    m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                        [](const QPointer<RestThread> &t) { return t.isNull(); }),
        m_threads.end());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.append(thread);
    thread->start(QThread::InheritPriority);
}

void RestThreadKeeper::settle()
{
    m_settled = true;
    for (const QPointer<RestThread> &thread : qAsConst(m_threads)) {
        if (!thread)
            continue;
        thread->cancelAndWait();
        // Replies are announced on the thread object's own (this) thread.
        QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
    }
    QCoreApplication::sendPostedEvents(m_receiver, QEvent::MetaCall);
}

int RestThreadKeeper::running() const
{
    int count = 0;
    for (const QPointer<RestThread> &thread : m_threads)
        count += thread && !thread->isFinished() ? 1 : 0;
    return count;
}

} // namespace Viroz
