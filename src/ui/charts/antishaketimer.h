#pragma once

#include <QTimer>

namespace Viroz {

// Turns a burst of restarts into one notification: every QTimer::start pushes the deadline back;
// when the timer finally expires it stops itself and emits finish() once.
class AntiShakeTimer : public QTimer
{
    Q_OBJECT

public:
    explicit AntiShakeTimer(QObject *parent = nullptr);

signals:
    void finish();

public slots:
    void timeout();
};

} // namespace Viroz
