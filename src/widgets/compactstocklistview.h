#pragma once

#include "domain/secquote.h"
#include "widgets/rowrepainttableview.h"

#include <QStringList>

#include <vector>

class QMenu;

namespace Viroz {

class CompactItemModel;
class CompactModel;
class CompactStockHeaderView;
class CompactStockListItemDelegate;

// A self-contained quote list: it owns its model and cell painter, keeps its first three
// columns in a frozen overlay, sorts by header clicks with the server's sort fields, asks for
// further pages while scrolling, offers a context menu that its user fills, moves the current
// row with the keys and updates rows in place from pushed quotes with a one-second flash.
class CompactStockListView : public RowRepaintTableView
{
    Q_OBJECT

public:
    explicit CompactStockListView(QWidget *parent = nullptr);
    ~CompactStockListView() override;

    void setTitleList(const QStringList &titles);
    void setColumnCount(int count);
    void setFieldList(std::vector<int> fields);
    void addItem(CompactModel *row);
    void beginUpdate(bool clear);
    void endUpdate();
    void clear();

    void setCompactModel();
    void setCompactSelectionModel();
    void setCompactItemDelegate(CompactStockListItemDelegate *delegate);
    void setCompactColumnWidth(int column, int width);
    void setHeaders(const QStringList &titles);
    void initHeader();
    void setHorizontalHeaderView(CompactStockHeaderView *header);
    void draw();
    void updateFrozenTableGeometry();
    void clearMenu();
    void addSubMenu(QMenu *menu);
    void addSubAction(QAction *action);
    void setNoneedReload(bool noReload);
    void setReSelection();
    void reloadStyle();
    void keyUp();
    void keyDown();

    CompactItemModel *compactModel() const { return m_model; }
    QTableView *frozenView() const { return m_frozen; }
    QMenu *menu() const { return m_menu; }
    int sortColumn() const { return m_sortColumn; }

    int sortDirection = 0; // 0 descending, 1 ascending
    int sortField = 14;
    int pageSize = 50;
    int start = 0;
    int pageCount = 1; // pages loaded
    int pageLimit = -1; // -1 for none
    int reloadMargin = 5; // rows before the end at which the next page is asked for

signals:
    void rowChanged(int row);
    void rowDoubleClicked(int row);
    void reload();
    void resume();
    void loadMenu(QModelIndex &index);
    void keyEnter(int row);
    void keyboardSelected(int row, int key);

public slots:
    void rowClicked(const QModelIndex &index);
    void doubleClicked(const QModelIndex &index);
    void updateSectionWidth(int logicalIndex, int oldSize, int newSize);
    void updateSectionHeight(int logicalIndex, int oldSize, int newSize);
    void verticalLineChanged(int value);
    void stockList_keyEnter(int row);
    void clickSection(int section);
    void slotContextMenu(const QPoint &pos);
    void quotePushed(Viroz::SecQuote quote);
    void recentQuotePushed(Viroz::SecQuote quote);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void selectWholeRow(int row);
    void applyTableStyle(QTableView *table);
    CompactStockHeaderView *compactHeader(QTableView *table) const;

    QStringList m_titles;
    QTableView *m_frozen = nullptr;
    CompactItemModel *m_model = nullptr;
    CompactStockListItemDelegate *m_delegate = nullptr;
    QMenu *m_menu = nullptr;
    std::vector<int> m_fields;
    int m_sortColumn = -1;
    int m_topRow = 0;
    int m_pressedRow = -1;
    bool m_noReload = false;
};

} // namespace Viroz
