#pragma once

// The strategy page, in two tabs. 综合全景: the market analysis and a day chart above the
// strongest plates and the stocks of the chosen plate. 个股机会: the stock pools of the server's
// stock-picking strategies; on the left the strategies as cards; right of them the summary of
// the strategy in use, a date choice and the pool's stocks with the strategy's own columns; on
// the right an intraday and a day chart of the selected pool stock. Shown tables stay current
// by quote refreshes and pushed quotes.

#include "domain/strategydetail.h"
#include "ui/strategy/stockopdata.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class QAction;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTimer;

namespace Viroz {

class ChartView;
class FrozenTable;
class IndexAnalystView;
class MasterAdvisorWindow;
class MasterStrategyModel;
class MasterStrategyPaint;
class RDQuotePlateSortModel;
class RDQuoteSortDescModel;
class RDQuoteportfiliRsp;
class SecQuote;
class SimpleStockModel;
class SimpleStockTable;
class StockOpDelegate;
class StockOpListView;
class StockOpWidgetContainer;
class StraPCDetailRsp;
class TipLabel;

class MasterStocksPanel : public QWidget
{
    Q_OBJECT

public:
    using PanelType = int;

    explicit MasterStocksPanel(PanelType type, QWidget *parent = nullptr);

    // After a skin switch: the frame, tabs, tables and chart grounds take the new skin's colours.
    void reloadStyle();
    ~MasterStocksPanel() override;

    ulong windowId() const;
    void refresh();
    void quotePushed(const SecQuote &quote);

    // --- Read-only state, for the main window and tests ---------------------------------------
    QPushButton *landscapeButton() const { return m_pLandscapeButton; }
    QPushButton *stockOpButton() const { return m_pStockOpButton; }
    QWidget *landscapePage() const { return m_pLandscapePage; }
    IndexAnalystView *indexAnalystView() const { return m_pIndexAnalystView; }
    ChartView *landscapeChart() const { return m_pChartView; }
    FrozenTable *plateTable() const { return m_pPlateTable; }
    SimpleStockModel *plateModel() const { return m_pPlateModel; }
    FrozenTable *plateStockTable() const { return m_pPlateStockTable; }
    RDQuotePlateSortModel *plateStockModel() const { return m_pPlateStockModel; }
    QTimer *landscapeTimer() const { return m_pLandscapeTimer; }
    bool landscapeCurrent() const;
    StockOpListView *stockOpList() const { return m_pStockOpListView; }
    StockOpWidgetContainer *stockOpPage() const { return m_pStockOpPage; }
    FrozenTable *poolTable() const { return m_pStraStockTable; }
    MasterStrategyModel *poolModel() const { return m_pPoolModel; }
    ChartView *poolTrendChart() const { return m_pStraTrendChart; }
    ChartView *poolKlineChart() const { return m_pStraKlineChart; }
    QPushButton *dateButton() const { return m_pDateButton; }
    QCalendarWidget *calendar() const { return m_pCalendar; }
    QTimer *strategyTimer() const { return m_pStrategyTimer; }
    TipLabel *pickingTip() const { return m_pPickingTip; }
    const StockOpData &currentStrategy() const { return m_curStockOp; }
    QString selectedDate() const { return m_strSelectedDate; }
    // The codes this page holds with the subscribe manager.
    QStringList pushCodes() const { return m_pushCodes; }
    QStringList platePushCodes() const { return m_platePushCodes; }
    QStringList plateStockPushCodes() const { return m_plateStockPushCodes; }

signals:
    // The record lives only while the signal is delivered: receivers copy it.
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *row);
    void gotoQuotePanelByStockcode(const QString &code);

public slots:
    void getSourceData(ulong winId, QString function);
    void onRefreshStartegyTimeout();
    void onAntiShakeTimeout();
    void onTimeout();
    void landscapeClicked();
    void stockOpClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void showCalender();
    void on_calendar_clicked(const QDate &date);
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onStraStockScrollChanged(int value);
    void onStraStockDoubleClicked(const QModelIndex &index);
    void headerSectionClicked(int section);
    void onConnected();
    void onDisconnected();
    void onPlateStockDoubleClicked(const QModelIndex &index);
    void onMenuRequest(const QModelIndex &index);
    void onModifyMyStock();
    void onGroupsTriggered(QAction *action);

private:
    // Which table the last "getPCQuotePortfiliSort" request serves.
    enum class QuoteTarget { None, PlateStocks, Pool };

    // --- 综合全景 (masterlandscapetab.cpp) ----------------------------------------------------
    void _initLandscapeView();
    void _initLandList();
    void _initStockList();
    void styleScrollBars(FrozenTable *table, bool longHandle);
    void styleStockOpList();
    void styleLandscapeTable(FrozenTable *table, bool longHandle);
    void layoutLandscapePage();
    // Keeps the live badge off the tables' prices.
    void placeLiveBadge();
    void _setPlateHeaderStyle();
    void _setPlateStockHeaderStyle();
    void _getPlateStock();
    void requestPlateStocks(const QString &plateCode);
    void requestPlates();
    int plateStockSortField() const;
    int plateStockSortDirection() const;
    QString plateCode(int row) const;
    void _subscibePlate(bool subscribe);
    void _subscribePlateStock(bool subscribe);
    void _updatePlateStock(const RDQuoteportfiliRsp &reply);
    // The plate stocks in the order of the arrow over their table.
    void keepPlateStockOrder();
    void _refreshPlateStockOnTimeout();
    void showPlateSortArrow(int column, Qt::SortOrder order);
    void _leftTableSort(int column, Qt::SortOrder order);
    void _rightTableSort(int column, Qt::SortOrder order);
    void plateHeaderClicked(int section);
    void plateStockHeaderClicked(int section);
    void _plateQuotePushed(const SecQuote &quote);
    void _plateStockQuotePushed(const SecQuote &quote);
    void setChartView(int row, const QAbstractItemModel *model);
    void plateRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void plateStockRowChanged(const QModelIndex &current);
    void bindSelectedPlate();
    void bindSelectedPlateStock();
    void onPlateList(bool pro);
    void onPlateStockList();
    // The market-analysis box's index tiles, on a return to the tab.
    void refreshIndexTiles();
    void onMarketAnalysis();
    void setTabStyles(bool landscape);
    // The code and name of a row of any of the page's stock tables.
    bool rowIdentity(const QAbstractItemModel *model, int row, QString *code, QString *name) const;

    QDateTime now() const;
    QDate today() const;
    bool todayChosen() const;
    void _initParentView();
    void _initStockOpView();
    void layoutStockOpPage();
    void selectItem(const QModelIndex &index);
    void _getStraList();
    void requestPoolDetail(int strategyId, int date);
    void showFirstPoolColumns();
    void _getStrategyStockByStraId(const StraPCDetailRsp &reply);
    void _updateStrategyStock(const RDQuoteportfiliRsp &reply);
    void _resizeStraTable();
    void _subscribeStrategyStock(bool subscribe);
    void _strategyStockQuotePushed(const SecQuote &quote);
    // The quotes of today's pool in view, as the timer refreshes them.
    void requestPoolQuotes();
    void _strategySelectListError();
    void _strategyPCDetailError();
    void _pCQuotePortfiliSortError();
    void _getHisQuoteError();
    void _setStockDetailBaseField();
    void _setStockDetailExtraFeild();
    void _setStraStockHeaderStyle();
    void _strategySort();
    void _stockDetailTableSort(int section);
    void _bindSelectedCode();
    // The pool's row in the two chart boxes, unless they show its stock already.
    void showPoolRow(int row);
    void putSortArrow(int section, int field, int order);
    // The width a pool column's title needs, whatever the column's width now; widens the column
    // to it.
    int poolTitleRoom(int column) const;
    void widenToTitle(int column);
    // The 牛信号 pool and pools that rate their stocks get the tall rows.
    void setPoolRowHeight();
    void onStrategyList();
    void onPoolDetail();
    void onPoolQuotes();
    void onHistoryQuotes();
    void setPushCodes(const QStringList &codes);

    QStackedWidget *m_pStackWidget = nullptr;
    QWidget *m_pTabBar = nullptr;
    PanelType m_nPanelType = 1;
    QPushButton *m_pLandscapeButton = nullptr;
    QPushButton *m_pStockOpButton = nullptr;

    QWidget *m_pLandscapePage = nullptr;
    QLabel *m_pPlateTitleLabel = nullptr;
    IndexAnalystView *m_pIndexAnalystView = nullptr;
    ChartView *m_pChartView = nullptr;
    FrozenTable *m_pPlateTable = nullptr;
    SimpleStockModel *m_pPlateModel = nullptr;
    FrozenTable *m_pPlateStockTable = nullptr;
    RDQuotePlateSortModel *m_pPlateStockModel = nullptr;
    QTimer *m_pLandscapeTimer = nullptr;
    MasterAdvisorWindow *m_pAdvisorWindow = nullptr;
    QModelIndex m_curPlateIndex;
    QString m_strPlateCode;
    QString m_strPlateStockCode;
    QStringList m_platePushCodes;
    QStringList m_plateStockPushCodes;
    bool m_bRequestPlateStock = true;
    QuoteTarget m_quoteTarget = QuoteTarget::None;

    StockOpWidgetContainer *m_pStockOpPage = nullptr;
    StockOpListView *m_pStockOpListView = nullptr;
    QStandardItemModel *m_pStockOpModel = nullptr;
    StockOpDelegate *m_pStockOpDelegate = nullptr;
    QPushButton *m_pDateButton = nullptr;
    QCalendarWidget *m_pCalendar = nullptr;
    FrozenTable *m_pStraStockTable = nullptr;
    MasterStrategyModel *m_pPoolModel = nullptr;
    MasterStrategyPaint *m_pPoolPaint = nullptr;
    QWidget *m_pRightContainer = nullptr;
    ChartView *m_pStraTrendChart = nullptr;
    ChartView *m_pStraKlineChart = nullptr;
    TipLabel *m_pPickingTip = nullptr;
    QTimer *m_pStrategyTimer = nullptr;
    QTimer *m_pAntiShakeTimer = nullptr;

    QImage m_imgUp;
    QImage m_imgDown;
    QImage m_imgTipQuery;

    StockOpData m_curStockOp;
    QString m_strSelectedDate;
    QString m_strStraStockCode;
    QList<StraStockData> m_extraStockData;
    QList<FieldAttr> m_extraFields;
    QStringList m_pushCodes;
    int m_nLastStockOpRow = -1;
    int m_nDetailStrategyId = -1;
    int m_nQuoteStrategyId = -1;
    qint64 m_nStrategyTicks = 0;
    int m_nScrollCount = 0;
    bool m_bTodayShown = true;
    bool m_bTodayClicked = false;
    bool m_bListReloading = false;
    bool m_bPoolSelectFirst = false;
    bool m_bShown = false;
    // Shown before: a return asks at once for what the tab in view shows.
    bool m_bShownBefore = false;
    // The connection came back while the page was hidden on the 个股机会 tab.
    bool m_bAskPoolOnShow = false;
};

} // namespace Viroz
