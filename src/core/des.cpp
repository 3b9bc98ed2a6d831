/*
 * Encrypts and decrypts byte strings in 8-byte blocks with a 16-round Feistel network. Encrypt()
 * and Decrypt() first let CreateSubKey() derive sixteen 48-bit subkeys, then pass each block
 * through cryptBlock(), where both directions share the code and differ only in the order of the
 * subkeys. Inside, a block is an array with one bit per byte, which makes the permutations plain
 * table lookups. The transform steps return false and leave their output as it was when an input
 * size does not fit.
 */
#include "core/des.h"

#include "core/dessboxes.h"

namespace {

constexpr int DesBlockSize = 8;

// out[i] = in[table[i]] for every entry of the table.
template<size_t N>
QByteArray permuted(const QByteArray &in, const unsigned char (&table)[N])
{
    // A new array is built, so callers may assign the result back to the input. The input must
    // reach past the largest table entry; the callers check its size first.
    QByteArray out(static_cast<int>(N), '\0');
    for (size_t i = 0; i < N; ++i)
        out[int(i)] = in.at(table[i]);
    return out;
}

} // namespace

// Standard tables of FIPS 46-3, positions counted from 0.
// clang-format off
const unsigned char DES::PC1_Table[56] = {
    56, 48, 40, 32, 24, 16,  8,  0, 57, 49, 41, 33, 25, 17,
     9,  1, 58, 50, 42, 34, 26, 18, 10,  2, 59, 51, 43, 35,
    62, 54, 46, 38, 30, 22, 14,  6, 61, 53, 45, 37, 29, 21,
    13,  5, 60, 52, 44, 36, 28, 20, 12,  4, 27, 19, 11,  3};

const unsigned char DES::IP_Table[64] = {
    57, 49, 41, 33, 25, 17,  9,  1, 59, 51, 43, 35, 27, 19, 11,  3,
    61, 53, 45, 37, 29, 21, 13,  5, 63, 55, 47, 39, 31, 23, 15,  7,
    56, 48, 40, 32, 24, 16,  8,  0, 58, 50, 42, 34, 26, 18, 10,  2,
    60, 52, 44, 36, 28, 20, 12,  4, 62, 54, 46, 38, 30, 22, 14,  6};

const unsigned char DES::Expand_Table[48] = {
    31,  0,  1,  2,  3,  4,  3,  4,  5,  6,  7,  8,  7,  8,  9, 10,
    11, 12, 11, 12, 13, 14, 15, 16, 15, 16, 17, 18, 19, 20, 19, 20,
    21, 22, 23, 24, 23, 24, 25, 26, 27, 28, 27, 28, 29, 30, 31,  0};

const unsigned char DES::Permute_Table[32] = {
    15,  6, 19, 20, 28, 11, 27, 16,  0, 14, 22, 25,  4, 17, 30,  9,
     1,  7, 23, 13, 31, 26,  2,  8, 18, 12, 29,  5, 21, 10,  3, 24};

const unsigned char DES::IP_1_Table[64] = {
    39,  7, 47, 15, 55, 23, 63, 31, 38,  6, 46, 14, 54, 22, 62, 30,
    37,  5, 45, 13, 53, 21, 61, 29, 36,  4, 44, 12, 52, 20, 60, 28,
    35,  3, 43, 11, 51, 19, 59, 27, 34,  2, 42, 10, 50, 18, 58, 26,
    33,  1, 41,  9, 49, 17, 57, 25, 32,  0, 40,  8, 48, 16, 56, 24};

const unsigned char (&DES::SBox_Table)[8][4][16] = desSBoxes;

// The variant's own key schedule. Changing either table makes every stored cipher unreadable.
const unsigned char DES::Move_Table[16] = {
     1,  2,  3,  1,  2,  2,  1,  3,
     2,  1,  3,  2,  1,  2,  3,  1};

const unsigned char DES::PC2_Table[48] = {
     5, 28, 51, 18, 41,  8, 31, 54, 21, 44, 11, 34,  1, 24, 47, 14,
    37,  4, 27, 50, 17, 40,  7, 30, 53, 20, 43, 10, 33,  0, 23, 46,
    13, 36,  3, 26, 49, 16, 39,  6, 29, 52, 19, 42,  9, 32, 55, 22};
// clang-format on

QByteArray DES::Encrypt(const QByteArray &data, const QByteArray &key)
{
    if (data.isEmpty() || key.isEmpty())
        return {};
    SubKeys subKeys;
    CreateSubKey(key, subKeys);

    QByteArray result;
    result.reserve((data.size() + DesBlockSize - 1) / DesBlockSize * DesBlockSize);
    for (int offset = 0; offset < data.size(); offset += DesBlockSize) {
        QByteArray block = data.mid(offset, DesBlockSize);
        // Appends nothing to a full block: 13 bytes of data become 16, while 16 bytes stay 16 with
        // no extra padding block.
        block.append(DesBlockSize - block.size(), '\0');
        EncryptBlock(block, subKeys);
        result.append(block);
    }
    return result;
}

QByteArray DES::Decrypt(const QByteArray &cipher, const QByteArray &key)
{
    if (cipher.isEmpty() || key.isEmpty() || cipher.size() % DesBlockSize != 0)
        return {};
    SubKeys subKeys;
    CreateSubKey(key, subKeys);

    QByteArray result;
    result.reserve(cipher.size());
    for (int offset = 0; offset < cipher.size(); offset += DesBlockSize) {
        QByteArray block = cipher.mid(offset, DesBlockSize);
        DecryptBlock(block, subKeys);
        result.append(block);
    }
    return result;
}

bool DES::CreateSubKey(const QByteArray &key, SubKeys &subKeys)
{
    QByteArray keyBytes = key.left(DesBlockSize);
    keyBytes.append(DesBlockSize - keyBytes.size(), '\0');

    QByteArray keyBits;
    QByteArray cd;
    Char8ToBit64(keyBytes, keyBits);
    // Keeps 56 of the 64 key bits: with the low bit first, the table leaves out positions 7, 15
    // and so on up to 63, the top bit of each key byte.
    PC1_Transform(keyBits, cd);
    for (int round = 0; round < 16; ++round) {
        // The two 28-bit halves rotate separately, and the rotations add up from round to round:
        // after the first three rounds each half has moved 1 + 2 + 3 = 6 places.
        LeftCycle(cd, 0, 28, Move_Table[round]);
        LeftCycle(cd, 28, 56, Move_Table[round]);
        PC2_Transform(cd, subKeys[round]);
    }
    return true;
}

bool DES::EncryptBlock(QByteArray &block, const SubKeys &subKeys)
{
    return cryptBlock(block, subKeys, false);
}

bool DES::DecryptBlock(QByteArray &block, const SubKeys &subKeys)
{
    return cryptBlock(block, subKeys, true);
}

// Only the block's size is checked here, as the arrays derived from it have fixed lengths. The
// subkeys must come from CreateSubKey(), since the XOR step relies on their 48 bits.
bool DES::cryptBlock(QByteArray &block, const SubKeys &subKeys, bool decrypt)
{
    QByteArray bits;
    if (!Char8ToBit64(block, bits))
        return false;
    IP_Transform(bits);

    QByteArray left = bits.left(32);
    QByteArray right = bits.mid(32);
    QByteArray expanded;
    QByteArray substituted;
    for (int round = 0; round < 16; ++round) {
        Expand_Transform(right, expanded);
        XOR(expanded, subKeys[decrypt ? 15 - round : round], 48);
        SBox_Transform(expanded, substituted);
        Permute_Transform(substituted);
        XOR(left, substituted, 32);
        // Leaving out the swap after the last round hands over the halves in the crossed order
        // that the reverse pass has to start from, so the same loop serves both directions.
        if (round < 15)
            std::swap(left, right);
    }

    bits = left;
    bits.append(right);
    IP_1_Transform(bits);
    return Bit64ToChar8(bits, block);
}

bool DES::Char8ToBit64(const QByteArray &bytes, QByteArray &bits)
{
    if (bytes.size() != DesBlockSize)
        return false;
    bits.resize(64);
    // Bit i lies in byte i / 8 with weight 2^(i % 8): the value 5 in byte 1 sets bits 8 and 10.
    for (int i = 0; i < 64; ++i)
        bits[i] = char((static_cast<unsigned char>(bytes.at(i / 8)) >> (i % 8)) & 1);
    return true;
}

bool DES::Bit64ToChar8(const QByteArray &bits, QByteArray &bytes)
{
    if (bits.size() != 64)
        return false;
    // Clears the old content first, as the loop only sets bits; when cryptBlock() calls, this
    // array still holds the input block.
    bytes.fill('\0', DesBlockSize);
    for (int i = 0; i < 64; ++i) {
        if (bits.at(i))
            bytes[i / 8] = char(bytes.at(i / 8) | (1 << (i % 8)));
    }
    return true;
}

bool DES::IP_Transform(QByteArray &bits)
{
    if (bits.size() != 64)
        return false;
    bits = permuted(bits, IP_Table);
    return true;
}

bool DES::IP_1_Transform(QByteArray &bits)
{
    if (bits.size() != 64)
        return false;
    // Undoes IP_Transform(): the first entry, 39, fetches the bit that IP_Table moved there from
    // position 0.
    bits = permuted(bits, IP_1_Table);
    return true;
}

bool DES::Expand_Transform(const QByteArray &in, QByteArray &out)
{
    if (in.size() != 32)
        return false;
    out = permuted(in, Expand_Table);
    return true;
}

bool DES::SBox_Transform(const QByteArray &in, QByteArray &out)
{
    if (in.size() != 48)
        return false;
    out.resize(32);
    for (int box = 0; box < 8; ++box) {
        const char *b = in.constData() + 6 * box;
        // The two outer bits pick the row and the four inner ones the column: 1 0 1 1 0 0 gives
        // row 2 * 1 + 0 = 2 and column 4 + 2 = 6. With bits of 0 or 1 both stay within the 4 by 16
        // table.
        const int row = 2 * b[0] + b[5];
        const int column = 8 * b[1] + 4 * b[2] + 2 * b[3] + b[4];
        const int value = SBox_Table[box][row][column];
        for (int k = 0; k < 4; ++k)
            out[4 * box + k] = char((value >> (3 - k)) & 1);
    }
    return true;
}

bool DES::Permute_Transform(QByteArray &bits)
{
    if (bits.size() != 32)
        return false;
    bits = permuted(bits, Permute_Table);
    return true;
}

bool DES::XOR(QByteArray &first, const QByteArray &second, int count)
{
    if (count < 0 || first.size() < count || second.size() < count)
        return false;
    for (int i = 0; i < count; ++i)
        first[i] = char(first.at(i) ^ second.at(i));
    return true;
}

bool DES::LeftCycle(QByteArray &bits, int first, int end, int amount)
{
    if (first < 0 || first >= end || bits.size() < end || amount < 0)
        return false;
    const int length = end - first;
    // The copy is needed because the loop overwrites the range it reads from. With first 28, end
    // 56 and amount 3, bit 28 takes the old bit 31 and bit 53 the old bit 28.
    const QByteArray part = bits.mid(first, length);
    for (int i = 0; i < length; ++i)
        bits[first + i] = part.at((i + amount) % length);
    return true;
}

bool DES::PC1_Transform(const QByteArray &in, QByteArray &out)
{
    if (in.size() != 64)
        return false;
    out = permuted(in, PC1_Table);
    return true;
}

bool DES::PC2_Transform(const QByteArray &in, QByteArray &out)
{
    if (in.size() != 56)
        return false;
    // Takes 48 of the 56 rotated bits as one round's subkey; the input stays whole, since
    // CreateSubKey() rotates it further for the next round.
    out = permuted(in, PC2_Table);
    return true;
}
