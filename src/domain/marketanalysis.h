#pragma once

#include "domain/longshorttag.h"
#include "tars/record.h"

namespace Viroz {

class SecQuote;

// Trend state and suitable operation of the main indices, for one trading day.
class MarketAnalysisReq : public Quelt::protocol::Request<MarketAnalysisReq>
{
public:
    QString sDate; // "yyyyMMdd"
    QList<QString> vSecCode;

    MarketAnalysisReq()
        : Request(QStringLiteral("MarketAnalysisServer"), QStringLiteral("getMarketAnalysis"))
    { }

    // clang-format off
    template<typename Self = MarketAnalysisReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDate),
                               field(1, &Self::vSecCode));
    }
    // clang-format on
};

// One index of the analysis. Trend states: 0 long to short, 1 short to long, 2 still long,
// 3 still short. Operations: 0 buy .. 6 stay out, see the analysis box.
class MarketAnalysisDesc : public Quelt::protocol::Record<MarketAnalysisDesc>
{
public:
    QString sDtSecCode;
    float fNow = 0;
    float fChgRatio = 0; // fraction
    int32_t eDayTrend = 0;
    int32_t eWeekTrend = 0;
    int32_t eMonthTrend = 0;
    int32_t eOperation = 0;
    float fChgValue = 0; // index points

    // clang-format off
    template<typename Self = MarketAnalysisDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::fNow),
                               field(2, &Self::fChgRatio),
                               field(3, &Self::eDayTrend),
                               field(4, &Self::eWeekTrend),
                               field(5, &Self::eMonthTrend),
                               field(6, &Self::eOperation),
                               field(7, &Self::fChgValue));
    }
    // clang-format on
};

class MarketAnalysisRsp : public Quelt::protocol::Record<MarketAnalysisRsp>
{
public:
    QList<MarketAnalysisDesc> vMarketAnalysisDesc;

    // clang-format off
    template<typename Self = MarketAnalysisRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vMarketAnalysisDesc));
    }
    // clang-format on
};

class ProMarketAnaReq : public Quelt::protocol::Request<ProMarketAnaReq>
{
public:
    QList<QString> vSecCode;

    ProMarketAnaReq()
        : Request(QStringLiteral("MarketAnalysisServer"), QStringLiteral("getProMarketAnalysis"))
    { }

    // clang-format off
    template<typename Self = ProMarketAnaReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vSecCode));
    }
    // clang-format on
};

// One index of the second analysis mode: a trend verdict and a comment.
class ProMarketAnaItem : public Quelt::protocol::Record<ProMarketAnaItem>
{
public:
    QString sDtSecCode;
    QString sExtra1;
    float fNow = 0;
    float fPreClose = 0;
    QString sTrend;
    QString sComment;

    // clang-format off
    template<typename Self = ProMarketAnaItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sExtra1),
                               field(2, &Self::fNow),
                               field(3, &Self::fPreClose),
                               field(4, &Self::sTrend),
                               field(5, &Self::sComment));
    }
    // clang-format on
};

class ProMarketAnaRsp : public Quelt::protocol::Record<ProMarketAnaRsp>
{
public:
    QList<ProMarketAnaItem> vProMarketAnaItem;

    // clang-format off
    template<typename Self = ProMarketAnaRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vProMarketAnaItem));
    }
    // clang-format on
};

// A server-sorted ranking of stocks with their trend marks. eSortField is the tag of the
// MarketAnalysisOtherDescEx field to sort by; eSortDir 1 descending, 0 ascending.
class MarketAnalysisOtherReqEx : public Quelt::protocol::Request<MarketAnalysisOtherReqEx>
{
public:
    int32_t eSortField = 0;
    int32_t eSortDir = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    MarketAnalysisOtherReqEx()
        : Request(
            QStringLiteral("MarketAnalysisServer"), QStringLiteral("getMarketAnalysisOtherEx"))
    { }

    // clang-format off
    template<typename Self = MarketAnalysisOtherReqEx>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eSortField),
                               field(1, &Self::eSortDir),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3));
    }
    // clang-format on
};

// One stock of the ranking.
class MarketAnalysisOtherDescEx : public Quelt::protocol::Record<MarketAnalysisOtherDescEx>
{
public:
    QString sSecName;
    QString sDtSecCode;
    float fNow = 0;
    float fChgRatio = 0; // fraction
    float fDay5 = 0; // fraction
    float fDay10 = 0; // fraction
    float fDay20 = 0; // fraction
    // A 32-bit field on the wire, but the day's volume can pass 2^31; held whole. Values that fit
    // encode exactly as a 32-bit field does.
    int64_t iVolumn = 0;
    float fAmount = 0;
    LongShortTag stShortTrend;
    LongShortTag stLongTrend;
    QString sExtra11;

    // clang-format off
    template<typename Self = MarketAnalysisOtherDescEx>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sSecName),
                               field(1, &Self::sDtSecCode),
                               field(2, &Self::fNow),
                               field(3, &Self::fChgRatio),
                               field(4, &Self::fDay5),
                               field(5, &Self::fDay10),
                               field(6, &Self::fDay20),
                               field(7, &Self::iVolumn),
                               field(8, &Self::fAmount),
                               field(9, &Self::stShortTrend),
                               field(10, &Self::stLongTrend),
                               field(11, &Self::sExtra11));
    }
    // clang-format on

    // Refreshes price, changes, volume and amount from a pushed quote of the row's stock; the
    // trend marks stay.
    MarketAnalysisOtherDescEx &operator=(const SecQuote &quote);
};

class MarketAnalysisOtherRspEx : public Quelt::protocol::Record<MarketAnalysisOtherRspEx>
{
public:
    QList<MarketAnalysisOtherDescEx> vMarketAnalysisOtherDescEx;
    int32_t iExtra1 = 0;
    QString sExtra2;

    // clang-format off
    template<typename Self = MarketAnalysisOtherRspEx>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vMarketAnalysisOtherDescEx),
                               field(1, &Self::iExtra1),
                               field(2, &Self::sExtra2));
    }
    // clang-format on
};

} // namespace Viroz
