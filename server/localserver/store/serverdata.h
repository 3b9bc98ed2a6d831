#pragma once

#include "domain/accountticket.h"
#include "fixtures/portfoliofixtures.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace Viroz {

// What the local server keeps across restarts: its accounts, the sign-in sessions (each with its
// account, its ticket, its refresh token and its access tokens), the devices each account signed
// in on lately, and the watch lists with their versions. In memory until open() puts it in the
// SQLite file fileName() of a folder. Thread-safe: the TCP side and the HTTP side share one.
//
// Secrets are kept as digests only: passwords salted and stretched, tickets, tokens and devices'
// GUIDs hashed. The sign-in information hands a session's ticket out again to the holder of one
// of its tokens, so the ticket is also kept sealed (AES-256-GCM) under a key drawn from each of
// its tokens: only whoever presents the token opens it.
class ServerData : public Fixtures::PortfolioBacking
{
public:
    struct Account
    {
        qint32 id = 0;
        QString phone;
        QString userName;
        QString openId;
        qint64 created = 0;
        QByteArray passwordSalt;
        QByteArray passwordHash;

        // Keeps a digest of password under a fresh salt.
        void setPassword(const QString &password);
        bool passwordIs(const QString &password) const;
    };

    // An access token of a session, as kept: its account, the device it was issued to (as
    // deviceDigest() names it), its end and the session's ticket.
    struct SessionToken
    {
        qint32 accountId = 0;
        QString device;
        qint64 expires = 0;
        AccountTicket ticket;
    };
    // The tokens a sign-in or a renewal issues for a session.
    struct IssuedTokens
    {
        QString access;
        qint64 accessExpires = 0;
        QString device; // of the device asking, as deviceDigest() names it
        QString refresh; // the session's one live refresh token from now on
        qint64 refreshExpires = 0; // and the session's end
        QString spent; // the refresh token a renewal presented, empty for a sign-in
    };

    ServerData();
    ~ServerData() override;

    ServerData(const ServerData &) = delete;
    ServerData &operator=(const ServerData &) = delete;

    static QString fileName() { return QStringLiteral("viroz-server.db"); }

    // Keeps everything in fileName() in folder (made when missing) from now on, reading what the
    // file holds; what was in memory before is dropped. False, with errorString() set and the
    // data left as it was, when the file cannot be opened or set up.
    bool open(const QString &folder);
    QString errorString() const;
    // The file in use, empty while in memory.
    QString filePath() const;

    // Every account, in the order of their ids.
    QList<Account> accounts() const;
    // Adds account, or replaces the one with its id; false when it could not be kept.
    bool saveAccount(const Account &account);

    // A fresh ticket of at least 128 random bits for a sign-in session of accountId that lasts
    // until expires (seconds since the epoch); an empty one when it cannot be kept (a full
    // disk). Sessions that ended before now are dropped here, and with keep above 0 the
    // account's sessions beyond the keep latest ending ones.
    AccountTicket openSession(qint32 accountId, qint64 now, qint64 expires, int keep = 0);
    // Keeps ticket as that of a session of accountId lasting until expires; openSession() makes
    // the ticket, tests may bring their own. False when it could not be kept.
    bool addSession(qint32 accountId, const AccountTicket &ticket, qint64 expires);
    // Ends the session of ticket, with its tokens.
    void endSession(const AccountTicket &ticket);
    // Ends every session of accountId, with their tokens; false when that could not be kept.
    bool endSessions(qint32 accountId);
    // Keeps the tokens issued for the session of ticket: the access token, and the refresh token
    // that replaces the session's earlier one (tokens.spent, when given, must be that one) and
    // carries the session until tokens.refreshExpires. Of the account's access tokens those ended
    // at now and those beyond the keep latest go. False, with nothing changed, when the session
    // has ended or its refresh token is not tokens.spent, or when the change cannot be kept.
    bool keepTokens(const AccountTicket &ticket, const IssuedTokens &tokens, qint64 now, int keep);
    // The session of the access token, when the token and its session last at least until now;
    // false otherwise.
    bool accessToken(const QString &token, qint64 now, SessionToken *found) const;
    // The account of the session whose refresh token this is, with its ticket, when that session
    // lasts at least until now; 0 otherwise.
    qint32 refreshSession(const QString &refresh, qint64 now, AccountTicket *ticket) const;
    // The account of the session whose ticket this is (both its bytes and its text), when that
    // session lasts at least until now; 0 otherwise.
    qint32 ticketAccount(const AccountTicket &ticket, qint64 now) const;

    // The name a device (its GUID) is kept and compared by: a digest, never the GUID itself;
    // empty for an empty GUID.
    static QString deviceDigest(const QString &guid);
    // Keeps that accountId signed in on the device guid at now, as its latest device, and of the
    // account's devices only the keep latest; false when that could not be kept.
    bool rememberDevice(qint32 accountId, const QString &guid, qint64 now, int keep);
    // The digests of the devices each account signed in on, latest last.
    QHash<qint32, QStringList> knownDevices() const;

    QHash<uint32_t, ProSecInfoList> loadPortfolios() override;
    bool storePortfolio(uint32_t accountId, const ProSecInfoList &list) override;

private:
    bool setUp(sqlite3 *db);
    // addSession() with m_mutex held.
    bool insertSession(qint32 accountId, const AccountTicket &ticket, qint64 expires);
    // Drops, with m_mutex held, the access tokens ended at now and those of sessions gone.
    void dropEndedTokens(qint64 now);
    static QByteArray ticketDigest(const AccountTicket &ticket);
    static QByteArray tokenDigest(const QString &token);
    // ticket sealed under a key drawn from token, and opened again; false when sealed was not
    // sealed under token's key.
    static QByteArray sealTicket(const AccountTicket &ticket, const QString &token);
    static bool openTicket(const QByteArray &sealed, const QString &token, AccountTicket *ticket);

    mutable QMutex m_mutex;
    sqlite3 *m_db = nullptr;
    QString m_filePath;
    QString m_error;
};

} // namespace Viroz
