#include "network/utils.h"

#include <QMutex>
#include <QRandomGenerator>

namespace {

// Never destroyed: ids may still be taken while the process shuts down.
QBasicMutex requestIdMutex;
int requestIdCounter = 0;

// Caller holds requestIdMutex. Wraps like 32-bit two's complement.
int nextRequestId()
{
    requestIdCounter = static_cast<int>(static_cast<quint32>(requestIdCounter) + 1u);
    return requestIdCounter;
}

} // namespace

int Utils::generateRequestId()
{
    QMutexLocker locker(&requestIdMutex);
    return nextRequestId();
}

RequestIdLock::RequestIdLock()
    : m_locker(&requestIdMutex)
    , m_id(nextRequestId())
{ }

quint64 makeRandomViewId()
{
    quint64 id = 0;
    quint64 scale = 1;
    for (int i = 0; i < 10; ++i) {
        id += static_cast<quint64>(QRandomGenerator::global()->bounded(10)) * scale;
        scale *= 10;
    }
    return id;
}
