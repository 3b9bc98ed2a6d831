#pragma once

#include <QObject>

class QTimer;

namespace Viroz {

class RefusalLog;

// Sums up what a RefusalLog counted once its period is over, from the event loop of the thread
// it lives on, rather than at the log's next refusal: a client that stops refusing at once would
// otherwise have its last period's count wait for somebody else's.
class RefusalSummary : public QObject
{
    Q_OBJECT

public:
    // log must outlive this.
    explicit RefusalSummary(RefusalLog *log, QObject *parent = nullptr);

    // Another period for the log, summed up as soon as it is over.
    void setPeriod(int milliseconds);

private:
    RefusalLog *m_log;
    QTimer *m_timer;
};

} // namespace Viroz
