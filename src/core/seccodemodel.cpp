/*
 * Fills a record from the given values; dtSecCode and market are not parameters and keep their
 * defaults, empty and 0.
 */
#include "seccodemodel.h"

namespace Viroz {

SecCodeModel::SecCodeModel(const QString &code, int type, const QString &initials,
    const QString &pinyin, int entryGroup, const QString &displayName, int indicatorBit)
    : code(code)
    , type(type)
    , initials(initials)
    , pinyin(pinyin)
    , entryGroup(entryGroup)
    , displayName(displayName)
    , indicatorBit(indicatorBit)
{ }

} // namespace Viroz
