#pragma once

#include <QByteArray>

#include <array>

// The program's own DES variant for the saved logins: DES rounds over bit strings (one byte of
// value 0 or 1 per bit, least significant bit of each byte first), with its own key schedule and
// zero padding. Its ciphers are not those of standard DES; what it stored only it can read back.
class DES
{
public:
    using SubKeys = std::array<QByteArray, 16>;

    DES() = default;
    ~DES() = default;

    // Empty when data or key is empty. Only the first 8 key bytes count, a shorter key is
    // completed with zero bytes.
    QByteArray Encrypt(const QByteArray &data, const QByteArray &key);
    // The zero padding stays in the result. Empty when the cipher or key is empty or the cipher
    // is not a whole number of blocks.
    QByteArray Decrypt(const QByteArray &cipher, const QByteArray &key);

    bool CreateSubKey(const QByteArray &key, SubKeys &subKeys);
    bool EncryptBlock(QByteArray &block, const SubKeys &subKeys);
    bool DecryptBlock(QByteArray &block, const SubKeys &subKeys);

    bool Char8ToBit64(const QByteArray &bytes, QByteArray &bits);
    bool Bit64ToChar8(const QByteArray &bits, QByteArray &bytes);
    bool IP_Transform(QByteArray &bits);
    bool IP_1_Transform(QByteArray &bits);
    bool Expand_Transform(const QByteArray &in, QByteArray &out);
    bool SBox_Transform(const QByteArray &in, QByteArray &out);
    bool Permute_Transform(QByteArray &bits);
    bool XOR(QByteArray &first, const QByteArray &second, int count);
    bool LeftCycle(QByteArray &bits, int first, int end, int amount);
    bool PC1_Transform(const QByteArray &in, QByteArray &out);
    bool PC2_Transform(const QByteArray &in, QByteArray &out);

private:
    bool cryptBlock(QByteArray &block, const SubKeys &subKeys, bool decrypt);

    static const unsigned char PC1_Table[56];
    static const unsigned char Move_Table[16];
    static const unsigned char PC2_Table[48];
    static const unsigned char IP_Table[64];
    static const unsigned char Expand_Table[48];
    static const unsigned char Permute_Table[32];
    static const unsigned char IP_1_Table[64];
    static const unsigned char (&SBox_Table)[8][4][16];
};
