#pragma once

#include <QByteArray>

#include <cstddef>

namespace tars {

// Standard DES (FIPS 46-3) and triple DES in ECB mode with PKCS#5 padding. The block-level
// operations work on key schedules of 32 words, two per round, in the cooked form that desfunc
// reads.
class TC_Des
{
public:
    enum Mode : short { EN0 = 0, DE1 = 1 };

    // The first 8 key bytes form the DES key; a key shorter than 8 bytes gives an empty result.
    static QByteArray encrypt(const QByteArray &key, const char *data, size_t length);
    // Removes the padding only when it is valid and otherwise returns every decrypted byte.
    static QByteArray decrypt(const QByteArray &key, const char *data, size_t length);

    // The key is read up to its first zero byte, at most 24 bytes, and completed with zero bytes
    // to K1, K2 and K3.
    static QByteArray encrypt3(const QByteArray &key, const char *data, size_t length);
    // Empty when the length is not a whole number of blocks or the padding is not valid.
    static QByteArray decrypt3(const QByteArray &key, const char *data, size_t length);

    static void deskey(const unsigned char *key, short mode, quint32 *schedule);
    // Mode EN0 gives K1 encrypt, K2 decrypt, K3 encrypt; DE1 gives K3 decrypt, K2 encrypt,
    // K1 decrypt, in the order a block passes them.
    static void des3key(
        const unsigned char *key, short mode, quint32 *first, quint32 *second, quint32 *third);
    static void des(const unsigned char *in, unsigned char *out, const quint32 *schedule);
    static void des3(const unsigned char *in, unsigned char *out, const quint32 *first,
        const quint32 *second, const quint32 *third);
    // One block on two packed words, in place.
    static void desfunc(quint32 *block, const quint32 *schedule);
    static void cookey(const quint32 *raw, quint32 *cooked);
    static void scrunch(const unsigned char *bytes, quint32 *words);
    static void unscrun(const quint32 *words, unsigned char *bytes);
};

} // namespace tars
