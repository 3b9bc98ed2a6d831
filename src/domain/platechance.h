/*
 * Defines two requests for plate rankings and the rows their replies bring, each row with its own
 * list of stocks. A row is first filled from a reply; afterwards a pushed quote can be assigned to
 * it, which overwrites the market figures and leaves the rest as the reply gave it. That
 * assignment takes a SecQuote, so ordinary copying between rows of one type still works as usual.
 * The two row types hold much the same figures under different tags, and one shared template in
 * the source file refreshes both.
 */
#pragma once

#include "domain/longshorttag.h"
#include "tars/record.h"

namespace Viroz {

// Declared only, since the rows take quotes by reference; the source file includes the full type
// to read it.
class SecQuote;

// Plates with their opportunity strength, capital flow and trend marks.
class PlateChanceReq : public Quelt::protocol::Request<PlateChanceReq>
{
public:
    int32_t iExtra0 = 0;

    PlateChanceReq()
        : Request(QStringLiteral("MarketAnalysisServer"), QStringLiteral("getPlateChanceDataEx"))
    { }

    // clang-format off
    template<typename Self = PlateChanceReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0));
    }
    // clang-format on
};

// A stock of a plate row; carried, not read.
class StCodeChance : public Quelt::protocol::Record<StCodeChance>
{
public:
    QString sExtra0;
    QString sExtra1;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    float fExtra4 = 0;
    float fExtra5 = 0;
    LongShortTag stExtra6;
    LongShortTag stExtra7;

    // clang-format off
    template<typename Self = StCodeChance>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0),
                               field(1, &Self::sExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3),
                               field(4, &Self::fExtra4),
                               field(5, &Self::fExtra5),
                               field(6, &Self::stExtra6),
                               field(7, &Self::stExtra7));
    }
    // clang-format on
};

// One plate of "getPlateChanceDataEx". Changes and rates are fractions.
class StPlateChance : public Quelt::protocol::Record<StPlateChance>
{
public:
    QString sSecName;
    QString sDtSecCode;
    int32_t iExtra2 = 0;
    // Comes from the reply alone; a pushed quote does not touch it.
    float fChgStrenth = 0;
    int32_t iLimitCount = 0;
    int32_t iExtra5 = 0;
    int32_t iExtra6 = 0;
    int32_t iExtra7 = 0;
    int32_t iExtra8 = 0;
    // A fraction, so 0.05 means 5 %. A refresh measures it from the quote's previous close, or
    // sets it to 0 when the quote has no price.
    float fChgRatio = 0;
    // Net volume and net money are not part of a refresh. After a push they still date from the
    // last reply, while lVolumn and fAmount beside them are already newer.
    float fNetVolumn = 0;
    float fNetMoney = 0;
    // Copied from the quote even when its price is 0, unlike the change fields, which are then
    // cleared.
    float fChgSpeed = 0;
    float fHSL = 0;
    // The three day changes are measured from base prices in the quote, each with its own base,
    // and are cleared together with fChgRatio when there is no price.
    float fDay5 = 0;
    float fDay10 = 0;
    float fDay20 = 0;
    int64_t lVolumn = 0;
    float fAmount = 0;
    float fLTSZ = 0;
    QList<StCodeChance> vStCodeChance;
    LongShortTag stShortTrend;
    LongShortTag stLongTrend;
    float fZSZ = 0;
    // Derived on refresh as fAmount / fLTSZ, after both have been taken from the quote: an amount
    // of 300 million against 60 billion gives 0.005. If either is 0 the result is 0, which avoids
    // a division by zero.
    float fAmountRatio = 0;

    // clang-format off
    template<typename Self = StPlateChance>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // fZSZ and fAmountRatio come last, at tags 23 and 24, behind the stocks and marks and away
        // from the related fLTSZ at 19. Keep them there: the order follows the wire, not the
        // meaning.
        return std::make_tuple(field(0, &Self::sSecName),
                               field(1, &Self::sDtSecCode),
                               field(2, &Self::iExtra2),
                               field(3, &Self::fChgStrenth),
                               field(4, &Self::iLimitCount),
                               field(5, &Self::iExtra5),
                               field(6, &Self::iExtra6),
                               field(7, &Self::iExtra7),
                               field(8, &Self::iExtra8),
                               field(9, &Self::fChgRatio),
                               field(10, &Self::fNetVolumn),
                               field(11, &Self::fNetMoney),
                               field(12, &Self::fChgSpeed),
                               field(13, &Self::fHSL),
                               field(14, &Self::fDay5),
                               field(15, &Self::fDay10),
                               field(16, &Self::fDay20),
                               field(17, &Self::lVolumn),
                               field(18, &Self::fAmount),
                               field(19, &Self::fLTSZ),
                               field(20, &Self::vStCodeChance),
                               field(21, &Self::stShortTrend),
                               field(22, &Self::stLongTrend),
                               field(23, &Self::fZSZ),
                               field(24, &Self::fAmountRatio));
    }
    // clang-format on

    // Refreshes the market figures from a pushed quote of the plate; code, name, strength,
    // limit-up count, capital flow, stocks and marks stay.
    StPlateChance &operator=(const SecQuote &quote);
};

class PlateChanceRsp : public Quelt::protocol::Record<PlateChanceRsp>
{
public:
    QList<StPlateChance> vStPlateChance;
    int32_t iExtra1 = 0;

    // clang-format off
    template<typename Self = PlateChanceRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vStPlateChance),
                               field(1, &Self::iExtra1));
    }
    // clang-format on
};

// Has the same single field as PlateChanceReq but calls another function, whose rows are laid out
// differently. The replies are not interchangeable: tag 0 of a row is the name in StPlateChance
// and the code in ProPlateChanceItem, and both are texts, so a mix-up would not show in the types.
class ProPlateChanceReq : public Quelt::protocol::Request<ProPlateChanceReq>
{
public:
    int32_t iExtra0 = 0;

    ProPlateChanceReq()
        : Request(QStringLiteral("MarketAnalysisServer"), QStringLiteral("getProPlateChance"))
    { }

    // clang-format off
    template<typename Self = ProPlateChanceReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0));
    }
    // clang-format on
};

// Two counts that travel together as one nested record at tag 4 of a plate row. A quote refresh
// leaves them alone.
class SigCountSt : public Quelt::protocol::Record<SigCountSt>
{
public:
    int32_t iSigCount1 = 0;
    int32_t iSigCount2 = 0;

    // clang-format off
    template<typename Self = SigCountSt>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iSigCount1),
                               field(1, &Self::iSigCount2));
    }
    // clang-format on
};

// A stock of a "getProPlateChance" row; carried, not read.
class CodeChanceItem : public Quelt::protocol::Record<CodeChanceItem>
{
public:
    QString sExtra0;
    QString sExtra1;
    int32_t iExtra2 = 0;
    float fExtra3 = 0;
    float fExtra4 = 0;
    int32_t iExtra5 = 0;
    float fExtra6 = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    float fExtra10 = 0;
    int64_t lExtra11 = 0;
    float fExtra12 = 0;
    float fExtra13 = 0;
    float fExtra14 = 0;
    float fExtra15 = 0;

    // clang-format off
    template<typename Self = CodeChanceItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0),
                               field(1, &Self::sExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::fExtra3),
                               field(4, &Self::fExtra4),
                               field(5, &Self::iExtra5),
                               field(6, &Self::fExtra6),
                               field(7, &Self::fExtra7),
                               field(8, &Self::fExtra8),
                               field(9, &Self::fExtra9),
                               field(10, &Self::fExtra10),
                               field(11, &Self::lExtra11),
                               field(12, &Self::fExtra12),
                               field(13, &Self::fExtra13),
                               field(14, &Self::fExtra14),
                               field(15, &Self::fExtra15));
    }
    // clang-format on
};

// One plate of "getProPlateChance": code before name, and only the signal mark on the wire.
class ProPlateChanceItem : public Quelt::protocol::Record<ProPlateChanceItem>
{
public:
    QString sDtSecCode;
    QString sSecName;
    // Sits at tag 2 here but at tag 9 in StPlateChance, so entries of fields() cannot be copied
    // from one row type to the other.
    float fChgRatio = 0;
    int32_t iExtra3 = 0;
    SigCountSt stSigCount;
    int32_t iLimitCount = 0;
    float fChgStrenth = 0;
    QList<CodeChanceItem> vCodeChanceItem;
    float fNetVolumn = 0;
    float fNetMoney = 0;
    // The refresh template reaches this member, fHSL, the changes, volume, amount, both values and
    // the ratio by name. Their names must stay the same in StPlateChance and here, or the source
    // file no longer compiles.
    float fChgSpeed = 0;
    float fHSL = 0;
    float fDay5 = 0;
    float fDay10 = 0;
    float fDay20 = 0;
    int64_t lVolumn = 0;
    float fAmount = 0;
    float fLTSZ = 0;
    float fZSZ = 0;
    // Recomputed on refresh by the same rule as in StPlateChance, so a pushed quote replaces the
    // ratio that came with the reply.
    float fAmountRatio = 0;
    LongShortTag stCPSig;
    // Shown and sorted by the plate table, but not carried on the wire.
    LongShortTag stShortTrend;
    // Neither decoding nor a quote refresh fills the two trend marks. In a newly decoded row they
    // hold the defaults, with eSignal and iSignalValue at 0, until other code sets them.
    LongShortTag stLongTrend;

    // clang-format off
    template<typename Self = ProPlateChanceItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The list ends with stCPSig at tag 20. Adding the two trend marks here would change the
        // message that is exchanged, not just the table.
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sSecName),
                               field(2, &Self::fChgRatio),
                               field(3, &Self::iExtra3),
                               field(4, &Self::stSigCount),
                               field(5, &Self::iLimitCount),
                               field(6, &Self::fChgStrenth),
                               field(7, &Self::vCodeChanceItem),
                               field(8, &Self::fNetVolumn),
                               field(9, &Self::fNetMoney),
                               field(10, &Self::fChgSpeed),
                               field(11, &Self::fHSL),
                               field(12, &Self::fDay5),
                               field(13, &Self::fDay10),
                               field(14, &Self::fDay20),
                               field(15, &Self::lVolumn),
                               field(16, &Self::fAmount),
                               field(17, &Self::fLTSZ),
                               field(18, &Self::fZSZ),
                               field(19, &Self::fAmountRatio),
                               field(20, &Self::stCPSig));
    }
    // clang-format on

    // As StPlateChance::operator=.
    ProPlateChanceItem &operator=(const SecQuote &quote);
};

class ProPlateChanceRsp : public Quelt::protocol::Record<ProPlateChanceRsp>
{
public:
    // One list and nothing more; the reply has no number after it as PlateChanceRsp does.
    QList<ProPlateChanceItem> vProPlateChanceItem;

    // clang-format off
    template<typename Self = ProPlateChanceRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vProPlateChanceItem));
    }
    // clang-format on
};

} // namespace Viroz
