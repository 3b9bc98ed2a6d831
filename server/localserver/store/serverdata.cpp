/*
 * Keeps the server's accounts, sessions, access tokens, watch lists and known devices in SQLite,
 * in memory until open() moves it to a file. Tickets and tokens are stored as SHA-256 digests to
 * look them up by, and the ticket itself only sealed under a key made from a token, so the token's
 * holder alone can get it back. openSession() makes a ticket, keepTokens() ties an access and a
 * refresh token to it, and accessToken() and refreshSession() lead from a token back to the
 * ticket. One mutex guards the connection; insertSession() and dropEndedTokens() rely on their
 * caller holding it.
 */
#include "localserver/store/serverdata.h"

#include "cache/sqlstatement.h"
#include "localserver/log/serverlogging.h"
#include "localserver/store/ownfiles.h"
#include "tars/basestream.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>

namespace Viroz {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kPasswordDigestBytes = 32;
// The rounds are not stored beside a digest, so changing this number makes the passwords already
// kept stop matching.
constexpr int kPasswordRounds = 100000;
constexpr int kTicketBytes = 32;
constexpr int kTicketTextBytes = 16;
// A sealed ticket is the nonce, the encrypted bytes and the tag, in this order: 40 plain bytes
// take 12 + 40 + 16 = 68. Other sizes would make the tickets already kept unreadable.
constexpr int kSealNonceBytes = 12;
constexpr int kSealTagBytes = 16;

QByteArray randomBytes(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// Derives 32 bytes from the password's UTF-8 form with PBKDF2. An empty result means the
// derivation failed, which passwordIs() must not take for a match.
QByteArray passwordDigest(const QString &password, const QByteArray &salt)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray digest(kPasswordDigestBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), utf8.size(),
            reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), kPasswordRounds,
            EVP_sha256(), digest.size(), reinterpret_cast<unsigned char *>(digest.data()))
        != 1)
        return QByteArray();
    return digest;
}

// Writes the list as field 0 of a stream, the same field decodeList() reads back.
QByteArray encodeList(const ProSecInfoList &list)
{
    Quelt::protocol::BaseOutputStream os;
    os.writeField(0, list);
    return QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

// Bytes that do not parse make the stream throw; the exception ends here as false, so one damaged
// list does not stop the loading of the others. The list may be partly filled by then and must not
// be used.
bool decodeList(const QByteArray &bytes, ProSecInfoList &list)
{
    try {
        Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
        is.readField(0, list, true);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Run each time a database is set up, so each statement must do nothing when its table is there. A
// column added here does not reach a table that exists already; that takes an ALTER TABLE in
// setUp().
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, phone TEXT NOT NULL UNIQUE, "
    "userName TEXT NOT NULL, openId TEXT NOT NULL, created INTEGER NOT NULL, "
    "passwordSalt BLOB NOT NULL, passwordHash BLOB NOT NULL)",
    // A session's one live refresh token, and its ticket sealed under that token.
    "CREATE TABLE IF NOT EXISTS sessions (ticketDigest BLOB PRIMARY KEY, "
    "account INTEGER NOT NULL, expires INTEGER NOT NULL, refreshDigest BLOB, sealedTicket BLOB)",
    "CREATE TABLE IF NOT EXISTS accessTokens (tokenDigest BLOB PRIMARY KEY, "
    "ticketDigest BLOB NOT NULL, account INTEGER NOT NULL, device TEXT NOT NULL, "
    "expires INTEGER NOT NULL, sealedTicket BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS watchLists (account INTEGER PRIMARY KEY, "
    "version INTEGER NOT NULL, list BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS devices (account INTEGER NOT NULL, deviceDigest TEXT NOT NULL, "
    "signedIn INTEGER NOT NULL, PRIMARY KEY (account, deviceDigest))",
};

// Columns that files of earlier versions lack, added when such a file is opened.
const char *const kSessionColumns[] = { "refreshDigest", "sealedTicket" };

// Made after the missing columns are added: the first one names refreshDigest, which an older
// sessions table gets only then.
const char *const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS sessionsByRefresh ON sessions (refreshDigest)",
    "CREATE INDEX IF NOT EXISTS accessTokensByAccount ON accessTokens (account, expires)",
    "CREATE INDEX IF NOT EXISTS accessTokensByTicket ON accessTokens (ticketDigest)",
};

// The stream writes a length before each part, so decodeTicket() finds the border between the
// bytes and the text without a separator.
QByteArray encodeTicket(const AccountTicket &ticket)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QByteArray(ticket.vtTicket.data(), int(ticket.vtTicket.size())) << ticket.sTicket;
    return bytes;
}

// Bytes left over are refused as well as missing ones. The ticket is written only after both parts
// were read whole, so a failure leaves the caller's as it was.
bool decodeTicket(const QByteArray &bytes, AccountTicket *ticket)
{
    QDataStream in(bytes);
    QByteArray vt;
    QString text;
    in >> vt >> text;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    ticket->vtTicket.assign(vt.cbegin(), vt.cend());
    ticket->sTicket = text;
    return true;
}

// The key a ticket is sealed under for the holder of token: told apart from the token's digest,
// which is kept beside it.
QByteArray sealKey(const QString &token)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("viroz sealed ticket\n");
    hash.addData(token.toUtf8());
    return hash.result();
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

// Each call draws a new salt, so the same password set twice gives two different digests. This
// changes only the object in hand; saveAccount() is what keeps it.
void ServerData::Account::setPassword(const QString &password)
{
    passwordSalt = randomBytes(kSaltBytes);
    passwordHash = passwordDigest(password, passwordSalt);
}

// Derives the digest again with the kept salt and compares in constant time, so the time taken
// does not tell how many leading bytes were right. The sizes are compared first because the
// comparison reads the same number of bytes from both, and an empty digest is refused so that a
// failed derivation cannot equal an empty kept one.
bool ServerData::Account::passwordIs(const QString &password) const
{
    const QByteArray digest = passwordDigest(password, passwordSalt);
    return !digest.isEmpty() && digest.size() == passwordHash.size()
        && CRYPTO_memcmp(digest.constData(), passwordHash.constData(), size_t(digest.size())) == 0;
}

// The server can work without a file: everything is then kept in memory and gone with this object.
ServerData::ServerData()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK
        && setUp(db)) {
        m_db = db;
    } else {
        qCWarning(lcLocalServer, "cannot set up the server's data in memory");
        // SQLite may hand out a connection even when opening fails, and it must be closed too;
        // closing a null one does nothing.
        sqlite3_close(db);
    }
}

ServerData::~ServerData()
{
    sqlite3_close(m_db);
}

// Brings a new or older database to the present layout: tables, then missing columns, then
// indexes. It stops at the first failure, with the reason in m_error. Running it again is
// harmless, since each step passes over what is there.
bool ServerData::setUp(sqlite3 *db)
{
    const auto run = [this, db](const QByteArray &statement) {
        if (sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    };
    for (const char *statement : kSchema) {
        if (!run(statement))
            return false;
    }
    // The columns are read from the table itself, because adding one that exists is an error in
    // SQLite. Column 1 of table_info is the name.
    QList<QString> columns;
    SqlStatement info(db, QStringLiteral("PRAGMA table_info(sessions)"));
    while (info.next())
        columns.append(info.columnText(1));
    for (const char *column : kSessionColumns) {
        if (!columns.contains(QLatin1String(column))
            && !run(QByteArray("ALTER TABLE sessions ADD COLUMN ") + column + " BLOB"))
            return false;
    }
    for (const char *statement : kIndexes) {
        if (!run(statement))
            return false;
    }
    return true;
}

// Moves the store to the file in folder, making both if needed. What was kept in the database used
// so far is not copied over. On failure that database stays in use and errorString() tells why, so
// the object can still be worked with.
bool ServerData::open(const QString &folder)
{
    QMutexLocker locker(&m_mutex);
    const QString path = QDir(folder).absoluteFilePath(fileName());
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    // It holds password digests: its owner's only, in a folder where nobody else can put
    // another file (or a link) in its place. The database refuses any link on its way, so it is
    // opened by the folder's real path.
    const QString real = OwnFiles::checkFolder(folder, &m_error);
    if (real.isEmpty())
        return false;
    const QByteArray nativePath = QFile::encodeName(QDir(real).filePath(fileName()));
    // The file is made here with its owner's rights only, since the SQLite open below does not ask
    // for it to be created. O_NOFOLLOW makes a link in the file's place an error instead of
    // following it.
    const int fd = ::open(
        nativePath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, qt_error_string(errno));
        return false;
    }
    // Checked through the open descriptor, so it is this very file that is judged, whatever
    // happens to its name. The descriptor is closed before SQLite opens the file, because closing
    // any descriptor of a file drops the locks the process holds on it.
    const bool own = OwnFiles::checkFile(fd, path, &m_error);
    ::close(fd);
    if (!own)
        return false;

    sqlite3 *db = nullptr;
    // SQLite can fall back to reading only when the file may not be written, and still report
    // success; the read-only check turns that into a failure now instead of at the first save.
    if (sqlite3_open_v2(
            nativePath.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
            != SQLITE_OK
        || sqlite3_db_readonly(db, "main") != 0 || !setUp(db)) {
        // The message belongs to the connection, so it is copied before the connection is closed.
        m_error = QStringLiteral("cannot use %1: %2")
                      .arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
        sqlite3_close(db);
        return false;
    }
    // A statement that meets another connection's lock now tries again for up to 2000 milliseconds
    // before it fails.
    sqlite3_busy_timeout(db, 2000);
    // The former database is given up only here, when the new one has passed every check.
    sqlite3_close(m_db);
    m_db = db;
    m_filePath = path;
    m_error.clear();
    return true;
}

QString ServerData::errorString() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

QString ServerData::filePath() const
{
    QMutexLocker locker(&m_mutex);
    return m_filePath;
}

QList<ServerData::Account> ServerData::accounts() const
{
    QMutexLocker locker(&m_mutex);
    QList<Account> result;
    SqlStatement statement(m_db,
        QStringLiteral("SELECT id, phone, userName, openId, created, passwordSalt, passwordHash "
                       "FROM accounts ORDER BY id"));
    // The columns are read by their place in the SELECT, counted from 0, while bound values are
    // counted from 1; a change to the column list has to be followed here.
    while (statement.next()) {
        Account account;
        account.id = statement.columnInt(0);
        account.phone = statement.columnText(1);
        account.userName = statement.columnText(2);
        account.openId = statement.columnText(3);
        account.created = statement.columnInt64(4);
        account.passwordSalt = statement.columnBlob(5);
        account.passwordHash = statement.columnBlob(6);
        result.append(account);
    }
    return result;
}

// Adds the account or overwrites the one with its id. As the phone is unique too, REPLACE also
// removes a row of another id that has the same phone.
bool ServerData::saveAccount(const Account &account)
{
    QMutexLocker locker(&m_mutex);
    SqlStatement statement(m_db,
        QStringLiteral("INSERT OR REPLACE INTO accounts (id, phone, userName, openId, created, "
                       "passwordSalt, passwordHash) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    statement.bindInt(1, account.id);
    statement.bindText(2, account.phone);
    statement.bindText(3, account.userName);
    statement.bindText(4, account.openId);
    statement.bindInt64(5, account.created);
    statement.bindBlob(6, account.passwordSalt);
    statement.bindBlob(7, account.passwordHash);
    if (statement.exec())
        return true;
    qCWarning(lcLocalServer, "cannot keep account %d: %s", account.id, sqlite3_errmsg(m_db));
    return false;
}

// No salt goes in: the same token must give the same digest each time, because rows are found by
// it.
QByteArray ServerData::tokenDigest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// Encrypts the ticket with AES-256-GCM for the holder of token. Empty when any step fails, which
// keepTokens() takes as a reason to store nothing.
QByteArray ServerData::sealTicket(const AccountTicket &ticket, const QString &token)
{
    const QByteArray key = sealKey(token);
    const QByteArray plain = encodeTicket(ticket);
    // A new nonce for each sealing: GCM loses its protection when one is used twice with the same
    // key. Its 12 bytes are the cipher's default length, so no other length has to be set.
    QByteArray sealed = randomBytes(kSealNonceBytes);
    sealed.resize(kSealNonceBytes + plain.size() + kSealTagBytes);
    // Taken after the resize, which may move the bytes. The nonce at its start is what the cipher
    // is given as its initial vector.
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int last = 0;
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
               reinterpret_cast<const unsigned char *>(key.constData()), out)
            != 1
        || EVP_EncryptUpdate(context.get(), out + kSealNonceBytes, &length,
               reinterpret_cast<const unsigned char *>(plain.constData()), plain.size())
            != 1
        || EVP_EncryptFinal_ex(context.get(), out + kSealNonceBytes + length, &last) != 1
        || length + last != plain.size()
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes,
               out + kSealNonceBytes + plain.size())
            != 1)
        return QByteArray();
    return sealed;
}

// Undoes sealTicket() with the same token. The ticket is written only once the tag has been
// verified and the plain bytes decoded; until then the decrypted bytes must not be trusted.
bool ServerData::openTicket(const QByteArray &sealed, const QString &token, AccountTicket *ticket)
{
    // 68 sealed bytes leave 40 encrypted ones. Fewer than 28 cannot hold even the nonce and the
    // tag, and would give a negative size.
    const int cipherBytes = sealed.size() - kSealNonceBytes - kSealTagBytes;
    if (cipherBytes < 0)
        return false;
    const QByteArray key = sealKey(token);
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray tag = sealed.right(kSealTagBytes);
    QByteArray plain(cipherBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int last = 0;
    // The tag proves both the key and the bytes: a wrong token opens nothing.
    return context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr,
               reinterpret_cast<const unsigned char *>(key.constData()), in)
        == 1
        && EVP_DecryptUpdate(context.get(), out, &length, in + kSealNonceBytes, cipherBytes) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), out + length, &last) == 1
        && length + last == cipherBytes && decodeTicket(plain, ticket);
}

QByteArray ServerData::ticketDigest(const AccountTicket &ticket)
{
    // Length first: no two different tickets run together into the same bytes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The bytes "ab" with the text "c" are hashed as "2:abc", the bytes "a" with the text "bc" as
    // "1:abc".
    hash.addData(QByteArray::number(qulonglong(ticket.vtTicket.size())) + ':');
    hash.addData(ticket.vtTicket.data(), int(ticket.vtTicket.size()));
    hash.addData(ticket.sTicket.toUtf8());
    return hash.result();
}

// Draws a random ticket and keeps a session for it until expires, leaving the account at most keep
// sessions when keep is above 0; otherwise their number is not bounded. An empty ticket is
// returned when nothing could be kept.
AccountTicket ServerData::openSession(qint32 accountId, qint64 now, qint64 expires, int keep)
{
    AccountTicket ticket;
    const QByteArray bytes = randomBytes(kTicketBytes);
    ticket.vtTicket.assign(bytes.cbegin(), bytes.cend());
    ticket.sTicket = QString::fromLatin1(randomBytes(kTicketTextBytes).toHex());

    QMutexLocker locker(&m_mutex);
    // One transaction: one wait for the disk, not one for each statement.
    sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // A session ending exactly at now is left, in step with the lookups, which accept expires >=
    // now.
    SqlStatement purge(m_db, QStringLiteral("DELETE FROM sessions WHERE expires < ?"));
    purge.bindInt64(1, now);
    purge.exec();
    bool kept = insertSession(accountId, ticket, expires);
    if (kept && keep > 0) {
        // The latest ending are the most recently opened or renewed. The one just opened stays
        // whatever the others' ends: after the clock was set back, it ends before them.
        SqlStatement trim(m_db,
            QStringLiteral("DELETE FROM sessions WHERE account = ?1 AND ticketDigest != ?3 AND "
                           "ticketDigest NOT IN (SELECT ticketDigest FROM sessions WHERE "
                           "account = ?1 AND ticketDigest != ?3 "
                           "ORDER BY expires DESC, rowid DESC LIMIT ?2)"));
        trim.bindInt(1, accountId);
        // The new session is outside the count, hence one less: with keep 3, the two others ending
        // last stay beside it.
        trim.bindInt(2, keep - 1);
        trim.bindBlob(3, ticketDigest(ticket));
        trim.exec();
    }
    // Comes after the purge and the trim, so that the access tokens of the sessions they removed
    // go in the same transaction.
    if (kept)
        dropEndedTokens(now);
    kept = kept && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The rollback also brings back the sessions purged or trimmed above, so a failed sign-in ends
    // nobody's session.
    if (!kept) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return AccountTicket();
    }
    return ticket;
}

// Keeps a session for a ticket the caller already has, without the purge and the trim that
// openSession() does.
bool ServerData::addSession(qint32 accountId, const AccountTicket &ticket, qint64 expires)
{
    QMutexLocker locker(&m_mutex);
    return insertSession(accountId, ticket, expires);
}

// The caller holds the lock. For a ticket that is already kept, REPLACE makes a new row with
// refreshDigest and sealedTicket null, so its former refresh token no longer finds the session.
bool ServerData::insertSession(qint32 accountId, const AccountTicket &ticket, qint64 expires)
{
    SqlStatement statement(m_db,
        QStringLiteral("INSERT OR REPLACE INTO sessions (ticketDigest, account, expires) "
                       "VALUES (?, ?, ?)"));
    statement.bindBlob(1, ticketDigest(ticket));
    statement.bindInt(2, accountId);
    statement.bindInt64(3, expires);
    if (statement.exec())
        return true;
    qCWarning(
        lcLocalServer, "cannot keep a session of account %d: %s", accountId, sqlite3_errmsg(m_db));
    return false;
}

// Ends one session, with the access tokens issued for it. If a step fails, the rollback leaves
// both as they were.
void ServerData::endSession(const AccountTicket &ticket)
{
    QMutexLocker locker(&m_mutex);
    const QByteArray digest = ticketDigest(ticket);
    sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    SqlStatement tokens(m_db, QStringLiteral("DELETE FROM accessTokens WHERE ticketDigest = ?"));
    tokens.bindBlob(1, digest);
    SqlStatement session(m_db, QStringLiteral("DELETE FROM sessions WHERE ticketDigest = ?"));
    session.bindBlob(1, digest);
    if (tokens.exec() && session.exec()
        && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool ServerData::endSessions(qint32 accountId)
{
    QMutexLocker locker(&m_mutex);
    // Together or not at all: a token never outlives the end of its session.
    sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    SqlStatement tokens(m_db, QStringLiteral("DELETE FROM accessTokens WHERE account = ?"));
    tokens.bindInt(1, accountId);
    SqlStatement sessions(m_db, QStringLiteral("DELETE FROM sessions WHERE account = ?"));
    sessions.bindInt(1, accountId);
    if (tokens.exec() && sessions.exec()
        && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    // Logged before the rollback, which would replace the connection's error text.
    qCWarning(lcLocalServer, "cannot end the sessions of account %d: %s", accountId,
        sqlite3_errmsg(m_db));
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Removes tokens past their end and those whose session is gone, for all accounts. The caller
// holds the lock and, in openSession(), has a transaction open.
void ServerData::dropEndedTokens(qint64 now)
{
    SqlStatement ended(m_db,
        QStringLiteral("DELETE FROM accessTokens WHERE expires < ? OR ticketDigest NOT IN "
                       "(SELECT ticketDigest FROM sessions)"));
    ended.bindInt64(1, now);
    ended.exec();
}

// Ties a new pair of tokens to the ticket's session: it renews the session row, stores the access
// token, then trims the account's older ones. A failure at any step undoes them all and returns
// false. With tokens.spent set this is a renewal, and that refresh token must be the session's
// current one.
bool ServerData::keepTokens(
    const AccountTicket &ticket, const IssuedTokens &tokens, qint64 now, int keep)
{
    const QByteArray session = ticketDigest(ticket);
    // The ticket is sealed once under each token, since either of them alone must be able to open
    // it. This is done before the lock is taken, as it needs nothing from the database.
    const QByteArray accessSeal = sealTicket(ticket, tokens.access);
    const QByteArray refreshSeal = sealTicket(ticket, tokens.refresh);
    if (accessSeal.isEmpty() || refreshSeal.isEmpty())
        return false;
    QMutexLocker locker(&m_mutex);
    // Why the first step that went wrong did, read at once: the next statement prepared or reset
    // replaces SQLite's text of it.
    QString failure;
    const auto succeeded = [this, &failure](bool done) {
        if (!done && failure.isEmpty())
            failure = QString::fromUtf8(sqlite3_errmsg(m_db));
        return done;
    };
    // One transaction: the renewal spends its refresh token only when the new ones are kept.
    bool kept
        = succeeded(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK);
    if (kept) {
        // The conditions and the change are one statement, so a refresh token works once: the
        // first renewal replaces refreshDigest, and a second with the same token matches no row. A
        // null ?6 skips that test when no token is spent. The end only moves forward: 1000 stays
        // 1000 when the new token ends at 900.
        SqlStatement renew(m_db,
            QStringLiteral("UPDATE sessions SET refreshDigest = ?1, sealedTicket = ?2, "
                           "expires = max(expires, ?3) WHERE ticketDigest = ?4 AND expires >= ?5 "
                           "AND (?6 IS NULL OR refreshDigest = ?6)"));
        renew.bindBlob(1, tokenDigest(tokens.refresh));
        renew.bindBlob(2, refreshSeal);
        renew.bindInt64(3, tokens.refreshExpires);
        renew.bindBlob(4, session);
        renew.bindInt64(5, now);
        if (tokens.spent.isEmpty())
            renew.bindNull(6);
        else
            renew.bindBlob(6, tokenDigest(tokens.spent));
        kept = succeeded(renew.exec());
        // An UPDATE that matches no row is no error to SQLite; only the count of changed rows
        // shows that the session was not there to renew.
        if (kept && sqlite3_changes(m_db) != 1) {
            kept = false;
            failure = QStringLiteral("the session has ended, or its refresh token was spent");
        }
    }
    qint32 accountId = 0;
    if (kept) {
        // The account comes from the session's row and not from the caller, so a token cannot be
        // kept under another account than its session's.
        SqlStatement owner(
            m_db, QStringLiteral("SELECT account FROM sessions WHERE ticketDigest = ?"));
        owner.bindBlob(1, session);
        kept = succeeded(owner.next());
        accountId = kept ? owner.columnInt(0) : 0;
    }
    if (kept) {
        SqlStatement insert(m_db,
            QStringLiteral("INSERT OR REPLACE INTO accessTokens (tokenDigest, ticketDigest, "
                           "account, device, expires, sealedTicket) VALUES (?, ?, ?, ?, ?, ?)"));
        insert.bindBlob(1, tokenDigest(tokens.access));
        insert.bindBlob(2, session);
        insert.bindInt(3, accountId);
        insert.bindText(4, tokens.device);
        insert.bindInt64(5, tokens.accessExpires);
        insert.bindBlob(6, accessSeal);
        kept = succeeded(insert.exec());
    }
    if (kept) {
        // The account's oldest go first; the one just kept stays whatever the others' ends
        // (after the clock was set back, it ends before them).
        SqlStatement trim(m_db,
            QStringLiteral("DELETE FROM accessTokens WHERE account = ?1 AND tokenDigest != ?4 "
                           "AND (expires < ?2 OR rowid NOT IN (SELECT rowid FROM accessTokens "
                           "WHERE account = ?1 AND tokenDigest != ?4 "
                           "ORDER BY expires DESC, rowid DESC LIMIT ?3))"));
        trim.bindInt(1, accountId);
        trim.bindInt64(2, now);
        // With keep 5, four others stay beside the new token; with 0 or less, none. The result
        // must not go below 0, because SQLite takes a negative LIMIT as no limit.
        trim.bindInt(3, std::max(1, keep) - 1);
        trim.bindBlob(4, tokenDigest(tokens.access));
        kept = succeeded(trim.exec());
    }
    // Tried only when all steps before it succeeded; a commit that fails is rolled back like any
    // of them.
    kept = kept && succeeded(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK);
    if (!kept) {
        qCWarning(lcLocalServer, "cannot keep a session's tokens: %s", qPrintable(failure));
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return kept;
}

// Finds the account, device and ticket behind an access token. The join asks for a live session as
// well, so a token stops working when its session ends, even before its own end. A token with
// expires 1000 is accepted at 1000 and refused at 1001.
bool ServerData::accessToken(const QString &token, qint64 now, SessionToken *found) const
{
    if (token.isEmpty())
        return false;
    QByteArray sealed;
    QByteArray session;
    SessionToken result;
    {
        // The lock covers only the reading of the row; the ticket is opened from copies after it
        // is released.
        QMutexLocker locker(&m_mutex);
        SqlStatement statement(m_db,
            QStringLiteral("SELECT t.account, t.device, t.expires, t.sealedTicket, t.ticketDigest "
                           "FROM accessTokens t JOIN sessions s ON s.ticketDigest = t.ticketDigest "
                           "WHERE t.tokenDigest = ?1 AND t.expires >= ?2 AND s.expires >= ?2"));
        statement.bindBlob(1, tokenDigest(token));
        statement.bindInt64(2, now);
        if (!statement.next())
            return false;
        result.accountId = statement.columnInt(0);
        result.device = statement.columnText(1);
        result.expires = statement.columnInt64(2);
        sealed = statement.columnBlob(3);
        session = statement.columnBlob(4);
    }
    // The opened ticket must also hash to the digest in the row, so a sealed ticket that landed in
    // another session's row is refused. The caller's object is written only after this.
    if (!openTicket(sealed, token, &result.ticket) || ticketDigest(result.ticket) != session)
        return false;
    *found = result;
    return true;
}

// Returns the account of the session whose current refresh token this is, or 0, so no account may
// have the id 0. Looking does not spend the token: the caller gets the ticket here and passes the
// token to keepTokens() as spent.
qint32 ServerData::refreshSession(const QString &refresh, qint64 now, AccountTicket *ticket) const
{
    if (refresh.isEmpty())
        return 0;
    QByteArray sealed;
    QByteArray session;
    qint32 account = 0;
    {
        QMutexLocker locker(&m_mutex);
        SqlStatement statement(m_db,
            QStringLiteral("SELECT account, sealedTicket, ticketDigest FROM sessions "
                           "WHERE refreshDigest = ? AND expires >= ?"));
        statement.bindBlob(1, tokenDigest(refresh));
        statement.bindInt64(2, now);
        if (!statement.next())
            return 0;
        account = statement.columnInt(0);
        sealed = statement.columnBlob(1);
        session = statement.columnBlob(2);
    }
    AccountTicket opened;
    if (!openTicket(sealed, refresh, &opened) || ticketDigest(opened) != session)
        return 0;
    *ticket = opened;
    return account;
}

// A ticket lacking either part is refused without a query; the empty one that openSession()
// returns on failure therefore belongs to nobody.
qint32 ServerData::ticketAccount(const AccountTicket &ticket, qint64 now) const
{
    if (ticket.vtTicket.empty() || ticket.sTicket.isEmpty())
        return 0;
    QMutexLocker locker(&m_mutex);
    SqlStatement statement(m_db,
        QStringLiteral("SELECT account FROM sessions WHERE ticketDigest = ? AND expires >= ?"));
    statement.bindBlob(1, ticketDigest(ticket));
    statement.bindInt64(2, now);
    return statement.next() ? statement.columnInt(0) : 0;
}

// Hexadecimal text, as the devices table and knownDevices() hold it. An empty GUID stays empty
// instead of getting the digest of nothing, which all devices without a GUID would share.
QString ServerData::deviceDigest(const QString &guid)
{
    if (guid.isEmpty())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(guid.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Records a sign-in from the device and keeps the account's keep latest. A device without a GUID
// has nothing to remember, which counts as success.
bool ServerData::rememberDevice(qint32 accountId, const QString &guid, qint64 now, int keep)
{
    const QString digest = deviceDigest(guid);
    if (digest.isEmpty())
        return true;
    QMutexLocker locker(&m_mutex);
    // One transaction: the device and the account's bound change together or not at all.
    sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    SqlStatement insert(m_db,
        QStringLiteral("INSERT OR REPLACE INTO devices (account, deviceDigest, signedIn) "
                       "VALUES (?, ?, ?)"));
    insert.bindInt(1, accountId);
    insert.bindText(2, digest);
    insert.bindInt64(3, now);
    bool kept = insert.exec();
    if (kept) {
        // A replaced row is a new one: its rowid orders devices of the same second.
        SqlStatement trim(m_db,
            QStringLiteral("DELETE FROM devices WHERE account = ?1 AND rowid NOT IN "
                           "(SELECT rowid FROM devices WHERE account = ?1 "
                           "ORDER BY signedIn DESC, rowid DESC LIMIT ?2)"));
        trim.bindInt(1, accountId);
        // At least one row stays, whatever keep is; a negative LIMIT would trim nothing.
        trim.bindInt(2, std::max(1, keep));
        kept = trim.exec();
    }
    kept = kept && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!kept) {
        qCWarning(lcLocalServer, "cannot keep a device of account %d: %s", accountId,
            sqlite3_errmsg(m_db));
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return kept;
}

// Gives each account's device digests, the earliest sign-in first. To look for a device, compare
// with deviceDigest() of its GUID, not with the GUID.
QHash<qint32, QStringList> ServerData::knownDevices() const
{
    QMutexLocker locker(&m_mutex);
    QHash<qint32, QStringList> devices;
    SqlStatement statement(m_db,
        QStringLiteral(
            "SELECT account, deviceDigest FROM devices ORDER BY account, signedIn, rowid"));
    while (statement.next())
        devices[statement.columnInt(0)].append(statement.columnText(1));
    return devices;
}

// Reads the kept lists by account. One that cannot be decoded is logged and left out, and its row
// stays until storePortfolio() replaces it.
QHash<uint32_t, ProSecInfoList> ServerData::loadPortfolios()
{
    QMutexLocker locker(&m_mutex);
    QHash<uint32_t, ProSecInfoList> lists;
    SqlStatement statement(m_db, QStringLiteral("SELECT account, version, list FROM watchLists"));
    while (statement.next()) {
        // Read with 64 bits because an unsigned id can be larger than a signed 32-bit number,
        // 3000000000 for instance; storePortfolio() binds it the same way.
        const auto account = uint32_t(statement.columnInt64(0));
        ProSecInfoList list;
        if (!decodeList(statement.columnBlob(2), list)) {
            qCWarning(lcLocalServer, "the kept watch list of account %u cannot be read", account);
            continue;
        }
        // The version column decides, whatever version the encoded list carries.
        list.iVersion = statement.columnInt(1);
        lists.insert(account, list);
    }
    return lists;
}

// Replaces the account's whole list, so the caller passes the complete one and not just what
// changed. The version given is stored as it is, without a comparison with the kept one.
bool ServerData::storePortfolio(uint32_t accountId, const ProSecInfoList &list)
{
    QMutexLocker locker(&m_mutex);
    SqlStatement statement(m_db,
        QStringLiteral("INSERT OR REPLACE INTO watchLists (account, version, list) "
                       "VALUES (?, ?, ?)"));
    statement.bindInt64(1, qint64(accountId));
    statement.bindInt(2, list.iVersion);
    statement.bindBlob(3, encodeList(list));
    if (statement.exec())
        return true;
    qCWarning(lcLocalServer, "cannot keep the watch list of account %u: %s", accountId,
        sqlite3_errmsg(m_db));
    return false;
}

} // namespace Viroz
