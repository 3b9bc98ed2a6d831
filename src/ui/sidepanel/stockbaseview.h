#pragma once

// The quote side panel beside the chart of the stock detail page. It shows one security at a
// time: for a stock or fund the order book, quote grid, limit seal data and latest trades (or the
// chip distribution of the chart's selected bar); for an index its quote grid with the 盘口 and
// 资金 panes; for a plate its quote grid, capital flow and stocks; for a bond its quote grid.
// The detail page drives it with setStockBaseData, setQuote, quotePushed and the chart's bars
// and cursor; the panel asks the servers for the rest under its own window id.

#include "core/seccodemodel.h"
#include "domain/quotesortdesc.h"
#include "domain/secquote.h"
#include "domain/tick.h"
#include "model/index/antedistribution.h"
#include "model/klinedescmodel.h"
#include "model/rdquotesortdescmodel.h"
#include "ui/sidepanel/stockpanemodel.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;

namespace Viroz {

namespace SidePanelFormat {
struct IndexGridColumns;
}

class ChangeStatView;
class EarnEffectView;
class MoneyFlow;
class PlateChangeStatView;
class QPushButtonText;
class RealTimeUplimitDataRsp;
class SimpleItemModel;
class SimpleStockListItemDelegate;
class SimpleStockListView;

// What the lower part of the stock pane shows: the order book (盘口) or the chip distribution
// (筹码).
enum StockBaseTickType { StockBaseTickPankou = 0, StockBaseTickChouma = 1 };

class StockBaseView : public QWidget
{
    Q_OBJECT

public:
    explicit StockBaseView(QWidget *parent = nullptr);
    ~StockBaseView() override;

    // --- Driven by the stock detail page ------------------------------------------------------
    // Shows the security of the row: its kind's buttons and panes, and asks for its trades and
    // pane data.
    void setStockBaseData(RDQuoteSortDescModel row);
    // A snapshot of the shown security.
    void setQuote(SecQuote quote);
    // A pushed quote of any code; only the shown code's is taken.
    void quotePushed(SecQuote quote);
    // Asks the main window to open the tick window for the shown security.
    void showTickView();
    void reloadStyle();
    void setNeedsDisplay();
    void setNeedsDisplay(const QRect &rect);

    // The chart's bars, selected bar, cursor price and candle-pane height for the chip pane.
    void setKlineDesc(QVector<KlineDescModel> bars, float topPrice, float bottomPrice, int gridRows,
        double gridRowHeight);
    void setSelectedKlineIndex(
        int index, float topPrice, float bottomPrice, int gridRows, double gridRowHeight);
    void setCursorPrice(float price);
    void setCandleViewHeight(float height);
    void setChoumaViewVisible(bool visible);
    void setTickType(StockBaseTickType type);

    // Insert (false) adds the shown security to the watch list, Delete (true) removes it.
    void modifyMyStock(bool remove);

    // --- Requests (each under the panel's own id unless another is given) ---------------------
    void requestTick(const QString &code);
    void requestPlateCodeList(const QString &code);
    void requestPlateQR(const QString &code, ulong winId);
    void requestRankingList(int field, int direction, int set, int count, ulong winId);
    void requestQuoteIndexStockList(int field, int direction, ulong winId);
    void requestSHZHCapitalFlow();
    void requestIndexLimitInfo();
    // The shown plate's or index's own list row, whose capital flows the 资金流向 bars show: the
    // row the panel was opened with may carry none (a code-search pick).
    void requestOwnRow();

    // --- State, read by the detail page and tests ---------------------------------------------
    ulong windowId() const;
    int kind() const { return m_secCode.type; }
    const RDQuoteSortDescModel &shownRow() const { return m_row; }
    const SecQuote &currentQuote() const { return m_quote; }
    const QList<TickDesc> &tickList() const { return m_ticks; }
    int tickType() const { return m_tickType; }
    bool limitHighlight() const { return m_limitHighlight; }
    bool inWatchList() const { return m_inWatchList; }
    QString limitThemeText() const { return m_limitThemeText; }
    QString limitBoardTurnover() const { return m_limitBoardTurnover; }
    int orderBookHoverRow() const { return m_bookHoverRow; }
    int tickHoverRow() const { return m_tickHoverRow; }
    int visibleTickRows() const { return m_visibleTickRows; }
    // The stock pane's rows at the panel's height.
    const SidePanelFormat::StockPaneRows &stockPaneRows() const { return m_rows; }
    int tickScrollOffset() const { return m_tickOffset; }
    int tickDisplayMode() const { return m_tickDisplayMode; }
    int selectedIndexPane() const { return m_selectedIndexPane; }
    bool refreshTimerActive() const;
    // The panes' refresh of an index or a plate, made on the first of them.
    QTimer *refreshTimer() const { return m_refreshTimer; }
    const AnteDistribution &chipDistribution() const { return m_chouma; }
    // The stock pane's texts as the next paint draws them.
    const StockPaneTexts &stockTexts() const;

    QPushButton *watchListButton() const { return m_watchListButton; }
    QPushButtonText *pankouButton() const { return m_pankouButton; }
    QPushButtonText *choumaButton() const { return m_choumaButton; }
    QCheckBox *limitCheckBox() const { return m_limitCheckBox; }
    QMenu *tickMenu() const { return m_tickMenu; }
    QPushButtonText *indexPankouButton() const { return m_indexPankouButton; }
    QPushButtonText *indexFundButton() const { return m_indexFundButton; }
    QScrollArea *pankouPane() const { return m_pankouPane; }
    QScrollArea *fundPane() const { return m_fundPane; }
    SimpleStockListView *plateStockTable() const { return m_plateStockTable; }
    MoneyFlow *plateFlowView() const { return m_plateFlowView; }
    // The four tables of the 盘口 pane: rising plates, falling plates, fast and slow stocks.
    SimpleStockListView *indexTable(int which) const;
    EarnEffectView *earnEffectView() const { return m_earnEffectView; }
    PlateChangeStatView *riseFallView() const { return m_riseFallView; }
    ChangeStatView *limitCompareView() const { return m_limitCompareView; }
    ChangeStatView *connectFlowView() const { return m_connectFlowView; }
    MoneyFlow *fundFlowView() const { return m_fundFlowView; }

signals:
    void tickviewShow(Viroz::SecQuote quote, float fPrevClose);
    // The row lives only while the signal is delivered.
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *desc);

public slots:
    void getQuoteData(ulong winId, QString result);
    void getSourceData(ulong winId, QString result);
    void addOrDelStock();
    void priceClick();
    void clickRow(int row);
    void doubleClicked(int row);
    void selectIndexPanel();
    void timerFired();
    void onUplimit(int state);
    void onSwitchTickDisplay(QAction *action);
    void onGetRealTimeUplimit(Viroz::RealTimeUplimitDataRsp *reply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The panes' refresh runs while the panel is shown, whoever shows or hides it.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void takeOwnRow(const QVector<RDQuoteSortDesc> &rows);

    // The four tables of the 盘口 pane, then the plate's stock table.
    enum PaneTable { RisingPlates, FallingPlates, FastStocks, SlowStocks, PlateStocks };
    static constexpr int IndexTableCount = 4;

    // Frame (stockbaseview.cpp).
    // An index's and a plate's panes are asked for again every minute while shown.
    bool refreshesPanes() const;
    void _initRefreshTimer();
    void stopTimer();
    void updateWatchListIcon();
    void updateCheckBox();
    void styleSwitchButtons();
    bool stockPaneShown() const;
    void hoverMoved(int y);
    void invalidateBookRow(int row);
    void invalidateTickRow(int row);

    // Requests and replies (stockbaseviewrequests.cpp).
    void _getRealTimeUplimitData(const QString &code);
    void sendTickRequest(const QString &code);
    // Asks for the trades that pushes brought while the trade list was not shown, once it is.
    void refreshStaleTicks();
    void rebuildTable(int which, const QVector<RDQuoteSortDesc> &wire);
    // The table's model, header and delegate, built afresh from its rows in the current skin.
    void fillTable(int which);
    void restylePanes();
    void takePriceTick(ulong winId, const QString &function);
    // Asks for the price ladder while the stock trades at its limit, one request at a time.
    void requestLimitLadder();
    // Asks once per security for its limit-up theme when its snapshot, or the push that brings
    // it there, stands at the limit-up price: the row it was opened with may carry no price (a
    // code-search pick), and after the close no push follows to bring one.
    void requestLimitTheme();

    // Panes (stockbaseviewpanes.cpp).
    void _initPlateStockInfo(const RDQuoteSortDescModel &row);
    void _initIndexPane();
    void setUpTable(SimpleStockListView *table, bool indexTable);
    // The column widths of a pane's table.
    void placeColumns(SimpleStockListView *table, bool plates) const;
    // The 盘口 pane and its four lists at the panel's size.
    void placePankouPane();
    // The 资金 pane and its five views at the panel's size.
    void placeFundPane();
    SimpleStockListView *paneTable(int which) const;
    void layoutPanes();
    void hideIndexWidgets();
    void hidePlateWidgets();

    // Painting (stockbaseviewpaint.cpp).
    void _drawStock(QPainter *painter);
    void drawBuyOrSell(QPainter *painter);
    void drawStockDetail(QPainter *painter, int top);
    void drawTicker(QPainter *painter, int top);
    void readTick(QPainter *painter, int baseline, const TickRowTexts &row);
    void _drawIndex(QPainter *painter);
    void drawIndexDetail(
        QPainter *painter, int top, const SidePanelFormat::IndexGridColumns &columns);
    void _drawChouma(QPainter *painter);
    bool dirty(int top, int bottom) const;
    void markTextsDirty();
    const StockPaneTexts &texts() const;
    StockPaneInput paneInput() const;

    // Tick menu (stockbaseviewpaint.cpp).
    void _initMenu();
    void _showMenu();

    // Chip pane and watch list (stockbaseviewchouma.cpp).
    void calculateChouma();
    void changeWatchList(bool remove);

    AnteDistribution m_chouma;
    RDQuoteSortDescModel m_row;
    SecQuote m_quote;
    SecCodeModel m_secCode;
    QList<TickDesc> m_ticks;
    QVector<KlineDescModel> m_bars;
    QList<RDQuoteSortDescModel> m_plateStockRows;
    std::array<QList<RDQuoteSortDescModel>, IndexTableCount> m_indexRows;
    bool m_inWatchList = false;
    int m_bookHoverRow = -1;
    int m_tickHoverRow = -1;
    int m_visibleTickRows = 0;
    SidePanelFormat::StockPaneRows m_rows;
    int m_selectedBar = -1;
    float m_cursorPrice = 0;
    bool m_hasCursorPrice = false;
    float m_candleTop = 0;
    float m_candleBottom = 0;
    int m_gridRows = 0;
    double m_gridRowHeight = 0;
    float m_candleHeight = 0;
    int m_tickType = StockBaseTickPankou;
    QPushButtonText *m_pankouButton = nullptr;
    QPushButtonText *m_choumaButton = nullptr;
    QCheckBox *m_limitCheckBox = nullptr;
    bool m_limitHighlight = false;
    QString m_limitBoardTurnover;
    MoneyFlow *m_plateFlowView = nullptr;
    SimpleStockListView *m_plateStockTable = nullptr;
    QScrollArea *m_pankouPane = nullptr;
    QWidget *m_pankouContent = nullptr;
    std::array<SimpleStockListView *, IndexTableCount> m_indexTables {};
    QScrollArea *m_fundPane = nullptr;
    QWidget *m_fundContent = nullptr;
    EarnEffectView *m_earnEffectView = nullptr;
    PlateChangeStatView *m_riseFallView = nullptr;
    ChangeStatView *m_limitCompareView = nullptr;
    ChangeStatView *m_connectFlowView = nullptr;
    MoneyFlow *m_fundFlowView = nullptr;
    QString m_limitThemeText;
    bool m_limitDataRequested = false;
    QPushButtonText *m_indexPankouButton = nullptr;
    QPushButtonText *m_indexFundButton = nullptr;
    int m_selectedIndexPane = 0;
    int m_tickOffset = 0;
    QPushButton *m_watchListButton = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QMenu *m_tickMenu = nullptr;
    int m_tickDisplayMode = 0;

    // Replies of the tick request are awaited one at a time; pushes meanwhile ask once more.
    bool m_tickConnected = false;
    bool m_tickInFlight = false;
    bool m_tickWanted = false;
    // Pushes came while no trade list was shown: the order book asks for the trades on its return.
    bool m_ticksStale = false;
    QElapsedTimer m_tickSent;
    // The same for the price ladder that gives the turnover at the limit.
    bool m_ladderInFlight = false;
    bool m_ladderWanted = false;
    QElapsedTimer m_ladderSent;
    // The paint event's region, so that the painters skip rows it does not touch.
    QRegion m_dirtyRegion;
    mutable StockPaneModel m_model;
    mutable SidePanelPalette m_palette;
    mutable bool m_textsDirty = true;
};

} // namespace Viroz
