/*
 * Describes one request and its nested reply. The reply holds a vector of distribution blocks plus
 * one back-trace record, and each block in turn holds two vectors of StockChipDist and one of
 * StockCostClose. The classes are ordered from the innermost outwards, so that each is complete
 * before another one holds it. The number at the end of a Text or Value name, and of the vectors
 * inside a block, is the field's tag, which makes the tables easy to check against the
 * declarations.
 */
#pragma once

#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

// Historical chip distribution. The client computes its own distribution from K-line bars; these
// records only carry the server's form of it.
class HisChipDistReq : public Quelt::protocol::Request<HisChipDistReq>
{
public:
    // Nested by value, so each request owns its copy of the user record, and a later change to the
    // caller's own object does not reach a request already filled in.
    UserInfo stUserInfo;
    QString sText1;
    int32_t iValue2 = 0;
    int32_t iValue3 = 0;

    HisChipDistReq()
        : Request(QStringLiteral("chipDist"), QStringLiteral("getHisChipDistSimple"))
    { }

    // clang-format off
    template<typename Self = HisChipDistReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The user record takes tag 0 as a whole; its inner fields have their own numbering and do
        // not use up tags of this request.
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::sText1),
                               field(2, &Self::iValue2),
                               field(3, &Self::iValue3));
    }
    // clang-format on
};

// The element type of both vChipDist5 and vChipDist12 in a block, so a change to its fields
// affects the two lists alike.
class StockChipDist : public Quelt::protocol::Record<StockChipDist>
{
public:
    float fValue0 = 0;
    float fValue1 = 0;

    // clang-format off
    template<typename Self = StockChipDist>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Both members are floats, so exchanging the two tags would still compile and would swap
        // the values of each element.
        return std::make_tuple(field(0, &Self::fValue0),
                               field(1, &Self::fValue1));
    }
    // clang-format on
};

// One text followed by three floats; the text has tag 0 and the floats tags 1 to 3.
class StockCostClose : public Quelt::protocol::Record<StockCostClose>
{
public:
    QString sText0;
    float fValue1 = 0;
    float fValue2 = 0;
    float fValue3 = 0;

    // clang-format off
    template<typename Self = StockCostClose>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sText0),
                               field(1, &Self::fValue1),
                               field(2, &Self::fValue2),
                               field(3, &Self::fValue3));
    }
    // clang-format on
};

// Appears once per reply, next to the blocks and not inside them, so its six numbers belong to the
// reply as a whole.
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
    template<typename Self = BackTraceRs>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::fValue0),
                               field(1, &Self::fValue1),
                               field(2, &Self::fValue2),
                               field(3, &Self::fValue3),
                               field(4, &Self::fValue4),
                               field(5, &Self::fValue5));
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
    // Has the same type as vChipDist12, so the compiler cannot notice if the two are mixed up;
    // only tags 5 and 12 keep them apart.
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
    template<typename Self = ChipDistRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Covers tags 0 to 16 without a gap, 17 entries in all. Four texts, three vectors and one
        // integer are mixed in with the floats, so a shift by one would pair some tags with a
        // member of another type and others with a wrong float.
        return std::make_tuple(field(0, &Self::sText0),
                               field(1, &Self::fValue1),
                               field(2, &Self::fValue2),
                               field(3, &Self::fValue3),
                               field(4, &Self::sText4),
                               field(5, &Self::vChipDist5),
                               field(6, &Self::fValue6),
                               field(7, &Self::fValue7),
                               field(8, &Self::sText8),
                               field(9, &Self::vCostClose9),
                               field(10, &Self::fValue10),
                               field(11, &Self::sText11),
                               field(12, &Self::vChipDist12),
                               field(13, &Self::fValue13),
                               field(14, &Self::fValue14),
                               field(15, &Self::fValue15),
                               field(16, &Self::iValue16));
    }
    // clang-format on
};

// Since clear() empties only the block vector, a reused object still shows the previous texts,
// back-trace and iValue3 until they are overwritten.
class HisChipDistRsp : public Quelt::protocol::Record<HisChipDistRsp>
{
public:
    // Each element owns its three vectors, so copying this list copies every nested list too;
    // prefer a reference when looping over it.
    std::vector<ChipDistRsp> vChipDistRsp;
    QString sText1;
    BackTraceRs stBackTrace;
    int32_t iValue3 = 0;
    QString sText4;

    // clang-format off
    template<typename Self = HisChipDistRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vChipDistRsp),
                               field(1, &Self::sText1),
                               field(2, &Self::stBackTrace),
                               field(3, &Self::iValue3),
                               field(4, &Self::sText4));
    }
    // clang-format on

    // Drops every block; the other fields keep their values.
    void clear() { vChipDistRsp.clear(); }
};

} // namespace Viroz
