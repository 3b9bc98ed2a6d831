/*
 * Routes the timer's own expiry to a slot that stops it before emitting finish().
 */
#include "ui/charts/antishaketimer.h"

namespace Viroz {

AntiShakeTimer::AntiShakeTimer(QObject *parent)
    : QTimer(parent)
{
    connect(this, &QTimer::timeout, this, &AntiShakeTimer::timeout);
}

void AntiShakeTimer::timeout()
{
    // Stopped before the signal, so that a receiver of finish() which starts the timer again
    // leaves it running.
    stop();
    emit finish();
}

} // namespace Viroz

#include "moc_antishaketimer.cpp"
