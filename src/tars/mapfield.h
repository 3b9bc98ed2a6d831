#pragma once

#include "tars/basestream.h"
#include "tars/recordreset.h"

#include <QByteArray>

#include <memory>

namespace tars {

namespace deferral {

// Whether copying a value costs no more than a few reference counts: numbers, Qt's implicitly
// shared texts and containers, and records made only of those.
template<typename T, typename = void>
struct CheapToCopy : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T>>
{
};
template<>
struct CheapToCopy<QString> : std::true_type
{
};
template<>
struct CheapToCopy<QByteArray> : std::true_type
{
};
template<typename T>
struct CheapToCopy<QList<T>> : std::true_type
{
};
template<typename T>
struct CheapToCopy<QVector<T>> : std::true_type
{
};
template<typename K, typename V>
struct CheapToCopy<QMap<K, V>> : std::true_type
{
};

template<typename Tuple>
struct FieldsCheapToCopy;
template<typename... Spec>
struct FieldsCheapToCopy<std::tuple<Spec...>>
    : std::bool_constant<(CheapToCopy<typename Spec::Type>::value && ...)>
{
};
template<typename T>
struct CheapToCopy<T,
    std::enable_if_t<
        Quelt::protocol::isRecord<T> && !std::is_abstract_v<T> && std::is_copy_constructible_v<T>,
        std::void_t<decltype(T::fields())>>>
    : FieldsCheapToCopy<std::decay_t<decltype(T::fields())>>
{
};

// A named value kept as a copy and written out only when the packet is encoded, so that a large
// reply is written once, straight into warm memory, instead of into a fresh copy per packet.
class DeferredValue
{
public:
    virtual ~DeferredValue() = default;
    // Writes the value as the field at tag 0.
    virtual void writeTo(Quelt::protocol::BaseOutputStream &os) const = 0;
};

template<typename T>
class DeferredValueOf final : public DeferredValue
{
public:
    explicit DeferredValueOf(const T &value)
        : m_value(value)
    { }
    void writeTo(Quelt::protocol::BaseOutputStream &os) const override
    {
        os.writeField(0, m_value);
    }

private:
    const T m_value;
};

template<typename T>
constexpr bool isDeferred
    = !std::is_arithmetic_v<
          T> && !std::is_enum_v<T> && !std::is_same_v<T, QString> && CheapToCopy<T>::value;

} // namespace deferral

// The named values of one packet ("req", "rsp", ""): each value is one field at tag 0. A
// received value stays where it is in the frame until somebody reads it; a value to be sent is
// kept encoded, or (when copying it is cheap) as a copy that is encoded with the packet.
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
    // The same for the n bytes at offset in frame, whose values are then read from the frame
    // itself (which is kept alive by sharing) instead of from copies.
    void decode(const QByteArray &frame, size_t offset, size_t n);

    template<typename T>
    void write(const QString &name, const T &value)
    {
        if constexpr (deferral::isDeferred<T>) {
            entry(name) = Entry { {}, nullptr, 0,
                std::make_shared<const deferral::DeferredValueOf<T>>(value) };
        } else {
            scratch().writeField(0, value);
            store(name);
        }
    }
    void write(const QString &name, const char *bytes, unsigned int length);
    void write(const QString &name, const Quelt::protocol::Message &record);

    // Leaves value untouched when the name is absent or holds no bytes; throws
    // std::runtime_error when the stored bytes are not a value of value's kind.
    template<typename T>
    void read(const QString &name, T &value) const
    {
        const Bytes bytes = bytesOf(name);
        if (bytes.size == 0)
            return;
        Quelt::protocol::BaseInputStream is(bytes.data, bytes.size);
        is.readField(0, value, true);
    }
    void read(const QString &name, Quelt::protocol::Message &record) const;
    // Reads the record under name with the result read gives for a blank record (an absent name
    // leaves it blank), over the memory of the lists and texts it holds: a caller that keeps one
    // reply for decoding the next one into allocates nothing for rows it already had.
    template<typename R>
    void readReusing(const QString &name, R &record) const
    {
        using namespace Quelt::protocol;
        static const R blank {};
        const Bytes bytes = bytesOf(name);
        if (bytes.size == 0) {
            resetKeepingStorage(record, blank);
            return;
        }
        BaseBufferR window(bytes.data, bytes.size);
        BaseInputStream is(&window);
        is.skipToField(0, FT_MESSAGE_START, FT_NONE, true);
        BaseInputStream::DepthGuard guard(is);
        Quelt::protocol::readReusing(is, record);
        is.skipToStructEnd();
    }

    bool contains(const QString &name) const { return m_values.contains(name); }
    // Whether the name is there and holds bytes, without copying them.
    bool holdsBytes(const QString &name) const;
    // Every named value's bytes, copied.
    QMap<QString, std::string> values() const;

    // The named values' bytes laid out for copying into a frame. Values kept as copies are
    // written into a per-thread buffer, which stays valid until the thread encodes again.
    class Encoding
    {
    public:
        explicit Encoding(const MapField &fields);
        size_t size() const { return m_size; }
        void writeTo(char *out) const;

    private:
        struct Part
        {
            QByteArray name;
            const char *bytes; // null: at offset in the per-thread buffer
            size_t offset;
            size_t size;
        };
        std::vector<Part> m_parts;
        size_t m_size = 0;
    };

private:
    struct Entry
    {
        std::string bytes; // owned, unless view is set
        const char *view = nullptr; // inside m_frame
        size_t viewSize = 0;
        std::shared_ptr<const deferral::DeferredValue> deferred;
    };

    struct Bytes
    {
        const char *data;
        size_t size;
    };

    Entry &entry(const QString &name) { return m_values[name]; }
    // The bytes of the value under name, none when it is absent. A value kept as a copy is
    // written into a per-thread buffer, valid until the thread's next call.
    Bytes bytesOf(const QString &name) const;
    static Bytes bytesOf(const Entry &entry, Quelt::protocol::BaseOutputStream &os);

    // A per-thread scratch stream, reset and ready at tag 0. It keeps its capacity between
    // packets, so that encoding a large value does not regrow a buffer from 512 bytes each time.
    static Quelt::protocol::BaseOutputStream &scratch();
    // Moves what the scratch stream holds into the map under name.
    void store(const QString &name);
    void parse(const char *bytes, size_t n, bool views);

    QMap<QString, Entry> m_values;
    QByteArray m_frame;
};

} // namespace tars
