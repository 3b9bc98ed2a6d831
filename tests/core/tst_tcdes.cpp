/*
 * Holds a DES and triple DES class to known vectors and to OpenSSL. The raw helpers run OpenSSL
 * without padding, so a test can look at the padding block the class appended, or build a cipher
 * whose plain text ends in bytes of its own choosing. The two decryption paths differ on bad
 * padding: single DES hands the text back whole, triple DES returns nothing. The OpenSSL helper is
 * itself checked against a known answer before other tests lean on it.
 */
#include "common/testcase.h"
#include "core/tc_des.h"

#include <QTest>

#include <openssl/evp.h>

#include <memory>

using tars::TC_Des;

namespace {

const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

enum Direction { Encrypt = 1, Decrypt = 0 };

// Triple DES in ECB over whole blocks as OpenSSL's default provider computes it, with or without
// PKCS padding: an independent reference for building ciphers of chosen plain blocks.
QByteArray opensslEde3(
    const QByteArray &key24, const QByteArray &input, Direction direction, bool padding)
{
    // The smart pointers free the cipher and the context on the early return as well as on the
    // normal one. A failed fetch leaves the first one null, which the condition below tests before
    // using it.
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr), &EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(input.size() + 16, '\0');
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    int length = 0;
    int tail = 0;
    // A failed step yields an empty array. With padding off, the final call also fails if the
    // input is not a multiple of 8 bytes. OpenSSL reads 24 key bytes whatever the array holds, so
    // the caller must supply that many.
    if (!cipher
        || !EVP_CipherInit_ex2(ctx.get(), cipher.get(), bytes(key24), nullptr, direction, nullptr)
        || !EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0)
        || !EVP_CipherUpdate(ctx.get(), o, &length, bytes(input), input.size())
        || !EVP_CipherFinal_ex(ctx.get(), o + length, &tail))
        return {};
    // For 26 bytes with padding the update writes 24 and the final call 8, which leaves 32.
    out.truncate(length + tail);
    return out;
}

// Single DES as triple DES with three equal keys.
QByteArray rawEcb(const QByteArray &key, const QByteArray &input, Direction direction)
{
    // Triple DES encrypts, decrypts and encrypts again; with equal keys the first two steps cancel
    // out and one DES pass is left. Cutting at 8 bytes lets longer keys be used, such as the
    // 11-byte one in padding().
    const QByteArray key8 = key.left(8);
    return opensslEde3(key8 + key8 + key8, input, direction, false);
}

QByteArray rawEcb3(const QByteArray &key24, const QByteArray &input, Direction direction = Encrypt)
{
    return opensslEde3(key24, input, direction, false);
}

QByteArray encrypt(const QByteArray &key, const QByteArray &data)
{
    return TC_Des::encrypt(key, data.constData(), size_t(data.size()));
}

QByteArray decrypt(const QByteArray &key, const QByteArray &data)
{
    return TC_Des::decrypt(key, data.constData(), size_t(data.size()));
}

} // namespace

class TestTcDes : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void knownAnswers_data();
    void knownAnswers();
    void tripleKnownAnswer();
    void standardEcbSample();
    void padding_data();
    void padding();
    void decryptPadding_data();
    void decryptPadding();
    void keyBytes();
    void tripleMatchesOpenSsl_data();
    void tripleMatchesOpenSsl();
    void tripleRoundTrip();
    void tripleRejects_data();
    void tripleRejects();
};

void TestTcDes::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");

    const char *vectors[][3] = {
        { "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405" },
        { "0000000000000000", "0000000000000000", "8ca64de9c1b123a7" },
        { "ffffffffffffffff", "ffffffffffffffff", "7359b2163e4edc58" },
        { "3000000000000000", "1000000000000001", "958e6e627a05557b" },
        { "fedcba9876543210", "0123456789abcdef", "ed39d950fa74bcc4" },
        // Variable plaintext, variable key and S-box tests of the NIST validation suite.
        { "0101010101010101", "8000000000000000", "95f8a5e5dd31d900" },
        { "8001010101010101", "0000000000000000", "95a8d72813daa94d" },
        { "7ca110454a1a6e57", "01a1d6d039776742", "690f5b0d9a26939b" },
        { "0131d9619dc1376e", "5cd54ca83def57da", "7a389d10354bd271" },
        { "07a1133e4a0b2686", "0248d43806f67172", "868ebb51cab4599a" },
    };
    for (const auto &v : vectors)
        QTest::addRow("%s/%s", v[0], v[1])
            << QByteArray::fromHex(v[0]) << QByteArray::fromHex(v[1]) << QByteArray::fromHex(v[2]);
}

void TestTcDes::knownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);

    // One block of plain text gives its known cipher block, then the block of padding.
    const QByteArray encrypted = encrypt(key, plain);
    QCOMPARE(encrypted.size(), 16);
    QCOMPARE(encrypted.left(8).toHex(), cipher.toHex());
    QCOMPARE(decrypt(key, encrypted).toHex(), plain.toHex());
}

void TestTcDes::tripleKnownAnswer()
{
    // No byte of this key is zero, which matters because encrypt3 stops reading its key at the
    // first zero byte.
    const QByteArray key = QByteArray::fromHex("0123456789abcdef23456789abcdef01456789abcdef0123");
    const QByteArray plain("The qufck brown fox jump");
    const QByteArray cipher
        = QByteArray::fromHex("a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900");
    // Checks the OpenSSL helper itself in both directions, since other tests take its output as
    // the truth.
    QCOMPARE(rawEcb3(key, plain).toHex(), cipher.toHex());
    QCOMPARE(rawEcb3(key, cipher, Decrypt), plain);

    // The same cipher through the class, which pads, and back.
    const QByteArray padded = TC_Des::encrypt3(key, plain.constData(), size_t(plain.size()));
    // The 24 plain bytes fill three blocks exactly, so the fourth block is pure padding and is
    // left out of the comparison.
    QCOMPARE(padded.left(24).toHex(), cipher.toHex());
    QCOMPARE(TC_Des::decrypt3(key, padded.constData(), size_t(padded.size())), plain);
}

void TestTcDes::standardEcbSample()
{
    const QByteArray key = QByteArray::fromHex("0123456789abcdef");
    const QByteArray cipher = encrypt(key, "Now is the time for all ");
    QCOMPARE(
        cipher.left(24).toHex(), QByteArray("3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53"));
    QCOMPARE(rawEcb(key, cipher.mid(24), Decrypt).toHex(), QByteArray("0808080808080808"));
}

void TestTcDes::padding_data()
{
    // The last block is the tail of the text followed by n bytes of value n. At length 9 one
    // character, "i" (69), is left over, so seven bytes of 07 follow; at 0 and 8 nothing is left
    // over and a whole block of 08 is added.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("lastBlock");

    QTest::newRow("0") << 0 << QByteArray("0808080808080808");
    QTest::newRow("1") << 1 << QByteArray("6107070707070707");
    QTest::newRow("7") << 7 << QByteArray("6162636465666701");
    QTest::newRow("8") << 8 << QByteArray("0808080808080808");
    QTest::newRow("9") << 9 << QByteArray("6907070707070707");
    QTest::newRow("15") << 15 << QByteArray("696a6b6c6d6e6f01");
}

void TestTcDes::padding()
{
    QFETCH(int, length);
    QFETCH(QByteArray, lastBlock);

    const QByteArray key("k3y-of-11ch");
    const QByteArray data = QByteArray("abcdefghijklmnopq").left(length);
    const QByteArray cipher = encrypt(key, data);
    // Integer division makes this the next multiple of 8 above the length: 7 gives 8, while 8
    // gives 16.
    QCOMPARE(cipher.size(), (length / 8 + 1) * 8);
    QCOMPARE(rawEcb(key, cipher.right(8), Decrypt).toHex(), lastBlock);
    QCOMPARE(decrypt(key, cipher), data);
}

void TestTcDes::decryptPadding_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("expected");

    // Padding is removed if the last byte n is from 1 to 8 and the last n bytes all equal n. Here
    // the last byte is 2 but the one before it is 3, so all 8 bytes stay.
    QTest::newRow("inconsistent padding kept")
        << QByteArray("6162636465030302") << QByteArray("6162636465030302");
    QTest::newRow("two bytes removed")
        << QByteArray("6162636465660202") << QByteArray("616263646566");
    QTest::newRow("whole padding block removed")
        << QByteArray("61626364656667680808080808080808") << QByteArray("6162636465666768");
    QTest::newRow("zero kept") << QByteArray("6162636465666700") << QByteArray("6162636465666700");
    QTest::newRow("nine kept") << QByteArray("6162636465666709") << QByteArray("6162636465666709");
}

void TestTcDes::decryptPadding()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, expected);

    const QByteArray key("12345678");
    // Encrypting without padding makes these bytes the true end of the plain text; TC_Des::encrypt
    // would add a valid padding block after them.
    const QByteArray cipher = rawEcb(key, QByteArray::fromHex(plain), Encrypt);
    QCOMPARE(decrypt(key, cipher).toHex(), expected);
}

void TestTcDes::keyBytes()
{
    const QByteArray data("secret password");
    const QByteArray cipher = encrypt("abcdefghijk", data);

    // Only the first 8 key bytes count, so a different tail after "h" changes nothing.
    QCOMPARE(encrypt("abcdefghXYZ", data), cipher);
    // Clearing the low (parity) bit of every key byte changes nothing.
    QCOMPARE(encrypt("`bbddffh", data), cipher);
    // In hex h is 68 and j is 6a, which differ in a bit the cipher uses; i (69) would differ from
    // h in the parity bit alone.
    QVERIFY(encrypt("abcdefgj", data) != cipher);

    // Trailing bytes short of a block are ignored.
    QCOMPARE(decrypt("abcdefgh", encrypt("abcdefgh", "1234567") + "tail"), QByteArray("1234567"));

    // A key too short for DES is refused rather than read past its end.
    QVERIFY(encrypt("abcdefg", data).isEmpty());
    QVERIFY(decrypt("abcdefg", cipher).isEmpty());
}

void TestTcDes::tripleMatchesOpenSsl_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("key24");

    const QByteArray full("0123456789abcdefghijklmn");
    QTest::newRow("24 bytes") << full << full;
    QTest::newRow("longer key cut to 24") << full + "opq" << full;
    QTest::newRow("8 bytes, zero K2 and K3")
        << QByteArray("01234567") << QByteArray("01234567").leftJustified(24, '\0');
    // The length is passed because the literal has a zero inside. The key ends there and zeros
    // fill the rest, so K2 is "89" and six zero bytes, K3 is eight zero bytes, and the letters
    // play no part.
    QTest::newRow("ends at first zero") << QByteArray("0123456789\0abcdefghijkl", 23)
                                        << QByteArray("0123456789").leftJustified(24, '\0');
}

void TestTcDes::tripleMatchesOpenSsl()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, key24);

    for (const QByteArray &data : { QByteArray(), QByteArray("1234567"), QByteArray("12345678"),
             QByteArray("a longer text of 26 bytes.") }) {
        const QByteArray expected = opensslEde3(key24, data, Encrypt, true);
        // The helper returns an empty array on failure. Padding makes a real result at least 8
        // bytes long, so an empty one here means that the reference itself failed.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(
            TC_Des::encrypt3(key, data.constData(), size_t(data.size())).toHex(), expected.toHex());
    }
}

void TestTcDes::tripleRoundTrip()
{
    const QByteArray key("0123456789abcdefghijklmn");
    for (int length : { 0, 5, 8, 20 }) {
        const QByteArray data = QByteArray("the quick brown fox jumps").left(length);
        const QByteArray cipher = TC_Des::encrypt3(key, data.constData(), size_t(data.size()));
        QCOMPARE(cipher.size(), (length / 8 + 1) * 8);
        QCOMPARE(TC_Des::decrypt3(key, cipher.constData(), size_t(cipher.size())), data);
    }
}

void TestTcDes::tripleRejects_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("length");

    // The first three rows are whole blocks with bad padding, which single DES would return
    // unchanged. In the 7-byte row the padding is valid and just the length is wrong.
    QTest::newRow("last byte zero") << QByteArray("6162636465666700") << 8;
    QTest::newRow("last byte above block") << QByteArray("6162636465666709") << 8;
    QTest::newRow("inconsistent padding") << QByteArray("6162636465030302") << 8;
    QTest::newRow("not whole blocks") << QByteArray("6162636465666701") << 7;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestTcDes::tripleRejects()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, length);

    const QByteArray key("0123456789abcdefghijklmn");
    const QByteArray cipher = rawEcb3(key, QByteArray::fromHex(plain));
    QVERIFY(TC_Des::decrypt3(key, cipher.constData(), size_t(length)).isEmpty());
}

QTEST_GUILESS_MAIN(TestTcDes)
#include "tst_tcdes.moc"
