/*
 * Starts a callable on a POSIX thread with a chosen stack size; m_started marks the one object
 * that still has to join it.
 */
#include "localserver/httpserver/boundedstackthread.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <system_error>
#include <utility>

namespace Viroz {

namespace {

void *runTask(void *task)
{
    // Takes over the heap copy, freed when the task returns.
    const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()> *>(task));
    (*run)();
    return nullptr;
}

} // namespace

BoundedStackThread::BoundedStackThread(size_t stackBytes, std::function<void()> run)
{
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error == 0) {
        // A failed sysconf gives -1, raised to 1 so the division below stays valid.
        const size_t page = size_t(std::max(1L, sysconf(_SC_PAGESIZE)));
        // With 4096-byte pages, 20000 rounds up to 20480.
        const size_t bytes
            = std::max(size_t(PTHREAD_STACK_MIN), (stackBytes + page - 1) / page * page);
        error = pthread_attr_setstacksize(&attributes, bytes);
        if (error == 0) {
            auto task = std::make_unique<std::function<void()>>(std::move(run));
            error = pthread_create(&m_thread, &attributes, runTask, task.get());
            // Only a thread that exists owns the task; otherwise the unique_ptr still frees it.
            if (error == 0)
                task.release();
        }
        pthread_attr_destroy(&attributes);
    }
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "cannot start a thread");
    m_started = true;
}

BoundedStackThread::BoundedStackThread(BoundedStackThread &&other) noexcept
    : m_thread(other.m_thread)
    , m_started(std::exchange(other.m_started, false))
{ }

BoundedStackThread &BoundedStackThread::operator=(BoundedStackThread &&other) noexcept
{
    if (this != &other) {
        // Blocks until the thread held so far ends, as overwriting its handle would leave it
        // unjoined.
        join();
        m_thread = other.m_thread;
        m_started = std::exchange(other.m_started, false);
    }
    return *this;
}

BoundedStackThread::~BoundedStackThread()
{
    join();
}

void BoundedStackThread::join()
{
    // The flag is cleared here, so joining again, or joining a moved-from object, does nothing.
    if (std::exchange(m_started, false))
        pthread_join(m_thread, nullptr);
}

} // namespace Viroz
