#pragma once

#include <QStyledItemDelegate>

namespace Viroz {

struct SimpleItemData;

// Paints the prebuilt cells of a SimpleItemModel: text in the cell's colour, font and
// alignment, an optional second line, and a separator line under each row.
class SimpleStockListItemDelegate : public QStyledItemDelegate
{
public:
    explicit SimpleStockListItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The font a cell's text is painted in.
    static QFont cellFont(const SimpleItemData &cell);
    // The width a one-line cell's text of an alignment (SimpleItemData::align) has in a column
    // this wide.
    static int textRoom(int columnWidth, int align = 0);
    // The narrowest column that shows a one-line cell's text whole.
    static int neededWidth(const SimpleItemData &cell);

    bool showBottomLine = true;
};

} // namespace Viroz
