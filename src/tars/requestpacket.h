#pragma once

#include "tars/record.h"

namespace tars {

// One request, reply or pushed message: names the service and function, carries the request id
// that pairs a reply with its request, and the named values in vtBuffer. Every field is written
// and every field is required.
class RequestPacket : public Quelt::protocol::Record<RequestPacket>
{
public:
    int16_t iVersion = 0;
    int8_t iPacketType = 0;
    int32_t iMessageType = 0;
    int32_t iRequestId = 0;
    QString sServantName;
    QString sFuncName;
    std::vector<char> vtBuffer;
    int32_t iTimeout = 0;
    QMap<QString, QString> mContext;
    QMap<QString, QString> mStatus;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &RequestPacket::iVersion, Required),
            field(2, &RequestPacket::iPacketType, Required),
            field(3, &RequestPacket::iMessageType, Required),
            field(4, &RequestPacket::iRequestId, Required),
            field(5, &RequestPacket::sServantName, Required),
            field(6, &RequestPacket::sFuncName, Required),
            field(7, &RequestPacket::vtBuffer, Required),
            field(8, &RequestPacket::iTimeout, Required),
            field(9, &RequestPacket::mContext, Required),
            field(10, &RequestPacket::mStatus, Required));
    }

    // Starts from a clean header, so that a reused packet never keeps an older reply's names.
    void read(Quelt::protocol::BaseInputStream &is) override;
};

} // namespace tars
