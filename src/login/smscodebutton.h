#pragma once

#include <QPushButton>

class QTimer;

namespace Viroz {

// "获取验证码", which after a code went out counts down one second at a time before it can
// ask again.
class SmsCodeButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kCountdownSeconds = 60;

    explicit SmsCodeButton(QWidget *parent = nullptr);

    static QString idleText() { return QStringLiteral("获取验证码"); }
    static QString countdownText(int secondsLeft);

    // While a request is under way the button waits, disabled.
    void setSending(bool sending);
    void startCountdown(int seconds = kCountdownSeconds);
    bool isCountingDown() const { return m_secondsLeft > 0; }
    int secondsLeft() const { return m_secondsLeft; }

private:
    void tick();
    void refresh();

    QTimer *m_timer = nullptr;
    int m_secondsLeft = 0;
    bool m_sending = false;
};

} // namespace Viroz
