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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TickDesc::iTime),
                               field(1, &TickDesc::fPrice),
                               field(2, &TickDesc::lVolumn),
                               field(3, &TickDesc::eDirection),
                               field(4, &TickDesc::iExtra4),
                               field(5, &TickDesc::iExtra5));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TickReq::sDtSecCode),
                               field(1, &TickReq::iStart),
                               field(2, &TickReq::iCount),
                               field(3, &TickReq::vtExtra3, OmitEmpty));
        // clang-format on
    }
};

class TickRsp : public Quelt::protocol::Record<TickRsp>
{
public:
    QList<TickDesc> vTickDesc;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TickRsp::vTickDesc));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &PriceTickReq::sDtSecCode),
                               field(1, &PriceTickReq::iStart),
                               field(2, &PriceTickReq::iCount),
                               field(3, &PriceTickReq::vtExtra3));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &PriceTickDesc::fPrice),
                               field(1, &PriceTickDesc::lVolumn1),
                               field(2, &PriceTickDesc::lVolumn2),
                               field(3, &PriceTickDesc::lExtra3));
        // clang-format on
    }
};

// Reply of getPriceTick and getLevel2PriceTick.
class PriceTickRsp : public Quelt::protocol::Record<PriceTickRsp>
{
public:
    int64_t lExtra0 = 0;
    QList<PriceTickDesc> vPriceTickDesc;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &PriceTickRsp::lExtra0),
                               field(1, &PriceTickRsp::vPriceTickDesc));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &HisQuoteReq::iDate),
                               field(1, &HisQuoteReq::vSecCode));
        // clang-format on
    }
};

// The historical quote of one security.
class SecHisQuote : public Quelt::protocol::Record<SecHisQuote>
{
public:
    SecQuote stSecQuote;
    QuoteExt stQuoteExt;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &SecHisQuote::stSecQuote),
                               field(1, &SecHisQuote::stQuoteExt));
        // clang-format on
    }
};

class HisQuoteRsp : public Quelt::protocol::Record<HisQuoteRsp>
{
public:
    int32_t iExtra0 = 0;
    QList<SecHisQuote> vSecHisQuote;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &HisQuoteRsp::iExtra0),
                               field(1, &HisQuoteRsp::vSecHisQuote));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TradingTimeReq::iTime),
                               field(1, &TradingTimeReq::vtExtra1, OmitEmpty));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TradingTimeDesc::iExtra0),
                               field(1, &TradingTimeDesc::iExtra1),
                               field(2, &TradingTimeDesc::iExtra2),
                               field(3, &TradingTimeDesc::iExtra3),
                               field(4, &TradingTimeDesc::iExtra4));
        // clang-format on
    }
};

class TradingTimeRsp : public Quelt::protocol::Record<TradingTimeRsp>
{
public:
    int32_t iTime = 0; // the server's time in seconds since 1970 UTC
    std::vector<TradingTimeDesc> vTradingTimeDesc;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TradingTimeRsp::iTime),
                               field(1, &TradingTimeRsp::vTradingTimeDesc));
        // clang-format on
    }
};

} // namespace Viroz
