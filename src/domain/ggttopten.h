#pragma once

// Records of the connect trading dates and of the top-ten deals of a trading date ("statinfo").

#include "tars/record.h"

namespace Viroz {

// One stock of a top-ten table. Amounts in yuan; fChgRate is in percent, fPositionInARate a
// fraction.
class GgtItem : public Quelt::protocol::Record<GgtItem>
{
public:
    QString sDtSecCode;
    QString sSecName;
    QString sExtra;
    float fSellMoney = 0;
    float fBuyMoney = 0;
    float fAllMoney = 0;
    float fJMoney = 0;
    float fNowPrice = 0;
    float fChgRate = 0;
    int32_t iExtra = 0;
    int64_t lPosition = 0;
    float fPositionInARate = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GgtItem::sDtSecCode), field(1, &GgtItem::sSecName),
            field(2, &GgtItem::sExtra), field(3, &GgtItem::fSellMoney),
            field(4, &GgtItem::fBuyMoney), field(5, &GgtItem::fAllMoney),
            field(6, &GgtItem::fJMoney), field(7, &GgtItem::fNowPrice),
            field(8, &GgtItem::fChgRate), field(9, &GgtItem::iExtra),
            field(10, &GgtItem::lPosition), field(11, &GgtItem::fPositionInARate));
    }
};

class GgtTopTen : public Quelt::protocol::Record<GgtTopTen>
{
public:
    int32_t iExtra = 0;
    QList<GgtItem> vGgtItem;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GgtTopTen::iExtra), field(1, &GgtTopTen::vGgtItem));
    }
};

class GgtTopTenReq : public Quelt::protocol::Request<GgtTopTenReq>
{
public:
    int32_t iDate = 0;

    GgtTopTenReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getGgtTopTen"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GgtTopTenReq::iDate));
    }
};

// The tables by connect: key 1 the Shanghai connect, key 3 the Shenzhen connect.
class GgtTopTenRsp : public Quelt::protocol::Record<GgtTopTenRsp>
{
public:
    int32_t iExtra = 0;
    QMap<int32_t, GgtTopTen> mTopTen;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GgtTopTenRsp::iExtra), field(1, &GgtTopTenRsp::mTopTen));
    }
};

class GgtTradeDateReq : public Quelt::protocol::Request<GgtTradeDateReq>
{
public:
    int32_t iStart = 0;
    int32_t iCount = 0;

    GgtTradeDateReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getGgtTradeDate"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &GgtTradeDateReq::iStart), field(1, &GgtTradeDateReq::iCount));
    }
};

// Trading dates as yyyymmdd, oldest first.
class GgtTradeDateRsp : public Quelt::protocol::Record<GgtTradeDateRsp>
{
public:
    QList<int32_t> vTradeDate;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &GgtTradeDateRsp::vTradeDate));
    }
};

} // namespace Viroz
