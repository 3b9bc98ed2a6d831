#pragma once

#include <QByteArray>

#include <cstddef>

namespace tars {

// Standard DES (FIPS 46-3) and triple DES (K1, K2, K3 applied as encrypt, decrypt, encrypt) in
// ECB mode with PKCS#5 padding, computed by OpenSSL. Every operation reports failure by an empty
// result.
class TC_Des
{
public:
    // The first 8 key bytes form the DES key; a key shorter than 8 bytes gives an empty result.
    static QByteArray encrypt(const QByteArray &key, const char *data, size_t length);
    // Removes the padding only when it is valid and otherwise returns every decrypted byte.
    // Trailing bytes short of a block are ignored.
    static QByteArray decrypt(const QByteArray &key, const char *data, size_t length);

    // The key is read up to its first zero byte, at most 24 bytes, and completed with zero bytes
    // to K1, K2 and K3.
    static QByteArray encrypt3(const QByteArray &key, const char *data, size_t length);
    // Empty when the length is not a whole number of blocks or the padding is not valid.
    static QByteArray decrypt3(const QByteArray &key, const char *data, size_t length);
};

} // namespace tars
