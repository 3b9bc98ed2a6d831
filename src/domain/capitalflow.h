#pragma once

// Records of the northbound connect money flows ("statinfo"): one figure per connect and trading
// day, and one per connect and trading minute of a day. Net inflows are in 亿 yuan.

#include "tars/record.h"

#include <vector>

namespace Viroz {

class HSHKCapitalFlowKline : public Quelt::protocol::Record<HSHKCapitalFlowKline>
{
public:
    int32_t iDate = 0;
    float fSHNetInflow = 0;
    float fSZNetInflow = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &HSHKCapitalFlowKline::iDate),
            field(1, &HSHKCapitalFlowKline::fSHNetInflow),
            field(2, &HSHKCapitalFlowKline::fSZNetInflow));
    }
};

class HSHKCapitalFlowKlineReq : public Quelt::protocol::Request<HSHKCapitalFlowKlineReq>
{
public:
    int32_t iType = 0;
    int32_t iStart = 0;
    int32_t iCount = 0;

    HSHKCapitalFlowKlineReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getHSHKCapitalFlowKline"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &HSHKCapitalFlowKlineReq::iType),
            field(1, &HSHKCapitalFlowKlineReq::iStart), field(2, &HSHKCapitalFlowKlineReq::iCount));
    }
};

class HSHKCapitalFlowKlineRsp : public Quelt::protocol::Record<HSHKCapitalFlowKlineRsp>
{
public:
    int32_t iType = 0;
    QList<HSHKCapitalFlowKline> vCapitalFlowKline;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &HSHKCapitalFlowKlineRsp::iType),
            field(1, &HSHKCapitalFlowKlineRsp::vCapitalFlowKline));
    }
};

// The flows of one trading minute; the charts place the elements by their position.
class SHZHCapitalFlowTrendInfo : public Quelt::protocol::Record<SHZHCapitalFlowTrendInfo>
{
public:
    int32_t iExtra = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    float fSHNetInflow = 0;
    float fExtra4 = 0;
    float fExtra5 = 0;
    float fSZNetInflow = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    float fExtra10 = 0;
    float fExtra11 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SHZHCapitalFlowTrendInfo::iExtra),
            field(1, &SHZHCapitalFlowTrendInfo::fExtra1),
            field(2, &SHZHCapitalFlowTrendInfo::fExtra2),
            field(3, &SHZHCapitalFlowTrendInfo::fSHNetInflow),
            field(4, &SHZHCapitalFlowTrendInfo::fExtra4),
            field(5, &SHZHCapitalFlowTrendInfo::fExtra5),
            field(6, &SHZHCapitalFlowTrendInfo::fSZNetInflow),
            field(7, &SHZHCapitalFlowTrendInfo::fExtra7),
            field(8, &SHZHCapitalFlowTrendInfo::fExtra8),
            field(9, &SHZHCapitalFlowTrendInfo::fExtra9),
            field(10, &SHZHCapitalFlowTrendInfo::fExtra10),
            field(11, &SHZHCapitalFlowTrendInfo::fExtra11));
    }
};

class SHZHCapitalFlowTrendReq : public Quelt::protocol::Request<SHZHCapitalFlowTrendReq>
{
public:
    int32_t iDate = 0;
    int32_t iExtra = 0;

    SHZHCapitalFlowTrendReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getSHZHCapitalFlowTrend"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &SHZHCapitalFlowTrendReq::iDate), field(1, &SHZHCapitalFlowTrendReq::iExtra));
    }
};

class SHZHCapitalFlowHisReq : public Quelt::protocol::Request<SHZHCapitalFlowHisReq>
{
public:
    int32_t iDate = 0;

    SHZHCapitalFlowHisReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getSHZHCapitalFlowHis"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SHZHCapitalFlowHisReq::iDate));
    }
};

// The reply of both the current-day and the past-day minute requests.
class SHZHCapitalFlowTrendRsp : public Quelt::protocol::Record<SHZHCapitalFlowTrendRsp>
{
public:
    std::vector<SHZHCapitalFlowTrendInfo> vFlowTrend;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SHZHCapitalFlowTrendRsp::vFlowTrend));
    }
};

} // namespace Viroz
