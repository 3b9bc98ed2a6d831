/*
 * Shows a quote list as two table views over one model: the main view scrolls, and a second one
 * laid over its left edge repeats the first three columns so that they stay in place. Vertical
 * scrolling, row heights and the widths of those columns are passed between the two by signals.
 * Header clicks and scrolling near the end change the public sort and paging fields and then emit
 * reload, so the owner reads these fields in its handler and supplies the rows. setCompactModel
 * has to run before setCompactSelectionModel and draw, which need the model in both views. Pushed
 * quotes bypass reload and go straight to the model.
 */
#include "widgets/compactstocklistview.h"

#include "core/stockutil.h"
#include "widgets/compactitemmodel.h"
#include "widgets/compactstockheaderview.h"
#include "widgets/compactstocklistitemdelegate.h"
#include "widgets/widgetskin.h"

#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <cmath>

namespace Viroz {

namespace {

// Shared by draw, updateFrozenTableGeometry and updateSectionWidth, which have to agree on which
// columns the overlay shows.
const int frozenCount = 3;
// Pixels per row by which scrollContentsBy turns a scroll offset into row numbers.
const int rowPitch = 26;

QString scrollBarStyle(const QString &background)
{
    return QStringLiteral("QScrollBar:horizontal{height:6px;border:none;background-color:")
        + background
        + QStringLiteral(
            "} QScrollBar::handle:horizontal{background:#23282c;border:none;"
            "border-radius:3px} "
            "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background-"
            "color:none;}");
}

QString verticalScrollBarStyle(const QString &background)
{
    return QStringLiteral("QScrollBar:vertical{width:6px;border:none;background-color:")
        + background
        + QStringLiteral("} QScrollBar::handle:vertical{background:#23282c;border:none;"
                         "border-radius:3px} "
                         "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background-"
                         "color:none;}");
}

// Pushes stamped after the close and before the evening are the exchange's after-hours
// corrections; the list keeps the closing figures.
bool afterClose(int seconds)
{
    // The time of day is taken at UTC+8 whatever the machine's zone. Both ends count: 15:01:00 and
    // 15:59:59 are held back, 15:00:59 and 16:00:00 pass.
    const QTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, 8 * 3600).time();
    return time >= QTime(15, 1) && time <= QTime(15, 59, 59);
}

} // namespace

CompactStockListView::CompactStockListView(QWidget *parent)
    : RowRepaintTableView(parent)
    , m_frozen(new RowRepaintTableView(this))
    , m_model(new CompactItemModel(this))
    , m_delegate(new CompactStockListItemDelegate(this))
    , m_menu(new QMenu(this))
{
    // The cast gives both list elements the same type, without which the braced list would not
    // compile.
    for (QTableView *table : { static_cast<QTableView *>(this), m_frozen }) {
        table->setShowGrid(false);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        table->verticalHeader()->hide();
        table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        table->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section{background:'#25262a';border:1px solid #323337;}"));
    }
    setFocusPolicy(Qt::StrongFocus);
    // The overlay never takes the focus, so key presses arrive at this view's keyPressEvent even
    // after a click on a frozen column.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    // Hidden bars still keep a value, and the connections below use the vertical one to move the
    // overlay.
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setStyleSheet(QStringLiteral("border:none"));
    viewport()->stackUnder(m_frozen);

    const QString background = WidgetSkin::baseBackgroundColor();
    horizontalScrollBar()->setStyleSheet(scrollBarStyle(background));
    verticalScrollBar()->setStyleSheet(verticalScrollBarStyle(background));
    reloadStyle();

    m_menu->setStyleSheet(
        QStringLiteral("QMenu::item{color:#ffffff}  QMenu::item:selected{background-color:")
        + WidgetSkin::menuHighlightColor() + QStringLiteral(";}"));

    // The two bars drive each other. This does not loop, because setValue emits valueChanged only
    // when the value really changes.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
        &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
        &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
        &CompactStockListView::updateSectionWidth);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
        &CompactStockListView::updateSectionHeight);
    connect(this, &QAbstractItemView::pressed, this, &CompactStockListView::rowClicked);
    connect(m_frozen, &QAbstractItemView::pressed, this, &CompactStockListView::rowClicked);
    connect(
        m_frozen, &QAbstractItemView::doubleClicked, this, &CompactStockListView::doubleClicked);
    connect(
        this, &QWidget::customContextMenuRequested, this, &CompactStockListView::slotContextMenu);
    // The position arrives in the overlay's viewport coordinates, while slotContextMenu looks it
    // up in the main view, so it is mapped first.
    connect(m_frozen, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        slotContextMenu(m_frozen->viewport()->mapTo(viewport(), pos));
    });
    connect(this, &CompactStockListView::keyEnter, this, &CompactStockListView::stockList_keyEnter);
}

CompactStockListView::~CompactStockListView()
{
    // The headers are child widgets and outlive this destructor's body; cutting them off here
    // keeps their late signals from reaching slots of a half-destroyed view.
    horizontalHeader()->disconnect(this);
    verticalHeader()->disconnect(this);
}

void CompactStockListView::applyTableStyle(QTableView *table)
{
    table->setStyleSheet(QStringLiteral("QTableView {background-color: ")
        + WidgetSkin::baseBackgroundColor()
        + QStringLiteral("; border: none; selection-background-color: ")
        + WidgetSkin::selectionColor() + QStringLiteral(";}"));
}

void CompactStockListView::reloadStyle()
{
    applyTableStyle(this);
    applyTableStyle(m_frozen);
}

CompactStockHeaderView *CompactStockListView::compactHeader(QTableView *table) const
{
    // Gives null while the table still has Qt's default header, so callers test the result before
    // using it.
    return qobject_cast<CompactStockHeaderView *>(table->horizontalHeader());
}

void CompactStockListView::setTitleList(const QStringList &titles)
{
    m_model->setTitleList(titles);
}

void CompactStockListView::setColumnCount(int count)
{
    m_model->setColumnCount(count);
}

void CompactStockListView::setFieldList(std::vector<int> fields)
{
    // Kept as well as passed on, so that a header installed later by initHeader or
    // setHorizontalHeaderView starts with the same fields.
    m_fields = fields;
    m_model->setFieldList(fields);
    for (QTableView *table : { static_cast<QTableView *>(this), m_frozen }) {
        if (CompactStockHeaderView *header = compactHeader(table))
            header->setFieldIds(fields);
    }
}

void CompactStockListView::addItem(CompactModel *row)
{
    m_model->addItem(row);
}

void CompactStockListView::beginUpdate(bool clear)
{
    m_model->beginUpdate(clear);
}

void CompactStockListView::endUpdate()
{
    m_model->endUpdate();
}

void CompactStockListView::clear() { }

void CompactStockListView::setCompactModel()
{
    // Both views share one delegate and one model, so a row changed in the model is repainted on
    // both sides.
    setItemDelegate(m_delegate);
    m_frozen->setItemDelegate(m_delegate);
    setModel(m_model);
    m_frozen->setModel(m_model);
}

void CompactStockListView::setCompactSelectionModel()
{
    // Call after setCompactModel: setModel gives each view a selection model of its own, and Qt
    // accepts only one that belongs to the view's model. Sharing it makes a selection in either
    // view show across the whole row.
    m_frozen->setSelectionModel(selectionModel());
}

void CompactStockListView::setCompactItemDelegate(CompactStockListItemDelegate *delegate)
{
    setItemDelegate(delegate);
    m_frozen->setItemDelegate(delegate);
}

void CompactStockListView::setCompactColumnWidth(int column, int width)
{
    // Both views get the width, although the overlay hides the columns past the third.
    setColumnWidth(column, width);
    m_frozen->setColumnWidth(column, width);
}

void CompactStockListView::setHeaders(const QStringList &titles)
{
    m_titles = titles;
    if (CompactStockHeaderView *header = compactHeader(this))
        header->setTitle(titles);
    if (CompactStockHeaderView *header = compactHeader(m_frozen)) {
        header->setTitle(titles);
        header->setStyleSheet(QStringLiteral("background-color: ")
            + WidgetSkin::baseBackgroundColor() + QStringLiteral(";}"));
    }
}

void CompactStockListView::setHorizontalHeaderView(CompactStockHeaderView *header)
{
    if (!header)
        return;
    // The outgoing header is cut off before it is replaced; the new one needs its own connections,
    // made below.
    horizontalHeader()->disconnect(this);
    setHorizontalHeader(header);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:'#25262a';border:1px solid #323337;}"));
    header->setFieldIds(m_fields);
    header->setTitle(m_titles);
    connect(header, &QHeaderView::sectionClicked, this, &CompactStockListView::clickSection);
    connect(header, &QHeaderView::sectionResized, this, &CompactStockListView::updateSectionWidth);
}

void CompactStockListView::initHeader()
{
    // This header covers the first three sections of the main one, so presses there, among them
    // the one on section 0 that drops the sort, come from here.
    auto *header = new CompactStockHeaderView(Qt::Horizontal, m_frozen);
    header->setArrowsHidden(true);
    header->setSort(-1, 0);
    header->setFieldIds(m_fields);
    header->setTitle(m_titles);
    m_frozen->setHorizontalHeader(header);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:'#25262a';border:1px solid #323337;}"));
    connect(header, &QHeaderView::sectionClicked, this, &CompactStockListView::clickSection);
    m_frozen->raise();
    header->show();
}

void CompactStockListView::draw()
{
    // The count comes from the model, so the columns have to be set before this call; otherwise
    // the loops have nothing to size or hide.
    const int columns = m_model->columnCount();
    for (int column = 0; column < columns; ++column)
        setCompactColumnWidth(column, 80);
    // The overrides follow the loop, which would set them back to 80. They make the overlay 50 +
    // 90 + 90 = 230 pixels wide.
    setCompactColumnWidth(0, 50);
    setCompactColumnWidth(1, 90);
    setCompactColumnWidth(2, 90);
    for (int column = 0; column < columns; ++column)
        m_frozen->setColumnHidden(column, column >= frozenCount);
    m_frozen->show();
    updateFrozenTableGeometry();
}

void CompactStockListView::updateFrozenTableGeometry()
{
    int width = 0;
    for (int column = 0; column < frozenCount; ++column)
        width += columnWidth(column);
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts inside the frame and is as high as header and viewport together, so it
    // ends above the horizontal scroll bar.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
        viewport()->height() + horizontalHeader()->height());
}

void CompactStockListView::updateSectionWidth(int logicalIndex, int, int newSize)
{
    // Columns from the fourth on are hidden in the overlay and need no copy of their width.
    if (logicalIndex < frozenCount)
        m_frozen->setColumnWidth(logicalIndex, newSize);
    updateFrozenTableGeometry();
}

void CompactStockListView::updateSectionHeight(int logicalIndex, int, int newSize)
{
    m_frozen->setRowHeight(logicalIndex, newSize);
}

void CompactStockListView::verticalLineChanged(int) { }

void CompactStockListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Runs after the base handler so that the overlay is measured against the layout the resize
    // has produced.
    updateFrozenTableGeometry();
}

void CompactStockListView::clearMenu()
{
    m_menu->clear();
}

void CompactStockListView::addSubMenu(QMenu *menu)
{
    m_menu->addMenu(menu);
}

void CompactStockListView::addSubAction(QAction *action)
{
    m_menu->addAction(action);
}

void CompactStockListView::setNoneedReload(bool noReload)
{
    // Silences only the page request made while scrolling; a header click still emits reload.
    m_noReload = noReload;
}

void CompactStockListView::selectWholeRow(int row)
{
    // Rows out of range are dropped here, so callers may pass a remembered row that a shorter list
    // no longer has.
    if (row < 0 || row >= m_model->rowCount())
        return;
    clearSelection();
    setCurrentIndex(m_model->index(row, 0));
    selectRow(row);
}

void CompactStockListView::setReSelection()
{
    // Goes by row number, not by security: after a reload it selects whatever now stands at the
    // row last pressed. Before the first press the number is -1 and nothing happens.
    if (m_pressedRow >= 0)
        selectWholeRow(m_pressedRow);
}

void CompactStockListView::keyUp()
{
    const int row = currentIndex().row();
    if (row > 0)
        selectWholeRow(row - 1);
}

void CompactStockListView::keyDown()
{
    const int row = currentIndex().row();
    // Without a current cell the row is -1, so Down selects row 0 if there is one, while Up does
    // nothing.
    if (row + 1 < m_model->rowCount())
        selectWholeRow(row + 1);
}

void CompactStockListView::rowClicked(const QModelIndex &index)
{
    // Stored before the signal, so a handler of rowChanged can already call setReSelection.
    m_pressedRow = index.row();
    emit rowChanged(index.row());
}

void CompactStockListView::doubleClicked(const QModelIndex &index)
{
    emit rowDoubleClicked(index.row());
}

void CompactStockListView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The overlay's double clicks do not pass through this override; they come by its
    // doubleClicked signal and end in the same rowDoubleClicked.
    emit rowDoubleClicked(currentIndex().row());
}

void CompactStockListView::stockList_keyEnter(int row)
{
    // Enter pressed without a current row arrives as -1 and is dropped here.
    if (row >= 0)
        emit rowDoubleClicked(row);
}

void CompactStockListView::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().row();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit keyEnter(row);
        break;
    case Qt::Key_Up:
        keyUp();
        break;
    case Qt::Key_Down:
        keyDown();
        break;
    case Qt::Key_F1:
    case Qt::Key_F5:
        // The range test has to come first, as it guards at(row). The keys are reported only for
        // securities whose code resolves to type 1.
        if (row >= 0 && row < m_model->rowCount()
            && StockUtil::getSecCodeFromDtSecCode(m_model->getDataList().at(row)->secCode).type
                == 1)
            emit keyboardSelected(row, event->key());
        break;
    default:
        // An ignored event travels on to the parent widget, which can then handle keys this list
        // does not use.
        event->ignore();
        break;
    }
}

void CompactStockListView::clickSection(int section)
{
    // With a sort set, section 0 clears it in both headers and emits resume instead of reload.
    // With none set, the press falls through to the next test and does nothing.
    if (section == 0 && sortField != -1) {
        sortField = -1;
        sortDirection = 0;
        m_sortColumn = -1;
        for (QTableView *table : { static_cast<QTableView *>(this), m_frozen }) {
            if (CompactStockHeaderView *header = compactHeader(table))
                header->setSort(-1, 0);
        }
        emit resume();
        return;
    }
    if (section <= 2)
        return;
    // Has to be worked out before m_sortColumn is overwritten. Pressing section 5 repeatedly gives
    // 0, 1, 0, and so on; moving to another section starts again at 0, descending.
    sortDirection = (section == m_sortColumn && sortDirection != 1) ? 1 : 0;
    m_sortColumn = section;
    const std::vector<int> fields = m_model->getFieldList();
    // A section beyond the field list yields -1, the value for no sort.
    sortField = section < int(fields.size()) ? fields.at(std::size_t(section)) : -1;
    // Field 1001 leaves the header arrows as they are and asks for no reload.
    if (sortField == 1001)
        return;
    for (QTableView *table : { static_cast<QTableView *>(this), m_frozen }) {
        if (CompactStockHeaderView *header = compactHeader(table))
            header->setSort(sortField, sortDirection);
    }
    emit reload();
}

void CompactStockListView::scrollContentsBy(int dx, int dy)
{
    // The offset still holds the old position; the rows on screen after this scroll run from
    // the top row to the last row the viewport reaches.
    const int offset = verticalOffset() - dy;
    // Rounded up to the first row that is wholly visible: an offset of 60 gives 60 / 26 = 2.3, so
    // row 3.
    m_topRow = int(std::ceil(double(offset) / rowPitch));
    const int bottomRow = (offset + viewport()->height()) / rowPitch;
    const int rows = m_model->rowCount();
    // With 50 rows and the default values the request comes once row 45 is reached, as 50 * 1 <=
    // 50. It raises pageCount to 2, and 100 <= 50 then fails, so further scrolling asks for
    // nothing until more rows have arrived.
    if (rows > 0 && bottomRow >= rows - reloadMargin && pageSize * pageCount <= rows
        && (pageLimit == -1 || pageLimit > pageCount + 1)) {
        ++pageCount;
        // Moved on before the signal, since the handler of reload reads start: 0 becomes 50 for
        // the second page.
        start += pageSize;
        if (!m_noReload)
            emit reload();
    }
    QTableView::scrollContentsBy(dx, dy);
}

QModelIndex CompactStockListView::moveCursor(
    CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    const int hiddenWidth = m_frozen->isVisible() ? m_frozen->width() : 0;
    // The base class counts a cell beneath the overlay as visible. With the overlay 230 wide and
    // the cell at x 190, the bar moves by -40 and the cell starts right at the overlay's edge.
    if (cursorAction == MoveLeft && current.column() > 0
        && visualRect(current).topLeft().x() < hiddenWidth) {
        horizontalScrollBar()->setValue(
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - hiddenWidth);
    }
    return current;
}

void CompactStockListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Qt calls this when the current cell changes. Requests for columns 0 to 3 are dropped, so
    // making a cell there current does not move the view.
    if (index.column() >= 4)
        QTableView::scrollTo(index, hint);
}

void CompactStockListView::slotContextMenu(const QPoint &pos)
{
    QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    // Emitted before the menu is tested, so that a directly connected handler can fill it for this
    // row; a menu left empty is not shown.
    emit loadMenu(index);
    if (!m_menu->isEmpty())
        m_menu->popup(QCursor::pos());
}

void CompactStockListView::quotePushed(SecQuote quote)
{
    if (afterClose(quote.iTime))
        return;
    // Only what the push carries is filled in; the other members keep their defaults, so this is
    // not a complete row.
    CompactModel update;
    update.name = quote.sSecName;
    update.secCode = quote.sDtSecCode;
    update.price = quote.fNow;
    update.open = quote.fOpen;
    update.high = quote.fHigh;
    update.low = quote.fLow;
    update.speed = quote.stOtherData.fChgSpeed;
    update.turnover = quote.fHSL;
    update.volumeRatio = quote.fVolumnRatio;
    // A float holds whole numbers exactly only up to 16777216; beyond that the volume is rounded,
    // 20000001 becoming 20000000.
    update.volume = float(quote.lVolumn);
    update.amount = quote.fAmount;
    update.circValue = quote.fLTSZ;
    update.totalValue = quote.fZSZ;
    update.preClose = quote.fPrevClose;
    update.flash = true;
    m_model->refreshModel(update);
}

void CompactStockListView::recentQuotePushed(SecQuote) { }

} // namespace Viroz

#include "moc_compactstocklistview.cpp"
