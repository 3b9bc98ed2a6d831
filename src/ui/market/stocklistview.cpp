#include "ui/market/stocklistview.h"

#include "cache/cachemanager.h"
#include "core/stockutil.h"
#include "model/modelresources.h"
#include "ui/charts/trendstyles.h"
#include "ui/market/itemdata.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistitemdelegate.h"
#include "widgets/frozentable.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Viroz {

namespace {

constexpr int kNameColumn = 2;
constexpr int kFrozenColumns = 3;

// The sheet of the table or of its frozen part; border is the value of the border rule.
QString tableSheet(const QString &border)
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("QTableView {background-color: ") + cache->backgroundColor
        + QStringLiteral("; border: ") + border + QStringLiteral("; selection-background-color: ")
        + cache->selectionColor + QStringLiteral(";}");
}

QString scrollBarSheet(const QString &background, bool horizontal)
{
    const QString d = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    const QString extent = horizontal ? QStringLiteral("height") : QStringLiteral("width");
    const QString gap(4, QLatin1Char(' '));
    return QStringLiteral("QScrollBar:") + d + QLatin1Char('{') + extent
        + QStringLiteral(":6px;border:none;background-color:") + background + QLatin1Char('}') + gap
        + QStringLiteral("QScrollBar::handle:") + d
        + QStringLiteral("{background:#23282c;border:none;border-radius:3px}") + gap
        + QStringLiteral("QScrollBar::add-page:") + d + QStringLiteral(",QScrollBar::sub-page:") + d
        + QStringLiteral("{background-color:none;}");
}

// The fitted width of a text in the list's font.
int fittedWidth(const QString &text)
{
    return QFontMetrics(quoteTableFont()).boundingRect(text).width() + 30;
}

} // namespace

StockListView::StockListView(QWidget *parent, bool noFrozenTable)
    : RowRepaintTableView(parent)
    , noFrozen(noFrozenTable)
{
    initModelResources();
    estimateIcon = QIcon(QStringLiteral(":/window/images/R@2x.png"));
    registerItemDataType();
    model_ = new QStandardItemModel(this);
    setModel(model_);
    delegate_ = new StockListItemDelegate(this);
    setItemDelegate(delegate_);
    // The cell painter keeps each cell's painting to the cell, or to the region repainted.
    setCellPainterKeepsToCells(delegate_);
    if (!noFrozen) {
        auto *frozen = new RowRepaintTableView(this);
        frozen->setModel(model_);
        frozen->setItemDelegate(delegate_);
        frozen->setCellPainterKeepsToCells(delegate_);
        frozenTable = frozen;
    }

    const QString background = CacheManager::instance()->backgroundColor;
    setStyleSheet(tableSheet(QStringLiteral("1px solid ") + CacheManager::instance()->borderColor));
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    // Every row is 26 px: the paging counts with it.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalScrollBar()->setStyleSheet(scrollBarSheet(background, true));
    verticalScrollBar()->setStyleSheet(scrollBarSheet(background, false));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    menu_ = new QMenu(this);
    menu_->setStyleSheet(TrendStyles::menu(4, "5px 25px 5px 15px"));

    connect(this, &QWidget::customContextMenuRequested, this, &StockListView::slotContextMenu);
    connect(this, &StockListView::keyEnter, this, &StockListView::stockList_keyEnter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StockListView::clickSection);
    connect(
        horizontalHeader(), &QHeaderView::sectionResized, this, &StockListView::updateSectionWidth);
    connect(
        verticalHeader(), &QHeaderView::sectionResized, this, &StockListView::updateSectionHeight);
    // Every way of scrolling moves the bar, and every change of the rows or of the screen's
    // height its range: the owner hears of the rows on screen from here alone. Connected after
    // the scroll area's own handler, which has taken the first row in view by then.
    connect(
        verticalScrollBar(), &QScrollBar::valueChanged, this, &StockListView::rowsInViewChanged);
    connect(
        verticalScrollBar(), &QScrollBar::rangeChanged, this, &StockListView::rowsInViewChanged);

    if (!frozenTable) {
        raise();
    } else {
        frozenTable->setStyleSheet(tableSheet(QStringLiteral("none")));
        frozenTable->setShowGrid(false);
        frozenTable->setContextMenuPolicy(Qt::CustomContextMenu);
        frozenTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozenTable->setSelectionBehavior(QAbstractItemView::SelectRows);
        frozenTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozenTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozenTable->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section{background:'#25262a';border:1px solid #323337;}"));
        frozenTable->verticalHeader()->hide();
        frozenTable->verticalHeader()->setMinimumSectionSize(1);
        frozenTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
        frozenTable->setSelectionModel(selectionModel());
        frozenTable->setFocusPolicy(Qt::NoFocus);
        frozenTable->show();
        connect(
            frozenTable, &QAbstractItemView::doubleClicked, this, &StockListView::doubleClicked);
        frozenTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        connect(frozenTable, &QWidget::customContextMenuRequested, this,
            &StockListView::slotContextMenu);
        connect(frozenTable->horizontalHeader(), &QHeaderView::sectionResized, this,
            &StockListView::updateSectionWidth);
        // The frozen columns' scroll bar answers the list's back: its range, grown with the
        // list's rows only at its own later layout, would pull a list just paged onto rows come
        // meanwhile back to where the rows before them ended.
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, frozenTable->verticalScrollBar(),
            &QScrollBar::setRange);
        connect(frozenTable->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenTable->verticalScrollBar(),
            &QScrollBar::setValue);
        // Shift with the wheel over the frozen columns scrolls the table sideways, as over the
        // others.
        takeWheelOf(frozenTable->viewport());
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &StockListView::selectionRowChanged);

    // Keep the fitted name widths in step with the model.
    connect(model_, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (topLeft.column() > kNameColumn || bottomRight.column() < kNameColumn)
                return;
            const int last = std::min(bottomRight.row(), int(nameWidths.size()) - 1);
            for (int r = topLeft.row(); r <= last; ++r)
                nameWidths[r] = -1;
        });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) {
            if (first <= nameWidths.size())
                nameWidths.insert(first, last - first + 1, -1);
        });
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) {
            if (first < nameWidths.size())
                nameWidths.remove(first, std::min(last, int(nameWidths.size()) - 1) - first + 1);
        });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { nameWidths.clear(); });

    // A row's cells written by anything but a push are no longer what its last push made them;
    // rows that come, go or move take their memory of pushes along with them.
    connect(model_, &QAbstractItemModel::dataChanged, this,
        [this](
            const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
            if (applyingPush || (!roles.isEmpty() && !roles.contains(ItemDataRole)))
                return;
            const int last = std::min(bottomRight.row(), int(lastPushes.size()) - 1);
            for (int r = topLeft.row(); r <= last; ++r)
                lastPushes[std::size_t(r)].layout = 0;
            const int lastPending = std::min(bottomRight.row(), int(pendingPushes.size()) - 1);
            for (int r = topLeft.row(); r <= lastPending; ++r)
                pendingPushes[std::size_t(r)].layout = 0;
        });
    const auto forgetPushes = [this] {
        lastPushes.clear();
        pendingPushes.clear();
        pendingPushRows.clear();
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, forgetPushes);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, forgetPushes);
    connect(model_, &QAbstractItemModel::rowsMoved, this, forgetPushes);
    connect(model_, &QAbstractItemModel::layoutChanged, this, forgetPushes);
    connect(model_, &QAbstractItemModel::modelReset, this, forgetPushes);

    const char *const keys[] = { "securitycode", "spell", "subcode", "shareissued", "shareissueon",
        "applyont", "needmvalue", "issueprice", "peissuea", "industrypegg", "purchasedate", "lwr",
        "lwrandate", "payday", "listingdate", "profit", "connecteddays", "openGain", "closeGain",
        "gain" };
    for (int i = 0; i < int(std::size(keys)); ++i)
        newShareSortKeys.insert(i, QLatin1String(keys[i]));
}

StockListView::~StockListView() = default;

// --- Set-up ------------------------------------------------------------------------------------

void StockListView::setHeaders(QStringList titleList)
{
    titles = titleList;
    if (auto *header = qobject_cast<StockHeaderView *>(horizontalHeader()))
        header->setTitle(titles);
    if (frozenTable) {
        if (auto *header = qobject_cast<StockHeaderView *>(frozenTable->horizontalHeader()))
            header->setTitle(titles);
    }
}

void StockListView::initHeader()
{
    if (!frozenTable)
        return;
    auto *header = new StockHeaderView(Qt::Horizontal, nullptr);
    frozenTable->setHorizontalHeader(header);
    header->sortField = -1;
    if (auto *main = qobject_cast<StockHeaderView *>(horizontalHeader())) {
        header->hideResume = main->hideResume;
        header->fieldIds = main->fieldIds;
    }
    connect(header, &QHeaderView::sectionClicked, this, &StockListView::clickSection);
    header->setSectionResizeMode(QHeaderView::Fixed);
    frozenTable->raise();
}

void StockListView::setCustomStyleSheet(const QString &sheet)
{
    setStyleSheet(sheet);
    if (frozenTable)
        frozenTable->setStyleSheet(sheet);
}

void StockListView::setHeaderStyleSheet(const QString &sheet)
{
    horizontalHeader()->setStyleSheet(sheet);
    if (frozenTable)
        frozenTable->horizontalHeader()->setStyleSheet(sheet);
}

void StockListView::setHeaderMinHeight(int height)
{
    if (frozenTable)
        frozenTable->horizontalHeader()->setMinimumHeight(height);
    horizontalHeader()->setMinimumHeight(height);
}

void StockListView::setFrozenColumnWidth(int column, int width)
{
    if (frozenTable)
        frozenTable->setColumnWidth(column, width);
}

void StockListView::setShowCount(int height)
{
    const int count = height / kRowHeight;
    if (std::exchange(showCount, count) != count)
        emit rowsInViewChanged();
}

void StockListView::setNoneedReload(bool on)
{
    noneedReload = on;
}

QList<StockHeaderView *> StockListView::sortHeaders() const
{
    QList<StockHeaderView *> headers;
    if (auto *header = qobject_cast<StockHeaderView *>(horizontalHeader()))
        headers.append(header);
    if (frozenTable) {
        if (auto *header = qobject_cast<StockHeaderView *>(frozenTable->horizontalHeader()))
            headers.append(header);
    }
    return headers;
}

void StockListView::markSort(int field, int direction)
{
    sortField = field;
    sortDirection = direction;
    for (StockHeaderView *header : sortHeaders()) {
        header->sortField = field;
        header->sortDirection = direction;
        header->viewport()->update();
    }
}

void StockListView::setSort(int direction)
{
    sortDirection = direction;
    for (StockHeaderView *header : sortHeaders()) {
        header->sortDirection = direction;
        header->viewport()->update();
    }
}

void StockListView::clearSortSign()
{
    markSort(-1, 1);
}

void StockListView::showSortArrow(bool shown)
{
    for (StockHeaderView *header : sortHeaders()) {
        if (header->sortArrowShown == shown)
            continue;
        header->sortArrowShown = shown;
        header->viewport()->update();
    }
}

bool StockListView::sortArrowShown() const
{
    const QList<StockHeaderView *> headers = sortHeaders();
    return !headers.isEmpty() && headers.first()->sortArrowShown;
}

bool StockListView::getResumeStatue() const
{
    if (!frozenTable)
        return false;
    auto *header = qobject_cast<StockHeaderView *>(frozenTable->horizontalHeader());
    return header && header->hideResume;
}

void StockListView::reloadStyle()
{
    // The frame the list was built with, in the new skin's colour: none would shift its cells.
    setStyleSheet(tableSheet(QStringLiteral("1px solid ") + CacheManager::instance()->borderColor));
    if (frozenTable)
        frozenTable->setStyleSheet(tableSheet(QStringLiteral("none")));
    // The scroll bars' tracks are the page background: after a switch, the new skin's.
    const QString background = CacheManager::instance()->backgroundColor;
    horizontalScrollBar()->setStyleSheet(scrollBarSheet(background, true));
    verticalScrollBar()->setStyleSheet(scrollBarSheet(background, false));
    // The IPO and dragon-tiger rows hold their colours: written again, in the new skin's.
    for (int r = 0; r < newShareRows.size() && r < model_->rowCount(); ++r)
        writeNewShareRow(r, newShareRows.at(r));
    for (int r = 0; r < dragonTigerRows.size() && r < model_->rowCount(); ++r)
        writeDragonTigerRow(r, dragonTigerRows.at(r));
}

// --- Sorting -----------------------------------------------------------------------------------

void StockListView::clickSection(int logicIndex)
{
    if (logicIndex == 0) {
        if (sortField != -1) {
            markSort(-1, 1);
            emit resume();
        }
        return;
    }
    if (logicIndex < 0 || std::size_t(logicIndex) >= fieldIds.size())
        return;
    const int field = fieldIds.at(std::size_t(logicIndex));
    if (field == 1001)
        return;
    const int direction = logicIndex == lastSortColumn && sortDirection != 1 ? 1 : 0;
    lastSortColumn = logicIndex;
    markSort(field, direction);
    startOffset = 0;
    pageIndex = 0;
    // The owner sends its request during this emission, before the rows go.
    emit reload();
    removeModelRows();
}

void StockListView::removeModelRows()
{
    // Pending flashes belong to rows that are gone; their seconds would end new rows' flashes
    // early.
    flashes.clear();
    model_->removeRows(0, model_->rowCount());
    // A page pageDown or End was waiting for belongs to the rows that are gone.
    pendingPageScroll = false;
    pendingEnd = false;
    topRow = 0;
    startOffset = 0;
    pageIndex = 0;
    rowCount = 0;
}

// --- Rows --------------------------------------------------------------------------------------

void StockListView::clear()
{
    removeModelRows();
}

void StockListView::clearData()
{
    rows.clear();
    newShareRows.clear();
    dragonTigerRows.clear();
    rowCount = 0;
}

void StockListView::setRowCount(int n)
{
    model_->setRowCount(std::max(0, n));
    rowCount = model_->rowCount();
}

QStandardItem *StockListView::cellItem(int row, int column) const
{
    // Writing the waiting pushes changes what the cells show, not what the list is.
    const_cast<StockListView *>(this)->writePacedChanges();
    return model_->item(row, column);
}

ItemData StockListView::cellData(int row, int column) const
{
    const_cast<StockListView *>(this)->writePacedChanges();
    const QStandardItem *item = model_->item(row, column);
    return item ? item->data(ItemDataRole).value<ItemData>() : ItemData();
}

RDQuoteSortDescModel StockListView::dataAtItem(int row) const
{
    if (row < 0 || row >= rows.size())
        return RDQuoteSortDescModel();
    return rows.at(row);
}

int StockListView::visibleEnd() const
{
    return std::min(int(rows.size()), topRow + showCount);
}

QList<RDQuoteSortDescModel> StockListView::getPushItems() const
{
    // Every row on screen, the last screen of the list included.
    if (topRow < 0 || topRow >= visibleEnd())
        return {};
    return rows.mid(topRow, visibleEnd() - topRow);
}

int StockListView::getAdjustWidth(int column) const
{
    int width = columnWidth(column);
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (const QStandardItem *item = model_->item(r, column))
            width = std::max(width, fittedWidth(item->data(ItemDataRole).value<ItemData>().text));
    }
    return width;
}

void StockListView::restoreFitWidths()
{
    // Only names written since the last draw are measured: a page added to a long list costs
    // what the page costs, not what the list costs.
    nameWidths.resize(model_->rowCount());
    for (int r = 0; r < nameWidths.size(); ++r) {
        if (nameWidths.at(r) >= 0)
            continue;
        const QStandardItem *item = model_->item(r, kNameColumn);
        nameWidths[r] = item ? fittedWidth(item->data(ItemDataRole).value<ItemData>().text) : 0;
    }
}

void StockListView::fixColumnWidth(int column, int width)
{
    fixedWidths.insert(column, width);
    setColumnWidth(column, width);
    if (frozenTable)
        frozenTable->setColumnWidth(column, width);
}

void StockListView::draw()
{
    const int columns = int(titles.size());
    model_->setColumnCount(columns);
    // Each column is given its width once: a column resized, even to be put back at once,
    // repaints the list from it to the right edge, and a refresh that changed nothing would
    // repaint the whole list.
    restoreFitWidths();
    int nameWidth = columns > kNameColumn ? 80 : 0;
    for (int w : qAsConst(nameWidths))
        nameWidth = std::max(nameWidth, w);
    nameWidth = fixedWidths.value(kNameColumn, nameWidth);
    const auto widthOf = [&](int column) {
        const int own = column == 0 ? 50
            : column == 1           ? 75
            : column == kNameColumn ? nameWidth
                                    : 80;
        return fixedWidths.value(column, own);
    };
    for (int c = 0; c < std::max(columns, kNameColumn + 1); ++c)
        setColumnWidth(c, widthOf(c));
    if (frozenTable) {
        for (int c = 0; c < kFrozenColumns; ++c)
            frozenTable->setColumnWidth(c, widthOf(c));
        if (model_->columnCount() > kFrozenColumns) {
            for (int c = kFrozenColumns; c < model_->columnCount(); ++c) {
                if (!frozenTable->isColumnHidden(c))
                    frozenTable->setColumnHidden(c, true);
            }
        }
    }
    rowCount = model_->rowCount();
    updateFrozenTableGeometry();
    // The loaded rows refreshed may come before the page that Page Down or End waits for: they
    // wait on for it, unless the list turned out to end before it.
    const bool pageAwaited = pageOnItsWay() && (pageLimit == -1 || pageIndex < pageLimit);
    if (pendingPageScroll && !pageAwaited) {
        pendingPageScroll = false;
        scrollToScreen(pageScrollTarget);
    }
    if (pendingEnd) {
        if (!pageAwaited)
            keyEnd();
    } else if (hasFocus()) {
        takeKeyboardRow();
    }
}

void StockListView::setDataSource(QList<RDQuoteSortDescModel> list)
{
    rows = list;
    model_->setRowCount(int(list.size()));
    const int end = std::min(int(list.size()), showCount);
    for (int index = topRow; index < end; ++index)
        addItem(list.at(index), index);
    rowCount = int(list.size());
}

// --- Frozen table ------------------------------------------------------------------------------

void StockListView::updateFrozenTableGeometry()
{
    if (!frozenTable)
        return;
    frozenTable->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(),
        columnWidth(0) + columnWidth(1) + columnWidth(2),
        viewport()->height() + horizontalHeader()->height());
}

void StockListView::updateSectionWidth(int logicalIndex, int, int newSize)
{
    if (logicalIndex != 0)
        return;
    if (frozenTable)
        frozenTable->setColumnWidth(0, newSize);
    updateFrozenTableGeometry();
}

void StockListView::updateSectionHeight(int logicalIndex, int, int newSize)
{
    if (frozenTable)
        frozenTable->setRowHeight(logicalIndex, newSize);
}

void StockListView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozenTableGeometry();
}

// --- Paging and keys ---------------------------------------------------------------------------

void StockListView::requestNextPage(bool emitReload)
{
    ++pageIndex;
    startOffset += pageSize;
    if (emitReload)
        emit reload();
}

void StockListView::scrollToRow(int row)
{
    const QModelIndex index = model_->index(row, 0);
    if (!index.isValid())
        return;
    // Rows added just now must count in the scroll range first.
    executeDelayedItemsLayout();
    QTableView::scrollTo(index);
}

void StockListView::scrollContentsBy(int dx, int dy)
{
    topRow = int(std::ceil(double(verticalOffset() - dy) / kRowHeight));
    const int n = model_->rowCount();
    if (n >= showCount && topRow >= n - showCount && pageSize * pageIndex < n
        && (pageLimit == -1 || (pageLimit > 0 && pageIndex < pageLimit - 1)))
        requestNextPage(!noneedReload);
    // The base repaints the blank strip of a column cut at the right edge wherever the scroll
    // moved it: left to Qt's blitting, it would stay blank over a column now whole.
    RowRepaintTableView::scrollContentsBy(dx, dy);
}

int StockListView::overlaidColumnCount() const
{
    return frozenTable ? kFrozenColumns : 0;
}

void StockListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Clicks in the first columns never shift the table sideways.
    if (index.column() < 4)
        return;
    const int before = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!frozenTable)
        return;
    // Right of the frozen part only, and by whole columns: none left half under it.
    const int scrolled = horizontalScrollBar()->value();
    int frozen = 0;
    for (int column = 0; column < kFrozenColumns; ++column)
        frozen += isColumnHidden(column) ? 0 : columnWidth(column);
    QVector<int> lefts;
    for (int column = kFrozenColumns; column < horizontalHeader()->count(); ++column) {
        if (!isColumnHidden(column))
            lefts.append(columnViewportPosition(column) + scrolled);
    }
    const int left = columnViewportPosition(index.column()) + scrolled;
    horizontalScrollBar()->setValue(FrozenTable::scrollValueBesideFrozen(
        before, frozen, viewport()->width(), left, columnWidth(index.column()), lefts));
}

void StockListView::selectRowInPlace(int row)
{
    QItemSelectionModel *selection = selectionModel();
    if (row < 0 || row >= model_->rowCount()) {
        selection->clear();
        return;
    }
    // The frozen table shares the selection model, and either view brings a new current row
    // into view unless told not to.
    const bool scrolls = hasAutoScroll();
    const bool frozenScrolls = frozenTable && frozenTable->hasAutoScroll();
    setAutoScroll(false);
    if (frozenTable)
        frozenTable->setAutoScroll(false);
    selection->setCurrentIndex(
        model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(scrolls);
    if (frozenTable)
        frozenTable->setAutoScroll(frozenScrolls);
}

QModelIndex StockListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    return QTableView::moveCursor(cursorAction, modifiers);
}

void StockListView::moveCurrentTo(int row)
{
    clearSelection();
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Rows added just now must count in the scroll range first.
    executeDelayedItemsLayout();
    QTableView::scrollTo(index);
}

void StockListView::keyDown()
{
    pendingEnd = false;
    const int r = currentIndex().isValid() ? currentIndex().row() : -1;
    // The model's rows: a list whose owner never calls draw(), such as a ranking, has them too.
    const int n = model_->rowCount();
    if (r >= n - 1)
        return;
    // Near the end of the rows loaded, the next page is asked for ahead of the keys, as far as
    // the list has one: a list of one page (a ranking block) never pages on Down.
    if (r >= n - 10 && hasFurtherPage())
        requestNextPage(true);
    moveCurrentTo(r + 1);
}

void StockListView::keyUp()
{
    pendingEnd = false;
    const int r = currentIndex().isValid() ? currentIndex().row() : -1;
    if (r <= 0)
        return;
    moveCurrentTo(r - 1);
}

void StockListView::keyHome()
{
    pendingEnd = false;
    if (model_->rowCount() > 0)
        moveCurrentTo(0);
}

void StockListView::keyEnd()
{
    // The last row loaded at once, then the last of each page as it comes, as paging down would
    // bring them, until the list has no further page.
    const bool further = hasFurtherPage();
    const int pagesAsked = pageIndex;
    const int last = model_->rowCount() - 1;
    if (last >= 0)
        moveCurrentTo(last);
    pendingEnd = further;
    // Bringing the last row into view may have asked for the page already.
    if (further && pageIndex == pagesAsked)
        requestNextPage(true);
}

void StockListView::takeKeyboardRow()
{
    const int n = model_->rowCount();
    if (n == 0)
        return;
    // The row the list follows keeps the keyboard's place; a list without one starts at the top.
    const int row = currentIndex().isValid() && currentIndex().row() < n ? currentIndex().row() : 0;
    if (!selectionModel()->isRowSelected(row, QModelIndex()))
        selectRowInPlace(row);
}

bool StockListView::hasFurtherPage() const
{
    // Only a list whose pages so far all came back full can go on, and never past the pages the
    // last reply said there are.
    if (rows.size() < pageSize * (pageIndex + 1))
        return false;
    return pageLimit == -1 || pageIndex < pageLimit - 1;
}

bool StockListView::pageOnItsWay() const
{
    // Asked for, and none of its rows has come yet.
    return pageIndex > 0 && model_->rowCount() <= pageSize * pageIndex;
}

void StockListView::scrollToScreen(int row)
{
    // The screen starts on row, whole; only the last screen ends on the list's last row instead,
    // whole. The first row in view is then where the view stands, never a row past the list, so
    // the rows on screen keep their subscription.
    executeDelayedItemsLayout();
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(row * kRowHeight, 0, bar->maximum()));
    topRow = std::max(0, int(std::ceil(double(verticalOffset()) / kRowHeight)));
}

int StockListView::firstRowCut() const
{
    return (verticalOffset() + viewport()->height()) / kRowHeight;
}

void StockListView::pageDown()
{
    // The next screen starts at the first row this one does not show whole: every row is shown
    // whole on one screen or the next.
    const int top = std::max(firstRowCut(), topRow + 1);
    const int last = (top * kRowHeight + viewport()->height() - 1) / kRowHeight;
    // A screen that would end on the last row loaded, or past it, waits for the rows after it
    // where there are some: brought up now, it would stop short of its first row. The page is
    // asked for unless it is on its way already.
    if (last >= model_->rowCount() - 1 && (hasFurtherPage() || pageOnItsWay())) {
        pageScrollTarget = top;
        if (!pageOnItsWay())
            requestNextPage(true);
        pendingPageScroll = true;
        return;
    }
    scrollToScreen(top);
}

void StockListView::pageUp()
{
    pendingEnd = false;
    // The screen before ends on the row above the first one this screen shows whole: as many
    // whole rows up as a screen shows whole.
    const int wholeRows = std::max(1, viewport()->height() / kRowHeight);
    const int firstWhole = int(std::ceil(double(verticalOffset()) / kRowHeight));
    scrollToScreen(std::max(0, firstWhole - wholeRows));
}

void StockListView::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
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
    case Qt::Key_Home:
        keyHome();
        break;
    case Qt::Key_End:
        keyEnd();
        break;
    case Qt::Key_F1:
    case Qt::Key_F5:
        if (row >= 0 && row < rows.size()
            && StockUtil::getSecCodeFromDtSecCode(rows.at(row).dtSecCode).type == 1)
            emit keyboardSelected(row, event->key());
        break;
    default:
        // The rest are the page's: the table's own key handling stays out.
        event->ignore();
        break;
    }
}

void StockListView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Given the keyboard, the list has a row for the arrows to start from; a click picks its
    // own.
    if (event->reason() != Qt::MouseFocusReason)
        takeKeyboardRow();
}

void StockListView::stockList_keyEnter(int row)
{
    if (row >= 0)
        emit rowDoubleClicked(row);
}

// --- Mouse, current row, menu ------------------------------------------------------------------

void StockListView::mouseDoubleClickEvent(QMouseEvent *)
{
    emit rowDoubleClicked(currentIndex().isValid() ? currentIndex().row() : -1);
}

void StockListView::doubleClicked(QModelIndex index)
{
    emit rowDoubleClicked(index.row());
}

void StockListView::focusOutEvent(QFocusEvent *) { }

void StockListView::selectionRowChanged(QModelIndex current, QModelIndex previous)
{
    if (current.row() != previous.row())
        currentRow = current.row();
}

void StockListView::rowClicked(QModelIndex index)
{
    currentRow = index.row();
    emit rowChanged(currentRow);
}

void StockListView::slotContextMenu(QPoint point)
{
    auto *view = qobject_cast<QTableView *>(sender());
    if (!view)
        view = this;
    QModelIndex index = view->indexAt(point);
    if (!index.isValid())
        return;
    emit loadMenu(index);
    menu_->exec(QCursor::pos());
}

void StockListView::clearMenu()
{
    menu_->clear();
    // Sub-menus serve one opening of the menu; the next opening builds its own.
    for (const QPointer<QMenu> &subMenu : qAsConst(subMenus)) {
        if (subMenu)
            subMenu->deleteLater();
    }
    subMenus.clear();
}

void StockListView::addSubMenu(QMenu *subMenu)
{
    menu_->addMenu(subMenu);
    subMenus.append(subMenu);
}

void StockListView::addSubAction(QAction *action)
{
    menu_->addAction(action);
}

void StockListView::addSeparator()
{
    menu_->addSeparator();
}

// --- Multi-stock grid --------------------------------------------------------------------------

void StockListView::multiStocks(MultiStocksType type)
{
    emit multistockviewShow(type, rows, currentRow);
}

void StockListView::multiStocks()
{
    multiStocks(MultiStocks4);
}

void StockListView::closeMultiStockView()
{
    emit closed();
}

} // namespace Viroz

#include "moc_stocklistview.cpp"
