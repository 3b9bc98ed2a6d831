#pragma once

#include "widgets/rowrepainttableview.h"

namespace Viroz {

class SimpleStockHeaderView;

// The table view of the small fixed lists built on SimpleItemModel: whole-row single selection,
// no grid, no row header, a SimpleStockHeaderView as column header and thin scroll bars.
// rowChanged tells which row was pressed, rowDoubleClicked which row was double-clicked.
class SimpleStockListView : public RowRepaintTableView
{
    Q_OBJECT

public:
    explicit SimpleStockListView(QWidget *parent = nullptr);

    // The column header, which pages style.
    SimpleStockHeaderView *horizontalHeader() const { return m_header; }
    // The header's ground and the scroll bars' tracks in the skin now in force.
    void reloadStyle();

    // Make the row above or below the current one current and selected.
    void keyUp();
    void keyDown();
    // The last row pressed, -1 before any.
    int pressedRow() const { return m_pressedRow; }

    // The board set of the ranking the list shows; kept for the owner, not read here.
    int boardSet = 1;

signals:
    void rowChanged(int row);
    void rowDoubleClicked(int row);

public slots:
    void rowClicked(const QModelIndex &index);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectWholeRow(int row);

    SimpleStockHeaderView *m_header = nullptr;
    int m_pressedRow = -1;
};

} // namespace Viroz
