#pragma once

#include <QStyledItemDelegate>

namespace Viroz {

class SimpleStockModel;

// The common cell painting of the quote, strategy and connect tables: the skin background, the
// selection tint, the flash colour of a changed cell and the grid lines. Subclasses call paint()
// first and then draw the content. A painter never writes to its model and keeps no state
// between cells; colours are read from the active skin at every cell.
class BasePaint : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit BasePaint(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    // Fills the cell with its flash colour when it is flashing.
    void _drawFlushBackground(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // A line under every row, a frame around the grid, and with border style 1 a line right of
    // every cell.
    void _drawBorder(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
    // A row and column not below 0 and a model.
    static bool isPaintable(const QModelIndex &index);
    static const SimpleStockModel *stockModel(const QModelIndex &index);
    // The field bound to the index's column; -1 for a model that binds none.
    static int columnField(const QModelIndex &index);
    // A colour role: a held colour, else the value converted, else an invalid colour.
    static QColor roleColor(const QModelIndex &index, int role);
    // The default application font at 13 points.
    static QFont cellFont();
    // The left edge of a text of width textWidth in cell by the column header's placement: the
    // centre alignments centre it, an (x, y, direction) offset puts it x pixels from the left
    // (direction 0) or ends it x pixels inside the right edge (direction 1); anything else puts
    // it at the left edge.
    static int textLeft(const QVariant &placement, const QRect &cell, int textWidth);
    // The connect tables' content: text in the 13-point font and the cell's text colour, placed
    // by the column header and centred vertically.
    static void drawPlacedText(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index, const QString &text);
};

} // namespace Viroz
