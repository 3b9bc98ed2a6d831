/*
 * Paints a cell in two layers: the base painter's part, then, if isPaintable accepts the index,
 * the display text exactly as the model returns it.
 */
#include "model/stockrankedpaint.h"

namespace Viroz {

StockRankedPaint::StockRankedPaint(QObject *parent)
    : BasePaint(parent)
{ }

void StockRankedPaint::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    BasePaint::paint(painter, option, index);
    if (!isPaintable(index))
        return;
    drawPlacedText(painter, option, index, index.data(Qt::DisplayRole).toString());
}

} // namespace Viroz

#include "moc_stockrankedpaint.cpp"
