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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QRDes::iExtra0),
                               field(1, &QRDes::fQRValue),
                               field(2, &QRDes::sExtra2));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QRTrendReq::vtGUID),
                               field(1, &QRTrendReq::iExtra1),
                               field(2, &QRTrendReq::iExtra2),
                               field(3, &QRTrendReq::iExtra3),
                               field(4, &QRTrendReq::stUserInfo),
                               field(5, &QRTrendReq::sDtSecCode));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QRTrendRsp::vQRDes),
                               field(1, &QRTrendRsp::iExtra1));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RealMarketQRReq::vtGUID));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RealMarketQRRsp::fExtra0),
                               field(1, &RealMarketQRRsp::sExtra1),
                               field(2, &RealMarketQRRsp::sExtra2));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StatDesc::vSecQuote0),
                               field(1, &StatDesc::vSecQuote1),
                               field(2, &StatDesc::vSecQuote2),
                               field(3, &StatDesc::vSecQuote3),
                               field(4, &StatDesc::vSecQuote4),
                               field(5, &StatDesc::vSecQuote5));
    }
    // clang-format on
};

class MaxMinStatReq : public Quelt::protocol::Record<MaxMinStatReq>
{
public:
    UserInfo stUserInfo;
    int32_t iExtra1 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MaxMinStatReq::stUserInfo),
                               field(1, &MaxMinStatReq::iExtra1));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MaxMinStatRsp::stStat1),
                               field(1, &MaxMinStatRsp::stStat2),
                               field(2, &MaxMinStatRsp::lExtra2));
    }
    // clang-format on
};

} // namespace Viroz
