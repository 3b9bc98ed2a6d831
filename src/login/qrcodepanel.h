#pragma once

#include "login/loginform.h"

#include <QElapsedTimer>
#include <QPointer>

class QTimer;

namespace Viroz {

class QrCodeTool;

// QR-code sign-in: a client token, then a scan token shown as a QR symbol of the short link,
// then a poll of the scan every 3,000 ms. A scan token lives 120 seconds; the panel counts them
// down and, once it has expired (or the server says so), lays a "点击刷新" over the symbol that
// starts again. A failed request shows the error panel with "重试". A confirmed scan stops the
// poll and posts the account to the sign-in window once (LoginEvent, QrCodeLogin).
class QrCodePanel : public LoginForm
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 3000;
    static constexpr int kLifetimeSeconds = 120;
    static constexpr int kSymbolSide = 180;

    enum class State { Idle, Loading, Showing, Expired, Failed, Confirmed };
    Q_ENUM(State)

    explicit QrCodePanel(QWidget *parent = nullptr);
    ~QrCodePanel() override;

    // A new cycle; the one running is dropped.
    void start();
    // Stops polling and counting; replies still on their way are dropped.
    void stop();

    State state() const { return m_state; }
    QString scanToken() const { return m_scanToken; }
    // The text the symbol carries: the short-link prefix and the scan token.
    QString symbolText() const { return m_symbolText; }
    int secondsLeft() const;
    int pollInterval() const;

    QLabel *symbolLabel() const { return m_symbol; }
    QPushButton *expiredOverlay() const { return m_overlay; }
    QWidget *errorPanel() const { return m_errorPanel; }
    QPushButton *retryButton() const { return m_retry; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *expiryLabel() const { return m_expiry; }

    // A sign-in with the confirmed account failed: shown on the error panel.
    void setError(const QString &text) override;
    QString errorText() const override;

signals:
    void stateChanged(Viroz::QrCodePanel::State state);

private:
    // Stops timers and tool, keeping the state shown.
    void halt();
    void setState(State state);
    void onScanTokenReady(const QString &scanToken);
    void onFailed(const QString &errorInfo);
    void onScanStatus(int status, int accountId);
    void poll();
    void tick();
    void showSymbol();

    QLabel *m_symbol = nullptr;
    QPushButton *m_overlay = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_expiry = nullptr;
    QWidget *m_symbolArea = nullptr;
    QWidget *m_errorPanel = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retry = nullptr;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_secondTimer = nullptr;
    QPointer<QrCodeTool> m_tool;
    QElapsedTimer m_shownFor;
    QString m_scanToken;
    QString m_symbolText;
    State m_state = State::Idle;
};

} // namespace Viroz
