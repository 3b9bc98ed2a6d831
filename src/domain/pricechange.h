#pragma once

namespace Viroz {

// (price - reference) / reference, 0 when there is no reference to divide by.
inline float changeFrom(float price, float reference)
{
    if (reference == 0.0f || price == reference)
        return 0.0f;
    return (price - reference) / reference;
}

} // namespace Viroz
