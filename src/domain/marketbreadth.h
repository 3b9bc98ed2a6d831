/*
 * Defines three request and reply pairs for market breadth: minute series for the market, counts
 * for one plate, and a short real-time summary. A request's constructor fixes the service and
 * function names, the caller fills in the members, and the reply is read from nested records. In
 * each class fields() maps tags to members, and both encoding and decoding rest on that map. Tags
 * are numbered separately in each record, so a nested record may reuse the numbers of the one
 * around it.
 */
#pragma once

// Counts of rising, unchanged and falling stocks.

#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

// The market's breadth at one minute.
class ChangeStatDesc : public Quelt::protocol::Record<ChangeStatDesc>
{
public:
    QString sExtra0;
    QString sTime; // "hhmm"
    // Stocks by change band, ascending: iBand12 unchanged, iBand2 the largest fall, iBand22 the
    // largest rise.
    int32_t iBand2 = 0;
    int32_t iBand3 = 0;
    int32_t iBand4 = 0;
    int32_t iBand5 = 0;
    int32_t iBand6 = 0;
    int32_t iBand7 = 0;
    int32_t iBand8 = 0;
    int32_t iBand9 = 0;
    int32_t iBand10 = 0;
    int32_t iBand11 = 0;
    // The middle of the 21 bands: ten lie below it (iBand2 to iBand11, falls) and ten above it
    // (iBand13 to iBand22, rises). Band 12 + n is therefore the counterpart of band 12 - n; for n
    // = 3, iBand15 faces iBand9.
    int32_t iBand12 = 0;
    int32_t iBand13 = 0;
    int32_t iBand14 = 0;
    int32_t iBand15 = 0;
    int32_t iBand16 = 0;
    int32_t iBand17 = 0;
    int32_t iBand18 = 0;
    int32_t iBand19 = 0;
    int32_t iBand20 = 0;
    int32_t iBand21 = 0;
    int32_t iBand22 = 0;
    // The two limit counts follow the bands directly at tags 23 and 24 but are not bands
    // themselves, so a sum or chart over the bands has to stop at iBand22.
    int32_t iLimitUpCount = 0;
    int32_t iLimitDownCount = 0;
    int32_t iExtra25 = 0;

    // clang-format off
    template<typename Self = ChangeStatDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The number in a band's name is also its tag. All bands share one type, so two swapped
        // entries would still compile and would silently exchange their counts.
        return std::make_tuple(field(0, &Self::sExtra0),
                               field(1, &Self::sTime),
                               field(2, &Self::iBand2),
                               field(3, &Self::iBand3),
                               field(4, &Self::iBand4),
                               field(5, &Self::iBand5),
                               field(6, &Self::iBand6),
                               field(7, &Self::iBand7),
                               field(8, &Self::iBand8),
                               field(9, &Self::iBand9),
                               field(10, &Self::iBand10),
                               field(11, &Self::iBand11),
                               field(12, &Self::iBand12),
                               field(13, &Self::iBand13),
                               field(14, &Self::iBand14),
                               field(15, &Self::iBand15),
                               field(16, &Self::iBand16),
                               field(17, &Self::iBand17),
                               field(18, &Self::iBand18),
                               field(19, &Self::iBand19),
                               field(20, &Self::iBand20),
                               field(21, &Self::iBand21),
                               field(22, &Self::iBand22),
                               field(23, &Self::iLimitUpCount),
                               field(24, &Self::iLimitDownCount),
                               field(25, &Self::iExtra25));
    }
    // clang-format on
};

class ChangeStatReq : public Quelt::protocol::Request<ChangeStatReq>
{
public:
    UserInfo stUserInfo;
    // Unsigned on the wire: the whole-market request sends all 32 bits set, not -1.
    uint32_t iExtra1 = 0;
    uint32_t iExtra2 = 0;
    bool bExtra3 = false;

    // Only the service and function names are set here. iExtra1 stays 0 until the caller changes
    // it, so a whole-market request has to assign 4294967295 (all 32 bits set) before it is sent.
    ChangeStatReq()
        : Request(QStringLiteral("statinfo"), QStringLiteral("getChangeStatDesc"))
    { }

    // clang-format off
    template<typename Self = ChangeStatReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::bExtra3));
    }
    // clang-format on
};

// Two series of minutes, matched by position.
class ChangeStatRsp : public Quelt::protocol::Record<ChangeStatRsp>
{
public:
    QList<ChangeStatDesc> vChangeStat;
    // Entry i belongs with entry i of vChangeStat. Each list arrives with its own length, so check
    // an index against both before using it.
    QList<ChangeStatDesc> vChangeStat2;
    int64_t lExtra2 = 0;

    // clang-format off
    template<typename Self = ChangeStatRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vChangeStat),
                               field(1, &Self::vChangeStat2),
                               field(2, &Self::lExtra2));
    }
    // clang-format on
};

// Asks for the counts of a single plate, chosen by its code. It goes to "quotecalc", while the
// market-wide series comes from "statinfo".
class PlateChangeStatReq : public Quelt::protocol::Request<PlateChangeStatReq>
{
public:
    QString sDtSecCode;

    PlateChangeStatReq()
        : Request(QStringLiteral("quotecalc"), QStringLiteral("getPlateIndexChangeStat"))
    { }

    // clang-format off
    template<typename Self = PlateChangeStatReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode));
    }
    // clang-format on
};

// Eleven counts in which count n sits at tag n. ChangeStatDesc has 21 bands that start at tag 2
// behind two texts, so the two layouts cannot stand in for each other.
class PlateChangeStatDesc : public Quelt::protocol::Record<PlateChangeStatDesc>
{
public:
    int32_t iCount0 = 0;
    int32_t iCount1 = 0;
    int32_t iCount2 = 0;
    int32_t iCount3 = 0;
    int32_t iCount4 = 0;
    int32_t iCount5 = 0;
    int32_t iCount6 = 0;
    int32_t iCount7 = 0;
    int32_t iCount8 = 0;
    int32_t iCount9 = 0;
    int32_t iCount10 = 0;

    // clang-format off
    template<typename Self = PlateChangeStatDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iCount0),
                               field(1, &Self::iCount1),
                               field(2, &Self::iCount2),
                               field(3, &Self::iCount3),
                               field(4, &Self::iCount4),
                               field(5, &Self::iCount5),
                               field(6, &Self::iCount6),
                               field(7, &Self::iCount7),
                               field(8, &Self::iCount8),
                               field(9, &Self::iCount9),
                               field(10, &Self::iCount10));
    }
    // clang-format on
};

// The counts are one level down, as a nested record at tag 0, not directly among the reply's own
// fields.
class PlateChangeStatRsp : public Quelt::protocol::Record<PlateChangeStatRsp>
{
public:
    PlateChangeStatDesc stPlateChangeStat;
    float fExtra1 = 0;

    // clang-format off
    template<typename Self = PlateChangeStatRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stPlateChangeStat),
                               field(1, &Self::fExtra1));
    }
    // clang-format on
};

// The sender always replaces the constructor's placeholder GUID with the device's.
class RealMarketZDFBReq : public Quelt::protocol::Request<RealMarketZDFBReq>
{
public:
    // Sixteen bytes, the length of a GUID, so the field has its full size from the start; a
    // replacement should keep that length. The parentheses matter: with braces, 16 and '\0' would
    // be taken as two elements and the vector would hold two bytes.
    std::vector<char> vtGUID = std::vector<char>(16, '\0');

    RealMarketZDFBReq()
        : Request(QStringLiteral("quotecalc"), QStringLiteral("getRealMarketZDFBRsp"))
    { }

    // clang-format off
    template<typename Self = RealMarketZDFBReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The only field in this header marked Required.
        return std::make_tuple(field(0, &Self::vtGUID, Required));
    }
    // clang-format on
};

// Three counts; there is no tag 0.
class RealZDFBInfo : public Quelt::protocol::Record<RealZDFBInfo>
{
public:
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    // clang-format off
    template<typename Self = RealZDFBInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3));
    }
    // clang-format on
};

// The nested counts use tags 1 to 3, and so do three of this record's own fields. They do not
// clash, because the counts are wrapped inside the record at tag 2.
class RealMarketZDFBRsp : public Quelt::protocol::Record<RealMarketZDFBRsp>
{
public:
    float fExtra0 = 0;
    QString sExtra1;
    RealZDFBInfo stZDFBInfo;
    bool bExtra3 = false;

    // clang-format off
    template<typename Self = RealMarketZDFBRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::fExtra0),
                               field(1, &Self::sExtra1),
                               field(2, &Self::stZDFBInfo),
                               field(3, &Self::bExtra3));
    }
    // clang-format on
};

} // namespace Viroz
