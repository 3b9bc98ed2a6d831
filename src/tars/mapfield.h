#pragma once

#include "tars/basestream.h"

namespace tars {

// The named values of one packet ("req", "rsp", ""): each value is one field at tag 0, kept as
// its encoded bytes until somebody reads it.
class MapField
{
public:
    MapField() = default;
    MapField(const MapField &) = delete;
    MapField &operator=(const MapField &) = delete;

    // The whole map as the bytes of one map field at tag 0.
    std::vector<char> encode(unsigned long &length) const;
    // The size of what encode returns, and the same bytes written into out, which must hold
    // that many.
    size_t encodedSize() const;
    void encodeInto(char *out) const;
    // Replaces the map with the one encoded in bytes; throws std::runtime_error when malformed.
    void decode(const std::vector<char> &bytes) { decode(bytes.data(), bytes.size()); }
    void decode(const char *bytes, size_t n);

    template<typename T>
    void write(const QString &name, const T &value)
    {
        scratch().writeField(0, value);
        store(name);
    }
    void write(const QString &name, const char *bytes, unsigned int length);
    void write(const QString &name, const Quelt::protocol::Message &record);

    // Leaves value untouched when the name is absent or holds no bytes; throws
    // std::runtime_error when the stored bytes are not a value of value's kind.
    template<typename T>
    void read(const QString &name, T &value) const
    {
        const auto it = m_values.constFind(name);
        if (it == m_values.constEnd() || it->empty())
            return;
        Quelt::protocol::BaseInputStream is(it->data(), it->size());
        is.readField(0, value, true);
    }
    void read(const QString &name, Quelt::protocol::Message &record) const;

    bool contains(const QString &name) const { return m_values.contains(name); }
    const QMap<QString, std::string> &values() const { return m_values; }

private:
    // A per-thread scratch stream, reset and ready at tag 0. It keeps its capacity between
    // packets, so that encoding a large value does not regrow a buffer from 512 bytes each time.
    static Quelt::protocol::BaseOutputStream &scratch();
    // Moves what the scratch stream holds into the map under name.
    void store(const QString &name);

    QMap<QString, std::string> m_values;
};

} // namespace tars
