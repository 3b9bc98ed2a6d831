#pragma once

#include <QObject>
#include <QString>

namespace Viroz {

class OAuthRsp;
class SendSmsCodeRsp;

// The "获取验证码" step of the SMS sign-in, registration and password-reset forms, each of
// which owns one: a client_credentials token asked for with the phone number, then the code
// request sent with that token. The token is kept for the form's next request (registration
// and password reset send it) and stored as the cache manager's access token. Lives on the GUI
// thread; each request runs on a thread of its own, deleted when it has finished.
class SendSmsTool : public QObject
{
    Q_OBJECT

public:
    explicit SendSmsTool(QObject *parent = nullptr);

    // The text that comes with a success when the number has had its codes for the day.
    static QString dailyLimitText();

    // Starts the step for phone; false, with nothing sent, while a step is under way.
    bool sendCode(const QString &phone);
    bool isBusy() const { return m_busy; }
    // The number of the last step.
    QString phone() const { return m_phone; }
    // The client_credentials token of the last step that obtained one; empty before that.
    QString accessToken() const { return m_accessToken; }

signals:
    // The step ended: a success with an empty text or the daily-limit text, or a failure with
    // the text to show.
    void finished(bool success, const QString &text);

public slots:
    void authCodeSuccess(Viroz::OAuthRsp *reply);
    void sendSmsCodeRsp(Viroz::SendSmsCodeRsp *reply);

private:
    void finish(bool success, const QString &text);

    QString m_phone;
    QString m_accessToken;
    bool m_busy = false;
};

} // namespace Viroz
