#pragma once

#include <QStyledItemDelegate>

namespace Viroz {

// The kit's plain cell painter: row background, display text, alignment and text colour.
class SimpleStockItemDelegate : public QStyledItemDelegate
{
public:
    explicit SimpleStockItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

} // namespace Viroz
