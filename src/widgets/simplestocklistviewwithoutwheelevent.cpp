/*
 * Accepts wheel events without acting on them, since Qt would pass an ignored one on to the parent
 * widget.
 */
#include "widgets/simplestocklistviewwithoutwheelevent.h"

#include <QWheelEvent>

namespace Viroz {

void SimpleStockListViewWithoutWheelEvent::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace Viroz

#include "moc_simplestocklistviewwithoutwheelevent.cpp"
