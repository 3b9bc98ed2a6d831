#pragma once

#include <QColor>

class QWidget;

namespace Viroz {

// What the shell asks of the window system. On Linux the window manager draws the title bar, so
// its colour is given to the window's palette, which themes that follow the application palette
// (and the client-side decorations of Wayland) use.
class NativeWindow
{
public:
    static void setTitleBarColor(QWidget *window, const QColor &color);

private:
    NativeWindow() = delete;
};

} // namespace Viroz
