#pragma once

// The tag codec: records are sequences of (head, payload) fields in ascending tag order.
// Header-only so that every record's write and read inline down to buffer appends.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Quelt::protocol {

enum FieldType : uint8_t {
    FT_ZERO = 0,
    FT_FALSE = 1,
    FT_TRUE = 2,
    FT_VARINT = 3,
    FT_FLOAT = 4,
    FT_DOUBLE = 5,
    FT_STRING = 6,
    FT_BYTES = 7,
    FT_LIST = 8,
    FT_RESERVED_9 = 9, // never written; skipped as a field without payload
    FT_MAP = 10,
    FT_MESSAGE_START = 11,
    FT_MESSAGE_STOP = 12,
};

// "Only one wire type is accepted" in skipToField, and "field absent" as its result.
constexpr uint8_t FT_NONE = 255;

// Bounds on what hostile data can make the decoder do. Real replies nest a handful of levels and
// carry at most tens of thousands of list elements.
constexpr int kMaxNestingDepth = 100;
constexpr uint64_t kMaxContainerElements = 1u << 20;

class BaseOutputStream;
class BaseInputStream;

// The base of every encoded record.
class Message
{
public:
    virtual ~Message() = default;
    // Writes the record's fields: no head of its own, no end marker.
    virtual void write(BaseOutputStream &os) const = 0;
    // Reads the record's fields in place; consumes no end marker.
    virtual void read(BaseInputStream &is) = 0;
};

namespace detail {

[[noreturn]] inline void fail(const char *text)
{
    throw std::runtime_error(text);
}

template<typename... Args>
[[noreturn]] void failf(const char *format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    throw std::runtime_error(text);
}

inline bool hasPayloadlessElements(uint8_t type)
{
    return type <= FT_TRUE || type == FT_RESERVED_9 || type >= FT_MESSAGE_STOP;
}

} // namespace detail

class BaseBuffer
{
public:
    BaseBuffer() = default;
    BaseBuffer(const BaseBuffer &) = delete;
    BaseBuffer &operator=(const BaseBuffer &) = delete;
    virtual ~BaseBuffer() = default;

    virtual size_t capacity() const = 0;
    virtual size_t size() const = 0;
    virtual size_t position() const = 0;
    virtual void reset() = 0;

    const char *data() const { return m_data; }

protected:
    char *m_data = nullptr;
    size_t m_position = 0;
    size_t m_length = 0;
    size_t m_spare = 0;
};

// Growable, owned storage. Always keeps at least one spare byte after the data.
class BaseBufferW final : public BaseBuffer
{
public:
    static constexpr size_t kInitialCapacity = 512;

    explicit BaseBufferW(size_t capacity = kInitialCapacity)
    {
        m_length = std::max<size_t>(capacity, 1);
        m_data = new char[m_length];
    }
    ~BaseBufferW() override { delete[] m_data; }

    size_t capacity() const override { return m_length; }
    size_t size() const override { return m_position; }
    size_t position() const override { return m_position; }
    void reset() override { m_position = 0; }

    // Makes room for n more bytes and returns where they go; the caller then calls commit(n).
    char *reserve(size_t n)
    {
        if (m_position + n >= m_length)
            grow(n);
        return m_data + m_position;
    }
    void commit(size_t n) { m_position += n; }

    void append(const void *bytes, size_t n)
    {
        if (n == 0)
            return;
        std::memcpy(reserve(n), bytes, n);
        m_position += n;
    }
    void appendByte(uint8_t byte)
    {
        *reserve(1) = char(byte);
        ++m_position;
    }

    // For writers that keep their own cursor: where the next byte goes, the last byte they may
    // write to without reserving again (one spare byte stays free), and handing the cursor back.
    char *writePointer() { return m_data + m_position; }
    char *writeLimit() { return m_data + m_length - 1; }
    void setWritePointer(char *p) { m_position = size_t(p - m_data); }

private:
    void grow(size_t n)
    {
        const size_t c = m_length;
        const size_t capacity = n <= c ? 2 * c : 2 * (c + n);
        char *storage = new char[capacity];
        std::memcpy(storage, m_data, m_position);
        delete[] m_data;
        m_data = storage;
        m_length = capacity;
    }
};

// A read window over bytes owned by someone else, which must outlive every read from it.
class BaseBufferR final : public BaseBuffer
{
public:
    BaseBufferR(const char *bytes, size_t n)
    {
        // Never written through: the pointer is only read.
        m_data = const_cast<char *>(bytes);
        m_length = n;
        m_spare = n;
    }

    size_t capacity() const override { return m_spare; }
    size_t size() const override { return m_length; }
    size_t position() const override { return m_position; }
    void reset() override { m_position = 0; }

    size_t remaining() const { return m_length - m_position; }
    const char *current() const { return m_data + m_position; }
    void seek(size_t position) { m_position = position; }
    void advance(size_t n) { m_position += n; }
};

// --- Field kinds -----------------------------------------------------------------------------
//
// Codec<T> says how one in-memory type goes on the wire: the wire type of its field, the types
// a reader accepts, the element type inside lists and maps, and how its payload is written and
// read. Supported: bool, every integer and enum width, float, double, QString, std::string, byte
// arrays (std::vector<char>, QByteArray), lists (QList, QVector, std::vector), maps (QMap,
// std::map) and records (anything derived from Message).
template<typename T, typename = void>
struct Codec;

template<typename T>
constexpr bool isRecord = std::is_base_of_v<Message, T>;

class BaseOutputStream
{
public:
    BaseOutputStream()
        : m_buffer(new BaseBufferW)
        , m_ownsBuffer(true)
    { }
    explicit BaseOutputStream(BaseBufferW *buffer)
        : m_buffer(buffer)
        , m_ownsBuffer(false)
    { }
    BaseOutputStream(const BaseOutputStream &) = delete;
    BaseOutputStream &operator=(const BaseOutputStream &) = delete;
    ~BaseOutputStream()
    {
        if (m_ownsBuffer)
            delete m_buffer;
    }

    BaseBufferW *buffer() const { return m_buffer; }
    uint16_t lastTag() const { return m_lastTag; }
    void setLastTag(uint16_t tag) { m_lastTag = tag; }

    void writeHead(uint16_t tag, uint8_t type)
    {
        uint8_t head[3];
        m_buffer->append(head, encodeHead(head, tag, type));
    }

    // value is already zig-zag (or 2 x v) encoded; 0 is a bare FT_ZERO head.
    void writeVarint(uint16_t tag, uint8_t type, uint64_t value)
    {
        uint8_t bytes[13];
        if (value == 0) {
            m_buffer->append(bytes, encodeHead(bytes, tag, FT_ZERO));
            return;
        }
        size_t n = encodeHead(bytes, tag, type);
        n += encodeVarint(bytes + n, value);
        m_buffer->append(bytes, n);
    }

    void writeFloat(uint16_t tag, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        uint8_t bytes[7];
        const size_t n = encodeHead(bytes, tag, FT_FLOAT);
        storeBigEndian(bytes + n, bits);
        m_buffer->append(bytes, n + 4);
    }

    void writeDouble(uint16_t tag, double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        uint8_t bytes[11];
        const size_t n = encodeHead(bytes, tag, FT_DOUBLE);
        storeBigEndian(bytes + n, bits);
        m_buffer->append(bytes, n + 8);
    }

    void writeRawVarint(uint64_t value)
    {
        uint8_t bytes[10];
        m_buffer->append(bytes, encodeVarint(bytes, value));
    }

    void writeStringBody(const std::string &text) { writeBytesBody(text.data(), text.size()); }

    void writeStringBody(const QString &text)
    {
        // Most texts on the wire are ASCII codes and numbers: narrow those straight into the
        // buffer instead of building a temporary UTF-8 copy.
        const auto *units = reinterpret_cast<const ushort *>(text.constData());
        const size_t n = size_t(text.size());
        ushort wide = 0;
        for (size_t i = 0; i < n; ++i)
            wide |= units[i];
        if (wide >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            writeBytesBody(utf8.constData(), size_t(utf8.size()));
            return;
        }
        writeRawVarint(n);
        if (n == 0)
            return;
        char *out = m_buffer->reserve(n);
        for (size_t i = 0; i < n; ++i)
            out[i] = char(units[i]);
        m_buffer->commit(n);
    }

    void writeBytesBody(const char *bytes, size_t n)
    {
        writeRawVarint(n);
        m_buffer->append(bytes, n);
    }
    void writeBytesBody(const std::vector<char> &bytes)
    {
        writeBytesBody(bytes.data(), bytes.size());
    }
    void writeBytesBody(const QByteArray &bytes)
    {
        writeBytesBody(bytes.constData(), size_t(bytes.size()));
    }

    template<typename List>
    void writeListField(uint16_t tag, const List &list)
    {
        writeHead(tag, FT_LIST);
        Codec<List>::writeBody(*this, list);
    }

    template<typename Map>
    void writeMapField(uint16_t tag, const Map &map)
    {
        writeHead(tag, FT_MAP);
        Codec<Map>::writeBody(*this, map);
    }

    void writeStructField(uint16_t tag, const Message &record)
    {
        writeHead(tag, FT_MESSAGE_START);
        record.write(*this);
        m_buffer->appendByte(FT_MESSAGE_STOP);
    }

    // Writes any supported value as the field at tag, with the wire type of its kind.
    template<typename T>
    void writeField(uint16_t tag, const T &value)
    {
        Codec<T>::writeField(*this, tag, value);
    }

private:
    size_t encodeHead(uint8_t *out, uint16_t tag, uint8_t type)
    {
        const uint16_t gap = uint16_t(tag - m_lastTag);
        m_lastTag = tag;
        if (gap < 15) {
            out[0] = uint8_t(gap << 4 | type);
            return 1;
        }
        out[0] = uint8_t(0xF0 | type);
        out[1] = uint8_t(tag >> 8);
        out[2] = uint8_t(tag);
        return 3;
    }

    static size_t encodeVarint(uint8_t *out, uint64_t value)
    {
        size_t n = 0;
        while (value >= 0x80) {
            out[n++] = uint8_t(value | 0x80);
            value >>= 7;
        }
        out[n++] = uint8_t(value);
        return n;
    }

    template<typename U>
    static void storeBigEndian(uint8_t *out, U value)
    {
        for (int i = int(sizeof(U)) - 1; i >= 0; --i) {
            out[i] = uint8_t(value);
            value >>= 8;
        }
    }

    BaseBufferW *m_buffer;
    bool m_ownsBuffer;
    uint16_t m_lastTag = 0;
};

class BaseInputStream
{
public:
    BaseInputStream() = default;
    explicit BaseInputStream(BaseBufferR *buffer)
        : m_buffer(buffer)
    { }
    // Owns a window over bytes that must outlive the stream.
    BaseInputStream(const char *bytes, size_t n)
        : m_buffer(new BaseBufferR(bytes, n))
        , m_ownsBuffer(true)
    { }
    BaseInputStream(const BaseInputStream &) = delete;
    BaseInputStream &operator=(const BaseInputStream &) = delete;
    ~BaseInputStream()
    {
        if (m_ownsBuffer)
            delete m_buffer;
    }

    BaseBufferR *buffer() const { return m_buffer; }
    void setBuffer(BaseBufferR *buffer)
    {
        if (m_ownsBuffer)
            delete m_buffer;
        m_buffer = buffer;
        m_ownsBuffer = false;
        m_lastTag = 0;
    }
    uint16_t lastTag() const { return m_lastTag; }
    void setLastTag(uint16_t tag) { m_lastTag = tag; }
    // How many nested records, lists and maps enclose the read position.
    int depth() const { return m_depth; }
    // Whether records are read over values kept from an earlier read: a field then takes its
    // blank value when absent, and lists, maps and hand-read records are emptied before they
    // are read, so that the result is that of reading into blank records.
    bool readsOver() const { return m_readsOver; }
    void setReadsOver(bool over) { m_readsOver = over; }

    // Finds the field with the wanted tag and returns its wire type, or FT_NONE when it is absent
    // and not required. Lower tags on the way are skipped.
    uint8_t skipToField(uint16_t tag, uint8_t typeA, uint8_t typeB, bool required)
    {
        while (m_buffer->remaining() > 0) {
            const uint8_t *p = reinterpret_cast<const uint8_t *>(m_buffer->current());
            const uint8_t type = p[0] & 0x0F;
            uint16_t found;
            size_t headSize = 1;
            if (p[0] >= 0xF0) {
                if (m_buffer->remaining() < 3)
                    detail::fail("BaseInputStream head beyond end of data");
                found = uint16_t(p[1] << 8 | p[2]);
                headSize = 3;
            } else {
                found = uint16_t(m_lastTag + (p[0] >> 4));
            }
            if (type == FT_MESSAGE_STOP || found > tag)
                break;
            m_buffer->advance(headSize);
            m_lastTag = found;
            if (found == tag) {
                if (type == typeA || type == typeB)
                    return type;
                detail::failf("BaseInputStream field type mismatch:%d %d %d %d", int(tag),
                    int(typeA), int(typeB), int(type));
            }
            _skipFiledByType(type);
        }
        if (required)
            detail::failf(
                "BaseInputStream field not found : %d %d %d", int(tag), int(typeA), int(typeB));
        return FT_NONE;
    }

    uint64_t readVarint()
    {
        const uint8_t *p = reinterpret_cast<const uint8_t *>(m_buffer->current());
        const size_t available = m_buffer->remaining();
        uint64_t value = 0;
        for (size_t i = 0; i < 10; ++i) {
            if (i == available)
                detail::fail("read Variable-length Buffer overflow");
            value |= uint64_t(p[i] & 0x7F) << (7 * i);
            if (!(p[i] & 0x80)) {
                m_buffer->advance(i + 1);
                return value;
            }
        }
        detail::fail("Variable-length int over 10 bytes");
    }

    float readFloatBody()
    {
        const uint32_t bits = uint32_t(loadBigEndian(4));
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    double readDoubleBody()
    {
        const uint64_t bits = loadBigEndian(8);
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }

    QString readStringBody()
    {
        QString text;
        readStringBody(text);
        return text;
    }

    // Reads a text payload into text, reusing its storage where it can.
    void readStringBody(QString &text)
    {
        const size_t n = readLength();
        const char *bytes = m_buffer->current();
        m_buffer->advance(n);
        assignText(text, bytes, n);
    }

    // The text in bytes[0..n), up to its first zero byte. Empty texts allocate nothing, ASCII
    // (most codes, names and numbers) is widened without going through a decoder, and a short
    // text that keeps coming back (an industry or a concept repeated across the rows of a list)
    // is shared instead of decoded and allocated again.
    void assignText(QString &text, const char *bytes, size_t n)
    {
        const auto *in = reinterpret_cast<const uint8_t *>(bytes);
        size_t used = n;
        uint8_t high = 0;
        if (n <= 64) {
            // One pass finds both the end and whether it is all ASCII, a word at a time while
            // no word holds a zero byte (codes and names mostly fill one or two).
            constexpr uint64_t kOnes = 0x0101010101010101ull;
            constexpr uint64_t kHighs = 0x8080808080808080ull;
            size_t i = 0;
            uint64_t words = 0;
            for (; i + 8 <= n; i += 8) {
                uint64_t word;
                std::memcpy(&word, in + i, 8);
                if ((word - kOnes) & ~word & kHighs)
                    break;
                words |= word;
            }
            high = (words & kHighs) ? 0x80 : 0;
            for (; i < n; ++i) {
                if (in[i] == 0) {
                    used = i;
                    break;
                }
                high |= in[i];
            }
        } else {
            const void *nul = std::memchr(bytes, 0, n);
            if (nul)
                used = size_t(static_cast<const char *>(nul) - bytes);
            for (size_t i = 0; i < used; ++i)
                high |= in[i];
        }
        if (used == 0) {
            // Rows mostly read into blank texts: leave those alone rather than swap in another
            // blank and destroy the old one.
            text.clear();
            return;
        }
        // A text read over one it holds (a kept reply's row) is compared before it is written and
        // mostly stays as it is: the recent texts would only replace it with an equal one.
        if (used > RecentText::kMaxBytes || !text.isEmpty()) {
            decodeText(text, in, used, high >= 0x80);
            return;
        }
        // A short message seldom repeats a text: the table is only worth its set-up once a
        // stream has read a few texts into blank ones.
        if (!m_recentTexts) {
            if (++m_blankTextReads < kTextsBeforeRecent) {
                decodeText(text, in, used, high >= 0x80);
                return;
            }
            m_recentTexts.reset(new RecentText[kRecentTexts]);
        }
        // Each text has two slots side by side, so that two texts that keep coming back and
        // meet in one slot do not keep replacing each other.
        const size_t slot = recentSlot(in, used);
        RecentText &recent = m_recentTexts[slot];
        RecentText &other = m_recentTexts[slot ^ 1];
        RecentText *hit = nullptr;
        if (recent.size == used && sameShortBytes(recent.bytes, in, used))
            hit = &recent;
        else if (other.size == used && sameShortBytes(other.bytes, in, used))
            hit = &other;
        if (hit) {
            // text is blank here: taking a reference and swapping stays inline, where an
            // assignment is a call into the library for every repeated text.
            QString shared(hit->text);
            text.swap(shared);
            return;
        }
        decodeText(text, in, used, high >= 0x80);
        // Most texts of a list are its own (codes, names): keeping each would cost two atomic
        // reference counts for nothing. A text is kept only once it came twice running.
        if (recent.candidateSize == used && sameShortBytes(recent.candidate, in, used)) {
            RecentText &keep = recent.size != 0 && other.size == 0 ? other : recent;
            keep.size = uint8_t(used);
            std::memcpy(keep.bytes, in, used);
            keep.text = text;
            recent.candidateSize = 0;
        } else {
            recent.candidateSize = uint8_t(used);
            std::memcpy(recent.candidate, in, used);
        }
    }

    void readBytesBody(std::string &target) { readBytesInto(target); }
    void readBytesBody(std::vector<char> &target) { readBytesInto(target); }
    void readBytesBody(QByteArray &target)
    {
        const size_t n = readLength();
        target = QByteArray(m_buffer->current(), int(n));
        m_buffer->advance(n);
    }

    template<typename List>
    void readListBody(List &target)
    {
        Codec<List>::readBody(*this, target);
    }

    template<typename Map>
    void readMapBody(Map &target)
    {
        Codec<Map>::readBody(*this, target);
    }

    // Reads any supported value as the field at tag into value; an absent optional field
    // leaves value as it is.
    template<typename T>
    void readField(uint16_t tag, T &value, bool required)
    {
        const uint8_t type = skipToField(tag, Codec<T>::kAcceptA, Codec<T>::kAcceptB, required);
        if (type != FT_NONE)
            Codec<T>::readPayload(*this, type, value);
    }

    // Consumes the rest of the current nested record, up to and including its end marker.
    void skipToStructEnd()
    {
        // Usually the end marker is all there is left.
        if (m_depth < kMaxNestingDepth && m_buffer->remaining() > 0
            && uint8_t(*m_buffer->current()) == FT_MESSAGE_STOP) {
            m_buffer->advance(1);
            return;
        }
        DepthGuard guard(*this);
        for (;;) {
            if (m_buffer->remaining() == 0)
                detail::fail("BaseInputStream Find Filed (FT_MESSAGE_STOP) Fault");
            const uint8_t head = uint8_t(*m_buffer->current());
            const size_t headSize = head >= 0xF0 ? 3 : 1;
            need(headSize);
            m_buffer->advance(headSize);
            const uint8_t type = head & 0x0F;
            if (type == FT_MESSAGE_STOP)
                return;
            _skipFiledByType(type);
        }
    }

    // Consumes one payload of the given wire type.
    void _skipFiledByType(uint8_t type)
    {
        switch (type) {
        case FT_ZERO:
        case FT_FALSE:
        case FT_TRUE:
        case FT_RESERVED_9:
        case FT_MESSAGE_STOP:
            return;
        case FT_VARINT:
            readVarint();
            return;
        case FT_FLOAT:
            skipBytes(4);
            return;
        case FT_DOUBLE:
            skipBytes(8);
            return;
        case FT_STRING:
        case FT_BYTES:
            skipBytes(readLength());
            return;
        case FT_LIST: {
            DepthGuard guard(*this);
            const uint64_t count = readCount();
            if (count == 0)
                return;
            const uint8_t elementType = readTypeByte();
            if (detail::hasPayloadlessElements(elementType))
                detail::failf("BaseInputStream invalid list element type %d", int(elementType));
            for (uint64_t i = 0; i < count; ++i)
                skipElement(elementType);
            return;
        }
        case FT_MAP: {
            DepthGuard guard(*this);
            const uint64_t count = readCount();
            if (count == 0)
                return;
            const uint8_t kv = readTypeByte();
            if (detail::hasPayloadlessElements(kv >> 4)
                || detail::hasPayloadlessElements(kv & 0x0F))
                detail::failf("BaseInputStream invalid map element types %d", int(kv));
            for (uint64_t i = 0; i < count; ++i) {
                skipElement(kv >> 4);
                skipElement(kv & 0x0F);
            }
            return;
        }
        case FT_MESSAGE_START:
            skipToStructEnd();
            return;
        default:
            detail::failf("BaseInputStream invalid wire type %d", int(type));
        }
    }

    // --- Helpers for Codec<T>; not part of the wire contract -----------------------------

    // A varint length that the remaining data must be able to hold.
    size_t readLength()
    {
        const uint64_t n = readVarint();
        if (n > m_buffer->remaining())
            detail::fail("BaseInputStream length beyond end of data");
        return size_t(n);
    }

    // An element count; every element takes at least one byte, so the remaining data bounds it.
    uint64_t readCount()
    {
        const uint64_t n = readVarint();
        if (n > m_buffer->remaining() || n > kMaxContainerElements)
            detail::fail("BaseInputStream element count beyond end of data");
        return n;
    }

    uint8_t readTypeByte()
    {
        need(1);
        const uint8_t byte = uint8_t(*m_buffer->current());
        m_buffer->advance(1);
        return byte;
    }

    void skipBytes(size_t n)
    {
        need(n);
        m_buffer->advance(n);
    }

    size_t remaining() const { return m_buffer->remaining(); }

    // Counts one level of nesting for as long as it lives; too deep a level fails.
    class DepthGuard
    {
    public:
        explicit DepthGuard(BaseInputStream &is)
            : m_is(is)
        {
            if (++m_is.m_depth > kMaxNestingDepth) {
                --m_is.m_depth;
                detail::fail("BaseInputStream nesting too deep");
            }
        }
        ~DepthGuard() { --m_is.m_depth; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;

    private:
        BaseInputStream &m_is;
    };

private:
    void need(size_t n) const
    {
        if (n > m_buffer->remaining())
            detail::fail("BaseInputStream read beyond end of data");
    }

    uint64_t loadBigEndian(size_t n)
    {
        need(n);
        const uint8_t *p = reinterpret_cast<const uint8_t *>(m_buffer->current());
        uint64_t value = 0;
        for (size_t i = 0; i < n; ++i)
            value = value << 8 | p[i];
        m_buffer->advance(n);
        return value;
    }

    template<typename Target>
    void readBytesInto(Target &target)
    {
        const size_t n = readLength();
        target.assign(m_buffer->current(), m_buffer->current() + n);
        m_buffer->advance(n);
    }

    void skipElement(uint8_t type)
    {
        if (type == FT_MESSAGE_START)
            skipToStructEnd();
        else
            _skipFiledByType(type);
    }

    static void decodeText(QString &text, const uint8_t *in, size_t used, bool utf8)
    {
        if (utf8) {
            ushort units[kShortUtf8Bytes];
            const size_t n = used <= kShortUtf8Bytes ? decodeShortUtf8(units, in, used) : 0;
            if (n == 0) {
                text = QString::fromUtf8(reinterpret_cast<const char *>(in), int(used));
                return;
            }
            // A text read over one it already holds, mostly the same, stays as it is: one still
            // shared with a model is then neither copied nor replaced.
            if (!sameUnits(text, units, n))
                std::memcpy(textStorage(text, n), units, n * sizeof(ushort));
            return;
        }
        if (sameUnits(text, in, used))
            return;
        ushort *out = textStorage(text, used);
        for (size_t i = 0; i < used; ++i)
            out[i] = in[i];
    }

    // Whether text holds exactly the units in[0..n), bytes standing for Latin-1 units.
    template<typename Unit>
    static bool sameUnits(const QString &text, const Unit *in, size_t n)
    {
        if (size_t(text.size()) != n)
            return false;
        const auto *units = reinterpret_cast<const ushort *>(text.constData());
        ushort diff = 0;
        for (size_t i = 0; i < n; ++i)
            diff |= ushort(units[i] ^ in[i]);
        return diff == 0;
    }

    // text resized to n units, in the storage it owns alone when that is large enough.
    static ushort *textStorage(QString &text, size_t n)
    {
        // What resize does for storage owned alone and large enough, without the call: texts read
        // over rows kept from an earlier reply mostly fit the storage they have.
        QString::DataPtr d = text.data_ptr();
        if (!d->ref.isShared() && n < d->alloc) {
            d->size = int(n);
            d->data()[n] = 0;
            return reinterpret_cast<ushort *>(d->data());
        }
        // A new text's block (header, units, terminating zero), laid out as Qt 5 lays it out and
        // taken from malloc, which Qt frees it with. Built through Qt's allocator, each new text
        // of a fresh list took three calls around its malloc.
        static_assert(QT_VERSION_MAJOR == 5, "the block layout of Qt 5's texts");
        auto *block = static_cast<QStringData *>(
            std::malloc(sizeof(QStringData) + (n + 1) * sizeof(ushort)));
        if (!block)
            throw std::bad_alloc();
        block->ref.initializeOwned();
        block->size = int(n);
        block->alloc = uint(n + 1);
        block->capacityReserved = 0;
        block->offset = sizeof(QStringData);
        auto *units = reinterpret_cast<ushort *>(block->data());
        units[n] = 0;
        QString fresh(QStringDataPtr { block });
        text.swap(fresh);
        return units;
    }

    // Names, industries and concepts are a few Chinese characters: three-byte sequences that a
    // general decoder takes a call and a scratch buffer for. Decodes in[0..n) into out when it
    // is well-formed UTF-8 of ordinary characters of the Basic Multilingual Plane and returns the
    // number of units; 0 for anything else (malformed or overlong sequences, surrogates,
    // characters beyond the plane, byte-order marks and non-characters), which the general
    // decoder then handles, so the result is always the one it gives.
    static constexpr size_t kShortUtf8Bytes = 64;
    static size_t decodeShortUtf8(ushort *out, const uint8_t *in, size_t n)
    {
        size_t units = 0;
        size_t i = 0;
        while (i < n) {
            const uint8_t b = in[i];
            uint32_t c;
            if (b < 0x80) {
                c = b;
                i += 1;
            } else if (b >= 0xC2 && b <= 0xDF) {
                if (n - i < 2 || (in[i + 1] & 0xC0) != 0x80)
                    return 0;
                c = uint32_t(b & 0x1F) << 6 | (in[i + 1] & 0x3F);
                i += 2;
            } else if (b >= 0xE0 && b <= 0xEF) {
                if (n - i < 3 || (in[i + 1] & 0xC0) != 0x80 || (in[i + 2] & 0xC0) != 0x80)
                    return 0;
                c = uint32_t(b & 0x0F) << 12 | uint32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
                if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF
                    || (c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xFFFE)
                    return 0;
                i += 3;
            } else {
                return 0;
            }
            out[units++] = ushort(c);
        }
        return units;
    }

    // Whether a[0..n) and b[0..n) are the same bytes; for the few bytes of a recent text, a word
    // at a time rather than through a library call.
    static bool sameShortBytes(const char *a, const uint8_t *b, size_t n)
    {
        const auto word = [](const void *p) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            return w;
        };
        const auto half = [](const void *p) {
            uint32_t w;
            std::memcpy(&w, p, 4);
            return w;
        };
        if (n >= 8) {
            uint64_t diff = word(a + n - 8) ^ word(b + n - 8);
            for (size_t i = 0; i + 8 <= n; i += 8)
                diff |= word(a + i) ^ word(b + i);
            return diff == 0;
        }
        if (n >= 4)
            return (half(a) ^ half(b)) == 0 && (half(a + n - 4) ^ half(b + n - 4)) == 0;
        for (size_t i = 0; i < n; ++i) {
            if (uint8_t(a[i]) != b[i])
                return false;
        }
        return true;
    }

    // The slot of the recent text in[0..n), 1 <= n <= RecentText::kMaxBytes: a hash of its
    // first, middle and last bytes (all of them up to 24 bytes) and its length, so that the few
    // texts of a list that repeat seldom meet in one slot.
    static size_t recentSlot(const uint8_t *in, size_t n)
    {
        uint64_t head = 0;
        uint64_t tail = 0;
        if (n >= 8) {
            std::memcpy(&head, in, 8);
            std::memcpy(&tail, in + n - 8, 8);
            if (n > 16) {
                uint64_t middle;
                std::memcpy(&middle, in + n / 2 - 4, 8);
                tail ^= middle * 0xFF51AFD7ED558CCDull;
            }
        } else if (n >= 4) {
            uint32_t a;
            uint32_t b;
            std::memcpy(&a, in, 4);
            std::memcpy(&b, in + n - 4, 4);
            head = a;
            tail = b;
        } else {
            head = uint64_t(in[0]) | uint64_t(in[n / 2]) << 8 | uint64_t(in[n - 1]) << 16;
        }
        const uint64_t h = ((head * 0x9E3779B97F4A7C15ull) ^ tail ^ n) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h >> (64 - kRecentTextBits));
    }

    struct RecentText
    {
        static constexpr size_t kMaxBytes = 31;
        QString text; // the text of bytes, shared by every read of them
        uint8_t size = 0;
        char bytes[kMaxBytes];
        // The last text met here that is not kept: kept when it comes again next.
        uint8_t candidateSize = 0;
        char candidate[kMaxBytes];
    };
    // Room for the industries, concepts and other repeated texts of a long list, with few of
    // them meeting in one slot; allocated by the streams that read enough texts to use it.
    static constexpr int kRecentTextBits = 7;
    static constexpr size_t kRecentTexts = size_t(1) << kRecentTextBits;
    static constexpr int kTextsBeforeRecent = 16;

    BaseBufferR *m_buffer = nullptr;
    bool m_ownsBuffer = false;
    uint16_t m_lastTag = 0;
    int m_depth = 0;
    bool m_readsOver = false;
    int m_blankTextReads = 0;
    std::unique_ptr<RecentText[]> m_recentTexts;
};

// --- Codec specialisations -------------------------------------------------------------------

template<>
struct Codec<bool>
{
    static constexpr uint8_t kAcceptA = FT_TRUE;
    static constexpr uint8_t kAcceptB = FT_FALSE;
    static void writeField(BaseOutputStream &os, uint16_t tag, bool value)
    {
        os.writeHead(tag, value ? FT_TRUE : FT_FALSE);
    }
    static void readPayload(BaseInputStream &, uint8_t type, bool &value)
    {
        value = type == FT_TRUE;
    }
    static bool isEmpty(bool value) { return !value; }
};

// Integers and enums: signed widths zig-zag, narrow unsigned ones go as 2 x v.
template<typename T>
struct Codec<T,
    std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>>
{
    static constexpr uint8_t kElementType = FT_VARINT;
    static constexpr uint8_t kAcceptA = FT_ZERO;
    static constexpr uint8_t kAcceptB = FT_VARINT;

    static uint64_t encode(T value)
    {
        using U
            = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::common_type<T>>;
        using I = typename U::type;
        const I v = I(value);
        if constexpr (sizeof(I) == 8) {
            const int64_t s = int64_t(v);
            return (uint64_t(s) << 1) ^ uint64_t(s >> 63);
        } else if constexpr (std::is_signed_v<I>) {
            const int32_t s = int32_t(v);
            return uint32_t((uint32_t(s) << 1) ^ uint32_t(s >> 31));
        } else {
            return uint64_t(v) * 2;
        }
    }
    static T decode(uint64_t u)
    {
        const uint64_t v = (u >> 1) ^ (~(u & 1) + 1);
        using U
            = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::common_type<T>>;
        return T(typename U::type(v));
    }

    static void writeField(BaseOutputStream &os, uint16_t tag, T value)
    {
        os.writeVarint(tag, FT_VARINT, encode(value));
    }
    static void readPayload(BaseInputStream &is, uint8_t type, T &value)
    {
        value = type == FT_ZERO ? T(0) : decode(is.readVarint());
    }
    static void writeBody(BaseOutputStream &os, T value) { os.writeRawVarint(encode(value)); }
    static void readBody(BaseInputStream &is, T &value) { value = decode(is.readVarint()); }
    static bool isEmpty(T value) { return value == T(0); }
};

template<>
struct Codec<float>
{
    static constexpr uint8_t kElementType = FT_FLOAT;
    static constexpr uint8_t kAcceptA = FT_FLOAT;
    static constexpr uint8_t kAcceptB = FT_NONE;
    static void writeField(BaseOutputStream &os, uint16_t tag, float v) { os.writeFloat(tag, v); }
    static void readPayload(BaseInputStream &is, uint8_t, float &v) { v = is.readFloatBody(); }
    static void writeBody(BaseOutputStream &os, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        const uint8_t bytes[4]
            = { uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits) };
        os.buffer()->append(bytes, 4);
    }
    static void readBody(BaseInputStream &is, float &v) { v = is.readFloatBody(); }
    static bool isEmpty(float v) { return v == 0.0f; }
};

template<>
struct Codec<double>
{
    static constexpr uint8_t kElementType = FT_DOUBLE;
    static constexpr uint8_t kAcceptA = FT_DOUBLE;
    static constexpr uint8_t kAcceptB = FT_NONE;
    static void writeField(BaseOutputStream &os, uint16_t tag, double v) { os.writeDouble(tag, v); }
    static void readPayload(BaseInputStream &is, uint8_t, double &v) { v = is.readDoubleBody(); }
    static void writeBody(BaseOutputStream &os, double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        uint8_t bytes[8];
        for (int i = 7; i >= 0; --i, bits >>= 8)
            bytes[i] = uint8_t(bits);
        os.buffer()->append(bytes, 8);
    }
    static void readBody(BaseInputStream &is, double &v) { v = is.readDoubleBody(); }
    static bool isEmpty(double v) { return v == 0.0; }
};

// Texts: written as FT_STRING even when empty; FT_ZERO reads as an empty text.
template<typename Text>
struct TextCodec
{
    static constexpr uint8_t kElementType = FT_STRING;
    static constexpr uint8_t kAcceptA = FT_ZERO;
    static constexpr uint8_t kAcceptB = FT_STRING;
    static void writeField(BaseOutputStream &os, uint16_t tag, const Text &v)
    {
        os.writeHead(tag, FT_STRING);
        os.writeStringBody(v);
    }
    static void readPayload(BaseInputStream &is, uint8_t type, Text &v)
    {
        if (type == FT_ZERO)
            v.clear();
        else
            readBody(is, v);
    }
    static void writeBody(BaseOutputStream &os, const Text &v) { os.writeStringBody(v); }
    static void readBody(BaseInputStream &is, Text &v)
    {
        if constexpr (std::is_same_v<Text, QString>)
            is.readStringBody(v);
        else
            is.readBytesBody(v);
    }
    static bool isEmpty(const Text &v) { return v.empty(); }
};

template<>
struct Codec<QString> : TextCodec<QString>
{
    static bool isEmpty(const QString &v) { return v.isEmpty(); }
};
template<>
struct Codec<std::string> : TextCodec<std::string>
{
};

template<typename Bytes>
struct BytesCodec
{
    static constexpr uint8_t kElementType = FT_BYTES;
    static constexpr uint8_t kAcceptA = FT_BYTES;
    static constexpr uint8_t kAcceptB = FT_NONE;
    static void writeField(BaseOutputStream &os, uint16_t tag, const Bytes &v)
    {
        os.writeHead(tag, FT_BYTES);
        os.writeBytesBody(v);
    }
    static void readPayload(BaseInputStream &is, uint8_t, Bytes &v) { is.readBytesBody(v); }
    static void writeBody(BaseOutputStream &os, const Bytes &v) { os.writeBytesBody(v); }
    static void readBody(BaseInputStream &is, Bytes &v) { is.readBytesBody(v); }
    static bool isEmpty(const Bytes &v) { return v.size() == 0; }
};

template<>
struct Codec<std::vector<char>> : BytesCodec<std::vector<char>>
{
};
template<>
struct Codec<QByteArray> : BytesCodec<QByteArray>
{
};

template<typename List, typename T>
struct ListCodec
{
    static constexpr uint8_t kElementType = FT_LIST;
    static constexpr uint8_t kAcceptA = FT_LIST;
    static constexpr uint8_t kAcceptB = FT_NONE;

    static void writeField(BaseOutputStream &os, uint16_t tag, const List &v)
    {
        os.writeHead(tag, FT_LIST);
        writeBody(os, v);
    }
    static void readPayload(BaseInputStream &is, uint8_t, List &v) { readBody(is, v); }

    static void writeBody(BaseOutputStream &os, const List &list)
    {
        const size_t count = size_t(list.size());
        os.writeRawVarint(count);
        if (count == 0)
            return;
        os.buffer()->appendByte(Codec<T>::kElementType);
        for (const T &element : list)
            Codec<T>::writeBody(os, element);
    }

    // Appends to what the list holds.
    static void readBody(BaseInputStream &is, List &list)
    {
        BaseInputStream::DepthGuard guard(is);
        appendElements(is, list, readCountAndType(is));
    }

    // The element count of a list body, with its element type checked when there are any.
    static uint64_t readCountAndType(BaseInputStream &is)
    {
        const uint64_t count = is.readCount();
        if (count != 0 && is.readTypeByte() != Codec<T>::kElementType)
            detail::fail("type mismatch11111");
        return count;
    }

    // Reads count elements onto the end of the list.
    static void appendElements(BaseInputStream &is, List &list, uint64_t count)
    {
        if (count == 0)
            return;
        // Reserve only what the data itself could plausibly fill.
        const bool plausible = count * sizeof(T) <= 16 * is.remaining() + 4096;
        if constexpr (!std::is_same_v<List, QList<T>> && !std::is_same_v<T, bool>) {
            // Every element takes at least a byte: a count the data can hold grows the list
            // once, its elements built in place, instead of a growth step per element.
            if (plausible && count <= is.remaining()) {
                appendAll(is, list, size_t(count));
                return;
            }
        }
        if (plausible)
            list.reserve(decltype(list.size())(list.size() + count));
        for (uint64_t i = 0; i < count; ++i) {
            // Read in place: a temporary would be copied into the list (Qt 5's lists cannot
            // move in). An element that fails half-read is taken out again.
            T &element = appendDefault(list);
            try {
                Codec<T>::readBody(is, element);
            } catch (...) {
                list.pop_back();
                throw;
            }
        }
    }
    static void appendAll(BaseInputStream &is, List &list, size_t count)
    {
        using Size = decltype(list.size());
        const Size start = list.size();
        list.resize(start + Size(count));
        T *elements = list.data() + start;
        size_t done = 0;
        try {
            for (; done < count; ++done)
                Codec<T>::readBody(is, elements[done]);
        } catch (...) {
            // What was read stays, as in a read element by element; the rest goes.
            list.resize(start + Size(done));
            throw;
        }
    }
    static T &appendDefault(List &list)
    {
        if constexpr (std::is_same_v<List, std::vector<T>>) {
            return list.emplace_back();
        } else if constexpr (std::is_same_v<List, QVector<T>>) {
            // Built in place: a large record's default constructor stores constants, where a
            // copy would also count a reference on each of its texts and containers.
            list.resize(list.size() + 1);
            return list.last();
        } else {
            // Copied from one blank element: no temporary to build and destroy per element.
            static const T blank {};
            list.append(blank);
            return list.last();
        }
    }
    static bool isEmpty(const List &v) { return v.empty(); }
};

template<typename T>
struct Codec<QList<T>> : ListCodec<QList<T>, T>
{
};
template<typename T>
struct Codec<QVector<T>> : ListCodec<QVector<T>, T>
{
};
template<typename T>
struct Codec<std::vector<T>, std::enable_if_t<!std::is_same_v<T, char>>>
    : ListCodec<std::vector<T>, T>
{
};

template<typename Map, typename K, typename V>
struct MapCodec
{
    static constexpr uint8_t kElementType = FT_MAP;
    static constexpr uint8_t kAcceptA = FT_MAP;
    static constexpr uint8_t kAcceptB = FT_NONE;
    static constexpr uint8_t kPairType
        = uint8_t(Codec<K>::kElementType << 4 | Codec<V>::kElementType);

    static void writeField(BaseOutputStream &os, uint16_t tag, const Map &v)
    {
        os.writeHead(tag, FT_MAP);
        writeBody(os, v);
    }
    static void readPayload(BaseInputStream &is, uint8_t, Map &v) { readBody(is, v); }

    static void writeBody(BaseOutputStream &os, const Map &map)
    {
        const size_t count = size_t(map.size());
        os.writeRawVarint(count);
        if (count == 0)
            return;
        os.buffer()->appendByte(kPairType);
        for (auto it = map.begin(); it != map.end(); ++it) {
            Codec<K>::writeBody(os, key(it));
            Codec<V>::writeBody(os, value(it));
        }
    }

    // Inserts into what the map holds; a repeated key replaces the earlier value.
    static void readBody(BaseInputStream &is, Map &map)
    {
        BaseInputStream::DepthGuard guard(is);
        const uint64_t count = is.readCount();
        if (count == 0)
            return;
        if (is.readTypeByte() != kPairType)
            detail::fail("BaseInputStream::read map:type mismactch");
        for (uint64_t i = 0; i < count; ++i) {
            K k {};
            V v {};
            Codec<K>::readBody(is, k);
            Codec<V>::readBody(is, v);
            map[k] = std::move(v);
        }
    }
    static bool isEmpty(const Map &v) { return v.empty(); }

private:
    template<typename It>
    static const K &key(It it)
    {
        if constexpr (std::is_same_v<Map, QMap<K, V>>)
            return it.key();
        else
            return it->first;
    }
    template<typename It>
    static const V &value(It it)
    {
        if constexpr (std::is_same_v<Map, QMap<K, V>>)
            return it.value();
        else
            return it->second;
    }
};

template<typename K, typename V>
struct Codec<QMap<K, V>> : MapCodec<QMap<K, V>, K, V>
{
};
template<typename K, typename V>
struct Codec<std::map<K, V>> : MapCodec<std::map<K, V>, K, V>
{
};

// Records: a nested field is FT_MESSAGE_START, the fields, the end marker. The concrete class's
// write and read are called directly, without a virtual call.
template<typename T>
struct Codec<T, std::enable_if_t<isRecord<T>>>
{
    static constexpr uint8_t kElementType = FT_MESSAGE_START;
    static constexpr uint8_t kAcceptA = FT_MESSAGE_START;
    static constexpr uint8_t kAcceptB = FT_NONE;

    static void writeField(BaseOutputStream &os, uint16_t tag, const T &v)
    {
        os.writeHead(tag, FT_MESSAGE_START);
        writeBody(os, v);
    }
    static void readPayload(BaseInputStream &is, uint8_t, T &v) { readBody(is, v); }
    static void writeBody(BaseOutputStream &os, const T &v)
    {
        if constexpr (std::is_same_v<T, Message>)
            v.write(os);
        else
            v.T::write(os);
        os.buffer()->appendByte(FT_MESSAGE_STOP);
    }
    static void readBody(BaseInputStream &is, T &v)
    {
        BaseInputStream::DepthGuard guard(is);
        if constexpr (std::is_same_v<T, Message>)
            v.read(is);
        else
            v.T::read(is);
        is.skipToStructEnd();
    }
    // A nested record is always written, even with every field at its default.
    static bool isEmpty(const T &) { return false; }
};

} // namespace Quelt::protocol
