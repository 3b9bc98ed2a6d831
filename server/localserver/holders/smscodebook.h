#pragma once

#include "localserver/holders/attemptthrottle.h"
#include "localserver/holders/holdershares.h"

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
        // Codes a day per phone number asked for by the devices its account has signed in on,
        // and as many again by the other devices of each holder (the machine user or address of
        // the client): nobody else can use up the owner's, a new device's included.
        int dailyLimit = 5;
        int lifetimeSeconds = 300;
        // Phone numbers the other devices may ask codes for in one China-time day, all holders
        // together, shared out by holder (HolderShares): a holder's request for a further
        // number is answered as a number that has had its codes. The devices of a number's
        // account are never refused for it: they are few (a few per account), so what is kept
        // stays bounded, and a stranger asking for every other number takes only its own share.
        int numbersADay = 4096;
    };

    enum class Issue {
        Sent,
        DailyLimit, // the day's codes of the number for the asker are used up
        NoNumbersLeft, // the asker's holder has asked for as many numbers as its share holds
    };
    enum class Take {
        Taken,
        Wrong, // not the code sent to that device, or none was sent to it
        Expired,
        Used,
        Replaced, // the code of an earlier request, which a newer one replaced
        TooSoon, // the device's attempts are slowed down: waitSeconds() from now
    };

    explicit SmsCodeBook(const Rules &rules);

    // A new code for phone, asked for by device of holder at now (seconds since the epoch), into
    // *code, unless the day's codes of phone for the asker (the owner's devices, or the other
    // devices of holder) are used up.
    Issue issue(const QString &phone, const QString &device, const QString &holder,
        bool byOwnerDevice, qint64 now, QString *code);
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
        QString holder; // of that device, unless it is one of the owner's
        bool byOwnerDevice = false;
        QString code;
        QString replaced; // the one before it
        qint64 sent = 0;
        bool used = false;
        AttemptThrottle throttle; // that device's attempts at it
    };
    // Today's requests for a number by the other devices of one holder.
    struct Asked
    {
        QString holder;
        int requests = 0;
    };
    struct Entry
    {
        int ownerRequests = 0; // today's
        QVector<Asked> asked; // each among its holder's numbers of the day (m_numbers)
        QVector<Code> codes; // one per asking device, while it may still be taken
    };

    bool isLive(const Code &code, qint64 now) const;
    // Forgets the last day's counts and every code no longer good at now.
    void startDay(const QDate &today, qint64 now);
    // Forgets holder's requests for phone and the codes its devices asked for it, which another
    // holder's newer number takes the place of.
    void forget(const QString &holder, const QString &phone);

    Rules m_rules;
    QDate m_day; // of the entries
    HolderShares m_numbers; // today's numbers of each holder
    QHash<QString, Entry> m_entries;
};

} // namespace Viroz
