#pragma once

#include "core/safelist.h"

#include <QMetaType>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A callable that can travel as the argument of a queued slot call.
using InvokerFunction = std::function<void()>;
Q_DECLARE_METATYPE(InvokerFunction)

namespace Viroz {

// A task queue with a fixed number of worker slots. The slots start idle.
class TaskPool : public QObject
{
    Q_OBJECT

public:
    struct Task
    {
        InvokerFunction work;
        InvokerFunction callback;
    };

    // A negative worker count throws std::length_error.
    explicit TaskPool(int workerCount, QObject *parent = nullptr);
    ~TaskPool() override;

    int workerCount() const { return m_workerCount; }
    int pendingTaskCount() const { return m_tasks.size(); }

public slots:
    // Runs function on the thread that runs the slot; an empty function throws
    // std::bad_function_call.
    void onCallbackExcute(const InvokerFunction &function);

private:
    SafeList<Task> m_tasks;
    std::vector<std::thread> m_workers;
    int m_workerCount;
    std::mutex m_workerMutex;
    std::condition_variable m_workerCondition;
};

} // namespace Viroz

// The program's one pool, with eight idle worker slots.
extern Viroz::TaskPool *g_taskPool;
