#pragma once

#include <QThread>

namespace Viroz {

// The thread of the source connection: runs nothing but its event loop.
class SourceThread : public QThread
{
    Q_OBJECT
public:
    explicit SourceThread(QObject *parent = nullptr);

protected:
    void run() override;
};

} // namespace Viroz
