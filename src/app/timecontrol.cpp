#include "timecontrol.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>

namespace Viroz {

TimeControl::TimeControl(QWidget *parent, MonotonicClock clock)
    : QLabel(parent)
    , m_clock(std::move(clock))
    , m_timer(new QTimer(this))
{
    m_elapsed.start();
    setObjectName(QStringLiteral("timeControl"));
    setAlignment(Qt::AlignCenter);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TimeControl::refresh);
    m_timer->start();
    refresh();
}

qint64 TimeControl::nowMs() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

void TimeControl::setServerTime(qint64 serverSeconds)
{
    if (serverSeconds <= 0)
        return;
    m_baseServerMs = serverSeconds * 1000;
    m_baseClockMs = nowMs();
    m_synchronised = true;
    refresh();
}

int TimeControl::getServerTime() const
{
    if (!m_synchronised)
        return int(QDateTime::currentSecsSinceEpoch());
    return int((m_baseServerMs + nowMs() - m_baseClockMs) / 1000);
}

QString TimeControl::displayText() const
{
    static const QTimeZone china(8 * 3600);
    return QDateTime::fromSecsSinceEpoch(getServerTime(), china)
        .toString(QStringLiteral("hh:mm:ss"));
}

void TimeControl::refresh()
{
    setText(displayText());
}

} // namespace Viroz

#include "moc_timecontrol.cpp"
