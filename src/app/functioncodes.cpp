/*
 * Builds the list of function codes offered by the code search, joining the market centre's own
 * entries with the window's table, and maps some codes to the function key of the same effect.
 */
#include "app/functioncodes.h"

#include "ui/market/platepanel.h"

#include <algorithm>

namespace Viroz {

namespace {

struct FunctionCode
{
    const char *code;
    const char16_t *name;
};

// The market centre keeps its own codes with the boards they open.
const FunctionCode kWindowCodes[] = {
    { "03", u"上证指数" },
    { "04", u"深证成指" },
    { "006", u"多股同列" },
    { "05", u"切换分时/K线" },
    { "06", u"自选股" },
    { "08", u"周期切换" },
    { "15", u"陆股通" },
};

} // namespace

QList<SecCodeModel> FunctionCodes::entries()
{
    QList<SecCodeModel> entries = PlatePanel::functionEntries();
    for (const FunctionCode &function : kWindowCodes) {
        SecCodeModel entry;
        entry.code = QLatin1String(function.code);
        entry.type = kSecurityType;
        entry.displayName = QString::fromUtf16(function.name);
        entries.append(entry);
    }
    // Codes compare as text, not as numbers, so "006" comes before "03". Being stable, the sort
    // keeps a market centre entry ahead of a window entry with an equal code.
    std::stable_sort(entries.begin(), entries.end(),
        [](const SecCodeModel &a, const SecCodeModel &b) { return a.code < b.code; });
    return entries;
}

int FunctionCodes::functionKeyOf(const QString &code)
{
    if (code == QLatin1String("03"))
        return Qt::Key_F3;
    if (code == QLatin1String("04"))
        return Qt::Key_F4;
    if (code == QLatin1String("06"))
        return Qt::Key_F6;
    return 0;
}

} // namespace Viroz
