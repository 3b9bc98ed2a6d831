/*
 * Walks a packet's header once, in the constructor, and keeps only pointers into the caller's
 * bytes for the function name and the named values. isFunction() and value() answer from those
 * pointers. PacketShape::remember() takes the recorded offset and range from here to learn a
 * stream's layout.
 */
#include "tars/packetview.h"

#include <cstring>

namespace tars {

using namespace Quelt::protocol;

namespace {

// A text as the decoder reads it: its bytes up to the first zero byte.
bool sameText(const char *bytes, size_t n, QLatin1String name)
{
    const void *nul = std::memchr(bytes, 0, n);
    // The four bytes "ab\0c" compare as "ab", with n cut to 2.
    if (nul)
        n = size_t(static_cast<const char *>(nul) - bytes);
    return n == size_t(name.size()) && std::memcmp(bytes, name.data(), n) == 0;
}

// The body of a text field at tag: absent (FT_ZERO) reads as empty.
PacketView::Bytes textAt(BaseInputStream &is, uint16_t tag)
{
    if (is.skipToField(tag, FT_ZERO, FT_STRING, true) == FT_ZERO)
        return {};
    const size_t n = is.readLength();
    const char *bytes = is.buffer()->current();
    is.buffer()->advance(n);
    return { bytes, n };
}

} // namespace

PacketView::PacketView(const char *bytes, size_t n)
{
    // The fields of RequestPacket in their order, with the checks of its own read.
    BaseBufferR window(bytes, n);
    BaseInputStream is(&window);
    // The numbers are read only for their checks and then dropped; each type selects the wire
    // types accepted.
    int16_t version = 0;
    int8_t packetType = 0;
    int32_t messageType = 0;
    int32_t requestId = 0;
    int32_t timeout = 0;
    is.readField(1, version, true);
    is.readField(2, packetType, true);
    is.readField(3, messageType, true);
    is.readField(4, requestId, true);
    textAt(is, 5);
    m_function = textAt(is, 6);
    // Taken before the search for tag 7, so a field skipped on the way would start here;
    // PacketShape::remember() checks this byte for that reason.
    m_valuesField = size_t(is.buffer()->current() - bytes);
    is.skipToField(7, FT_BYTES, FT_NONE, true);
    const size_t valuesSize = is.readLength();
    m_values = { is.buffer()->current(), valuesSize };
    is.buffer()->advance(valuesSize);
    is.readField(8, timeout, true);
    is._skipFiledByType(is.skipToField(9, FT_MAP, FT_NONE, true));
    is._skipFiledByType(is.skipToField(10, FT_MAP, FT_NONE, true));
}

bool PacketView::isFunction(QLatin1String name) const
{
    // Null data means the field came as FT_ZERO, which matches only an empty name.
    return m_function.data ? sameText(m_function.data, m_function.size, name) : name.isEmpty();
}

PacketView::Bytes PacketView::value(QLatin1String name) const
{
    BaseBufferR window(m_values.data, m_values.size);
    BaseInputStream is(&window);
    is.skipToField(0, FT_MAP, FT_NONE, true);
    BaseInputStream::DepthGuard guard(is);
    const uint64_t count = is.readCount();
    // An empty map ends at its count, with no type byte to check.
    if (count == 0)
        return {};
    if (is.readTypeByte() != (FT_STRING << 4 | FT_STRING))
        detail::fail("BaseInputStream::read map:type mismactch");
    // Data stays null for an absent name, while a present empty value has a pointer and size 0.
    Bytes found;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t keySize = is.readLength();
        const char *key = is.buffer()->current();
        is.buffer()->advance(keySize);
        const size_t size = is.readLength();
        const char *bytes = is.buffer()->current();
        is.buffer()->advance(size);
        if (sameText(key, keySize, name))
            found = { bytes, size };
    }
    return found;
}

} // namespace tars
