#pragma once

// Long work of a test itself (a search over many market minutes) run on a thread of its own while
// the test's event loop goes on: the test's connections keep taking their replies and pushes and
// sending what their timers send, so that no server takes them for silent, and no timer of the
// test falls behind by the whole work.

#include <QEventLoop>
#include <QThread>

#include <memory>
#include <optional>
#include <utility>

namespace Testing {

// What work() returns, computed on another thread while this thread's events are handled. work
// must touch nothing of this thread's objects.
template<typename Work>
auto runAside(Work work) -> decltype(work())
{
    std::optional<decltype(work())> result;
    const std::unique_ptr<QThread> thread(
        QThread::create([&result, &work] { result.emplace(work()); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return std::move(*result);
}

} // namespace Testing
