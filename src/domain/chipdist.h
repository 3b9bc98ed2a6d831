#pragma once

#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

// Historical chip distribution. The client computes its own distribution from K-line bars; these
// records only carry the server's form of it.
class HisChipDistReq : public Quelt::protocol::Request<HisChipDistReq>
{
public:
    UserInfo stUserInfo;
    QString sText1;
    int32_t iValue2 = 0;
    int32_t iValue3 = 0;

    HisChipDistReq()
        : Request(QStringLiteral("chipDist"), QStringLiteral("getHisChipDistSimple"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &HisChipDistReq::stUserInfo),
                               field(1, &HisChipDistReq::sText1),
                               field(2, &HisChipDistReq::iValue2),
                               field(3, &HisChipDistReq::iValue3));
    }
    // clang-format on
};

class StockChipDist : public Quelt::protocol::Record<StockChipDist>
{
public:
    float fValue0 = 0;
    float fValue1 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StockChipDist::fValue0),
                               field(1, &StockChipDist::fValue1));
    }
    // clang-format on
};

class StockCostClose : public Quelt::protocol::Record<StockCostClose>
{
public:
    QString sText0;
    float fValue1 = 0;
    float fValue2 = 0;
    float fValue3 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StockCostClose::sText0),
                               field(1, &StockCostClose::fValue1),
                               field(2, &StockCostClose::fValue2),
                               field(3, &StockCostClose::fValue3));
    }
    // clang-format on
};

class BackTraceRs : public Quelt::protocol::Record<BackTraceRs>
{
public:
    float fValue0 = 0;
    float fValue1 = 0;
    float fValue2 = 0;
    float fValue3 = 0;
    float fValue4 = 0;
    float fValue5 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BackTraceRs::fValue0),
                               field(1, &BackTraceRs::fValue1),
                               field(2, &BackTraceRs::fValue2),
                               field(3, &BackTraceRs::fValue3),
                               field(4, &BackTraceRs::fValue4),
                               field(5, &BackTraceRs::fValue5));
    }
    // clang-format on
};

// One distribution block.
class ChipDistRsp : public Quelt::protocol::Record<ChipDistRsp>
{
public:
    QString sText0;
    float fValue1 = 0;
    float fValue2 = 0;
    float fValue3 = 0;
    QString sText4;
    std::vector<StockChipDist> vChipDist5;
    float fValue6 = 0;
    float fValue7 = 0;
    QString sText8;
    std::vector<StockCostClose> vCostClose9;
    float fValue10 = 0;
    QString sText11;
    std::vector<StockChipDist> vChipDist12;
    float fValue13 = 0;
    float fValue14 = 0;
    float fValue15 = 0;
    int32_t iValue16 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ChipDistRsp::sText0),
                               field(1, &ChipDistRsp::fValue1),
                               field(2, &ChipDistRsp::fValue2),
                               field(3, &ChipDistRsp::fValue3),
                               field(4, &ChipDistRsp::sText4),
                               field(5, &ChipDistRsp::vChipDist5),
                               field(6, &ChipDistRsp::fValue6),
                               field(7, &ChipDistRsp::fValue7),
                               field(8, &ChipDistRsp::sText8),
                               field(9, &ChipDistRsp::vCostClose9),
                               field(10, &ChipDistRsp::fValue10),
                               field(11, &ChipDistRsp::sText11),
                               field(12, &ChipDistRsp::vChipDist12),
                               field(13, &ChipDistRsp::fValue13),
                               field(14, &ChipDistRsp::fValue14),
                               field(15, &ChipDistRsp::fValue15),
                               field(16, &ChipDistRsp::iValue16));
    }
    // clang-format on
};

class HisChipDistRsp : public Quelt::protocol::Record<HisChipDistRsp>
{
public:
    std::vector<ChipDistRsp> vChipDistRsp;
    QString sText1;
    BackTraceRs stBackTrace;
    int32_t iValue3 = 0;
    QString sText4;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &HisChipDistRsp::vChipDistRsp),
                               field(1, &HisChipDistRsp::sText1),
                               field(2, &HisChipDistRsp::stBackTrace),
                               field(3, &HisChipDistRsp::iValue3),
                               field(4, &HisChipDistRsp::sText4));
    }
    // clang-format on

    // Drops every block; the other fields keep their values.
    void clear() { vChipDistRsp.clear(); }
};

} // namespace Viroz
