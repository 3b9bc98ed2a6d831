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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Row::sCode), field(1, &Row::sName),
            field(2, &Row::iMarket), field(3, &Row::iType), field(4, &Row::dPrice),
            field(5, &Row::dPreClose), field(6, &Row::dOpen), field(7, &Row::dHigh),
            field(8, &Row::dLow), field(9, &Row::lVolume), field(10, &Row::dAmount),
            field(11, &Row::fChangeRatio), field(12, &Row::fTurnover), field(13, &Row::iTime),
            field(14, &Row::lTotalShares), field(15, &Row::lFloatShares),
            field(16, &Row::dBuyPrice1), field(17, &Row::lBuyVolume1), field(18, &Row::dSellPrice1),
            field(19, &Row::lSellVolume1), field(20, &Row::sIndustry), field(21, &Row::sConcept),
            field(22, &Row::bSuspended), field(23, &Row::iLotSize), field(24, &Row::dPe),
            field(25, &Row::dPb), field(26, &Row::fAmplitude), field(27, &Row::iRiseDays),
            field(28, &Row::sPinyin), field(29, &Row::iFlags));
    }
};

struct Reply : Quelt::protocol::Record<Reply>
{
    QVector<Row> vRows;
    static constexpr auto fields()
    {
        return std::make_tuple(Quelt::protocol::field(0, &Reply::vRows));
    }
};

} // namespace Bench
