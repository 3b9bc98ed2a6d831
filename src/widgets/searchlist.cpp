/*
 * A pop-up list that never takes focus, so its current row is moved by slots instead of its own
 * key handling. Both arrow slots go through moveTo, which keeps the target inside the filled rows.
 * A left click and the selected slot end in the same selectStock signal, which carries the row.
 */
#include "widgets/searchlist.h"

#include <QMouseEvent>

namespace Viroz {

SearchList::SearchList(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("searchList"));
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
}

void SearchList::setRowCount(int rows)
{
    m_rowCount = qMax(0, rows);
}

void SearchList::moveTo(int row)
{
    if (!model())
        return;
    // The smaller count bounds the move: with 5 filled rows in a model of 8, keyDown on row 4 asks
    // for 5 and stays on 4.
    const int last = qMin(m_rowCount, model()->rowCount()) - 1;
    if (last < 0)
        return;
    row = qBound(0, row, last);
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

void SearchList::keyDown()
{
    moveTo(currentIndex().isValid() ? currentIndex().row() + 1 : 0);
}

void SearchList::keyUp()
{
    moveTo(currentIndex().isValid() ? currentIndex().row() - 1 : 0);
}

void SearchList::selected()
{
    const QModelIndex index = currentIndex();
    if (index.isValid() && index.row() < m_rowCount)
        emit selectStock(index.row());
}

void SearchList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // Made current first, because selected() reads currentIndex(); a row at or past m_rowCount
        // becomes current but emits nothing.
        setCurrentIndex(index);
        selected();
    }
}

} // namespace Viroz

#include "moc_searchlist.cpp"
