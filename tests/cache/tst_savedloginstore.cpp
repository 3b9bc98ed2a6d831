/*
 * Checks how SavedLoginStore writes sign-ins to table aaa and reads them back: as DES cipher text
 * in Base64, one row for an account, found by account name or, with a default QString, as the
 * latest saved. The round trips go through save() and load(), while storedRows() looks at the raw
 * columns behind them. A row of fixed cipher text pins the format, and damaged values must read as
 * empty. The tests share one database and one DES object, and init() empties the table between
 * them.
 */
#include "cache/localdatabase.h"
#include "cache/savedloginstore.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "core/des.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;

namespace {

// The defaults give a sign-in without a token and with autoLoginType 0, for tests that look only
// at the password.
LoginModel login(const QString &account, const QString &password, bool remember,
    const QString &token = QString(), int autoLoginType = 0)
{
    LoginModel model;
    model.accountName = account;
    model.password = password;
    model.remember = remember;
    model.refreshToken = token;
    model.autoLoginType = autoLoginType;
    return model;
}

// The rows of table aaa, each as "aa|bb|cc|dd|ee|ff|gg|hh" (NULL as "<null>").
QStringList storedRows(LocalDatabase &database)
{
    // The tests pick columns by position with section('|', ...), so they rely on the table's
    // column order. Ordering by rowid lists the rows as they were inserted, not by their save
    // time. Base64 has no '|', so encoded values cannot shift the fields.
    SqlStatement statement = database.prepare(QStringLiteral("SELECT * FROM aaa ORDER BY rowid"));
    QStringList rows;
    while (statement.next()) {
        QStringList columns;
        for (int i = 0; i < statement.columnCount(); ++i)
            columns << (statement.isNull(i) ? QStringLiteral("<null>") : statement.columnText(i));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// A row saved by an earlier run of the program: account "13800138000", password "abc 123",
// refresh token "refresh-token-0001", remembered, automatic sign-in with the token.
const QString kKnownAccount = QStringLiteral("YcwRSVRfTOlzB6N+BQjQfA==");
const QString kKnownPassword = QStringLiteral("MAFMOMNYhGs=");
const QString kKnownToken = QStringLiteral("iqxV1BWSmcEoSIUbSDcQ8fXCbUTqKgRY");

} // namespace

class tst_SavedLoginStore : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void passwordOnlyWhenRemembered();
    void roundTrip_data();
    void roundTrip();
    void oneRowPerAccountAndLatestFirst();
    void knownRowDecodes();
    void damagedValueReadsEmpty_data();
    void damagedValueReadsEmpty();
    void skin();

private:
    // Must come before m_database: members are destroyed in reverse order, so the database object
    // goes before its directory.
    QTemporaryDir m_home;
    LocalDatabase m_database;
    DES m_des;
};

void tst_SavedLoginStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QVERIFY(m_database.openDatabase(m_home.filePath(QStringLiteral("Documents"))));
}

void tst_SavedLoginStore::init()
{
    if (!startStep())
        return;

    QVERIFY(m_database.exec(QStringLiteral("DELETE FROM aaa")));
}

void tst_SavedLoginStore::passwordOnlyWhenRemembered()
{
    SavedLoginStore store(m_database, m_des);
    // The model carries the password although remember is false; dropping it is the store's job,
    // not the caller's.
    QVERIFY(store.save(login("13800138000", "secret", false, "token", 2), 1000));
    QStringList rows = storedRows(m_database);
    QCOMPARE(rows.size(), 1);
    // Fields 1 and 2 are bb and cc, so this expects an empty bb and 0 in cc. A NULL bb would read
    // as "<null>|0" and fail.
    QCOMPARE(rows.first().section('|', 1, 2), QStringLiteral("|0"));

    std::optional<LoginModel> loaded = store.load("13800138000");
    QVERIFY(loaded);
    // Only the password depends on remember: the token and the automatic sign-in type are stored
    // and come back without it.
    QCOMPARE(loaded->password, QString());
    QCOMPARE(loaded->refreshToken, QStringLiteral("token"));
    QCOMPARE(loaded->autoLoginType, 2);

    QVERIFY(store.save(login("13800138000", "secret", true), 2000));
    QCOMPARE(store.load("13800138000")->password, QStringLiteral("secret"));
    QVERIFY(!storedRows(m_database).first().section('|', 1, 1).isEmpty());

    // Unticking "remember" takes the stored password away again.
    QVERIFY(store.save(login("13800138000", "secret", false), 3000));
    rows = storedRows(m_database);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().section('|', 1, 2), QStringLiteral("|0"));
    QCOMPARE(store.load(QString())->password, QString());
}

void tst_SavedLoginStore::roundTrip_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expectedPassword");

    QTest::newRow("plain") << "13800138000"
                           << "pa55word"
                           << "rt-1"
                           << "pa55word";
    // The lengths of 8, 16 and 8 bytes fill DES blocks of 8 exactly, the edge case for the zero
    // padding.
    QTest::newRow("whole blocks") << "12345678"
                                  << "1234567812345678"
                                  << "abcdefgh"
                                  << "1234567812345678";
    // The key sign lies outside the basic plane and takes two QString units, so the conversion to
    // bytes and back must keep surrogate pairs whole.
    QTest::newRow("non-ASCII") << "用户甲"
                               << "密码🔑"
                               << "令牌"
                               << "密码🔑";
    QTest::newRow("empty") << "someone"
                           << ""
                           << ""
                           << "";
    // A password may begin or end with a space: remembered, it signs in as it was typed.
    QTest::newRow("spaces at the ends") << "someone"
                                        << "  pass word9 "
                                        << "t"
                                        << "  pass word9 ";
    QTest::newRow("only spaces") << "someone"
                                 << "   "
                                 << "t"
                                 << "   ";
    QTest::newRow("quote") << "o'brien\""
                           << "x'); DROP TABLE aaa;--"
                           << "t"
                           << "x'); DROP TABLE aaa;--";
}

void tst_SavedLoginStore::roundTrip()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, token);
    QFETCH(QString, expectedPassword);

    SavedLoginStore store(m_database, m_des);
    QVERIFY(store.save(login(account, password, true, token, 1), 1000));
    // With a single row in the table, asking by name and asking for the latest must give the same
    // sign-in.
    for (const QString &name : { account, QString() }) {
        const std::optional<LoginModel> loaded = store.load(name);
        QVERIFY(loaded);
        QCOMPARE(loaded->accountName, account);
        QCOMPARE(loaded->password, expectedPassword);
        QCOMPARE(loaded->refreshToken, token);
        QVERIFY(loaded->remember);
        QCOMPARE(loaded->autoLoginType, 1);
    }
    // Nothing readable is stored.
    const QString row = storedRows(m_database).value(0);
    // Every string contains the empty string, so the check would fail for the rows "empty" and
    // "only spaces", whose trimmed password is empty.
    if (!password.trimmed().isEmpty())
        QVERIFY(!row.contains(password.trimmed()));
    QVERIFY(!row.contains(account));
}

void tst_SavedLoginStore::oneRowPerAccountAndLatestFirst()
{
    SavedLoginStore store(m_database, m_des);
    QVERIFY(!store.load(QString()));
    QVERIFY(store.save(login("first", "1", true, "t1", 1), 1000));
    // Only "first" gets a skin. It has to survive the later save at 3000, while the row of
    // "second" keeps NULL there.
    QVERIFY(store.setSkin("first", 2));
    QVERIFY(store.save(login("second", "2", true, "t2", 0), 2000));
    QCOMPARE(store.load(QString())->accountName, QStringLiteral("second"));

    // Switching account clears the automatic sign-in and makes the row the latest.
    QVERIFY(store.save(login("first", "1", true, "t3", -1), 3000));
    const std::optional<LoginModel> latest = store.load(QString());
    QCOMPARE(latest->accountName, QStringLiteral("first"));
    QCOMPARE(latest->autoLoginType, -1);
    QCOMPARE(latest->refreshToken, QStringLiteral("t3"));

    // "first" is still the first row by rowid after its second save, which shows that the row was
    // updated in place and not deleted and added anew.
    const QStringList rows = storedRows(m_database);
    QCOMPARE(rows.size(), 2);
    // dd moves on, ee and ff stay.
    QCOMPARE(rows.first().section('|', 3, 5), QStringLiteral("3000|1000|2"));
    // A new row starts with the same time in dd and ee, here 2000.
    QCOMPARE(rows.last().section('|', 3, 5), QStringLiteral("2000|2000|<null>"));

    // Two rows for one account refuse the save rather than touch either.
    QVERIFY(m_database.exec(QStringLiteral("INSERT INTO aaa SELECT * FROM aaa WHERE dd = 3000")));
    QVERIFY(!store.save(login("first", "new", true), 4000));
    QCOMPARE(storedRows(m_database).size(), 3);
    // The time 4000 would appear in dd if the refused save had written to either row or added one.
    QVERIFY(!storedRows(m_database).join(' ').contains("4000"));
}

void tst_SavedLoginStore::knownRowDecodes()
{
    // The row is inserted directly and not through save(). A change made to both encoding and
    // decoding would still pass roundTrip, but fails against this fixed cipher text and would
    // leave users' saved rows unreadable.
    QVERIFY(
        m_database.exec(QStringLiteral("INSERT INTO aaa (aa, bb, cc, dd, ee, ff, gg, hh) VALUES "
                                       "(?, ?, 1, 1597276800000, 1597276800000, 2, 2, ?)"),
            { kKnownAccount, kKnownPassword, kKnownToken }));

    SavedLoginStore store(m_database, m_des);
    const std::optional<LoginModel> loaded = store.load("13800138000");
    QVERIFY(loaded);
    QCOMPARE(loaded->accountName, QStringLiteral("13800138000"));
    QCOMPARE(loaded->password, QStringLiteral("abc 123"));
    QCOMPARE(loaded->refreshToken, QStringLiteral("refresh-token-0001"));
    QVERIFY(loaded->remember);
    QCOMPARE(loaded->autoLoginType, 2);
    QCOMPARE(store.skin("13800138000"), std::optional<int>(2));

    // The format: Base64 of the program's DES under the configured key, zero-padded.
    const QByteArray accountKey
        = DeploymentSettings::value("crypto/savedLoginAccountKey").toString().toUtf8();
    // The known values hold only under these exact keys. Checking the lengths separately makes a
    // key cut short or padded in the settings show up as such.
    QCOMPARE(accountKey.size(), 17);
    // This encrypts without the store, so a mismatch here points to DES or the key, and one in the
    // encode() checks below to the store's own steps.
    QCOMPARE(
        QString::fromLatin1(DES().Encrypt("13800138000", accountKey).toBase64()), kKnownAccount);
    QCOMPARE(store.encode("13800138000", SavedLoginStore::AccountKey), kKnownAccount);
    QCOMPARE(store.encode("abc 123", SavedLoginStore::PasswordKey), kKnownPassword);
    QCOMPARE(store.encode("refresh-token-0001", SavedLoginStore::TokenKey), kKnownToken);
    QCOMPARE(DeploymentSettings::value("crypto/savedLoginPasswordKey").toString().size(), 19);
    QCOMPARE(DeploymentSettings::value("crypto/savedLoginTokenKey").toString().size(), 17);
}

void tst_SavedLoginStore::damagedValueReadsEmpty_data()
{
    QTest::addColumn<QString>("stored");

    DES des;
    const QByteArray otherKey = "another key";
    QTest::newRow("not Base64") << "MAFMOMNY*Gs=";
    // Four Base64 characters are 3 bytes, so the 24 bytes of cipher text shrink to 21, no longer a
    // multiple of the 8-byte block.
    QTest::newRow("cut short") << kKnownToken.left(kKnownToken.size() - 4);
    QTest::newRow("extra fill") << "MAFMOMNYhGs==";
    // 16 characters decode to 12 bytes, one and a half blocks.
    QTest::newRow("one block lost") << kKnownToken.left(16);
    // Well-formed Base64 of whole blocks: only the decrypted text can show that the key was
    // another one.
    QTest::newRow("other key") << QString::fromLatin1(
        des.Encrypt("refresh-token-0001", otherKey).toBase64());
    // Decrypts under the right key to zero bytes alone, which are all padding and leave no text.
    QTest::newRow("zero block") << QString::fromLatin1(
        des.Encrypt(QByteArray(8, '\0'),
               DeploymentSettings::value("crypto/savedLoginTokenKey").toString().toUtf8())
            .toBase64());
    // The hyphens are outside the standard Base64 alphabet, so a token stored as plain text is not
    // taken for cipher text.
    QTest::newRow("plain text") << "refresh-token-0001";
    QTest::newRow("non-ASCII") << "令牌令牌";
}

void tst_SavedLoginStore::damagedValueReadsEmpty()
{
    QFETCH(QString, stored);

    // The same damaged text goes into bb and hh beside an intact account name. The row must still
    // be found and loaded, with only the two damaged fields empty.
    QVERIFY(m_database.exec(QStringLiteral("INSERT INTO aaa (aa, bb, cc, dd, ee, gg, hh) "
                                           "VALUES (?, ?, 1, 1, 1, 2, ?)"),
        { kKnownAccount, stored, stored }));
    SavedLoginStore store(m_database, m_des);
    const std::optional<LoginModel> loaded = store.load("13800138000");
    QVERIFY(loaded);
    QCOMPARE(loaded->accountName, QStringLiteral("13800138000"));
    QCOMPARE(loaded->password, QString());
    QCOMPARE(loaded->refreshToken, QString());
    QCOMPARE(store.decode(stored, SavedLoginStore::TokenKey), QString());
}

void tst_SavedLoginStore::skin()
{
    SavedLoginStore store(m_database, m_des);
    // No row gives nullopt, while a saved account whose skin was never set gives 0, as checked
    // below.
    QCOMPARE(store.skin("nobody"), std::nullopt);
    // Nothing to write for an account without a saved sign-in.
    QVERIFY(store.setSkin("nobody", 2));
    QVERIFY(storedRows(m_database).isEmpty());

    QVERIFY(store.save(login("someone", "", false), 1000));
    QCOMPARE(store.skin("someone"), std::optional<int>(0));
    QVERIFY(store.setSkin("someone", 2));
    QCOMPARE(store.skin("someone"), std::optional<int>(2));
}

QTEST_GUILESS_MAIN(tst_SavedLoginStore)
#include "tst_savedloginstore.moc"
