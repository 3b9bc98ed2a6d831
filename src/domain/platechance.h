#pragma once

#include "domain/longshorttag.h"
#include "tars/record.h"

namespace Viroz {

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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &PlateChanceReq::iExtra0));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StCodeChance::sExtra0),
                               field(1, &StCodeChance::sExtra1),
                               field(2, &StCodeChance::iExtra2),
                               field(3, &StCodeChance::iExtra3),
                               field(4, &StCodeChance::fExtra4),
                               field(5, &StCodeChance::fExtra5),
                               field(6, &StCodeChance::stExtra6),
                               field(7, &StCodeChance::stExtra7));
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
    float fChgStrenth = 0;
    int32_t iLimitCount = 0;
    int32_t iExtra5 = 0;
    int32_t iExtra6 = 0;
    int32_t iExtra7 = 0;
    int32_t iExtra8 = 0;
    float fChgRatio = 0;
    float fNetVolumn = 0;
    float fNetMoney = 0;
    float fChgSpeed = 0;
    float fHSL = 0;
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
    float fAmountRatio = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StPlateChance::sSecName),
                               field(1, &StPlateChance::sDtSecCode),
                               field(2, &StPlateChance::iExtra2),
                               field(3, &StPlateChance::fChgStrenth),
                               field(4, &StPlateChance::iLimitCount),
                               field(5, &StPlateChance::iExtra5),
                               field(6, &StPlateChance::iExtra6),
                               field(7, &StPlateChance::iExtra7),
                               field(8, &StPlateChance::iExtra8),
                               field(9, &StPlateChance::fChgRatio),
                               field(10, &StPlateChance::fNetVolumn),
                               field(11, &StPlateChance::fNetMoney),
                               field(12, &StPlateChance::fChgSpeed),
                               field(13, &StPlateChance::fHSL),
                               field(14, &StPlateChance::fDay5),
                               field(15, &StPlateChance::fDay10),
                               field(16, &StPlateChance::fDay20),
                               field(17, &StPlateChance::lVolumn),
                               field(18, &StPlateChance::fAmount),
                               field(19, &StPlateChance::fLTSZ),
                               field(20, &StPlateChance::vStCodeChance),
                               field(21, &StPlateChance::stShortTrend),
                               field(22, &StPlateChance::stLongTrend),
                               field(23, &StPlateChance::fZSZ),
                               field(24, &StPlateChance::fAmountRatio));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &PlateChanceRsp::vStPlateChance),
                               field(1, &PlateChanceRsp::iExtra1));
    }
    // clang-format on
};

class ProPlateChanceReq : public Quelt::protocol::Request<ProPlateChanceReq>
{
public:
    int32_t iExtra0 = 0;

    ProPlateChanceReq()
        : Request(QStringLiteral("MarketAnalysisServer"), QStringLiteral("getProPlateChance"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProPlateChanceReq::iExtra0));
    }
    // clang-format on
};

class SigCountSt : public Quelt::protocol::Record<SigCountSt>
{
public:
    int32_t iSigCount1 = 0;
    int32_t iSigCount2 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SigCountSt::iSigCount1),
                               field(1, &SigCountSt::iSigCount2));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CodeChanceItem::sExtra0),
                               field(1, &CodeChanceItem::sExtra1),
                               field(2, &CodeChanceItem::iExtra2),
                               field(3, &CodeChanceItem::fExtra3),
                               field(4, &CodeChanceItem::fExtra4),
                               field(5, &CodeChanceItem::iExtra5),
                               field(6, &CodeChanceItem::fExtra6),
                               field(7, &CodeChanceItem::fExtra7),
                               field(8, &CodeChanceItem::fExtra8),
                               field(9, &CodeChanceItem::fExtra9),
                               field(10, &CodeChanceItem::fExtra10),
                               field(11, &CodeChanceItem::lExtra11),
                               field(12, &CodeChanceItem::fExtra12),
                               field(13, &CodeChanceItem::fExtra13),
                               field(14, &CodeChanceItem::fExtra14),
                               field(15, &CodeChanceItem::fExtra15));
    }
    // clang-format on
};

// One plate of "getProPlateChance": code before name, and only the signal mark on the wire.
class ProPlateChanceItem : public Quelt::protocol::Record<ProPlateChanceItem>
{
public:
    QString sDtSecCode;
    QString sSecName;
    float fChgRatio = 0;
    int32_t iExtra3 = 0;
    SigCountSt stSigCount;
    int32_t iLimitCount = 0;
    float fChgStrenth = 0;
    QList<CodeChanceItem> vCodeChanceItem;
    float fNetVolumn = 0;
    float fNetMoney = 0;
    float fChgSpeed = 0;
    float fHSL = 0;
    float fDay5 = 0;
    float fDay10 = 0;
    float fDay20 = 0;
    int64_t lVolumn = 0;
    float fAmount = 0;
    float fLTSZ = 0;
    float fZSZ = 0;
    float fAmountRatio = 0;
    LongShortTag stCPSig;
    // Shown and sorted by the plate table, but not carried on the wire.
    LongShortTag stShortTrend;
    LongShortTag stLongTrend;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProPlateChanceItem::sDtSecCode),
                               field(1, &ProPlateChanceItem::sSecName),
                               field(2, &ProPlateChanceItem::fChgRatio),
                               field(3, &ProPlateChanceItem::iExtra3),
                               field(4, &ProPlateChanceItem::stSigCount),
                               field(5, &ProPlateChanceItem::iLimitCount),
                               field(6, &ProPlateChanceItem::fChgStrenth),
                               field(7, &ProPlateChanceItem::vCodeChanceItem),
                               field(8, &ProPlateChanceItem::fNetVolumn),
                               field(9, &ProPlateChanceItem::fNetMoney),
                               field(10, &ProPlateChanceItem::fChgSpeed),
                               field(11, &ProPlateChanceItem::fHSL),
                               field(12, &ProPlateChanceItem::fDay5),
                               field(13, &ProPlateChanceItem::fDay10),
                               field(14, &ProPlateChanceItem::fDay20),
                               field(15, &ProPlateChanceItem::lVolumn),
                               field(16, &ProPlateChanceItem::fAmount),
                               field(17, &ProPlateChanceItem::fLTSZ),
                               field(18, &ProPlateChanceItem::fZSZ),
                               field(19, &ProPlateChanceItem::fAmountRatio),
                               field(20, &ProPlateChanceItem::stCPSig));
    }
    // clang-format on

    // As StPlateChance::operator=.
    ProPlateChanceItem &operator=(const SecQuote &quote);
};

class ProPlateChanceRsp : public Quelt::protocol::Record<ProPlateChanceRsp>
{
public:
    QList<ProPlateChanceItem> vProPlateChanceItem;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ProPlateChanceRsp::vProPlateChanceItem));
    }
    // clang-format on
};

} // namespace Viroz
