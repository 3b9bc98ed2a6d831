#include "tars/packetshape.h"

#include "tars/basestream.h"

#include <cstring>

namespace tars {

using namespace Quelt::protocol;

namespace {

// A length of at most five bytes at p, within end; false for anything longer or cut short.
bool readShortLength(const uint8_t *&p, const uint8_t *end, size_t &length)
{
    uint64_t value = 0;
    for (int i = 0; i < 5 && p + i < end; ++i) {
        value |= uint64_t(p[i] & 0x7F) << (7 * i);
        if (!(p[i] & 0x80)) {
            p += i + 1;
            length = size_t(value);
            return true;
        }
    }
    return false;
}

// bytes[0, n) into target, in the storage it has when that is large enough: a stream whose
// headers keep changing takes a new shape per packet.
void assign(QByteArray &target, const char *bytes, size_t n)
{
    target.resize(int(n));
    std::memcpy(target.data(), bytes, n);
}

} // namespace

void PacketShape::remember(const char *bytes, size_t n, const PacketView &view, QLatin1String name)
{
    // Only the one-byte head that follows the function's field: the values' field read where it
    // stands, with no field skipped on the way to it.
    const size_t head = view.valuesFieldOffset();
    if (head >= n || uint8_t(bytes[head]) != (1 << 4 | FT_BYTES) || name.size() >= 0x80
        || std::memchr(name.data(), 0, size_t(name.size())))
        return;
    const PacketView::Bytes values = view.values();
    const size_t tail = size_t(values.data - bytes) + values.size;
    assign(m_head, bytes, head + 1);
    assign(m_tail, bytes + tail, n - tail);
    assign(m_name, name.data(), size_t(name.size()));
}

bool PacketShape::find(const char *bytes, size_t n, PacketView::Bytes &value) const
{
    const size_t headSize = size_t(m_head.size());
    const size_t tailSize = size_t(m_tail.size());
    if (headSize == 0 || n < headSize + tailSize
        || std::memcmp(bytes, m_head.constData(), headSize) != 0)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes) + headSize;
    const auto *const end = reinterpret_cast<const uint8_t *>(bytes) + n;
    size_t valuesSize = 0;
    if (!readShortLength(p, end, valuesSize) || size_t(end - p) < tailSize
        || valuesSize != size_t(end - p) - tailSize
        || std::memcmp(p + valuesSize, m_tail.constData(), tailSize) != 0)
        return false;
    // The values: a map of one text key and one byte string, in their shortest heads.
    const uint8_t *const valuesEnd = p + valuesSize;
    const size_t nameSize = size_t(m_name.size());
    if (valuesSize < 4 + nameSize || p[0] != FT_MAP || p[1] != 1
        || p[2] != (FT_STRING << 4 | FT_STRING) || p[3] != nameSize
        || std::memcmp(p + 4, m_name.constData(), nameSize) != 0)
        return false;
    p += 4 + nameSize;
    size_t size = 0;
    if (!readShortLength(p, valuesEnd, size) || size != size_t(valuesEnd - p))
        return false;
    value = { reinterpret_cast<const char *>(p), size };
    return true;
}

} // namespace tars
