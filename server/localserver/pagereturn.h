#pragma once

#include <QList>
#include <QMutex>
#include <QThreadPool>

#include <functional>

namespace Viroz {

// Gives the allocator's free pages back to the system, on a thread of its own. With a few hundred
// megabytes in use the allocator takes hundreds of milliseconds to go through its free blocks:
// done where the connections are served, that is as long that no heartbeat is answered. Requests
// made while one is pending join it; one made while one runs starts one more after it. At the
// connections' own priority: the allocator holds each arena for its part of the return, and a
// thread that needs memory from it meanwhile waits as long as the return is kept from running.
class PageReturn
{
public:
    PageReturn();
    // Waits for a return under way.
    ~PageReturn();
    PageReturn(const PageReturn &) = delete;
    PageReturn &operator=(const PageReturn &) = delete;

    // Returns the free pages soon, after running release (what frees the memory, safe on any
    // thread) there first when given.
    void request(std::function<void()> release = {});
    // Waits until what was requested is done; for tests.
    void waitForDone();

private:
    void run();

    QMutex m_mutex;
    bool m_pending = false;
    QList<std::function<void()>> m_releases;
    QThreadPool m_thread;
};

} // namespace Viroz
