#pragma once

#include "tars/basestream.h"

#include <QLatin1String>

namespace tars {

// A received packet read where it lies: the function name and the named values stay in the frame
// and the header's maps are only walked over. For a stream of pushes, where decoding the whole
// packet would copy its names and build its maps on every frame only for one value to be read.
// Together with value(), accepts and rejects the same packets as MapProtoLite::decode.
class PacketView
{
public:
    struct Bytes
    {
        const char *data = nullptr;
        size_t size = 0;
    };

    // Reads the packet's header in bytes[0, n), which must outlive the view. Throws
    // std::runtime_error on a malformed header.
    PacketView(const char *bytes, size_t n);

    // Whether the function name, as MapProtoLite would read it, is name.
    bool isFunction(QLatin1String name) const;
    // The bytes of the named value, as MapField::read would read them; none when it is absent
    // (the last one counts when a name comes twice). The named values are walked through whole,
    // as MapField reads them: throws std::runtime_error where MapProtoLite::decode would.
    Bytes value(QLatin1String name) const;

    // Where the field of the named values begins (its head), and their bytes.
    size_t valuesFieldOffset() const { return m_valuesField; }
    Bytes values() const { return m_values; }

private:
    Bytes m_function;
    size_t m_valuesField = 0;
    Bytes m_values;
};

} // namespace tars
