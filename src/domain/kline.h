/*
 * Defines the wire form of two exchanges: the price bars of a security, asked of the "quote"
 * service in pages counted back from the newest bar, and its volume-ratio series, asked of
 * "quantdata" by code alone. A bar reply is a flat list plus its period, while the ratio reply
 * nests points within days. The tag numbers in fields() are the contract with the server: members
 * may be renamed freely, but a changed tag or type changes the format.
 */
#pragma once

#include "tars/record.h"

namespace Viroz {

// One K-line bar. Volumes are in shares, amounts in yuan.
class KLineDesc : public Quelt::protocol::Record<KLineDesc>
{
public:
    int64_t lDate = 0;
    int64_t lMinute = 0;
    float fOpen = 0;
    float fHigh = 0;
    float fLow = 0;
    float fClose = 0;
    int64_t lAmount = 0;
    int64_t lVolumn = 0;
    int64_t lExtra8 = 0;
    int64_t lExtra9 = 0;
    float fExtra10 = 0;
    int64_t lDayVolumn = 0;
    int64_t lDayAmount = 0;
    // Starts at 0, so a caller that divides by it, as in (10.5 - 10) / 10 = 0.05 for a change,
    // must rule out 0 first.
    float fPreClose = 0;
    float fHSL = 0;
    int64_t lExtra202 = 0;
    int64_t lExtra203 = 0;
    int64_t lExtra204 = 0;
    float fLimitUp = 0;
    float fExtra206 = 0;
    float fLimitDown = 0;

    // Tags run from 0 to 12 and then jump to 200, so a tag can't be worked out from a member's
    // position. Keep the list in ascending tag order when adding to it.
    template<typename Self = KLineDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::lDate),
                               field(1, &Self::lMinute),
                               field(2, &Self::fOpen),
                               field(3, &Self::fHigh),
                               field(4, &Self::fLow),
                               field(5, &Self::fClose),
                               field(6, &Self::lAmount),
                               field(7, &Self::lVolumn),
                               field(8, &Self::lExtra8),
                               field(9, &Self::lExtra9),
                               field(10, &Self::fExtra10),
                               field(11, &Self::lDayVolumn),
                               field(12, &Self::lDayAmount),
                               field(200, &Self::fPreClose),
                               field(201, &Self::fHSL),
                               field(202, &Self::lExtra202),
                               field(203, &Self::lExtra203),
                               field(204, &Self::lExtra204),
                               field(205, &Self::fLimitUp),
                               field(206, &Self::fExtra206),
                               field(207, &Self::fLimitDown));
        // clang-format on
    }
};

// The bars of one security. eKLineType takes an E_K_LINE_TYPE period; iStart counts the newest
// bars to skip.
class KLineReq : public Quelt::protocol::Request<KLineReq>
{
public:
    QString sDtSecCode;
    int32_t eKLineType = 4;
    int32_t iExtra2 = 0;
    // With iStart 100 and iCount 50 the request passes over the newest 100 bars and asks for the
    // 50 before them. The offset moves with the market: if a bar is added between two pages, the
    // second page repeats one bar of the first.
    int32_t iStart = 0;
    int32_t iCount = 0;
    bool bForwardAdjust = true;
    std::vector<char> vtExtra6;
    // Independent of bForwardAdjust, which starts out true: for backward adjustment alone, set
    // this and clear the other. Clearing both asks for neither.
    bool bBackwardAdjust = false;

    KLineReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getKLine"))
    { }

    template<typename Self = KLineReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::eKLineType),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iStart),
                               field(4, &Self::iCount),
                               field(5, &Self::bForwardAdjust),
                               field(6, &Self::vtExtra6, OmitEmpty),
                               field(200, &Self::bBackwardAdjust));
        // clang-format on
    }
};

class KLineRsp : public Quelt::protocol::Record<KLineRsp>
{
public:
    // The order runs against iStart, which counts from the newest bar: with iStart 0 the newest
    // bar is the last element, and an older page belongs in front of the bars already held.
    QVector<KLineDesc> vKLineDesc; // oldest first
    // Starts at 0 while KLineReq starts at 4, so an unfilled reply doesn't match a default
    // request.
    int32_t eKLineType = 0;

    // Tag 1 is unused here; the period must stay at 2.
    template<typename Self = KLineRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vKLineDesc),
                               field(2, &Self::eKLineType));
        // clang-format on
    }

    // Empties the bars; the period stays.
    void clear() { vKLineDesc.clear(); }
};

// The per-minute volume-ratio series of the last five trading days of a security.
class QRR5DayReq : public Quelt::protocol::Request<QRR5DayReq>
{
public:
    QString sDtSecCode;

    QRR5DayReq()
        : Request(QStringLiteral("quantdata"), QStringLiteral("getQRR5Days"))
    { }

    template<typename Self = QRR5DayReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode));
        // clang-format on
    }
};

// One point of a day's volume-ratio series.
class QRRDesc : public Quelt::protocol::Record<QRRDesc>
{
public:
    int32_t iMinute = 0;
    float fValue = 0;

    template<typename Self = QRRDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iMinute),
                               field(1, &Self::fValue));
        // clang-format on
    }
};

// The volume-ratio series of one day.
class QRRTrend : public Quelt::protocol::Record<QRRTrend>
{
public:
    int32_t iDate = 0;
    QList<QRRDesc> vQRRDesc;

    // Tags count afresh in each record, so tag 0 here and tag 0 in the nested QRRDesc don't clash.
    template<typename Self = QRRTrend>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::iDate),
                               field(1, &Self::vQRRDesc));
        // clang-format on
    }
};

// The type doesn't hold the number of days to five, nor the days to equal numbers of points, so
// loop by the size of each list.
class QRR5DayRsp : public Quelt::protocol::Record<QRR5DayRsp>
{
public:
    QList<QRRTrend> vQRRTrend;

    template<typename Self = QRR5DayRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vQRRTrend));
        // clang-format on
    }
};

} // namespace Viroz
