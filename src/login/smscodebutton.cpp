/*
 * A push button whose enabled state and label are worked out in one place from a sending flag and
 * the seconds left. Each setter and each timer tick changes one of them and then refreshes both.
 */
#include "login/smscodebutton.h"

#include <QTimer>

namespace Viroz {

SmsCodeButton::SmsCodeButton(QWidget *parent)
    : QPushButton(idleText(), parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("smsCodeButton"));
    setCursor(Qt::PointingHandCursor);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SmsCodeButton::tick);
}

QString SmsCodeButton::countdownText(int secondsLeft)
{
    return QStringLiteral("%1秒后重新获取").arg(secondsLeft);
}

void SmsCodeButton::setSending(bool sending)
{
    m_sending = sending;
    refresh();
}

void SmsCodeButton::startCountdown(int seconds)
{
    m_secondsLeft = seconds;
    if (m_secondsLeft > 0)
        m_timer->start();
    refresh();
}

void SmsCodeButton::tick()
{
    if (--m_secondsLeft <= 0) {
        m_secondsLeft = 0;
        m_timer->stop();
    }
    refresh();
}

void SmsCodeButton::refresh()
{
    // Either condition alone keeps the button disabled, so a request that ends during a countdown
    // does not enable it early.
    setEnabled(!m_sending && m_secondsLeft == 0);
    if (m_secondsLeft > 0)
        setText(countdownText(m_secondsLeft));
    else
        setText(m_sending ? QStringLiteral("发送中…") : idleText());
}

} // namespace Viroz

#include "moc_smscodebutton.cpp"
