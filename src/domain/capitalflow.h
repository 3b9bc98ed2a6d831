/*
 * Carries the flows at two scales: a daily series with its own request, and a minute series that
 * two different requests can fetch. Each element holds the Shanghai and the Shenzhen figure side
 * by side, so a total is the sum of two members of one element. Daily elements carry their date,
 * whereas minute elements get their time from their index, so the order of the minute list is part
 * of the data.
 */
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
    // In units of 100 million yuan, so 12.5 stands for 1.25 billion yuan. A negative figure is a
    // net outflow.
    float fSHNetInflow = 0;
    float fSZNetInflow = 0;

    template<typename Self = HSHKCapitalFlowKline>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::iDate), field(1, &Self::fSHNetInflow), field(2, &Self::fSZNetInflow));
    }
};

class HSHKCapitalFlowKlineReq : public Quelt::protocol::Request<HSHKCapitalFlowKlineReq>
{
public:
    // The reply has a field of the same name; nothing in these classes ties the two together, so a
    // caller that needs them to agree has to compare them.
    int32_t iType = 0;
    int32_t iStart = 0;
    int32_t iCount = 0;

    HSHKCapitalFlowKlineReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getHSHKCapitalFlowKline"))
    { }

    template<typename Self = HSHKCapitalFlowKlineReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::iType), field(1, &Self::iStart), field(2, &Self::iCount));
    }
};

class HSHKCapitalFlowKlineRsp : public Quelt::protocol::Record<HSHKCapitalFlowKlineRsp>
{
public:
    int32_t iType = 0;
    // Can be empty, so check before taking the first or last day.
    QList<HSHKCapitalFlowKline> vCapitalFlowKline;

    template<typename Self = HSHKCapitalFlowKlineRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iType), field(1, &Self::vCapitalFlowKline));
    }
};

// The flows of one trading minute; the charts place the elements by their position.
class SHZHCapitalFlowTrendInfo : public Quelt::protocol::Record<SHZHCapitalFlowTrendInfo>
{
public:
    int32_t iExtra = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    // Has tag 3 here but tag 1 in the daily record, and the Shenzhen figure has tag 6 instead of
    // 2. The tables of the two records are therefore not interchangeable, although the members
    // share their names.
    float fSHNetInflow = 0;
    float fExtra4 = 0;
    float fExtra5 = 0;
    float fSZNetInflow = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    float fExtra10 = 0;
    float fExtra11 = 0;

    template<typename Self = SHZHCapitalFlowTrendInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Apart from iExtra at tag 0, the number in an Extra name is the tag; the two net inflows
        // take tags 3 and 6 between them.
        return std::make_tuple(field(0, &Self::iExtra), field(1, &Self::fExtra1),
            field(2, &Self::fExtra2), field(3, &Self::fSHNetInflow), field(4, &Self::fExtra4),
            field(5, &Self::fExtra5), field(6, &Self::fSZNetInflow), field(7, &Self::fExtra7),
            field(8, &Self::fExtra8), field(9, &Self::fExtra9), field(10, &Self::fExtra10),
            field(11, &Self::fExtra11));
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

    template<typename Self = SHZHCapitalFlowTrendReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iDate), field(1, &Self::iExtra));
    }
};

// Differs from the current-day request in its function name and in having the date as its only
// field. Its answer is decoded into the same reply type, so the charts need no second path for
// past days.
class SHZHCapitalFlowHisReq : public Quelt::protocol::Request<SHZHCapitalFlowHisReq>
{
public:
    int32_t iDate = 0;

    SHZHCapitalFlowHisReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getSHZHCapitalFlowHis"))
    { }

    template<typename Self = SHZHCapitalFlowHisReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iDate));
    }
};

// The reply of both the current-day and the past-day minute requests.
class SHZHCapitalFlowTrendRsp : public Quelt::protocol::Record<SHZHCapitalFlowTrendRsp>
{
public:
    // Do not filter or sort this list before it is drawn: removing element 30 would move element
    // 31 and all later ones a minute earlier. Copying a std::vector copies each element at once,
    // unlike the implicitly shared QList of the daily reply, so pass it by reference.
    std::vector<SHZHCapitalFlowTrendInfo> vFlowTrend;

    template<typename Self = SHZHCapitalFlowTrendRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vFlowTrend));
    }
};

} // namespace Viroz
