#pragma once

#include <QThread>

namespace Viroz {

// Hosts the subscribe connection's socket and heartbeat timer.
class SubscribeThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

protected:
    void run() override { exec(); }
};

} // namespace Viroz
