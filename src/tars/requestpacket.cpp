#include "tars/requestpacket.h"

#include "tars/recordcodec.h"

namespace tars {

void RequestPacket::read(Quelt::protocol::BaseInputStream &is)
{
    iVersion = 0;
    iPacketType = 0;
    iMessageType = 0;
    iRequestId = 0;
    iTimeout = 0;
    sServantName.clear();
    sFuncName.clear();
    Record::read(is);
}

} // namespace tars

// The packet's codec, compiled once for every user.
template class Quelt::protocol::Record<tars::RequestPacket>;
