#pragma once

#include <QTableView>

namespace Viroz {

// The base of the quote tables. A pushed quote changes one row, which its model announces as one
// range over that row's columns; Qt's views repaint the whole viewport for any range wider than
// one cell, so here a change within one row repaints only the row's visible cells. Other changes
// (several rows, size hints, an open editor, an active accessibility client) take Qt's way.
class RowRepaintTableView : public QTableView
{
    Q_OBJECT

public:
    explicit RowRepaintTableView(QWidget *parent = nullptr);

    // The viewport rectangle covering the cells of row from column first to last that are shown,
    // clipped to the viewport; empty when none is on screen.
    QRect rowCellsRect(int row, int first, int last) const;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QVector<int> &roles = QVector<int>()) override;
};

} // namespace Viroz
