#pragma once

#include <QList>
#include <QMutex>
#include <QThreadPool>

#include <functional>

namespace Viroz {

// Frees what takes long to free (the market's worked-out days, a hundred megabytes in many
// small blocks) on a thread of its own, so that the connections' thread goes on answering.
// Requests made while one is pending join it; one made while one runs starts one more after it.
//
// The allocator keeps the freed pages for what is allocated next rather than hand them back to
// the system: returning them (malloc_trim) holds each of its arenas for as long as it goes
// through that arena's free blocks, a second with a few hundred megabytes, and longer on busy
// processors, while any thread that needs memory of that arena waits (a heartbeat waited five
// seconds when a flood had closed). What is freed at the top of the heaps still goes back with
// the free itself, a step at a time.
class BackgroundRelease
{
public:
    BackgroundRelease();
    // Waits for a release under way.
    ~BackgroundRelease();
    BackgroundRelease(const BackgroundRelease &) = delete;
    BackgroundRelease &operator=(const BackgroundRelease &) = delete;

    // Runs release (what frees the memory, safe on any thread) soon.
    void request(std::function<void()> release);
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
