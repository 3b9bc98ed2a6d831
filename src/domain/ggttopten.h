/*
 * Lays out two request and reply pairs of one service: a run of trading dates, and the tables of a
 * single date. The table reply nests, a map of tables each holding a list of stocks. Each record
 * pairs its members with wire tags in fields(), which the codecs instantiated in ggttopten.cpp
 * work from, so a record added here belongs in that list too.
 */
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
    // A float keeps about seven significant digits, so large sums are rounded: 1234567890 yuan is
    // held as 1234567936. Don't test these amounts for exact equality.
    float fSellMoney = 0;
    float fBuyMoney = 0;
    float fAllMoney = 0;
    float fJMoney = 0;
    float fNowPrice = 0;
    float fChgRate = 0;
    int32_t iExtra = 0;
    int64_t lPosition = 0;
    // On another scale than fChgRate: 0.025 here is 2.5 percent, which fChgRate would hold as 2.5.
    float fPositionInARate = 0;

    template<typename Self = GgtItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode), field(1, &Self::sSecName),
            field(2, &Self::sExtra), field(3, &Self::fSellMoney), field(4, &Self::fBuyMoney),
            field(5, &Self::fAllMoney), field(6, &Self::fJMoney), field(7, &Self::fNowPrice),
            field(8, &Self::fChgRate), field(9, &Self::iExtra), field(10, &Self::lPosition),
            field(11, &Self::fPositionInARate));
    }
};

class GgtTopTen : public Quelt::protocol::Record<GgtTopTen>
{
public:
    int32_t iExtra = 0;
    QList<GgtItem> vGgtItem;

    template<typename Self = GgtTopTen>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra), field(1, &Self::vGgtItem));
    }
};

class GgtTopTenReq : public Quelt::protocol::Request<GgtTopTenReq>
{
public:
    int32_t iDate = 0;

    GgtTopTenReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getGgtTopTen"))
    { }

    template<typename Self = GgtTopTenReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iDate));
    }
};

// The tables by connect: key 1 the Shanghai connect, key 3 the Shenzhen connect.
class GgtTopTenRsp : public Quelt::protocol::Record<GgtTopTenRsp>
{
public:
    int32_t iExtra = 0;
    // Look a connect up with value() or find(); operator[] on a non-const map would insert an
    // empty table for a missing key.
    QMap<int32_t, GgtTopTen> mTopTen;

    template<typename Self = GgtTopTenRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra), field(1, &Self::mTopTen));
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

    template<typename Self = GgtTradeDateReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iStart), field(1, &Self::iCount));
    }
};

// Trading dates as yyyymmdd, oldest first.
class GgtTradeDateRsp : public Quelt::protocol::Record<GgtTradeDateRsp>
{
public:
    // The numbers sort as dates, but their differences are not days: 20240201 - 20240131 is 70.
    // The latest date is the last entry, so check for an empty list before taking it.
    QList<int32_t> vTradeDate;

    template<typename Self = GgtTradeDateRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vTradeDate));
    }
};

} // namespace Viroz
