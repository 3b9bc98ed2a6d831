#pragma once

// Windows and pop-ups that stay on the screen: a window the program opens is no larger than the
// screen its parent is on and opens over its parent; a pop-up inside a page stays whole inside
// the page when the page shrinks.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Viroz {
namespace WindowFit {

// The window manager's frame assumed around a window not shown yet: a title bar and thin
// borders.
inline constexpr QMargins kAssumedFrame { 4, 30, 4, 4 };

// The inner rectangle of a window of the wanted inner size whose frame has the given margins,
// on area: no larger than area holds with the frame, centred on centre, then moved in so that
// the frame lies inside area.
QRect placed(const QSize &wanted, const QMargins &frame, const QRect &area, const QPoint &centre);

// Sizes a top-level window to wanted, or less where the available part of its parent's screen
// (the primary screen without a parent) is smaller, and places it centred over the parent. Its
// minimum size shrinks with it; a fixed window keeps the size it gets. Returns the inner size.
// A window not shown yet is fitted with the frame assumed, and again once it shows framed if its
// frame then stands partly off the screen.
QSize fitToScreen(QWidget *window, const QWidget *parent, const QSize &wanted, bool fixed = false);

// Moves a child that its parent no longer holds whole back inside it, as far as it fits.
void keepInside(QWidget *child);

} // namespace WindowFit
} // namespace Viroz
