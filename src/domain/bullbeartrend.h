/*
 * Models each call as a request class and a reply class with public fields that start at defaults,
 * and a fields() table that pairs a numeric tag with each member. A request's constructor passes
 * the service and function names on to Request, so a caller only fills in the fields. Both signal
 * replies are built from the same bar record, while the point and list replies hold their own
 * element types. In a name with Extra the number is the field's tag. An element type stands above
 * the classes that hold it, so that it is complete where they use it.
 */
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
    // QMap::value() gives 0.0 for a variable the bar does not carry, which looks the same as a
    // real zero; contains() tells them apart. Operator [] on a non-const map would insert the
    // missing key.
    QMap<QString, double> mValue;
    int64_t lExtra2 = 0;

    // Self defaults to the class itself. Because this is a template, the member pointers are
    // resolved when fields() is first used, by which time the class is complete.
    template<typename Self = BullBearTrendSigParam>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // A member without an entry here still compiles but stays outside the table, so a new
        // field needs both its declaration and a field() line with an unused tag.
        return std::make_tuple(
            field(0, &Self::iDate), field(1, &Self::mValue), field(2, &Self::lExtra2));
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
    // The one number here that does not start at zero: a request whose caller leaves the period
    // alone holds 4.
    int32_t ePeriod = 4;

    // The two strings are the address of the call and have to match the server's spelling exactly;
    // a typo compiles and shows up only at run time.
    BullBearTrendSigReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearTrendSecSignal"))
    { }

    template<typename Self = BullBearTrendSigReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode), field(1, &Self::iExtra1),
            field(2, &Self::iCount), field(3, &Self::iExtra3), field(4, &Self::eAdjustType),
            field(5, &Self::ePeriod));
    }
};

class BullBearTrendSigRsp : public Quelt::protocol::Record<BullBearTrendSigRsp>
{
public:
    // One bar list per integer key. Looking up an absent key with value() yields an empty list, so
    // callers can loop over the result without a separate check.
    QMap<int32_t, QList<BullBearTrendSigParam>> mTrendSig;
    QMap<int32_t, int32_t> mSigType;

    template<typename Self = BullBearTrendSigRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::mTrendSig), field(1, &Self::mSigType));
    }

    // Empties both maps, which are the record's whole content. A field added to this class has to
    // be reset here as well, or it would outlive a clear().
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

    template<typename Self = BullBearTrendSigExtReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3), field(4, &Self::iExtra4),
            field(5, &Self::vExtra5));
    }
};

class BullBearTrendSigExtRsp : public Quelt::protocol::Record<BullBearTrendSigExtRsp>
{
public:
    // Same shape as mTrendSig of the plain reply, so code that walks one can walk the other, but
    // there is no companion map like mSigType here.
    QMap<int32_t, QList<BullBearTrendSigParam>> mExtra0;

    template<typename Self = BullBearTrendSigExtRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::mExtra0));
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

    template<typename Self = BullBearBSPoint>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The last four entries are all floats, so swapping two of them still compiles and would
        // silently exchange their values.
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::sExtra1),
            field(2, &Self::iDate), field(3, &Self::iType), field(4, &Self::fExtra4),
            field(5, &Self::fExtra5), field(6, &Self::fExtra6), field(7, &Self::fExtra7));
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

    template<typename Self = BullBearBSPointReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3));
    }
};

class BullBearBSPointRsp : public Quelt::protocol::Record<BullBearBSPointRsp>
{
public:
    QList<BullBearBSPoint> vBSPoint;

    template<typename Self = BullBearBSPointRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vBSPoint));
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
    // Double, unlike the float fields around it: a float holds whole numbers exactly only up to
    // 16,777,216.
    double dMainNetVolume = 0;
    double dExtra12 = 0;
    int64_t lExtra13 = 0;

    template<typename Self = BullBearTrendListItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tags run from 0 to 13 without a gap, in declaration order.
        return std::make_tuple(field(0, &Self::sDtSecCode), field(1, &Self::sExtra1),
            field(2, &Self::iExtra2), field(3, &Self::fExtra3), field(4, &Self::fExtra4),
            field(5, &Self::vExtra5), field(6, &Self::iExtra6), field(7, &Self::fExtra7),
            field(8, &Self::fExtra8), field(9, &Self::fExtra9), field(10, &Self::lExtra10),
            field(11, &Self::dMainNetVolume), field(12, &Self::dExtra12),
            field(13, &Self::lExtra13));
    }
};

// Held by value inside the list request, so it has to be defined before that class.
class BullBearTrendSortAttr : public Quelt::protocol::Record<BullBearTrendSortAttr>
{
public:
    int32_t iSortKey = 0;
    int32_t iSortOrder = 0;

    template<typename Self = BullBearTrendSortAttr>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iSortKey), field(1, &Self::iSortOrder));
    }
};

// The stocks on which the chosen signal kinds fired on a date.
class BullBearTrendListReq : public Quelt::protocol::Request<BullBearTrendListReq>
{
public:
    QList<int32_t> vSignalType;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    // A nested record with its own tags: its 0 and 1 do not clash with tags 0 and 1 of the request
    // around it.
    BullBearTrendSortAttr stSortAttr;
    int32_t iExtra5 = 0;
    int32_t iDate = 0;
    int32_t iExtra7 = 0;

    BullBearTrendListReq()
        : Request(QStringLiteral("bullbeartrend"), QStringLiteral("getBullBearTrendList"))
    { }

    template<typename Self = BullBearTrendListReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tag 1 is skipped on purpose of the numbering: the signal kinds have tag 0 and iExtra2
        // has tag 2. Numbering by position instead would move iDate, the sixth entry, from tag 6
        // to tag 5 and so into the place of iExtra5.
        return std::make_tuple(field(0, &Self::vSignalType), field(2, &Self::iExtra2),
            field(3, &Self::iExtra3), field(4, &Self::stSortAttr), field(5, &Self::iExtra5),
            field(6, &Self::iDate), field(7, &Self::iExtra7));
    }
};

class BullBearTrendListRsp : public Quelt::protocol::Record<BullBearTrendListRsp>
{
public:
    QList<BullBearTrendListItem> vTrendListItem;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    // Starts empty, like the item list, so a default reply reads as no stocks and no entries.
    QMap<int32_t, int32_t> mExtra3;

    template<typename Self = BullBearTrendListRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vTrendListItem), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::mExtra3));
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

    template<typename Self = BullBearCalendarReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The list comes last at tag 3, after three plain integers at tags 0 to 2.
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::vExtra3));
    }
};

class BullBearCalendarRsp : public Quelt::protocol::Record<BullBearCalendarRsp>
{
public:
    QList<int32_t> vExtra0;

    template<typename Self = BullBearCalendarRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vExtra0));
    }
};

} // namespace Viroz
