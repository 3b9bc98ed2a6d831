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

} // namespace TrendStyles
} // namespace Viroz
