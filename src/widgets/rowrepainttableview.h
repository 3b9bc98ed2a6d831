#pragma once

#include <QPointer>
#include <QRegion>
#include <QTableView>
#include <QVector>

#include <vector>

class QHeaderView;
class QTimer;

namespace Viroz {

// The base of the quote tables. A pushed quote changes one row, which its model announces as one
// range over that row's columns; Qt's views repaint the whole viewport for any range wider than
// one cell, so here a change within one row repaints only the row's visible cells. Other changes
// (several rows, size hints, an open editor, an active accessibility client) take Qt's way.
//
// The viewport paints its own background, from its palette, whenever that is one opaque colour
// (as a style sheet's background-color makes it): left to the style sheet, every repaint of a
// cell would first have the table's background rule drawn below it, rounded border and all, and
// the backgrounds of the widgets behind the table too.
//
// Changes made while paced (pushed quotes) are repainted at the next frame of the screen, all
// together: a burst of pushes arrives in many passes of the event loop, and each pass would
// otherwise paint the cells it changed, the same cells many times a frame. A table that keeps
// pushed figures of its own until then writes them into its model at that frame, before the
// cells are placed (writePacedChanges), so that a cell pushed many times a frame is made once.
//
// A column standing partly past the viewport's right edge is left blank, cells and header
// section alike, until it is scrolled wholly into view: its figures, right-aligned, would
// otherwise be read cut mid-figure ("12.3" for "-12.34%"). The scroll bar still reaches it; a
// table without a horizontal scroll bar shows its columns as they stand.
//
// Where an overlay keeps the leading columns frozen over the viewport's left edge, the user's
// sideways scrolling (wheel, scroll bar) goes by whole columns: it stops where a column's left edge
// meets the overlay's right edge, so that no column stands half under the overlay ("车" for
// "汽车"), and last at the range's end, where the last column's right edge meets the viewport's
// right edge: the last view shows as many whole columns as fit. Such a table paints what is in
// view, a column cut at the right edge too. There the wheel turned with Shift held scrolls
// sideways, over the overlay too (its viewport handed over with takeWheelOf); Qt would page the
// rows instead.
//
// A repaint of cells scattered over the table (a frame of pushes) paints inside a region of
// many rectangles, and the raster engine clips every fill and glyph outside the largest of them
// span by span. Where the region is made of whole cells and the cell painter keeps to the cell
// it is given (setCellPainterKeepsToCells), the cells are painted inside the region's bounding
// rectangle instead; the painter clips itself to the region (unclippedRegion) where it would
// paint past its cell.
class RowRepaintTableView : public QTableView
{
    Q_OBJECT

public:
    explicit RowRepaintTableView(QWidget *parent = nullptr);

    // The viewport rectangle covering the cells of row from column first to last that are shown,
    // clipped to the viewport; empty when none is on screen.
    QRect rowCellsRect(int row, int first, int last) const;

    // While on, the cells whose changes the model announces wait for the next frame of the
    // screen to be repainted; set around the writes of a push.
    void setChangesPaced(bool paced) { m_paced = paced; }
    // The viewport area of the cells waiting for the next frame, where they stand now.
    QRegion pacedRegion() const;
    // Does the next frame's work at once, for a caller that must have the pushed figures on
    // screen before the frame comes: writes what waits and repaints the cells changed.
    void flushPacedChanges();

    // The viewport strip from the left edge of the column standing cut at the right edge to the
    // viewport's end, where nothing is painted; empty when every column shown fits.
    QRect cutColumnRect() const;
    // Whether a column or header section from left, width wide, stands cut by the right edge of
    // a viewport viewportWidth wide while another stands before it. A column wider than the
    // whole view is shown as it is: blank, it would show nothing at all.
    static bool standsCutAtRightEdge(int left, int width, int viewportWidth);
    // The same for a section at rect in the viewport of header, a RowRepaintTableView's column
    // header, where that view leaves a cut column blank: the headers paint its ground only.
    static bool sectionStandsCut(const QHeaderView *header, const QRect &section);

    // The scroll values where the user's sideways scrolling stops, ascending: where a column's
    // left edge meets the overlay's right edge (the viewport's left edge where the overlay shows
    // none), and last the range's end, where the last column's right edge meets the viewport's
    // right edge. Empty where the table does not step by whole columns.
    QVector<int> wholeColumnStops() const;
    // The same from the columns' left edges less the overlay's width (in their visual order) and
    // the range's end: the edges inside the range, each once, then the end.
    static QVector<int> wholeColumnStops(const QVector<int> &lefts, int maximum);
    // Where the user's scrolling from value towards position stops: the first of stops at or
    // past position in that direction; position itself where none lies beyond it.
    static int wholeColumnPosition(int position, int value, const QVector<int> &stops);
    // The cell painter that paints nothing outside the cell it is given, but where it clips
    // itself to unclippedRegion() first; null for none. Only while it paints every cell (no
    // delegate of a row or column of its own), in a table without grid lines or spans.
    void setCellPainterKeepsToCells(const QAbstractItemDelegate *delegate);
    // While the cells of a region are painted without the region's clip: the region, to which
    // the cell painter clips what it paints outside its cell. Null at any other time.
    const QRegion *unclippedRegion() const { return m_unclipped; }

protected:
    // Has writePacedChanges called, and the cells changed by then repainted, at the next frame.
    void requestPacedFrame();
    // Called at each paced frame before the waiting cells are placed; writes made here are
    // repainted in the same frame.
    virtual void writePacedChanges() { }
    // How many leading columns an overlay shows frozen over the viewport's left edge; 0: none.
    virtual int overlaidColumnCount() const { return 0; }
    // Whether the user's sideways scrolling goes by whole columns: where an overlay freezes
    // columns, also at a width that leaves it none to show.
    virtual bool stepsByWholeColumns() const { return overlaidColumnCount() > 0; }

    void updateGeometries() override;
    // The wheel turned over area (an overlay's viewport) scrolls this table, its rows and its
    // columns, as one turned over its own viewport does.
    void takeWheelOf(QWidget *area);

    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QVector<int> &roles = QVector<int>()) override;

private:
    // Whether a column cut at the right edge is left blank: the table scrolls sideways, by
    // pixels.
    bool blanksCutColumn() const;
    // Whether the viewport's background is one opaque colour, which paintEvent then fills in.
    void updateViewportOpacity();
    void repaintPacedChanges();
    // The viewport area where cells are shown: all of it but a blank strip of a cut column.
    QRect shownCellsRect() const;
    QRect rowCellsRect(int row, int first, int last, const QRect &shown) const;
    // Moves a sideways scroll the user started on to the next whole-column stop.
    void stepSidewaysByColumns(int action);
    // Whether the cells of region can be painted without its clip: the cell painter keeps to
    // them, and the region is made of whole cells (or of their parts in the viewport), with no
    // ground beside or below the last ones, where a cell's grid line may reach.
    bool paintsWholeCells(const QRegion &region) const;

    bool m_paced = false;
    // The cells waiting for the next frame, by model row and column (a bit per column, the last
    // standing for it and all after it), and the rows that have any: placed only when they are
    // painted, wherever scrolling has put them by then, and each once however often it changed.
    std::vector<quint64> m_pacedColumns;
    std::vector<int> m_pacedRows;
    QTimer *m_frameTimer = nullptr;
    QPointer<const QAbstractItemDelegate> m_cellBoundPainter;
    const QRegion *m_unclipped = nullptr;
    QPointer<QWidget> m_wheelArea;
    // The viewport's width and the overlaid columns the whole-column stops were last fitted to,
    // and how deep updateGeometries runs inside itself.
    QSize m_stopsShape;
    int m_geometryDepth = 0;
};

} // namespace Viroz
