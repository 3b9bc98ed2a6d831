/*
 * Encodes and decodes CustomFieldValue by hand, because the kind at tag 0 decides which member the
 * bytes at tag 1 stand for. Both directions ask chosenVariant() for that member and run it through
 * a separate inner stream, while TagLevel guards the outer stream's last tag. The remaining
 * records just have their codecs instantiated.
 */
#include "domain/strategydetail.h"

#include "tars/recordcodec.h"

#include <type_traits>

namespace Viroz {

using namespace Quelt::protocol;

namespace {

// Puts a stream's last tag back when the record's level ends, also when reading throws.
template<typename Stream>
class TagLevel
{
public:
    explicit TagLevel(Stream &stream)
        : m_stream(stream)
        , m_saved(stream.lastTag())
    {
        // The record numbers its fields from 0 again. If the caller's last tag was 5, it is 0
        // inside and 5 again afterwards.
        m_stream.setLastTag(0);
    }
    ~TagLevel() { m_stream.setLastTag(m_saved); }
    TagLevel(const TagLevel &) = delete;
    TagLevel &operator=(const TagLevel &) = delete;

private:
    Stream &m_stream;
    uint16_t m_saved;
};

// The record that the kind names, or null for kinds without one. Works for const and non-const.
template<typename Value>
auto chosenVariant(Value &value)
{
    using Base = std::conditional_t<std::is_const_v<Value>, const Message, Message>;
    // The casts give every return the same type, which auto return deduction requires.
    switch (value.eCustomType) {
    case CustomFieldValue::OPAdvise:
        return static_cast<Base *>(&value.stOPAdvise);
    case CustomFieldValue::Reason:
        return static_cast<Base *>(&value.stReason);
    case CustomFieldValue::SigCaopan:
        return static_cast<Base *>(&value.stSigCaopan);
    case CustomFieldValue::Name:
        return static_cast<Base *>(&value.stName);
    default:
        return static_cast<Base *>(nullptr);
    }
}

} // namespace

void CustomFieldValue::write(BaseOutputStream &os) const
{
    TagLevel level(os);
    os.writeField(0, eCustomType);

    const Message *variant = chosenVariant(*this);
    if (!variant)
        return;
    // The variant is encoded first because its byte count is needed for the body below.
    BaseOutputStream inner;
    variant->write(inner);
    os.writeHead(1, FT_BYTES);
    os.writeBytesBody(inner.buffer()->data(), inner.buffer()->size());
}

void CustomFieldValue::read(BaseInputStream &is)
{
    TagLevel level(is);
    is.readField(0, eCustomType, false);
    // Kinds of 0 or less leave vtCustomData and the four members as they were.
    if (eCustomType <= 0)
        return;
    is.readField(1, vtCustomData, false);

    Message *variant = chosenVariant(*this);
    if (!variant)
        return;
    // Decodes from vtCustomData, so that buffer must stay unchanged until the read ends.
    BaseInputStream inner(vtCustomData.data(), vtCustomData.size());
    variant->read(inner);
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::StraPCDetailReq>;
template class Quelt::protocol::Record<Viroz::stCustomOPAdvise>;
template class Quelt::protocol::Record<Viroz::stCustomReason>;
template class Quelt::protocol::Record<Viroz::stCustomSigCaopan>;
template class Quelt::protocol::Record<Viroz::BullBearStarInfo>;
template class Quelt::protocol::Record<Viroz::stCustomName>;
template class Quelt::protocol::Record<Viroz::CustomFieldValue>;
template class Quelt::protocol::Record<Viroz::StrategyFieldValue>;
template class Quelt::protocol::Record<Viroz::FieldAttr>;
template class Quelt::protocol::Record<Viroz::StraStockData>;
template class Quelt::protocol::Record<Viroz::StraPCDetailRsp>;
