#pragma once

#include "localserver/attemptthrottle.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace Viroz {

// The SMS codes the local server has "sent", per phone number. Each request draws a new random
// six-digit code, which replaces the one before; a code counts for its phone number only, within
// its lifetime and once. Wrong codes never spend the pending one (a stranger's guesses would
// take the owner's code away): they slow the number's next attempts down instead, until a new
// code is sent. Not thread-safe: the REST service calls it under its lock.
class SmsCodeBook
{
public:
    struct Rules
    {
        // Codes a day per phone number asked for by strangers, and as many again asked for by
        // the devices its account has signed in on: strangers cannot use up the owner's.
        int dailyLimit = 5;
        int lifetimeSeconds = 300;
    };
    // Phone numbers followed in one China-time day; a request for a further one is answered as
    // a number that has had its codes.
    static constexpr int kMaxNumbersADay = 100000;

    enum class Issue { Sent, DailyLimit };
    enum class Take {
        Taken,
        Wrong, // not the code sent, or none was sent
        Expired,
        Used,
        Replaced, // the code of an earlier request, which a newer one replaced
        TooSoon, // the number's attempts are slowed down: waitSeconds() from now
    };

    explicit SmsCodeBook(const Rules &rules);

    // A new code for phone at now (seconds since the epoch) into *code, unless the day's codes
    // of phone for the asker (the owner's devices or anyone else) are used up.
    Issue issue(const QString &phone, qint64 now, bool byOwnerDevice, QString *code);
    // Whether code is the code pending for phone at now, and if not, why; a right code is spent.
    Take take(const QString &phone, const QString &code, qint64 now);
    // Seconds before phone's next attempt is heard.
    int waitSeconds(const QString &phone, qint64 now) const;
    // The code pending for phone at now, empty when none is; for tests, which cannot read the
    // server's log.
    QString pending(const QString &phone, qint64 now) const;

private:
    struct Entry
    {
        int strangerRequests = 0; // today's
        int ownerRequests = 0;
        QString code; // the last one sent, empty before any
        QString replaced; // the one before it
        qint64 sent = 0;
        bool used = false;
        AttemptThrottle throttle;
    };

    Rules m_rules;
    QDate m_day; // of the entries
    QHash<QString, Entry> m_entries;
};

} // namespace Viroz
