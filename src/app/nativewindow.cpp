/*
 * Colours a window's background through its palette and turns on background filling so that the
 * colour is painted; a null window is ignored.
 */
#include "nativewindow.h"

#include <QPalette>
#include <QWidget>

namespace Viroz {

void NativeWindow::setTitleBarColor(QWidget *window, const QColor &color)
{
    if (!window)
        return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Active, QPalette::Window, color);
    palette.setColor(QPalette::Inactive, QPalette::Window, color);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

} // namespace Viroz
