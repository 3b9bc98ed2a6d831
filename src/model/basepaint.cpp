/*
 * Paints the layers the table cells share, each over the one before: skin background, selection
 * tint, flash colour, grid lines. Flash and border style come from the SimpleStockModel behind the
 * index; with another kind of model there is no flash, and the lines are those of border style 1.
 * Static helpers give subclasses the cell's colours, font and text position.
 */
#include "model/basepaint.h"

#include "cache/cachemanager.h"
#include "widgets/simplestockmodel.h"
#include "widgets/simplestocktable.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>
#include <QVector3D>

namespace Viroz {

BasePaint::BasePaint(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

bool BasePaint::isPaintable(const QModelIndex &index)
{
    // A default-made QModelIndex has row and column -1 and no model, so it fails here.
    return index.row() >= 0 && index.column() >= 0 && index.model();
}

const SimpleStockModel *BasePaint::stockModel(const QModelIndex &index)
{
    // Null when the index belongs to another model class, a proxy included, so callers must test
    // the result.
    return qobject_cast<const SimpleStockModel *>(index.model());
}

int BasePaint::columnField(const QModelIndex &index)
{
    const SimpleStockModel *model = stockModel(index);
    return model ? model->getColumnField(index.column()) : -1;
}

QColor BasePaint::roleColor(const QModelIndex &index, int role)
{
    const QVariant value = index.data(role);
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    // This asks only whether the type converts: a string such as "#ff0000" gives red, while a
    // string that names no colour still ends as an invalid colour.
    if (value.canConvert<QColor>())
        return value.value<QColor>();
    return QColor();
}

QFont BasePaint::cellFont()
{
    // The tables' column widths are laid out for 13-pixel text; a point size would grow with
    // the screen's dots per inch (17 pixels at 96) and run figures into the next column.
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

int BasePaint::textLeft(const QVariant &placement, const QRect &cell, int textWidth)
{
    const int width = cell.width();
    if (placement.userType() == QMetaType::QVector3D) {
        const QVector3D offset = placement.value<QVector3D>();
        // With a cell at left 100, width 80, and a text 30 wide, the offset (5, 0, 0) gives 105,
        // and (5, 0, 1) gives 180 - 30 - 5 = 145, so the text ends at 175. The y part is not used.
        if (offset.z() == 0)
            return int(float(cell.left()) + offset.x());
        if (offset.z() == 1)
            return int(float(cell.left() + width - textWidth) - offset.x());
        return cell.left();
    }
    bool isInteger = false;
    // The whole value is compared, so a centre flag combined with others, such as AlignHCenter
    // with AlignTop, falls through to the left edge. Centred, the same cell and text give 100 + 50
    // / 2 = 125.
    const int alignment = placement.toInt(&isInteger);
    if (placement.isValid() && isInteger
        && (alignment == Qt::AlignHCenter || alignment == Qt::AlignCenter))
        return cell.left() + (width - textWidth) / 2;
    return cell.left();
}

void BasePaint::drawPlacedText(QPainter *painter, const QStyleOptionViewItem &option,
    const QModelIndex &index, const QString &text)
{
    const QVariant placement
        = index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
    const QFont font = cellFont();
    // Font and pen stay changed on the painter after this call; a caller that needs the old ones
    // must save and restore around it.
    painter->setFont(font);
    const QRect bounds = QFontMetrics(font).boundingRect(text);
    const QRect &cell = option.rect;
    const int x = textLeft(placement, cell, bounds.width());
    painter->setPen(roleColor(index, Qt::ForegroundRole));
    const int y = cell.top() + (cell.height() - bounds.height()) / 2;
    painter->drawText(QRectF(x, y, cell.width(), cell.height()), text, QTextOption());
}

void BasePaint::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    if (!isPaintable(index)) {
        painter->restore();
        return;
    }
    const CacheManager *cache = CacheManager::instance();
    painter->fillRect(option.rect, QColor(cache->backgroundColor));
    if (option.state & QStyle::State_Selected) {
        // The skin's selection, as the style sheets of the market lists give it to theirs.
        QColor selection(0, 150, 255, 38);
        SimpleStockTable::parseColorText(cache->selectionColor, &selection);
        // A translucent colour, like the starting value with alpha 38 of 255, lets the background
        // filled above show through.
        painter->fillRect(option.rect, selection);
    }
    // The flash fill covers the whole cell, so the lines must come after it to stay visible.
    _drawFlushBackground(painter, option, index);
    _drawBorder(painter, option, index);
    painter->restore();
}

void BasePaint::_drawFlushBackground(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SimpleStockModel *model = stockModel(index);
    if (!model)
        return;
    painter->save();
    bool flushing = false;
    const QColor color = model->flushIndex(index, &flushing);
    if (flushing)
        painter->fillRect(option.rect, color);
    painter->restore();
}

void BasePaint::_drawBorder(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SimpleStockModel *model = stockModel(index);
    const QRect &r = option.rect;
    const int left = r.left();
    const int top = r.top();
    // QRect's right() is left + width - 1: a cell at 100, 80 wide, has its line at 179, its own
    // last pixel column.
    const int right = r.right();
    const int bottom = r.bottom();
    painter->setPen(QPen(QColor(CacheManager::instance()->borderColor), 1, Qt::SolidLine));
    if (!model || model->border() == 1)
        painter->drawLine(right, top, right, bottom + 1);
    // Closes the grid on the right for border styles that draw no line between cells.
    if (index.column() == index.model()->columnCount() - 1)
        painter->drawLine(right, top, right, bottom + 1);
    painter->drawLine(left, bottom, right, bottom);
    // Cells draw their right and bottom edges, so only the first column and first row add the left
    // and top ones.
    if (index.column() == 0)
        painter->drawLine(left, top, left, bottom + 1);
    if (index.row() == 0)
        painter->drawLine(left, top, right, top);
}

} // namespace Viroz

#include "moc_basepaint.cpp"
