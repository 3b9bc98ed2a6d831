#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace Viroz {

// A thread with a stack of a chosen size, where std::thread takes the system's default (8 MiB
// on Linux): threads that need far less (the HTTP side's workers) then reserve a fraction of the
// address space.
class BoundedStackThread
{
public:
    BoundedStackThread() = default;
    // Runs run on a thread of its own whose stack holds stackBytes (whole pages, at least the
    // system's least). Throws std::system_error when no thread can be made, as std::thread does.
    BoundedStackThread(size_t stackBytes, std::function<void()> run);
    BoundedStackThread(BoundedStackThread &&other) noexcept;
    BoundedStackThread &operator=(BoundedStackThread &&other) noexcept;
    BoundedStackThread(const BoundedStackThread &) = delete;
    BoundedStackThread &operator=(const BoundedStackThread &) = delete;
    // Waits for a thread not joined yet.
    ~BoundedStackThread();

    bool joinable() const { return m_started; }
    void join();

private:
    pthread_t m_thread {};
    bool m_started = false;
};

} // namespace Viroz
