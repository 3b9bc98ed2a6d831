#pragma once

#include "domain/unusualrecord.h"
#include "model/rdquotesortdescmodel.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTimer;

namespace Viroz {

class MarketQuotationRsp;
class QueryRollNewsRsp;
class QueryRollNewsThread;
class RollNewsView;
class SecQuote;
class SimpleStockListView;
class StockListView;
class TranscationView;
class TrendView;

// The kind of a home tile.
enum PortletPanelType : qint32 {
    PortletShanghaiBar = 1,
    PortletShenzhenBar = 2,
    PortletOther = 3, // the linked window
    PortletPlate = 4,
    PortletIndex1List = 5, // gain and five-minute speed rankings
    PortletIndex2List = 6, // capital inflow and outflow rankings
    PortletInfoList = 7, // rolling news and unusual movements
};

// One tile of the home page: a 24-pixel title bar (index, plate or information buttons, two
// ranking combo boxes or a caption) over a body that the kind decides: an intraday chart, the
// plate ranking, two ranking lists side by side, or the news and unusual-movement lists. The
// tile requests its data under its own window id (its child lists under theirs) and takes its
// own replies.
class PortletContainer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTitleHeight = 24;
    static constexpr int kNoticeHeight = 28;
    static constexpr int kRankingRequestDelayMs = 500;
    static constexpr int kNewsPageSize = 30;
    static constexpr int kUnusualPageSize = 200;

    explicit PortletContainer(QWidget *parent = nullptr);
    ~PortletContainer() override;

    // Builds the kind; called once, right after construction.
    void setTrendPanelType(PortletPanelType type);
    void setPanelVisibileState(bool visible);
    // Rebuilds the style sheets from the skin now in force.
    void reloadStyle();

    ulong windowId() const;
    QString getStockCode() const { return stockCode; }
    // Shows row in the chart, asking for its minutes and its snapshot; snapshotComing: a
    // subscription asked for the snapshot already, and it comes through quotePushed.
    void setStockInfo(const RDQuoteSortDescModel &row, bool snapshotComing = false);
    // Shows row in the chart with what the row carries, asking for nothing: for a page out of
    // sight, which asks with refreshTrendData() once shown.
    void holdStockInfo(const RDQuoteSortDescModel &row);
    // A subscription asked for the snapshot of the chart's code: it comes through quotePushed,
    // and the figures asked for last come without a snapshot request of their own.
    void expectSnapshot(const QString &code);
    void getQuote(const QString &code);
    void getQuoteSortDesc(const QString &code);
    void getTrendData(const QString &code);
    void refreshTrendData();
    void getQuoteportfili(
        const QList<QString> &codes, int sortField, int sortDirection, ulong winId);
    void requestRankingList(int field, int direction, int set, int count, ulong winId);
    // A quote of the chart's code: pushed, or (pushed false) a subscription's snapshot.
    void quotePushed(const SecQuote &quote, bool pushed = true);
    void _initInfoRequest();
    void _initMarketQuotationRequest();

    // The lists of kinds 5 and 6, left and right; null for other kinds.
    SimpleStockListView *leftList() const;
    SimpleStockListView *rightList() const;
    QComboBox *leftCombo() const;
    QComboBox *rightCombo() const;
    QList<QPushButton *> titleButtons() const;
    QCheckBox *importantCheckBox() const;
    QLabel *noticeLabel() const;
    TranscationView *_getTranscationView();
    QTimer *rankingTimer() const { return requestTimer; }

    bool replaceRollNews = true;
    QWidget *indexBar = nullptr;
    QWidget *noticeBar = nullptr;
    TrendView *trendView = nullptr;
    StockListView *plateListView = nullptr;
    RollNewsView *rollNewsView = nullptr;
    TranscationView *transcationView = nullptr;
    QStackedWidget *infoStack = nullptr;
    SimpleStockListView *gainListView = nullptr;
    SimpleStockListView *speedListView = nullptr;
    SimpleStockListView *inflowListView = nullptr;
    SimpleStockListView *outflowListView = nullptr;
    QList<RDQuoteSortDescModel> leftStockList;
    QList<RDQuoteSortDescModel> rightStockList;
    QString stockCode;
    PortletPanelType panelType = PortletPanelType(0);
    qint32 infoType = 0;
    qint32 leftSelectedRow = -1;
    qint32 rightSelectedRow = -1;
    // The stocks of those rows: a refill highlights them wherever the new ranking puts them.
    QString leftSelectedCode;
    QString rightSelectedCode;
    qint32 unusualPageLoading = 0;
    QueryRollNewsThread *rollNewsThread = nullptr;
    QueryRollNewsThread *rollNewsNextThread = nullptr;
    bool onlyImportant = false;
    QTimer *requestTimer = nullptr;
    QScrollBar *transcationScrollBar = nullptr;

signals:
    void stockRowSelected(Viroz::RDQuoteSortDescModel row);
    void stockRowDoubleClicked(Viroz::RDQuoteSortDescModel *row);
    void stockRowDoubleClicked(QList<Viroz::RDQuoteSortDescModel> rows, int row);
    void receiveCode(QString code);

public slots:
    void getSourceData(ulong winId, QString result);
    void getQuoteData(ulong winId, QString result);
    void timerFired();
    void refreshData();
    void rollNewsReceived(Viroz::QueryRollNewsRsp *rsp);
    void rollNewsNextPageReceived(qint64 publishTime);
    void threadStarted();
    void threadFinished();
    void nextThreadFinished();
    void onScrollValueChanged(int value);
    void marketQuotationReceived(Viroz::MarketQuotationRsp *rsp);

    void buttonClicked();
    void leftComboBoxIndexChanged(int index);
    void rightComboBoxIndexChanged(int index);
    void clickRow(int row);
    void rowChanged(const QModelIndex &current, const QModelIndex &previous);
    void doubleClicked(int row);
    void doubleClickedStockList(int row);
    void reloadStockList();
    void enterQuoteCode(Viroz::RDQuoteSortDescModel row);
    void enterQuoteCode(Viroz::RDQuoteSortDescModel *row);
    void selectCode(QString code);
    void rollNewsClicked(const QModelIndex &index);
    void infoRemembered(int state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the row clicked in one of the tile's lists in the linked window.
    void rowClicked(const QObject *list, int row);
    // The request window id a list or tile keeps as its object name.
    static ulong idOf(const QWidget *widget);

    void _initTrendView();
    void _initShanghaiBar();
    void _initShenzhenBar();
    void _initOther();
    void _initPlate();
    void _initPlateListView();
    // Asks for count plate rows from start, in the table's sort and plate set.
    void requestPlates(int start, int count);
    // Drops the plate rows and asks for the first page again.
    void reloadPlates();
    void fillPlateList(const QList<RDQuoteSortDescModel> &rows, int total);
    void _initIndex1List();
    void _initIndex2List();
    void _initRankingLists(const QStringList &leftItems, const QStringList &rightItems,
        int leftComboY, SimpleStockListView **left, SimpleStockListView **right);
    void _initInfoList();
    void _initRequestTimer();
    QPushButton *addTitleButton(
        const QString &text, const QString &name, int x, bool selected, const QFont *font);
    void restyleButtons(QPushButton *selected);
    // Asks for a ranking of n rows of a list (n from its height); nothing when it shows none.
    void requestRanking(SimpleStockListView *list, int field, int direction);
    void requestRankings();
    void fillRankingList(SimpleStockListView *list, const QList<RDQuoteSortDescModel> &rows);
    void layRankingColumns();
    void applyUnusualRecords(const QList<UnusualRecord> &records);
    void startNewsThread(qint64 cursor);
    void endNewsThread(QueryRollNewsThread *&thread);

    // The code whose snapshot a subscription asked for in place of the chart's own request.
    QString m_snapshotPending;
    // The code whose figures, asked for last, come with a snapshot a subscription asked for.
    QString m_figuresSnapshot;
    // The first row of the plate request in flight; -1 when none is.
    int m_plateRequestStart = -1;
    // Whether the last unusual-record request asked for the newest page.
    bool m_unusualNewestAsked = true;
    QPushButton *m_selectedButton = nullptr;
    bool m_closing = false;
};

} // namespace Viroz
