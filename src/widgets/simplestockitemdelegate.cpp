#include "widgets/simplestockitemdelegate.h"

#include <QPainter>
#include <QTextOption>

namespace Viroz {

SimpleStockItemDelegate::SimpleStockItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void SimpleStockItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    if (index.row() < 0 || index.column() < 0 || !model)
        return;
    // The row background is stored in each cell of the row (SimpleStockTable::setRowColor).
    const QVariant background = index.data(Qt::BackgroundRole);
    const QColor rowColor = background.canConvert<QColor>() ? background.value<QColor>() : QColor();
    // No colour means no background of the row's own, not a black one.
    if (rowColor.isValid())
        painter->fillRect(option.rect, QBrush(rowColor));

    const QString text = index.data(Qt::DisplayRole).toString();
    const QTextOption textOption(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt() & 0xff));
    painter->save();
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->drawText(QRectF(option.rect), text, textOption);
    painter->restore();
}

} // namespace Viroz
