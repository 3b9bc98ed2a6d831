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

    template<typename Self = RequestPacket>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &Self::iVersion, Required),
            field(2, &Self::iPacketType, Required), field(3, &Self::iMessageType, Required),
            field(4, &Self::iRequestId, Required), field(5, &Self::sServantName, Required),
            field(6, &Self::sFuncName, Required), field(7, &Self::vtBuffer, Required),
            field(8, &Self::iTimeout, Required), field(9, &Self::mContext, Required),
            field(10, &Self::mStatus, Required));
    }

    // Starts from a clean header, so that a reused packet never keeps an older reply's names.
    void read(Quelt::protocol::BaseInputStream &is) override;
};

} // namespace tars
