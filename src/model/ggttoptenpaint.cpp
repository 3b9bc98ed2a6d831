/*
 * Paints a table cell in two steps: the base class first, then the text.
 */
#include "model/ggttoptenpaint.h"

namespace Viroz {

GgtTopTenPaint::GgtTopTenPaint(QObject *parent)
    : BasePaint(parent)
{ }

void GgtTopTenPaint::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    BasePaint::paint(painter, option, index);
    if (!isPaintable(index))
        return;
    QString text = index.data(Qt::DisplayRole).toString();
    // "0101600000" shows as "600000"; a code of four or fewer characters shows nothing.
    if (columnField(index) == 1)
        text = text.mid(4);
    drawPlacedText(painter, option, index, text);
}

} // namespace Viroz

#include "moc_ggttoptenpaint.cpp"
