/*
 * Describes the records of two lookups: base information for a list of security codes, and the
 * dividend events of one security over a date range. A request passes the two strings that name
 * its call to its base class, and the matching response record carries the result. Dividend data
 * is nested: the response holds one item, the item a list of events, and each event two price
 * factors. Every fields() pairs tag numbers with members, so both must stay matched when a record
 * changes.
 */
#pragma once

// Security base information and the dividend / ex-rights events of a security.

#include "domain/secinfo.h"
#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

class SecBaseInfoReq : public Quelt::protocol::Request<SecBaseInfoReq>
{
public:
    UserInfo stUserInfo;
    std::vector<QString> vSecCode;

    SecBaseInfoReq()
        : Request(QStringLiteral("base"), QStringLiteral("getSecBaseInfo"))
    { }

    // clang-format off
    template<typename Self = SecBaseInfoReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::vSecCode));
    }
    // clang-format on
};

// There is no status member, so an empty list is all this record can show when nothing was found.
class SecBaseInfoRsp : public Quelt::protocol::Record<SecBaseInfoRsp>
{
public:
    std::vector<SecInfo> vSecInfo;

    // clang-format off
    template<typename Self = SecBaseInfoRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vSecInfo));
    }
    // clang-format on

    void clear() { vSecInfo.clear(); }
};

// A price adjustment: p becomes p * fScale + fOffset. The default changes nothing.
class XRfactor : public Quelt::protocol::Record<XRfactor>
{
public:
    // With a scale of 0.5 and an offset of -0.1, a price of 20 becomes 20 * 0.5 - 0.1 = 9.9.
    float fScale = 1.0f;
    float fOffset = 0.0f;

    // clang-format off
    template<typename Self = XRfactor>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::fScale),
                               field(1, &Self::fOffset));
    }
    // clang-format on
};

// One dividend or ex-rights event.
class DividendInfo : public Quelt::protocol::Record<DividendInfo>
{
public:
    // This and the next four members take tags 0 to 4, which puts the two factors at 5 and 6.
    uint32_t iExtra0 = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    float fExtra3 = 0;
    float fExtra4 = 0;
    // Both factors start as scale 1 and offset 0, so a factor that is never filled in leaves
    // prices as they are.
    XRfactor stFactor1;
    XRfactor stBackFactor; // backward adjustment

    // clang-format off
    template<typename Self = DividendInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::fExtra1),
                               field(2, &Self::fExtra2),
                               field(3, &Self::fExtra3),
                               field(4, &Self::fExtra4),
                               field(5, &Self::stFactor1),
                               field(6, &Self::stBackFactor));
    }
    // clang-format on
};

// The events of one security, oldest first.
class DividendItem : public Quelt::protocol::Record<DividendItem>
{
public:
    QString sExtra0;
    // The order matters when factors are chained: 10 through (0.5, 0) and then (1, -1) gives 4,
    // the other way round 4.5.
    std::vector<DividendInfo> vDividendInfo;

    // clang-format off
    template<typename Self = DividendItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0),
                               field(1, &Self::vDividendInfo));
    }
    // clang-format on
};

// iMarket is 257 for Shanghai, 258 for Shenzhen; sSecCode the six-digit exchange code; dates are
// yyyymmdd.
class CodeDividendInfoReq : public Quelt::protocol::Request<CodeDividendInfoReq>
{
public:
    // These numbers differ from SecCodeModel's market, where Shanghai is 1 and Shenzhen 0, so that
    // value cannot be copied here unconverted. The default 0 is neither market; the caller has to
    // set one.
    uint32_t iMarket = 0;
    QString sSecCode;
    uint32_t iStartDate = 0;
    // The largest 32-bit value lies above every yyyymmdd date, such as 20240131, so together with
    // a start of 0 the default range is open at both ends.
    uint32_t iEndDate = 4294967295u;

    CodeDividendInfoReq()
        : Request(QStringLiteral("DividendInfo"), QStringLiteral("getCodeDividendInfo"))
    { }

    // clang-format off
    template<typename Self = CodeDividendInfoReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iMarket),
                               field(1, &Self::sSecCode),
                               field(2, &Self::iStartDate),
                               field(3, &Self::iEndDate));
    }
    // clang-format on
};

class CodeDividendInfoRsp : public Quelt::protocol::Record<CodeDividendInfoRsp>
{
public:
    uint32_t iExtra0 = 0;
    int64_t lExtra1 = 0;
    uint32_t iExtra2 = 0;
    uint32_t iExtra3 = 0;
    // One item is enough, because the request names a single security.
    DividendItem stDividendItem;

    // clang-format off
    template<typename Self = CodeDividendInfoRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0),
                               field(1, &Self::lExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3),
                               field(4, &Self::stDividendItem));
    }
    // clang-format on
};

} // namespace Viroz
