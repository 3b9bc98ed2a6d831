/*
 * Builds the page of one security and keeps its parts in place: a top bar of tabs, a list on the
 * left, the K-line and trend charts, a side panel and the information panel. The collapse buttons
 * and a changed information panel height only alter state and call for a layout; setNeedsLayout
 * gathers that state, has layoutQuotePanel work out the rectangles and applies them. Quotes,
 * replies and pushes come from shared managers, which the destructor tells to let go of the page.
 * Showing and hiding the page starts and stops its refresh timer and queues the change of its
 * subscriptions.
 */
#include "ui/detail/quotepanel.h"

#include "cache/cachemanager.h"
#include "core/logmanager.h"
#include "core/uplimitevent.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/standardpaint.h"
#include "network/oauththread.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/detaillayout.h"
#include "ui/detail/detailstyles.h"
#include "widgets/customscrollarea.h"
#include "widgets/hoverbutton.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"
#include "widgets/webpanel.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

void initWidgetResources();

namespace Viroz {

namespace {

const QString kLeftIcon = QStringLiteral(":/window/images/left@2x.png");
const QString kRightIcon = QStringLiteral(":/window/images/right@2x.png");

// Describes one tab. The field is a pointer to member, through which makeTab stores the new button
// in the panel's own named member, so a loop can fill differently named members.
struct TabEntry
{
    const char *caption;
    const char *name;
    QPushButtonText *QuotePanel::*field;
    // -1 stands for no K-line period; 0 cannot, as it is the period of the 5分 tab.
    int period;
};

// The tabs in tab order; the period is the one asked of the K-line chart.
const TabEntry kTabs[QuotePanel::TabCount] = {
    { "分时", nullptr, &QuotePanel::trendButton, -1 },
    { "日线", "kline_day", &QuotePanel::dayButton, 4 },
    { "1分", "kline_1_minute", &QuotePanel::minute1Button, 7 },
    { "5分", "kline_5_minute", &QuotePanel::minute5Button, 0 },
    { "15分", "kline_15_minute", &QuotePanel::minute15Button, 1 },
    { "30分", "kline_30_minute", &QuotePanel::minute30Button, 2 },
    { "60分", "kline_60_minute", &QuotePanel::minute60Button, 3 },
    { "120分", "kline_120_minute", &QuotePanel::minute120Button, 99 },
    { "周线", "kline_week", &QuotePanel::weekButton, 5 },
    { "月线", "kline_month", &QuotePanel::monthButton, 6 },
    { "年线", "kline_year", &QuotePanel::yearButton, 8 },
    { "Marvok", "master", &QuotePanel::masterButton, -1 },
};

constexpr int kLeftRowHeight = 50;

} // namespace

// A tab outside the table gives -1, the same answer as the trend and master tabs, so one test
// covers a tab without a K-line period.
int QuotePanel::periodOfTab(int tab)
{
    return tab >= 0 && tab < TabCount ? kTabs[tab].period : -1;
}

// The reverse of periodOfTab. The search leaves out the trend and master tabs, so -1 finds nothing
// instead of the first tab without a period: 99 gives the 120分 tab, -1 gives -1.
int QuotePanel::tabOfPeriod(int period)
{
    for (int tab = DayTab; tab < MasterTab; ++tab) {
        if (kTabs[tab].period == period)
            return tab;
    }
    return -1;
}

// The order matters. The window id is set before the managers' signals are connected, and the top
// bar and the left table come before buildCharts, whose last step styles them. The information
// panel is made later still, which is why it gets its sheet here and applyFrameStyles tests for
// it.
QuotePanel::QuotePanel(QWidget *parent)
    : QWidget(parent)
{
    initWidgetResources();
    m_windowId = ulong(makeRandomViewId());
    setObjectName(QString::number(m_windowId));

    buildTopBar();
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &QuotePanel::getQuoteData);
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &QuotePanel::getSourceData);
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool pushed) { quoteArrived(quote, pushed); });
    connect(SubscribeManager::instance(), &SubscribeManager::onSubscribeReceiveData, this,
        &QuotePanel::getSubData);
    buildLeftTable();
    buildCharts();

    setMouseTracking(true);
    infoHeight = InfoView::kClosedHeight;
    infoView = new InfoView(this);
    infoView->setAttribute(Qt::WA_StyledBackground);
    infoView->setStyleSheet(DetailStyle::infoFrame());
    connect(infoView, &InfoView::layout, this, &QuotePanel::infoViewLayout);

    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &QuotePanel::timerFired, Qt::DirectConnection);
    refreshTimer->start(kRefreshIntervalMs);
}

// Lets go of what lives beyond the page: its web windows, the token thread, then the subscriptions
// and whatever is held under its window id. The page does not own the managers, so they have to be
// told.
QuotePanel::~QuotePanel()
{
    // The windows close on a copy: each closing removes its window from the list.
    const QList<WebPanel *> windows = webWindows;
    for (WebPanel *window : windows) {
        window->disconnect(this);
        window->close();
    }
    webWindows.clear();
    m_closing = true;
    if (oauthThread) {
        oauthThread->disconnect(this);
        // Ends its call and waits for it; a token reply not yet handed over goes with it.
        delete oauthThread;
        oauthThread = nullptr;
    }
    SubscribeManager::instance()->setCodes(this, {});
    QuoteManager::instance()->releaseWindow(m_windowId);
    SourceManager::instance()->releaseWindow(m_windowId);
}

ulong QuotePanel::windowId() const
{
    return m_windowId;
}

// --- Construction --------------------------------------------------------------------------

QPushButtonText *QuotePanel::makeTab(int index, const QString &caption, const QString &name)
{
    // The master tab sits on the bar itself; the others go in the container that scrolls, so it
    // stays in place when they are moved.
    auto *tab = new QPushButtonText(index == MasterTab ? topBar : tabContainer);
    tab->setText(caption);
    if (!name.isEmpty())
        tab->setObjectName(name);
    // The position in this list is the tab's index: styleTab and setNeedsLayout look buttons up by
    // it, so the tabs have to be made in the order of the table.
    tabButtons.append(tab);
    this->*kTabs[index].field = tab;
    return tab;
}

void QuotePanel::buildTopBar()
{
    topBar = new QWidget(this);
    tabContainer = new QWidget(topBar);
    tabContainer->setVisible(true);
    tabScrollArea = new CustomScrollArea(topBar);
    tabScrollArea->setWidget(tabContainer);
    tabScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScrollArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The tabs' places until the first layout: the fixed ones.
    const QuotePanelGeometry initial = layoutQuotePanel(QuotePanelLayoutInput());
    tabContainer->resize(initial.tabContainerWidth, 25);
    topBar->setGeometry(0, 0, parentWidget() ? parentWidget()->width() : width(), 25);

    leftButton = new QPushButton(topBar);
    leftButton->setIcon(QIcon(QPixmap(kLeftIcon)));
    leftButton->setGeometry(2, 3, 25, 19);
    connect(leftButton, &QPushButton::clicked, this, &QuotePanel::leftBtnClicked);

    for (int index = 0; index < MasterTab; ++index) {
        QPushButtonText *tab = makeTab(index, QString::fromUtf8(kTabs[index].caption),
            kTabs[index].name ? QLatin1String(kTabs[index].name) : QString());
        tab->setGeometry(initial.tabs.at(index));
        if (index == TrendTab)
            connect(tab, &QPushButton::clicked, this, &QuotePanel::trendClick);
        else
            connect(tab, &QPushButton::clicked, this, &QuotePanel::klineClick);
    }
    makeTab(MasterTab, QStringLiteral("Marvok"), QStringLiteral("master"));
    masterTabIndex = tabButtons.indexOf(masterButton);
    connect(masterButton, &QPushButton::clicked, this, &QuotePanel::masterClicked);

    rightButton = new QPushButton(topBar);
    rightButton->setIcon(QIcon(QPixmap(kRightIcon)));
    connect(rightButton, &QPushButton::clicked, this, &QuotePanel::rightBtnClicked);
}

void QuotePanel::buildLeftTable()
{
    leftTable = new SimpleStockTable(this);
    leftTable->setShowGrid(false);
    leftTable->setAttribute(Qt::WA_StyledBackground);
    leftTable->setMouseTracking(true);
    leftTable->setFocusPolicy(Qt::ClickFocus);
    leftTable->setSelectionMode(QAbstractItemView::SingleSelection);
    leftTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    leftTable->verticalHeader()->hide();
    leftTable->verticalHeader()->setDefaultSectionSize(kLeftRowHeight);
    leftTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    leftTable->horizontalHeader()->showBorder(false);
    leftTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One painter for the table's life, whatever lists it shows.
    m_leftPainter = new StandardPaint(leftTable);
    // A size of its own: shown without one, it would grow to its size hint before the first
    // layout, and the layout keeps the wider of that and its least width.
    leftTable->resize(leftTable->size());
    leftTable->show();
}

// Makes the side panel and both charts. The trend chart is shown first and the K-line chart starts
// hidden. The page filters the events of all three, which is how eventFilter sees the wheel over a
// chart.
void QuotePanel::buildCharts()
{
    stockBaseView = new StockBaseView(this);
    stockBaseView->installEventFilter(this);
    stockBaseView->setAttribute(Qt::WA_StyledBackground);
    // Gives the panel a size of its own before it is shown, for the same reason as the left table;
    // setNeedsLayout reads this width back.
    stockBaseView->resize(stockBaseView->size());
    stockBaseView->show();

    klineView = new KlineView(this);
    klineView->installEventFilter(this);
    klineView->setIsFullChart(true);
    connect(klineView, &KlineView::keyEnter, this, &QuotePanel::keyPressedF5);
    connect(klineView, &KlineView::keyboardSend, this, &QuotePanel::keyboardReceived);
    connect(
        klineView, &KlineView::gotoQuotePanelByStockcode, this, &QuotePanel::receiveFromBladeView);
    klineView->setObjectName(QString::number(makeRandomViewId()));
    klineView->setName(QStringLiteral("mainKline"));
    klineView->setAttribute(Qt::WA_StyledBackground);
    connect(klineView, &KlineView::masterRequest, this, &QuotePanel::clickMasterRecevied);
    connect(klineView, &KlineView::cursorPriceChanged, this, &QuotePanel::cursorPriceDidChanged);
    connect(klineView, &KlineView::candleViewHeightChanged, this,
        &QuotePanel::klineViewHeightDidChange);
    connect(klineView, &KlineView::klineDataReceived, this, &QuotePanel::receiveKlineData);
    connect(
        klineView, &KlineView::selectedCandleChanged, this, &QuotePanel::klineCandleIndexChanged);
    klineView->hide();
    klineView->addDefaultInducatorView(0x3);

    trendView = new TrendView(this);
    trendView->canZoom = true;
    trendView->installEventFilter(this);
    trendView->setIsFullChart(true);
    trendView->showBottomBar();
    connect(trendView, &TrendView::keyEnter, this, &QuotePanel::keyPressedF5);
    connect(trendView, &TrendView::keyboardSend, this, &QuotePanel::keyboardReceived);
    connect(trendView, &TrendView::autionTickDidShow, this, &QuotePanel::requestAutionTick);
    connect(trendView, &TrendView::refreshData, this, &QuotePanel::refreshData);
    connect(trendView, &TrendView::getHisData, this, &QuotePanel::onGetHisTrendData);
    trendView->setObjectName(QString::number(makeRandomViewId()));
    trendView->setName(QStringLiteral("mainTrend"));
    const QWidget *host = parentWidget() ? parentWidget() : this;
    // Stands until the first layout. A host of 1200 by 800 gives a chart of 960 by 740.
    trendView->setGeometry(0, 30, host->width() - 240, host->height() - 60);
    trendView->setAttribute(Qt::WA_StyledBackground);
    trendView->setVisible(true);
    // The chart on screen holds the page's keyboard.
    setFocusProxy(trendView);
    trendView->addDefaultInducatorView(TrendInducatorType(1));
    applyFrameStyles();
}

// Sets the sheets of the frames, at construction and again in reloadStyle. Only the adjustment
// button and the information panel are tested, so the bar, the left table, the side panel and both
// charts must exist before the first call.
void QuotePanel::applyFrameStyles()
{
    topBar->setStyleSheet(DetailStyle::topBar());
    leftButton->setStyleSheet(DetailStyle::arrowButton());
    rightButton->setStyleSheet(DetailStyle::arrowButton());
    // The bar's sheet names no selector and so reaches every child; the tabs' holder and the
    // area's viewport take the area's own, or a restyled bar and a new one would differ there.
    tabScrollArea->setStyleSheet(DetailStyle::tabScrollArea());
    tabScrollArea->viewport()->setStyleSheet(DetailStyle::tabScrollArea());
    tabContainer->setStyleSheet(DetailStyle::tabScrollArea());
    for (int index = 0; index < tabButtons.size(); ++index)
        styleTab(index, index == tabIndex);
    if (fuquanButton)
        fuquanButton->setStyleSheet(DetailStyle::normalTab());
    stockBaseView->setStyleSheet(DetailStyle::sidePanelFrame(stockBaseView));
    klineView->setStyleSheet(DetailStyle::klineFrame());
    trendView->setStyleSheet(DetailStyle::trendFrame());
    if (infoView)
        infoView->setStyleSheet(DetailStyle::infoFrame());
    applyLeftTableStyles();
}

void QuotePanel::applyLeftTableStyles()
{
    leftTable->horizontalScrollBar()->setStyleSheet(DetailStyle::leftTableHorizontalScrollBar());
    leftTable->verticalScrollBar()->setStyleSheet(DetailStyle::leftTableVerticalScrollBar());
    leftTable->setStyleSheet(DetailStyle::leftTable());
    leftTable->horizontalHeader()->setStyleSheet(DetailStyle::leftTableHeader());
}

// An index outside the list is ignored, so a tab index that stands for none may be passed. The
// master tab has its own pair of looks.
void QuotePanel::styleTab(int index, bool selected)
{
    if (index < 0 || index >= tabButtons.size())
        return;
    QPushButton *tab = tabButtons.at(index);
    if (index == masterTabIndex)
        tab->setStyleSheet(
            selected ? DetailStyle::selectedStrategy() : DetailStyle::normalStrategy());
    else
        tab->setStyleSheet(selected ? DetailStyle::selectedTab() : DetailStyle::normalTab());
}

// --- Layout and painting -------------------------------------------------------------------

void QuotePanel::layOut()
{
    setNeedsLayout(size());
}

// Works in three steps: the state that decides the layout is read from widgets and members,
// layoutQuotePanel turns it into rectangles, and these are set on the widgets. A new part of the
// page needs its place in each step it takes part in.
void QuotePanel::setNeedsLayout(const QSize &size)
{
    QuotePanelLayoutInput in;
    in.size = size;
    // The present widths go in as input, so a width set earlier can carry over from one layout to
    // the next.
    in.sidePanelWidth = stockBaseView->width();
    in.leftTableWidth = leftTable->width();
    in.sidePanelMinWidth = sidePanelMinWidth;
    in.leftCollapsed = leftCollapsed;
    in.sidePanelCollapsed = sidePanelCollapsed;
    in.infoHeight = infoHeight;
    // isHidden reads the widget's own flag, where isVisible would also be false while the page
    // itself is not shown yet. The button counts only while the trend chart is hidden.
    in.adjustmentShown = fuquanButton && !fuquanButton->isHidden() && trendView->isHidden();
    for (int index = 0; index < MasterTab; ++index) {
        QPushButton *tab = tabButtons.at(index);
        // Applies the style sheet's font before the text is measured; a tab not shown yet could
        // otherwise be measured in another font and get the wrong width.
        tab->ensurePolished();
        in.tabTextWidths.append(tab->fontMetrics().horizontalAdvance(tab->text()));
    }
    const QuotePanelGeometry g = layoutQuotePanel(in);

    topBar->setGeometry(g.topBar);
    rightButton->setGeometry(g.rightButton);
    // Both charts get the same place, the hidden one too, so the one switched to is already where
    // it belongs.
    trendView->setGeometry(g.chart);
    klineView->setGeometry(g.chart);
    stockBaseView->setGeometry(g.sidePanel);
    if (leftTable->geometry() != g.leftTable) {
        leftTable->setGeometry(g.leftTable);
        // A list set before the first layout gets its columns again at the table's width.
        fitLeftColumns();
    }
    infoView->setGeometry(g.info);
    masterButton->setGeometry(g.masterButton);
    tabScrollArea->setGeometry(g.tabScrollArea);
    tabContainer->setGeometry(0, 0, g.tabContainerWidth, tabScrollArea->height());
    for (int index = 0; index < MasterTab; ++index)
        tabButtons.at(index)->setGeometry(g.tabs.at(index));
    if (fuquanButton)
        fuquanButton->setGeometry(g.adjustmentButton);
    // The live badge takes a row where it covers no bar: the information panel's tab bar, or the
    // top bar's second row; only where neither has the room does it float over the chart's
    // lower right corner, clear of the K-line's price axis and of the side panel's prices.
    if (masterPageButton) {
        const QRect row
            = liveBadgeRow(g, infoView->tabsRight(), masterPageButton->compactSize().width());
        if (row.isEmpty())
            masterPageButton->placeInCorner(
                g.chart.adjusted(0, 0, -int(klineView->rightMargin), 0));
        else
            masterPageButton->placeInRow(row);
    }
    // paintEvent draws the frame from the places just set, so it has to be drawn again.
    update();
}

// Draws the rounded frame around the top bar and the chart. The trend chart's height serves for
// the K-line chart as well, since both are given the same rectangle. With a bar of 25 and a chart
// of 600 the frame is 25 + 600 + 5 = 630 high.
void QuotePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half a pixel puts a one pixel pen on pixel centres, so the antialiased straight edges stay
    // sharp.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    const CacheManager *cache = CacheManager::instance();
    painter.setPen(QColor(cache->borderColor));
    painter.setBrush(QColor(cache->backgroundColor));
    painter.drawRoundedRect(
        QRectF(topBar->x(), 0, topBar->width() - 1, topBar->height() + trendView->height() + 5), 2,
        2, Qt::AbsoluteSize);
}

void QuotePanel::resizeEvent(QResizeEvent *event)
{
    setNeedsLayout(event->size());
}

void QuotePanel::leftBtnClicked()
{
    // The flag is what the layout reads; hiding the table alone would not tell layoutQuotePanel to
    // give its room away. The arrow then points the way the next click moves the list.
    leftCollapsed = !leftCollapsed;
    leftTable->setVisible(!leftCollapsed);
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        button->setIcon(QIcon(QPixmap(leftCollapsed ? kRightIcon : kLeftIcon)));
    layOut();
}

void QuotePanel::rightBtnClicked()
{
    sidePanelCollapsed = !sidePanelCollapsed;
    stockBaseView->setVisible(!sidePanelCollapsed);
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        button->setIcon(QIcon(QPixmap(sidePanelCollapsed ? kLeftIcon : kRightIcon)));
    layOut();
}

void QuotePanel::infoViewLayout(int, int height)
{
    // Kept in a member because later layouts, such as those of a window resize, need the same
    // height. The width is not used.
    infoHeight = height;
    layOut();
}

// --- Timers and visibility -----------------------------------------------------------------

void QuotePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!refreshTimer->isActive())
        refreshTimer->start(kRefreshIntervalMs);
    // Its codes are pushed again, once the caller that shows the page has set what it shows:
    // the security being left would otherwise be subscribed only to be cancelled.
    QMetaObject::invokeMethod(this, &QuotePanel::resumeShown, Qt::QueuedConnection);
    logmanager::instance()->logInfo(QStringLiteral("quotepanel发起了token刷新操作"));
    refreshCode();
}

void QuotePanel::hideEvent(QHideEvent *event)
{
    if (refreshTimer->isActive())
        refreshTimer->stop();
    // A page out of sight takes no pushes. Its codes go once the page shown in its place has
    // taken its own: a code both show (the tick window's) stays subscribed, its snapshot not
    // asked again. Still hidden then, the page lets go of them all.
    QMetaObject::invokeMethod(
        this, [this] { subscribeShown(); }, Qt::QueuedConnection);
    m_staleWhileHidden = !currentCode.isEmpty();
    QWidget::hideEvent(event);
}

void QuotePanel::_initRequestTimer()
{
    // Waits for a pause: each call starts the single shot again, so a run of calls closer together
    // than kRowPauseMs ends in one requestTimerFired, that long after the last.
    if (!requestTimer) {
        requestTimer = new QTimer(this);
        requestTimer->setSingleShot(true);
        connect(requestTimer, &QTimer::timeout, this, &QuotePanel::requestTimerFired,
            Qt::DirectConnection);
    } else if (requestTimer->isActive()) {
        requestTimer->stop();
    }
    requestTimer->start(kRowPauseMs);
}

// --- Mouse, wheel and events ---------------------------------------------------------------

void QuotePanel::mousePressEvent(QMouseEvent *event)
{
    const int edge = stockBaseView->frameGeometry().x();
    const int x = qRound(event->localPos().x());
    if (edge - 20 < x && x < edge + 20)
        sidePanelDrag = true;
}

void QuotePanel::mouseReleaseEvent(QMouseEvent *)
{
    sidePanelDrag = false;
    setCursor(Qt::ArrowCursor);
}

void QuotePanel::mouseMoveEvent(QMouseEvent *) { }

void QuotePanel::wheelEvent(QWheelEvent *event)
{
    // Accepted, so that a wheel turn over the page does not go on to the parent widget.
    event->accept();
}

// Watches both charts and the side panel. A vertical wheel turn over a chart steps through the
// left list, one row per event, except while Ctrl is held. The base class gives the result, so the
// watched widget still gets the event itself.
bool QuotePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // On a diagonal turn the larger part decides, and equal parts count as vertical.
        const bool vertical = qAbs(wheel->angleDelta().y()) >= qAbs(wheel->angleDelta().x());
        const bool overChart = watched == klineView || watched == trendView;
        if (CacheManager::instance()->keyModifiers != int(Qt::ControlModifier) && vertical
            && overChart && leftTable) {
            const QAbstractItemModel *model = leftTable->model();
            const int rows = model ? model->rowCount() : 0;
            int row = leftTable->currentIndex().row();
            const int delta = wheel->angleDelta().y();
            // Stays within the list: of 10 rows, turning up at row 0 or down at row 9 changes
            // nothing. With no current row the index is -1, and turning down picks row 0.
            if (row > 0 && delta > 0)
                --row;
            else if (delta < 0 && row < rows - 1)
                ++row;
            leftTable->selectRow(row);
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Type(Event::UplimitChanged)) {
        const auto *setting = dynamic_cast<UplimitEvent *>(event);
        if (setting && setting->settingType == 3 && klineView) {
            klineView->setUplimit(setting->enabled);
            klineView->setNeedsDisplay();
        }
    }
    // The side panel's own events (watch list, settings) are its to handle as well.
    return QWidget::eventFilter(watched, event);
}

// --- Skin ----------------------------------------------------------------------------------

void QuotePanel::reloadStyle()
{
    // The same sheets as at construction, so that the page restyled after a skin switch looks
    // like one built in that skin.
    applyFrameStyles();
    applyHeaderLook();
    infoView->reloadStyle();
    trendView->reloadStyle();
    klineView->reloadStyle();
    stockBaseView->reloadStyle();
    // paintEvent takes the frame's colours from the cache, so the frame has to be drawn again too.
    update();
}

} // namespace Viroz

#include "moc_quotepanel.cpp"
