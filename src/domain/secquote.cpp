/*
 * Holds the two hand-written bodies of the quote records and compiles their codecs. QuoteExt::read
 * replaces the generic table-driven decoding so that the first of several equal map keys wins, and
 * QuoteRsp::clear fixes the order in which snapshots are destroyed.
 */
#include "domain/secquote.h"

#include "tars/recordcodec.h"

namespace Viroz {

using namespace Quelt::protocol;

void QuoteExt::read(BaseInputStream &is)
{
    // The stream holds a single last tag. This record counts its tags from 0 again, so the
    // caller's value is set aside and put back at the end.
    const uint16_t saved = is.lastTag();
    is.setLastTag(0);
    using Map = decltype(mExtra0);
    // The false marks the map as optional: when tag 0 is absent the result is FT_NONE and mExtra0
    // stays as it was.
    if (is.skipToField(0, Codec<Map>::kAcceptA, Codec<Map>::kAcceptB, false) != FT_NONE) {
        BaseInputStream::DepthGuard guard(is);
        const uint64_t count = is.readCount();
        if (count != 0) {
            // One type byte covers all pairs and is read only when the count is not zero; an empty
            // map goes straight on to tag 1.
            if (is.readTypeByte() != Codec<Map>::kPairType)
                detail::fail("BaseInputStream::read map:type mismactch");
            // Key and value are both consumed before the insertion, so a repeated key cannot shift
            // the stream: pairs (5, a) and (5, b) leave 5 with a.
            for (uint64_t i = 0; i < count; ++i) {
                int32_t key = 0;
                QString value;
                Codec<int32_t>::readBody(is, key);
                Codec<QString>::readBody(is, value);
                mExtra0.emplace(key, std::move(value)); // keeps an existing key's value
            }
        }
    }
    // Must follow the map, in ascending tag order. This body does not consult fields(), so a field
    // added there needs a line here too.
    is.readField(1, iExtra1, false);
    is.readField(2, iExtra2, false);
    is.readField(3, iExtra3, false);
    is.setLastTag(saved);
}

// std::vector::clear leaves the order of destruction unspecified, whereas pop_back always destroys
// the current last element. The vector's capacity is kept.
void QuoteRsp::clear()
{
    while (!vSecQuote.empty())
        vSecQuote.pop_back();
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::OtherData>;
template class Quelt::protocol::Record<Viroz::SecQuote>;
template class Quelt::protocol::Record<Viroz::CapitalDDZDesc>;
// Needed although QuoteExt overrides read, since its other codec members still come from this
// base.
template class Quelt::protocol::Record<Viroz::QuoteExt>;
template class Quelt::protocol::Record<Viroz::QuoteReq>;
template class Quelt::protocol::Record<Viroz::QuoteRsp>;
