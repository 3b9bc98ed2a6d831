#pragma once

#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/secquote.h"
#include "model/ggttoptenitem.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

class CalendarWidget;
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Viroz {

class ChartView;
class FrozenTable;
class StockRanked;

// The lower half of the connect-flow page: the top-ten connect deals of one trading day for
// 沪股通 and 深股通 with the chart box of the chosen stock, or the holdings ranking. The
// connect-flow page asks for the days and deals and hands them in; the ranking's request this
// page sends itself, under the connect-flow page's window id.
class TenDealPage : public QWidget
{
    Q_OBJECT

public:
    using Comparator = bool (*)(const GgtTopTenItem &, const GgtTopTenItem &);

    // parent is the connect-flow page.
    explicit TenDealPage(QWidget *parent);
    ~TenDealPage() override;

    // Rebuilds the sheets of the tables, the title rules and the chart boxes, the ranking's too,
    // from the skin now in force.
    void reloadStyle();

    void setTopTenData(QMap<int, GgtTopTen> data);
    void setDateList(QList<QString> days);
    void setStockRankedData(QList<HSHKSortDesc> *rows);
    void updateStockRankedTable();

    FrozenTable *shanghaiTable() const { return m_shTable; }
    FrozenTable *shenzhenTable() const { return m_szTable; }
    ChartView *chartView() const { return m_chartView; }
    QPushButton *dateButton() const { return m_dateButton; }
    CalendarWidget *calendar() const { return m_calendar; }
    QPushButton *tenDealButton() const { return m_tenDealButton; }
    QPushButton *rankButton() const { return m_rankButton; }
    QWidget *currentButton() const { return m_currentButton; }
    QWidget *dealView() const { return m_dealView; }
    StockRanked *stockRanked() const { return m_stockRanked; }
    QStackedWidget *stack() const { return m_stack; }
    QLabel *titleRule() const { return m_titleRule; }
    QLabel *shanghaiTitle() const { return m_shTitle; }
    QLabel *shenzhenTitle() const { return m_szTitle; }
    QLabel *updateNote() const { return m_updateNote; }
    const QList<QLabel *> &titleColumnRules() const { return m_titleColumnRules; }

signals:
    void gotoQuotePanel(QString code);
    void updateTendealPage(QDate date);

public slots:
    void onBtnClicked();
    void showCalender();
    void onDateEditClicked(QDate currentDate);
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onDoubleClicked(const QModelIndex &current);
    void onSectionClicked(int section);
    void onMenuLoaded(const QModelIndex &index);
    void onModifyMyStock();
    void onGroupsTriggered(QAction *action);
    void updateStockRankedTable(SEC_HSHK_SORT_SET sortState);
    void toQuotePanel(QString sSecCode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The sort state of one table.
    struct SortState
    {
        int section = 5;
        int field = 7;
        int ascending = 0;
    };

    void _bindTableSortAndFields(
        int field, Comparator ascending, Comparator descending, const QString &title, int width);
    void _initTenDealStockPage();
    void styleChartBox();
    void _initMyStockSortPage();
    void _initDateEdit();
    FrozenTable *_createTable();
    void _setStockViewData(int key, FrozenTable *table);
    void _sortTable(FrozenTable *table, int field, int section, int ascending);
    void _resizeSHRowHeight();
    void _resizeSZRowHeight();
    void _resizeRowHeight(FrozenTable *table);
    // Places the tabs, titles, tables and chart box at the page's size.
    void layOut();
    void _showInChart(const GgtTopTenItem &row);
    SortState &_sortState(FrozenTable *table);
    // The table whose header, selection or menu request sent a signal; null for any other.
    FrozenTable *_tableOf(const QObject *sender) const;

    QStackedWidget *m_stack = nullptr;
    QPushButton *m_tenDealButton = nullptr;
    QPushButton *m_rankButton = nullptr;
    QWidget *m_currentButton = nullptr;
    QWidget *m_dealView = nullptr;
    StockRanked *m_stockRanked = nullptr;
    FrozenTable *m_shTable = nullptr;
    FrozenTable *m_szTable = nullptr;
    QLabel *m_shTitle = nullptr;
    QLabel *m_szTitle = nullptr;
    QLabel *m_updateNote = nullptr;
    QLabel *m_titleRule = nullptr;
    QList<QLabel *> m_titleColumnRules;
    ChartView *m_chartView = nullptr;
    QPushButton *m_dateButton = nullptr;
    CalendarWidget *m_calendar = nullptr;
    int m_width = 0;
    int m_height = 0;
    QMap<int, GgtTopTen> m_topTenData;
    SortState m_shSort;
    SortState m_szSort;
    QImage m_upImage;
    QImage m_downImage;
    QMap<int, QList<Comparator>> m_sortFunctions;
    QList<int> m_fields;
    QList<int> m_columnWidths;
    QStringList m_titles;
    QString m_titleStyle;
    int m_calendarMonths = 3;
    int m_rowHeight = 28;
};

} // namespace Viroz
