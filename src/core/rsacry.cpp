/*
 * Encrypts and decrypts with RSA keys read from PEM text or a file, through OpenSSL's EVP
 * interface. The entry points get a key from one of the readers, which yield null for anything but
 * an RSA key, and pass it on to rsaBlock, which handles a single padded block. The QString methods
 * carry ciphertext as base64 and give an empty string on failure, while the buffer methods write
 * raw bytes and return numeric codes. Only my_rsa_public_encrypt splits longer input into blocks.
 */
#include "core/rsacry.h"

#include <openssl/bio.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Viroz {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

const char pkcs1PublicLabel[] = "-----BEGIN RSA PUBLIC KEY-----";

// Refuses encrypted PEM instead of letting OpenSSL prompt on a terminal.
int noPassphrase(char *, int, int, void *)
{
    return 0;
}

// The length -1 has OpenSSL measure the text up to its null terminator. The BIO reads the text in
// place, so the text must outlive it.
Bio memoryBio(const char *text)
{
    return Bio(BIO_new_mem_buf(text, -1), &BIO_free);
}

// Takes ownership of key, which may be null, and frees a key of another type, such as an EC one.
PKey onlyRsa(EVP_PKEY *key)
{
    PKey result(key, &EVP_PKEY_free);
    if (result && !EVP_PKEY_is_a(result.get(), "RSA"))
        result.reset();
    return result;
}

// The DER body of the first PEM block with the given label, decoded by decode. The label is
// matched exactly: OpenSSL's own PUBKEY readers also take other key structures.
template<typename Decode> PKey readPemBlock(BIO *bio, const char *label, Decode decode)
{
    unsigned char *der = nullptr;
    long length = 0;
    char *name = nullptr;
    if (!PEM_bytes_read_bio(&der, &length, &name, label, bio, &noPassphrase, nullptr))
        return PKey(nullptr, &EVP_PKEY_free);
    // The decoder advances the pointer it is given, so it works on a copy and der keeps the
    // address to free.
    const unsigned char *p = der;
    PKey key = onlyRsa(decode(&p, length));
    OPENSSL_free(der);
    OPENSSL_free(name);
    return key;
}

PKey readSpkiPublicKey(BIO *bio)
{
    return readPemBlock(bio, PEM_STRING_PUBLIC,
        [](const unsigned char **p, long length) { return d2i_PUBKEY(nullptr, p, length); });
}

PKey readPkcs1PublicKey(BIO *bio)
{
    return readPemBlock(bio, PEM_STRING_RSA_PUBLIC, [](const unsigned char **p, long length) {
        return d2i_PublicKey(EVP_PKEY_RSA, nullptr, p, length);
    });
}

PKey readPrivateKey(BIO *bio)
{
    return onlyRsa(PEM_read_bio_PrivateKey(bio, nullptr, &noPassphrase, nullptr));
}

PKey readPublicKeyEitherForm(const QByteArray &pem)
{
    Bio bio = memoryBio(pem.constData());
    if (!bio)
        return PKey(nullptr, &EVP_PKEY_free);
    // The PKCS#1 header decides wherever it stands in the text; without it the text is read as
    // SubjectPublicKeyInfo.
    return pem.contains(pkcs1PublicLabel) ? readPkcs1PublicKey(bio.get())
                                          : readSpkiPublicKey(bio.get());
}

enum class Operation { PublicEncrypt, PrivateDecrypt, PrivateEncrypt, PublicDecrypt };

// One RSA block with PKCS#1 v1.5 padding: type 2 for encryption, type 1 for the private-key
// "encryption" and its public-key recovery. Empty on any failure.
QByteArray rsaBlock(EVP_PKEY *key, Operation operation, const QByteArray &input)
{
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), &EVP_PKEY_CTX_free);
    if (!ctx)
        return {};
    int ok = 0;
    switch (operation) {
    case Operation::PublicEncrypt:
        ok = EVP_PKEY_encrypt_init(ctx.get());
        break;
    case Operation::PrivateDecrypt:
        ok = EVP_PKEY_decrypt_init(ctx.get());
        break;
    case Operation::PrivateEncrypt:
        // No digest is set on the context, so signing pads the input bytes as they are, and
        // recovery with the public key gives the same bytes back.
        ok = EVP_PKEY_sign_init(ctx.get());
        break;
    case Operation::PublicDecrypt:
        ok = EVP_PKEY_verify_recover_init(ctx.get());
        break;
    }
    // The padding can be set only after the init call has chosen an operation. OpenSSL reports
    // some failures as negative values, hence the test for 0 or less.
    if (ok <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return {};
#if OPENSSL_VERSION_NUMBER >= 0x30200000L
    // A cipher that does not decrypt must fail, not yield substitute bytes.
    if (operation == Operation::PrivateDecrypt
        && EVP_PKEY_CTX_ctrl_str(ctx.get(), "rsa_pkcs1_implicit_rejection", "0") <= 0)
        return {};
#endif

    const auto *in = reinterpret_cast<const unsigned char *>(input.constData());
    const size_t inLength = static_cast<size_t>(input.size());
    // The modulus size bounds the result of all four operations: 256 bytes for a 2048-bit key.
    // outLength goes in as this capacity and comes back as the length written.
    QByteArray output(EVP_PKEY_get_size(key), '\0');
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    size_t outLength = static_cast<size_t>(output.size());
    switch (operation) {
    case Operation::PublicEncrypt:
        ok = EVP_PKEY_encrypt(ctx.get(), out, &outLength, in, inLength);
        break;
    case Operation::PrivateDecrypt:
        ok = EVP_PKEY_decrypt(ctx.get(), out, &outLength, in, inLength);
        break;
    case Operation::PrivateEncrypt:
        ok = EVP_PKEY_sign(ctx.get(), out, &outLength, in, inLength);
        break;
    case Operation::PublicDecrypt:
        ok = EVP_PKEY_verify_recover(ctx.get(), out, &outLength, in, inLength);
        break;
    }
    if (ok <= 0)
        return {};
    // Decryption and recovery give less than a full block: "hello" leaves 5 of 256 bytes.
    output.truncate(static_cast<int>(outLength));
    return output;
}

QString encryptToBase64(EVP_PKEY *key, Operation operation, const QByteArray &data)
{
    if (!key)
        return {};
    const QByteArray cipher = rsaBlock(key, operation, data);
    // A block that succeeded is never empty, so empty means failure. 256 cipher bytes become 344
    // base64 characters.
    return cipher.isEmpty() ? QString() : QString::fromLatin1(cipher.toBase64());
}

QString decryptFromBase64(EVP_PKEY *key, Operation operation, const QString &text)
{
    if (!key)
        return {};
    const QByteArray plain = rsaBlock(key, operation, QByteArray::fromBase64(text.toLatin1()));
    // The text ends at the first null byte, so bytes after one are dropped. A failed block gives
    // an empty string, the same as an encrypted empty text.
    const int zero = plain.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? plain : plain.left(zero));
}

QString encodePem(EVP_PKEY *key, int selection)
{
    // For RSA, "type-specific" selects the PKCS#1 structures, so a public key gets the header that
    // readPublicKeyEitherForm looks for.
    std::unique_ptr<OSSL_ENCODER_CTX, decltype(&OSSL_ENCODER_CTX_free)> encoder(
        OSSL_ENCODER_CTX_new_for_pkey(key, selection, "PEM", "type-specific", nullptr),
        &OSSL_ENCODER_CTX_free);
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    // OpenSSL can return a context that found no encoder for the request, so the count is checked
    // as well as the pointer.
    if (!encoder || OSSL_ENCODER_CTX_get_num_encoders(encoder.get()) == 0 || !bio
        || !OSSL_ENCODER_to_bio(encoder.get(), bio.get()))
        return {};
    char *data = nullptr;
    // data points into the BIO's own memory, so the string is copied out before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, static_cast<int>(length));
}

} // namespace

// Takes a SubjectPublicKeyInfo PEM only; the base64 variants also accept PKCS#1 public keys.
QString RSACry::rsa_pub_encrypt(const QByteArray &data, const QByteArray &key)
{
    Bio bio = memoryBio(key.constData());
    if (!bio)
        return {};
    PKey publicKey = readSpkiPublicKey(bio.get());
    return encryptToBase64(publicKey.get(), Operation::PublicEncrypt, data);
}

QString RSACry::rsa_pub_encrypt_base64(const QString &text, const QString &key)
{
    PKey publicKey = readPublicKeyEitherForm(key.toUtf8());
    return encryptToBase64(publicKey.get(), Operation::PublicEncrypt, text.toUtf8());
}

// Recovers what rsa_pri_encrypt_base64 produced with the matching private key.
QString RSACry::rsa_pub_decrypt_base64(const QString &text, const QString &key)
{
    PKey publicKey = readPublicKeyEitherForm(key.toUtf8());
    return decryptFromBase64(publicKey.get(), Operation::PublicDecrypt, text);
}

QString RSACry::rsa_pri_encrypt_base64(const QString &text, const QString &key)
{
    // Kept in a local because the BIO reads from these bytes until the key is parsed.
    const QByteArray pem = key.toUtf8();
    Bio bio = memoryBio(pem.constData());
    if (!bio)
        return {};
    PKey privateKey = readPrivateKey(bio.get());
    return encryptToBase64(privateKey.get(), Operation::PrivateEncrypt, text.toUtf8());
}

QString RSACry::rsa_pri_decrypt_base64(const QString &text, const QString &key)
{
    const QByteArray pem = key.toUtf8();
    Bio bio = memoryBio(pem.constData());
    if (!bio)
        return {};
    PKey privateKey = readPrivateKey(bio.get());
    return decryptFromBase64(privateKey.get(), Operation::PrivateDecrypt, text);
}

bool RSACry::createRsaKey(QString &publicKey, QString &privateKey)
{
    PKey pair(EVP_RSA_gen(2048), &EVP_PKEY_free);
    if (!pair)
        return false;
    const QString publicPem = encodePem(pair.get(), EVP_PKEY_PUBLIC_KEY);
    const QString privatePem = encodePem(pair.get(), EVP_PKEY_KEYPAIR);
    // The caller's strings are assigned only once both PEMs exist, so a failure leaves them
    // unchanged.
    if (publicPem.isEmpty() || privatePem.isEmpty())
        return false;
    publicKey = publicPem;
    privateKey = privatePem;
    return true;
}

EVP_PKEY *RSACry::createRSA(const char *key, int isPublic)
{
    if (!key)
        return nullptr;
    Bio bio = memoryBio(key);
    if (!bio)
        return nullptr;
    PKey result = isPublic ? readSpkiPublicKey(bio.get()) : readPrivateKey(bio.get());
    // Ownership passes to the caller, who frees the key with EVP_PKEY_free, as public_encrypt does
    // through its PKey.
    return result.release();
}

// Returns the number of bytes written, 0 when the key cannot be read, or -1 for unusable arguments
// or a failed encryption. The key is read first, so a bad key gives 0 even with bad arguments.
int RSACry::public_encrypt(
    const unsigned char *data, int length, const char *key, unsigned char *out, int outCapacity)
{
    PKey publicKey(createRSA(key, 1), &EVP_PKEY_free);
    if (!publicKey)
        return 0;
    // The cipher fills the whole modulus however short the data, so out needs 256 bytes for a
    // 2048-bit key.
    if (!data || length < 0 || !out || outCapacity < EVP_PKEY_get_size(publicKey.get()))
        return -1;
    const QByteArray cipher = rsaBlock(publicKey.get(), Operation::PublicEncrypt,
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), length));
    if (cipher.isEmpty())
        return -1;
    std::copy(cipher.cbegin(), cipher.cend(), reinterpret_cast<char *>(out));
    return cipher.size();
}

// Returns 0 on success, -1 for bad arguments or too small a buffer, -2 when the file does not
// open, -3 when no RSA public key can be read from it and -4 when a block fails. outLength is set
// only on success.
int RSACry::my_rsa_public_encrypt(const char *path, const unsigned char *data, int length,
    unsigned char *out, int outCapacity, int *outLength)
{
    if (!path || !data || length < 0 || !out || outCapacity < 1 || !outLength)
        return -1;

    FILE *file = std::fopen(path, "rt");
    if (!file) {
        std::printf("fopen [%s] error\n", path);
        return -2;
    }
    Bio fileBio(BIO_new_fp(file, BIO_NOCLOSE), &BIO_free);
    PKey publicKey = fileBio ? readSpkiPublicKey(fileBio.get()) : PKey(nullptr, &EVP_PKEY_free);
    // With BIO_NOCLOSE the BIO leaves the file open, so it is released first and the file closed
    // here, before any return.
    fileBio.reset();
    std::fclose(file);
    if (!publicKey) {
        std::printf("PEM_read_RSA_PUBKEY error\n");
        return -3;
    }

    const int modulusSize = EVP_PKEY_get_size(publicKey.get());
    // The padding takes 11 bytes of each block: a 2048-bit key leaves 245 of 256 for data.
    const int blockSize = modulusSize - RSA_PKCS1_PADDING_SIZE;
    // Rounds up without adding to length, which could overflow: 500 bytes at 245 a block give 2 +
    // 1 = 3 blocks.
    const int blocks = length / blockSize + (length % blockSize ? 1 : 0);
    // Equality is refused too, to keep one byte for the terminator: 3 blocks of 256 bytes need a
    // capacity of at least 769. The product is taken in 64 bits so that it cannot overflow an int.
    if (static_cast<qint64>(blocks) * modulusSize >= outCapacity)
        return -1;

    const auto *plain = reinterpret_cast<const char *>(data);
    int written = 0;
    // 500 bytes are taken at offsets 0, 245 and 490, the last block holding 10. A length of 0
    // skips the loop and yields just the terminator.
    for (int offset = 0; offset < length; offset += blockSize) {
        const int size = qMin(blockSize, length - offset);
        const QByteArray cipher = rsaBlock(publicKey.get(), Operation::PublicEncrypt,
            QByteArray::fromRawData(plain + offset, size));
        if (cipher.isEmpty()) {
            std::printf("RSA_public_encrypt failed,ret is [%d]\n", -1);
            return -4;
        }
        std::copy(cipher.cbegin(), cipher.cend(), reinterpret_cast<char *>(out) + written);
        written += cipher.size();
    }
    // The terminator is not counted in outLength; the cipher may itself contain null bytes, so its
    // reader must go by the length.
    out[written] = 0;
    *outLength = written;
    return 0;
}

// Takes a short text through both pairings: private encryption with public recovery, then public
// encryption with private decryption.
void RSACry::test()
{
    QString publicKey;
    QString privateKey;
    if (!createRsaKey(publicKey, privateKey))
        return;
    const QString text = QStringLiteral("hello");
    rsa_pub_decrypt_base64(rsa_pri_encrypt_base64(text, privateKey), publicKey);
    rsa_pri_decrypt_base64(rsa_pub_encrypt_base64(text, publicKey), privateKey);
}

} // namespace Viroz
