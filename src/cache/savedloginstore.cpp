/*
 * Saves, finds and restores sign-ins in table aaa. Saving and looking up both encode the account
 * name and compare the resulting text, so a row is found only while the same name and key give the
 * same text. The methods that touch the database first require all three keys and do nothing
 * without them. Decoding checks padding and character encoding and turns unreadable text into an
 * empty string, so load() can return a login with blank fields.
 */
#include "cache/savedloginstore.h"

#include "cache/localdatabase.h"
#include "core/deploymentsettings.h"
#include "core/des.h"

#include <QTextCodec>

namespace Viroz {

namespace {

constexpr int kBlockSize = 8;

// Built when needed and never kept: the keys live in the deployment settings only.
QByteArray cipherKey(SavedLoginStore::Key key)
{
    // Indexed by the Key enum, so the order here must follow AccountKey, PasswordKey, TokenKey.
    static const char *const names[] = { "crypto/savedLoginAccountKey",
        "crypto/savedLoginPasswordKey", "crypto/savedLoginTokenKey" };
    return DeploymentSettings::value(QLatin1String(names[key])).toString().toUtf8();
}

// One missing key disables the whole store, even skin(), which needs only the account key.
bool keysAvailable()
{
    return !cipherKey(SavedLoginStore::AccountKey).isEmpty()
        && !cipherKey(SavedLoginStore::PasswordKey).isEmpty()
        && !cipherKey(SavedLoginStore::TokenKey).isEmpty();
}

bool isValidUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    // MIB 106 is UTF-8. The converted text is dropped and only the state matters: a sequence cut
    // off at the end counts as remaining rather than invalid, so both counters must be zero.
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

SavedLoginStore::SavedLoginStore(LocalDatabase &database, DES &des)
    : m_database(database)
    , m_des(des)
{ }

bool SavedLoginStore::save(const LoginModel &login, qint64 nowMs)
{
    if (!keysAvailable())
        return false;
    const QString account = encode(login.accountName, AccountKey);
    const int rows = countRows(account);
    // An uncounted account must not get a second row: it could never be saved again.
    if (rows < 0 || rows > 1)
        return false;

    // Without remember, an empty text replaces any password saved earlier. The refresh token is
    // stored either way.
    const QString password = login.remember ? encode(login.password, PasswordKey) : QString();
    const QString token = encode(login.refreshToken, TokenKey);
    const int remember = login.remember ? 1 : 0;
    // The update leaves ee, the time of the first save, and ff, the skin, as they were. It moves
    // dd forward, which makes this the row load() picks for an empty name.
    if (rows == 1) {
        return m_database.exec(QStringLiteral("UPDATE aaa SET bb = ?, cc = ?, dd = ?, gg = ?, "
                                              "hh = ? WHERE aa = ?"),
            { password, remember, nowMs, login.autoLoginType, token, account });
    }
    return m_database.exec(QStringLiteral("INSERT INTO aaa (aa, bb, cc, dd, ee, gg, hh) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { account, password, remember, nowMs, nowMs, login.autoLoginType, token });
}

std::optional<LoginModel> SavedLoginStore::load(const QString &accountName) const
{
    if (!keysAvailable())
        return std::nullopt;
    SqlStatement statement;
    if (accountName.isEmpty()) {
        statement = m_database.prepare(
            QStringLiteral("SELECT aa, bb, cc, gg, hh FROM aaa ORDER BY dd DESC LIMIT 0, 1"));
    } else {
        statement
            = m_database.prepare(QStringLiteral("SELECT aa, bb, cc, gg, hh FROM aaa WHERE aa = ?"));
        statement.bindText(1, encode(accountName, AccountKey));
    }
    if (!statement.next())
        return std::nullopt;

    // Both queries select the same columns in the same order, so the indexes 0 to 4 fit either
    // one.
    LoginModel login;
    login.accountName = decode(statement.columnText(0), AccountKey);
    login.password = decode(statement.columnText(1), PasswordKey);
    login.remember = statement.columnInt(2) != 0;
    login.autoLoginType = statement.columnInt(3);
    login.refreshToken = decode(statement.columnText(4), TokenKey);
    return login;
}

std::optional<int> SavedLoginStore::skin(const QString &accountName) const
{
    if (!keysAvailable())
        return std::nullopt;
    SqlStatement statement = m_database.prepare(QStringLiteral("SELECT ff FROM aaa WHERE aa = ?"));
    statement.bindText(1, encode(accountName, AccountKey));
    if (!statement.next())
        return std::nullopt;
    // A NULL ff reads as 0 here.
    return statement.columnInt(0);
}

bool SavedLoginStore::setSkin(const QString &accountName, int skin)
{
    if (!keysAvailable())
        return false;
    const QString account = encode(accountName, AccountKey);
    const int rows = countRows(account);
    if (rows < 0)
        return false;
    if (rows != 1)
        return true;
    return m_database.exec(QStringLiteral("UPDATE aaa SET ff = ? WHERE aa = ?"), { skin, account });
}

QString SavedLoginStore::encode(const QString &value, Key key) const
{
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(m_des.Encrypt(value.toUtf8(), cipherKey(key)).toBase64());
}

QString SavedLoginStore::decode(const QString &text, Key key) const
{
    if (text.isEmpty())
        return QString();
    // By default Qt skips characters outside the Base64 alphabet, which would pass altered bytes
    // to the cipher; aborting rejects such text instead.
    const QByteArray::FromBase64Result cipher = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!cipher)
        return QString();
    QByteArray plain = m_des.Decrypt(cipher.decoded, cipherKey(key));

    // The cipher carries no checksum. What encode() wrote is UTF-8 without zero bytes, followed
    // by fewer than one block of zero padding; anything else is damaged or under another key.
    int end = plain.size();
    // A value of 11 bytes padded to 16 ends in 5 zeros: end stops at 11, and 16 - 11 = 5 is below
    // 8, so it passes. Eight or more trailing zeros exceed what padding can add, and the text is
    // refused.
    while (end > 0 && plain.at(end - 1) == '\0')
        --end;
    if (plain.isEmpty() || plain.size() - end >= kBlockSize)
        return QString();
    plain.truncate(end);
    if (plain.contains('\0') || !isValidUtf8(plain))
        return QString();
    // Spaces at either end are the value's own: a password may begin or end with one, and a
    // remembered password must sign in as it was typed.
    return QString::fromUtf8(plain);
}

int SavedLoginStore::countRows(const QString &storedAccount) const
{
    SqlStatement statement
        = m_database.prepare(QStringLiteral("SELECT COUNT(1) FROM aaa WHERE aa = ?"));
    statement.bindText(1, storedAccount);
    int rows = 0;
    // A failure must not look like zero rows, or save() would insert a duplicate; hence the -1
    // below.
    while (statement.next())
        rows = statement.columnInt(0);
    return statement.failed() ? -1 : rows;
}

} // namespace Viroz
