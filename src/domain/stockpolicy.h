/*
 * Describes the messages for signals, period points, the signal pool, the monitor and the policy
 * calendar as plain data classes. Each class pairs its members with numeric tags in fields(), and
 * each request also hands a service and function name to its Request base. Replies hold a list or
 * a map of row records, and the two list requests share one sort record. The number ending an
 * Extra member's name equals its tag, so the two have to change together.
 */
#pragma once

// Records of the stock-policy service "stockpolicy": bull/bear signals and buy/sell points of one
// security, and the lists of the signal stock pool.

#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

// One bull/bear or add/minus signal of a security.
class BullBearSimpleSignal : public Quelt::protocol::Record<BullBearSimpleSignal>
{
public:
    QString sExtra0;
    QString sExtra1;
    // A plain int32_t does not limit the value to known kinds, so code that branches on it needs a
    // default case.
    int32_t eBullBear = 0;
    int32_t iDate = 0;
    float fExtra4 = 0;
    float fPrice = 0;
    int32_t eMarker = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    int32_t iExtra9 = 0;
    int32_t iExtra10 = 0;

    // As a template, fields() has its body instantiated only when something uses it. Self defaults
    // to the class itself, so callers pass no argument.
    template<typename Self = BullBearSimpleSignal>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The number, not the position in the tuple, names the field: fPrice is 5 wherever its
        // entry stands. A member without an entry is invisible to code that walks this tuple.
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::sExtra1),
            field(2, &Self::eBullBear), field(3, &Self::iDate), field(4, &Self::fExtra4),
            field(5, &Self::fPrice), field(6, &Self::eMarker), field(7, &Self::fExtra7),
            field(8, &Self::fExtra8), field(9, &Self::iExtra9), field(10, &Self::iExtra10));
    }
};

// Asks for the signals of one security. A fresh object has an empty sDtSecCode and zeros, so the
// caller sets the code before sending.
class BullBearSimpleSignalReq : public Quelt::protocol::Request<BullBearSimpleSignalReq>
{
public:
    QString sDtSecCode;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;

    // The names select the remote function and are fixed per class. QStringLiteral builds the
    // string data at compile time, so creating a request does not allocate for them.
    BullBearSimpleSignalReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearSimpleSignal"))
    { }

    template<typename Self = BullBearSimpleSignalReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::sDtSecCode), field(1, &Self::iExtra1), field(2, &Self::iExtra2));
    }
};

class BullBearSimpleSignalRsp : public Quelt::protocol::Record<BullBearSimpleSignalRsp>
{
public:
    // A newly made reply also has an empty list, so emptiness alone does not show that a reply was
    // read.
    QList<BullBearSimpleSignal> vSimpleSignal;

    template<typename Self = BullBearSimpleSignalRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vSimpleSignal));
    }
};

// The element type of the lists in BullBearPeriodBSRsp::mPeriodBS, so it has to be defined above
// that class.
class BullBearPeriodBS : public Quelt::protocol::Record<BullBearPeriodBS>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;

    template<typename Self = BullBearPeriodBS>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::iExtra1));
    }
};

class BullBearPeriodBSReq : public Quelt::protocol::Request<BullBearPeriodBSReq>
{
public:
    QString sExtra0;
    // Starts at 0 like the other integers; the constructor picks no period, so the caller has to
    // set the one it wants.
    int32_t ePeriod = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    BullBearPeriodBSReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearPeriodBS"))
    { }

    template<typename Self = BullBearPeriodBSReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::ePeriod),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3));
    }
};

class BullBearPeriodBSRsp : public Quelt::protocol::Record<BullBearPeriodBSRsp>
{
public:
    QString sExtra0;
    QString sExtra1;
    // QMap keeps one list per key and iterates in ascending key order: keys 5, 1, 3 come out as 1,
    // 3, 5. Look keys up with value() or find(), because operator[] on a non-const map inserts an
    // empty list for an absent key.
    QMap<int32_t, QList<BullBearPeriodBS>> mPeriodBS;

    template<typename Self = BullBearPeriodBSRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::sExtra0), field(1, &Self::sExtra1), field(2, &Self::mPeriodBS));
    }
};

// Held by value at tag 4 of BullBearPolicyListReq and tag 2 of BullBearMonitorListReq, so its
// definition has to stay above both. A change to its fields alters both requests.
class BullBearSortAttr : public Quelt::protocol::Record<BullBearSortAttr>
{
public:
    int32_t iSortKey = 0;
    int32_t iSortOrder = 0;

    template<typename Self = BullBearSortAttr>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iSortKey), field(1, &Self::iSortOrder));
    }
};

// One stock of the bull/bear signal pool.
class BullBearPolicySignal : public Quelt::protocol::Record<BullBearPolicySignal>
{
public:
    QString sExtra0;
    QString sExtra1;
    float fExtra2 = 0;
    float fExtra3 = 0;
    int32_t iExtra4 = 0;
    float fExtra5 = 0;
    int32_t iExtra6 = 0;
    int32_t iExtra7 = 0;
    QString sExtra8;
    int32_t iExtra9 = 0;
    int32_t iExtra10 = 0;
    int32_t iExtra11 = 0;
    float fExtra12 = 0;
    float fExtra13 = 0;
    float fExtra14 = 0;
    float fExtra15 = 0;
    float fExtra16 = 0;
    int32_t iExtra17 = 0;
    float fExtra18 = 0;
    float fExtra19 = 0;
    QString sExtra20;
    double dExtra21 = 0;
    double dExtra22 = 0;
    int64_t lExtra23 = 0;
    int32_t iExtra24 = 0;
    // The member numbers jump from 24 to 28 here, matching the tags in fields().
    int32_t iExtra28 = 0;
    QString sExtra29;

    template<typename Self = BullBearPolicySignal>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tags run from 0 to 24 and then continue at 28 and 29, giving 27 entries. Tags 25 to 27
        // have no member, and closing the gap would move the last two values to other tags. The
        // member types have to stay in step with their tags as well: 21 and 22 are double and 23
        // is a 64-bit integer.
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::sExtra1),
            field(2, &Self::fExtra2), field(3, &Self::fExtra3), field(4, &Self::iExtra4),
            field(5, &Self::fExtra5), field(6, &Self::iExtra6), field(7, &Self::iExtra7),
            field(8, &Self::sExtra8), field(9, &Self::iExtra9), field(10, &Self::iExtra10),
            field(11, &Self::iExtra11), field(12, &Self::fExtra12), field(13, &Self::fExtra13),
            field(14, &Self::fExtra14), field(15, &Self::fExtra15), field(16, &Self::fExtra16),
            field(17, &Self::iExtra17), field(18, &Self::fExtra18), field(19, &Self::fExtra19),
            field(20, &Self::sExtra20), field(21, &Self::dExtra21), field(22, &Self::dExtra22),
            field(23, &Self::lExtra23), field(24, &Self::iExtra24), field(28, &Self::iExtra28),
            field(29, &Self::sExtra29));
    }
};

class BullBearPolicyListReq : public Quelt::protocol::Request<BullBearPolicyListReq>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    // A nested record, not a pointer, so it is present in every request; untouched, it holds sort
    // key 0 and sort order 0.
    BullBearSortAttr stSortAttr;
    int32_t iExtra5 = 0;

    BullBearPolicyListReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearPolicyList"))
    { }

    template<typename Self = BullBearPolicyListReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3), field(4, &Self::stSortAttr),
            field(5, &Self::iExtra5));
    }
};

class BullBearPolicyListRsp : public Quelt::protocol::Record<BullBearPolicyListRsp>
{
public:
    int32_t iExtra0 = 0;
    // The rows are at tag 1, between two integers, whereas BullBearMonitorListRsp has its rows at
    // tag 0.
    QList<BullBearPolicySignal> vPolicySignal;
    int32_t iExtra2 = 0;

    template<typename Self = BullBearPolicyListRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::iExtra0), field(1, &Self::vPolicySignal), field(2, &Self::iExtra2));
    }
};

// One row of the stock-selection monitor.
class BullBearMonitor : public Quelt::protocol::Record<BullBearMonitor>
{
public:
    QString sExtra0;
    QString sExtra1;
    // Unsigned despite its i prefix, so subtraction wraps instead of going negative: with a value
    // of 3, iExtra2 - 5 gives 4294967294.
    uint32_t iExtra2 = 0;
    QString sExtra3;
    float fExtra4 = 0;
    float fExtra5 = 0;
    int64_t lExtra6 = 0;
    double dExtra8 = 0;
    double dExtra9 = 0;
    int64_t lExtra10 = 0;
    // A list inside each row. Qt shares its data between copies of a row until one of them is
    // modified.
    QList<QString> vExtra11;
    QString sExtra12;

    template<typename Self = BullBearMonitor>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tag 7 is skipped: lExtra6 is 6 and dExtra8 is 8. The 12 entries therefore end at tag 12,
        // not 11.
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::sExtra1),
            field(2, &Self::iExtra2), field(3, &Self::sExtra3), field(4, &Self::fExtra4),
            field(5, &Self::fExtra5), field(6, &Self::lExtra6), field(8, &Self::dExtra8),
            field(9, &Self::dExtra9), field(10, &Self::lExtra10), field(11, &Self::vExtra11),
            field(12, &Self::sExtra12));
    }
};

class BullBearMonitorListReq : public Quelt::protocol::Request<BullBearMonitorListReq>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    // The same sort record as in BullBearPolicyListReq, but at tag 2 here, so tags cannot be
    // copied from one request to the other.
    BullBearSortAttr stSortAttr;

    BullBearMonitorListReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearMonitorList"))
    { }

    template<typename Self = BullBearMonitorListReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::iExtra0), field(1, &Self::iExtra1), field(2, &Self::stSortAttr));
    }
};

class BullBearMonitorListRsp : public Quelt::protocol::Record<BullBearMonitorListRsp>
{
public:
    QList<BullBearMonitor> vMonitor;
    // Follows the rows at tag 1 and stays 0 if nothing sets it.
    int32_t iExtra1 = 0;

    template<typename Self = BullBearMonitorListRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vMonitor), field(1, &Self::iExtra1));
    }
};

class BullBearPolicyCalendarReq : public Quelt::protocol::Request<BullBearPolicyCalendarReq>
{
public:
    // Comes from domain/userinfo.h and is held by value, which is why that header is included in
    // full. The constructor leaves it at its defaults for the caller to fill.
    UserInfo stUserInfo;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    BullBearPolicyCalendarReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearPolicyCalendar"))
    { }

    template<typename Self = BullBearPolicyCalendarReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3));
    }
};

class BullBearPolicyCalendarRsp : public Quelt::protocol::Record<BullBearPolicyCalendarRsp>
{
public:
    // Plain integers instead of row records, so this reply needs no element class.
    QList<int32_t> vExtra0;

    template<typename Self = BullBearPolicyCalendarRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vExtra0));
    }
};

} // namespace Viroz
