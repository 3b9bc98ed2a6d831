#pragma once

#include <QObject>
#include <QString>

namespace Viroz {

class RegisterRsp;

// The registration form's companion: starts the registration request and turns its reply into
// a success flag and an error text. GUI thread; the request runs on a thread of its own, which
// holds the password only until it has finished.
class RegisterTool : public QObject
{
    Q_OBJECT

public:
    explicit RegisterTool(QObject *parent = nullptr);

    // Registers phone (also the user name) with password and the SMS code, sent with
    // accessToken (the client token of the form's code step); false while one is under way.
    bool registerAccount(const QString &phone, const QString &password, const QString &smsCode,
        const QString &accessToken);
    bool isBusy() const { return m_busy; }

signals:
    // The error text is empty on success.
    void finished(bool success, const QString &errorText);

public slots:
    void registerResults(Viroz::RegisterRsp *reply);

private:
    bool m_busy = false;
};

} // namespace Viroz
