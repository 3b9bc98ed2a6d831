#pragma once

#include "tars/record.h"

#include <QMetaType>

namespace Viroz {

// A short-term trend, medium/long-term trend or trading-signal mark of a quote, plate or
// ranking row. eSignal picks the mark; iSignalValue is drawn beside it.
class LongShortTag : public Quelt::protocol::Record<LongShortTag>
{
public:
    int32_t eSignal = 0;
    int32_t iSignalValue = 0;
    int32_t iExtra2 = 0;

    // clang-format off
    template<typename Self = LongShortTag>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eSignal),
                               field(1, &Self::iSignalValue),
                               field(2, &Self::iExtra2));
    }
    // clang-format on
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::LongShortTag)
