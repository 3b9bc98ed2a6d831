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

// What the local server keeps across restarts: its accounts, the tickets of sign-in sessions
// with their accounts, the devices each account signed in on lately, and the watch lists with
// their versions. In memory until open() puts it
// in the SQLite file fileName() of a folder. Thread-safe: the TCP side and the HTTP side share
// one.
//
// Secrets are kept as digests only: passwords salted and stretched, tickets and devices' GUIDs
// hashed.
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
    // Moves the end of ticket's session to expires, when that is later; false when the change
    // could not be kept.
    bool extendSession(const AccountTicket &ticket, qint64 expires);
    // Ends the session of ticket.
    void endSession(const AccountTicket &ticket);
    // Ends every session of accountId; false when that could not be kept.
    bool endSessions(qint32 accountId);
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
    static QByteArray ticketDigest(const AccountTicket &ticket);

    mutable QMutex m_mutex;
    sqlite3 *m_db = nullptr;
    QString m_filePath;
    QString m_error;
};

} // namespace Viroz
