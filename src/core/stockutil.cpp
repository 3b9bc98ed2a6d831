/*
 * Cuts a security code into its parts by fixed character positions.
 */
#include "stockutil.h"

namespace Viroz {

SecCodeModel StockUtil::getSecCodeFromDtSecCode(QString dtSecCode)
{
    SecCodeModel model;
    if (dtSecCode.size() <= 3)
        return model;
    // Exactly four characters pass the check and give an empty code.
    model.code = dtSecCode.mid(4);
    model.market = dtSecCode.left(2).toInt();
    model.type = dtSecCode.mid(2, 2).toInt();
    model.dtSecCode = dtSecCode;
    return model;
}

} // namespace Viroz
