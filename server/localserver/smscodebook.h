#pragma once

#include <QDate>
#include <QHash>
#include <QString>

namespace Viroz {

// The SMS codes the local server has "sent", per phone number. Each request draws a new random
// six-digit code, which replaces the one before; a code counts for its phone number only, within
// its lifetime and once. A run of wrong codes spends the pending one, so that guessing ends with
// the need to ask for a new code. Not thread-safe: the REST service calls it under its lock.
class SmsCodeBook
{
public:
    struct Rules
    {
        int dailyLimit = 5; // code requests per phone number and China-time day
        int lifetimeSeconds = 300;
        int wrongCodeLimit = 5; // wrong codes in a row that spend the pending code
    };

    enum class Issue { Sent, DailyLimit };

    explicit SmsCodeBook(const Rules &rules);

    // A new code for phone at now (seconds since the epoch) into *code, unless phone has had
    // its codes for the day.
    Issue issue(const QString &phone, qint64 now, QString *code);
    // Whether code is the code pending for phone at now; a right code is spent, and so is the
    // pending code after the limit of wrong ones.
    bool take(const QString &phone, const QString &code, qint64 now);
    // The code pending for phone at now, empty when none is; for tests, which cannot read the
    // server's log.
    QString pending(const QString &phone, qint64 now) const;

private:
    struct Entry
    {
        QDate day; // of the requests counted
        int requests = 0;
        QString code; // empty when none is pending
        qint64 sent = 0;
        int wrongInARow = 0;
    };

    Rules m_rules;
    QHash<QString, Entry> m_entries;
};

} // namespace Viroz
