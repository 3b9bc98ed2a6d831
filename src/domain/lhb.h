#pragma once

// Records of the dragon-tiger list (龙虎榜) of the chart service "stockcharts": the dates with a
// list, the listed stocks of a date and the broker branches of one listing. Amounts in yuan.

#include "domain/userinfo.h"
#include "tars/record.h"

#include <string>

class QDateTime;

namespace Viroz {

// Why a stock is on the dragon-tiger list; also the key of the detail reply's map.
enum E_LHB_REASON_TYPE {
    E_LHB_REASON_ONE_DAY = 1, // figures of one day
    E_LHB_REASON_THREE_DAYS = 3, // figures of three days (三日)
};

class LHBHistoryDateReq : public Quelt::protocol::Request<LHBHistoryDateReq>
{
public:
    static constexpr int32_t kFirstYear = 1990;

    int32_t iStartYear = 0;
    int32_t iEndYear = 0;

    LHBHistoryDateReq()
        : Request(QStringLiteral("stockcharts"), QStringLiteral("getLHBHistoryDateList"))
    { }

    template<typename Self = LHBHistoryDateReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iStartYear), field(1, &Self::iEndYear));
    }

    // Every year from the first list up to the exchange's current year (China time) at now.
    static LHBHistoryDateReq untilYearOf(const QDateTime &now);
};

// Dates with a list as "yyyy-MM-dd", most recent first.
class LHBHistoryDateRsp : public Quelt::protocol::Record<LHBHistoryDateRsp>
{
public:
    QList<QString> vDate;
    int32_t iRet = 0;
    std::string sExtra;

    template<typename Self = LHBHistoryDateRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::vDate), field(1, &Self::iRet), field(2, &Self::sExtra));
    }
};

class LHBStockListReq : public Quelt::protocol::Request<LHBStockListReq>
{
public:
    UserInfo stUserInfo;
    QString sDate; // "yyyy-MM-dd"

    LHBStockListReq()
        : Request(QStringLiteral("stockcharts"), QStringLiteral("getLHBStockListExt"))
    { }

    template<typename Self = LHBStockListReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo), field(1, &Self::sDate));
    }
};

// One listed stock.
class LHBStockListItem : public Quelt::protocol::Record<LHBStockListItem>
{
public:
    QString sDtSecCode;
    QString sSecName;
    int32_t eReasonType = 0;
    float fNow = 0;
    double dZhangdiefu = 0;
    double dAmount = 0;
    double dExtra6 = 0;
    double dExtra7 = 0;
    double dNetBuyAmount = 0;
    double dNetBuyRatio = 0;

    template<typename Self = LHBStockListItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode), field(1, &Self::sSecName),
            field(2, &Self::eReasonType), field(3, &Self::fNow), field(4, &Self::dZhangdiefu),
            field(5, &Self::dAmount), field(6, &Self::dExtra6), field(7, &Self::dExtra7),
            field(8, &Self::dNetBuyAmount), field(9, &Self::dNetBuyRatio));
    }
};

class LHBStockListRsp : public Quelt::protocol::Record<LHBStockListRsp>
{
public:
    QString sExtra0;
    QList<LHBStockListItem> vStockList;
    int32_t iRet = 0; // -1: failure, the list is not to be used
    std::string sExtra3;

    template<typename Self = LHBStockListRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::vStockList),
            field(2, &Self::iRet), field(3, &Self::sExtra3));
    }
};

class LHBStockDetailExtReq : public Quelt::protocol::Request<LHBStockDetailExtReq>
{
public:
    UserInfo stUserInfo;
    QString sDate; // "yyyy-MM-dd"
    QString sDtSecCode;

    LHBStockDetailExtReq()
        : Request(QStringLiteral("stockcharts"), QStringLiteral("getLHBStockDetailExt"))
    { }

    template<typename Self = LHBStockDetailExtReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::stUserInfo), field(1, &Self::sDate), field(2, &Self::sDtSecCode));
    }
};

// One broker branch on the buying or selling side.
class LHBDepartmentItem : public Quelt::protocol::Record<LHBDepartmentItem>
{
public:
    QString sDepartmentName;
    QString sExtra;
    int32_t iExtra2 = 0;
    double dExtra3 = 0;
    double dBuyAmount = 0;
    double dSellAmount = 0;
    double dNetAmount = 0;
    int32_t iExtra7 = 0;

    template<typename Self = LHBDepartmentItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDepartmentName), field(1, &Self::sExtra),
            field(2, &Self::iExtra2), field(3, &Self::dExtra3), field(4, &Self::dBuyAmount),
            field(5, &Self::dSellAmount), field(6, &Self::dNetAmount), field(7, &Self::iExtra7));
    }
};

// The branches and totals of one listing reason.
class LHBDepartmentTransInfo : public Quelt::protocol::Record<LHBDepartmentTransInfo>
{
public:
    QList<LHBDepartmentItem> vBuyDepartment;
    QList<LHBDepartmentItem> vSellDepartment;
    QString sReason;
    double dTurnover = 0;
    double dBuyTotal = 0;
    double dSellTotal = 0;
    double dNetTotal = 0;

    template<typename Self = LHBDepartmentTransInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vBuyDepartment), field(1, &Self::vSellDepartment),
            field(2, &Self::sReason), field(3, &Self::dTurnover), field(4, &Self::dBuyTotal),
            field(5, &Self::dSellTotal), field(6, &Self::dNetTotal));
    }

    // An amount in percent of this group's turnover (占成交比); 0 when the turnover is 0.
    double turnoverPercent(double amount) const
    {
        if (dTurnover == 0)
            return 0;
        return amount * 100.0 / dTurnover;
    }
};

class LHBStockDetailExtRsp : public Quelt::protocol::Record<LHBStockDetailExtRsp>
{
public:
    QString sExtra0;
    QString sExtra1;
    QString sExtra2;
    float fExtra3 = 0;
    float fExtra4 = 0;
    QMap<int32_t, LHBDepartmentTransInfo> mDepartmentTransInfo; // by E_LHB_REASON_TYPE
    QList<QString> vExtra6;
    int32_t iRet = 0;
    std::string sExtra8;

    template<typename Self = LHBStockDetailExtRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0), field(1, &Self::sExtra1),
            field(2, &Self::sExtra2), field(3, &Self::fExtra3), field(4, &Self::fExtra4),
            field(5, &Self::mDepartmentTransInfo), field(6, &Self::vExtra6), field(7, &Self::iRet),
            field(8, &Self::sExtra8));
    }
};

} // namespace Viroz
