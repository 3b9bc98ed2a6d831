#pragma once

#include "domain/hshkholding.h"
#include "domain/secquote.h"
#include "model/hshksortdescmodel.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace Viroz {

class ChartView;
class FrozenTable;
class HelpButton;
class StocksRankedModel;

// The northbound holdings ranking ("个股排名") of one connect set: 23 columns sorted on the
// client by the sort column, the chart box of the chosen stock, and live quotes for the rows in
// view during the trading windows. Its host asks the server for the rows.
class StockRanked : public QWidget
{
    Q_OBJECT

public:
    using Comparator = bool (*)(const HSHKSortDescModel &, const HSHKSortDescModel &);

    struct Column
    {
        QString title;
        int field;
        int width;
        Comparator ascending;
        Comparator descending;
    };
    // The columns in view order.
    static const QVector<Column> &columns();
    // Sorts in place with the ascending comparator of pair for direction 1, else the last one;
    // rows that compare equal keep their order. buffer is the sort's room, kept between sorts.
    static void sortRows(QVector<HSHKSortDescModel> &rows, const QList<Comparator> &pair,
        int direction, std::vector<HSHKSortDescModel> &buffer);

    // parent is the host, which also carries the help tip.
    explicit StockRanked(QWidget *parent);
    ~StockRanked() override;
    // Rebuilds the sheets of the table, the chart box and the help tip from the skin now in
    // force.
    void reloadStyle();

    void setHSHKSortDesc(QList<HSHKSortDesc> *rows);
    void quotePushed(SecQuote quote);
    int getSortState() const { return m_sortState; }
    int getSortColumen() const;
    int sortDirection() const { return m_sortDirection; }
    int sortColumn() const { return m_sortColumn; }
    int _getPageCount() const;

    FrozenTable *table() const { return m_table; }
    StocksRankedModel *model() const { return m_model; }
    ChartView *chartView() const { return m_chartView; }
    HelpButton *helpButton() const { return m_helpButton; }
    QLabel *helpTip() const { return m_helpTip; }
    // 沪股通, 深股通, 陆股通.
    const QList<QPushButton *> &setButtons() const { return m_setButtons; }
    QPushButton *selectedButton() const { return m_selectedButton; }
    const QStringList &subscribedCodes() const { return m_subscribedCodes; }

signals:
    void updateTableData(SEC_HSHK_SORT_SET sortState);
    void gotoQuotePanel(QString code);

public slots:
    void onPushBtnClicked();
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onDoubleClicked(const QModelIndex &index);
    void onSectionClicked(int selected);
    void onEnterInfoBtn(bool value);
    void onVBarValueChanged(int value);
    void onMenuLoaded(const QModelIndex &index);
    void onModifyMyStock();
    void onGroupsTriggered(QAction *action);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Hidden, the ranking holds no codes with the subscribe manager; shown, it subscribes the
    // rows in view again.
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *_createButton(const QString &text);
    void _bindTableSortAndFields(
        int field, Comparator ascending, Comparator descending, const QString &title, int width);
    void _initTable();
    void _initChartView();
    void styleParts();
    void _sortTable(FrozenTable *table, int field, int column, int direction);
    void _putArrow(int column, int direction);
    void _resetQuote(int value);
    void _showInChart(int row);
    // The first row in view and how many rows are in view, for a scroll value.
    QPair<int, int> _rowsInView(int value) const;

    QList<QPushButton *> m_setButtons;
    QPushButton *m_selectedButton = nullptr;
    HelpButton *m_helpButton = nullptr;
    QLabel *m_helpTip = nullptr;
    FrozenTable *m_table = nullptr;
    StocksRankedModel *m_model = nullptr;
    ChartView *m_chartView = nullptr;
    QList<int> m_fields;
    QList<int> m_widths;
    QStringList m_titles;
    QMap<int, QList<Comparator>> m_sortFunctions;
    // The room of every header-click sort of the rows.
    std::vector<HSHKSortDescModel> m_sortBuffer;
    int m_sortColumn = 6;
    int m_sortState = E_HSHK_SORT_ALL;
    int m_sortDirection = 0;
    QImage m_upImage;
    QImage m_downImage;
    QStringList m_subscribedCodes;
    bool m_firstReply = true;
    bool m_resubscribe = true;
    int m_defaultSortField = 6;
    int m_rowHeight = 28;
};

} // namespace Viroz
