#pragma once

#include "tars/record.h"

namespace Viroz {

// One intraday point. iMinute is hour * 60 + minute of the minute's end for a minute point, or
// hhmmss for a call-auction point. Stock volumes are in lots.
class TrendDesc : public Quelt::protocol::Record<TrendDesc>
{
public:
    int32_t iMinute = 0;
    float fNow = 0;
    float fAvgPrice = 0;
    int64_t lVolumn = 0;
    int64_t lOuterVolumn = 0;
    int64_t lInnerVolumn = 0;
    float fExtra6 = 0;
    float fAmount = 0;
    int64_t lDayVolumn = 0;
    int64_t lDayAmount = 0;

    template<typename Self = TrendDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iMinute),
                               field(1, &Self::fNow),
                               field(2, &Self::fAvgPrice),
                               field(3, &Self::lVolumn),
                               field(4, &Self::lOuterVolumn),
                               field(5, &Self::lInnerVolumn),
                               field(6, &Self::fExtra6),
                               field(7, &Self::fAmount),
                               field(8, &Self::lDayVolumn),
                               field(9, &Self::lDayAmount));
        // clang-format on
    }
};

// Today's minute points of one security, or, after setCallAutionTick(), its call-auction points.
class TrendReq : public Quelt::protocol::Request<TrendReq>
{
public:
    QString sDtSecCode;
    std::vector<char> vtExtra1;
    int32_t eTrendType = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    int32_t iExtra5 = 0;
    int32_t iExtra6 = 0;

    TrendReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getTrend"))
    { }

    template<typename Self = TrendReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::vtExtra1, OmitEmpty),
                               field(2, &Self::eTrendType),
                               field(3, &Self::iExtra3),
                               field(4, &Self::iExtra4),
                               field(5, &Self::iExtra5),
                               field(6, &Self::iExtra6));
        // clang-format on
    }

    // The call-auction points come from another service under another function name.
    void setCallAutionTick()
    {
        setServantName(QStringLiteral("rtquote"));
        setFuncName(QStringLiteral("getCallAutionTick"));
        eTrendType = 2;
    }
};

// Reply of getTrend and of getCallAutionTick.
class TrendRsp : public Quelt::protocol::Record<TrendRsp>
{
public:
    QList<TrendDesc> vTrendDesc; // in time order
    bool bExtra1 = true;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra200 = 0;
    float fPreClose = 0;
    QList<TrendDesc> vExtra202;

    template<typename Self = TrendRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vTrendDesc),
                               field(1, &Self::bExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3),
                               field(200, &Self::iExtra200),
                               field(201, &Self::fPreClose),
                               field(202, &Self::vExtra202, OmitEmpty));
        // clang-format on
    }

    void clear()
    {
        vTrendDesc.clear();
        iExtra200 = 0;
        fPreClose = 0;
    }
};

// The points of one past day.
class RtMinDesc : public Quelt::protocol::Record<RtMinDesc>
{
public:
    QString sDate;
    QList<TrendDesc> vTrendDesc;
    float fPreClose = 0;

    template<typename Self = RtMinDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDate),
                               field(1, &Self::vTrendDesc),
                               field(2, &Self::fPreClose));
        // clang-format on
    }
};

// Intraday points of past days; an empty sDate (yyyyMMdd otherwise) asks for the latest days.
class RtMinReq : public Quelt::protocol::Request<RtMinReq>
{
public:
    QString sDtSecCode;
    int32_t iDays = 0;
    QString sDate;
    int32_t iExtra3 = 0;

    RtMinReq()
        : Request(QStringLiteral("kline"), QStringLiteral("getRtMinEx"))
    { }

    template<typename Self = RtMinReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::iDays),
                               field(2, &Self::sDate),
                               field(3, &Self::iExtra3));
        // clang-format on
    }
};

class RtMinRsp : public Quelt::protocol::Record<RtMinRsp>
{
public:
    QList<RtMinDesc> vRtMinDesc; // one element per day
    bool bExtra1 = false;

    template<typename Self = RtMinRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vRtMinDesc),
                               field(1, &Self::bExtra1));
        // clang-format on
    }

    void clear() { vRtMinDesc.clear(); }
};

} // namespace Viroz
