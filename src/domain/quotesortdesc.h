/*
 * Describes one row of a quote list, and the small stock entry nested in it, as plain public
 * members beside a fields() table that pairs each member with a wire tag. The Record base takes
 * the class itself as its parameter, so the generic codec can walk that table at compile time and
 * no read or write is spelled out here. Decoding fills the members, and views then read them
 * directly. A new field therefore needs two edits, a member and a table entry; a member without an
 * entry would stay out of the encoding.
 */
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
    // The = 0 matters: a QString starts out empty by itself, but a bare float would hold an
    // indeterminate value until something was decoded into it.
    float fExtra2 = 0;
    float fExtra3 = 0;

    // clang-format off
    template<typename Self = RDQuoteLeadCode>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // These tags are counted inside the nested record, so 0 to 3 here do not clash with tags 0
        // to 3 of the row that contains it.
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sSecName),
                               field(2, &Self::fExtra2),
                               field(3, &Self::fExtra3));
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
    // Divisor of the day's change: fNow 10.5 against 10 gives 0.05, or 5 percent. It starts at 0,
    // and 0 divided by 0 is NaN, so a view must test it before dividing.
    float fPreClose = 0;
    int64_t lVolumn = 0;
    // A float keeps 24 significant bits. Near 1,000,000,000 yuan, neighbouring values are 64 yuan
    // apart, so do not compare amounts for exact equality.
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
    // The number in an Extra name is the field's tag, here 21, which helps when matching a member
    // to its entry in fields().
    float fExtra21 = 0;
    float fExtra22 = 0;
    // With fNow at 11 and a base of 10 the change is 0.1. Like fPreClose it may still be 0.
    float fDay5Base = 0;
    float fDay10Base = 0;
    float fDay20Base = 0;
    float fExtra26 = 0;
    float fVolumnRatio = 0;
    QMap<int32_t, QString> mExtra28;
    PlateInfo stPlateInfo;
    // Held by value, like stPlateInfo, so there is no null to test: an unfilled one has empty
    // texts and zeros.
    RDQuoteLeadCode stLeadCode;
    int32_t iTime = 0;
    float fHSL = 0;
    float fPE = 0;
    int32_t iExtra34 = 0;
    // Sell comes before buy here, at tags 35 and 36, while the capital flows above put buy first.
    // Both are int64_t, so a swapped pair would compile and quietly exchange the two sides.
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
    // The flat count precedes rise and fall, at tags 48 to 50; keep that order in the table, as
    // the three share one type.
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
    // One letter away from fLTSZ, but a separate field: tag 61 against tag 9.
    float fLTSZZ = 0;
    int64_t lExtra62 = 0;
    float fFDAmount = 0;
    // The note above the class lists fFDRatio as a fraction but not this one, so do not assume
    // that both have the same scale.
    float fFCRatio = 0;
    float fFDRatio = 0;
    float fExtra66 = 0;
    int32_t iExtra67 = 0;
    // Starts at 0, so a bare fNow >= fLimitUp holds for a row with no limit price. Check that the
    // limit is above 0 first.
    float fLimitUp = 0;
    float fLimitDown = 0;
    float fExtra70 = 0;
    int32_t iExtra71 = 0;
    int32_t iExtra72 = 0;
    int32_t iExtra73 = 0;
    LongShortTag stShortTrend;
    LongShortTag stLongTrend;
    LongShortTag stCPSig;

    // Has to be declared, because the copy and move constructors below suppress the implicit
    // default constructor.
    RDQuoteSortDesc() = default;
    RDQuoteSortDesc(const RDQuoteSortDesc &) = default;
    // A declared destructor stops the compiler from supplying moves. Without this line and the
    // move assignment, std::move on a row would silently copy it.
    RDQuoteSortDesc(RDQuoteSortDesc &&) = default;
    RDQuoteSortDesc &operator=(const RDQuoteSortDesc &) = default;
    RDQuoteSortDesc &operator=(RDQuoteSortDesc &&) = default;
    // Out of line, so that a list of rows is freed through one copy compiled beside the codec:
    // g++ left the inline copies it made in large files calling out for every text.
    ~RDQuoteSortDesc() override;

    // clang-format off
    template<typename Self = RDQuoteSortDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tags run from 0 to 76 without a gap and in member order. Tars fields travel in ascending
        // tag order, so append new ones at the end. Renaming a member is harmless to the wire, but
        // changing its tag or type breaks agreement with the server.
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sSecName),
                               field(2, &Self::fNow),
                               field(3, &Self::fOpen),
                               field(4, &Self::fHigh),
                               field(5, &Self::fLow),
                               field(6, &Self::fPreClose),
                               field(7, &Self::lVolumn),
                               field(8, &Self::fAmount),
                               field(9, &Self::fLTSZ),
                               field(10, &Self::fZSZ),
                               field(11, &Self::fMainBuy1),
                               field(12, &Self::fMainSell1),
                               field(13, &Self::fMainBuy2),
                               field(14, &Self::fMainSell2),
                               field(15, &Self::fMidBuy),
                               field(16, &Self::fMidSell),
                               field(17, &Self::fSmallBuy),
                               field(18, &Self::fSmallSell),
                               field(19, &Self::fWeiBi),
                               field(20, &Self::fChgSpeed),
                               field(21, &Self::fExtra21),
                               field(22, &Self::fExtra22),
                               field(23, &Self::fDay5Base),
                               field(24, &Self::fDay10Base),
                               field(25, &Self::fDay20Base),
                               field(26, &Self::fExtra26),
                               field(27, &Self::fVolumnRatio),
                               field(28, &Self::mExtra28, OmitEmpty),
                               field(29, &Self::stPlateInfo),
                               field(30, &Self::stLeadCode),
                               field(31, &Self::iTime),
                               field(32, &Self::fHSL),
                               field(33, &Self::fPE),
                               field(34, &Self::iExtra34),
                               field(35, &Self::lSellVol1),
                               field(36, &Self::lBuyVol1),
                               field(37, &Self::lSellVol2),
                               field(38, &Self::lBuyVol2),
                               field(39, &Self::lExtra39),
                               field(40, &Self::lExtra40),
                               field(41, &Self::lExtra41),
                               field(42, &Self::lExtra42),
                               field(43, &Self::sExtra43),
                               field(44, &Self::lCurVolumn),
                               field(45, &Self::iExtra45),
                               field(46, &Self::lInnerVolumn),
                               field(47, &Self::lOuterVolumn),
                               field(48, &Self::iFlatCount),
                               field(49, &Self::iRiseCount),
                               field(50, &Self::iFallCount),
                               field(51, &Self::iLimitUpCount),
                               field(52, &Self::stLeadCode2),
                               field(53, &Self::sExtra53),
                               field(54, &Self::sExtra54),
                               field(55, &Self::sExtra55),
                               field(56, &Self::sExtra56),
                               field(57, &Self::sExtra57),
                               field(58, &Self::fExtra58),
                               field(59, &Self::fExtra59),
                               field(60, &Self::fHSZ),
                               field(61, &Self::fLTSZZ),
                               field(62, &Self::lExtra62),
                               field(63, &Self::fFDAmount),
                               field(64, &Self::fFCRatio),
                               field(65, &Self::fFDRatio),
                               field(66, &Self::fExtra66),
                               field(67, &Self::iExtra67),
                               field(68, &Self::fLimitUp),
                               field(69, &Self::fLimitDown),
                               field(70, &Self::fExtra70),
                               field(71, &Self::iExtra71),
                               field(72, &Self::iExtra72),
                               field(73, &Self::iExtra73),
                               field(74, &Self::stShortTrend),
                               field(75, &Self::stLongTrend),
                               field(76, &Self::stCPSig));
    }
    // clang-format on
};

} // namespace Viroz
