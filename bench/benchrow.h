#pragma once

// A quote-list row of 30 numeric and text fields, as a tag-codec record.

#include "tars/recordcodec.h"

namespace Bench {

struct Row : Quelt::protocol::Record<Row>
{
    QString sCode;
    QString sName;
    int32_t iMarket = 0;
    int32_t iType = 0;
    double dPrice = 0;
    double dPreClose = 0;
    double dOpen = 0;
    double dHigh = 0;
    double dLow = 0;
    int64_t lVolume = 0;
    double dAmount = 0;
    float fChangeRatio = 0;
    float fTurnover = 0;
    int32_t iTime = 0;
    int64_t lTotalShares = 0;
    int64_t lFloatShares = 0;
    double dBuyPrice1 = 0;
    int64_t lBuyVolume1 = 0;
    double dSellPrice1 = 0;
    int64_t lSellVolume1 = 0;
    QString sIndustry;
    QString sConcept;
    bool bSuspended = false;
    int32_t iLotSize = 0;
    double dPe = 0;
    double dPb = 0;
    float fAmplitude = 0;
    int32_t iRiseDays = 0;
    QString sPinyin;
    uint32_t iFlags = 0;

    template<typename Self = Row>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sCode), field(1, &Self::sName),
            field(2, &Self::iMarket), field(3, &Self::iType), field(4, &Self::dPrice),
            field(5, &Self::dPreClose), field(6, &Self::dOpen), field(7, &Self::dHigh),
            field(8, &Self::dLow), field(9, &Self::lVolume), field(10, &Self::dAmount),
            field(11, &Self::fChangeRatio), field(12, &Self::fTurnover), field(13, &Self::iTime),
            field(14, &Self::lTotalShares), field(15, &Self::lFloatShares),
            field(16, &Self::dBuyPrice1), field(17, &Self::lBuyVolume1),
            field(18, &Self::dSellPrice1), field(19, &Self::lSellVolume1),
            field(20, &Self::sIndustry), field(21, &Self::sConcept), field(22, &Self::bSuspended),
            field(23, &Self::iLotSize), field(24, &Self::dPe), field(25, &Self::dPb),
            field(26, &Self::fAmplitude), field(27, &Self::iRiseDays), field(28, &Self::sPinyin),
            field(29, &Self::iFlags));
    }
};

struct Reply : Quelt::protocol::Record<Reply>
{
    QVector<Row> vRows;
    template<typename Self = Reply>
    static constexpr auto fields()
    {
        return std::make_tuple(Quelt::protocol::field(0, &Self::vRows));
    }
};

} // namespace Bench
