#pragma once

#include "domain/bullbeartrend.h"
#include "tars/record.h"

// A row of the long/short stock list. Nothing of it travels on the wire: its encoding is the end
// marker alone, and reading takes nothing.
class DuoKongListItem : public Quelt::protocol::Record<DuoKongListItem>
{
public:
    QString sExtra0;
    QString sExtra1;
    QString sExtra2;
    std::vector<QString> vExtra3;
    int32_t iExtra4 = 0;
    float fExtra5 = 0;

    static constexpr auto fields() { return std::make_tuple(); }
};

// The sort attribute of the long/short stock list; like the row, it encodes nothing.
class DuoKongSortAttr : public Quelt::protocol::Record<DuoKongSortAttr>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;

    static constexpr auto fields() { return std::make_tuple(); }
};

namespace Viroz {

// Signal series of one security per day bar. eSigKind 0 and 3 are the chart and candle-pane
// signals of the Kestrin mode, 1 the chart signals of the Tavisk mode.
class DuoKongSigReq : public Quelt::protocol::Request<DuoKongSigReq>
{
public:
    QString sDtSecCode;
    int32_t eSigKind = 0;
    int32_t iCount = 0;
    int32_t iExtra3 = 0;
    int32_t eAdjust = 1; // 1 forward, 2 backward, 3 unadjusted
    int32_t eKLineType = 4; // E_K_LINE_TYPE

    DuoKongSigReq()
        : Request(QStringLiteral("duokongserver"), QStringLiteral("getDuoKongSecSignal"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DuoKongSigReq::sDtSecCode),
                               field(1, &DuoKongSigReq::eSigKind),
                               field(2, &DuoKongSigReq::iCount),
                               field(3, &DuoKongSigReq::iExtra3),
                               field(4, &DuoKongSigReq::eAdjust),
                               field(5, &DuoKongSigReq::eKLineType));
    }
    // clang-format on
};

class DuoKongSigRsp : public Quelt::protocol::Record<DuoKongSigRsp>
{
public:
    // Entries per bar date, by signal group.
    QMap<int32_t, QList<BullBearTrendSigParam>> mTrendSig;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DuoKongSigRsp::mTrendSig));
    }
    // clang-format on
};

class DuoKongBSPointReq : public Quelt::protocol::Request<DuoKongBSPointReq>
{
public:
    QString sDtSecCode;
    int32_t iCount = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    DuoKongBSPointReq()
        : Request(QStringLiteral("duokongserver"), QStringLiteral("getDuoKongBSPoint"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DuoKongBSPointReq::sDtSecCode),
                               field(1, &DuoKongBSPointReq::iCount),
                               field(2, &DuoKongBSPointReq::iExtra2),
                               field(3, &DuoKongBSPointReq::iExtra3));
    }
    // clang-format on
};

// A buy (1) or sell (2) point on a day bar, with the change over the period up to the next point.
class DuoKongBSPoint : public Quelt::protocol::Record<DuoKongBSPoint>
{
public:
    QString sExtra0;
    QString sExtra1;
    int32_t iDate = 0; // the bar's date
    int32_t ePointType = 0;
    float fPeriodChg = 0; // fraction
    float fPrice = 0;
    float fExtra6 = 0;
    float fExtra7 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DuoKongBSPoint::sExtra0),
                               field(1, &DuoKongBSPoint::sExtra1),
                               field(2, &DuoKongBSPoint::iDate),
                               field(3, &DuoKongBSPoint::ePointType),
                               field(4, &DuoKongBSPoint::fPeriodChg),
                               field(5, &DuoKongBSPoint::fPrice),
                               field(6, &DuoKongBSPoint::fExtra6),
                               field(7, &DuoKongBSPoint::fExtra7));
    }
    // clang-format on
};

class DuoKongBSPointRsp : public Quelt::protocol::Record<DuoKongBSPointRsp>
{
public:
    QList<DuoKongBSPoint> vDuoKongBSPoint; // in time order

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DuoKongBSPointRsp::vDuoKongBSPoint));
    }
    // clang-format on
};

class DuoKongListReq : public Quelt::protocol::Request<DuoKongListReq>
{
public:
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    DuoKongSortAttr stSortAttr;
    int32_t iExtra5 = 0;
    int32_t iExtra6 = 0;
    int32_t iExtra7 = 1;

    DuoKongListReq()
        : Request(QStringLiteral("duokongserver"), QStringLiteral("getDuoKongList"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(2, &DuoKongListReq::iExtra2),
                               field(3, &DuoKongListReq::iExtra3),
                               field(4, &DuoKongListReq::stSortAttr),
                               field(5, &DuoKongListReq::iExtra5),
                               field(6, &DuoKongListReq::iExtra6),
                               field(7, &DuoKongListReq::iExtra7));
    }
    // clang-format on
};

class DuoKongListRsp : public Quelt::protocol::Record<DuoKongListRsp>
{
public:
    std::vector<DuoKongListItem> vDuoKongListItem;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &DuoKongListRsp::vDuoKongListItem),
                               field(1, &DuoKongListRsp::iExtra1),
                               field(2, &DuoKongListRsp::iExtra2));
    }
    // clang-format on
};

} // namespace Viroz
