#pragma once

#include "domain/secquote.h"
#include "tars/record.h"

namespace Viroz {

// One trade. iTime is hhmmss; lVolumn is in lots; eDirection 0 is a buy, 1 a sell.
class TickDesc : public Quelt::protocol::Record<TickDesc>
{
public:
    int32_t iTime = 0;
    float fPrice = 0;
    int64_t lVolumn = 0;
    int32_t eDirection = 0;
    int32_t iExtra4 = 0;
    int32_t iExtra5 = 0;

    template<typename Self = TickDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iTime),
                               field(1, &Self::fPrice),
                               field(2, &Self::lVolumn),
                               field(3, &Self::eDirection),
                               field(4, &Self::iExtra4),
                               field(5, &Self::iExtra5));
        // clang-format on
    }
};

// The latest trades of one security; iStart counts the newest trades to skip.
class TickReq : public Quelt::protocol::Request<TickReq>
{
public:
    QString sDtSecCode;
    int32_t iStart = 0;
    int32_t iCount = 0;
    std::vector<char> vtExtra3;

    TickReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getTick"))
    { }

    template<typename Self = TickReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::iStart),
                               field(2, &Self::iCount),
                               field(3, &Self::vtExtra3, OmitEmpty));
        // clang-format on
    }
};

class TickRsp : public Quelt::protocol::Record<TickRsp>
{
public:
    QList<TickDesc> vTickDesc;

    template<typename Self = TickRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vTickDesc));
        // clang-format on
    }

    void clear() { vTickDesc.clear(); }
};

// The volume traded at each price of the day.
class PriceTickReq : public Quelt::protocol::Request<PriceTickReq>
{
public:
    QString sDtSecCode;
    int32_t iStart = 0;
    int32_t iCount = 0;
    QByteArray vtExtra3;

    // kind 1 asks for the ordinary price table, any other value for the level-2 one.
    explicit PriceTickReq(int kind = 1)
        : Request(QStringLiteral("quote"),
            kind == 1 ? QStringLiteral("getPriceTick") : QStringLiteral("getLevel2PriceTick"))
    { }

    template<typename Self = PriceTickReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::iStart),
                               field(2, &Self::iCount),
                               field(3, &Self::vtExtra3));
        // clang-format on
    }
};

// One price level; the volume traded there is lVolumn1 + lVolumn2 lots.
class PriceTickDesc : public Quelt::protocol::Record<PriceTickDesc>
{
public:
    float fPrice = 0;
    int64_t lVolumn1 = 0;
    int64_t lVolumn2 = 0;
    int64_t lExtra3 = 0;

    template<typename Self = PriceTickDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::fPrice),
                               field(1, &Self::lVolumn1),
                               field(2, &Self::lVolumn2),
                               field(3, &Self::lExtra3));
        // clang-format on
    }
};

// Reply of getPriceTick and getLevel2PriceTick.
class PriceTickRsp : public Quelt::protocol::Record<PriceTickRsp>
{
public:
    int64_t lExtra0 = 0;
    QList<PriceTickDesc> vPriceTickDesc;

    template<typename Self = PriceTickRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::lExtra0),
                               field(1, &Self::vPriceTickDesc));
        // clang-format on
    }
};

// Snapshots of a list of securities on a past date (yyyymmdd).
class HisQuoteReq : public Quelt::protocol::Request<HisQuoteReq>
{
public:
    int32_t iDate = 0;
    QList<QString> vSecCode;

    HisQuoteReq()
        : Request(QStringLiteral("stocklimit"), QStringLiteral("getHisQuote"))
    { }

    template<typename Self = HisQuoteReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iDate),
                               field(1, &Self::vSecCode));
        // clang-format on
    }
};

// The historical quote of one security.
class SecHisQuote : public Quelt::protocol::Record<SecHisQuote>
{
public:
    SecQuote stSecQuote;
    QuoteExt stQuoteExt;

    template<typename Self = SecHisQuote>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::stSecQuote),
                               field(1, &Self::stQuoteExt));
        // clang-format on
    }
};

class HisQuoteRsp : public Quelt::protocol::Record<HisQuoteRsp>
{
public:
    int32_t iExtra0 = 0;
    QList<SecHisQuote> vSecHisQuote;

    template<typename Self = HisQuoteRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::vSecHisQuote));
        // clang-format on
    }
};

// The server time; iTime is the client's time in seconds since 1970 UTC.
class TradingTimeReq : public Quelt::protocol::Request<TradingTimeReq>
{
public:
    int32_t iTime = 0;
    std::vector<char> vtExtra1;

    TradingTimeReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getTradingTime"))
    { }

    template<typename Self = TradingTimeReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iTime),
                               field(1, &Self::vtExtra1, OmitEmpty));
        // clang-format on
    }
};

// One trading-time record; carried, not interpreted.
class TradingTimeDesc : public Quelt::protocol::Record<TradingTimeDesc>
{
public:
    int32_t iExtra0 = 99;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;

    template<typename Self = TradingTimeDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3),
                               field(4, &Self::iExtra4));
        // clang-format on
    }
};

class TradingTimeRsp : public Quelt::protocol::Record<TradingTimeRsp>
{
public:
    int32_t iTime = 0; // the server's time in seconds since 1970 UTC
    std::vector<TradingTimeDesc> vTradingTimeDesc;

    template<typename Self = TradingTimeRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iTime),
                               field(1, &Self::vTradingTimeDesc));
        // clang-format on
    }
};

} // namespace Viroz
