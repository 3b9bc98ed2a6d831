#pragma once

#include "tars/record.h"

namespace Viroz {

// One width series of a security, one value per K-line bar.
class WidthIndicatorCalcReq : public Quelt::protocol::Request<WidthIndicatorCalcReq>
{
public:
    QString sDtSecCode;
    int32_t eKLineType = 4; // E_K_LINE_TYPE, 4 day
    int32_t eWidthType = 0; // 3 short, 17 middle
    int32_t iStart = 0;
    int32_t iCount = 0;

    WidthIndicatorCalcReq()
        : Request(QStringLiteral("WidthIndicatorCalcserver"), QStringLiteral("getWidthIndicator"))
    { }

    // clang-format off
    template<typename Self = WidthIndicatorCalcReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::eKLineType),
                               field(2, &Self::eWidthType),
                               field(3, &Self::iStart),
                               field(4, &Self::iCount));
    }
    // clang-format on
};

class WidthIndicatorVlaue : public Quelt::protocol::Record<WidthIndicatorVlaue>
{
public:
    int64_t lDate = 0; // the date of the bar, as in the K-line bar record
    float fValue = 0; // 0 .. 100

    // clang-format off
    template<typename Self = WidthIndicatorVlaue>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::lDate),
                               field(1, &Self::fValue));
    }
    // clang-format on
};

class WidthIndicatorCalcRsp : public Quelt::protocol::Record<WidthIndicatorCalcRsp>
{
public:
    QString sDtSecCode;
    int32_t eKLineType = 4;
    QList<WidthIndicatorVlaue> vValue;

    // clang-format off
    template<typename Self = WidthIndicatorCalcRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::eKLineType),
                               field(2, &Self::vValue));
    }
    // clang-format on
};

} // namespace Viroz
