/*
 * Sets up a row-selecting table and turns mouse presses, double clicks and step calls into row
 * numbers. A press passes through rowClicked, which records the row and announces it. keyUp and
 * keyDown go through selectWholeRow instead, which moves the current index and selection without
 * touching the recorded row or emitting rowChanged.
 */
#include "widgets/simplestocklistview.h"

#include "widgets/simplestockheaderview.h"
#include "widgets/widgetskin.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace Viroz {

SimpleStockListView::SimpleStockListView(QWidget *parent)
    : RowRepaintTableView(parent)
{
    setStyleSheet(QStringLiteral("QTableView::item:hover{background-color:#333945}"));
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Right clicks arrive as the customContextMenuRequested signal, so the menu is left to whoever
    // connects to it.
    setContextMenuPolicy(Qt::CustomContextMenu);

    m_header = new SimpleStockHeaderView(Qt::Horizontal, this);
    setHorizontalHeader(m_header);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    // Must follow the creation of m_header, which reloadStyle dereferences.
    reloadStyle();
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QAbstractItemView::pressed, this, &SimpleStockListView::rowClicked);
}

// The skin's colour is copied into the style sheet strings, so a skin change shows here only after
// another call.
void SimpleStockListView::reloadStyle()
{
    const QString background = WidgetSkin::baseBackgroundColor();
    m_header->setStyleSheet(QStringLiteral("QHeaderView::section{background:") + background
        + QStringLiteral(";border:none;}"));
    horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal{height:6px;background-color:") + background
        + QStringLiteral(
            "} QScrollBar::handle:horizontal{background:#23282c;border:1px solid "
            "#23282c;border-radius:3px} "
            "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background-"
            "color:none;}"));
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:6px;background-color:") + background
        + QStringLiteral("} QScrollBar::handle:vertical{background:#23282c;border:1px solid "
                         "#23282c;border-radius:3px} "
                         "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background-"
                         "color:none;}"));
}

void SimpleStockListView::rowClicked(const QModelIndex &index)
{
    // Stored before the signal goes out, so a slot that calls pressedRow already gets the new row.
    m_pressedRow = index.row();
    emit rowChanged(index.row());
}

void SimpleStockListView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The row is the current index's, which is -1 when nothing is current.
    emit rowDoubleClicked(currentIndex().row());
}

void SimpleStockListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
}

void SimpleStockListView::selectWholeRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    clearSelection();
    setCurrentIndex(model()->index(row, 0));
    selectRow(row);
}

void SimpleStockListView::keyUp()
{
    const int row = currentIndex().row();
    if (row > 0)
        selectWholeRow(row - 1);
}

void SimpleStockListView::keyDown()
{
    // With no current index row is -1, so the first step down selects row 0; in a five-row model
    // row 4 stays put, since 5 < 5 fails.
    const int row = currentIndex().row();
    if (model() && row + 1 < model()->rowCount())
        selectWholeRow(row + 1);
}

} // namespace Viroz

#include "moc_simplestocklistview.cpp"
