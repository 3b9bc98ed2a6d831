#pragma once

// The body of the market centre below its tab bar. It shows one of four modes in a stacked
// widget: the stocks of one board, the plates of one kind, the hot-spot plates with the members
// of the chosen plate and the intraday charts of both, or the ranking view. It asks the source
// service for the list of its mode, refreshes it every 8 s while shown, passes pushed quotes to
// the board and plate lists, keeps the codes on screen subscribed, and opens the detail page or
// the multi-stock grid for a row.

#include "core/markethoursgate.h"
#include "domain/secquote.h"
#include "model/rdquotesortdescmodel.h"
#include "ui/charts/multistocksview.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace Viroz {

class ArrangeView;
class ChartView;
class StockListView;

class PlateContainer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 8000;

    explicit PlateContainer(QWidget *parent);
    ~PlateContainer() override;

    void initStockList(int set);
    void initStockList() { initStockList(1); }
    void initPlateList();
    void initHotSpotList();
    void initRankingList(int set);
    void initRankingList() { initRankingList(1); }
    void stopTimer();
    // Asks again for what the shown mode shows, its choices kept (the hot spot's plate and
    // member): after requests were lost to a dropped connection or a sleep.
    void refreshShownMode();
    void quotePushed(const SecQuote &quote);
    // A copy of the selected row of the shown list; an empty row when there is none.
    RDQuoteSortDescModel getSelectedStock() const;
    void pageUp();
    void pageDown();
    void keyPressed(QKeyEvent *event);
    void reloadStyle();
    void setNeedsLayout(QSize size);

    // The tab of the frame, written by it before it enters a mode.
    int tabIndex = 0;

    // --- Read-only state -----------------------------------------------------------------------
    int mode() const { return listMode; }
    int currentBoardSet() const { return boardSet; }
    int chosenButton() const { return chosenButtonIndex; }
    QStackedWidget *pages() const { return stack; }
    StockListView *boardStockList() const { return boardList; }
    StockListView *plateStockList() const { return plateList; }
    StockListView *hotSpotPlateList() const { return hotPlateList; }
    StockListView *hotSpotStockList() const { return hotStockList; }
    QWidget *boardButtonBar() const { return boardBar; }
    QWidget *plateButtonBar() const { return plateBar; }
    QWidget *hotSpotButtonBar() const { return hotSpotBar; }
    QWidget *hotSpotCharts() const { return chartBox; }
    ChartView *hotPlateChart() const { return plateChart; }
    ChartView *hotStockChart() const { return stockChart; }
    ArrangeView *rankingView() const { return arrangeView; }
    QTimer *refresh() const { return refreshTimer; }
    const QList<RDQuoteSortDescModel> &listRows() const { return shownRows; }
    const QList<RDQuoteSortDescModel> &memberRows() const { return hotStockRows; }
    int selectedPlate() const { return selectedPlateRow; }
    int selectedMember() const { return selectedStockRow; }

signals:
    // The pointer is valid during the emission only.
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *row);
    void multistockviewShow(
        Viroz::MultiStocksType type, QList<Viroz::RDQuoteSortDescModel> rows, int row);

public slots:
    void getSourceData(ulong winId, QString function);
    void doubleClickedStockList(int row);
    void doubleClickedFromRanking(Viroz::RDQuoteSortDescModel *row);
    void doubleClickedPlateStockList(int row);
    void timerFired();
    void stockButtonClicked();
    void plateButtonClicked();
    void clickRow(int row);
    void rowChanged(const QModelIndex &current, const QModelIndex &previous);
    void plateStockClickRow(int row);
    void onMenuLoaded(QModelIndex &index);
    void modifyMyStock();
    void onGroupsTriggered(QAction *action);
    void plateStockRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void plateRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void rangkingViewSelected(int set);
    void receiveMultiViewShow(
        Viroz::MultiStocksType type, QList<Viroz::RDQuoteSortDescModel> rows, int row);
    void onHotMuneLoaded(QModelIndex &index);
    void onUplimit(QAction *action);
    // From a list's reload(): its next page or a new sort. Called directly: the shown list again.
    void reloadStockList();
    void reloadPlateStockList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Page building, once per mode.
    StockListView *buildList(
        QWidget *page, const std::vector<int> &fields, const QStringList &titles);
    QWidget *buildBar(QWidget *page, const QStringList &texts, const QStringList &names, int width,
        void (PlateContainer::*slot)());
    void buildBoardPage();
    void buildPlatePage();
    void buildHotSpotPage();
    void forgetHotSpotCharts();
    void restyleBar(QWidget *bar, const QString &chosenName);
    void restyleList(StockListView *list);
    void selectHotPlate(int row);
    void addToWatchList(const QString &code, const QString &name, const QString &groupId);
    void removeFromWatchList(const QString &code);
    QMenu *limitMenu(QMenu *owner);

    // Requests, replies and subscriptions.
    void getRankingList();
    void getPlateList();
    void getHotspotPlateList();
    // Asks for a list from start, count rows (count 0: a page); restarts the refresh.
    void requestList(StockListView *list, int start, int count = 0);
    // Sends the list's request, unless the same one is still unanswered.
    void sendListRequest(StockListView *list, int start, int count);
    // The shown list again from its first row, as many rows as are loaded.
    void refreshShownList();
    // What the shown mode needs once the page comes on screen: its list (the nine rankings) and
    // the refresh.
    void askForShownMode();
    void requestPlateCodeList(const QString &plateCode, int start = 0);
    void setQuoteStockSortDesc(const QList<RDQuoteSortDescModel> &rows, bool append);
    void subscribeShown(StockListView *list);
    StockListView *listOfMode() const;
    // The list that holds the keyboard in the shown mode (the page's focus proxy): the board's,
    // the plates', the hot spot's members or the first ranking.
    StockListView *keyboardList() const;
    void giveKeyboardToList();
    void startTimer();

    QStackedWidget *stack = nullptr;
    QWidget *boardPage = nullptr;
    StockListView *boardList = nullptr;
    QWidget *boardBar = nullptr;
    QTimer *refreshTimer = nullptr;
    MarketHoursGate marketHours;
    QString chosenBoardName;
    QWidget *platePage = nullptr;
    StockListView *plateList = nullptr;
    QWidget *plateBar = nullptr;
    QString chosenPlateKindName;
    QWidget *hotSpotPage = nullptr;
    StockListView *hotPlateList = nullptr;
    StockListView *hotStockList = nullptr;
    QWidget *chartBox = nullptr;
    ChartView *plateChart = nullptr;
    ChartView *stockChart = nullptr;
    QWidget *hotSpotBar = nullptr;
    int chosenButtonIndex = 0;
    int selectedPlateRow = 0;
    int selectedStockRow = 0;
    // The plate and member chosen, found again by code when a refresh brings a new order; empty
    // when the first of the list is wanted.
    QString selectedPlateCode;
    QString selectedStockCode;
    QString chosenHotSpotName;
    ArrangeView *arrangeView = nullptr;
    QList<RDQuoteSortDescModel> shownRows;
    QList<RDQuoteSortDescModel> hotStockRows;
    int listMode = 0;
    int menuRow = -1;
    // The stock of the last row menu, taken when it opened: a refresh while it is open changes
    // the rows, not what the menu acts on.
    QString menuCode;
    QString menuName;
    int boardSet = 1;
    // The first row of each list's latest request: 0 replaces the list, later rows append.
    QHash<const StockListView *, int> requestedStart;
    // Each list's request on its way, and how long ago it went: the same request asked again
    // before its reply (a refresh beat and a click in one turn, a double click on the left bar,
    // a new day as a beat comes) is answered by that reply, within a bound for one never
    // answered.
    struct ListRequest
    {
        int start = 0;
        int count = 0;
        int field = 0;
        int direction = 0;
        int set = 0;
        bool operator==(const ListRequest &other) const;
    };
    struct ListAsked
    {
        ListRequest request;
        QElapsedTimer sent;
    };
    static constexpr qint64 kListAnswerPatienceMs = 3000;
    QHash<const StockListView *, ListAsked> listsAsked;
    // The plate whose members hotStockList shows.
    QString memberPlateCode;
    // False while the page is hidden (as it is when made): nothing is asked for or refreshed
    // then, and no codes are held.
    bool shown = false;
};

} // namespace Viroz
