#pragma once

#include <QThread>

namespace Viroz {

// Hosts the quote connection's socket and heartbeat timer.
class QuoteThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

protected:
    void run() override { exec(); }
};

} // namespace Viroz
