#pragma once

#include "core/seccodemodel.h"

#include <QString>

namespace Viroz {

class StockUtil
{
public:
    StockUtil() = default;

    // Splits a DtSecCode such as "0105000001" into market 1, security type 5 and code
    // "000001". A code of 3 characters or fewer gives an empty record; a pair that is not a
    // number reads as 0.
    static SecCodeModel getSecCodeFromDtSecCode(QString dtSecCode);
};

} // namespace Viroz
