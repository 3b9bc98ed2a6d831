#pragma once

#include "tars/record.h"

namespace Viroz {

// The keep-alive request every connection sends while it is up.
class Heartbeat : public Quelt::protocol::Request<Heartbeat>
{
public:
    int32_t iExtra = 0;

    Heartbeat()
        : Request(QStringLiteral("quote"), QStringLiteral("heartbeat"))
    { }

    template<typename Self = Heartbeat>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra));
    }
};

} // namespace Viroz
