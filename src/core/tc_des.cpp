#include "core/tc_des.h"

#include "core/dessboxes.h"

#include <array>
#include <cstdint>

namespace tars {

namespace {

constexpr int BlockSize = 8;

// FIPS 46-3 tables, bit positions counted from 1 at the most significant bit.
// clang-format off
constexpr std::array<uint8_t, 64> initialPermutation = {
    58, 50, 42, 34, 26, 18, 10,  2, 60, 52, 44, 36, 28, 20, 12,  4,
    62, 54, 46, 38, 30, 22, 14,  6, 64, 56, 48, 40, 32, 24, 16,  8,
    57, 49, 41, 33, 25, 17,  9,  1, 59, 51, 43, 35, 27, 19, 11,  3,
    61, 53, 45, 37, 29, 21, 13,  5, 63, 55, 47, 39, 31, 23, 15,  7};

constexpr std::array<uint8_t, 64> finalPermutation = {
    40,  8, 48, 16, 56, 24, 64, 32, 39,  7, 47, 15, 55, 23, 63, 31,
    38,  6, 46, 14, 54, 22, 62, 30, 37,  5, 45, 13, 53, 21, 61, 29,
    36,  4, 44, 12, 52, 20, 60, 28, 35,  3, 43, 11, 51, 19, 59, 27,
    34,  2, 42, 10, 50, 18, 58, 26, 33,  1, 41,  9, 49, 17, 57, 25};

constexpr std::array<uint8_t, 32> roundPermutation = {
    16,  7, 20, 21, 29, 12, 28, 17,  1, 15, 23, 26,  5, 18, 31, 10,
     2,  8, 24, 14, 32, 27,  3,  9, 19, 13, 30,  6, 22, 11,  4, 25};

constexpr std::array<uint8_t, 56> permutedChoice1 = {
    57, 49, 41, 33, 25, 17,  9,  1, 58, 50, 42, 34, 26, 18,
    10,  2, 59, 51, 43, 35, 27, 19, 11,  3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15,  7, 62, 54, 46, 38, 30, 22,
    14,  6, 61, 53, 45, 37, 29, 21, 13,  5, 28, 20, 12,  4};

constexpr std::array<uint8_t, 48> permutedChoice2 = {
    14, 17, 11, 24,  1,  5,  3, 28, 15,  6, 21, 10, 23, 19, 12,  4,
    26,  8, 16,  7, 27, 20, 13,  2, 41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Left rotation of C and D reached after each round.
constexpr std::array<uint8_t, 16> totalRotations = {
     1,  2,  4,  6,  8, 10, 12, 14,
    15, 17, 19, 21, 23, 25, 27, 28};

// The eight S-boxes are shared with the program's own DES variant.
const auto &sBoxes = desSBoxes;
// clang-format on

// Selects table.size() bits of an inputBits-wide value, most significant output bit first.
template<size_t N>
constexpr uint64_t permute(uint64_t in, int inputBits, const std::array<uint8_t, N> &table)
{
    uint64_t out = 0;
    for (uint8_t position : table)
        out = (out << 1) | ((in >> (inputBits - position)) & 1);
    return out;
}

// S-box j combined with the round permutation: the round function is the OR of eight lookups.
using SpTables = std::array<std::array<uint32_t, 64>, 8>;

constexpr SpTables makeSpTables()
{
    SpTables tables {};
    for (int box = 0; box < 8; ++box) {
        for (int input = 0; input < 64; ++input) {
            const int row = ((input >> 4) & 2) | (input & 1);
            const int column = (input >> 1) & 0xf;
            const uint64_t nibble = uint64_t(sBoxes[box][row][column]) << (28 - 4 * box);
            tables[box][input] = uint32_t(permute(nibble, 32, roundPermutation));
        }
    }
    return tables;
}

constexpr SpTables spTables = makeSpTables();

constexpr uint32_t rotateLeft(uint32_t value, int amount)
{
    amount &= 31;
    return amount ? (value << amount) | (value >> (32 - amount)) : value;
}

constexpr uint32_t rotate28(uint32_t value, int amount)
{
    return ((value << amount) | (value >> (28 - amount))) & 0x0fffffff;
}

// The key block of triple DES: the key up to its first zero byte, at most 24 bytes, then zeros.
std::array<unsigned char, 24> tripleKey(const QByteArray &key)
{
    std::array<unsigned char, 24> block {};
    for (int i = 0; i < key.size() && i < int(block.size()) && key.at(i) != '\0'; ++i)
        block[i] = static_cast<unsigned char>(key.at(i));
    return block;
}

// The data followed by PKCS#5 padding of 1 to 8 bytes.
QByteArray padded(const char *data, size_t length)
{
    const int fill = BlockSize - int(length % BlockSize);
    QByteArray result(data, int(length));
    result.append(fill, char(fill));
    return result;
}

} // namespace

void TC_Des::scrunch(const unsigned char *bytes, quint32 *words)
{
    for (int word = 0; word < 2; ++word) {
        const unsigned char *p = bytes + 4 * word;
        words[word] = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    }
}

void TC_Des::unscrun(const quint32 *words, unsigned char *bytes)
{
    for (int i = 0; i < BlockSize; ++i)
        bytes[i] = static_cast<unsigned char>(words[i / 4] >> (24 - 8 * (i % 4)));
}

void TC_Des::deskey(const unsigned char *key, short mode, quint32 *schedule)
{
    quint32 words[2];
    scrunch(key, words);
    const uint64_t cd = permute(uint64_t(words[0]) << 32 | words[1], 64, permutedChoice1);
    const uint32_t c = uint32_t(cd >> 28);
    const uint32_t d = uint32_t(cd & 0x0fffffff);

    // Raw form: per round the 48-bit subkey split into its first and last 24 bits.
    quint32 raw[32];
    for (int round = 0; round < 16; ++round) {
        const int rotation = totalRotations[round];
        const uint64_t rotated = uint64_t(rotate28(c, rotation)) << 28 | rotate28(d, rotation);
        const uint64_t subkey = permute(rotated, 56, permutedChoice2);
        const int slot = mode == DE1 ? 15 - round : round;
        raw[2 * slot] = quint32(subkey >> 24);
        raw[2 * slot + 1] = quint32(subkey & 0xffffff);
    }
    cookey(raw, schedule);
}

void TC_Des::cookey(const quint32 *raw, quint32 *cooked)
{
    // Cooked form: the odd-numbered 6-bit groups of a subkey in the four byte lanes of the first
    // word, the even-numbered ones in the second, so each S-box input is one shift and mask.
    for (int round = 0; round < 16; ++round) {
        const uint64_t subkey = uint64_t(raw[2 * round]) << 24 | raw[2 * round + 1];
        quint32 odd = 0;
        quint32 even = 0;
        for (int group = 0; group < 8; ++group) {
            const quint32 bits = quint32(subkey >> (42 - 6 * group)) & 0x3f;
            quint32 &word = group % 2 ? even : odd;
            word |= bits << (24 - 8 * (group / 2));
        }
        cooked[2 * round] = odd;
        cooked[2 * round + 1] = even;
    }
}

void TC_Des::desfunc(quint32 *block, const quint32 *schedule)
{
    const uint64_t permuted = permute(uint64_t(block[0]) << 32 | block[1], 64, initialPermutation);
    uint32_t left = uint32_t(permuted >> 32);
    uint32_t right = uint32_t(permuted);

    for (int round = 0; round < 16; ++round) {
        const quint32 *subkey = schedule + 2 * round;
        uint32_t f = 0;
        for (int group = 0; group < 8; ++group) {
            // The expansion: group g (from 0) takes bits 4g to 4g+5 of R, wrapping around.
            const uint32_t expanded = rotateLeft(right, 4 * group + 5) & 0x3f;
            const uint32_t keyBits = (subkey[group % 2] >> (24 - 8 * (group / 2))) & 0x3f;
            f |= spTables[group][expanded ^ keyBits];
        }
        const uint32_t next = left ^ f;
        left = right;
        right = next;
    }

    const uint64_t output = permute(uint64_t(right) << 32 | left, 64, finalPermutation);
    block[0] = quint32(output >> 32);
    block[1] = quint32(output);
}

void TC_Des::des(const unsigned char *in, unsigned char *out, const quint32 *schedule)
{
    quint32 words[2];
    scrunch(in, words);
    desfunc(words, schedule);
    unscrun(words, out);
}

void TC_Des::des3key(
    const unsigned char *key, short mode, quint32 *first, quint32 *second, quint32 *third)
{
    const unsigned char *k1 = key;
    const unsigned char *k2 = key + BlockSize;
    const unsigned char *k3 = key + 2 * BlockSize;
    if (mode == DE1) {
        deskey(k3, DE1, first);
        deskey(k2, EN0, second);
        deskey(k1, DE1, third);
    } else {
        deskey(k1, EN0, first);
        deskey(k2, DE1, second);
        deskey(k3, EN0, third);
    }
}

void TC_Des::des3(const unsigned char *in, unsigned char *out, const quint32 *first,
    const quint32 *second, const quint32 *third)
{
    quint32 words[2];
    scrunch(in, words);
    desfunc(words, first);
    desfunc(words, second);
    desfunc(words, third);
    unscrun(words, out);
}

QByteArray TC_Des::encrypt(const QByteArray &key, const char *data, size_t length)
{
    if (key.size() < BlockSize || (!data && length > 0))
        return {};
    quint32 schedule[32];
    deskey(reinterpret_cast<const unsigned char *>(key.constData()), EN0, schedule);

    QByteArray result = padded(data, length);
    auto *bytes = reinterpret_cast<unsigned char *>(result.data());
    for (int offset = 0; offset < result.size(); offset += BlockSize)
        des(bytes + offset, bytes + offset, schedule);
    return result;
}

QByteArray TC_Des::decrypt(const QByteArray &key, const char *data, size_t length)
{
    if (key.size() < BlockSize || !data)
        return {};
    quint32 schedule[32];
    deskey(reinterpret_cast<const unsigned char *>(key.constData()), DE1, schedule);

    // Trailing bytes short of a block are ignored.
    QByteArray result(data, int(length - length % BlockSize));
    auto *bytes = reinterpret_cast<unsigned char *>(result.data());
    for (int offset = 0; offset < result.size(); offset += BlockSize)
        des(bytes + offset, bytes + offset, schedule);
    if (result.isEmpty())
        return result;

    const int fill = static_cast<unsigned char>(result.back());
    if (fill < 1 || fill > BlockSize || fill > result.size())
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
    if (!data && length > 0)
        return {};
    const std::array<unsigned char, 24> keyBlock = tripleKey(key);
    quint32 schedules[3][32];
    des3key(keyBlock.data(), EN0, schedules[0], schedules[1], schedules[2]);

    QByteArray result = padded(data, length);
    auto *bytes = reinterpret_cast<unsigned char *>(result.data());
    for (int offset = 0; offset < result.size(); offset += BlockSize)
        des3(bytes + offset, bytes + offset, schedules[0], schedules[1], schedules[2]);
    return result;
}

QByteArray TC_Des::decrypt3(const QByteArray &key, const char *data, size_t length)
{
    if (!data || length == 0 || length % BlockSize != 0)
        return {};
    const std::array<unsigned char, 24> keyBlock = tripleKey(key);
    quint32 schedules[3][32];
    des3key(keyBlock.data(), DE1, schedules[0], schedules[1], schedules[2]);

    QByteArray result(data, int(length));
    auto *bytes = reinterpret_cast<unsigned char *>(result.data());
    for (int offset = 0; offset < result.size(); offset += BlockSize)
        des3(bytes + offset, bytes + offset, schedules[0], schedules[1], schedules[2]);

    // A wrong key or a damaged cipher shows as invalid padding; report it instead of returning
    // garbage cut to an arbitrary length.
    const int fill = static_cast<unsigned char>(result.back());
    if (fill < 1 || fill > BlockSize)
        return {};
    for (int i = result.size() - fill; i < result.size(); ++i) {
        if (result.at(i) != char(fill))
            return {};
    }
    result.chop(fill);
    return result;
}

} // namespace tars
