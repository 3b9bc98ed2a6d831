/*
 * Runs queued functions in batches on a one-thread pool, so batches never overlap. request()
 * starts a run unless one is pending; run() takes the whole queue, then calls it unlocked.
 */
#include "localserver/wire/backgroundrelease.h"

#include <QMutexLocker>

#include <utility>

namespace Viroz {

BackgroundRelease::BackgroundRelease()
{
    m_thread.setMaxThreadCount(1);
}

BackgroundRelease::~BackgroundRelease()
{
    m_thread.waitForDone();
}

void BackgroundRelease::request(std::function<void()> release)
{
    if (!release)
        return;
    QMutexLocker locker(&m_mutex);
    m_releases.append(std::move(release));
    if (m_pending)
        return;
    m_pending = true;
    m_thread.start([this] { run(); });
}

void BackgroundRelease::waitForDone()
{
    m_thread.waitForDone();
}

void BackgroundRelease::run()
{
    QList<std::function<void()>> releases;
    {
        QMutexLocker locker(&m_mutex);
        // Cleared under the lock that takes the queue, so a later request() starts another run.
        m_pending = false;
        releases.swap(m_releases);
    }
    for (const std::function<void()> &release : qAsConst(releases))
        release();
}

} // namespace Viroz
