#pragma once

// The money-making effect of the market or of a plate, and the extreme-statistics records.

#include "domain/secquote.h"
#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

// One value of the money-making effect; fQRValue is a fraction.
class QRDes : public Quelt::protocol::Record<QRDes>
{
public:
    int32_t iExtra0 = 0;
    float fQRValue = 0;
    QString sExtra2;

    // clang-format off
    template<typename Self = QRDes>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::fQRValue),
                               field(2, &Self::sExtra2));
    }
    // clang-format on
};

// The effect of one plate.
class QRTrendReq : public Quelt::protocol::Request<QRTrendReq>
{
public:
    std::vector<char> vtGUID;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    UserInfo stUserInfo;
    QString sDtSecCode;

    QRTrendReq()
        : Request(QStringLiteral("quotecalc"), QStringLiteral("getTrendMarketQRDes"))
    { }

    // clang-format off
    template<typename Self = QRTrendReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vtGUID),
                               field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3),
                               field(4, &Self::stUserInfo),
                               field(5, &Self::sDtSecCode));
    }
    // clang-format on
};

// A series of values, oldest first; the gauge shows the last.
class QRTrendRsp : public Quelt::protocol::Record<QRTrendRsp>
{
public:
    std::vector<QRDes> vQRDes;
    int32_t iExtra1 = 0;

    // clang-format off
    template<typename Self = QRTrendRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vQRDes),
                               field(1, &Self::iExtra1));
    }
    // clang-format on
};

// The effect of the whole market.
class RealMarketQRReq : public Quelt::protocol::Request<RealMarketQRReq>
{
public:
    std::vector<char> vtGUID;

    RealMarketQRReq()
        : Request(QStringLiteral("quotecalc"), QStringLiteral("getRealMarketQRDes"))
    { }

    // clang-format off
    template<typename Self = RealMarketQRReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vtGUID));
    }
    // clang-format on
};

class RealMarketQRRsp : public Quelt::protocol::Record<RealMarketQRRsp>
{
public:
    float fExtra0 = 0;
    QString sExtra1;
    QString sExtra2;

    // clang-format off
    template<typename Self = RealMarketQRRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::fExtra0),
                               field(1, &Self::sExtra1),
                               field(2, &Self::sExtra2));
    }
    // clang-format on
};

// The extreme-statistics records are defined for their wire form only: the client never builds,
// sends or receives them, and their request has no service or function name.

class StatDesc : public Quelt::protocol::Record<StatDesc>
{
public:
    std::vector<SecQuote> vSecQuote0;
    std::vector<SecQuote> vSecQuote1;
    std::vector<SecQuote> vSecQuote2;
    std::vector<SecQuote> vSecQuote3;
    std::vector<SecQuote> vSecQuote4;
    std::vector<SecQuote> vSecQuote5;

    // clang-format off
    template<typename Self = StatDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vSecQuote0),
                               field(1, &Self::vSecQuote1),
                               field(2, &Self::vSecQuote2),
                               field(3, &Self::vSecQuote3),
                               field(4, &Self::vSecQuote4),
                               field(5, &Self::vSecQuote5));
    }
    // clang-format on
};

class MaxMinStatReq : public Quelt::protocol::Record<MaxMinStatReq>
{
public:
    UserInfo stUserInfo;
    int32_t iExtra1 = 0;

    // clang-format off
    template<typename Self = MaxMinStatReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::iExtra1));
    }
    // clang-format on
};

class MaxMinStatRsp : public Quelt::protocol::Record<MaxMinStatRsp>
{
public:
    StatDesc stStat1;
    StatDesc stStat2;
    int64_t lExtra2 = 0;

    // clang-format off
    template<typename Self = MaxMinStatRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stStat1),
                               field(1, &Self::stStat2),
                               field(2, &Self::lExtra2));
    }
    // clang-format on
};

} // namespace Viroz
