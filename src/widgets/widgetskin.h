#pragma once

#include <QString>

namespace Viroz {

// The skin colours the widget kit reads, by the names the kit uses for them, taken from the
// active skin of the cache manager each time they are asked for. Tables and lists read them
// when they build a cell or a style sheet, so a skin change shows once they rebuild.
namespace WidgetSkin {

QString riseColor();
QString fallColor();
QString baseBackgroundColor(); // "#080B12" dark, "#000000" classic
QString selectionColor();
QString nameColor(); // "#f5a623"
QString secondaryTextColor(); // "#d3d8df"
QString menuHighlightColor(); // "#188be6"
QString menuBackgroundColor(); // "#e6e6e6"
QString accentColor(); // "#0096ff"
QString largeTradeColor(); // "#c000c0"
QString smallTradeColor(); // "#00c2cb" dark, "#54ffff" classic
QString frameBorderColor();
// The style sheet of a question's or notice's button in the skin in force: the default button in
// the skin's accent, as the sign-in dialog's (blue in the dark skin, red in the classic one), the
// others plain.
QString dialogButtonSheet(bool isDefault);

// The fixed neutral grey of unchanged values and plain texts.
inline QString grey()
{
    return QStringLiteral("#d3d8df");
}

} // namespace WidgetSkin

} // namespace Viroz
