#pragma once

#include <QColor>
#include <QString>

namespace Viroz {

// The sign-in window's look in the dark skin (1, the look it always had) and the classic one
// (2: black, with the classic skin's dark-red frames). Elements are picked by object name and
// by the dynamic property "role" of buttons: "primary" (a form's submit button), "tab", "link",
// "other" (the QR, WeChat and QQ buttons) and "code" (the SMS-code button).
namespace LoginStyle {

QString styleSheet(int skinId);
// The hint text of empty fields, dimmer than what is typed; style sheets have no say in it.
QColor placeholderColor(int skinId);

} // namespace LoginStyle

} // namespace Viroz
