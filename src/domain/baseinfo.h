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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecBaseInfoReq::stUserInfo),
                               field(1, &SecBaseInfoReq::vSecCode));
    }
    // clang-format on
};

class SecBaseInfoRsp : public Quelt::protocol::Record<SecBaseInfoRsp>
{
public:
    std::vector<SecInfo> vSecInfo;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecBaseInfoRsp::vSecInfo));
    }
    // clang-format on

    void clear() { vSecInfo.clear(); }
};

// A price adjustment: p becomes p * fScale + fOffset. The default changes nothing.
class XRfactor : public Quelt::protocol::Record<XRfactor>
{
public:
    float fScale = 1.0f;
    float fOffset = 0.0f;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &XRfactor::fScale),
                               field(1, &XRfactor::fOffset));
    }
    // clang-format on
};

// One dividend or ex-rights event.
class DividendInfo : public Quelt::protocol::Record<DividendInfo>
{
public:
    uint32_t iExtra0 = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    float fExtra3 = 0;
    float fExtra4 = 0;
    XRfactor stFactor1;
    XRfactor stBackFactor; // backward adjustment

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DividendInfo::iExtra0),
                               field(1, &DividendInfo::fExtra1),
                               field(2, &DividendInfo::fExtra2),
                               field(3, &DividendInfo::fExtra3),
                               field(4, &DividendInfo::fExtra4),
                               field(5, &DividendInfo::stFactor1),
                               field(6, &DividendInfo::stBackFactor));
    }
    // clang-format on
};

// The events of one security, oldest first.
class DividendItem : public Quelt::protocol::Record<DividendItem>
{
public:
    QString sExtra0;
    std::vector<DividendInfo> vDividendInfo;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DividendItem::sExtra0),
                               field(1, &DividendItem::vDividendInfo));
    }
    // clang-format on
};

// iMarket is 257 for Shanghai, 258 for Shenzhen; sSecCode the six-digit exchange code; dates are
// yyyymmdd.
class CodeDividendInfoReq : public Quelt::protocol::Request<CodeDividendInfoReq>
{
public:
    uint32_t iMarket = 0;
    QString sSecCode;
    uint32_t iStartDate = 0;
    uint32_t iEndDate = 4294967295u;

    CodeDividendInfoReq()
        : Request(QStringLiteral("DividendInfo"), QStringLiteral("getCodeDividendInfo"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CodeDividendInfoReq::iMarket),
                               field(1, &CodeDividendInfoReq::sSecCode),
                               field(2, &CodeDividendInfoReq::iStartDate),
                               field(3, &CodeDividendInfoReq::iEndDate));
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
    DividendItem stDividendItem;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CodeDividendInfoRsp::iExtra0),
                               field(1, &CodeDividendInfoRsp::lExtra1),
                               field(2, &CodeDividendInfoRsp::iExtra2),
                               field(3, &CodeDividendInfoRsp::iExtra3),
                               field(4, &CodeDividendInfoRsp::stDividendItem));
    }
    // clang-format on
};

} // namespace Viroz
