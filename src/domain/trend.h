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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TrendDesc::iMinute),
                               field(1, &TrendDesc::fNow),
                               field(2, &TrendDesc::fAvgPrice),
                               field(3, &TrendDesc::lVolumn),
                               field(4, &TrendDesc::lOuterVolumn),
                               field(5, &TrendDesc::lInnerVolumn),
                               field(6, &TrendDesc::fExtra6),
                               field(7, &TrendDesc::fAmount),
                               field(8, &TrendDesc::lDayVolumn),
                               field(9, &TrendDesc::lDayAmount));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TrendReq::sDtSecCode),
                               field(1, &TrendReq::vtExtra1, OmitEmpty),
                               field(2, &TrendReq::eTrendType),
                               field(3, &TrendReq::iExtra3),
                               field(4, &TrendReq::iExtra4),
                               field(5, &TrendReq::iExtra5),
                               field(6, &TrendReq::iExtra6));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &TrendRsp::vTrendDesc),
                               field(1, &TrendRsp::bExtra1),
                               field(2, &TrendRsp::iExtra2),
                               field(3, &TrendRsp::iExtra3),
                               field(200, &TrendRsp::iExtra200),
                               field(201, &TrendRsp::fPreClose),
                               field(202, &TrendRsp::vExtra202, OmitEmpty));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &RtMinDesc::sDate),
                               field(1, &RtMinDesc::vTrendDesc),
                               field(2, &RtMinDesc::fPreClose));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &RtMinReq::sDtSecCode),
                               field(1, &RtMinReq::iDays),
                               field(2, &RtMinReq::sDate),
                               field(3, &RtMinReq::iExtra3));
        // clang-format on
    }
};

class RtMinRsp : public Quelt::protocol::Record<RtMinRsp>
{
public:
    QList<RtMinDesc> vRtMinDesc; // one element per day
    bool bExtra1 = false;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &RtMinRsp::vRtMinDesc),
                               field(1, &RtMinRsp::bExtra1));
        // clang-format on
    }

    void clear() { vRtMinDesc.clear(); }
};

} // namespace Viroz
