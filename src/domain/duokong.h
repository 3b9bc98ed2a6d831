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

    template<typename Self = DuoKongListItem>
    static constexpr auto fields()
    {
        return std::make_tuple();
    }
};

// The sort attribute of the long/short stock list; like the row, it encodes nothing.
class DuoKongSortAttr : public Quelt::protocol::Record<DuoKongSortAttr>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;

    template<typename Self = DuoKongSortAttr>
    static constexpr auto fields()
    {
        return std::make_tuple();
    }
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
    template<typename Self = DuoKongSigReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::eSigKind),
                               field(2, &Self::iCount),
                               field(3, &Self::iExtra3),
                               field(4, &Self::eAdjust),
                               field(5, &Self::eKLineType));
    }
    // clang-format on
};

class DuoKongSigRsp : public Quelt::protocol::Record<DuoKongSigRsp>
{
public:
    // Entries per bar date, by signal group.
    QMap<int32_t, QList<BullBearTrendSigParam>> mTrendSig;

    // clang-format off
    template<typename Self = DuoKongSigRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::mTrendSig));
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
    template<typename Self = DuoKongBSPointReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::iCount),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3));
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
    template<typename Self = DuoKongBSPoint>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0),
                               field(1, &Self::sExtra1),
                               field(2, &Self::iDate),
                               field(3, &Self::ePointType),
                               field(4, &Self::fPeriodChg),
                               field(5, &Self::fPrice),
                               field(6, &Self::fExtra6),
                               field(7, &Self::fExtra7));
    }
    // clang-format on
};

class DuoKongBSPointRsp : public Quelt::protocol::Record<DuoKongBSPointRsp>
{
public:
    QList<DuoKongBSPoint> vDuoKongBSPoint; // in time order

    // clang-format off
    template<typename Self = DuoKongBSPointRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vDuoKongBSPoint));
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
    template<typename Self = DuoKongListReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3),
                               field(4, &Self::stSortAttr),
                               field(5, &Self::iExtra5),
                               field(6, &Self::iExtra6),
                               field(7, &Self::iExtra7));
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
    template<typename Self = DuoKongListRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vDuoKongListItem),
                               field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2));
    }
    // clang-format on
};

} // namespace Viroz
