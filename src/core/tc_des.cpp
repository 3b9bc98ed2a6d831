#include "core/tc_des.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <memory>

namespace tars {

namespace {

constexpr int TripleDesBlockSize = 8;
using KeyBlock = std::array<unsigned char, 24>;

// The largest input whose padded form still fits a QByteArray.
constexpr size_t MaxLength = size_t(INT_MAX) - 2 * TripleDesBlockSize;

// Single DES is triple DES with three equal keys: E(K, D(K, E(K, x))) = E(K, x). OpenSSL's
// default provider has only the triple form.
KeyBlock singleKey(const QByteArray &key)
{
    KeyBlock block {};
    for (int i = 0; i < int(block.size()); ++i)
        block[size_t(i)] = static_cast<unsigned char>(key.at(i % TripleDesBlockSize));
    return block;
}

// The key block of triple DES: the key up to its first zero byte, at most 24 bytes, then zeros.
KeyBlock tripleKey(const QByteArray &key)
{
    KeyBlock block {};
    for (int i = 0; i < key.size() && i < int(block.size()) && key.at(i) != '\0'; ++i)
        block[size_t(i)] = static_cast<unsigned char>(key.at(i));
    return block;
}

// The data followed by PKCS#5 padding of 1 to 8 bytes.
QByteArray padded(const char *data, size_t length)
{
    const int fill = TripleDesBlockSize - int(length % TripleDesBlockSize);
    QByteArray result(data, int(length));
    result.append(fill, char(fill));
    return result;
}

// Triple DES in ECB over whole blocks, in place; the padding is the caller's. False when
// OpenSSL fails.
bool ecb(const KeyBlock &key, QByteArray &blocks, bool encrypting)
{
    struct CipherFree
    {
        void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
    };
    struct ContextFree
    {
        void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
    };
    const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(
        EVP_CIPHER_fetch(nullptr, "DES-EDE3-ECB", nullptr));
    const std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!cipher || !context
        || !EVP_CipherInit_ex2(
            context.get(), cipher.get(), key.data(), nullptr, encrypting ? 1 : 0, nullptr)
        || !EVP_CIPHER_CTX_set_padding(context.get(), 0))
        return false;

    auto *bytes = reinterpret_cast<unsigned char *>(blocks.data());
    int written = 0;
    int tail = 0;
    if (!EVP_CipherUpdate(context.get(), bytes, &written, bytes, blocks.size())
        || !EVP_CipherFinal_ex(context.get(), bytes + written, &tail))
        return false;
    return written + tail == blocks.size();
}

QByteArray encryptPadded(const KeyBlock &key, const char *data, size_t length)
{
    if ((!data && length > 0) || length > MaxLength)
        return {};
    QByteArray result = padded(data, length);
    if (!ecb(key, result, true))
        return {};
    return result;
}

} // namespace

QByteArray TC_Des::encrypt(const QByteArray &key, const char *data, size_t length)
{
    if (key.size() < TripleDesBlockSize)
        return {};
    return encryptPadded(singleKey(key), data, length);
}

QByteArray TC_Des::decrypt(const QByteArray &key, const char *data, size_t length)
{
    if (key.size() < TripleDesBlockSize || !data || length > MaxLength)
        return {};
    QByteArray result(data, int(length - length % TripleDesBlockSize));
    if (result.isEmpty() || !ecb(singleKey(key), result, false))
        return {};

    const int fill = static_cast<unsigned char>(result.back());
    if (fill < 1 || fill > TripleDesBlockSize || fill > result.size())
        return result;
    for (int i = result.size() - fill; i < result.size(); ++i) {
        if (result.at(i) != char(fill))
            return result;
    }
    result.chop(fill);
    return result;
}

QByteArray TC_Des::encrypt3(const QByteArray &key, const char *data, size_t length)
{
    return encryptPadded(tripleKey(key), data, length);
}

QByteArray TC_Des::decrypt3(const QByteArray &key, const char *data, size_t length)
{
    if (!data || length == 0 || length % TripleDesBlockSize != 0 || length > MaxLength)
        return {};
    QByteArray result(data, int(length));
    if (!ecb(tripleKey(key), result, false))
        return {};

    // A wrong key or a damaged cipher shows as invalid padding; report it instead of returning
    // garbage cut to an arbitrary length.
    const int fill = static_cast<unsigned char>(result.back());
    if (fill < 1 || fill > TripleDesBlockSize)
        return {};
    for (int i = result.size() - fill; i < result.size(); ++i) {
        if (result.at(i) != char(fill))
            return {};
    }
    result.chop(fill);
    return result;
}

} // namespace tars
