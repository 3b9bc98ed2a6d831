#include "widgets/rowrepainttableview.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

namespace Viroz {

RowRepaintTableView::RowRepaintTableView(QWidget *parent)
    : QTableView(parent)
{
    updateViewportOpacity();
}

void RowRepaintTableView::updateViewportOpacity()
{
    const QWidget *area = viewport();
    const QBrush &brush = area->palette().brush(area->backgroundRole());
    const bool opaque = brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
    if (opaque != area->testAttribute(Qt::WA_OpaquePaintEvent))
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

bool RowRepaintTableView::viewportEvent(QEvent *event)
{
    // A style sheet sets the viewport's palette as it polishes the table.
    if (event->type() == QEvent::PaletteChange)
        updateViewportOpacity();
    return QTableView::viewportEvent(event);
}

void RowRepaintTableView::paintEvent(QPaintEvent *event)
{
    QWidget *area = viewport();
    if (area->testAttribute(Qt::WA_OpaquePaintEvent)) {
        QPainter painter(area);
        const QBrush &brush = area->palette().brush(area->backgroundRole());
        for (const QRect &rect : event->region())
            painter.fillRect(rect, brush);
    }
    QTableView::paintEvent(event);
}

QRect RowRepaintTableView::rowCellsRect(int row, int first, int last) const
{
    if (row < 0 || isRowHidden(row))
        return QRect();
    const int y = rowViewportPosition(row);
    const int height = rowHeight(row);
    if (height <= 0)
        return QRect();
    int left = 0;
    int right = -1;
    if (!horizontalHeader()->sectionsMoved()) {
        // Columns in their logical order: the shown ones of the range make one run between the
        // first and the last shown, and hidden ones between them take no width.
        while (first <= last && isColumnHidden(first))
            ++first;
        while (last >= first && isColumnHidden(last))
            --last;
        if (first > last)
            return QRect();
        left = columnViewportPosition(first);
        right = columnViewportPosition(last) + columnWidth(last) - 1;
    } else {
        for (int column = first; column <= last; ++column) {
            const int width = isColumnHidden(column) ? 0 : columnWidth(column);
            if (width <= 0)
                continue;
            const int x = columnViewportPosition(column);
            if (right < left) {
                left = x;
                right = x + width - 1;
            } else {
                left = qMin(left, x);
                right = qMax(right, x + width - 1);
            }
        }
    }
    if (right < left)
        return QRect();
    return QRect(QPoint(left, y), QPoint(right, y + height - 1)) & viewport()->rect();
}

void RowRepaintTableView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    const bool oneRow = topLeft.isValid() && bottomRight.isValid() && topLeft != bottomRight
        && topLeft.row() == bottomRight.row() && topLeft.parent() == bottomRight.parent()
        && topLeft.model() == model() && bottomRight.model() == model()
        && topLeft.parent() == rootIndex();
    // Editors are refreshed, sizes refitted and accessibility told only by Qt's own handling.
    if (!oneRow || roles.contains(Qt::SizeHintRole) || state() == EditingState
        || sizeAdjustPolicy() != AdjustIgnored || QAccessible::isActive()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (!isVisible())
        return;
    const QRect rect = rowCellsRect(topLeft.row(), qMin(topLeft.column(), bottomRight.column()),
        qMax(topLeft.column(), bottomRight.column()));
    if (!rect.isEmpty())
        viewport()->update(rect);
}

} // namespace Viroz

#include "moc_rowrepainttableview.cpp"
