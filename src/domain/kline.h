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
    float fPreClose = 0;
    float fHSL = 0;
    int64_t lExtra202 = 0;
    int64_t lExtra203 = 0;
    int64_t lExtra204 = 0;
    float fLimitUp = 0;
    float fExtra206 = 0;
    float fLimitDown = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &KLineDesc::lDate),
                               field(1, &KLineDesc::lMinute),
                               field(2, &KLineDesc::fOpen),
                               field(3, &KLineDesc::fHigh),
                               field(4, &KLineDesc::fLow),
                               field(5, &KLineDesc::fClose),
                               field(6, &KLineDesc::lAmount),
                               field(7, &KLineDesc::lVolumn),
                               field(8, &KLineDesc::lExtra8),
                               field(9, &KLineDesc::lExtra9),
                               field(10, &KLineDesc::fExtra10),
                               field(11, &KLineDesc::lDayVolumn),
                               field(12, &KLineDesc::lDayAmount),
                               field(200, &KLineDesc::fPreClose),
                               field(201, &KLineDesc::fHSL),
                               field(202, &KLineDesc::lExtra202),
                               field(203, &KLineDesc::lExtra203),
                               field(204, &KLineDesc::lExtra204),
                               field(205, &KLineDesc::fLimitUp),
                               field(206, &KLineDesc::fExtra206),
                               field(207, &KLineDesc::fLimitDown));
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
    int32_t iStart = 0;
    int32_t iCount = 0;
    bool bForwardAdjust = true;
    std::vector<char> vtExtra6;
    bool bBackwardAdjust = false;

    KLineReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getKLine"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &KLineReq::sDtSecCode),
                               field(1, &KLineReq::eKLineType),
                               field(2, &KLineReq::iExtra2),
                               field(3, &KLineReq::iStart),
                               field(4, &KLineReq::iCount),
                               field(5, &KLineReq::bForwardAdjust),
                               field(6, &KLineReq::vtExtra6, OmitEmpty),
                               field(200, &KLineReq::bBackwardAdjust));
        // clang-format on
    }
};

class KLineRsp : public Quelt::protocol::Record<KLineRsp>
{
public:
    QVector<KLineDesc> vKLineDesc; // oldest first
    int32_t eKLineType = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &KLineRsp::vKLineDesc),
                               field(2, &KLineRsp::eKLineType));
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QRR5DayReq::sDtSecCode));
        // clang-format on
    }
};

// One point of a day's volume-ratio series.
class QRRDesc : public Quelt::protocol::Record<QRRDesc>
{
public:
    int32_t iMinute = 0;
    float fValue = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QRRDesc::iMinute),
                               field(1, &QRRDesc::fValue));
        // clang-format on
    }
};

// The volume-ratio series of one day.
class QRRTrend : public Quelt::protocol::Record<QRRTrend>
{
public:
    int32_t iDate = 0;
    QList<QRRDesc> vQRRDesc;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QRRTrend::iDate),
                               field(1, &QRRTrend::vQRRDesc));
        // clang-format on
    }
};

class QRR5DayRsp : public Quelt::protocol::Record<QRR5DayRsp>
{
public:
    QList<QRRTrend> vQRRTrend;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QRR5DayRsp::vQRRTrend));
        // clang-format on
    }
};

} // namespace Viroz
