/*
 * Builds the pool with empty worker slots and runs callables passed to its slot.
 */
#include "taskpool.h"

Viroz::TaskPool *g_taskPool = new Viroz::TaskPool(8, nullptr);

namespace Viroz {

TaskPool::TaskPool(int workerCount, QObject *parent)
    : QObject(parent)
    , m_workers(static_cast<std::size_t>(workerCount))
    , m_workerCount(workerCount)
{
    // Queued calls look the argument type up by this name.
    qRegisterMetaType<InvokerFunction>("InvokerFunction");
}

TaskPool::~TaskPool() = default;

void TaskPool::onCallbackExcute(const InvokerFunction &function)
{
    function();
}

} // namespace Viroz

#include "moc_taskpool.cpp"
