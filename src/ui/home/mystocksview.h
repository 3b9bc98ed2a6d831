#pragma once

#include "domain/portfolio.h"
#include "model/rdquotesortdescmodel.h"
#include "ui/charts/multistocksview.h"

#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QMenu;
class QPushButton;
class QTimer;

namespace Viroz {

class CustomScrollArea;
class FrozenTable;
class RDQuoteData;
class SecQuote;

// The watch list: a bar of group buttons ("自选" for the whole list, then the user's groups and
// an add button) over a quote table of the chosen group's stocks. It reads the list from the
// cache manager, asks for the rows' quotes through getQuoteportfili (the main window sends the
// request), holds the codes it asked for subscribed while it shows and takes their pushes, and
// sends every edit to the cache manager; the accepted change comes back as event 1005, on which
// it rebuilds. The home page and the watch-list page each hold one.
class MyStocksView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumnCount = 26;
    static constexpr int kRowHeight = 28;
    static constexpr int kRefreshMs = 8000;
    static constexpr int kFlashMs = 1000;
    static constexpr int kMaxGroups = 10;
    static constexpr int kMaxGroupNameLength = 12;

    explicit MyStocksView(QWidget *parent = nullptr);
    ~MyStocksView() override;

    void initSelfStock();
    void showMultiStockView(MultiStocksType type);
    int getSelectedRow() const;
    RDQuoteSortDescModel getSelectedStock() const;
    void startTimer();
    void stopTimer();
    void quotePushed(const SecQuote &quote);
    // Shows the selected row again (selectStock) and asks for the rows again.
    void refreshData();
    // Asks for the rows again, the selection left as it is.
    void refreshRows();
    // Rebuilds the style sheets from the skin now in force.
    void reloadStyle();
    // Follows the main window's page events for the page that holds this list: shown starts the
    // refresh timer, hidden stops it. True when the page consumes the event, which it does with
    // every event type above passedUpTo.
    bool followPageEvent(const QEvent *event, int passedUpTo);

    // The index row: the Shanghai composite index, shown where no stock is selected.
    static RDQuoteSortDescModel indexRow();
    // The reason a group name is refused, empty when it is accepted.
    static QString groupNameError(const QString &name);

    ulong windowId() const;
    FrozenTable *table() const { return m_pTable; }
    RDQuoteData *quoteModel() const;
    QButtonGroup *groupButtons() const { return m_pGroupButtons; }
    QPushButton *addGroupButton() const { return m_pAddGroupButton; }
    QAbstractButton *resetSortButton() const { return m_pResetSortButton; }
    QTimer *refreshTimer() const { return m_pRefreshTimer; }
    int sortColumn() const { return m_nSortColumn; }
    int sortOrder() const { return m_nSortOrder; }
    // The object name of the checked group button: a group id, empty for "自选".
    QString currentGroupId() const;

signals:
    void getQuoteportfili(
        QList<QString> codes, int32_t sortField, int32_t sortDirection, ulong winId);
    void multistockviewShow(
        Viroz::MultiStocksType type, QList<Viroz::RDQuoteSortDescModel> rows, int row);
    void selectStock(Viroz::RDQuoteSortDescModel row);
    // A row clicked, the row already chosen included (which selectStock leaves out).
    void stockClicked(Viroz::RDQuoteSortDescModel row);
    // A row opened (double click, Return): all shown rows and the row's index.
    void doubleStock(QList<Viroz::RDQuoteSortDescModel> rows, int row);
    void switchGroup(bool hasData);

public slots:
    void getSourceData(ulong winId, QString result);
    void onButtonToggled(QAbstractButton *btn, bool checked);
    void onButtonCustomMenu(const QPoint &pos);
    void onDeleteGroupSlot();
    void onRenameGroupSlot();
    void onRefreshStock();
    void onAddMyStockGroup();
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onSectionClicked(int section);
    void onMenuLoaded(const QModelIndex &index);
    void onModifyMyStock();
    void onDeleteMyStockFromGroup();
    void onGroupsTriggered(QAction *action);
    void onUpMyStock();
    void onDownMyStock();
    void onMultiStocks();
    void onDoubleClicked(const QModelIndex &index);
    void onResetSort();
    void onUplimit(QAction *action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Asks for the rows of codes, which become the list's subscription.
    void askRows(const QStringList &codes, int sortField, int sortDirection);
    void subscribeShown();
    void _setHeadOffset();
    void _sortStock(int column, int order);
    void _initSelfSockBtn(const QList<GroupInfo> &groups);
    void _resetStockBtn(const QList<GroupInfo> &groups);
    void _addStockBtn(QPushButton *button, bool checked);
    void _renameStockGroup(QPushButton *button, const QString &name);
    void _resetStockInfo(const ProSecInfoList &list);
    QString _getGroupNameById(const QString &id) const;

    void handleWatchListEvent(QEvent *event);
    // The row menu of index, built afresh and shown at the global point at.
    void openRowMenu(const QModelIndex &index, const QPoint &at);
    // The menu key's row menu: the selected row's, beside that row; nothing without one.
    void openKeyboardMenu();
    // The table's keys beyond its own: Home and End, Insert and Delete on the current row. True
    // when the key was taken.
    bool tableKey(int key, const RDQuoteData *model, int row);
    void styleTable();
    void fitColumns();
    void paintResetButton();
    void ensureRefreshTimer();
    // The codes of the shown rows, in row order.
    QStringList shownCodes() const;
    // The codes of a group as stored: the whole list newest update first for "自选".
    QStringList codesOfGroup(const QString &groupId, bool newestFirst) const;
    // The rows of codes from the local list at once, each with the figures it had: an edit
    // shows without waiting for the server, whose reply then replaces them. inOrder: the
    // codes' order; otherwise the rows kept stay where they were and new ones follow.
    // chooseRow false leaves a list that has no current row without one: the reply's rows
    // choose it.
    void showLocalRows(const QStringList &codes, bool inOrder, bool chooseRow = true);
    void applyRows(const QList<RDQuoteSortDescModel> &rows, bool chooseRow = true);
    QStringList actionFields(const QAction *action) const;
    // A modal text input for a group name; false when cancelled.
    bool askGroupName(const QString &initial, QString *name);
    void sendEdit(class OptionalStockEvent *event);

    QWidget *m_pContainer = nullptr;
    bool m_bSkipRefresh = true;
    bool m_bApplyingReply = false;
    FrozenTable *m_pTable = nullptr;
    QWidget *m_pGroupBar = nullptr;
    CustomScrollArea *m_pGroupScrollArea = nullptr;
    QPushButton *m_pAddGroupButton = nullptr;
    QTimer *m_pRefreshTimer = nullptr;
    QButtonGroup *m_pGroupButtons = nullptr;
    QAbstractButton *m_pResetSortButton = nullptr;
    int m_nSortColumn = -1;
    int m_nSortOrder = 0;
    QImage m_descImage;
    QImage m_ascImage;
    bool m_bKeepRows = false;
    QString m_strSelectedCode;
    // The codes last asked for, held subscribed while the list shows.
    QStringList m_pushCodes;
    // The sort field and direction of the rows of m_pushCodes asked for while the list was
    // hidden, not yet sent.
    std::optional<QPair<int, int>> m_hiddenAsk;
    // Hidden since it was last shown: showing it asks for its rows again.
    bool m_hiddenSinceShown = false;
    // What one opening of the row menu built; released at the next opening.
    QList<QPointer<QObject>> m_menuObjects;
};

} // namespace Viroz
