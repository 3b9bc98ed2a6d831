/*
 * Runs a stock page with two tabs and decides when each one asks for data, refreshes on a timer
 * and holds quote subscriptions. On the stock-opportunity tab a strategy list leads to a selected
 * strategy, then to its pool detail with codes and extra columns, then to live quotes for today or
 * historical quotes for an earlier day, which are sorted and drive two charts. Replies come back
 * through one signal and are matched by the panel's window id and the function name. The strategy
 * in use, the calendar's date and the flags for today's pool are shared by nearly all of these
 * steps, so they must be set before the request or subscription that depends on them. The tab is
 * built on first use, which is why many methods test its widgets for null.
 */
#include "ui/strategy/masterstockspanel.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/event.h"
#include "core/marketclock.h"
#include "domain/quotesort.h"
#include "domain/strategylist.h"
#include "domain/tick.h"
#include "model/masterstrategymodel.h"
#include "model/masterstrategypaint.h"
#include "model/rdquotesortdescadapter.h"
#include "model/rdquotesortdescmodel.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/strategy/masteradvisorwindow.h"
#include "ui/strategy/stockopdelegate.h"
#include "ui/strategy/stockoplayout.h"
#include "ui/strategy/stockoplistview.h"
#include "ui/strategy/stockopwidgetcontainer.h"
#include "ui/strategy/strategycalendar.h"
#include "ui/strategy/strategypage.h"
#include "ui/strategy/strategystyles.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/tiplabel.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVector3D>

#include <memory>
#include <utility>

// Declared at global scope because Q_INIT_RESOURCE cannot be used inside a namespace; the function
// below stays outside Viroz for the same reason.
void initWidgetResources();

// The images live in static libraries: nothing would pull their object files into a program
// without these references.
void initStrategyResources()
{
    // The static local runs the lambda on the first call only, so each new panel can call this
    // function without registering the images again.
    static const bool done = [] {
        initWidgetResources();
        Q_INIT_RESOURCE(strategy);
        return true;
    }();
    Q_UNUSED(done);
}

namespace Viroz {

using namespace StrategyPage;

namespace {

// Quiet time after the last scroll step before the subscription follows the rows in view. While it
// runs, onRefreshStartegyTimeout() skips its beats too.
constexpr int kAntiShakeMs = 3000;
// A pool title's room beyond its text and offset; the sort arrow's distance from the right
// edge, and the room kept between it and a centred title.
constexpr int kTitleSpare = 20;
constexpr int kArrowInset = 9;
constexpr int kArrowGap = 4;
// The pool's rows, and the taller ones of pools with signal marks or ratings.
constexpr int kRowHeight = 28;
constexpr int kTallRowHeight = 40;
// Counted beats between two reloads of the strategy list: beats 15, 30, 45 and so on reload it,
// the others ask for quotes.
constexpr int kReloadEveryTicks = 15;
// Compared with the strategy's name in setPoolRowHeight() to choose the taller rows.
const QString kBullSignal = QStringLiteral("牛信号");
// The strategy column of the operation advice and its star rating.
constexpr int kAdviceField = 10;

// The strategy pool's fixed quote columns and their field ids.
const QStringList &baseTitles()
{
    // Paired by position with baseFields(): both lists have twelve entries, so index 2, 涨跌幅,
    // belongs to field 1006. Add, remove or move entries in both at once. Indexes 0 and 1 must
    // stay the name and the code, which showPoolRow() reads from those columns.
    static const QStringList titles = { QStringLiteral("股票名称"), QStringLiteral("股票代码"),
        QStringLiteral("涨跌幅"), QStringLiteral("现价"), QStringLiteral("5日涨幅"),
        QStringLiteral("10日涨幅"), QStringLiteral("20日涨幅"), QStringLiteral("成交量"),
        QStringLiteral("成交额"), QStringLiteral("流通市值"), QStringLiteral("总市值"),
        QStringLiteral("成交额占流通值比") };
    return titles;
}

const QList<int> &baseFields()
{
    static const QList<int> fields
        = { 1002, 1003, 1006, 1007, 1008, 1009, 1010, 1011, 1013, 1014, 1015, 1016 };
    return fields;
}

// Ids 0 to 998 are the strategy's own columns, which _resizeStraTable() fits to their contents.
bool isExtraField(int field)
{
    return field >= 0 && field <= 998;
}

// Ids from 1000 to 10086, both included, are right-aligned columns that need a shifted title when
// they carry the sort arrow.
bool isQuoteField(int field)
{
    return field >= 1000 && field <= 10086;
}

// Writes year, month and day as one number, so two dates can be compared as integers. An invalid
// date gives an empty text and therefore 0.
int dateNumber(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toInt();
}

} // namespace

// Registers for pushes and replies before the views exist, so handlers that can run early must
// cope with widgets that are still null. The stock-opportunity tab is not built here but in
// _initStockOpView().
MasterStocksPanel::MasterStocksPanel(PanelType type, QWidget *parent)
    : QWidget(parent)
    , m_nPanelType(type)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { _strategyStockQuotePushed(quote); });
    StockOpData::registerMetaType();
    initStrategyResources();
    // The random id doubles as the object name. It has to be set before the style sheet below,
    // which is made from that name, and before any request, since windowId() is read back from it.
    setObjectName(QString::number(makeRandomViewId()));
    SourceManager *source = SourceManager::instance();
    // The signal carries a window id, and getSourceData() drops the replies whose id is not this
    // panel's.
    connect(source, &SourceManager::onSourceReceiveData, this, &MasterStocksPanel::getSourceData);
    connect(source, &SourceManager::sourceConnected, this, &MasterStocksPanel::onConnected);
    connect(source, &SourceManager::sourceDisconnected, this, &MasterStocksPanel::onDisconnected);
    m_imgUp = QImage(QStringLiteral(":/window/images/up_triangle.png"));
    m_imgDown = QImage(QStringLiteral(":/window/images/down_triangle.png"));
    m_imgTipQuery = QImage(QStringLiteral(":/window/images/master/tip_query.png"));

    setStyleSheet(StrategyStyles::frame(objectName()));
    _initParentView();
    _initLandscapeView();
    m_pAdvisorWindow = new MasterAdvisorWindow(this);
    // The panel filters its own events, which is how the page's show and hide events reach
    // eventFilter().
    installEventFilter(this);
}

MasterStocksPanel::~MasterStocksPanel()
{
    // An empty list drops the codes still held for this panel, so no subscription outlives it.
    SubscribeManager::instance()->setCodes(this, {});
}

ulong MasterStocksPanel::windowId() const
{
    // Turns the decimal object name back into the id. Renaming the widget would cut it off from
    // its replies.
    return objectName().toULong();
}

QDateTime MasterStocksPanel::now() const
{
    // The hour and date checks of the panel go through this one clock, so they agree on what today
    // is.
    return MarketClock::now();
}

QDate MasterStocksPanel::today() const
{
    return now().date();
}

bool MasterStocksPanel::todayChosen() const
{
    // False as long as the calendar has not been built, so callers need no null test of their own.
    return m_pCalendar && m_pCalendar->selectedDate() == today();
}

// --- Frame -----------------------------------------------------------------------------------

void MasterStocksPanel::_initParentView()
{
    const CacheManager *cache = CacheManager::instance();
    m_pStackWidget = new QStackedWidget(this);
    m_pStackWidget->setStyleSheet(StrategyStyles::background());
    // Other panel types stop here without a tab bar. A null m_pTabBar is what resizeEvent() and
    // reloadStyle() test to tell the two layouts apart.
    if (m_nPanelType != 0 && m_nPanelType != 1)
        return;
    m_pTabBar = new QWidget(this);
    m_pTabBar->setStyleSheet(StrategyStyles::tabBar());
    m_pLandscapeButton = new QPushButton(QStringLiteral("综合全景"), m_pTabBar);
    m_pStockOpButton = new QPushButton(QStringLiteral("个股机会"), m_pTabBar);
    for (QPushButton *button : { m_pLandscapeButton, m_pStockOpButton }) {
        // The width of 80 goes with the positions in resizeEvent(): the buttons start at 1 and 81
        // and so touch without overlapping.
        button->setFixedSize(80, 24);
        button->setFont(cache->textFont);
    }
    // The landscape button starts out in the accent colour and the other in the plain one;
    // setTabStyles() changes them later.
    m_pLandscapeButton->setStyleSheet(QStringLiteral("background-color:transparent;color:")
        + cache->accentColor + QStringLiteral(";border:0px;border-right:1px solid ")
        + cache->borderColor + QStringLiteral(";border-bottom:1px solid ") + cache->accentColor
        + (m_nPanelType == 1 ? QStringLiteral(";border-bottom-style:{width:10px;height:3px;}")
                             : QStringLiteral(";")));
    m_pStockOpButton->setStyleSheet(QStringLiteral("background-color:transparent;color:")
        + cache->plainTextColor + QStringLiteral(";border:0px;border-right:1px solid ")
        + cache->borderColor + QStringLiteral(";border-bottom:1px solid ") + cache->borderColor
        + QStringLiteral(";"));
    connect(m_pLandscapeButton, &QPushButton::clicked, this, &MasterStocksPanel::landscapeClicked);
    connect(m_pStockOpButton, &QPushButton::clicked, this, &MasterStocksPanel::stockOpClicked);
}

void MasterStocksPanel::styleStockOpList()
{
    const QString background = CacheManager::instance()->backgroundColor;
    // In a Qt style sheet a namespace separator is written as two dashes, so this selector matches
    // Viroz::StockOpListView.
    m_pStockOpListView->setStyleSheet(
        QStringLiteral("Viroz--StockOpListView{border-radius:5px;background-color: ") + background
        + QStringLiteral("}"));
    m_pStockOpListView->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:6px;border:none;background-color:") + background
        + QStringLiteral("}QScrollBar::handle:vertical{background:#23282c;border:none;"
                         "border-radius:3px}QScrollBar::add-page:vertical,QScrollBar::sub-page:"
                         "vertical{background-color:none;}"));
}

// Reads the colours from the cache again and hands them to whatever has been built so far. The
// null tests matter because a skin change can come before the stock-opportunity tab was ever
// opened.
void MasterStocksPanel::reloadStyle()
{
    setStyleSheet(StrategyStyles::frame(objectName()));
    m_pStackWidget->setStyleSheet(StrategyStyles::background());
    if (m_pTabBar) {
        m_pTabBar->setStyleSheet(StrategyStyles::tabBar());
        // True marks the landscape tab as current, which also holds while the other page does not
        // exist yet.
        setTabStyles(!m_pStockOpPage || m_pStackWidget->currentWidget() != m_pStockOpPage);
    }
    if (m_pPlateTitleLabel)
        m_pPlateTitleLabel->setStyleSheet(StrategyStyles::plateTitle());
    const CacheManager *cache = CacheManager::instance();
    // The headers keep their titles' places and sort arrows; only their colours change.
    for (FrozenTable *table : { m_pPlateTable, m_pPlateStockTable, m_pStraStockTable }) {
        if (!table)
            continue;
        // The pool table has a style sheet of its own; the two landscape tables share one.
        table->setStyleSheet(table == m_pStraStockTable ? StrategyStyles::poolTable()
                                                        : StrategyStyles::landscapeTable());
        table->horizontalHeader()->setBorderColor(cache->borderColor);
        table->horizontalHeader()->setBackgroundColor(QColor(cache->backgroundColor));
    }
    if (m_pRightContainer)
        m_pRightContainer->setStyleSheet(StrategyStyles::rightContainer());
    for (ChartView *chart : { m_pChartView, m_pStraTrendChart, m_pStraKlineChart }) {
        if (chart) {
            chart->setStyleSheet(StrategyStyles::background());
            chart->reloadStyle();
        }
    }
    if (m_pIndexAnalystView)
        m_pIndexAnalystView->reloadStyle();
    // The tables' thin scroll bars run on the page's ground.
    for (FrozenTable *table : { m_pPlateTable, m_pPlateStockTable }) {
        if (table)
            styleScrollBars(table, table == m_pPlateTable);
    }
    if (m_pStockOpListView) {
        styleStockOpList();
        // The picks' changes in the new skin's rise and fall colours.
        m_pStockOpDelegate->setChangeColours(QColor(cache->upColor), QColor(cache->downColor));
        m_pStockOpListView->viewport()->update();
    }
    update();
}

// With the tab bar, the bar takes 25 pixels from y 2 and the pages start at 27. At a height of 600
// they are 571 high and end at 598, leaving 2 pixels at the bottom; without the bar they start at
// 3, are 595 high and end at 598 as well.
void MasterStocksPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (m_pTabBar) {
        m_pTabBar->setGeometry(2, 2, w - 4, 25);
        m_pLandscapeButton->move(1, 1);
        m_pStockOpButton->move(81, 1);
        m_pStackWidget->setGeometry(2, 27, w - 4, h - 29);
    } else {
        m_pStackWidget->setGeometry(2, 3, w - 4, h - 5);
    }
    // The page gets the stack's new size at once, because layoutStockOpPage() works from the
    // page's size and would otherwise use the old one.
    if (m_pStockOpPage)
        m_pStockOpPage->setGeometry(0, 0, m_pStackWidget->width(), m_pStackWidget->height());
    layoutStockOpPage();
    layoutLandscapePage();
    placeLiveBadge();
}

void MasterStocksPanel::layoutStockOpPage()
{
    if (!m_pStockOpPage)
        return;
    // All positions are worked out together from the page's size and then applied, so the charts,
    // the date button and the calendar stay in step with each other.
    const StockOpGeometry g = layoutStockOp(m_pStockOpPage->size());
    m_pStockOpListView->setGeometry(g.list);
    m_pStraStockTable->setGeometry(g.table);
    m_pRightContainer->setGeometry(g.rightFrame);
    m_pStraTrendChart->setGeometry(g.trendChart);
    m_pStraKlineChart->setGeometry(g.klineChart);
    m_pDateButton->move(g.dateButton);
    m_pCalendar->setGeometry(g.calendar);
    m_pPickingTip->setGeometry(g.pickingTip);
    m_pStockOpPage->setSummaryArea(g.summaryLeft, g.summaryWidth);
}

// Switches from the landscape tab to this one: builds it if needed, stops the other tab's timer
// and pushes, then starts its own. On a first visit the pool comes through the strategy list; on a
// later one it is asked for directly below.
void MasterStocksPanel::stockOpClicked()
{
    // Must be read before _initStockOpView(), which creates the page; afterwards the pointer is
    // set on a first visit as well.
    const bool built = m_pStockOpPage != nullptr;
    _initStockOpView();
    setTabStyles(false);
    placeLiveBadge();
    if (m_pLandscapeTimer)
        m_pLandscapeTimer->stop();
    _subscribePlateStock(false);
    _subscibePlate(false);
    // A running timer is left alone, so coming to the tab does not push back its next beat.
    if (m_pStrategyTimer && !m_pStrategyTimer->isActive())
        m_pStrategyTimer->start(kTimerMs);
    _subscribeStrategyStock(true);
    // Back on a tab built before: today's pool of the strategy in use is asked again.
    const QModelIndex current = m_pStockOpListView->currentIndex();
    if (built && current.isValid()) {
        m_curStockOp = current.data(StockOpData::Role).value<StockOpData>();
        m_pStockOpPage->setStockOpData(m_curStockOp);
        // A strategy last updated on an earlier day keeps the pool that is already in the table;
        // today's is hidden and fetched again.
        if (m_curStockOp.updateDate.toInt() == dateNumber(today())) {
            showFirstPoolColumns();
            m_pStraStockTable->hide();
            m_pPickingTip->show();
            m_pPickingTip->raise();
            m_pDateButton->setText(m_curStockOp.updateDate);
            m_pCalendar->setSelectedDate(today());
            m_bTodayShown = true;
            requestPoolDetail(m_curStockOp.strategyId, m_curStockOp.updateDate.toInt());
        }
    }
    // Makes the next quote reply select row 0 instead of looking for the stock chosen before.
    m_bPoolSelectFirst = true;
}

// Handles the page's own event types, which lie above 1000, the value of QEvent::User; the rest go
// to the base class. Events above that limit are reported as handled, including types the switch
// does not name.
bool MasterStocksPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || int(event->type()) <= 1000)
        return QWidget::eventFilter(watched, event);
    switch (int(event->type())) {
    case Event::PageDidShow: {
        // Has to be set before the subscription call further down, which refuses to subscribe for
        // a page that is not shown.
        m_bShown = true;
        const bool connected = SourceManager::instance()->isConnected();
        // Reads and clears the flag in one step, so a reconnection while hidden leads to one extra
        // pool request at most, whichever tab is in view.
        const bool askPool = std::exchange(m_bAskPoolOnShow, false);
        // The tabs asked as they were built; back on the page, the figures of the last visit are
        // asked again now rather than at the timer's next beat.
        const bool returned = std::exchange(m_bShownBefore, true) && connected;
        if (landscapeCurrent()) {
            if (connected)
                m_pLandscapeTimer->start(kTimerMs);
            // Subscribing does not wait for the connection test; only the timer and the requests
            // do.
            _subscibePlate(true);
            _subscribePlateStock(true);
            if (returned)
                refreshIndexTiles();
        } else {
            if (m_pStrategyTimer && connected)
                m_pStrategyTimer->start(kTimerMs);
            _subscribeStrategyStock(true);
            // The full pool request ends in fresh quotes as well, so the plain quote request is
            // the alternative and not an addition.
            if (askPool && connected && m_pStraStockTable && m_curStockOp.strategyId >= 0)
                requestPoolDetail(m_curStockOp.strategyId, dateNumber(m_pCalendar->selectedDate()));
            else if (returned)
                requestPoolQuotes();
        }
        break;
    }
    // Stops both timers and all three subscriptions without asking which tab was current, so a
    // hidden page causes no traffic.
    case Event::PageWillHide:
        m_bShown = false;
        if (m_pLandscapeTimer)
            m_pLandscapeTimer->stop();
        if (m_pStrategyTimer)
            m_pStrategyTimer->stop();
        _subscibePlate(false);
        _subscribePlateStock(false);
        _subscribeStrategyStock(false);
        break;
    default:
        break;
    }
    return true;
}

// The first call since the flag was last reset acts as a click on today in the calendar, which
// selects the day and fetches its pool through on_calendar_clicked(). Later calls leave the chosen
// day alone and work out again whether it is today.
void MasterStocksPanel::refresh()
{
    if (!m_pCalendar || m_pStackWidget->currentWidget() != m_pStockOpPage)
        return;
    if (!m_bTodayClicked) {
        m_bTodayClicked = true;
        m_bTodayShown = true;
        emit m_pCalendar->clicked(today());
    } else {
        m_bTodayShown = todayChosen();
    }
    m_pStrategyTimer->start(kTimerMs);
}

void MasterStocksPanel::quotePushed(const SecQuote &quote)
{
    // The market-analysis box and the chart boxes hold their codes and take their pushes
    // themselves.
    if (landscapeCurrent()) {
        _plateQuotePushed(quote);
        _plateStockQuotePushed(quote);
        return;
    }
    _strategyStockQuotePushed(quote);
}

void MasterStocksPanel::onConnected()
{
    // A hidden page asks for nothing: showing it starts the current tab's timer again, and asks
    // then for the pool that may have been lost while the connection was down.
    if (!m_bShown) {
        // Remembered for the next PageDidShow. It is set if the pool table exists and its tab is
        // current, since the landscape tab has no pool to fetch.
        m_bAskPoolOnShow = m_pStraStockTable && !landscapeCurrent();
        return;
    }
    if (landscapeCurrent()) {
        m_pLandscapeTimer->start(kTimerMs);
        return;
    }
    // A negative strategy id means none has been chosen. The date comes from the calendar, so an
    // earlier day in view is fetched again as that same day.
    if (m_pStraStockTable && m_curStockOp.strategyId >= 0 && m_pCalendar)
        requestPoolDetail(m_curStockOp.strategyId, dateNumber(m_pCalendar->selectedDate()));
    if (m_pStrategyTimer)
        m_pStrategyTimer->start(kTimerMs);
}

// Requests cannot be answered without a connection, so the beats stop here; onConnected() or the
// next PageDidShow starts the current tab's timer again.
void MasterStocksPanel::onDisconnected()
{
    if (m_pLandscapeTimer)
        m_pLandscapeTimer->stop();
    if (m_pStrategyTimer)
        m_pStrategyTimer->stop();
}

// One slot serves the selection models of three tables and the strategy list, and sender() tells
// them apart. A row of -1 means the current index was cleared, so the remembered code is dropped
// with it.
void MasterStocksPanel::onRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QObject *from = sender();
    if (m_pPlateTable && from == m_pPlateTable->selectionModel()) {
        if (current.row() < 0)
            m_strPlateCode.clear();
        else
            plateRowChanged(current, previous);
        return;
    }
    if (m_pPlateStockTable && from == m_pPlateStockTable->selectionModel()) {
        if (current.row() < 0)
            m_strPlateStockCode.clear();
        else
            plateStockRowChanged(current);
        return;
    }
    const bool fromPool = m_pStraStockTable && from == m_pStraStockTable->selectionModel();
    const bool fromList = m_pStockOpListView && from == m_pStockOpListView->selectionModel();
    if (current.row() < 0) {
        if (fromPool)
            m_strStraStockCode.clear();
        return;
    }
    if (fromList) {
        // A new strategy row starts the whole chain of pool requests, while a pool row merely
        // changes the two charts.
        selectItem(current);
        return;
    }
    if (!fromPool)
        return;
    showPoolRow(current.row());
}

// Shows one pool row in both charts and remembers its code as the selection. It is also called
// directly after selectRow(0), since selecting a row that is already current sends no change
// signal.
void MasterStocksPanel::showPoolRow(int row)
{
    if (row < 0 || row >= m_pPoolModel->rowCount())
        return;
    const QString name = m_pPoolModel->index(row, 0).data().toString();
    const QString code = m_pPoolModel->index(row, 1).data().toString();
    m_strStraStockCode = code;
    // From here on a refresh keeps this stock selected by its code instead of going back to row 0.
    m_bPoolSelectFirst = false;
    // Both charts already on this code are left as they are. Without this test each refresh that
    // selects the stock again would load them anew.
    if (m_pStraTrendChart->code() == code && m_pStraKlineChart->code() == code)
        return;
    // The boxes take the pool's own row rather than each asking for it again.
    const int stored = m_pPoolModel->findStockByCode(code, row);
    // Without stored figures for the code the charts get just the name and the code.
    if (stored < 0) {
        m_pStraTrendChart->setStockNameAndCode(name, code);
        m_pStraKlineChart->setStockNameAndCode(name, code);
        return;
    }
    RDQuoteSortDescModel shown = RDQuoteSortDescAdapter().getRDQuoteSortDescModel(
        m_pPoolModel->m_stockList.at(stored).toJce());
    // The code, and the name if the converted row lacks one, are those shown in the table, so
    // charts and selected row carry the same identity.
    shown.dtSecCode = code;
    if (shown.name.isEmpty())
        shown.name = name;
    m_pStraTrendChart->setBaseData(shown);
    m_pStraKlineChart->setBaseData(shown);
}

// Starts a newly chosen strategy: the old pool is hidden and emptied, the date moves to the
// strategy's last update, and the detail request goes out. The rest happens in onPoolDetail() when
// the reply comes.
void MasterStocksPanel::selectItem(const QModelIndex &index)
{
    // A strategy last updated on an earlier day shows that day's pool: no pushes, no refreshes.
    m_bTodayShown = todayChosen();
    m_bListReloading = false;
    m_nStrategyTicks = 0;
    // The same row again asks for nothing; the comparison is by row number. The flags above are
    // reset even then, so a pending list reload no longer holds back the refreshes.
    if (index.row() == m_nLastStockOpRow)
        return;
    m_curStockOp = index.data(StockOpData::Role).value<StockOpData>();
    m_pStockOpPage->setStockOpData(m_curStockOp);
    m_nLastStockOpRow = index.row();
    m_pStraStockTable->hide();
    // Widths go back to 90 because widenToTitle() can enlarge a column but not narrow it; the last
    // pool's wide columns would otherwise stay.
    for (int column = 2; column < m_pPoolModel->columnCount(); ++column)
        m_pStraStockTable->setColumnWidth(column, 90);
    showFirstPoolColumns();
    m_pPoolModel->clear();
    // Asks for the day of the strategy's last update, which need not be today.
    requestPoolDetail(m_curStockOp.strategyId, m_curStockOp.updateDate.toInt());
    m_strSelectedDate = m_curStockOp.updateDate;
    m_pDateButton->setText(m_strSelectedDate);
    m_pCalendar->setSelectedDate(QDate::fromString(m_strSelectedDate, QStringLiteral("yyyyMMdd")));
    // Worked out a second time because the calendar has just moved; the value from the top of the
    // method belongs to the day chosen before.
    m_bTodayShown = todayChosen();
    // No other day can be picked while the pool is being fetched. The reply handlers and the error
    // paths enable the calendar again.
    m_pCalendar->setEnabled(false);
    m_pPickingTip->show();
    m_pPickingTip->raise();
    // With no current row left, the selection made when the new pool arrives counts as a change,
    // and the code of the old pool's stock is forgotten.
    m_pStraStockTable->selectionModel()->clearCurrentIndex();
    // Starting a running timer again restarts its interval, so the first refresh comes a full
    // interval after the choice. A stopped timer stays stopped.
    if (m_pStrategyTimer->isActive()) {
        m_nStrategyTicks = 0;
        m_pStrategyTimer->start(kTimerMs);
    }
}

// --- Stock-opportunity tab -------------------------------------------------------------------

void MasterStocksPanel::_initStockOpView()
{
    // The tab is built once; later calls just bring it to the front. The widgets made below exist
    // together or not at all, so other methods can test one of them for the rest.
    if (m_pStockOpPage) {
        m_pStackWidget->setCurrentWidget(m_pStockOpPage);
        return;
    }
    m_pStockOpPage = new StockOpWidgetContainer(m_pStackWidget);
    m_pStackWidget->addWidget(m_pStockOpPage);

    m_pStockOpListView = new StockOpListView(m_pStockOpPage);
    m_pStockOpListView->setAttribute(Qt::WA_StyledBackground);
    styleStockOpList();
    m_pStockOpListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pStockOpModel = new QStandardItemModel(0, 1, this);
    m_pStockOpListView->setModel(m_pStockOpModel);
    m_pStockOpDelegate = new StockOpDelegate(this);
    m_pStockOpListView->setItemDelegate(m_pStockOpDelegate);
    m_pStockOpListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Connected after setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the wrong object. The pool table below follows the same order.
    connect(m_pStockOpListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MasterStocksPanel::onRowChanged);

    m_pDateButton = new QPushButton(m_pStockOpPage);
    m_pDateButton->setFixedSize(120, 25);
    m_strSelectedDate = today().toString(QStringLiteral("yyyyMMdd"));
    m_pDateButton->setText(m_strSelectedDate);
    // The icon stands after the date.
    m_pDateButton->setLayoutDirection(Qt::RightToLeft);
    m_pDateButton->setIcon(QIcon(QStringLiteral(":/window/images/calendar@2x.png")));
    m_pDateButton->setStyleSheet(QStringLiteral("color:#E6E6E6;font-family:") + FONT_FAMILY_DIGITS
        + QStringLiteral(";font-size: 13px;background-color:#000000;border: 1px solid "
                         "#191e25;border-radius:4px;"));
    connect(m_pDateButton, &QPushButton::clicked, this, &MasterStocksPanel::showCalender);
    // A range of three months up to today serves until a pool detail names the days that really
    // have data.
    m_pCalendar = createStrategyCalendar(m_pStockOpPage, today().addMonths(-3), today());
    connect(m_pCalendar, &QCalendarWidget::clicked, this, &MasterStocksPanel::on_calendar_clicked);

    m_pStraStockTable = new FrozenTable(m_pStockOpPage);
    m_pPoolModel = new MasterStrategyModel(this);
    m_pPoolPaint = new MasterStrategyPaint(this);
    m_pStraStockTable->setModel(m_pPoolModel);
    m_pStraStockTable->setItemDelegate(m_pPoolPaint);
    m_pStraStockTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pStraStockTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pStraStockTable->setShowGrid(false);
    m_pStraStockTable->verticalHeader()->hide();
    m_pStraStockTable->setVerticalSectionHeight(kRowHeight);
    m_pStraStockTable->setStyleSheet(StrategyStyles::poolTable());
    // The base columns come first because the header styling walks over the model's columns and
    // would find none.
    _setStockDetailBaseField();
    _setStraStockHeaderStyle();
    // Columns 0 and 1 are the name and the code, which stay in place while the others scroll.
    m_pStraStockTable->frozenColumns(2);
    // Hidden until quotes arrive. Being hidden also tells _subscribeStrategyStock() and
    // requestPoolQuotes() that there is no pool to serve.
    m_pStraStockTable->hide();
    connect(m_pStraStockTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MasterStocksPanel::onRowChanged);
    connect(m_pStraStockTable, &QAbstractItemView::doubleClicked, this,
        &MasterStocksPanel::onStraStockDoubleClicked);
    connect(m_pStraStockTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &MasterStocksPanel::headerSectionClicked);
    connect(m_pStraStockTable->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &MasterStocksPanel::onStraStockScrollChanged);
    m_pStraStockTable->openCustonMenu();
    connect(
        m_pStraStockTable, &SimpleStockTable::muneRequest, this, &MasterStocksPanel::onMenuRequest);
    // Created but not started; the first scroll step starts it.
    m_pAntiShakeTimer = new QTimer(this);
    connect(m_pAntiShakeTimer, &QTimer::timeout, this, &MasterStocksPanel::onAntiShakeTimeout);

    m_pRightContainer = new QWidget(m_pStockOpPage);
    m_pRightContainer->setObjectName(QStringLiteral("rightContainers"));
    m_pRightContainer->setStyleSheet(StrategyStyles::rightContainer());
    const QString chartStyle = StrategyStyles::background();
    m_pStraTrendChart = new ChartView(ChartViewTrend, m_pStockOpPage);
    m_pStraTrendChart->getSimpleMasterZZLine(1);
    m_pStraTrendChart->setStyleSheet(chartStyle);
    m_pStraKlineChart = new ChartView(ChartViewDay, m_pStockOpPage);
    m_pStraKlineChart->getSimpleMasterZZLine(1);
    m_pStraKlineChart->setStyleSheet(chartStyle);
    for (ChartView *chart : { m_pStraTrendChart, m_pStraKlineChart }) {
        connect(chart, &ChartView::gotoQuote, this, &MasterStocksPanel::gotoQuotePanel);
    }

    m_pStrategyTimer = new QTimer(this);
    connect(m_pStrategyTimer, &QTimer::timeout, this, &MasterStocksPanel::onRefreshStartegyTimeout);
    m_pStrategyTimer->start(kTimerMs);

    m_pPickingTip = new TipLabel(m_pStockOpPage);
    m_pPickingTip->setTip(m_imgTipQuery, QStringLiteral("正在进行选股，请稍后..."));
    m_pPickingTip->hide();

    m_pStackWidget->setCurrentWidget(m_pStockOpPage);
    // The panel's last resize came before this page existed, so its size and layout are set here
    // by hand.
    m_pStockOpPage->setGeometry(0, 0, m_pStackWidget->width(), m_pStackWidget->height());
    layoutStockOpPage();
    // Asked for last, when the widgets its reply fills are in place. The reply selects the first
    // strategy, and that fetches the first pool.
    _getStraList();
}

void MasterStocksPanel::showCalender()
{
    // Lets the calendar take the keyboard focus by click or by tab.
    m_pCalendar->setFocusPolicy(Qt::StrongFocus);
    toggleStrategyCalendar(m_pCalendar);
}

void MasterStocksPanel::keyPressEvent(QKeyEvent *event)
{
    // Escape is used up if it closed the calendar; other keys are ignored so that Qt passes them
    // to the parent.
    if (closeStrategyCalendarOnEscape(m_pCalendar, event))
        return;
    // The rest are the window's.
    event->ignore();
}

// Fetches the pool of the chosen day for the strategy in use. It also runs when refresh() or the
// timer emits the calendar's clicked signal, so it cannot count on a real click.
void MasterStocksPanel::on_calendar_clicked(const QDate &date)
{
    m_strSelectedDate = date.toString(QStringLiteral("yyyyMMdd"));
    m_pDateButton->setText(m_strSelectedDate);
    m_pCalendar->hide();
    // Emitting clicked from code does not move the selection, so it is set here. todayChosen()
    // reads it on the next line, and that order must stay.
    m_pCalendar->setSelectedDate(date);
    m_bTodayShown = todayChosen();
    // An earlier day gives up its pushes right away. For today they are renewed in onPoolQuotes(),
    // when the new rows are in the table.
    if (!m_bTodayShown)
        _subscribeStrategyStock(false);
    m_bPoolSelectFirst = true;
    m_pStraStockTable->hide();
    showFirstPoolColumns();
    requestPoolDetail(m_curStockOp.strategyId, m_strSelectedDate.toInt());
}

// Another day's or another visit's pool starts at the strategy's own columns beside the names
// and codes (the sort column among them), not where the last pool was scrolled to.
void MasterStocksPanel::showFirstPoolColumns()
{
    m_pStraStockTable->horizontalScrollBar()->setValue(0);
}

void MasterStocksPanel::_getStraList()
{
    if (m_nPanelType != 0 && m_nPanelType != 1)
        return;
    const Account *account = CacheManager::instance()->account;
    // The id is shown as an unsigned number, so it carries no minus sign. Without an account the
    // text is left blank.
    const QString accountId = account ? QString::number(quint32(account->iAccountId)) : QString();
    SourceManager::instance()->getStrategySelectList(1, accountId, 1, windowId());
}

void MasterStocksPanel::requestPoolDetail(int strategyId, int date)
{
    SourceManager::instance()->getStrategyPCDetail(strategyId, date, windowId());
}

// The second stage of loading a pool: the detail reply names the codes, and this asks for their
// figures. Today's come from the live quotes and end in onPoolQuotes(); an earlier day's come from
// history and end in onHistoryQuotes().
void MasterStocksPanel::_getStrategyStockByStraId(const StraPCDetailRsp &reply)
{
    QList<QString> codes;
    codes.reserve(reply.vStockData.size());
    for (const StraStockData &stock : reply.vStockData)
        codes.append(stock.sDtSecCode);
    if (todayChosen()) {
        RDQuoteportfiliReq request;
        request.vSecCode = codes;
        // Noted before sending, because onPoolQuotes() receives the plate stocks' quotes under the
        // same function name and tells them apart by this value alone.
        m_quoteTarget = QuoteTarget::Pool;
        SourceManager::instance()->sendQuotePortfili(
            request, CacheManager::instance()->accessToken, windowId());
    } else {
        SourceManager::instance()->getHisQuote(
            dateNumber(m_pCalendar->selectedDate()), codes, windowId());
    }
}

void MasterStocksPanel::_updateStrategyStock(const RDQuoteportfiliRsp &reply)
{
    // The two layout signals enclose the change of rows, so that views know their indexes may have
    // moved.
    emit m_pPoolModel->layoutAboutToBeChanged();
    overwriteRows(m_pPoolModel->m_stockList, reply.vRDQuoteSortDesc);
    // The columns were set when the detail arrived and stay as they are, unless the model holds no
    // extra field data and has to be given its columns again.
    if (m_pPoolModel->m_extraFieldData.isEmpty()) {
        _setStockDetailBaseField();
        _setStockDetailExtraFeild();
    }
    emit m_pPoolModel->layoutChanged();
    // The new rows come in the reply's order, so the sort in use is applied again after each
    // update.
    _strategySort();
}

// Fits the strategy's own columns to their text. The name, the code and the quote columns keep the
// widths they have.
void MasterStocksPanel::_resizeStraTable()
{
    for (int column = 2; column < m_pPoolModel->columnCount(); ++column) {
        if (isExtraField(m_pPoolModel->getColumnField(column)))
            m_pStraStockTable->resizeColumnToContents(column);
    }
}

void MasterStocksPanel::setPushCodes(const QStringList &codes)
{
    // The copy lets _subscribeStrategyStock() see that nothing is held and skip a needless
    // clearing.
    m_pushCodes = codes;
    SubscribeManager::instance()->setCodes(this, codes);
}

// Only the page's own subscriptions change; the rows in view are what the page holds, also at
// hours without trading, so that nothing stays subscribed for a table no one sees.
void MasterStocksPanel::_subscribeStrategyStock(bool subscribe)
{
    if (!m_pStraStockTable)
        return;
    // Subscribing needs a visible page, today's pool and a table in view. If one of these is
    // missing the call drops the codes, even when it was asked to subscribe.
    if (!subscribe || !m_bShown || !m_bTodayShown || !todayChosen()
        || m_pStraStockTable->isHidden()) {
        if (!m_pushCodes.isEmpty())
            setPushCodes({});
        return;
    }
    const int hour = now().time().hour();
    // Hours 9 to 16 pass, so 16:59 still renews the codes and 17:00 does not; outside them the
    // codes held are left as they are.
    if (hour < 9 || hour > 16)
        return;
    const QPair<int, int> range = m_pStraStockTable->visibileRow();
    QStringList codes;
    // The end of the range is not included: a range of 5 to 8 gives rows 5, 6 and 7. A negative
    // start is raised to 0, and the end is cut at the row count.
    for (int row = qMax(range.first, 0); row < range.second && row < m_pPoolModel->rowCount();
         ++row)
        codes.append(m_pPoolModel->m_stockList.at(row).dtSecCode);
    setPushCodes(codes);
}

void MasterStocksPanel::onStraStockScrollChanged(int value)
{
    Q_UNUSED(value);
    ++m_nScrollCount;
    // Each step restarts the wait, so a long scroll leads to one new subscription 3000 ms after
    // its last step.
    m_pAntiShakeTimer->start(kAntiShakeMs);
}

void MasterStocksPanel::onAntiShakeTimeout()
{
    // The timer repeats by default, so it is stopped here to fire once for each scroll.
    m_pAntiShakeTimer->stop();
    if (m_nScrollCount == 0)
        return;
    m_nScrollCount = 0;
    _subscribeStrategyStock(true);
}

// Writes a pushed quote into its row among those in view, the same rows that were subscribed, and
// repaints just that one. The order is not changed here; sorting waits for the next quote reply.
void MasterStocksPanel::_strategyStockQuotePushed(const SecQuote &quote)
{
    if (!m_pStraStockTable || m_pStackWidget->currentWidget() != m_pStockOpPage)
        return;
    // An earlier day's pool keeps that day's figures: a quote of today is none of its rows'.
    const bool today = m_bTodayShown && todayChosen();
    const QPair<int, int> range = m_pStraStockTable->visibileRow();
    for (int row = qMax(range.first, 0);
         today && row < range.second && row < m_pPoolModel->rowCount(); ++row) {
        MasterStrategyModel::Row &stock = m_pPoolModel->m_stockList[row];
        if (stock.dtSecCode != quote.sDtSecCode)
            continue;
        stock = quote;
        m_pPoolModel->rowChanged(row);
        break;
    }
    // The strategy list gets the quote on any day, since its picks do not depend on the calendar.
    m_pStockOpListView->quotePushed(quote);
}

void MasterStocksPanel::onRefreshStartegyTimeout()
{
    const QDateTime t = now();
    // Between 15:30 and 9:00 no beat asks for anything. Clearing the flag lets the next trading
    // day have its own switch to today.
    if (t.time().hour() < 9 || t.time() >= QTime(15, 30)) {
        m_bTodayClicked = false;
        return;
    }
    // During the minute of 9:25 the page moves to today and reloads the list. The flag keeps the
    // other beats of that minute, or a day already brought up by refresh(), from doing it again.
    if (t.time().hour() == 9 && t.time().minute() == 25 && !m_bTodayClicked) {
        m_bTodayClicked = true;
        emit m_pCalendar->clicked(t.date());
        _getStraList();
        return;
    }
    // Skipped for an earlier day, while a pool is being fetched and while the user is scrolling;
    // these beats are not counted.
    if (!m_bTodayShown || !m_pPickingTip->isHidden() || m_pAntiShakeTimer->isActive())
        return;
    ++m_nStrategyTicks;
    // At every fifteenth counted beat the list is fetched instead of the quotes. Its reply leads
    // to a new pool detail, which brings quotes along.
    if (m_nStrategyTicks % kReloadEveryTicks == 0) {
        m_bListReloading = true;
        _getStraList();
        return;
    }
    // Until that reload has ended in quotes, plain quote requests would be a second answer for the
    // same table.
    if (m_bListReloading)
        return;
    requestPoolQuotes();
}

void MasterStocksPanel::requestPoolQuotes()
{
    // Only today's pool has live figures; one being fetched asks for its own.
    if (!m_pStraStockTable || m_pStraStockTable->isHidden() || !m_pPickingTip->isHidden()
        || !m_bTodayShown || !todayChosen())
        return;
    RDQuoteportfiliReq request;
    for (const MasterStrategyModel::Row &row : m_pPoolModel->m_stockList)
        request.vSecCode.append(row.dtSecCode);
    m_quoteTarget = QuoteTarget::Pool;
    if (!request.vSecCode.isEmpty())
        SourceManager::instance()->sendQuotePortfili(
            request, CacheManager::instance()->accessToken, windowId());
    // Remembers whose quotes were asked for. If another strategy is chosen before the reply comes,
    // onPoolQuotes() sees the difference and does not draw it.
    m_nQuoteStrategyId = m_curStockOp.strategyId;
}

void MasterStocksPanel::onStraStockDoubleClicked(const QModelIndex &index)
{
    if (sender() != m_pStraStockTable || index.row() < 0
        || index.row() >= m_pPoolModel->m_stockList.size())
        return;
    RDQuoteSortDescModel row = RDQuoteSortDescAdapter().getRDQuoteSortDescModel(
        m_pPoolModel->m_stockList.at(index.row()).toJce());
    // The pointer is to a local row, so a receiver must copy what it needs while the signal is
    // being handled.
    emit gotoQuotePanel(&row);
}

// Ends the waiting state when there is no strategy to show: calendar enabled, tip and table
// hidden.
void MasterStocksPanel::_strategySelectListError()
{
    m_pCalendar->setEnabled(true);
    m_pPickingTip->hide();
    m_pStraStockTable->hide();
    m_nDetailStrategyId = m_curStockOp.strategyId;
    m_pStraStockTable->selectionModel()->clearCurrentIndex();
}

// Used both for a failed detail reply and for a pool without stocks. It clears more than the other
// error paths: the count, the rows, the extra columns' data and both charts.
void MasterStocksPanel::_strategyPCDetailError()
{
    m_pCalendar->setEnabled(true);
    m_pPickingTip->hide();
    m_pStockOpPage->setStockTotalCount(0);
    emit m_pPoolModel->layoutAboutToBeChanged();
    m_pPoolModel->clear();
    m_pPoolModel->clearExtra();
    emit m_pPoolModel->layoutChanged();
    m_pStraStockTable->hide();
    m_pStraStockTable->selectionModel()->clearCurrentIndex();
    m_pStraTrendChart->clearData();
    m_pStraKlineChart->clearData();
    // Marks this strategy as handled, so its next quote reply counts as a refresh and not as a
    // change of strategy.
    m_nDetailStrategyId = m_curStockOp.strategyId;
    _subscribeStrategyStock(false);
}

void MasterStocksPanel::_pCQuotePortfiliSortError()
{
    m_pCalendar->setEnabled(true);
    m_pPickingTip->hide();
    m_pStraStockTable->hide();
    m_nDetailStrategyId = m_curStockOp.strategyId;
    // Back to the value that onPoolQuotes() accepts for any strategy, so the next reply is not
    // turned away.
    m_nQuoteStrategyId = -1;
    _subscribeStrategyStock(false);
}

// The table needs no hiding here, as onHistoryQuotes() hides it before calling this.
void MasterStocksPanel::_getHisQuoteError()
{
    m_pCalendar->setEnabled(true);
    m_pPickingTip->hide();
    m_nDetailStrategyId = m_curStockOp.strategyId;
}

// --- Replies ---------------------------------------------------------------------------------

void MasterStocksPanel::getSourceData(ulong winId, QString function)
{
    // The page never asks for the bull/bear calendar; whoever did takes that reply.
    if (function == QLatin1String("getBullBearPolicyCalendar") || winId != windowId())
        return;
    // The signal brings a function name and no data; each handler then fetches its own reply with
    // that name and the window id. Other names are ignored.
    if (function == QLatin1String("getProPlateChance"))
        onPlateList(true);
    else if (function == QLatin1String("getPlateChanceDataEx"))
        onPlateList(false);
    else if (function == QLatin1String("getPCQuotePlateStockListSort"))
        onPlateStockList();
    else if (function == QLatin1String("getStrategySelectList"))
        onStrategyList();
    else if (function == QLatin1String("getStrategyPCDetail"))
        onPoolDetail();
    else if (function == QLatin1String("getPCQuotePortfiliSort"))
        onPoolQuotes();
    else if (function == QLatin1String("getMarketAnalysisOtherEx"))
        onMarketAnalysis();
    else if (function == QLatin1String("getHisQuote"))
        onHistoryQuotes();
}

void MasterStocksPanel::onStrategyList()
{
    // The pointer takes ownership, so the reply is freed on each return below. It is fetched
    // before the test for the page, so a reply for a tab not built is still taken and dropped.
    std::unique_ptr<StrategySelectRsp> reply(SourceManager::instance()->getStrategySelectListResult(
        windowId(), QStringLiteral("getStrategySelectList")));
    if (!m_pStockOpPage)
        return;
    if (!reply) {
        _strategySelectListError();
        return;
    }
    int r = 0;
    // Read before the rows change, to tell a first load from a reload with a strategy already
    // chosen.
    const bool hadCurrent = m_pStockOpListView->currentIndex().isValid();
    for (const StrategySelectItem &item : qAsConst(reply->vStrategy)) {
        if (!item.bShow)
            continue;
        const StockOpData data = StockOpData::fromItem(item);
        // Existing items are overwritten in place, so a reload keeps the current row. With 3 rows
        // and 5 strategies to show, rows 0 to 2 are refilled and 3 and 4 are new; appendRow()
        // gives the new items to the model.
        QStandardItem *row
            = r < m_pStockOpModel->rowCount() ? m_pStockOpModel->item(r, 0) : new QStandardItem;
        row->setData(QVariant::fromValue(data), StockOpData::Role);
        if (m_pStockOpModel->rowCount() <= r)
            m_pStockOpModel->appendRow(row);
        if (!hadCurrent) {
            m_curStockOp = data;
            m_pStockOpPage->setStockOpData(data);
        }
        ++r;
    }
    // A shorter list than before drops the strategies the server no longer offers.
    if (m_pStockOpModel->rowCount() > r)
        m_pStockOpModel->removeRows(r, m_pStockOpModel->rowCount() - r);
    if (r == 0) {
        _strategySelectListError();
        return;
    }
    const QModelIndex current = m_pStockOpListView->currentIndex();
    if (!current.isValid()) {
        const QModelIndex first = m_pStockOpModel->index(0, 0);
        emit m_pStockOpListView->clicked(first);
        // Making the first row current runs selectItem() through onRowChanged(), which asks for
        // the pool, so the method returns without asking itself.
        m_pStockOpListView->setCurrentIndex(first);
        return;
    }
    // On a reload the pool is asked for with the date on the button, so a day picked by the user
    // is kept.
    const StockOpData data = current.data(StockOpData::Role).value<StockOpData>();
    requestPoolDetail(data.strategyId, m_pDateButton->text().toInt());
}

void MasterStocksPanel::onPoolDetail()
{
    // Takes the first stage of a pool: its days, codes and extra columns. The figures are asked
    // for at the end, and the table is not shown until they arrive.
    std::unique_ptr<StraPCDetailRsp> reply(SourceManager::instance()->getStrategyPcDetailResult(
        windowId(), QStringLiteral("getStrategyPCDetail")));
    if (!m_pStockOpPage)
        return;
    if (!reply) {
        _strategyPCDetailError();
        return;
    }
    // The first date is taken as the selected one and the last as the calendar's earliest day, so
    // the list is expected to run from newest to oldest.
    if (!reply->vDate.isEmpty()) {
        m_strSelectedDate = QString::number(reply->vDate.first());
        m_pDateButton->show();
        m_pCalendar->setDateRange(
            QDate::fromString(QString::number(reply->vDate.last()), QStringLiteral("yyyyMMdd")),
            today());
        greyDaysOutOfRange(m_pCalendar);
    } else {
        m_pDateButton->hide();
    }
    m_pStockOpPage->setStockTotalCount(reply->vStockData.size());
    const bool empty = reply->vStockData.isEmpty();
    m_pStraTrendChart->setVisible(!empty);
    m_pStraKlineChart->setVisible(!empty);
    // The codes of the old rows are given up before the pool changes; the quote reply subscribes
    // the new ones.
    _subscribeStrategyStock(false);
    // Kept as members because the history reply comes later, without these columns, and puts them
    // into the model again.
    m_extraStockData = reply->vStockData;
    m_extraFields = reply->vFieldAttr;
    // This order matters: the extra step starts from the titles and fields the base step has just
    // put in place.
    _setStockDetailBaseField();
    _setStockDetailExtraFeild();
    // A hidden table means a newly chosen pool and not a reload behind the visible one, so
    // refreshes need not wait for the reload any longer.
    if (m_pStraStockTable->isHidden())
        m_bListReloading = false;
    if (empty)
        _strategyPCDetailError();
    else
        _getStrategyStockByStraId(*reply);
    m_pCalendar->setEnabled(true);
}

void MasterStocksPanel::onPoolQuotes()
{
    std::unique_ptr<RDQuoteportfiliRsp> reply(SourceManager::instance()->getQuoteportfiliResult(
        windowId(), QStringLiteral("getPCQuotePortfiliSort")));
    // Each request remembers the table it serves: a reply for the plate stocks reaches them
    // only while their tab is in view, and never takes the pool's place or its error path.
    if (m_quoteTarget == QuoteTarget::PlateStocks) {
        if (reply && !reply->vRDQuoteSortDesc.isEmpty() && landscapeCurrent()) {
            _updatePlateStock(*reply);
            bindSelectedPlateStock();
        }
        return;
    }
    if (!m_pStockOpPage)
        return;
    if (!reply || reply->vRDQuoteSortDesc.isEmpty()) {
        _pCQuotePortfiliSortError();
        return;
    }
    // An id of -1 means the quotes belong to a pool just fetched. A periodic refresh carries its
    // strategy's id and is drawn only if that strategy is still in use.
    if (m_pStackWidget->currentWidget() == m_pStockOpPage
        && (m_nQuoteStrategyId == -1 || m_nQuoteStrategyId == m_curStockOp.strategyId)) {
        _updateStrategyStock(*reply);
        // A refresh of the same pool keeps the selected stock; a new strategy, day or visit starts
        // at the top row.
        if (m_curStockOp.strategyId == m_nDetailStrategyId && !m_bPoolSelectFirst) {
            _bindSelectedCode();
        } else {
            m_pStraStockTable->selectRow(0);
            // Row 0 may have been current already, holding another day's stock.
            showPoolRow(0);
            setPoolRowHeight();
        }
        // Shown before the subscription below, which would drop the codes of a hidden table.
        m_pStraStockTable->show();
        m_bListReloading = false;
        m_pPickingTip->hide();
        m_pCalendar->setEnabled(true);
        _resizeStraTable();
        // Comes after the sort and the selection, so the codes are those of the rows now in view.
        _subscribeStrategyStock(true);
        m_nDetailStrategyId = m_curStockOp.strategyId;
    }
    // The id serves one reply; without this reset a later pool of another strategy would be turned
    // away.
    m_nQuoteStrategyId = -1;
}

void MasterStocksPanel::onHistoryQuotes()
{
    std::unique_ptr<HisQuoteRsp> reply(
        SourceManager::instance()->getHisQuoteResult(windowId(), QStringLiteral("getHisQuote")));
    if (!m_pStockOpPage)
        return;
    // Hidden while rows and columns are replaced, and shown again below if there are rows.
    m_pStraStockTable->hide();
    if (!reply) {
        _getHisQuoteError();
        return;
    }
    emit m_pPoolModel->layoutAboutToBeChanged();
    m_pPoolModel->setExtraStockData(m_extraStockData);
    m_pPoolModel->setExtraFieldData(m_extraFields);
    _setStockDetailBaseField();
    _setStockDetailExtraFeild();
    // The explicit reference return type avoids copying: without it the lambda would return a new
    // SecQuote for each row.
    overwriteRows(m_pPoolModel->m_stockList, reply->vSecHisQuote,
        [](const SecHisQuote &day) -> const SecQuote & { return day.stSecQuote; });
    emit m_pPoolModel->layoutChanged();
    setPoolRowHeight();
    m_pStraStockTable->updateGeometry();
    if (m_pPoolModel->rowCount() > 0) {
        _strategySort();
        m_pStraStockTable->show();
        m_pStraStockTable->selectRow(0);
        // Row 0 may have been current already, holding another day's stock.
        showPoolRow(0);
    }
    _resizeStraTable();
    m_pPickingTip->hide();
    m_pCalendar->setEnabled(true);
    // An earlier day's figures are fixed, so its stocks get no pushes.
    _subscribeStrategyStock(false);
}

void MasterStocksPanel::setPoolRowHeight()
{
    // The operation advice draws its rating as a row of stars under its text, which a row of
    // the normal height cuts off: every pool with that column gets the taller rows that the
    // 牛信号 pool has for its signal marks. A pool of an earlier day has the same rows as
    // today's: only its figures are that day's.
    bool ratings = false;
    for (int column = 0; column < m_pPoolModel->columnCount() && !ratings; ++column)
        ratings = m_pPoolModel->getColumnField(column) == kAdviceField;
    // The condition reads as a whole: either the strategy's name or a rating column gives 40,
    // otherwise the rows are 28 high.
    m_pStraStockTable->setVerticalSectionHeight(
        m_curStockOp.name == kBullSignal || ratings ? kTallRowHeight : kRowHeight);
}

// --- Pool columns and sorting ----------------------------------------------------------------

void MasterStocksPanel::_setStockDetailBaseField()
{
    // Resets the table to the twelve fixed columns. Each field id is stored in the model and in
    // the header, and the two must stay the same.
    SimpleStockHeaderView *header = m_pStraStockTable->horizontalHeader();
    header->setTitle(baseTitles());
    m_pPoolModel->setColumnCount(baseFields().size());
    for (int column = 0; column < baseFields().size(); ++column) {
        m_pPoolModel->bindField(column, baseFields().at(column));
        header->headerModel()->setHeaderData(
            column, Qt::Horizontal, baseFields().at(column), kFieldRole);
    }
}

void MasterStocksPanel::_setStockDetailExtraFeild()
{
    // Builds the final column order: name and code, then the strategy's own columns, then the
    // fixed ones not already covered. With 3 extra fields, one of them matching a fixed column,
    // that is 2 + 3 + 9 = 14 columns.
    SimpleStockHeaderView *header = m_pStraStockTable->horizontalHeader();
    // Copied before setTitle() replaces them; value() gives a blank title for a column beyond the
    // list.
    const QStringList oldTitles = header->headerModel()->titles();
    QStringList titles;
    QList<int> ids;
    QList<QPair<QString, int>> rest;
    for (int column = 0; column < m_pPoolModel->columnCount(); ++column) {
        const QString title = oldTitles.value(column);
        const int field = m_pPoolModel->getColumnField(column);
        if (column < 2) {
            titles.append(title);
            ids.append(field);
        } else {
            rest.append({ title, field });
        }
    }
    for (const FieldAttr &extra : qAsConst(m_extraFields)) {
        for (int i = 0; i < rest.size(); ++i) {
            // An extra field that stands for the same figure replaces the fixed column. Each one
            // removes a single entry, and the break is needed because the removal shifts the
            // indexes.
            if (m_pPoolModel->serverFieldMapper(extra.iFieldId, rest.at(i).second)) {
                rest.removeAt(i);
                break;
            }
        }
        titles.append(extra.sTitle);
        ids.append(extra.iFieldId);
    }
    for (const auto &column : qAsConst(rest)) {
        titles.append(column.first);
        ids.append(column.second);
    }
    m_pPoolModel->setColumnCount(ids.size());
    header->setTitle(titles);
    for (int column = 0; column < ids.size(); ++column) {
        m_pPoolModel->bindField(column, ids.at(column));
        header->headerModel()->setHeaderData(column, Qt::Horizontal, ids.at(column), kFieldRole);
    }
    m_pPoolModel->setExtraStockData(m_extraStockData);
    m_pPoolModel->setExtraFieldData(m_extraFields);
    _setStraStockHeaderStyle();
    // The last column gets a set width of 150; in the 14-column example that is index 13.
    m_pStraStockTable->setColumnWidth(ids.size() - 1, 150);
}

void MasterStocksPanel::_setStraStockHeaderStyle()
{
    // Gives each column its title placement from its field id, then widens it to fit. Calling it
    // again also takes back the larger offset that putSortArrow() gives a sorted column.
    const CacheManager *cache = CacheManager::instance();
    SimpleStockHeaderView *header = m_pStraStockTable->horizontalHeader();
    header->showBorder(true, false, true, true);
    header->setBorderColor(cache->borderColor);
    header->setFontColor(QColor(COLOR_TEXT));
    QFont font;
    font.setPointSize(13);
    header->setFont(font);
    header->setBackgroundColor(QColor(cache->backgroundColor));
    header->setOffset(0, 10, 5, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(1, 10, 5, SimpleStockHeaderView::OFFSET_LEFT);
    for (int column = 2; column < m_pPoolModel->columnCount(); ++column) {
        const int field = m_pPoolModel->getColumnField(column);
        // Ids from -1 to 999 are centred and quote fields stand at the right: 3 is centred, 1006
        // is right-aligned. An id in neither range keeps the placement it has.
        if (field >= -1 && field <= 999)
            header->setOffset(column, Qt::AlignCenter);
        else if (isQuoteField(field))
            header->setOffset(column, 10, 5, SimpleStockHeaderView::OFFSET_RIGHT);
    }
    // Runs after the font and the offsets are set, because poolTitleRoom() measures with both.
    for (int column = 0; column < m_pPoolModel->columnCount(); ++column)
        widenToTitle(column);
    header->setMinimumSize(90, 25);
}

// Measured from the section's width as it stands, a centred title's need grew with its column
// at every restyle: a pool restyled more often (an earlier day's, or today's after many
// refreshes) had wider columns, and those at the table's right edge went out of view.
int MasterStocksPanel::poolTitleRoom(int column) const
{
    const SimpleStockHeaderModel *titles = m_pStraStockTable->horizontalHeader()->headerModel();
    const QVariant font = titles->headerData(column, Qt::Horizontal, Qt::FontRole);
    const int title = QFontMetrics(font.isValid() ? font.value<QFont>() : QFont())
                          .boundingRect(titles->titles().value(column))
                          .width();
    const QVariant placement = titles->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    // A title placed by an offset stores it as a vector and needs that offset as well: an x of 10
    // and a text 60 wide give 10 + 60 + 20 = 90.
    if (placement.userType() == QMetaType::QVector3D)
        return int(placement.value<QVector3D>().x()) + title + kTitleSpare;
    // A centred title without an arrow needs its text and the spare room, 60 + 20 = 80. With an
    // arrow image 8 wide it needs 60 + 2 * (9 + 8 + 4) = 102.
    if (!placement.isValid() || titles->images(column).isEmpty())
        return title + kTitleSpare;
    // Centred beside the sort arrow: clear of it at the right edge, and as much room at the left.
    return title + 2 * (kArrowInset + m_imgDown.width() + kArrowGap);
}

void MasterStocksPanel::widenToTitle(int column)
{
    const int wanted = poolTitleRoom(column);
    // Widens and does not narrow, so a column already fitted to longer contents keeps its width.
    if (m_pStraStockTable->columnWidth(column) < wanted)
        m_pStraStockTable->setColumnWidth(column, wanted);
}

void MasterStocksPanel::putSortArrow(int section, int field, int order)
{
    SimpleStockHeaderView *header = m_pStraStockTable->horizontalHeader();
    header->addImage(section, order == Qt::DescendingOrder ? m_imgDown : m_imgUp, kArrowInset, 9,
        SimpleStockHeaderView::OFFSET_RIGHT);
    // Moves a right-aligned title from offset 10 to 20, so the arrow at the edge does not cover
    // it. Centred titles get their room from the wider column instead.
    if (isQuoteField(field))
        header->setOffset(section, 20, 5, SimpleStockHeaderView::OFFSET_RIGHT);
    // The arrow takes room of the title's.
    widenToTitle(section);
}

void MasterStocksPanel::_strategySort()
{
    // Applies the remembered sort to columns that may have changed since. A column with the very
    // same field id wins; otherwise one that stands for the same figure is used.
    int order = m_pPoolModel->sortOrder();
    int target = m_pPoolModel->m_sortField;
    int section = -1;
    int candidate = -1;
    const int columns = m_pPoolModel->columnCount();
    for (int column = 0; column < columns; ++column) {
        const int field = m_pPoolModel->getColumnField(column);
        if (field == target) {
            section = column;
            break;
        }
        if (m_pPoolModel->serverFieldMapper(field, target)) {
            candidate = column;
            // From here the search and the sort go by this column's own id, since the pool shows
            // the figure under that one.
            target = field;
        }
    }
    if (section < 0 && candidate >= 0)
        section = candidate;
    // The remembered field is not in this pool, so it sorts downwards by field 3 or, without such
    // a column, by 1006, the 涨跌幅 column. If neither exists, the header is left without an arrow
    // and the rows unsorted.
    if (section < 0) {
        order = Qt::DescendingOrder;
        for (int want : { 3, 1006 }) {
            for (int column = 0; column < columns && section < 0; ++column) {
                if (m_pPoolModel->getColumnField(column) == want)
                    section = column;
            }
            if (section >= 0) {
                target = want;
                break;
            }
        }
    }
    SimpleStockHeaderView *header = m_pStraStockTable->horizontalHeader();
    header->clearImage();
    // Puts all title offsets back before the arrow is placed; in the other order the shifted
    // offset of the sorted column would be lost.
    _setStraStockHeaderStyle();
    if (section < 0)
        return;
    putSortArrow(section, target, order);
    // The model's sort takes a field id here, not a column number as Qt's own models do.
    m_pPoolModel->sort(target, Qt::SortOrder(order));
}

void MasterStocksPanel::headerSectionClicked(int section)
{
    // One slot serves three headers. The landscape tables are told apart by sender() and hand over
    // to their own methods; a click on the pool's header goes on below.
    if (m_pPlateTable && sender() == m_pPlateTable->horizontalHeader()) {
        plateHeaderClicked(section);
        return;
    }
    if (m_pPlateStockTable && sender() == m_pPlateStockTable->horizontalHeader()) {
        plateStockHeaderClicked(section);
        return;
    }
    if (section < 0 || !m_pStraStockTable || sender() != m_pStraStockTable->horizontalHeader()
        || section >= m_pPoolModel->columnCount())
        return;
    _stockDetailTableSort(section);
    // Clearing first makes selectRow(0) a real change even if row 0 was current, so the charts
    // follow the stock now on top.
    m_pStraStockTable->selectionModel()->clearCurrentIndex();
    m_pStraStockTable->selectRow(0);
    m_pStraStockTable->scrollToTop();
}

void MasterStocksPanel::_stockDetailTableSort(int section)
{
    const int field = m_pPoolModel->getColumnField(section);
    const int remembered = m_pPoolModel->m_sortField;
    // A new column starts downwards, and another click on the same one turns the order round:
    // descending, ascending, descending.
    const bool descending = field != remembered || m_pPoolModel->sortOrder() == Qt::AscendingOrder;
    const int order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    SimpleStockHeaderView *header = m_pStraStockTable->horizontalHeader();
    header->clearImage();
    // The column sorted before loses its arrow, so its title goes back from offset 20 to 10.
    // Centred columns were not moved and need nothing.
    if (isQuoteField(remembered)) {
        for (int column = 2; column < m_pPoolModel->columnCount(); ++column) {
            if (m_pPoolModel->getColumnField(column) == remembered) {
                header->setOffset(column, 10, 5, SimpleStockHeaderView::OFFSET_RIGHT);
                break;
            }
        }
    }
    putSortArrow(section, field, order);
    m_bPoolSelectFirst = true;
    m_pPoolModel->sort(field, Qt::SortOrder(order));
}

// Keeps the user's stock selected after a refresh has sorted the rows again. If the stock moved
// from row 2 to row 5, row 5 is selected, and showPoolRow() leaves the charts alone because they
// already show it.
void MasterStocksPanel::_bindSelectedCode()
{
    const int row = m_pStraStockTable->currentIndex().row();
    if (row < 0)
        return;
    const QString code = m_pPoolModel->index(row, 1).data().toString();
    if (code == m_strStraStockCode)
        return;
    const int found = m_pPoolModel->findStockByCode(m_strStraStockCode, -1);
    // A stock that has left the pool is not found, and the selection stays on its row.
    if (found >= 0)
        m_pStraStockTable->selectRow(found);
}

} // namespace Viroz

#include "moc_masterstockspanel.cpp"
