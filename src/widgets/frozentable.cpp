#include "widgets/frozentable.h"

#include "widgets/simplestockheaderview.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace Viroz {

namespace {

// The overlay lies inside the table's frame: it takes the table's rules without a frame of its
// own.
QString overlaySheet(const QString &tableSheet)
{
    return tableSheet + QStringLiteral("QTableView{border:none;border-radius:0px;}");
}

} // namespace

FrozenTable::FrozenTable(QWidget *parent)
    : SimpleStockTable(parent)
    , m_frozen(new SimpleStockTable(this))
{
    m_frozen->hide();
}

FrozenTable::~FrozenTable()
{
    // The headers and the overlay outlive this part of the object while the base tears down;
    // their signals must not reach it then.
    QTableView::verticalHeader()->disconnect(this);
    horizontalHeader()->disconnect(this);
    m_frozen->disconnect(this);
    m_frozen->horizontalHeader()->disconnect(this);
}

void FrozenTable::frozenColumns(int n)
{
    m_frozenCount = n;
    m_frozenShown = n;
    m_wired = true;

    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
        &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
        &QScrollBar::setValue);
    connect(
        horizontalHeader(), &QHeaderView::sectionResized, this, &FrozenTable::updateSectionWidth);
    connect(QTableView::verticalHeader(), &QHeaderView::sectionResized, this,
        &FrozenTable::updateSectionHeight);
    connect(m_frozen, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, horizontalHeader(),
        &QHeaderView::sectionClicked);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(QTableView::verticalHeader(), &QHeaderView::geometriesChanged, this,
        &FrozenTable::updateGeometry);
    // Columns the model adds later (a strategy's own) are hidden in the overlay too: shown
    // there, a current cell of theirs would scroll the overlay sideways over the frozen ones.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionCountChanged, this,
        &FrozenTable::applyFrozenColumns);

    m_frozen->setModel(model());
    m_frozen->setStyleSheet(overlaySheet(styleSheet()));
    m_frozen->verticalHeader()->setStyleSheet(QStringLiteral("border:none"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    viewport()->stackUnder(m_frozen);
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->QTableView::setSelectionMode(selectionMode());
    m_frozen->QTableView::setItemDelegate(itemDelegate());
    applyFrozenColumns();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setHorizontalScrollMode(ScrollPerPixel);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    m_frozen->horizontalHeader()->setModel(horizontalHeader()->headerModel());

    // The overlay's wheel turns are this table's: its rows and columns follow this one's bars.
    takeWheelOf(m_frozen->viewport());

    m_frozen->show();
    updateGeometry();
}

void FrozenTable::applyFrozenColumns()
{
    QAbstractItemModel *m = m_frozen->model();
    const int columns = m ? m->columnCount() : 0;
    for (int column = columns - 1; column >= 0; --column)
        m_frozen->setColumnHidden(column, column >= m_frozenShown);
    for (int column = 0; column < m_frozenShown; ++column)
        m_frozen->setColumnWidth(column, columnWidth(column));
}

bool FrozenTable::fitFrozenColumns()
{
    const QHeaderView *header = horizontalHeader();
    QVector<int> widths;
    widths.reserve(header->count());
    for (int column = 0; column < header->count(); ++column)
        widths.append(isColumnHidden(column) ? 0 : columnWidth(column));
    const int shown = frozenColumnsWithRoom(widths, m_frozenCount, viewport()->width());
    if (shown == m_frozenShown)
        return false;
    m_frozenShown = shown;
    applyFrozenColumns();
    return true;
}

int FrozenTable::frozenColumnsWithRoom(const QVector<int> &widths, int count, int viewportWidth)
{
    for (int shown = std::min(count, int(widths.size())); shown > 0; --shown) {
        int frozen = 0;
        for (int column = 0; column < shown; ++column)
            frozen += widths.at(column);
        int widest = 0;
        for (int column = shown; column < widths.size(); ++column)
            widest = std::max(widest, widths.at(column));
        if (frozen + widest <= viewportWidth)
            return shown;
    }
    return 0;
}

int FrozenTable::widthKeepingFrozen() const
{
    const QHeaderView *header = horizontalHeader();
    int frozen = 0;
    int widest = 0;
    for (int column = 0; column < header->count(); ++column) {
        const int width = isColumnHidden(column) ? 0 : columnWidth(column);
        if (column < m_frozenCount)
            frozen += width;
        else
            widest = std::max(widest, width);
    }
    const QHeaderView *rows = QTableView::verticalHeader();
    const int numbers = rows->isHidden() ? 0 : rows->sizeHint().width();
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
        ? 0
        : verticalScrollBar()->sizeHint().width();
    return 2 * frameWidth() + numbers + bar + frozen + widest;
}

void FrozenTable::updateGeometries()
{
    SimpleStockTable::updateGeometries();
    // The viewport's width follows the scroll bars, which only now are known.
    if (m_wired && fitFrozenColumns()) {
        SimpleStockTable::updateGeometries();
        updateGeometry();
    }
}

void FrozenTable::setModel(QAbstractItemModel *model)
{
    SimpleStockTable::setModel(model);
    if (!m_wired)
        return;
    // A page that installs its model after freezing gets both tables on it.
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    applyFrozenColumns();
    updateGeometry();
}

void FrozenTable::setShowGrid(bool show)
{
    SimpleStockTable::setShowGrid(show);
    m_frozen->setShowGrid(show);
}

void FrozenTable::setItemDelegate(QAbstractItemDelegate *delegate)
{
    SimpleStockTable::setItemDelegate(delegate);
    m_frozen->setItemDelegate(delegate);
}

void FrozenTable::setSelectionBehavior(QAbstractItemView::SelectionBehavior behavior)
{
    SimpleStockTable::setSelectionBehavior(behavior);
    m_frozen->setSelectionBehavior(behavior);
}

void FrozenTable::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    SimpleStockTable::setSelectionMode(mode);
    m_frozen->setSelectionMode(mode);
}

void FrozenTable::setDragEnabled(bool enable)
{
    m_frozen->setDragEnabled(enable);
    SimpleStockTable::setDragEnabled(enable);
}

void FrozenTable::resizeColumnToContents(int column)
{
    SimpleStockTable::resizeColumnToContents(column);
    if (m_frozen)
        m_frozen->resizeColumnToContents(column);
}

void FrozenTable::setStyleSheet(const QString &styleSheet)
{
    SimpleStockTable::setStyleSheet(styleSheet);
    m_frozen->setStyleSheet(overlaySheet(styleSheet));
}

void FrozenTable::openCustonMenu()
{
    SimpleStockTable::openCustonMenu();
    m_frozen->openCustonMenu();
    // The overlay's point is in the overlay's coordinates: ask the overlay for the index.
    connect(m_frozen, &QWidget::customContextMenuRequested, this,
        [this](QPoint pos) { emit muneRequest(m_frozen->indexAt(pos)); });
}

QAbstractButton *FrozenTable::getCornerButton()
{
    return SimpleStockTable::getCornerButton();
}

void FrozenTable::setVerticalSectionHeight(int height)
{
    SimpleStockTable::setVerticalSectionHeight(height);
    m_frozen->setVerticalSectionHeight(height);
}

void FrozenTable::updateSectionHeight(int logicIndex, int, int newSize)
{
    m_frozen->setRowHeight(logicIndex, newSize);
}

void FrozenTable::updateSectionWidth(int logicIndex, int, int newSize)
{
    m_frozen->setColumnWidth(logicIndex, newSize);
    updateGeometry();
}

void FrozenTable::updateGeometry()
{
    if (m_wired)
        fitFrozenColumns();
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->verticalHeader()->setFixedHeight(QTableView::verticalHeader()->height());
    int width = 0;
    for (int column = 0; column < m_frozenShown; ++column)
        width += columnWidth(column);
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        m_frozen->setRowHeight(row, rowHeight(row));
    for (int column = 0; column < m_frozenShown; ++column)
        m_frozen->setColumnWidth(column, columnWidth(column));
    if (m_wired)
        m_frozen->setVisible(m_frozenShown > 0);
    m_frozen->setGeometry(QTableView::verticalHeader()->width() + frameWidth(), frameWidth(), width,
        viewport()->height() + horizontalHeader()->height());
}

void FrozenTable::resizeEvent(QResizeEvent *event)
{
    SimpleStockTable::resizeEvent(event);
    updateGeometry();
}

QModelIndex FrozenTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = SimpleStockTable::moveCursor(cursorAction, modifiers);
    const int frozenWidth = m_frozen->columnWidth(0);
    if (cursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < frozenWidth) {
        const int value
            = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
        horizontalScrollBar()->setValue(value);
    }
    return current;
}

void FrozenTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() <= 0)
        return;
    // Columns resized just now must count in the scroll range first (Qt updates it at the
    // event loop's next turn).
    updateGeometries();
    const int before = horizontalScrollBar()->value();
    SimpleStockTable::scrollTo(index, hint);
    // Sideways the overlay covers the viewport's left part: a frozen column never needs the
    // table moved, and a scrolled one is in view only right of the overlay.
    if (index.column() < m_frozenShown) {
        horizontalScrollBar()->setValue(before);
        return;
    }
    const int scrolled = horizontalScrollBar()->value();
    QVector<int> lefts;
    for (int column = m_frozenShown; column < horizontalHeader()->count(); ++column) {
        if (!isColumnHidden(column))
            lefts.append(columnViewportPosition(column) + scrolled);
    }
    const int left = columnViewportPosition(index.column()) + scrolled;
    const int value = scrollValueBesideFrozen(
        before, frozenWidth(), viewport()->width(), left, columnWidth(index.column()), lefts);
    horizontalScrollBar()->setValue(value);
}

int FrozenTable::frozenWidth() const
{
    int width = 0;
    for (int column = 0; column < m_frozenShown; ++column)
        width += isColumnHidden(column) ? 0 : columnWidth(column);
    return width;
}

int FrozenTable::scrollValueBesideFrozen(int value, int frozenWidth, int viewportWidth,
    int cellLeft, int cellWidth, const QVector<int> &columnLefts)
{
    const int shownLeft = cellLeft - value;
    const int shownRight = shownLeft + cellWidth;
    if (shownLeft >= frozenWidth && shownRight <= viewportWidth)
        return value;
    // Hidden on the left, or too wide to show whole: its left edge goes to the overlay's edge.
    if (shownLeft < frozenWidth || cellWidth > viewportWidth - frozenWidth)
        return cellLeft - frozenWidth;
    // Hidden on the right: the table moves by whole columns, so that no column stands half
    // under the overlay, as little as brings the cell's right edge into view.
    const int least = cellLeft + cellWidth - viewportWidth;
    for (int columnLeft : columnLefts) {
        if (columnLeft - frozenWidth >= least)
            return std::min(columnLeft - frozenWidth, cellLeft - frozenWidth);
    }
    return least;
}

} // namespace Viroz

#include "moc_frozentable.cpp"
