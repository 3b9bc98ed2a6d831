#include "widgets/simplestocklistitemdelegate.h"

#include "widgets/simplemodel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace Viroz {

namespace {

Qt::Alignment alignmentOf(int align)
{
    switch (align) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
}

// A cell's text stays on its line: one that does not fit is cut short above, never wrapped
// into a second line that the row has no room for.
QTextOption oneLine(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

} // namespace

SimpleStockListItemDelegate::SimpleStockListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QSize SimpleStockListItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), 50);
}

QFont SimpleStockListItemDelegate::cellFont(const SimpleItemData &cell)
{
    QFont font;
    font.setPixelSize(13);
    if (!cell.font.isEmpty())
        font.setFamily(cell.font);
    return font;
}

int SimpleStockListItemDelegate::textRoom(int columnWidth, int align)
{
    // 5 pixels either side, within the cell's rectangle less its last column. A figure set to
    // the right needs no margin of its own on its left but a pixel: the text before it keeps
    // its own margin on its right.
    return columnWidth - (alignmentOf(align) & Qt::AlignRight ? 7 : 11);
}

int SimpleStockListItemDelegate::neededWidth(const SimpleItemData &cell)
{
    // What textRoom leaves out, added to the text; a pixel more, since eliding measures the
    // glyphs' fractional advances, whose sum can round above the whole-pixel width.
    return QFontMetrics(cellFont(cell)).horizontalAdvance(cell.text) + 1 - textRoom(0, cell.align);
}

void SimpleStockListItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    const SimpleItemData cell = index.data(Qt::UserRole).value<SimpleItemData>();
    const QRect r = option.rect;
    const int left = r.left();
    const int top = r.top();
    const int w = r.right() - r.left();
    const int h = r.bottom() - r.top();

    painter->save();
    if (showBottomLine) {
        painter->setPen(QColor(QStringLiteral("#191E25")));
        painter->drawLine(left, r.bottom() + 1, r.right(), r.bottom() + 1);
    }

    QFont font = cellFont(cell);
    painter->setFont(font);
    painter->setPen(QColor(cell.color));

    // A text wider than its room ends in "…" where the room ends, rather than being cut off
    // mid-character by the cell's edge.
    const int room = cell.subText.isEmpty() ? textRoom(r.width(), cell.align) : w - 5;
    const QString text = QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, room);

    if (cell.subText.isEmpty()) {
        // Every text ends 6 pixels before the cell's right edge, whatever room it is given.
        painter->drawText(QRectF(r.width() - 6 - room + left, top, room, h), text,
            oneLine(alignmentOf(cell.align)));
    } else {
        painter->drawText(
            QRectF(left + 5, top, w - 5, h / 2), text, oneLine(Qt::AlignLeft | Qt::AlignBottom));
        painter->setPen(QColor(cell.subColor));
        if (!cell.subFont.isEmpty()) {
            font.setFamily(cell.subFont);
            painter->setFont(font);
        }
        painter->drawText(QRectF(left + 5, top + h / 2, w - 10, h / 2), cell.subText,
            oneLine(Qt::AlignLeft | Qt::AlignTop));
    }
    painter->restore();
}

} // namespace Viroz
