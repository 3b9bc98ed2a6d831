#pragma once

// Declarative records. A record declares its members with their types and defaults, then lists
// its encoded fields once in fields(), in the order of its tags:
//
//     class UserInfo : public Quelt::protocol::Record<UserInfo>
//     {
//     public:
//         std::vector<char> vtGuid;
//         QString sExtra3;
//         uint32_t iAccountId = 0;
//
//         template<typename Self = UserInfo>
//         static constexpr auto fields()
//         {
//             return std::make_tuple(field(0, &Self::vtGuid),
//                                    field(3, &Self::sExtra3, OmitEmpty),
//                                    field(5, &Self::iAccountId));
//         }
//     };
//
// write, read, equality and the generic test filler are all derived from that one list. The list
// names its members through Self so that it stays a template whose tuple type is built only where
// a codec, comparison or filler uses it: built eagerly, a long record's tuple costs every file
// that includes its header seconds of compiling.
// A record whose wire form cannot be said this way overrides write or read by hand and still
// lists its fields, so that the generic tests and comparisons see them.

#include "tars/basestream.h"

#include <tuple>
#include <utility>

// The per-field steps of the fast paths below only pay off when they are really inlined.
// Their rare paths stay out of line: a row's fields are one straight run of code, executed once
// per row, and it has to fit the instruction cache. QUELT_NO_FORCED_INLINE (the sanitizer build)
// leaves inlining to the compiler: forced into every record's codec, the instrumented steps double
// the optimiser's time, in a build that checks rather than races.
#if defined(__GNUC__) && !defined(QUELT_NO_FORCED_INLINE)
#define QUELT_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define QUELT_ALWAYS_INLINE inline
#endif
#if defined(__GNUC__)
#define QUELT_OUT_OF_LINE __attribute__((noinline))
#else
#define QUELT_OUT_OF_LINE
#endif

namespace Quelt::protocol {

enum FieldFlag : uint8_t {
    Optional = 0,
    Required = 1, // reading fails when the field is absent
    OmitEmpty = 2, // not written when empty, 0 or false
};

template<typename Owner, typename T>
struct FieldSpec
{
    using Type = T;
    uint16_t tag;
    T Owner::*member;
    uint8_t flags;
};

template<typename Owner, typename T>
constexpr FieldSpec<Owner, T> field(uint16_t tag, T Owner::*member, uint8_t flags = Optional)
{
    return { tag, member, flags };
}

// A record's field list, built once at compile time rather than for every row.
template<typename R>
inline constexpr auto fieldsOf = R::fields();

template<typename R>
inline constexpr size_t fieldCountOf = std::tuple_size_v<std::decay_t<decltype(R::fields())>>;

template<typename Derived>
class Record;

namespace detail {

// Whether a record is read exactly as its field list says, with no read of its own.
template<typename T, typename = void>
inline constexpr bool readsByFieldList = false;
template<typename T>
inline constexpr bool readsByFieldList<T,
    std::enable_if_t<isRecord<T> && !std::is_abstract_v<T>>> = std::is_same_v<decltype(&T::read),
    void (Record<T>::*)(BaseInputStream &)>;

// Containers whose read adds to what they hold.
template<typename T>
inline constexpr bool addsOnRead = false;
template<typename T>
inline constexpr bool addsOnRead<QList<T>> = true;
template<typename T>
inline constexpr bool addsOnRead<QVector<T>> = true;
template<typename T>
inline constexpr bool addsOnRead<std::vector<T>> = true;
template<typename K, typename V>
inline constexpr bool addsOnRead<QMap<K, V>> = true;
template<typename K, typename V>
inline constexpr bool addsOnRead<std::map<K, V>> = true;

// Whether a record is written exactly as its field list says, with no write of its own.
template<typename T, typename = void>
inline constexpr bool writesByFieldList = false;
template<typename T>
inline constexpr bool writesByFieldList<T,
    std::enable_if_t<isRecord<T> && !std::is_abstract_v<T>>> = std::is_same_v<decltype(&T::write),
    void (Record<T>::*)(BaseOutputStream &) const>;

template<typename T>
constexpr bool isVarintKind
    = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

// The most bytes a field of type T takes when written inline (head and payload); 0 for kinds
// that make room for themselves.
template<typename T>
constexpr size_t inlineBytes()
{
    if constexpr (isVarintKind<T>)
        return 13;
    else if constexpr (std::is_same_v<T, bool>)
        return 3;
    else if constexpr (std::is_same_v<T, float>)
        return 7;
    else if constexpr (std::is_same_v<T, double>)
        return 11;
    else
        return 0;
}

// The inline bytes of the fields from index I on: the room reserved before field I.
template<typename R, size_t I>
constexpr size_t inlineBytesFrom()
{
    if constexpr (I >= fieldCountOf<R>) {
        return 0;
    } else {
        using T = typename std::tuple_element_t<I, std::decay_t<decltype(R::fields())>>::Type;
        return inlineBytes<T>() + inlineBytesFrom<R, I + 1>();
    }
}

// Writes a record's fields with the cursor and the last tag in locals, so that the compiler can
// fold the heads of fields that always follow a written field into constants and store payloads
// straight into the buffer. Anything but plain numbers and short ASCII texts goes through the
// general writer, with the cursor handed back and forth.
class FieldWriter
{
public:
    QUELT_ALWAYS_INLINE explicit FieldWriter(BaseOutputStream &os, size_t room)
        : m_os(os)
        , m_buffer(*os.buffer())
    {
        load(0);
        ensure(room);
    }

    // Writes field I of record; after bytes is the room the fields that follow the record (when
    // it is nested) reserved, which every refill of the room keeps.
    template<typename R, size_t I>
    QUELT_ALWAYS_INLINE void put(const R &record, size_t after = 0)
    {
        constexpr auto f = std::get<I>(fieldsOf<R>);
        putValue(record.*(f.member), f.tag, (f.flags & OmitEmpty) != 0,
            inlineBytesFrom<R, I + 1>() + after);
    }

    template<typename R, size_t... I>
    QUELT_ALWAYS_INLINE void putAll(
        const R &record, [[maybe_unused]] size_t after, std::index_sequence<I...>)
    {
        (put<R, I>(record, after), ...);
    }

    QUELT_ALWAYS_INLINE void finish() { m_buffer.setWritePointer(m_p); }

private:
    // The body of put(), by type: forced inline where the codec is compiled for speed, its
    // arguments are constants and fold as if written per field; otherwise the fields of a type
    // share it. rest: the room the fields after this one reserved.
    template<typename T>
    QUELT_ALWAYS_INLINE void putValue(const T &value, uint16_t tag, bool omitEmpty, size_t rest)
    {
        if (omitEmpty && Codec<T>::isEmpty(value))
            return;
        if constexpr (writesByFieldList<T>) {
            // Rows carry several small nested records: their fields are written on from here
            // instead of through a call each.
            ensure(3 + inlineBytesFrom<T, 0>() + 1 + rest);
            head(tag, FT_MESSAGE_START);
            m_last = 0;
            putAll(value, rest + 1, std::make_index_sequence<fieldCountOf<T>>());
            *m_p++ = char(FT_MESSAGE_STOP);
            m_last = tag;
            return;
        }
        if constexpr (isVarintKind<T>) {
            const uint64_t u = Codec<T>::encode(value);
            if (u == 0) {
                head(tag, FT_ZERO);
            } else {
                head(tag, FT_VARINT);
                varint(u);
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            head(tag, value ? FT_TRUE : FT_FALSE);
        } else if constexpr (std::is_same_v<T, float>) {
            head(tag, FT_FLOAT);
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(m_p, &bits, 4);
            m_p += 4;
        } else if constexpr (std::is_same_v<T, double>) {
            head(tag, FT_DOUBLE);
            uint64_t bits;
            std::memcpy(&bits, &value, 8);
            bits = __builtin_bswap64(bits);
            std::memcpy(m_p, &bits, 8);
            m_p += 8;
        } else if constexpr (std::is_same_v<T, QString>) {
            // Most texts of a row are blank: those take no call.
            if (value.isEmpty()) {
                ensure(5 + rest);
                head(tag, FT_STRING);
                *m_p++ = 0;
                return;
            }
            if (!shortTextAside(tag, value, rest))
                generalAside(tag, value, rest);
        } else {
            generalAside(tag, value, rest);
        }
    }

    // Runs an out-of-line path on a copy of the writer and takes over where the copy stands. The
    // writer's own address is then never taken, so its position and last tag stay in registers;
    // otherwise every byte written through the position could, for the compiler, change them.
    // The out-of-line paths are taken by type, not by field, so that a record's fields share
    // their code: a field of its own for each would be compiled as often as there are fields.
    QUELT_ALWAYS_INLINE void takeOver(const FieldWriter &copy)
    {
        m_p = copy.m_p;
        m_limit = copy.m_limit;
        m_last = copy.m_last;
    }

    QUELT_ALWAYS_INLINE bool shortTextAside(uint16_t tag, const QString &text, size_t room)
    {
        FieldWriter copy(*this);
        const bool written = copy.putShortText(tag, text, room);
        takeOver(copy);
        return written;
    }

    template<typename T>
    QUELT_ALWAYS_INLINE void generalAside(uint16_t tag, const T &value, size_t room)
    {
        FieldWriter copy(*this);
        copy.general(tag, value, room);
        takeOver(copy);
    }

    QUELT_ALWAYS_INLINE void load(uint16_t last)
    {
        m_p = m_buffer.writePointer();
        m_limit = m_buffer.writeLimit();
        m_last = last;
    }

    QUELT_ALWAYS_INLINE void ensure(size_t n)
    {
        if (size_t(m_limit - m_p) < n) {
            m_buffer.setWritePointer(m_p);
            m_buffer.reserve(n);
            load(m_last);
        }
    }

    QUELT_ALWAYS_INLINE void head(uint16_t tag, uint8_t type)
    {
        const uint16_t gap = uint16_t(tag - m_last);
        m_last = tag;
        if (gap < 15) {
            *m_p++ = char(gap << 4 | type);
        } else {
            m_p[0] = char(0xF0 | type);
            m_p[1] = char(tag >> 8);
            m_p[2] = char(tag);
            m_p += 3;
        }
    }

    QUELT_ALWAYS_INLINE void varint(uint64_t value)
    {
        while (value >= 0x80) {
            *m_p++ = char(value | 0x80);
            value >>= 7;
        }
        *m_p++ = char(value);
    }

    // Short texts, converted straight into the buffer: up to 127 units of ASCII, or up to 42
    // units of other text (at most 126 bytes of UTF-8, so the length takes one byte). Texts
    // with surrogates, and longer ones, go through the general writer.
    QUELT_OUT_OF_LINE bool putShortText(uint16_t tag, const QString &text, size_t room)
    {
        const size_t n = size_t(text.size());
        if (n >= 0x80)
            return false;
        const auto *units = reinterpret_cast<const ushort *>(text.constData());
        ushort wide = 0;
        bool surrogates = false;
        for (size_t i = 0; i < n; ++i) {
            wide |= units[i];
            surrogates |= (units[i] & 0xF800) == 0xD800;
        }
        if (wide < 0x80) {
            ensure(4 + n + room);
            head(tag, FT_STRING);
            *m_p++ = char(n);
            for (size_t i = 0; i < n; ++i)
                m_p[i] = char(units[i]);
            m_p += n;
            return true;
        }
        if (n > 42 || surrogates)
            return false;
        ensure(4 + 3 * n + room);
        head(tag, FT_STRING);
        char *length = m_p++;
        char *out = m_p;
        for (size_t i = 0; i < n; ++i) {
            const ushort c = units[i];
            if (c < 0x80) {
                *out++ = char(c);
            } else if (c < 0x800) {
                out[0] = char(0xC0 | c >> 6);
                out[1] = char(0x80 | (c & 0x3F));
                out += 2;
            } else {
                out[0] = char(0xE0 | c >> 12);
                out[1] = char(0x80 | ((c >> 6) & 0x3F));
                out[2] = char(0x80 | (c & 0x3F));
                out += 3;
            }
        }
        *length = char(out - m_p);
        m_p = out;
        return true;
    }

    template<typename T>
    QUELT_OUT_OF_LINE void general(uint16_t tag, const T &value, size_t room)
    {
        m_buffer.setWritePointer(m_p);
        m_os.setLastTag(m_last);
        Codec<T>::writeField(m_os, tag, value);
        load(tag);
        ensure(room);
    }

    BaseOutputStream &m_os;
    BaseBufferW &m_buffer;
    char *m_p;
    char *m_limit;
    uint16_t m_last;
};

// Reads a record's fields with the position and the last tag in locals. The expected field, in
// its usual one-byte head, is read inline; anything else (a skipped field, a long head, an absent
// or mistyped field, data cut short) goes to the general reader from the same place, which gives
// the same results and the same errors as if the fast path did not exist.
class FieldReader
{
public:
    QUELT_ALWAYS_INLINE explicit FieldReader(BaseInputStream &is)
        : m_is(is)
        , m_buffer(*is.buffer())
    {
        m_base = reinterpret_cast<const uint8_t *>(m_buffer.data());
        m_end = m_base + m_buffer.size();
        m_p = m_base + m_buffer.position();
        m_last = 0;
    }

    template<typename R, size_t I>
    QUELT_ALWAYS_INLINE void get(R &record)
    {
        constexpr auto f = std::get<I>(fieldsOf<R>);
        using T = typename std::decay_t<decltype(f)>::Type;
        constexpr uint16_t previous = I == 0 ? 0 : std::get<(I > 0 ? I - 1 : 0)>(fieldsOf<R>).tag;
        const T &(*blank)() = nullptr;
        if constexpr (!std::is_abstract_v<R>)
            blank = &blankField<R, I>;
        getValue(record.*(f.member), f.tag, previous, (f.flags & Required) != 0, blank);
    }

    // The body of get(), by type: forced inline where the codec is compiled for speed, its
    // arguments are constants and fold as if written per field; otherwise the fields of a type
    // share it. blank gives the field's value in a blank record (null: the record is abstract).
    template<typename T>
    QUELT_ALWAYS_INLINE void getValue(
        T &value, uint16_t tag, uint16_t previous, bool required, const T &(*blank)())
    {
        constexpr uint8_t a = Codec<T>::kAcceptA;
        constexpr uint8_t b = Codec<T>::kAcceptB;
        // As the writer lays a record out, each field follows the one listed before it with a
        // one-byte head, which is then a constant: a number is read with one check of the
        // length and one of the head.
        if constexpr (isVarintKind<T> || std::is_same_v<T, float> || std::is_same_v<T, double>) {
            if (tag >= previous && tag - previous < 15) {
                if (m_last == previous && getFast(value, uint8_t((tag - previous) << 4))) {
                    m_last = tag;
                    return;
                }
            }
        }
        const uint16_t gap = uint16_t(tag - m_last);
        // The head the writer uses for this field: one byte for a gap under 15, else three.
        size_t headSize = 0;
        if (gap < 15) {
            if (m_p < m_end && (*m_p >> 4) == gap)
                headSize = 1;
        } else if (m_end - m_p >= 3 && *m_p >= 0xF0 && m_p[1] == uint8_t(tag >> 8)
            && m_p[2] == uint8_t(tag)) {
            headSize = 3;
        }
        if (headSize) {
            const uint8_t type = *m_p & 0x0F;
            if (type == a || type == b) {
                if constexpr (readsByFieldList<T>) {
                    m_p += headSize;
                    m_last = tag;
                    getNested(value);
                    return;
                }
                if (getInline(type, value, headSize)) {
                    m_last = tag;
                    return;
                }
                // The head is the wanted field's; the payload is read by the general reader.
                m_p += headSize;
                m_last = tag;
                FieldReader copy(*this, m_last);
                copy.readPayloadAside(type, value);
                takeOver(copy);
                return;
            }
        }
        FieldReader copy(*this, m_last);
        copy.readFieldAside(tag, required, value, blank);
        takeOver(copy);
    }

    template<typename R, size_t... I>
    QUELT_ALWAYS_INLINE void getAll(R &record, std::index_sequence<I...>)
    {
        (get<R, I>(record), ...);
    }

    QUELT_ALWAYS_INLINE void finish() { m_buffer.seek(size_t(m_p - m_base)); }

    // Hands the position and the last tag to the stream, for a field read by other means, and
    // takes them back after it.
    QUELT_ALWAYS_INLINE void sync()
    {
        m_buffer.seek(size_t(m_p - m_base));
        m_is.setLastTag(m_last);
    }
    QUELT_ALWAYS_INLINE void reload()
    {
        m_p = m_base + m_buffer.position();
        m_last = m_is.lastTag();
    }

private:
    // A reader from where this one stands, with last as the last tag read: 0 for a nested
    // record's fields, the outer reader's own for a copy that runs an out-of-line path.
    QUELT_ALWAYS_INLINE FieldReader(const FieldReader &outer, uint16_t last)
        : m_is(outer.m_is)
        , m_buffer(outer.m_buffer)
        , m_base(outer.m_base)
        , m_end(outer.m_end)
        , m_p(outer.m_p)
        , m_last(last)
    { }

    // A nested record's fields and end marker, read on from here instead of through a call per
    // record (rows carry several small ones); counted against the nesting bound all the same.
    template<typename T>
    QUELT_ALWAYS_INLINE void getNested(T &record)
    {
        BaseInputStream::DepthGuard guard(m_is);
        FieldReader nested(*this, 0);
        nested.getAll(record, std::make_index_sequence<fieldCountOf<T>>());
        m_p = nested.m_p;
        if (m_p < m_end && *m_p == FT_MESSAGE_STOP && m_is.depth() < kMaxNestingDepth) {
            ++m_p;
            return;
        }
        FieldReader copy(*this, m_last);
        copy.skipToEndAside();
        takeOver(copy);
    }

    // Runs an out-of-line path on a copy of the reader and takes over where the copy stands, so
    // that the reader's own address is never taken and its position stays in a register.
    // The out-of-line paths run on a copy of the reader, which this one takes over after them, so
    // that the reader's own address is never taken and its position stays in a register. They are
    // compiled by type rather than by field, so that a record's fields share their code.
    QUELT_ALWAYS_INLINE void takeOver(const FieldReader &copy)
    {
        m_p = copy.m_p;
        m_last = copy.m_last;
    }

    // What an absent field of a record reads as: one blank record for all its fields.
    template<typename R>
    QUELT_OUT_OF_LINE static const R &blankRecord()
    {
        static const R blank {};
        return blank;
    }

    template<typename R, size_t I>
    static const auto &blankField()
    {
        return blankRecord<R>().*(std::get<I>(fieldsOf<R>).member);
    }

    QUELT_OUT_OF_LINE void skipToEndAside()
    {
        sync();
        m_is.skipToStructEnd();
        reload();
    }

    template<typename T>
    QUELT_OUT_OF_LINE void readPayloadAside(uint8_t type, T &value)
    {
        sync();
        if (m_is.readsOver())
            emptyForReading(value);
        Codec<T>::readPayload(m_is, type, value);
        reload();
    }

    template<typename T>
    QUELT_OUT_OF_LINE void readFieldAside(
        uint16_t tag, bool required, T &value, const T &(*blank)())
    {
        sync();
        if (!m_is.readsOver()) {
            m_is.readField(tag, value, required);
        } else {
            const uint8_t type
                = m_is.skipToField(tag, Codec<T>::kAcceptA, Codec<T>::kAcceptB, required);
            if (type == FT_NONE) {
                if (blank)
                    value = blank();
                else
                    value = T {};
            } else {
                emptyForReading(value);
                Codec<T>::readPayload(m_is, type, value);
            }
        }
        reload();
    }

    // Lists and maps read by adding to what they hold, records with a read of their own by
    // setting only the fields they find: read over, they start empty.
    template<typename T>
    static void emptyForReading(T &value)
    {
        if constexpr (isRecord<T> && !readsByFieldList<T>) {
            if constexpr (!std::is_abstract_v<T>)
                value = T {};
        } else if constexpr (addsOnRead<T>) {
            value.clear();
        }
    }

    // Reads a number whose head, if it is the expected field's, is gapBits | its wire type.
    template<typename T>
    QUELT_ALWAYS_INLINE bool getFast(T &value, uint8_t gapBits)
    {
        const size_t available = size_t(m_end - m_p);
        if constexpr (std::is_same_v<T, float>) {
            if (available < 5 || m_p[0] != (gapBits | FT_FLOAT))
                return false;
            uint32_t bits;
            std::memcpy(&bits, m_p + 1, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(&value, &bits, 4);
            m_p += 5;
            return true;
        } else if constexpr (std::is_same_v<T, double>) {
            if (available < 9 || m_p[0] != (gapBits | FT_DOUBLE))
                return false;
            uint64_t bits;
            std::memcpy(&bits, m_p + 1, 8);
            bits = __builtin_bswap64(bits);
            std::memcpy(&value, &bits, 8);
            m_p += 9;
            return true;
        } else {
            if (available < 1)
                return false;
            if (m_p[0] == (gapBits | FT_ZERO)) {
                value = T(0);
                m_p += 1;
                return true;
            }
            // Room for the longest varint: its bytes need no checks of their own.
            if (m_p[0] != (gapBits | FT_VARINT) || available < 11)
                return false;
            uint64_t u = 0;
            for (size_t i = 0; i < 10; ++i) {
                const uint8_t byte = m_p[1 + i];
                u |= uint64_t(byte & 0x7F) << (7 * i);
                if (!(byte & 0x80)) {
                    value = Codec<T>::decode(u);
                    m_p += 2 + i;
                    return true;
                }
            }
            return false;
        }
    }

    // Reads head and payload of plain numbers and short texts when the data holds them whole;
    // false leaves everything for the general reader.
    template<typename T>
    QUELT_ALWAYS_INLINE bool getInline(uint8_t type, T &value, size_t headSize)
    {
        const size_t available = size_t(m_end - m_p) - headSize;
        const uint8_t *payload = m_p + headSize;
        if constexpr (isVarintKind<T>) {
            if (type == FT_ZERO) {
                value = T(0);
                m_p = payload;
                return true;
            }
            uint64_t u = 0;
            const size_t limit = std::min<size_t>(available, 10);
            for (size_t i = 0; i < limit; ++i) {
                u |= uint64_t(payload[i] & 0x7F) << (7 * i);
                if (!(payload[i] & 0x80)) {
                    value = Codec<T>::decode(u);
                    m_p = payload + i + 1;
                    return true;
                }
            }
            return false;
        } else if constexpr (std::is_same_v<T, bool>) {
            value = type == FT_TRUE;
            m_p = payload;
            return true;
        } else if constexpr (std::is_same_v<T, float>) {
            if (available < 4)
                return false;
            uint32_t bits;
            std::memcpy(&bits, payload, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(&value, &bits, 4);
            m_p = payload + 4;
            return true;
        } else if constexpr (std::is_same_v<T, double>) {
            if (available < 8)
                return false;
            uint64_t bits;
            std::memcpy(&bits, payload, 8);
            bits = __builtin_bswap64(bits);
            std::memcpy(&value, &bits, 8);
            m_p = payload + 8;
            return true;
        } else if constexpr (std::is_same_v<T, QString>) {
            if (type == FT_ZERO) {
                value.clear();
                m_p = payload;
                return true;
            }
            if (available < 1 || payload[0] >= 0x80 || size_t(payload[0]) > available - 1)
                return false;
            const size_t n = payload[0];
            if (n == 0)
                value.clear();
            else
                m_is.assignText(value, reinterpret_cast<const char *>(payload + 1), n);
            m_p = payload + 1 + n;
            return true;
        } else {
            return false;
        }
    }

    BaseInputStream &m_is;
    BaseBufferR &m_buffer;
    const uint8_t *m_base;
    const uint8_t *m_end;
    const uint8_t *m_p;
    uint16_t m_last;
};

template<typename R, size_t... I>
QUELT_ALWAYS_INLINE void writeFieldList(
    BaseOutputStream &os, const R &record, std::index_sequence<I...>)
{
    FieldWriter writer(os, inlineBytesFrom<R, 0>());
    (writer.template put<R, I>(record), ...);
    writer.finish();
}

template<typename R, size_t... I>
QUELT_ALWAYS_INLINE void readFieldList(BaseInputStream &is, R &record, std::index_sequence<I...>)
{
    FieldReader reader(is);
    (reader.template get<R, I>(record), ...);
    reader.finish();
}

} // namespace detail

template<typename R>
void writeFields(BaseOutputStream &os, const R &record)
{
    const uint16_t saved = os.lastTag();
    detail::writeFieldList(os, record, std::make_index_sequence<fieldCountOf<R>>());
    os.setLastTag(saved);
}

template<typename R>
void readFields(BaseInputStream &is, R &record)
{
    const uint16_t saved = is.lastTag();
    detail::readFieldList(is, record, std::make_index_sequence<fieldCountOf<R>>());
    is.setLastTag(saved);
}

template<typename R>
bool fieldsEqual(const R &a, const R &b)
{
    return std::apply(
        [&](const auto &...spec) { return ((a.*(spec.member) == b.*(spec.member)) && ...); },
        R::fields());
}

// Calls f(spec, member) for every listed field of record, in tag order.
template<typename R, typename F>
void forEachField(R &record, F &&f)
{
    std::apply([&](const auto &...spec) { (f(spec, record.*(spec.member)), ...); },
        std::decay_t<R>::fields());
}

// A record whose fields() lists its members. Its codec, read() and write(), is defined in
// tars/recordcodec.h and compiled only where that header is included: the protocol records'
// once, by explicit instantiation beside their headers, since the inlined field lists make it the
// costliest code to compile; a test's or benchmark's own records in the file that defines them.
// A record whose codec was compiled nowhere fails to link.
template<typename Derived>
class Record : public Message
{
public:
    void write(BaseOutputStream &os) const override;
    void read(BaseInputStream &is) override;

    friend bool operator==(const Derived &a, const Derived &b) { return fieldsEqual(a, b); }
    friend bool operator!=(const Derived &a, const Derived &b) { return !fieldsEqual(a, b); }
};

// A request: a record that also names the service and function it is sent to. The two names
// travel in the packet, not in the record's own bytes.
template<typename Derived>
class Request : public Record<Derived>
{
public:
    const QString &servantName() const { return m_servantName; }
    const QString &funcName() const { return m_funcName; }
    void setServantName(const QString &name) { m_servantName = name; }
    void setFuncName(const QString &name) { m_funcName = name; }

protected:
    Request(const QString &servant, const QString &func)
        : m_servantName(servant)
        , m_funcName(func)
    { }

private:
    QString m_servantName;
    QString m_funcName;
};

} // namespace Quelt::protocol
