#pragma once

// Records of the connect holdings of one stock ("statinfo") and of the ranking of all connect
// stocks ("HshkSort").

#include "tars/record.h"

namespace Viroz {

// Which stocks the connect ranking covers.
enum SEC_HSHK_SORT_SET {
    E_HSHK_SORT_SH = 1, // 沪股通
    E_HSHK_SORT_SZ = 2, // 深股通
    E_HSHK_SORT_ALL = 3, // 陆股通
};

// The connect holding of one stock on one trading day.
class HSHKPositionKline : public Quelt::protocol::Record<HSHKPositionKline>
{
public:
    int32_t iDate = 0;
    int64_t lHoldVolume = 0;
    int64_t lCirculationVolume = 0;

    template<typename Self = HSHKPositionKline>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iDate), field(1, &Self::lHoldVolume),
            field(2, &Self::lCirculationVolume));
    }

    // The holding in percent of the circulating shares; 0 when those are unknown.
    double holdingRatio() const
    {
        if (lCirculationVolume == 0)
            return 0;
        return double(lHoldVolume) * 100.0 / double(lCirculationVolume);
    }
};

class HSHKPositionKlineReq : public Quelt::protocol::Request<HSHKPositionKlineReq>
{
public:
    QString sDtSecCode;
    int32_t iDate = 0;
    int32_t iCount = 0;

    HSHKPositionKlineReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getHSHKPositionKline"))
    { }

    template<typename Self = HSHKPositionKlineReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::sDtSecCode), field(2, &Self::iDate), field(3, &Self::iCount));
    }
};

// Days in ascending date order; empty for a stock that is not a connect stock.
class HSHKPositionKlineRsp : public Quelt::protocol::Record<HSHKPositionKlineRsp>
{
public:
    QList<HSHKPositionKline> vPositionKline;

    template<typename Self = HSHKPositionKlineRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vPositionKline));
    }
};

// One row of the connect ranking. Its tags 0 to 22 are also the field ids of the ranking request.
class HSHKSortDesc : public Quelt::protocol::Record<HSHKSortDesc>
{
public:
    QString sDtSecCode;
    QString sSecName;
    float fQuoteChange = 0;
    float fNow = 0;
    float fVolRatio = 0;
    float fAmount = 0;
    float fLastOnlyAmount = 0;
    int64_t lLastOnlyVol = 0;
    int64_t lPosition = 0;
    float fRatioInCA = 0;
    float fRatioInALL = 0;
    float fLastIncPositionRatio = 0;
    float f5DayIncPositionRatio = 0;
    float f20DayIncPositionRatio = 0;
    float f60DayIncPositionRatio = 0;
    float fYearIncPositionRatio = 0;
    float fHoldStockCZ = 0;
    float fTotalStockCost = 0;
    float fProfitLossRatio = 0;
    float fPERatio = 0;
    float fPBRatio = 0;
    float fTotalMarketCZ = 0;
    float fCirculationCZ = 0;
    QString sExtra;

    template<typename Self = HSHKSortDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode), field(1, &Self::sSecName),
            field(2, &Self::fQuoteChange), field(3, &Self::fNow), field(4, &Self::fVolRatio),
            field(5, &Self::fAmount), field(6, &Self::fLastOnlyAmount),
            field(7, &Self::lLastOnlyVol), field(8, &Self::lPosition), field(9, &Self::fRatioInCA),
            field(10, &Self::fRatioInALL), field(11, &Self::fLastIncPositionRatio),
            field(12, &Self::f5DayIncPositionRatio), field(13, &Self::f20DayIncPositionRatio),
            field(14, &Self::f60DayIncPositionRatio), field(15, &Self::fYearIncPositionRatio),
            field(16, &Self::fHoldStockCZ), field(17, &Self::fTotalStockCost),
            field(18, &Self::fProfitLossRatio), field(19, &Self::fPERatio),
            field(20, &Self::fPBRatio), field(21, &Self::fTotalMarketCZ),
            field(22, &Self::fCirculationCZ), field(25, &Self::sExtra));
    }
};

class HSHKSortReq : public Quelt::protocol::Request<HSHKSortReq>
{
public:
    int32_t eSortSet = E_HSHK_SORT_ALL;
    int32_t eSortField = 6;
    int32_t eSortDir = 0; // 0 descending, 1 ascending
    int32_t iStart = 0;
    int32_t iCount = 0;
    QList<int32_t> vFieldId;

    HSHKSortReq()
        : Request(QStringLiteral("HshkSort"), QStringLiteral("getHSHKSort"))
    {
        for (int32_t id = 0; id <= 22; ++id)
            vFieldId.append(id);
    }

    template<typename Self = HSHKSortReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eSortSet), field(1, &Self::eSortField),
            field(2, &Self::eSortDir), field(3, &Self::iStart), field(4, &Self::iCount),
            field(5, &Self::vFieldId));
    }

    // The constructor already fills the field ids, so ids present in the data replace them
    // instead of being appended; absent ids keep the constructor's list.
    void read(Quelt::protocol::BaseInputStream &is) override
    {
        using namespace Quelt::protocol;
        const uint16_t saved = is.lastTag();
        is.setLastTag(0);
        is.readField(0, eSortSet, false);
        is.readField(1, eSortField, false);
        is.readField(2, eSortDir, false);
        is.readField(3, iStart, false);
        is.readField(4, iCount, false);
        QList<int32_t> ids;
        if (is.skipToField(5, FT_LIST, FT_NONE, false) != FT_NONE) {
            is.readListBody(ids);
            vFieldId = ids;
        }
        is.setLastTag(saved);
    }
};

class HSHKSortRsp : public Quelt::protocol::Record<HSHKSortRsp>
{
public:
    QList<HSHKSortDesc> vSortDesc;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;

    template<typename Self = HSHKSortRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::vSortDesc), field(1, &Self::iExtra1), field(2, &Self::iExtra2));
    }
};

} // namespace Viroz
