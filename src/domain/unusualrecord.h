#pragma once

#include "tars/record.h"

namespace Viroz {

// A page of the day's unusual price movements, starting at iTime and going back in time.
class UnusualRecordSecondReq : public Quelt::protocol::Request<UnusualRecordSecondReq>
{
public:
    // The client has nothing to say here and never sets it. 0 goes out: a bare zero head, the
    // value a reader takes for an absent optional int, so no meaning is invented for the server.
    int32_t iExtra0 = 0;
    int32_t iTime = 150000; // HHMMSS; the close asks for the newest records
    int32_t iCount = 1000;

    UnusualRecordSecondReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getUnusualRecordSecond"))
    { }

    // clang-format off
    template<typename Self = UnusualRecordSecondReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::iTime),
                               field(2, &Self::iCount));
    }
    // clang-format on
};

class UnusualMarketRelateStock : public Quelt::protocol::Record<UnusualMarketRelateStock>
{
public:
    QString sDtSecCode;
    QString sSecName;
    float fExtra2 = 0;
    float fChgRatio = 0; // fraction
    float fChgSpeed = 0; // fraction
    float fExtra5 = 0;

    // clang-format off
    template<typename Self = UnusualMarketRelateStock>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sSecName),
                               field(2, &Self::fExtra2),
                               field(3, &Self::fChgRatio),
                               field(4, &Self::fChgSpeed),
                               field(5, &Self::fExtra5));
    }
    // clang-format on
};

// One unusual movement of a stock.
class UnusualRecord : public Quelt::protocol::Record<UnusualRecord>
{
public:
    int32_t iTime = 0; // HHMMSS
    QString sDtSecCode;
    QString sSecName; // the stock's name
    float fChgRatio = 0; // fraction
    float fChgSpeed = 0; // fraction
    QList<UnusualMarketRelateStock> vRelateStock;

    // clang-format off
    template<typename Self = UnusualRecord>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iTime),
                               field(1, &Self::sDtSecCode),
                               field(2, &Self::sSecName),
                               field(3, &Self::fChgRatio),
                               field(4, &Self::fChgSpeed),
                               field(5, &Self::vRelateStock));
    }
    // clang-format on
};

class UnusualRecordSecondRsp : public Quelt::protocol::Record<UnusualRecordSecondRsp>
{
public:
    int32_t iExtra0 = 0;
    QString sExtra1;
    QList<UnusualRecord> vUnusualRecord; // newest first

    // clang-format off
    template<typename Self = UnusualRecordSecondRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::sExtra1),
                               field(2, &Self::vUnusualRecord));
    }
    // clang-format on
};

} // namespace Viroz
