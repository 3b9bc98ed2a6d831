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
    int32_t eBullBear = 0;
    int32_t iDate = 0;
    float fExtra4 = 0;
    float fPrice = 0;
    int32_t eMarker = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    int32_t iExtra9 = 0;
    int32_t iExtra10 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearSimpleSignal::sExtra0),
            field(1, &BullBearSimpleSignal::sExtra1), field(2, &BullBearSimpleSignal::eBullBear),
            field(3, &BullBearSimpleSignal::iDate), field(4, &BullBearSimpleSignal::fExtra4),
            field(5, &BullBearSimpleSignal::fPrice), field(6, &BullBearSimpleSignal::eMarker),
            field(7, &BullBearSimpleSignal::fExtra7), field(8, &BullBearSimpleSignal::fExtra8),
            field(9, &BullBearSimpleSignal::iExtra9), field(10, &BullBearSimpleSignal::iExtra10));
    }
};

class BullBearSimpleSignalReq : public Quelt::protocol::Request<BullBearSimpleSignalReq>
{
public:
    QString sDtSecCode;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;

    BullBearSimpleSignalReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearSimpleSignal"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearSimpleSignalReq::sDtSecCode),
            field(1, &BullBearSimpleSignalReq::iExtra1),
            field(2, &BullBearSimpleSignalReq::iExtra2));
    }
};

class BullBearSimpleSignalRsp : public Quelt::protocol::Record<BullBearSimpleSignalRsp>
{
public:
    QList<BullBearSimpleSignal> vSimpleSignal;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearSimpleSignalRsp::vSimpleSignal));
    }
};

class BullBearPeriodBS : public Quelt::protocol::Record<BullBearPeriodBS>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &BullBearPeriodBS::iExtra0), field(1, &BullBearPeriodBS::iExtra1));
    }
};

class BullBearPeriodBSReq : public Quelt::protocol::Request<BullBearPeriodBSReq>
{
public:
    QString sExtra0;
    int32_t ePeriod = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    BullBearPeriodBSReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearPeriodBS"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPeriodBSReq::sExtra0),
            field(1, &BullBearPeriodBSReq::ePeriod), field(2, &BullBearPeriodBSReq::iExtra2),
            field(3, &BullBearPeriodBSReq::iExtra3));
    }
};

class BullBearPeriodBSRsp : public Quelt::protocol::Record<BullBearPeriodBSRsp>
{
public:
    QString sExtra0;
    QString sExtra1;
    QMap<int32_t, QList<BullBearPeriodBS>> mPeriodBS;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPeriodBSRsp::sExtra0),
            field(1, &BullBearPeriodBSRsp::sExtra1), field(2, &BullBearPeriodBSRsp::mPeriodBS));
    }
};

class BullBearSortAttr : public Quelt::protocol::Record<BullBearSortAttr>
{
public:
    int32_t iSortKey = 0;
    int32_t iSortOrder = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &BullBearSortAttr::iSortKey), field(1, &BullBearSortAttr::iSortOrder));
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
    int32_t iExtra28 = 0;
    QString sExtra29;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPolicySignal::sExtra0),
            field(1, &BullBearPolicySignal::sExtra1), field(2, &BullBearPolicySignal::fExtra2),
            field(3, &BullBearPolicySignal::fExtra3), field(4, &BullBearPolicySignal::iExtra4),
            field(5, &BullBearPolicySignal::fExtra5), field(6, &BullBearPolicySignal::iExtra6),
            field(7, &BullBearPolicySignal::iExtra7), field(8, &BullBearPolicySignal::sExtra8),
            field(9, &BullBearPolicySignal::iExtra9), field(10, &BullBearPolicySignal::iExtra10),
            field(11, &BullBearPolicySignal::iExtra11), field(12, &BullBearPolicySignal::fExtra12),
            field(13, &BullBearPolicySignal::fExtra13), field(14, &BullBearPolicySignal::fExtra14),
            field(15, &BullBearPolicySignal::fExtra15), field(16, &BullBearPolicySignal::fExtra16),
            field(17, &BullBearPolicySignal::iExtra17), field(18, &BullBearPolicySignal::fExtra18),
            field(19, &BullBearPolicySignal::fExtra19), field(20, &BullBearPolicySignal::sExtra20),
            field(21, &BullBearPolicySignal::dExtra21), field(22, &BullBearPolicySignal::dExtra22),
            field(23, &BullBearPolicySignal::lExtra23), field(24, &BullBearPolicySignal::iExtra24),
            field(28, &BullBearPolicySignal::iExtra28), field(29, &BullBearPolicySignal::sExtra29));
    }
};

class BullBearPolicyListReq : public Quelt::protocol::Request<BullBearPolicyListReq>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    BullBearSortAttr stSortAttr;
    int32_t iExtra5 = 0;

    BullBearPolicyListReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearPolicyList"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPolicyListReq::iExtra0),
            field(1, &BullBearPolicyListReq::iExtra1), field(2, &BullBearPolicyListReq::iExtra2),
            field(3, &BullBearPolicyListReq::iExtra3), field(4, &BullBearPolicyListReq::stSortAttr),
            field(5, &BullBearPolicyListReq::iExtra5));
    }
};

class BullBearPolicyListRsp : public Quelt::protocol::Record<BullBearPolicyListRsp>
{
public:
    int32_t iExtra0 = 0;
    QList<BullBearPolicySignal> vPolicySignal;
    int32_t iExtra2 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPolicyListRsp::iExtra0),
            field(1, &BullBearPolicyListRsp::vPolicySignal),
            field(2, &BullBearPolicyListRsp::iExtra2));
    }
};

// One row of the stock-selection monitor.
class BullBearMonitor : public Quelt::protocol::Record<BullBearMonitor>
{
public:
    QString sExtra0;
    QString sExtra1;
    uint32_t iExtra2 = 0;
    QString sExtra3;
    float fExtra4 = 0;
    float fExtra5 = 0;
    int64_t lExtra6 = 0;
    double dExtra8 = 0;
    double dExtra9 = 0;
    int64_t lExtra10 = 0;
    QList<QString> vExtra11;
    QString sExtra12;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearMonitor::sExtra0),
            field(1, &BullBearMonitor::sExtra1), field(2, &BullBearMonitor::iExtra2),
            field(3, &BullBearMonitor::sExtra3), field(4, &BullBearMonitor::fExtra4),
            field(5, &BullBearMonitor::fExtra5), field(6, &BullBearMonitor::lExtra6),
            field(8, &BullBearMonitor::dExtra8), field(9, &BullBearMonitor::dExtra9),
            field(10, &BullBearMonitor::lExtra10), field(11, &BullBearMonitor::vExtra11),
            field(12, &BullBearMonitor::sExtra12));
    }
};

class BullBearMonitorListReq : public Quelt::protocol::Request<BullBearMonitorListReq>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    BullBearSortAttr stSortAttr;

    BullBearMonitorListReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearMonitorList"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearMonitorListReq::iExtra0),
            field(1, &BullBearMonitorListReq::iExtra1),
            field(2, &BullBearMonitorListReq::stSortAttr));
    }
};

class BullBearMonitorListRsp : public Quelt::protocol::Record<BullBearMonitorListRsp>
{
public:
    QList<BullBearMonitor> vMonitor;
    int32_t iExtra1 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearMonitorListRsp::vMonitor),
            field(1, &BullBearMonitorListRsp::iExtra1));
    }
};

class BullBearPolicyCalendarReq : public Quelt::protocol::Request<BullBearPolicyCalendarReq>
{
public:
    UserInfo stUserInfo;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    BullBearPolicyCalendarReq()
        : Request(QStringLiteral("stockpolicy"), QStringLiteral("getBullBearPolicyCalendar"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPolicyCalendarReq::stUserInfo),
            field(1, &BullBearPolicyCalendarReq::iExtra1),
            field(2, &BullBearPolicyCalendarReq::iExtra2),
            field(3, &BullBearPolicyCalendarReq::iExtra3));
    }
};

class BullBearPolicyCalendarRsp : public Quelt::protocol::Record<BullBearPolicyCalendarRsp>
{
public:
    QList<int32_t> vExtra0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearPolicyCalendarRsp::vExtra0));
    }
};

} // namespace Viroz
