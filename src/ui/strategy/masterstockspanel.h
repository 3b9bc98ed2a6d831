#pragma once

// The strategy page: the stock pools of the server's stock-picking strategies. On the left the
// strategies as cards; right of them the summary of the strategy in use, a date choice and the
// pool's stocks with the strategy's own columns; on the right an intraday and a day chart of
// the selected pool stock. Today's pool stays current by quote refreshes and pushed quotes.

#include "domain/strategydetail.h"
#include "ui/strategy/stockopdata.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTimer;

namespace Viroz {

class ChartView;
class FrozenTable;
class MasterStrategyModel;
class MasterStrategyPaint;
class RDQuoteSortDescModel;
class RDQuoteportfiliRsp;
class SecQuote;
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
    using Clock = std::function<QDateTime()>;

    // clock gives China time; the default is the machine's clock.
    explicit MasterStocksPanel(PanelType type, QWidget *parent = nullptr, Clock clock = {});
    ~MasterStocksPanel() override;

    ulong windowId() const;
    void refresh();
    void quotePushed(const SecQuote &quote);

    // --- Read-only state, for the main window and tests ---------------------------------------
    StockOpListView *stockOpList() const { return m_pStockOpListView; }
    StockOpWidgetContainer *stockOpPage() const { return m_pStockOpPage; }
    FrozenTable *poolTable() const { return m_pStraStockTable; }
    MasterStrategyModel *poolModel() const { return m_pPoolModel; }
    QPushButton *dateButton() const { return m_pDateButton; }
    QCalendarWidget *calendar() const { return m_pCalendar; }
    QTimer *strategyTimer() const { return m_pStrategyTimer; }
    TipLabel *pickingTip() const { return m_pPickingTip; }
    const StockOpData &currentStrategy() const { return m_curStockOp; }
    QString selectedDate() const { return m_strSelectedDate; }
    // The codes this page holds with the subscribe manager.
    QStringList pushCodes() const { return m_pushCodes; }

signals:
    // The record lives only while the signal is delivered: receivers copy it.
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *row);

public slots:
    void getSourceData(ulong winId, QString function);
    void onRefreshStartegyTimeout();
    void onAntiShakeTimeout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void stockOpClicked();
    void showCalender();
    void on_calendar_clicked(const QDate &date);
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onStraStockScrollChanged(int value);
    void onStraStockDoubleClicked(const QModelIndex &index);
    void headerSectionClicked(int section);
    void onConnected();
    void onDisconnected();

private:
    QDateTime now() const;
    QDate today() const;
    bool todayChosen() const;
    void _initParentView();
    void _initStockOpView();
    void layoutStockOpPage();
    void selectItem(const QModelIndex &index);
    void _getStraList();
    void requestPoolDetail(int strategyId, int date);
    void _getStrategyStockByStraId(const StraPCDetailRsp &reply);
    void _updateStrategyStock(const RDQuoteportfiliRsp &reply);
    void _resizeStraTable();
    void _subscribeStrategyStock(bool subscribe);
    void _strategyStockQuotePushed(const SecQuote &quote);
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
    void putSortArrow(int section, int field, int order);
    void setPoolRowHeight(int normal, int bullSignal);
    void onStrategyList();
    void onPoolDetail();
    void onPoolQuotes();
    void onHistoryQuotes();
    void setPushCodes(const QStringList &codes);

    Clock m_clock;
    QStackedWidget *m_pStackWidget = nullptr;
    QWidget *m_pTabBar = nullptr;
    PanelType m_nPanelType = 1;
    QPushButton *m_pStockOpButton = nullptr;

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
};

} // namespace Viroz
