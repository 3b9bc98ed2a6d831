#pragma once

// The paged, server-sorted quote table that list pages embed. It never asks a server itself:
// a header click or paging past the loaded rows changes its public request state and emits
// reload(); the owner reads that state, sends the request under its own window id and feeds the
// reply back through the row writers, then calls draw(). Pushed quotes reach it from the owner
// and change only cells of rows on screen.

#include "domain/lhb.h"
#include "domain/secquote.h"
#include "model/rdquotesortdescmodel.h"
#include "network/infobriefrequest.h"
#include "ui/charts/multistocksview.h"
#include "widgets/rowrepainttableview.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <deque>
#include <vector>

class QMenu;
class QStandardItem;
class QStandardItemModel;
class QTimer;

namespace Viroz {

class StockHeaderView;
class StockListItemDelegate;
struct ItemData;

// The figures of a pushed quote that the table's cells are made from, with the previous close of
// the row it went to.
struct PushedFigures
{
    float P, O, H, L, A, T, R, TV, CV, S, LU, LD, C;
    double V;

    // Whether the day's first trade has happened (a price and an open): before it the price is
    // the call auction's indicative one, and the figures of trades (speed, turnover) read "--".
    bool traded() const { return P != 0 && O != 0; }
};

class StockListView : public RowRepaintTableView
{
    Q_OBJECT

public:
    // Rows are this tall; paging counts with it.
    static constexpr int kRowHeight = 26;
    static constexpr int kFlashMs = 1000;

    // noFrozen false adds a frozen left table that keeps columns 0 to 2 in place.
    StockListView(QWidget *parent, bool noFrozen);
    ~StockListView() override;

    // --- Set-up by the owner -------------------------------------------------------------------
    void setHeaders(QStringList titleList);
    void initHeader();
    void setCustomStyleSheet(const QString &sheet);
    void setHeaderStyleSheet(const QString &sheet);
    void setHeaderMinHeight(int height);
    void setFrozenColumnWidth(int column, int width);
    // Gives a column a width of the owner's, in both tables, which draw() keeps from then on
    // instead of its own.
    void fixColumnWidth(int column, int width);
    // Rows per screen: height / 26.
    void setShowCount(int height);
    void setNoneedReload(bool on);
    void setSort(int direction);
    void clearSortSign();
    // Shows or leaves out the sorted column's arrow, the sort itself unchanged: a list whose rows
    // have nothing in that column to be ordered by claims no order.
    void showSortArrow(bool shown);
    bool sortArrowShown() const;
    bool getResumeStatue() const;
    void reloadStyle();

    // --- Rows ----------------------------------------------------------------------------------
    // Removes every model row and resets the paging; the stored rows stay.
    void clear();
    // Empties the stored rows; the model rows stay and are written over.
    void clearData();
    // After a batch of rows: columns, widths, frozen table, and the scroll a pageDown asked for.
    void draw();
    void setRowCount(int n);
    void setDataSource(QList<RDQuoteSortDescModel> list);
    RDQuoteSortDescModel dataAtItem(int row) const;
    // The stored rows on screen.
    QList<RDQuoteSortDescModel> getPushItems() const;
    int getAdjustWidth(int column) const;
    void updateFrozenTableGeometry();

    // Row writers. A row written over one of the last list (after clearData) leaves nothing of
    // it, not even a code or name it has none of itself.
    void addItem(const RDQuoteSortDescModel &row);
    void addRankingItem(const RDQuoteSortDescModel &row);
    // Removes the model rows past the stored ones, which rows written over the last list (after
    // clearData) leave behind when the new list is shorter.
    void removeRowsPastStored();
    void addItem(const RDQuoteSortDescModel &row, int index);
    void addValue(int row, int column, const QString &text, const QString &color);
    void openUplimit(bool on);
    void addNewStockItem(const InfoBriefModel &record);
    void addLHBItem(const LHBStockListItem &record);
    void initNewstockHeader();

    // Pushed quotes, by the row layout of the table: board stocks, plates, recent stocks. They
    // are read where they lie: most are for rows off screen, and copying a quote that the
    // connection's thread has just written costs more than finding that out.
    void quotePushed(const SecQuote &quote);
    void plateQuotePushed(const SecQuote &quote);
    void recentQuotePushed(const SecQuote &quote);

    // Brings a cell into view for columns 4 and up; clicks in the first columns never shift the
    // table sideways.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Makes row the current, selected row where the list stands, without bringing it into view
    // (a refresh that moved the row followed leaves the list where the user put it); a row
    // outside the model clears the selection.
    void selectRowInPlace(int row);
    // Gives the list a current, selected row for the keyboard: the one it follows, else the
    // first. The list does so itself as it takes the keyboard and after draw().
    void takeKeyboardRow();

    void multiStocks(MultiStocksType type);
    void multiStocks();
    void subscribe() { }
    void clearMenu();
    void addSubMenu(QMenu *subMenu);
    void addSubAction(QAction *action);
    void addSeparator();

    // --- IPO date helpers ----------------------------------------------------------------------
    // Dates are "yyyy-MM-dd hh:mm:ss"; "today" is China's.
    static QString getMonthAndDayAndWeek(const QString &date);
    static QString getMonthAndDay(const QString &date);
    static bool isPurchaseDateToday(const QString &date);
    static QString getLWRDateInfo(const QString &date);

    // --- Public request state, read and written by owners ---------------------------------------
    int sortDirection = 0;
    int sortField = 14;
    int boardSet = 1;
    int pageSize = 100;
    int startOffset = 0;
    std::vector<int> fieldIds;
    int pageLimit = -1; // pages the list has; -1 no limit known

    // --- Read-only state -----------------------------------------------------------------------
    QStandardItemModel *itemModel() const { return model_; }
    StockListItemDelegate *cellDelegate() const { return delegate_; }
    QTableView *frozenView() const { return frozenTable; }
    QMenu *contextMenu() const { return menu_; }
    const QList<RDQuoteSortDescModel> &storedRows() const { return rows; }
    const QList<InfoBriefModel> &storedNewShareRows() const { return newShareRows; }
    const QList<LHBStockListItem> &storedDragonTigerRows() const { return dragonTigerRows; }
    const QMap<int, QString> &newShareOrderKeys() const { return newShareSortKeys; }
    QIcon estimateMark() const { return estimateIcon; }
    const QStringList &columnTitles() const { return titles; }
    // The rows of the flashes still to end, oldest first.
    QList<int> pendingFlashes() const;
    bool uplimitShown() const { return uplimitHighlight; }
    int loadedRowCount() const { return rowCount; }
    int lastSortedColumn() const { return lastSortColumn; }
    // The column a header click counts as sorted already: a click on it turns the direction.
    void setLastSortedColumn(int column) { lastSortColumn = column; }
    int pageNumber() const { return pageIndex; }
    int rowsPerScreen() const { return showCount; }
    int firstRowInView() const { return topRow; }
    int currentRowIndex() const { return currentRow; }
    bool reloadsWhileScrolling() const { return !noneedReload; }
    // The row's item in a column, or null.
    QStandardItem *cellItem(int row, int column) const;
    // The display record of a cell; an empty record where there is none. Both read the cells
    // with the pushes waiting for the next frame written in.
    ItemData cellData(int row, int column) const;

signals:
    void rowChanged(int row);
    void rowDoubleClicked(int row);
    void keyEnter(int row);
    void keySend(QString text);
    void reload();
    void loadMenu(QModelIndex &index);
    void resume();
    void closed();
    void keyboardSelected(int row, int key);
    // The stored rows on screen (getPushItems) may be others now: the view scrolled, however it
    // was scrolled (keys, wheel, scroll bar, a jump to a row), or its rows or its screen changed
    // size.
    void rowsInViewChanged();
    void multistockviewShow(Viroz::MultiStocksType type, QList<Viroz::RDQuoteSortDescModel> list,
        int currentSelectedIndex);

public slots:
    void stockList_keyEnter(int row);
    void clickSection(int logicIndex);
    void clickNewStockSection(int logicIndex);
    void rowClicked(QModelIndex index);
    void doubleClicked(QModelIndex index);
    void updateSectionWidth(int logicalIndex, int oldSize, int newSize);
    void updateSectionHeight(int logicalIndex, int oldSize, int newSize);
    void slotContextMenu(QPoint point);
    void selectionRowChanged(QModelIndex current, QModelIndex previous);
    void clearColor();
    void closeMultiStockView();
    void keyUp();
    void keyDown();
    // The first row, and the last one, loading the further pages as paging down would.
    void keyHome();
    void keyEnd();
    void pageUp();
    void pageDown();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    int overlaidColumnCount() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    // Both headers that may carry the sort mark: the installed one and the frozen table's.
    QList<StockHeaderView *> sortHeaders() const;
    void markSort(int field, int direction);
    void removeModelRows();
    // Puts a record into the cell at (row, column), creating the item where there is none. The
    // cells of a row below the model's rows wait for commitRow, which adds them at once.
    QStandardItem *writeCell(int row, int column, const ItemData &data);
    void commitRow();
    // Writes the cells of IPO or dragon-tiger row r from record.
    void writeNewShareRow(int r, const InfoBriefModel &record);
    void writeDragonTigerRow(int r, const LHBStockListItem &record);
    // Empties the record of an existing cell, that a row written over the one before fills none.
    void clearCell(int row, int column);
    // Changes the record of an existing cell; false where there is none.
    bool rewriteCell(int row, int column, const ItemData &data);
    void requestNextPage(bool emitReload);
    // Makes row current and selected, and brings it into view.
    void moveCurrentTo(int row);
    // Whether the server has rows after the pages asked for so far.
    bool hasFurtherPage() const;
    // Whether the last page asked for has yet to come.
    bool pageOnItsWay() const;
    void scrollToRow(int row);
    // Scrolls the screen to start on row, or to the last screen for a row too near the end, and
    // takes the first row in view from where the view then stands.
    void scrollToScreen(int row);
    // The first row that the screen does not show whole: the one cut by its lower edge, or the
    // one below it.
    int firstRowCut() const;
    // The stored-row range of the rows on screen: [first, end).
    int visibleEnd() const;
    void startFlash(int row);
    // Ends each flash whose second is over, and waits for the next one.
    void endDueFlashes();
    void restoreFitWidths();
    // The last push a model row took by the given operation (1 board, 2 plate), or null where the
    // row's cells may have changed since.
    const PushedFigures *lastPushTo(int row, int layout);
    void rememberPush(int row, int layout, const PushedFigures &figures);
    // Keeps a row's newest push for the next frame, and writes the pushes kept so far into the
    // cells whose figures they change (1 board, 2 plate layout).
    void holdPush(int row, int layout, const PushedFigures &figures);
    void writePacedChanges() override;
    void writeBoardPush(int row, const PushedFigures &figures);
    void writePlatePush(int row, const PushedFigures &figures);

    QIcon estimateIcon;
    QMap<int, QString> newShareSortKeys;
    bool uplimitHighlight = false;
    QTableView *frozenTable = nullptr;
    QList<RDQuoteSortDescModel> rows;
    // Column widths the owner fixed, by column.
    QHash<int, int> fixedWidths;
    QList<InfoBriefModel> newShareRows;
    QList<LHBStockListItem> dragonTigerRows;
    // Each flash's row and when it is to be ended (flashClock's milliseconds), oldest first, and
    // the one timer that waits for the oldest: a burst of pushes must not leave a timer per flash.
    // A queue that a burst fills at one end and the seconds empty at the other, never moved.
    struct Flash
    {
        int row;
        qint64 deadline;
    };
    std::deque<Flash> flashes;
    QElapsedTimer flashClock;
    QTimer *flashTimer = nullptr;
    QStringList titles;
    QStandardItemModel *model_ = nullptr;
    // The new row being written. An item set into the model on its own makes the model announce a
    // layout change, which sends both views over all their rows: a late page would cost as much as
    // every row above it.
    QList<QStandardItem *> pendingCells;
    int pendingRow = -1;
    StockListItemDelegate *delegate_ = nullptr;
    QMenu *menu_ = nullptr;
    QList<QPointer<QMenu>> subMenus;
    int rowCount = 0;
    int lastSortColumn = 3;
    int pageIndex = 0;
    int showCount = 0;
    int topRow = 0;
    int currentRow = 0;
    bool noFrozen = true;
    bool noneedReload = false;
    bool pendingPageScroll = false;
    // The row pageDown starts the screen on once the page it asked for has come.
    int pageScrollTarget = 0;
    // End asked for a further page: the last row is taken again when it comes.
    bool pendingEnd = false;
    // The fitted width of column 2 per model row, -1 where the row's name was written since it
    // was last measured; draw() measures only those.
    QVector<int> nameWidths;
    // What each model row last took from a push and by which operation (0: nothing since its
    // cells were last written otherwise). A push repeats most figures of a row: a cell whose
    // figures did not move is neither worked out nor stored again. Any other write to a row's
    // cells forgets its entry; new rows, other columns or another skin forget them all.
    struct LastPush
    {
        int layout = 0;
        PushedFigures figures {};
    };
    std::vector<LastPush> lastPushes;
    // The pushes waiting for the next frame, by model row (layout 0: none), and the rows that
    // have one: a row pushed many times a frame makes its cells once, from its newest push. A
    // write to the row's cells by anything else, or rows that come, go or move, drop them.
    std::vector<LastPush> pendingPushes;
    std::vector<int> pendingPushRows;
    std::vector<int> lastPushFields;
    QStringList lastPushColours;
    bool lastPushUplimit = false;
    bool applyingPush = false;
};

} // namespace Viroz
