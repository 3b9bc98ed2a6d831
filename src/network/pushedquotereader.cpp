#include "network/pushedquotereader.h"

#include "tars/packetview.h"
#include "tars/recordcodec.h"
#include "tars/recordreset.h"

#include <cstring>
#include <exception>
#include <type_traits>

namespace Viroz {

namespace {

// An order book list in its usual form, read straight over the list when it has the length the
// list has (a quote of the same code pushed again): the head right after the last field's, a
// one-byte count, the element type, the elements whole. False, with nothing consumed, for
// anything else; the general read then reads the field again from its head.
template<typename T>
QUELT_ALWAYS_INLINE bool readPushedNumbersInPlace(
    Quelt::protocol::BaseInputStream &is, uint16_t tag, QList<T> &list)
{
    using namespace Quelt::protocol;
    BaseBufferR &buffer = *is.buffer();
    const auto *begin = reinterpret_cast<const uint8_t *>(buffer.current());
    const size_t available = buffer.remaining();
    const uint16_t gap = uint16_t(tag - is.lastTag());
    if (gap >= 15 || available < 3 || begin[0] != (gap << 4 | FT_LIST) || begin[1] >= 0x80
        || begin[1] != list.size() || begin[1] == 0 || begin[2] != Codec<T>::kElementType)
        return false;
    const int count = begin[1];
    const uint8_t *p = begin + 3;
    const uint8_t *const end = begin + available;
    auto out = list.begin();
    for (int i = 0; i < count; ++i, ++out) {
        if constexpr (std::is_same_v<T, float>) {
            if (end - p < 4)
                return false;
            uint32_t bits;
            std::memcpy(&bits, p, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(&*out, &bits, 4);
            p += 4;
        } else {
            static_assert(detail::isVarintKind<T>);
            uint64_t u = 0;
            int used = 0;
            for (int k = 0; k < 10 && p + k < end; ++k) {
                u |= uint64_t(p[k] & 0x7F) << (7 * k);
                if (!(p[k] & 0x80)) {
                    used = k + 1;
                    break;
                }
            }
            if (used == 0)
                return false;
            *out = Codec<T>::decode(u);
            p += used;
        }
    }
    buffer.advance(size_t(p - begin));
    is.setLastTag(tag);
    return true;
}

template<typename T>
constexpr bool kPushedNumberList = false;
template<typename T>
constexpr bool kPushedNumberList<QList<T>> = std::is_arithmetic_v<T>;

template<size_t I>
QUELT_ALWAYS_INLINE void readPushedField(Quelt::protocol::detail::FieldReader &reader,
    Quelt::protocol::BaseInputStream &is, SecQuote &quote)
{
    using namespace Quelt::protocol;
    constexpr auto f = std::get<I>(fieldsOf<SecQuote>);
    using T = typename std::decay_t<decltype(f)>::Type;
    if constexpr (kPushedNumberList<T>) {
        T &list = quote.*(f.member);
        reader.sync();
        if (!readPushedNumbersInPlace(is, f.tag, list)) {
            if (is.skipToField(f.tag, FT_LIST, FT_NONE, (f.flags & Required) != 0) == FT_NONE)
                list.erase(list.begin(), list.end());
            else
                detail::readListOver(is, list);
        }
        reader.reload();
    } else {
        reader.template get<SecQuote, I>(quote);
    }
}

// The quote's fields read over what it holds, as the stream reads over (a field that is absent
// takes its blank value, a text that did not change stays), the order book's lists in place: a
// list of the length it had keeps its storage and is only written over, where the general read
// would empty it and append element by element.
template<size_t... I>
void readPushedFieldsOver(
    Quelt::protocol::BaseInputStream &is, SecQuote &quote, std::index_sequence<I...>)
{
    Quelt::protocol::detail::FieldReader reader(is);
    (readPushedField<I>(reader, is, quote), ...);
    reader.finish();
}

// Reads the push's record (field 0 of value) over quote: what read() gives for a blank quote.
void readPushedQuote(Quelt::protocol::BaseInputStream &is, SecQuote &quote)
{
    using namespace Quelt::protocol;
    is.setReadsOver(true);
    is.skipToField(0, FT_MESSAGE_START, FT_NONE, true);
    BaseInputStream::DepthGuard guard(is);
    is.setLastTag(0);
    readPushedFieldsOver(is, quote, std::make_index_sequence<fieldCountOf<SecQuote>>());
    is.skipToStructEnd();
}

} // namespace

PushedQuoteReader::PushedQuoteReader() = default;

PushedQuoteReader::~PushedQuoteReader() = default;

PushedQuoteReader::Outcome PushedQuoteReader::read(
    const char *bytes, int length, SecQuote &quote, QString *error)
{
    tars::PacketView::Bytes value;
    if (!m_shape.find(bytes, size_t(length), value)) {
        const tars::PacketView packet(bytes, size_t(length));
        if (!packet.isFunction(QLatin1String("realtime")))
            return NotAPush;
        value = packet.value(QLatin1String("rsp"));
        m_shape.remember(bytes, size_t(length), packet, QLatin1String("rsp"));
    }
    if (value.size == 0) {
        static const SecQuote blank;
        Quelt::protocol::resetKeepingStorage(quote, blank);
        return Read;
    }
    Quelt::protocol::BaseBufferR window(value.data, value.size);
    m_stream.setBuffer(&window);
    Outcome outcome = Read;
    try {
        readPushedQuote(m_stream, quote);
    } catch (const std::exception &failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        outcome = Undecodable;
    }
    m_stream.setBuffer(nullptr);
    return outcome;
}

} // namespace Viroz
