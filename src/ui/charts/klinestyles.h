#pragma once

// Style sheets of the K-line panel's indicator and mode buttons, built from the active skin when
// applied. A button's on/off state is read back by comparing its sheet with these texts, so
// every restyling must build them character for character.

#include <QString>

namespace Viroz {
namespace KlineStyles {

// Checked colour for border and background; ends in "{image:none;}".
QString checkedIndicator();
// Off colour with the off hover colour; ends in "{image:none}".
QString uncheckedIndicator();
// Border colour with the signal blue background.
QString checkedSignal();
// No border and no radius: the button of a pane that left the stack.
QString hiddenIndicator();
QString selectedMode();
// The off colour and the mode text colour, then 36 blanks before the hover rule.
QString unselectedMode();

} // namespace KlineStyles
} // namespace Viroz
