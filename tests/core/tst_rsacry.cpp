#include "common/testcase.h"
#include "core/rsacry.h"

#include <QTemporaryDir>
#include <QTest>

#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

using Viroz::RSACry;

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

QByteArray pemOf(int (*write)(BIO *, const EVP_PKEY *), EVP_PKEY *key)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    write(bio.get(), key);
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(length));
}

int writeSpki(BIO *bio, const EVP_PKEY *key)
{
    return PEM_write_bio_PUBKEY(bio, key);
}

int writePkcs1Public(BIO *bio, const EVP_PKEY *key)
{
    std::unique_ptr<OSSL_ENCODER_CTX, decltype(&OSSL_ENCODER_CTX_free)> encoder(
        OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_PUBLIC_KEY, "PEM", "type-specific", nullptr),
        &OSSL_ENCODER_CTX_free);
    return OSSL_ENCODER_to_bio(encoder.get(), bio);
}

int writePkcs8Private(BIO *bio, const EVP_PKEY *key)
{
    return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
}

// Decrypts one PKCS#1 v1.5 block with OpenSSL directly; a null result means decryption failed.
std::unique_ptr<QByteArray> decrypt(EVP_PKEY *key, const QByteArray &cipher)
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), &EVP_PKEY_CTX_free);
    QByteArray plain(EVP_PKEY_get_size(key), '\0');
    size_t length = size_t(plain.size());
    if (EVP_PKEY_decrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &length,
               reinterpret_cast<const unsigned char *>(cipher.constData()), size_t(cipher.size()))
            <= 0)
        return nullptr;
    plain.truncate(int(length));
    return std::make_unique<QByteArray>(plain);
}

} // namespace

class TestRsaCry : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publicEncrypt_data();
    void publicEncrypt();
    void publicEncryptIsRandomised();
    void rejectedKeys_data();
    void rejectedKeys();
    void generatedKeyPair();
    void base64Operations_data();
    void base64Operations();
    void wrongKeyDecryptsToNothing();
    void bufferOperations();
    void fileEncryption_data();
    void fileEncryption();

private:
    PKey key { nullptr, &EVP_PKEY_free };
    QByteArray spki;
    QByteArray pkcs1Public;
    QByteArray privatePem;
};

void TestRsaCry::initTestCase()
{
    key.reset(EVP_RSA_gen(2048));
    QVERIFY(key);
    spki = pemOf(&writeSpki, key.get());
    pkcs1Public = pemOf(&writePkcs1Public, key.get());
    privatePem = pemOf(&writePkcs8Private, key.get());
    QVERIFY(spki.startsWith("-----BEGIN PUBLIC KEY-----"));
    QVERIFY(pkcs1Public.startsWith("-----BEGIN RSA PUBLIC KEY-----"));
}

void TestRsaCry::publicEncrypt_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("fits");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("secret") << QByteArray("client-secret 密码") << true;
    QTest::newRow("245 bytes, one full block") << QByteArray(245, 'x') << true;
    QTest::newRow("246 bytes, too long") << QByteArray(246, 'x') << false;
}

void TestRsaCry::publicEncrypt()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, fits);

    const QString cipher = RSACry::rsa_pub_encrypt(data, spki);
    if (!fits) {
        QVERIFY(cipher.isEmpty());
        return;
    }
    QCOMPARE(cipher.size(), 344);
    const auto plain = decrypt(key.get(), QByteArray::fromBase64(cipher.toLatin1()));
    QVERIFY(plain);
    QCOMPARE(*plain, data);
}

void TestRsaCry::publicEncryptIsRandomised()
{
    const QString first = RSACry::rsa_pub_encrypt("password", spki);
    const QString second = RSACry::rsa_pub_encrypt("password", spki);
    QCOMPARE(first.size(), 344);
    QCOMPARE(second.size(), 344);
    QVERIFY(first != second);
}

void TestRsaCry::rejectedKeys_data()
{
    QTest::addColumn<QByteArray>("pem");

    PKey ec(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    QTest::newRow("PKCS#1 public key") << pkcs1Public;
    QTest::newRow("private key") << privatePem;
    QTest::newRow("EC public key") << pemOf(&writeSpki, ec.get());
    QTest::newRow("garbage") << QByteArray(
        "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----");
    QTest::newRow("empty") << QByteArray();
}

void TestRsaCry::rejectedKeys()
{
    QFETCH(QByteArray, pem);
    QVERIFY(RSACry::rsa_pub_encrypt("password", pem).isEmpty());
}

void TestRsaCry::generatedKeyPair()
{
    QString publicKey;
    QString privateKey;
    QVERIFY(RSACry::createRsaKey(publicKey, privateKey));
    QVERIFY(publicKey.startsWith("-----BEGIN RSA PUBLIC KEY-----"));
    QVERIFY(privateKey.startsWith("-----BEGIN RSA PRIVATE KEY-----"));

    RSACry rsa;
    PKey generated(rsa.createRSA(privateKey.toLatin1().constData(), 0), &EVP_PKEY_free);
    QVERIFY(generated);
    QCOMPARE(EVP_PKEY_get_bits(generated.get()), 2048);
    BIGNUM *exponent = nullptr;
    QVERIFY(EVP_PKEY_get_bn_param(generated.get(), "e", &exponent));
    QCOMPARE(quint64(BN_get_word(exponent)), quint64(65537));
    BN_free(exponent);

    const QString text = QStringLiteral("hello 你好");
    QCOMPARE(
        RSACry::rsa_pri_decrypt_base64(RSACry::rsa_pub_encrypt_base64(text, publicKey), privateKey),
        text);
}

void TestRsaCry::base64Operations_data()
{
    QTest::addColumn<QString>("publicKey");
    QTest::newRow("SubjectPublicKeyInfo") << QString::fromLatin1(spki);
    QTest::newRow("PKCS#1") << QString::fromLatin1(pkcs1Public);
}

void TestRsaCry::base64Operations()
{
    QFETCH(QString, publicKey);
    const QString privateKey = QString::fromLatin1(privatePem);
    const QString text = QStringLiteral("账号 account-42");

    const QString cipher = RSACry::rsa_pub_encrypt_base64(text, publicKey);
    QCOMPARE(cipher.size(), 344);
    QCOMPARE(RSACry::rsa_pri_decrypt_base64(cipher, privateKey), text);

    const QString signature = RSACry::rsa_pri_encrypt_base64(text, privateKey);
    QCOMPARE(signature.size(), 344);
    QCOMPARE(RSACry::rsa_pub_decrypt_base64(signature, publicKey), text);

    // Only the text before a zero byte comes back.
    const QString withZero = RSACry::rsa_pub_encrypt_base64(
        QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), publicKey);
    QCOMPARE(RSACry::rsa_pri_decrypt_base64(withZero, privateKey), QStringLiteral("ab"));
}

void TestRsaCry::wrongKeyDecryptsToNothing()
{
    QString otherPublic;
    QString otherPrivate;
    QVERIFY(RSACry::createRsaKey(otherPublic, otherPrivate));

    const QString cipher = RSACry::rsa_pub_encrypt_base64("secret", QString::fromLatin1(spki));
    QVERIFY(RSACry::rsa_pri_decrypt_base64(cipher, otherPrivate).isEmpty());
    const QString signature
        = RSACry::rsa_pri_encrypt_base64("secret", QString::fromLatin1(privatePem));
    QVERIFY(RSACry::rsa_pub_decrypt_base64(signature, otherPublic).isEmpty());
    QVERIFY(RSACry::rsa_pri_decrypt_base64("not base64 at all", otherPrivate).isEmpty());
    QVERIFY(RSACry::rsa_pub_encrypt_base64(QString(246, 'x'), otherPublic).isEmpty());
}

void TestRsaCry::bufferOperations()
{
    RSACry rsa;
    const unsigned char data[] = "password";
    unsigned char out[256];

    QCOMPARE(rsa.public_encrypt(data, 8, spki.constData(), out, sizeof out), 256);
    const auto plain = decrypt(key.get(), QByteArray(reinterpret_cast<char *>(out), 256));
    QVERIFY(plain);
    QCOMPARE(*plain, QByteArray("password"));

    QCOMPARE(rsa.public_encrypt(data, 8, spki.constData(), out, 255), -1);
    QCOMPARE(rsa.public_encrypt(data, 8, "not a key", out, sizeof out), 0);
}

void TestRsaCry::fileEncryption_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("blocks");

    QTest::newRow("exactly one block") << 245 << 1;
    QTest::newRow("one byte over") << 246 << 2;
    QTest::newRow("empty") << 0 << 0;
}

void TestRsaCry::fileEncryption()
{
    QFETCH(int, length);
    QFETCH(int, blocks);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = dir.filePath("public.pem").toLocal8Bit();
    QFile file(QString::fromLocal8Bit(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(spki);
    file.close();

    QByteArray data(length, '\0');
    for (int i = 0; i < length; ++i)
        data[i] = char('a' + i % 26);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());

    RSACry rsa;
    QByteArray out(2 * 256 + 1, '\x7f');
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int outLength = -1;
    QCOMPARE(rsa.my_rsa_public_encrypt(
                 path.constData(), bytes, length, outBytes, out.size(), &outLength),
        0);
    QCOMPARE(outLength, blocks * 256);
    QCOMPARE(out.at(outLength), '\0');

    QByteArray recovered;
    for (int block = 0; block < blocks; ++block) {
        const auto plain = decrypt(key.get(), out.mid(block * 256, 256));
        QVERIFY(plain);
        recovered += *plain;
    }
    QCOMPARE(recovered, data);

    // The output must hold every block and the closing zero.
    QCOMPARE(rsa.my_rsa_public_encrypt(
                 path.constData(), bytes, length, outBytes, blocks * 256, &outLength),
        -1);
    QCOMPARE(rsa.my_rsa_public_encrypt(dir.filePath("missing.pem").toLocal8Bit().constData(), bytes,
                 length, outBytes, out.size(), &outLength),
        -2);
}

QTEST_GUILESS_MAIN(TestRsaCry)
#include "tst_rsacry.moc"
