/*
 * Looks up a column's server sort field by position in a table whose first entry belongs to id
 * 1002: id 1005 gives index 3 and so 39, while 1001 gives -1 and the fallback.
 */
#include "model/stockfield.h"

#include <array>

namespace Viroz {

int getPcSortFieldByStockField(int field)
{
    static constexpr std::array<int, 33> sortFields = { 1, 0, 14, 39, 14, 5, 16, 17, 18, 21, 1001,
        22, 6, 20, 23, 56, 57, 14, 14, 14, 36, 14, 7, 48, 12, 13, 47, 44, 45, 46, 14, 14, 9 };
    const int index = field - StockFieldName;
    if (index < 0 || index >= int(sortFields.size()))
        return 14;
    return sortFields[std::size_t(index)];
}

} // namespace Viroz
