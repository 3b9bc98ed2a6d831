/*
 * Packs a record into the payload of a push envelope and unpacks it again, then instantiates the
 * codecs of the push records. The payload bytes do not name their record type, so the caller of
 * readData must pass the type that setData was given.
 */
#include "domain/pushmessage.h"

#include "tars/recordcodec.h"

namespace Viroz {

void BusinessPushData::setData(const Quelt::protocol::Message &record)
{
    Quelt::protocol::BaseOutputStream os;
    record.write(os);
    // This constructor copies the bytes, so vtData stays valid once os is destroyed on return.
    vtData = QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

void BusinessPushData::readData(Quelt::protocol::Message &record) const
{
    // The stream borrows vtData, which outlives it here.
    Quelt::protocol::BaseInputStream is(vtData.constData(), size_t(vtData.size()));
    // Pass a freshly constructed record unless values left from an earlier message may show
    // through.
    record.read(is);
}

} // namespace Viroz

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::SubInfoReq>;
template class Quelt::protocol::Record<Viroz::SubInfoRsp>;
template class Quelt::protocol::Record<Viroz::SubPushReq>;
template class Quelt::protocol::Record<Viroz::SubPushRsp>;
template class Quelt::protocol::Record<Viroz::BusinessPushData>;
template class Quelt::protocol::Record<Viroz::BusinessPushReq>;
template class Quelt::protocol::Record<Viroz::BusinessPushRsp>;
template class Quelt::protocol::Record<Viroz::PushPCMsgRsp>;
template class Quelt::protocol::Record<Viroz::SocketInvestCircleTip>;
template class Quelt::protocol::Record<Viroz::InvestRunlampMsg>;
template class Quelt::protocol::Record<Viroz::StatReq>;
template class Quelt::protocol::Record<Viroz::StatRsp>;
