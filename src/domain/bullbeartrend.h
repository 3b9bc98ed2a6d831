#pragma once

// Records of the trend-signal service "bullbeartrend": per-bar signal series of one security and
// the stocks on which chosen signals fired on a date.

#include "tars/record.h"

namespace Viroz {

// The signal values of one bar, keyed by the server's formula variables.
class BullBearTrendSigParam : public Quelt::protocol::Record<BullBearTrendSigParam>
{
public:
    int32_t iDate = 0;
    QMap<QString, double> mValue;
    int64_t lExtra2 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendSigParam::iDate),
            field(1, &BullBearTrendSigParam::mValue), field(2, &BullBearTrendSigParam::lExtra2));
    }
};

class BullBearTrendSigReq : public Quelt::protocol::Request<BullBearTrendSigReq>
{
public:
    QString sDtSecCode;
    int32_t iExtra1 = 0;
    int32_t iCount = 0;
    int32_t iExtra3 = 0;
    int32_t eAdjustType = 0;
    int32_t ePeriod = 4;

    BullBearTrendSigReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearTrendSecSignal"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendSigReq::sDtSecCode),
            field(1, &BullBearTrendSigReq::iExtra1), field(2, &BullBearTrendSigReq::iCount),
            field(3, &BullBearTrendSigReq::iExtra3), field(4, &BullBearTrendSigReq::eAdjustType),
            field(5, &BullBearTrendSigReq::ePeriod));
    }
};

class BullBearTrendSigRsp : public Quelt::protocol::Record<BullBearTrendSigRsp>
{
public:
    QMap<int32_t, QList<BullBearTrendSigParam>> mTrendSig;
    QMap<int32_t, int32_t> mSigType;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &BullBearTrendSigRsp::mTrendSig), field(1, &BullBearTrendSigRsp::mSigType));
    }

    void clear()
    {
        mTrendSig.clear();
        mSigType.clear();
    }
};

class BullBearTrendSigExtReq : public Quelt::protocol::Request<BullBearTrendSigExtReq>
{
public:
    QString sExtra0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    QList<int32_t> vExtra5;

    BullBearTrendSigExtReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearTrendSecSignalExt"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendSigExtReq::sExtra0),
            field(1, &BullBearTrendSigExtReq::iExtra1), field(2, &BullBearTrendSigExtReq::iExtra2),
            field(3, &BullBearTrendSigExtReq::iExtra3), field(4, &BullBearTrendSigExtReq::iExtra4),
            field(5, &BullBearTrendSigExtReq::vExtra5));
    }
};

class BullBearTrendSigExtRsp : public Quelt::protocol::Record<BullBearTrendSigExtRsp>
{
public:
    QMap<int32_t, QList<BullBearTrendSigParam>> mExtra0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendSigExtRsp::mExtra0));
    }
};

// One buy/sell point of a security.
class BullBearBSPoint : public Quelt::protocol::Record<BullBearBSPoint>
{
public:
    QString sExtra0;
    QString sExtra1;
    int32_t iDate = 0;
    int32_t iType = 0;
    float fExtra4 = 0;
    float fExtra5 = 0;
    float fExtra6 = 0;
    float fExtra7 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearBSPoint::sExtra0),
            field(1, &BullBearBSPoint::sExtra1), field(2, &BullBearBSPoint::iDate),
            field(3, &BullBearBSPoint::iType), field(4, &BullBearBSPoint::fExtra4),
            field(5, &BullBearBSPoint::fExtra5), field(6, &BullBearBSPoint::fExtra6),
            field(7, &BullBearBSPoint::fExtra7));
    }
};

class BullBearBSPointReq : public Quelt::protocol::Request<BullBearBSPointReq>
{
public:
    QString sExtra0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    BullBearBSPointReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearBSPoint"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearBSPointReq::sExtra0),
            field(1, &BullBearBSPointReq::iExtra1), field(2, &BullBearBSPointReq::iExtra2),
            field(3, &BullBearBSPointReq::iExtra3));
    }
};

class BullBearBSPointRsp : public Quelt::protocol::Record<BullBearBSPointRsp>
{
public:
    QList<BullBearBSPoint> vBSPoint;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearBSPointRsp::vBSPoint));
    }
};

// One stock of the signal stock list.
class BullBearTrendListItem : public Quelt::protocol::Record<BullBearTrendListItem>
{
public:
    QString sDtSecCode;
    QString sExtra1;
    int32_t iExtra2 = 0;
    float fExtra3 = 0;
    float fExtra4 = 0;
    QList<QString> vExtra5;
    int32_t iExtra6 = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    int64_t lExtra10 = 0;
    double dMainNetVolume = 0;
    double dExtra12 = 0;
    int64_t lExtra13 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendListItem::sDtSecCode),
            field(1, &BullBearTrendListItem::sExtra1), field(2, &BullBearTrendListItem::iExtra2),
            field(3, &BullBearTrendListItem::fExtra3), field(4, &BullBearTrendListItem::fExtra4),
            field(5, &BullBearTrendListItem::vExtra5), field(6, &BullBearTrendListItem::iExtra6),
            field(7, &BullBearTrendListItem::fExtra7), field(8, &BullBearTrendListItem::fExtra8),
            field(9, &BullBearTrendListItem::fExtra9), field(10, &BullBearTrendListItem::lExtra10),
            field(11, &BullBearTrendListItem::dMainNetVolume),
            field(12, &BullBearTrendListItem::dExtra12),
            field(13, &BullBearTrendListItem::lExtra13));
    }
};

class BullBearTrendSortAttr : public Quelt::protocol::Record<BullBearTrendSortAttr>
{
public:
    int32_t iSortKey = 0;
    int32_t iSortOrder = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendSortAttr::iSortKey),
            field(1, &BullBearTrendSortAttr::iSortOrder));
    }
};

// The stocks on which the chosen signal kinds fired on a date.
class BullBearTrendListReq : public Quelt::protocol::Request<BullBearTrendListReq>
{
public:
    QList<int32_t> vSignalType;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    BullBearTrendSortAttr stSortAttr;
    int32_t iExtra5 = 0;
    int32_t iDate = 0;
    int32_t iExtra7 = 0;

    BullBearTrendListReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearTrendList"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendListReq::vSignalType),
            field(2, &BullBearTrendListReq::iExtra2), field(3, &BullBearTrendListReq::iExtra3),
            field(4, &BullBearTrendListReq::stSortAttr), field(5, &BullBearTrendListReq::iExtra5),
            field(6, &BullBearTrendListReq::iDate), field(7, &BullBearTrendListReq::iExtra7));
    }
};

class BullBearTrendListRsp : public Quelt::protocol::Record<BullBearTrendListRsp>
{
public:
    QList<BullBearTrendListItem> vTrendListItem;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    QMap<int32_t, int32_t> mExtra3;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearTrendListRsp::vTrendListItem),
            field(1, &BullBearTrendListRsp::iExtra1), field(2, &BullBearTrendListRsp::iExtra2),
            field(3, &BullBearTrendListRsp::mExtra3));
    }
};

class BullBearCalendarReq : public Quelt::protocol::Request<BullBearCalendarReq>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    QList<int32_t> vExtra3;

    BullBearCalendarReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearCalendar"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearCalendarReq::iExtra0),
            field(1, &BullBearCalendarReq::iExtra1), field(2, &BullBearCalendarReq::iExtra2),
            field(3, &BullBearCalendarReq::vExtra3));
    }
};

class BullBearCalendarRsp : public Quelt::protocol::Record<BullBearCalendarRsp>
{
public:
    QList<int32_t> vExtra0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearCalendarRsp::vExtra0));
    }
};

} // namespace Viroz
