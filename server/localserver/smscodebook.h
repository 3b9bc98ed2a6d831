#pragma once

#include "localserver/attemptthrottle.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

namespace Viroz {

// The SMS codes the local server has "sent", per phone number and asking device (its GUID; the
// client asks for a code and signs in with it from the same device). Each request draws a new
// random six-digit code, which replaces the one that device asked for before; a code counts for
// its phone number, from the device that asked for it, within its lifetime and once. Wrong codes
// never spend the pending one: they slow that device's next attempts down instead, until it
// asks for a new code, so nobody else's guesses keep the owner's right code out. Not
// thread-safe: the REST service calls it under its lock.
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
    // Phone numbers strangers may ask codes for in one China-time day; their request for a
    // further one is answered as a number that has had its codes. The devices of a number's
    // account are never refused for it: they are few (a few per account), so what is kept stays
    // bounded, and strangers asking for every other number cannot take the owner's codes away.
    static constexpr int kMaxNumbersADay = 100000;

    enum class Issue { Sent, DailyLimit };
    enum class Take {
        Taken,
        Wrong, // not the code sent to that device, or none was sent to it
        Expired,
        Used,
        Replaced, // the code of an earlier request, which a newer one replaced
        TooSoon, // the device's attempts are slowed down: waitSeconds() from now
    };

    explicit SmsCodeBook(const Rules &rules);

    // A new code for phone, asked for by device at now (seconds since the epoch), into *code,
    // unless the day's codes of phone for the asker (the owner's devices or anyone else) are used
    // up.
    Issue issue(
        const QString &phone, const QString &device, bool byOwnerDevice, qint64 now, QString *code);
    // Whether code is the code pending for phone from device at now, and if not, why; a right
    // code is spent.
    Take take(const QString &phone, const QString &device, const QString &code, qint64 now);
    // Seconds before device's next attempt for phone is heard.
    int waitSeconds(const QString &phone, const QString &device, qint64 now) const;
    // The code last sent to phone and pending at now, whichever device asked for it, empty when
    // none is; for tests, which cannot read the server's log.
    QString pending(const QString &phone, qint64 now) const;

private:
    struct Code
    {
        QString device; // that asked for it
        QString code;
        QString replaced; // the one before it
        qint64 sent = 0;
        bool used = false;
        AttemptThrottle throttle; // that device's attempts at it
    };
    struct Entry
    {
        int strangerRequests = 0; // today's
        int ownerRequests = 0;
        bool countedForStrangers = false; // among today's kMaxNumbersADay
        QVector<Code> codes; // one per asking device, while it may still be taken
    };

    bool isLive(const Code &code, qint64 now) const;
    // Forgets the last day's counts and every code no longer good at now.
    void startDay(const QDate &today, qint64 now);

    Rules m_rules;
    QDate m_day; // of the entries
    int m_strangerNumbers = 0; // today's
    QHash<QString, Entry> m_entries;
};

} // namespace Viroz
