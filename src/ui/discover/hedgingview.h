#pragma once

#include "domain/secinfo.h"
#include "network/margintradingrequest.h"
#include "ui/discover/restthreadkeeper.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QAbstractItemModel;
class QCheckBox;
class QFont;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace Viroz {

class HedgingChartView;
class InputControl;
class KeyboardItemDelegate;
class SearchList;
class SimpleStockListView;
class TipLabel;

// The margin-trading page (融资融券): the market overview (balances of both exchanges, Shanghai
// and Shenzhen, and the top balances of the main boards, SME board and ChiNext) and the figures
// of one security, chosen with a code search. Its data comes from the information service; the
// code search asks the source connection under the page's window id.
class HedgingView : public QWidget
{
    Q_OBJECT

public:
    enum Board { MainBoards, SmeBoard, ChiNextBoard };
    static constexpr int kBoards = 3;
    static constexpr int kFiguresLimit = 91;

    explicit HedgingView(QWidget *parent = nullptr);
    ~HedgingView() override;

    // 0 while the overview is shown, 1 while a security's figures are.
    int getCurrentSelectedPanelIndex() const { return m_panelIndex; }
    void loadMarginData();
    // A top list: 1 main boards, 2 SME board, 3 ChiNext. A request of type 1 starts the chain of
    // the three lists anew.
    void loadMarketTopData(int type);
    void loadStockMargin(const QString &code);
    void loadStockKlineMargin(const QString &code);
    // The search hits, in the pop-up's rows; only hits with a full code get a row.
    void setSecInfoList(const QList<SecInfo> &hits);
    void reloadStyle();

    QString currentCode() const { return m_currentCode; }
    QString currentName() const { return m_currentName; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QPushButton *totalButton() const { return m_totalButton; }
    QPushButton *stockButton() const { return m_stockButton; }
    QList<QCheckBox *> overviewCheckBoxes() const;
    QList<QCheckBox *> stockCheckBoxes() const;
    HedgingChartView *overviewChart(int index) const { return m_charts.at(std::size_t(index)); }
    SimpleStockListView *topTable(int board) const { return m_tables.at(std::size_t(board)); }
    QWidget *topTitleBar(int board) const { return m_titleBars.at(std::size_t(board)); }
    const QList<TradeMarketTopItem> &topList(int board) const
    {
        return m_topLists.at(std::size_t(board));
    }
    QWidget *totalPanel() const { return m_totalWidget; }
    QWidget *stockPanel() const { return m_stockWidget; }
    HedgingChartView *stockChart() const { return m_stockChart; }
    SimpleStockListView *figuresTable() const { return m_stockTable; }
    InputControl *searchBox() const { return m_searchBox; }
    SearchList *searchList() const { return m_searchList; }
    TipLabel *tipLabel() const { return m_tipLabel; }
    QPushButton *nameButton() const { return m_nameButton; }
    int requestsInFlight() const { return m_threads.running(); }

signals:
    void gotoQuotePanelByStockcode(QString code);

public slots:
    void totalClicked();
    void stockClicked();
    void rzrqChecked(int state);
    void resetCheckerStatus();
    void marginTrading(Viroz::MarginTradingAllRsp *rsp);
    // A top list of the given type.
    void tradeMarketTop(Viroz::TradeMarketTopRsp *rsp, int type);
    void doubleClickedStockList(int row);
    void clickRow(int row);
    void stockTrendMarginTrading(Viroz::StockTrendRsp *rsp);
    void stockKlineMarginTrading(Viroz::StockKlineRsp *rsp);
    void searchCodeChanged(const QString &text);
    void getSourceData(unsigned long winId, QString function);
    void searchSelectStock(int row);
    void focusOut();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _initTotalWidget();
    void _initStocksWidget();
    void layoutTotalWidget();
    void layoutStockWidget();
    void fillTopTable(int board);
    static void installModel(SimpleStockListView *table, QAbstractItemModel *model);
    static void fitTopColumns(SimpleStockListView *table);
    void setFiguresColumnWidths();
    void showTipWhenEmpty();
    QCheckBox *makeCheckBox(const QString &text, const QRect &geometry);
    void styleTable(SimpleStockListView *table);
    void styleButtons();
    ulong windowId() const;
    static QFont headerFont();

    QStackedWidget *m_stack = nullptr;
    QWidget *m_headerBar = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_updateNote = nullptr;
    QPushButton *m_totalButton = nullptr;
    QPushButton *m_stockButton = nullptr;
    QWidget *m_totalWidget = nullptr;
    QWidget *m_stockWidget = nullptr;
    QCheckBox *m_rzrqCheck = nullptr;
    QCheckBox *m_rzCheck = nullptr;
    QCheckBox *m_rqCheck = nullptr;
    QCheckBox *m_stockRzrqCheck = nullptr;
    QCheckBox *m_closeCheck = nullptr;
    std::array<HedgingChartView *, kBoards> m_charts {};
    std::array<QWidget *, kBoards> m_titleBars {};
    std::array<QLabel *, kBoards> m_titleLabels {};
    std::array<SimpleStockListView *, kBoards> m_tables {};
    std::array<QList<TradeMarketTopItem>, kBoards> m_topLists;
    QString m_currentCode = QStringLiteral("0101600000");
    QString m_currentName;
    int m_panelIndex = 0;

    HedgingChartView *m_stockChart = nullptr;
    SimpleStockListView *m_stockTable = nullptr;
    InputControl *m_searchBox = nullptr;
    SearchList *m_searchList = nullptr;
    QStandardItemModel *m_searchModel = nullptr;
    KeyboardItemDelegate *m_searchDelegate = nullptr;
    TipLabel *m_tipLabel = nullptr;
    QPushButton *m_nameButton = nullptr;
    QList<SecInfo> m_searchHits;

    // Each top-list chain, and each security's two requests, answer only while they are the
    // latest: a late reply for a security the user has left must not overwrite the new one.
    quint64 m_topVisit = 0;
    quint64 m_trendRequest = 0;
    quint64 m_klineRequest = 0;
    RestThreadKeeper m_threads { this };
};

} // namespace Viroz
