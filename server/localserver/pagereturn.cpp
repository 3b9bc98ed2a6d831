#include "localserver/pagereturn.h"

#include <QMutexLocker>

#include <malloc.h>

#include <utility>

namespace Viroz {

PageReturn::PageReturn()
{
    m_thread.setMaxThreadCount(1);
}

PageReturn::~PageReturn()
{
    m_thread.waitForDone();
}

void PageReturn::request(std::function<void()> release)
{
    QMutexLocker locker(&m_mutex);
    if (release)
        m_releases.append(std::move(release));
    if (m_pending)
        return;
    m_pending = true;
    m_thread.start([this] { run(); });
}

void PageReturn::waitForDone()
{
    m_thread.waitForDone();
}

void PageReturn::run()
{
    QList<std::function<void()>> releases;
    {
        QMutexLocker locker(&m_mutex);
        m_pending = false;
        releases.swap(m_releases);
    }
    for (const std::function<void()> &release : qAsConst(releases))
        release();
    ::malloc_trim(0);
}

} // namespace Viroz
