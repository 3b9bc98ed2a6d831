#pragma once

// Style sheets of the intraday chart's buttons, menus and cursor labels, built from the current
// skin's colours whenever they are applied.

#include <QString>

namespace Viroz {
namespace TrendStyles {

QString selectedButton();
// Differs from selectedButton() also in its last rule, which has no closing semicolon.
QString plainButton();
// A menu whose item rules follow spaces blanks, with the item padding given.
QString menu(int spaces, const char *padding);
QString cursorLabel();
// The frame and the skin's background of a chart shown over other widgets (the index bar's
// pop-up, a past day's pop-up): opaque, so that nothing behind shows through.
QString popupChart();

} // namespace TrendStyles
} // namespace Viroz
