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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MarketAnalysisReq::sDate),
                               field(1, &MarketAnalysisReq::vSecCode));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MarketAnalysisDesc::sDtSecCode),
                               field(1, &MarketAnalysisDesc::fNow),
                               field(2, &MarketAnalysisDesc::fChgRatio),
                               field(3, &MarketAnalysisDesc::eDayTrend),
                               field(4, &MarketAnalysisDesc::eWeekTrend),
                               field(5, &MarketAnalysisDesc::eMonthTrend),
                               field(6, &MarketAnalysisDesc::eOperation),
                               field(7, &MarketAnalysisDesc::fChgValue));
    }
    // clang-format on
};

class MarketAnalysisRsp : public Quelt::protocol::Record<MarketAnalysisRsp>
{
public:
    QList<MarketAnalysisDesc> vMarketAnalysisDesc;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MarketAnalysisRsp::vMarketAnalysisDesc));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProMarketAnaReq::vSecCode));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProMarketAnaItem::sDtSecCode),
                               field(1, &ProMarketAnaItem::sExtra1),
                               field(2, &ProMarketAnaItem::fNow),
                               field(3, &ProMarketAnaItem::fPreClose),
                               field(4, &ProMarketAnaItem::sTrend),
                               field(5, &ProMarketAnaItem::sComment));
    }
    // clang-format on
};

class ProMarketAnaRsp : public Quelt::protocol::Record<ProMarketAnaRsp>
{
public:
    QList<ProMarketAnaItem> vProMarketAnaItem;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProMarketAnaRsp::vProMarketAnaItem));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MarketAnalysisOtherReqEx::eSortField),
                               field(1, &MarketAnalysisOtherReqEx::eSortDir),
                               field(2, &MarketAnalysisOtherReqEx::iExtra2),
                               field(3, &MarketAnalysisOtherReqEx::iExtra3));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MarketAnalysisOtherDescEx::sSecName),
                               field(1, &MarketAnalysisOtherDescEx::sDtSecCode),
                               field(2, &MarketAnalysisOtherDescEx::fNow),
                               field(3, &MarketAnalysisOtherDescEx::fChgRatio),
                               field(4, &MarketAnalysisOtherDescEx::fDay5),
                               field(5, &MarketAnalysisOtherDescEx::fDay10),
                               field(6, &MarketAnalysisOtherDescEx::fDay20),
                               field(7, &MarketAnalysisOtherDescEx::iVolumn),
                               field(8, &MarketAnalysisOtherDescEx::fAmount),
                               field(9, &MarketAnalysisOtherDescEx::stShortTrend),
                               field(10, &MarketAnalysisOtherDescEx::stLongTrend),
                               field(11, &MarketAnalysisOtherDescEx::sExtra11));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &MarketAnalysisOtherRspEx::vMarketAnalysisOtherDescEx),
                               field(1, &MarketAnalysisOtherRspEx::iExtra1),
                               field(2, &MarketAnalysisOtherRspEx::sExtra2));
    }
    // clang-format on
};

} // namespace Viroz
