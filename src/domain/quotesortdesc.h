#pragma once

// One row of a server-sorted quote list: rankings, the stocks of a plate, the constituents of an
// index, the quotes of a list of codes.

#include "domain/longshorttag.h"
#include "domain/secinfo.h"
#include "tars/record.h"

namespace Viroz {

// The leading stock of a plate row.
class RDQuoteLeadCode : public Quelt::protocol::Record<RDQuoteLeadCode>
{
public:
    QString sDtSecCode;
    QString sSecName;
    float fExtra2 = 0;
    float fExtra3 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuoteLeadCode::sDtSecCode),
                               field(1, &RDQuoteLeadCode::sSecName),
                               field(2, &RDQuoteLeadCode::fExtra2),
                               field(3, &RDQuoteLeadCode::fExtra3));
    }
    // clang-format on
};

// Prices are in yuan, volumes in lots, amounts and market values in yuan; fWeiBi, fChgSpeed,
// fHSL, fHSZ and fFDRatio are fractions. Change ratios are derived by the views from fNow and the
// reference prices (fPreClose, fDay5Base...), never stored.
class RDQuoteSortDesc : public Quelt::protocol::Record<RDQuoteSortDesc>
{
public:
    QString sDtSecCode;
    QString sSecName;
    float fNow = 0;
    float fOpen = 0;
    float fHigh = 0;
    float fLow = 0;
    float fPreClose = 0;
    int64_t lVolumn = 0;
    float fAmount = 0;
    float fLTSZ = 0;
    float fZSZ = 0;
    // Capital flow in yuan by order size: super-large (1), large (2), medium and small.
    float fMainBuy1 = 0;
    float fMainSell1 = 0;
    float fMainBuy2 = 0;
    float fMainSell2 = 0;
    float fMidBuy = 0;
    float fMidSell = 0;
    float fSmallBuy = 0;
    float fSmallSell = 0;
    float fWeiBi = 0;
    float fChgSpeed = 0;
    float fExtra21 = 0;
    float fExtra22 = 0;
    float fDay5Base = 0;
    float fDay10Base = 0;
    float fDay20Base = 0;
    float fExtra26 = 0;
    float fVolumnRatio = 0;
    QMap<int32_t, QString> mExtra28;
    PlateInfo stPlateInfo;
    RDQuoteLeadCode stLeadCode;
    int32_t iTime = 0;
    float fHSL = 0;
    float fPE = 0;
    int32_t iExtra34 = 0;
    int64_t lSellVol1 = 0;
    int64_t lBuyVol1 = 0;
    int64_t lSellVol2 = 0;
    int64_t lBuyVol2 = 0;
    int64_t lExtra39 = 0;
    int64_t lExtra40 = 0;
    int64_t lExtra41 = 0;
    int64_t lExtra42 = 0;
    QString sExtra43;
    int64_t lCurVolumn = 0;
    int32_t iExtra45 = 0;
    int64_t lInnerVolumn = 0;
    int64_t lOuterVolumn = 0;
    int32_t iFlatCount = 0;
    int32_t iRiseCount = 0;
    int32_t iFallCount = 0;
    int32_t iLimitUpCount = 0;
    RDQuoteLeadCode stLeadCode2;
    QString sExtra53;
    QString sExtra54;
    QString sExtra55;
    QString sExtra56;
    QString sExtra57;
    float fExtra58 = 0;
    float fExtra59 = 0;
    float fHSZ = 0;
    float fLTSZZ = 0;
    int64_t lExtra62 = 0;
    float fFDAmount = 0;
    float fFCRatio = 0;
    float fFDRatio = 0;
    float fExtra66 = 0;
    int32_t iExtra67 = 0;
    float fLimitUp = 0;
    float fLimitDown = 0;
    float fExtra70 = 0;
    int32_t iExtra71 = 0;
    int32_t iExtra72 = 0;
    int32_t iExtra73 = 0;
    LongShortTag stShortTrend;
    LongShortTag stLongTrend;
    LongShortTag stCPSig;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuoteSortDesc::sDtSecCode),
                               field(1, &RDQuoteSortDesc::sSecName),
                               field(2, &RDQuoteSortDesc::fNow),
                               field(3, &RDQuoteSortDesc::fOpen),
                               field(4, &RDQuoteSortDesc::fHigh),
                               field(5, &RDQuoteSortDesc::fLow),
                               field(6, &RDQuoteSortDesc::fPreClose),
                               field(7, &RDQuoteSortDesc::lVolumn),
                               field(8, &RDQuoteSortDesc::fAmount),
                               field(9, &RDQuoteSortDesc::fLTSZ),
                               field(10, &RDQuoteSortDesc::fZSZ),
                               field(11, &RDQuoteSortDesc::fMainBuy1),
                               field(12, &RDQuoteSortDesc::fMainSell1),
                               field(13, &RDQuoteSortDesc::fMainBuy2),
                               field(14, &RDQuoteSortDesc::fMainSell2),
                               field(15, &RDQuoteSortDesc::fMidBuy),
                               field(16, &RDQuoteSortDesc::fMidSell),
                               field(17, &RDQuoteSortDesc::fSmallBuy),
                               field(18, &RDQuoteSortDesc::fSmallSell),
                               field(19, &RDQuoteSortDesc::fWeiBi),
                               field(20, &RDQuoteSortDesc::fChgSpeed),
                               field(21, &RDQuoteSortDesc::fExtra21),
                               field(22, &RDQuoteSortDesc::fExtra22),
                               field(23, &RDQuoteSortDesc::fDay5Base),
                               field(24, &RDQuoteSortDesc::fDay10Base),
                               field(25, &RDQuoteSortDesc::fDay20Base),
                               field(26, &RDQuoteSortDesc::fExtra26),
                               field(27, &RDQuoteSortDesc::fVolumnRatio),
                               field(28, &RDQuoteSortDesc::mExtra28, OmitEmpty),
                               field(29, &RDQuoteSortDesc::stPlateInfo),
                               field(30, &RDQuoteSortDesc::stLeadCode),
                               field(31, &RDQuoteSortDesc::iTime),
                               field(32, &RDQuoteSortDesc::fHSL),
                               field(33, &RDQuoteSortDesc::fPE),
                               field(34, &RDQuoteSortDesc::iExtra34),
                               field(35, &RDQuoteSortDesc::lSellVol1),
                               field(36, &RDQuoteSortDesc::lBuyVol1),
                               field(37, &RDQuoteSortDesc::lSellVol2),
                               field(38, &RDQuoteSortDesc::lBuyVol2),
                               field(39, &RDQuoteSortDesc::lExtra39),
                               field(40, &RDQuoteSortDesc::lExtra40),
                               field(41, &RDQuoteSortDesc::lExtra41),
                               field(42, &RDQuoteSortDesc::lExtra42),
                               field(43, &RDQuoteSortDesc::sExtra43),
                               field(44, &RDQuoteSortDesc::lCurVolumn),
                               field(45, &RDQuoteSortDesc::iExtra45),
                               field(46, &RDQuoteSortDesc::lInnerVolumn),
                               field(47, &RDQuoteSortDesc::lOuterVolumn),
                               field(48, &RDQuoteSortDesc::iFlatCount),
                               field(49, &RDQuoteSortDesc::iRiseCount),
                               field(50, &RDQuoteSortDesc::iFallCount),
                               field(51, &RDQuoteSortDesc::iLimitUpCount),
                               field(52, &RDQuoteSortDesc::stLeadCode2),
                               field(53, &RDQuoteSortDesc::sExtra53),
                               field(54, &RDQuoteSortDesc::sExtra54),
                               field(55, &RDQuoteSortDesc::sExtra55),
                               field(56, &RDQuoteSortDesc::sExtra56),
                               field(57, &RDQuoteSortDesc::sExtra57),
                               field(58, &RDQuoteSortDesc::fExtra58),
                               field(59, &RDQuoteSortDesc::fExtra59),
                               field(60, &RDQuoteSortDesc::fHSZ),
                               field(61, &RDQuoteSortDesc::fLTSZZ),
                               field(62, &RDQuoteSortDesc::lExtra62),
                               field(63, &RDQuoteSortDesc::fFDAmount),
                               field(64, &RDQuoteSortDesc::fFCRatio),
                               field(65, &RDQuoteSortDesc::fFDRatio),
                               field(66, &RDQuoteSortDesc::fExtra66),
                               field(67, &RDQuoteSortDesc::iExtra67),
                               field(68, &RDQuoteSortDesc::fLimitUp),
                               field(69, &RDQuoteSortDesc::fLimitDown),
                               field(70, &RDQuoteSortDesc::fExtra70),
                               field(71, &RDQuoteSortDesc::iExtra71),
                               field(72, &RDQuoteSortDesc::iExtra72),
                               field(73, &RDQuoteSortDesc::iExtra73),
                               field(74, &RDQuoteSortDesc::stShortTrend),
                               field(75, &RDQuoteSortDesc::stLongTrend),
                               field(76, &RDQuoteSortDesc::stCPSig));
    }
    // clang-format on
};

} // namespace Viroz
