#pragma once

#include "widgets/simplestocktable.h"

#include <QVector>

namespace Viroz {

// A stock table whose first N columns stay in place while the others scroll sideways. An
// overlay table over the left edge of the viewport shows the frozen columns; it shares the
// model, the selection, the cell painter and the header data store with this table and follows
// its scrolling, column widths, row heights and geometry. Clicks, double clicks, header clicks
// and context-menu requests on the overlay arrive as this table's own signals.
//
// A narrow table keeps fewer columns frozen: only as many as leave room beside them for the
// widest of the others, so that every column can be scrolled in and read whole; where even the
// first leaves too little, the whole table scrolls.
//
// The wheel with Shift held scrolls sideways, over the overlay too.
class FrozenTable : public SimpleStockTable
{
    Q_OBJECT

public:
    explicit FrozenTable(QWidget *parent = nullptr);
    ~FrozenTable() override;

    // Freezes the first n columns. Called once, after the model, column widths, row height,
    // cell painter and selection settings are set.
    void frozenColumns(int n);
    int frozenColumnCount() const { return m_frozenCount; }
    // The columns the overlay keeps in place at the table's present width.
    int frozenColumnsShown() const { return m_frozenShown; }
    // The least width at which all the frozen columns stay in place: the table's frame, row
    // numbers and vertical bar beside them and the widest of the other columns.
    int widthKeepingFrozen() const;
    SimpleStockTable *frozenView() const { return m_frozen; }

    void setModel(QAbstractItemModel *model) override;

    // These act on both tables.
    void setShowGrid(bool show);
    void setItemDelegate(QAbstractItemDelegate *delegate);
    void setSelectionBehavior(QAbstractItemView::SelectionBehavior behavior);
    void setSelectionMode(QAbstractItemView::SelectionMode mode);
    void setDragEnabled(bool enable);
    void resizeColumnToContents(int column);
    // The overlay gets these rules as its own sheet, less the frame: rules it only inherited from
    // the table did not always reach its palette, and an empty table then showed a white base
    // under the frozen columns.
    void setStyleSheet(const QString &styleSheet);
    void openCustonMenu();

    // The horizontal scroll value that shows a cell of the scrolled columns whole, right of
    // frozenWidth in a viewport viewportWidth wide: value when it is already; else its left edge
    // at the overlay's edge when it lies under the overlay or is wider than the room; else the
    // least whole-column step (columnLefts: the scrolled columns' left edges in the table, in
    // order) that brings its right edge in. Positions are in the table's unscrolled pixels.
    static int scrollValueBesideFrozen(int value, int frozenWidth, int viewportWidth, int cellLeft,
        int cellWidth, const QVector<int> &columnLefts);
    // How many of the first count columns (widths: every column's, 0 for a hidden one) stay
    // frozen in a viewport viewportWidth wide: the most that leave room beside them for the
    // widest column after them.
    static int frozenColumnsWithRoom(const QVector<int> &widths, int count, int viewportWidth);

    QAbstractButton *getCornerButton() override;
    void setVerticalSectionHeight(int height) override;

public slots:
    void updateSectionHeight(int logicIndex, int oldSize, int newSize);
    void updateSectionWidth(int logicIndex, int oldSize, int newSize);
    void updateGeometry();

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    int overlaidColumnCount() const override { return m_wired ? m_frozenShown : 0; }
    bool stepsByWholeColumns() const override { return m_wired && m_frozenCount > 0; }
    void updateGeometries() override;

private:
    // The shown frozen columns' width together: what the overlay covers of the viewport.
    int frozenWidth() const;
    // Hides the overlay's columns from the shown frozen ones on and copies their widths.
    void applyFrozenColumns();
    // Freezes as many columns as the width leaves room for; true when that changed.
    bool fitFrozenColumns();

    SimpleStockTable *m_frozen = nullptr;
    int m_frozenCount = 0;
    int m_frozenShown = 0;
    bool m_wired = false;
};

} // namespace Viroz
