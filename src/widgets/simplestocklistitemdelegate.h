#pragma once

#include <QStyledItemDelegate>

namespace Viroz {

// Paints the prebuilt cells of a SimpleItemModel: text in the cell's colour, font and
// alignment, an optional second line, and a separator line under each row.
class SimpleStockListItemDelegate : public QStyledItemDelegate
{
public:
    explicit SimpleStockListItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    bool showBottomLine = true;
};

} // namespace Viroz
