#pragma once

#include "core/seccodemodel.h"

#include <QList>

namespace Viroz {

// The code search's function codes: short digit codes that open a page or switch the detail
// page's chart instead of naming a security. The main window acts on a chosen one in
// searchComplete; this is the list the search offers for typing them.
class FunctionCodes
{
public:
    // Security type of a function entry; the search rows tag it "功能".
    static constexpr int kSecurityType = 99;

    // Every function code the main window handles, the market centre's included, ordered by
    // code.
    static QList<SecCodeModel> entries();
    // The function key that does what a code does ("03" is F3), 0 for a code of no key.
    static int functionKeyOf(const QString &code);
};

} // namespace Viroz
