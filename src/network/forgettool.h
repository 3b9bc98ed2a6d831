#pragma once

#include <QObject>
#include <QString>

namespace Viroz {

class ForgetPasswordRsp;

// The password-reset form's companion: starts the reset request and turns its reply into a
// success flag and an error text. GUI thread; the request runs on a thread of its own, which
// holds the password only until it has finished.
class ForgetTool : public QObject
{
    Q_OBJECT

public:
    explicit ForgetTool(QObject *parent = nullptr);

    // Sets password as phone's new one, with the SMS code, sent with accessToken (the client
    // token of the form's code step); false while one is under way.
    bool resetPassword(const QString &phone, const QString &password, const QString &smsCode,
        const QString &accessToken);
    bool isBusy() const { return m_busy; }

signals:
    // The error text is empty on success.
    void finished(bool success, const QString &errorText);

public slots:
    void forgetPasswordResults(Viroz::ForgetPasswordRsp *reply);

private:
    bool m_busy = false;
};

} // namespace Viroz
