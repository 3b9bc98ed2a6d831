#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/types.h>

namespace Viroz {

// RSA with PKCS#1 v1.5 padding over PEM keys handed in by the caller. Nothing is kept between
// calls; every failure gives an empty result. Ciphers travel as standard Base64.
class RSACry
{
public:
    // Encrypts data in one block under a SubjectPublicKeyInfo ("PUBLIC KEY") PEM key.
    static QString rsa_pub_encrypt(const QByteArray &data, const QByteArray &key);

    // These accept a public key as SubjectPublicKeyInfo or as PKCS#1 ("RSA PUBLIC KEY") PEM.
    static QString rsa_pub_encrypt_base64(const QString &text, const QString &key);
    static QString rsa_pub_decrypt_base64(const QString &text, const QString &key);

    static QString rsa_pri_encrypt_base64(const QString &text, const QString &key);
    static QString rsa_pri_decrypt_base64(const QString &text, const QString &key);

    // A fresh 2048-bit key pair (exponent 65537) as PKCS#1 PEM texts.
    static bool createRsaKey(QString &publicKey, QString &privateKey);

    // A non-zero isPublic reads a SubjectPublicKeyInfo key, zero a private key. The caller frees
    // the result with EVP_PKEY_free; null when no RSA key can be read.
    EVP_PKEY *createRSA(const char *key, int isPublic);

    // Returns the cipher length, -1 when encryption fails or out holds fewer than a modulus of
    // bytes, 0 when the key cannot be read.
    int public_encrypt(const unsigned char *data, int length, const char *key, unsigned char *out,
        int outCapacity);

    // Encrypts data block by block under the public key in the PEM file at path, followed by a
    // zero byte. Returns 0, -1 when an argument is missing or out is too small, -2 when the file
    // cannot be opened, -3 when it holds no public key, -4 when a block fails.
    int my_rsa_public_encrypt(const char *path, const unsigned char *data, int length,
        unsigned char *out, int outCapacity, int *outLength);

    void test();
};

} // namespace Viroz
