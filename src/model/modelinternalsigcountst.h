#pragma once

#include "domain/platechance.h"

namespace Viroz {
namespace ModelInternal {

// The two signal counts of a plate, as the strategy models hold them.
class SigCountSt
{
public:
    SigCountSt &operator=(const Viroz::SigCountSt &wire);
    Viroz::SigCountSt toJce() const;

    int count1 = 0;
    int count2 = 0;
};

} // namespace ModelInternal
} // namespace Viroz
