/*
 * Pins down the behaviour of a DES variant that differs from the standard, because saved logins
 * depend on it. The tests go through whole encryptions and decryptions, covering padding, the key
 * bits that count and one fixed cipher text, then call the block and bit operations directly with
 * wrong lengths. A failure is told by an empty result from the whole operations and by false from
 * the inner ones.
 */
#include "common/testcase.h"
#include "core/des.h"
#include "core/tc_des.h"

#include <QTest>

class TestDes : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void cipherLength_data();
    void cipherLength();
    void emptyResults();
    void roundTripKeepsZeroPadding();
    void equivalentKeys_data();
    void equivalentKeys();
    void everyEffectiveKeyBitCounts();
    void storedFormatIsStable();
    void blockLengthsChecked();
};

void TestDes::cipherLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("cipherLength");

    // Lengths go up to the next multiple of eight, and a length that is one already gets no extra
    // block.
    QTest::newRow("1") << 1 << 8;
    QTest::newRow("8") << 8 << 8;
    QTest::newRow("9") << 9 << 16;
    QTest::newRow("16") << 16 << 16;
}

void TestDes::cipherLength()
{
    QFETCH(int, length);
    QFETCH(int, cipherLength);

    DES des;
    const QByteArray data = QByteArray("0123456789abcdefg").left(length);
    const QByteArray cipher = des.Encrypt(data, "key-of-seventeen!");
    QCOMPARE(cipher.size(), cipherLength);
    // Decryption leaves the padding on: nine bytes come back as sixteen, the last seven zero.
    QCOMPARE(
        des.Decrypt(cipher, "key-of-seventeen!"), data + QByteArray(cipherLength - length, '\0'));
}

void TestDes::emptyResults()
{
    DES des;
    QVERIFY(des.Encrypt(QByteArray(), "key").isEmpty());
    QVERIFY(des.Encrypt("data", QByteArray()).isEmpty());
    QVERIFY(des.Decrypt(QByteArray(), "key").isEmpty());
    QVERIFY(des.Decrypt(QByteArray(8, 'x'), QByteArray()).isEmpty());
    // Twelve bytes are not a whole number of eight-byte blocks, so this cannot be a cipher text.
    QVERIFY(des.Decrypt(QByteArray(12, 'x'), "key").isEmpty());
}

void TestDes::roundTripKeepsZeroPadding()
{
    DES des;
    const QByteArray key("a key of nineteen c");
    // The size is given because a QByteArray made from the literal alone would stop at the first
    // zero.
    QCOMPARE(des.Decrypt(des.Encrypt("abc", key), key), QByteArray("abc\0\0\0\0\0", 8));

    // 26 bytes in UTF-8 (9 for the three characters, 1 for the space, 16 for the rest), so 32 come
    // back, ending in six zeros.
    const QByteArray text = QStringLiteral("用户名 user@example.com").toUtf8();
    const QByteArray plain = des.Decrypt(des.Encrypt(text, key), key);
    QCOMPARE(plain.left(text.size()), text);
    QCOMPARE(plain.mid(text.size()), QByteArray(plain.size() - text.size(), '\0'));
}

void TestDes::equivalentKeys_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("short key completed with zeros")
        << QByteArray("abc") << QByteArray("abc\0\0\0\0\0", 8) << true;
    QTest::newRow("17 and 19 characters, same first 8")
        << QByteArray("commonPXseventeen") << QByteArray("commonPXnineteen-ch") << true;
    // 0xe1 and 0xe4 are 'a' and 'd' with the top bit set. The literal is split because b, c, e and
    // f are hex digits and would be read as part of the escape before them.
    QTest::newRow("most significant bits ignored") << QByteArray("abcdefgh")
                                                   << QByteArray("\xe1"
                                                                 "bc\xe4"
                                                                 "efgh")
                                                   << true;
    // Unlike standard DES, the least significant bit of a key byte does count.
    QTest::newRow("least significant bit counts")
        << QByteArray("abcdefgh") << QByteArray("`bcdefgh") << false;
    // The X is the ninth character of the first key, where it is ignored, but the eighth of the
    // second, where it replaces h.
    QTest::newRow("ninth character ignored, eighth not")
        << QByteArray("abcdefghX") << QByteArray("abcdefgX") << false;
}

void TestDes::equivalentKeys()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, same);

    DES des;
    const QByteArray data("some saved password");
    QCOMPARE(des.Encrypt(data, first) == des.Encrypt(data, second), same);
}

void TestDes::everyEffectiveKeyBitCounts()
{
    DES des;
    const QByteArray key("k3yBytes");
    const QByteArray data("12345678");
    const QByteArray cipher = des.Encrypt(data, key);
    for (int byte = 0; byte < 8; ++byte) {
        // Bits 0 to 6 of eight bytes make 56 single-bit changes, each of which must alter the
        // cipher. Bit 7 is left out because it is ignored.
        for (int bit = 0; bit < 7; ++bit) {
            QByteArray changed = key;
            changed[byte] = char(changed.at(byte) ^ (1 << bit));
            QVERIFY2(des.Encrypt(data, changed) != cipher,
                qPrintable(QStringLiteral("byte %1 bit %2").arg(byte).arg(bit)));
        }
    }
}

void TestDes::storedFormatIsStable()
{
    // Saved logins were written with this exact schedule; any change makes them unreadable.
    DES des;
    const QByteArray cipher = des.Encrypt("password1", "0123456789abcdefg");
    QCOMPARE(cipher.toHex(), QByteArray("afe665dba520de4c37c08ddb3f88fcd0"));

    // Not standard DES: the same key and block give another cipher.
    const QByteArray standard = tars::TC_Des::encrypt("01234567", "password", 8);
    // Key and data here are the first eight characters of those used above, so the first blocks
    // can be compared. The sixteen bytes also show that this one adds a whole block of padding to
    // a full one.
    QCOMPARE(standard.size(), 16);
    QVERIFY(cipher.left(8) != standard.left(8));
}

void TestDes::blockLengthsChecked()
{
    DES des;
    DES::SubKeys subKeys;
    QVERIFY(des.CreateSubKey("key", subKeys));
    QByteArray shortBlock(7, 'x');
    QVERIFY(!des.EncryptBlock(shortBlock, subKeys));
    QVERIFY(!des.DecryptBlock(shortBlock, subKeys));

    QByteArray bits(10, '\1');
    // The array has ten bytes, so a cycle reaching 11 is refused, as is an XOR over six bytes with
    // an operand of five. The last call stays inside the array and succeeds.
    QVERIFY(!des.LeftCycle(bits, 0, 11, 1));
    QVERIFY(!des.XOR(bits, QByteArray(5, '\0'), 6));
    QVERIFY(des.LeftCycle(bits, 2, 5, 4));
}

QTEST_GUILESS_MAIN(TestDes)
#include "tst_des.moc"
