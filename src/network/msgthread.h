#pragma once

#include <QThread>

namespace Viroz {

// Hosts the message-push connection's socket and heartbeat timer.
class MsgThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

protected:
    void run() override { exec(); }
};

} // namespace Viroz
