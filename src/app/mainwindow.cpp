#include "mainwindow.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "core/globalapplication.h"
#include "core/logmanager.h"
#include "core/stockutil.h"
#include "domain/baseinfo.h"
#include "domain/commonsearch.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "domain/tick.h"
#include "functioncodes.h"
#include "heartbeatcollector.h"
#include "keyboardfairy.h"
#include "linuxheartbeatdevice.h"
#include "login/sessionstart.h"
#include "model/rdquotesortdescadapter.h"
#include "navigationbar.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "timecontrol.h"
#include "ui/charts/indexbar.h"
#include "ui/detail/quotepanel.h"
#include "ui/discover/finderpanel.h"
#include "ui/home/homepanel.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/bladetodayview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/deferredrestyle.h"
#include "widgets/framelessmessagebox.h"
#include "widgets/inputcontrol.h"
#include "widgets/keyboarditemdelegate.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Viroz;

namespace {

const QStringList kPageTitles
    = { QStringLiteral("首页"), QStringLiteral("自选"), QStringLiteral("策略"),
          QStringLiteral("行情"), QStringLiteral("投顾"), QStringLiteral("发现") };
// By MainWindow::Page; the two strategy pages' names are also the keys the detail page opens
// them by.
const QStringList kPageNames = { QStringLiteral("homePage"), QStringLiteral("myStockPage"),
    QStringLiteral("masterStockList"), QStringLiteral("quotePage"), QStringLiteral("advisorPage"),
    QStringLiteral("findPage"), QStringLiteral("bullStockList") };
const QString kTradingTime = QStringLiteral("getTradingTime");
const QString kCommonSearch = QStringLiteral("doCommonSearch");
const QString kQuotePortfili = QStringLiteral("getPCQuotePortfiliSort");
const QString kSecBaseInfo = QStringLiteral("getSecBaseInfo");
// Security type of the code search's indicator entries.
constexpr int kIndicatorEntry = 100;

// The connection state as a small signal-strength glyph: four bars, lit when connected, grey
// with a red cross when not.
QPixmap networkPixmap(bool connected)
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lit = connected ? QColor(0x53, 0xc2, 0x2b) : QColor(0x6b, 0x72, 0x7c);
    for (int i = 0; i < 4; ++i) {
        const double h = 3 + i * 3;
        p.fillRect(QRectF(1.5 + i * 3.5, 14 - h, 2.5, h), lit);
    }
    if (!connected) {
        p.setPen(QPen(QColor(0xff, 0x5a, 0x52), 1.6));
        p.drawLine(QPointF(10, 2), QPointF(15, 7));
        p.drawLine(QPointF(15, 2), QPointF(10, 7));
    }
    return pixmap;
}

int defaultQuestion(QWidget *parent, const QString &text, const QStringList &buttons)
{
    return FramelessMessageBox::question(parent, QString(), text, buttons);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Platform(), parent)
{ }

MainWindow::MainWindow(Platform platform, QWidget *parent)
    : QMainWindow(parent)
    , m_platform(std::move(platform))
    , m_creationTime(QDateTime::currentSecsSinceEpoch())
{
    if (!m_platform.device)
        m_platform.device = std::make_shared<LinuxHeartbeatDevice>();
    if (!m_platform.question)
        m_platform.question = defaultQuestion;
    if (!m_platform.leave)
        m_platform.leave = [](int code) { QCoreApplication::exit(code); };

    // Records that reach the window from the connection threads.
    qRegisterMetaType<Viroz::SecQuote>("Viroz::SecQuote");
    qRegisterMetaType<ulong>("ulong");
    KeyboardItemDelegate::registerMetaType();

    SourceManager *source = SourceManager::instance();
    QuoteManager *quote = QuoteManager::instance();
    connect(source, &SourceManager::sourceConnected, this, &MainWindow::sourceNetworkConnected);
    connect(
        source, &SourceManager::sourceDisconnected, this, &MainWindow::sourceNetworkDisconnected);
    connect(quote, &QuoteManager::quoteConnected, this, &MainWindow::quoteNetworkConnected);
    connect(quote, &QuoteManager::quoteDisconnected, this, &MainWindow::quoteNetworkDisconnected);
    connect(source, &SourceManager::onSourceReceiveData, this, &MainWindow::getSourceData);
    connect(SubscribeManager::instance(), &SubscribeManager::quotesArrived, this,
        &MainWindow::followMarketDay);

    m_heartbeatTimer = new QTimer(this);
    connect(m_heartbeatTimer, &QTimer::timeout, this, &MainWindow::heartbeatFired);
    m_heartbeatTimer->start(kHeartbeatIntervalMs);

    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setInterval(kReconnectCheckIntervalMs);
    connect(m_reconnectTimer, &QTimer::timeout, this, &MainWindow::checkTimeout);

    m_sleepWake = new SleepWakeMonitor(this, m_platform.wallClock, m_platform.monotonicClock);
    connect(m_sleepWake, &SleepWakeMonitor::wokeAfterLongSleep, this, &MainWindow::onAppWake);
    m_sleepWake->start();

    m_windowId = ulong(makeRandomViewId());
    setObjectName(QString::number(m_windowId));

    // Every HTTP call and connection goes straight to the service, whatever the desktop's proxy
    // says: RestClient and AnsycSocket take no proxy of their own. Qt's proxy choice stays as it
    // is, because the web engine takes its wall down once the program sets one (WebEngineWall).

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainCentral"));
    setCentralWidget(central);
    m_restyle = new DeferredRestyle(this);
    buildPages();
    buildBottomBar();
    buildSkinMenu();

    connect(notificationmanager::instance(), &notificationmanager::SendNotice, this,
        &MainWindow::onSendNotice);
    EventManager::instance()->regist(this, Event::TokenNotRecognized);
    EventManager::instance()->regist(this, Event::SignInEnded);

    CacheManager::instance()->initUserSetting();
    // The function codes are found by the code search like the indicators.
    QList<SecCodeModel> &entries = CacheManager::instance()->keyboardEntries;
    for (const SecCodeModel &entry : FunctionCodes::entries()) {
        const bool known
            = std::any_of(entries.cbegin(), entries.cend(), [&entry](const SecCodeModel &e) {
                  return e.type == entry.type && e.code == entry.code;
              });
        if (!known)
            entries.append(entry);
    }
    reloadStyle();
    showPage(HomePage);
    updateNetworkIcon();
    requestServerTime();
    heartbeatFired();
}

MainWindow::~MainWindow()
{
    // Children lose the focus while they are destroyed after this object.
    m_searchBox->disconnect(this);
    m_keyboardFairy->disconnect(this);
    EventManager::instance()->unregist(this, Event::TokenNotRecognized);
    EventManager::instance()->unregist(this, Event::SignInEnded);
    SourceManager::instance()->releaseWindow(m_windowId);
    // The post ends before the thread object goes: a thread that has only just started must
    // still find its whole object when it begins to run.
    if (m_heartLogThread) {
        m_heartLogThread->cancelAndWait();
        delete m_heartLogThread;
    }
}

void MainWindow::buildPages()
{
    m_pageStack = new QStackedWidget(centralWidget());
    m_pageStack->setObjectName(QStringLiteral("pageStack"));
    // The pages of the left bar are made on their first opening (pageAt); the constructor's
    // showPage makes the home page.
    m_pages = QVector<QWidget *>(StackPageCount, nullptr);
    m_navigationBar = new NavigationBar(kPageTitles, centralWidget());
    connect(m_navigationBar, &NavigationBar::pageClicked, this, [this](int page) {
        switch (page) {
        case HomePage:
            homePageclicked();
            break;
        case MyStockPage:
            myStockPageclicked();
            break;
        case StrategyPage:
            strategyPageClicked();
            break;
        case QuotePage:
            quotePageclicked();
            break;
        case AdvisorPage:
            advisorPageClicked();
            break;
        default:
            findPageClicked();
            break;
        }
    });
}

PlatePanel *MainWindow::_getPlatePage()
{
    if (m_platePage)
        return m_platePage;
    m_platePage = new PlatePanel(this);
    installPage(QuotePage, m_platePage);
    m_platePage->setStyleSheet(QStringLiteral("QuotePanel{border: 2px solid ")
        + CacheManager::instance()->selectedButtonColor + QStringLiteral("}"));
    connect(m_platePage->container(), &PlateContainer::gotoQuotePanel, this,
        qOverload<RDQuoteSortDescModel *>(&MainWindow::enterQuotePanel));
    connect(m_platePage->container(), &PlateContainer::multistockviewShow, this,
        &MainWindow::showMultiStockView);
    return m_platePage;
}

void MainWindow::buildBottomBar()
{
    // The index bar takes this strip over; the network icon, clock and search box stay on its
    // right end.
    m_indexBar = new IndexBar(centralWidget());
    // The bar's object name is its window id, under which its replies come back: never rename it.
    m_bottomBar = m_indexBar;
    connect(m_indexBar, &IndexBar::gotoQuotePanel, this,
        QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel));
    connect(qApp, &QGuiApplication::applicationStateChanged, m_indexBar,
        [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                m_indexBar->hideTrend();
        });
    m_bottomBar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(m_bottomBar);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(10);
    layout->addStretch(1);

    // While the data connections are down, in words beside the icon.
    m_networkText = new QLabel(QStringLiteral("连接已断开，正在重连…"), m_bottomBar);
    m_networkText->setObjectName(QStringLiteral("networkText"));
    m_networkText->hide();
    layout->addWidget(m_networkText);

    m_networkIcon = new QLabel(m_bottomBar);
    m_networkIcon->setObjectName(QStringLiteral("networkIcon"));
    m_networkIcon->setFixedSize(16, 16);
    layout->addWidget(m_networkIcon);

    m_timeControl = new TimeControl(m_bottomBar);
    m_timeControl->setFixedWidth(64);
    layout->addWidget(m_timeControl);

    m_searchBox = new InputControl(m_bottomBar);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setPlaceholderText(QStringLiteral("股票名称/代码/首字母/板块"));
    m_searchBox->setFixedSize(200, 20);
    layout->addWidget(m_searchBox);

    m_keyboardFairy = new KeyboardFairy(centralWidget());
    m_keyboardFairy->hide();
    connect(m_searchBox, &QLineEdit::textChanged, this, &MainWindow::search);
    connect(m_searchBox, &InputControl::keyUp, m_keyboardFairy, &KeyboardFairy::keyUp);
    connect(m_searchBox, &InputControl::keyDown, m_keyboardFairy, &KeyboardFairy::keyDown);
    connect(m_searchBox, &QLineEdit::returnPressed, m_keyboardFairy, &KeyboardFairy::selectCurrent);
    connect(m_searchBox, &InputControl::focusOut, this, [this] {
        if (!m_keyboardFairy->underMouse())
            hideKeyboardFairy();
    });
    connect(m_keyboardFairy, &KeyboardFairy::searchComplete, this, &MainWindow::searchComplete);
}

void MainWindow::buildSkinMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("skinMenu"));
    const QStringList entries
        = { QStringLiteral("深色"), QStringLiteral("经典"), QStringLiteral("切换服务器环境") };
    // The two skins are one choice, the one in use ticked; the environment switch is no skin.
    auto *skins = new QActionGroup(menu);
    for (int i = 0; i < entries.size(); ++i) {
        QAction *action = menu->addAction(entries.at(i), this, [this, i] { typeCurrentSelect(i); });
        if (i < 2) {
            action->setCheckable(true);
            skins->addAction(action);
        }
    }
    m_navigationBar->skinButton()->setMenu(menu);
    markSkinInUse();
}

void MainWindow::markSkinInUse()
{
    QMenu *menu = m_navigationBar->skinButton()->menu();
    if (!menu)
        return;
    const int skin = CacheManager::instance()->skinId;
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < 2 && i < actions.size(); ++i)
        actions.at(i)->setChecked(skin == i + 1);
}

QList<QAbstractButton *> MainWindow::navigationButtons() const
{
    return m_navigationBar->buttons();
}

int MainWindow::currentPage() const
{
    QWidget *current = m_pageStack->currentWidget();
    return current ? m_pages.indexOf(current) : -1;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutChildren();
}

void MainWindow::layoutChildren()
{
    const int w = width();
    const int h = height();
    m_pageStack->setGeometry(kLeftBarWidth, 0, w - kLeftBarWidth, h - kBottomBarHeight);
    m_navigationBar->setGeometry(0, 0, kLeftBarWidth, h - kBottomBarHeight);
    m_bottomBar->setGeometry(0, h - kBottomBarHeight, w, kBottomBarHeight);
    // The index bar's figures keep left of the network icon, the clock and the search box.
    if (QLayout *bar = m_bottomBar->layout()) {
        bar->activate();
        const QWidget *first = m_networkText->isHidden() ? m_networkIcon : m_networkText;
        m_indexBar->setReservedRight(m_bottomBar->width() - first->x() + 8);
    }
    // The pop-up opens upwards from the search box's right edge.
    const QPoint boxTopRight = m_searchBox->mapTo(centralWidget(), QPoint(m_searchBox->width(), 0));
    m_keyboardFairy->setGeometry(boxTopRight.x() - KeyboardFairy::kWidth,
        h - kBottomBarHeight - KeyboardFairy::kHeight, KeyboardFairy::kWidth,
        KeyboardFairy::kHeight);
}

QString MainWindow::chromeStyleSheet()
{
    // Each skin's rules under its value of the central widget's "skin" property; 0 before a skin
    // is applied at all. A switch then sets the property and polishes again only what shows,
    // where a new sheet would have polished every widget of every page made so far.
    QString sheet
        = QStringLiteral("#timeControl{color:#d3d8df;font-family:DIN;font-size:13px;}"
                         "#searchBox{background-color:#252b33;color:#d3d8df;border:1px solid "
                         "#3a424d;border-radius:2px;padding:0 4px;font-size:12px;}");
    for (int skin : { 0, 1, 2 }) {
        const QString background = skin == 0
            ? QStringLiteral("#1b1f26")
            : CacheManager::skinColour(skin, &CacheManager::backgroundColor);
        const QString bar = skin == 0
            ? QStringLiteral("#14171c")
            : CacheManager::skinColour(skin, &CacheManager::indexBarColor);
        const QString orange = CacheManager::skinColour(skin, &CacheManager::orangeTextColor);
        sheet += QStringLiteral("#mainCentral[skin=\"%4\"]{background-color:%1;}"
                                "#mainCentral[skin=\"%4\"] #pageStack>QWidget{background-color:%1;}"
                                "#mainCentral[skin=\"%4\"] #bottomBar{background-color:%2;"
                                "border-top:1px solid #0c0e12;}"
                                "#mainCentral[skin=\"%4\"] #networkText{color:%3;font-size:12px;}")
                     .arg(background, bar, orange, QString::number(skin));
    }
    return sheet;
}

void MainWindow::reloadStyle()
{
    const CacheManager *cache = CacheManager::instance();
    QWidget *central = centralWidget();
    central->setProperty("skin", cache->backgroundColor.isEmpty() ? 0 : cache->skinId);
    if (central->styleSheet().isEmpty())
        central->setStyleSheet(chromeStyleSheet());
    else
        DeferredRestyle::repolish(central);
    m_navigationBar->reloadStyle();
    const QList<QWidget *> pages
        = m_pageStack->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *page : pages)
        m_restyle->restyle(page, [this, page] { restylePage(page); });
}

void MainWindow::restylePage(QWidget *page)
{
    // The page's ground is the central sheet's rule for the stack's pages.
    DeferredRestyle::repolish(page);
    if (page == m_quotePanel)
        m_quotePanel->reloadStyle();
    else if (page == m_homePage)
        m_homePage->reloadStyle();
    else if (page == m_myStockPage)
        m_myStockPage->reloadStyle();
    else if (page == m_platePage)
        m_platePage->reloadStyle();
    else if (page == m_finderPanel)
        m_finderPanel->reloadStyle();
    else if (page == m_masterStockPage || page == m_bullStockPage)
        static_cast<MasterStocksPanel *>(page)->reloadStyle();
    else if (page == m_marketAnalysisPage)
        m_marketAnalysisPage->reloadStyle();
    else if (page == m_advisorPage)
        m_advisorPage->reloadStyle();
    else if (page == m_tickView)
        m_tickView->setStyleSheet(
            QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
}

// --- Heartbeat -----------------------------------------------------------------------------

void MainWindow::heartbeatFired()
{
    // One thread for the window's life, started again on every beat; while the last post is
    // still on its way its fields stay as they are and nothing more is sent.
    if (!m_heartLogThread)
        m_heartLogThread = new HeartLogThread;
    if (m_heartLogThread->isRunning())
        return;
    const Account *account = CacheManager::instance()->account;
    m_lastHeartbeat = HeartbeatCollector::collect(*m_platform.device,
        account ? account->sUserNumber : QString(), m_creationTime,
        QDateTime::currentSecsSinceEpoch());
    m_heartLogThread->endpoints = RestEndpoints::current();
    m_heartLogThread->fields = m_lastHeartbeat;
    m_heartLogThread->start(QThread::InheritPriority);
    ++m_heartbeatCount;
}

void MainWindow::holdUsageHeartbeat()
{
    m_heartbeatTimer->stop();
}

bool MainWindow::usageBeatUnderWay() const
{
    return m_heartLogThread && m_heartLogThread->isRunning();
}

// --- Connections ---------------------------------------------------------------------------

void MainWindow::updateNetworkIcon()
{
    const bool up
        = SourceManager::instance()->isConnected() && QuoteManager::instance()->isConnected();
    m_networkIcon->setPixmap(networkPixmap(up));
    m_networkIcon->setToolTip(up ? QStringLiteral("网络已连接") : QStringLiteral("网络已断开"));
    m_networkIcon->setProperty("connected", up);
    if (m_networkText->isHidden() == up)
        return;
    m_networkText->setVisible(!up);
    layoutChildren();
    // An open search says at once whether it can search.
    if (!m_keyboardFairy->keyword().isEmpty()) {
        m_keyboardFairy->setNotice(searchNotice());
        showSearchRows();
    }
}

QString MainWindow::searchNotice() const
{
    return SourceManager::instance()->isConnected() ? QString()
                                                    : QStringLiteral("连接已断开，暂时无法搜索");
}

void MainWindow::sourceNetworkConnected()
{
    updateNetworkIcon();
    // On every connection, not only the first: a server restarted or reached again after a
    // sleep may tell another time, and the status clock would keep the old one all day. One
    // asked since the window last heard of the connection (made at sign-in, woken while the
    // connection was down) goes out on this connection already.
    if (!m_clockAskedUnheard)
        requestServerTime();
    m_clockAskedUnheard = false;
    if (std::exchange(m_searchUnanswered, false) && !m_keyboardFairy->keyword().isEmpty())
        search(m_keyboardFairy->keyword());
    refreshAfterReconnection();
}

void MainWindow::sourceNetworkDisconnected()
{
    // A clock request in flight is lost with the connection: the next one asks again.
    m_clockAskedUnheard = false;
    // So may be the answer to the search open: asked again once the connection is back, unless
    // the search has been left by then.
    m_searchUnanswered = !m_keyboardFairy->keyword().isEmpty();
    m_connectionLost = true;
    updateNetworkIcon();
    startReconnectCheck();
}

void MainWindow::quoteNetworkConnected()
{
    updateNetworkIcon();
    refreshAfterReconnection();
}

void MainWindow::quoteNetworkDisconnected()
{
    m_connectionLost = true;
    updateNetworkIcon();
    startReconnectCheck();
}

void MainWindow::refreshAfterReconnection()
{
    // Requests made while a connection was down went nowhere, as did those in flight when it
    // dropped: the page shown asks once more when both carry requests again, once. Pages left
    // meanwhile ask as they are shown again.
    if (!m_connectionLost || !SourceManager::instance()->isConnected()
        || !QuoteManager::instance()->isConnected())
        return;
    m_connectionLost = false;
    refreshVisiblePage();
}

void MainWindow::startReconnectCheck()
{
    if (!m_reconnectTimer->isActive())
        m_reconnectTimer->start();
}

void MainWindow::checkTimeout()
{
    SourceManager *source = SourceManager::instance();
    QuoteManager *quote = QuoteManager::instance();
    if (source->isConnected() && quote->isConnected()) {
        m_reconnectTimer->stop();
        updateNetworkIcon();
        refreshAfterReconnection();
        return;
    }
    if (!source->isConnected())
        source->tryToConnect();
    if (!quote->isConnected())
        quote->tryToConnect();
}

void MainWindow::onAppWake(qint64 sleptSeconds)
{
    logmanager::instance()->logInfo(QStringLiteral("MainWindow wake after %1 s").arg(sleptSeconds));
    requestServerTime();
    refreshVisiblePage();
    if (!SourceManager::instance()->isConnected() || !QuoteManager::instance()->isConnected())
        startReconnectCheck();
}

void MainWindow::refreshVisiblePage()
{
    m_refreshedSinceClockAsked = true;
    QWidget *current = m_pageStack->currentWidget();
    if (m_homePage && current == m_homePage)
        m_homePage->refreshData();
    if (m_myStockPage && current == m_myStockPage)
        m_myStockPage->refreshData();
    if (m_platePage && currentPage() == QuotePage)
        m_platePage->refresh();
    if (m_quotePanel && isQuotePageCurrent())
        m_quotePanel->refresh();
    if (MasterStocksPanel *strategy = shownStrategyPage())
        strategy->refresh();
    if (m_marketAnalysisPage && current == m_marketAnalysisPage)
        m_marketAnalysisPage->onTimeOut();
    if (m_bladeView && current == m_bladeView)
        m_bladeView->getBladeResult();
    if (m_multiStocks && current == m_multiStocks)
        m_multiStocks->getMultistockData();
    if (m_tickView && current == m_tickView)
        m_tickView->requestTick();
    emit pageRefreshRequested(currentPage());
}

void MainWindow::followMarketDay(const QVector<SecQuote> &quotes, bool pushed)
{
    // Pushes come while the market trades; a snapshot may still carry the last trading day.
    if (!pushed)
        return;
    // A push is made on the server's clock: the bottom bar's clock shows no time before the
    // newest one pushed.
    qint64 newest = 0;
    for (const SecQuote &quote : quotes)
        newest = std::max<qint64>(newest, quote.iTime);
    m_timeControl->keepUpWith(newest);
    bool newDay = false;
    for (const SecQuote &quote : quotes) {
        // The indices trade every trading day; a security's own time may be days old.
        if (m_pushedDay.takes(quote.iTime) && IndexBar::indexCodes().contains(quote.sDtSecCode))
            newDay = m_pushedDay.advance(quote.iTime) || newDay;
    }
    if (newDay)
        refreshVisiblePage();
}

void MainWindow::requestServerTime()
{
    m_refreshedSinceClockAsked = false;
    m_clockAskedUnheard = !SourceManager::instance()->isLost();
    SourceManager::instance()->sendTradingTime(int(QDateTime::currentSecsSinceEpoch()), m_windowId);
}

void MainWindow::getSourceData(ulong winId, QString function)
{
    if (winId != m_windowId)
        return;
    SourceManager *source = SourceManager::instance();
    if (function == kTradingTime) {
        const std::unique_ptr<TradingTimeRsp> reply(source->getTradingTime(winId, function));
        if (!reply)
            return;
        m_timeControl->setServerTime(reply->iTime);
        // A reply to the clock request of a reconnection or a wake finds the pages asked again.
        if (m_serverDay.advance(reply->iTime) && !m_refreshedSinceClockAsked)
            refreshVisiblePage();
    } else if (function == kCommonSearch) {
        const std::unique_ptr<CommonSearchRsp> reply(source->getSearchResult(winId, function));
        if (!reply || reply->stSecResult.iRet != 0)
            return;
        QList<SecInfo> hits = reply->stSecResult.vSecInfo;
        std::stable_sort(hits.begin(), hits.end(),
            [](const SecInfo &a, const SecInfo &b) { return a.sDtSecCode < b.sDtSecCode; });
        // A reply for text the user has since cleared opens nothing.
        if (!m_searchBox->text().isEmpty()) {
            m_keyboardFairy->setSecInfoList(hits);
            showSearchRows();
        }
    } else if (function == kQuotePortfili) {
        const std::unique_ptr<RDQuoteportfiliRsp> reply(
            source->getQuoteportfiliResult(winId, function));
        if (reply)
            showRecentStocks(
                RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc));
    } else if (function == kSecBaseInfo) {
        const std::unique_ptr<SecBaseInfoRsp> reply(source->getSecBaseInfoResult(winId, function));
        const QString code = std::exchange(m_namedCode, QString());
        if (code.isEmpty())
            return;
        // A code the security data does not know still opens, without a name.
        QString name;
        if (reply) {
            for (const SecInfo &info : reply->vSecInfo) {
                if (info.sDtSecCode == code) {
                    name = info.sName;
                    break;
                }
            }
        }
        openNamedCode(code, name);
    }
}

// --- Tick-by-tick window -------------------------------------------------------------------

void MainWindow::showTickView(const SecQuote &quote, float fPreClose)
{
    if (!m_tickView) {
        m_tickView = new TickView(m_pageStack);
        connect(m_tickView, &TickView::keySend, this, &MainWindow::keyFromSubView);
        connect(m_tickView, &TickView::closed, this, &MainWindow::closeTickView);
    }
    if (m_pageStack->currentWidget() != m_tickView)
        m_pageBeforeTick = m_pageStack->currentWidget();
    if (m_pageStack->indexOf(m_tickView) < 0)
        m_pageStack->addWidget(m_tickView);
    m_pageStack->setCurrentWidget(m_tickView);
    m_tickView->reset();
    m_tickView->setPrevClose(fPreClose);
    m_tickView->setQuote(quote);
    m_tickView->setGeometry(m_pageStack->rect());
    m_tickView->setAttribute(Qt::WA_StyledBackground);
    m_tickView->setStyleSheet(
        QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
    m_tickView->requestTick();
}

void MainWindow::closeTickView()
{
    if (!m_tickView)
        return;
    // The page it was opened from first, then the window out of the stack: taken out while it
    // is current, the stack would show its neighbour for a moment, and that page would take its
    // codes' pushes and let them go again.
    if (m_pageBeforeTick)
        m_pageStack->setCurrentWidget(m_pageBeforeTick);
    m_pageStack->removeWidget(m_tickView);
    // The window had the keyboard; hidden, it leaves it wherever the focus chain goes next. The
    // chart or list it was opened from takes it back.
    focusCurrentPage();
    // The window lets go of its push subscription and its trades as any hidden page does.
    Event didHide(Event::PageDidHide);
    QCoreApplication::sendEvent(m_tickView, &didHide);
}

// --- Multi-stock grid ----------------------------------------------------------------------

void MainWindow::showMultiStockView(
    MultiStocksType type, QList<RDQuoteSortDescModel> rows, int selected)
{
    if (!m_multiStocks) {
        m_multiStocks = new MultiStocksView(selected, m_pageStack);
        connect(m_multiStocks, &MultiStocksView::closed, this, &MainWindow::closeMultiStockView);
        connect(m_multiStocks, &MultiStocksView::goToStock, this,
            QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel));
        m_pageStack->addWidget(m_multiStocks);
    }
    if (m_pageStack->currentWidget() != m_multiStocks)
        m_pageBeforeGrid = m_pageStack->currentWidget();
    m_pageStack->setCurrentWidget(m_multiStocks);
    m_multiStocks->setAttribute(Qt::WA_StyledBackground);
    m_multiStocks->setStyleSheet(
        QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
    m_multiStocks->showList(type, std::move(rows), selected);
}

void MainWindow::closeMultiStockView()
{
    const bool wasCurrent = m_multiStocks && m_pageStack->currentWidget() == m_multiStocks;
    if (m_pageBeforeGrid)
        m_pageStack->setCurrentWidget(m_pageBeforeGrid);
    if (!wasCurrent)
        return;
    // The list the grid came from has the keyboard again, on the row it left.
    focusCurrentPage();
    m_multiStocks->clearData();
}

// --- Code search ---------------------------------------------------------------------------

void MainWindow::search(const QString &text)
{
    if (text.isEmpty()) {
        hideKeyboardFairy();
        return;
    }
    CommonSearchReq request;
    request.stUserInfo = UserInfo::getUserInfo(0);
    request.sKeyWord = text.toStdString();
    SourceManager::instance()->sendCommonSearch(request, m_windowId);
    m_searchUnanswered = SourceManager::instance()->isLost();
    m_keyboardFairy->setKeyword(text);
    m_keyboardFairy->setNotice(searchNotice());
    showSearchRows();
}

void MainWindow::showSearchRows()
{
    // Nothing found covers nothing: the box keeps its text, and the rows of a later answer bring
    // the pop-up back. A search the user has left (no keyword) stays shut.
    if (m_keyboardFairy->keyword().isEmpty()
        || (m_keyboardFairy->rows().isEmpty() && m_keyboardFairy->notice().isEmpty())) {
        m_keyboardFairy->hide();
        return;
    }
    layoutChildren();
    m_keyboardFairy->show();
    m_keyboardFairy->raise();
}

void MainWindow::hideKeyboardFairy()
{
    m_keyboardFairy->hide();
    m_keyboardFairy->clear();
}

void MainWindow::searchComplete(const SecCodeModel &entry)
{
    m_searchBox->blockSignals(true);
    m_searchBox->clear();
    m_searchBox->blockSignals(false);
    hideKeyboardFairy();
    m_searchBox->clearFocus();
    if (entry.code == QLatin1String("006") && m_multiStocks
        && m_pageStack->currentWidget() == m_multiStocks)
        m_multiStocks->setMultiStockViewType(MultiStocks4);
    else if (entry.code == QLatin1String("006") && shownWatchList())
        shownWatchList()->showMultiStockView(MultiStocks4);
    else if (entry.code == QLatin1String("006") && m_platePage && m_platePage->isVisible()) {
        QKeyEvent grid(QEvent::KeyPress, Qt::Key_4, Qt::ControlModifier);
        m_platePage->keyPressed(&grid);
    }
    if (entry.type == FunctionCodes::kSecurityType
        && openFunctionPage(FunctionCodes::functionKeyOf(entry.code))) {
        emit entryChosen(entry);
        return;
    }
    if (entry.code == QLatin1String("15")) {
        findPageClicked();
        m_finderPanel->setSelectedFinderType(FinderLGT);
    }
    PlateType plateType = PlateTypeBoards;
    int plateIndex = 0;
    if (entry.type == FunctionCodes::kSecurityType
        && PlatePanel::functionTarget(entry.code, &plateType, &plateIndex)) {
        _getPlatePage()->getStockInfo(plateType, plateIndex);
        showPage(QuotePage);
        return;
    }
    if (isQuotePageCurrent() && entry.type == kIndicatorEntry) {
        m_quotePanel->setIndexFromKeyBoard(entry);
    } else if (isQuotePageCurrent() && entry.code == QLatin1String("05")) {
        m_quotePanel->keyPressedF5();
    } else if (isQuotePageCurrent() && entry.code == QLatin1String("08")) {
        m_quotePanel->keyPressedF8();
    } else if (entry.type != kIndicatorEntry && entry.dtSecCode.size() == 10) {
        RDQuoteSortDescModel row;
        row.dtSecCode = entry.dtSecCode;
        row.name = entry.displayName;
        enterQuotePanel(&row);
    }
    // The page the search leads to, or stays on, has the keyboard that the search box let go.
    focusCurrentPage();
    // The stock detail page, the indicator switch and the function codes of the pages hang
    // here once those pages exist.
    emit entryChosen(entry);
}

void MainWindow::keyFromSubView(const QString &text)
{
    if (CacheManager::instance()->textInputFocused || currentPage() == AdvisorPage)
        return;
    m_searchBox->setFocus();
    m_searchBox->setText(text);
}

void MainWindow::getCodeFromAdvisor(const QString &code)
{
    if (code.isEmpty())
        return;
    // Opened as from the code search, whose rows carry the name: a security's name is looked
    // up first, unless there is no connection to ask.
    if (code.size() > 6 && SourceManager::instance()->isConnected()) {
        m_namedCode = code;
        SourceManager::instance()->getSecBaseInfo({ code }, m_windowId);
        return;
    }
    openNamedCode(code, QString());
}

bool MainWindow::keyboardFairyEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key < 33 || key > 90 || CacheManager::instance()->textInputFocused
        || currentPage() == AdvisorPage)
        return true;
    m_searchBox->setFocus();
    m_searchBox->setText(event->text());
    return false;
}

bool MainWindow::keyPressed(QKeyEvent *event)
{
    // A search still going (also one that has found nothing yet, or one the keyboard has left
    // with its text in the box) is what Escape ends first.
    if (event->key() == Qt::Key_Escape
        && (m_keyboardFairy->isVisible() || !m_keyboardFairy->keyword().isEmpty()
            || !m_searchBox->text().isEmpty())) {
        m_searchBox->clear();
        hideKeyboardFairy();
        // The keyboard goes back to the page the search was typed over.
        focusCurrentPage();
        return true;
    }
    if (m_multiStocks && m_pageStack->currentWidget() == m_multiStocks) {
        if (event->key() == Qt::Key_Escape) {
            closeMultiStockView();
            return true;
        }
        if (event->modifiers() & Qt::ControlModifier) {
            const int key = event->key();
            const int cells = key == Qt::Key_4 ? 4
                : key == Qt::Key_9             ? 9
                : key == Qt::Key_6             ? 16
                                               : 0;
            if (cells) {
                m_multiStocks->setMultiStockViewType(MultiStocksType(cells));
                return true;
            }
        }
    }
    if ((event->modifiers() & Qt::ControlModifier) && shownWatchList()) {
        const int key = event->key();
        const int cells = key == Qt::Key_4 ? 4 : key == Qt::Key_9 ? 9 : key == Qt::Key_6 ? 16 : 0;
        if (cells) {
            shownWatchList()->showMultiStockView(MultiStocksType(cells));
            return true;
        }
    }
    if (m_platePage && m_platePage->isVisible()) {
        const int key = event->key();
        if (key == Qt::Key_PageUp) {
            m_platePage->pageUp();
            return true;
        }
        if (key == Qt::Key_PageDown) {
            m_platePage->pageDown();
            return true;
        }
        const bool gridSize = event->modifiers() == Qt::ControlModifier
            && (key == Qt::Key_4 || key == Qt::Key_6 || key == Qt::Key_9);
        if (key == Qt::Key_Insert || key == Qt::Key_Delete || gridSize) {
            m_platePage->keyPressed(event);
            return true;
        }
    }
    if (watchListPageKey(event) || quotePageKey(event))
        return true;
    if (openFunctionPage(event->key()))
        return true;
    if (event->key() == Qt::Key_R && event->modifiers() == Qt::ControlModifier)
        return showPlatesOfShownStock();
    // The other pages' hotkeys (paging, multi-stock grid sizes) are routed to them once they
    // exist.
    return false;
}

int MainWindow::getServerTime()
{
    return m_timeControl ? m_timeControl->getServerTime() : -1;
}

// --- Pages ---------------------------------------------------------------------------------

void MainWindow::showPage(int page)
{
    if (page < 0 || page >= PageCount)
        return;
    switchTo(pageAt(page));
    m_navigationBar->setCurrent(page);
}

QWidget *MainWindow::pageAt(int page)
{
    switch (page) {
    case HomePage:
        return _getHomePage();
    case MyStockPage:
        return _getMyStockPage();
    case StrategyPage:
    case BullStockPage:
        return _getMasterStockPage(kPageNames.at(page));
    case QuotePage:
        return _getPlatePage();
    case AdvisorPage:
        _initAdvisorPage();
        return m_advisorPage;
    case FindPage:
        return _getFinderPage();
    default:
        return nullptr;
    }
}

void MainWindow::installPage(int page, QWidget *widget)
{
    // A page that names itself keeps its name: it is the window id its replies come back to.
    if (widget->objectName().isEmpty())
        widget->setObjectName(kPageNames.at(page));
    widget->setAttribute(Qt::WA_StyledBackground);
    m_pageStack->addWidget(widget);
    m_pages[page] = widget;
}

void MainWindow::switchTo(QWidget *next)
{
    QWidget *previous = m_pageStack->currentWidget();
    // A search typed over the page left behind ends with it: its text would be stale on the next.
    if (previous != next && !m_searchBox->text().isEmpty())
        m_searchBox->clear();
    if (previous != next && previous && previous->isVisible()) {
        Event willHide(Event::PageWillHide);
        QCoreApplication::sendEvent(previous, &willHide);
    }
    if (previous != next) {
        Event willShow(Event::PageWillShow);
        QCoreApplication::sendEvent(next, &willShow);
    }
    m_pageStack->setCurrentWidget(next);
    if (previous != next) {
        if (previous) {
            Event didHide(Event::PageDidHide);
            QCoreApplication::sendEvent(previous, &didHide);
        }
        Event didShow(Event::PageDidShow);
        QCoreApplication::sendEvent(next, &didShow);
    }
    focusCurrentPage();
}

void MainWindow::focusCurrentPage()
{
    // A page with keys names the view that holds them as its focus proxy: the list or the chart
    // in view takes the keyboard whenever the page comes on screen.
    QWidget *page = m_pageStack->currentWidget();
    if (page && page->focusProxy())
        page->setFocus(Qt::OtherFocusReason);
}

void MainWindow::homePageclicked()
{
    // Coming back, the page asks again for what it shows as it is shown; already on it, the
    // click does.
    const bool current = m_homePage && m_pageStack->currentWidget() == m_homePage;
    showPage(HomePage);
    if (current)
        m_homePage->refreshData();
}

void MainWindow::myStockPageclicked()
{
    // As on the home page: coming back, the page asks for its rows and charts as it is shown
    // (F6 and its code reach it the same way); already on it, the click does.
    const bool current = m_myStockPage && m_pageStack->currentWidget() == m_myStockPage;
    showPage(MyStockPage);
    if (current)
        m_myStockPage->refreshData();
}

HomePanel *MainWindow::_getHomePage()
{
    if (m_homePage)
        return m_homePage;
    m_homePage = new HomePanel(m_pageStack);
    installPage(HomePage, m_homePage);
    connect(m_homePage, QOverload<RDQuoteSortDescModel *>::of(&HomePanel::gotoQuotePanel), this,
        QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel));
    connect(m_homePage, QOverload<QList<RDQuoteSortDescModel>, int>::of(&HomePanel::gotoQuotePanel),
        this, QOverload<QList<RDQuoteSortDescModel>, int>::of(&MainWindow::enterQuotePanel));
    connect(m_homePage, &HomePanel::gotoQuotePanelFromF1, this, &MainWindow::enterQuotePanelFromF1);
    connect(m_homePage, &HomePanel::receiveCode, this, &MainWindow::getCodeFromAdvisor);
    connect(m_homePage->myStocksView(), &MyStocksView::multistockviewShow, this,
        &MainWindow::showMultiStockView);
    connect(m_homePage->myStocksView(), &MyStocksView::getQuoteportfili, this,
        &MainWindow::getQuoteportfili);
    m_homePage->myStocksView()->initSelfStock();
    return m_homePage;
}

MyStocksPanel *MainWindow::_getMyStockPage()
{
    if (m_myStockPage)
        return m_myStockPage;
    m_myStockPage = new MyStocksPanel(m_pageStack);
    installPage(MyStockPage, m_myStockPage);
    connect(m_myStockPage, &MyStocksPanel::gotoQuotePanel, this,
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&MainWindow::enterQuotePanel));
    connect(m_myStockPage->myStocksView(), &MyStocksView::getQuoteportfili, this,
        &MainWindow::getQuoteportfili);
    connect(m_myStockPage->myStocksView(), &MyStocksView::multistockviewShow, this,
        &MainWindow::showMultiStockView);
    m_myStockPage->myStocksView()->initSelfStock();
    applyKlineGap();
    return m_myStockPage;
}

void MainWindow::getQuoteportfili(
    QList<QString> codes, int32_t sortField, int32_t sortDirection, ulong winId)
{
    RDQuoteportfiliReq request;
    request.vSecCode = codes;
    request.eSortField = sortField;
    request.eSortDir = sortDirection;
    SourceManager::instance()->sendQuotePortfili(request, QString(), winId);
}

MyStocksView *MainWindow::shownWatchList() const
{
    if (m_homePage && m_pageStack->currentWidget() == m_homePage)
        return m_homePage->myStocksView();
    if (m_myStockPage && m_pageStack->currentWidget() == m_myStockPage)
        return m_myStockPage->myStocksView();
    return nullptr;
}

void MainWindow::applyKlineGap()
{
    if (!m_myStockPage)
        return;
    for (const userSettingParamModel &param : CacheManager::instance()->getUserSettingParams()) {
        if (param.settingType == KlineGapSetting)
            m_myStockPage->setGapType(param.paramValue.toInt());
    }
}

void MainWindow::strategyPageClicked()
{
    showPage(StrategyPage);
}

void MainWindow::showMasterStockList(QString name)
{
    if (name == kPageNames.at(StrategyPage))
        strategyPageClicked();
    else if (name == kPageNames.at(BullStockPage))
        switchTo(pageAt(BullStockPage));
}

MasterStocksPanel *MainWindow::_getMasterStockPage(const QString &key)
{
    const int page = kPageNames.indexOf(key);
    if (page != StrategyPage && page != BullStockPage)
        return nullptr;
    MasterStocksPanel *&made = page == StrategyPage ? m_masterStockPage : m_bullStockPage;
    if (made)
        return made;
    made = new MasterStocksPanel(1, m_pageStack);
    connect(made, &MasterStocksPanel::gotoQuotePanel, this,
        qOverload<RDQuoteSortDescModel *>(&MainWindow::enterQuotePanel));
    connect(made, &MasterStocksPanel::gotoQuotePanelByStockcode, this, [this](const QString &code) {
        RDQuoteSortDescModel row;
        row.dtSecCode = code;
        enterQuotePanel(&row);
    });
    installPage(page, made);
    connectStrategyPage(made);
    return made;
}

MasterStocksPanel *MainWindow::shownStrategyPage() const
{
    QWidget *current = m_pageStack->currentWidget();
    if (current && (current == m_masterStockPage || current == m_bullStockPage))
        return static_cast<MasterStocksPanel *>(current);
    return nullptr;
}

void MainWindow::quotePageclicked()
{
    // Each page holds its own codes with the subscribe manager, so opening this one leaves the
    // others' subscriptions alone. Shown, the page asks for its list itself, whichever way it
    // came on screen; already on it, the click asks again.
    const bool current = m_platePage && currentPage() == QuotePage;
    _getPlatePage();
    m_navigationBar->reloadStyle();
    showPage(QuotePage);
    if (current)
        m_platePage->getStockInfo();
}

void MainWindow::advisorPageClicked()
{
    // The pages left behind stop their refreshes as they are hidden, whichever way they go.
    showPage(AdvisorPage);
}

FinderPanel *MainWindow::_getFinderPage()
{
    if (m_finderPanel)
        return m_finderPanel;
    m_finderPanel = new FinderPanel(this);
    installPage(FindPage, m_finderPanel);
    connect(
        m_finderPanel, &FinderPanel::gotoQuotePanelByStockcode, this, [this](const QString &code) {
            RDQuoteSortDescModel row;
            row.dtSecCode = code;
            enterQuotePanel(&row);
        });
    return m_finderPanel;
}

void MainWindow::findPageClicked()
{
    showPage(FindPage);
    m_finderPanel->hideLHBControl();
}

// --- Skin, settings, leaving ---------------------------------------------------------------

void MainWindow::typeCurrentSelect(int choice)
{
    CacheManager *cache = CacheManager::instance();
    switch (choice) {
    case 0:
        cache->setDeepStyle();
        break;
    case 1:
        cache->setClassicStyle();
        break;
    case 2:
        cache->envFlag = cache->envFlag == 0 ? 1 : 0;
        cache->setEnvVariable();
        switchAccount();
        return;
    default:
        return;
    }
    markSkinInUse();
    reloadStyle();
    // After the central widget's skin: the bar's sheet polishes its network text, clock and
    // search box again under it.
    m_indexBar->reloadStyle();
}

void MainWindow::onSendNotice(NoticeType notice)
{
    if (notice != UserSettingSaved)
        return;
    // The K-line gap setting goes to the detail page's chart (and the watch-list page's once
    // it exists).
    applyGapSetting();
    applyKlineGap();
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Type(Event::TokenNotRecognized)) {
        onForcedLogout();
        return true;
    }
    if (event->type() == QEvent::Type(Event::SignInEnded)) {
        onSignInEnded();
        return true;
    }
    if (event->type() == QEvent::ApplicationDeactivate)
        hideKeyboardFairy();
    return QMainWindow::event(event);
}

int MainWindow::ask(const QString &text, const QStringList &buttons)
{
    return m_platform.question(this, text, buttons);
}

void MainWindow::onForcedLogout()
{
    if (m_forcedLogoutOpen || m_leaving)
        return;
    m_forcedLogoutOpen = true;
    const int answer = ask(QStringLiteral("您在另一台电脑已登录？"),
        { QStringLiteral("重新登录"), QStringLiteral("退出") });
    m_forcedLogoutOpen = false;
    if (answer == 0)
        switchAccount();
    else
        quit();
}

void MainWindow::onSignInEnded()
{
    if (m_forcedLogoutOpen || m_closeQuestionOpen)
        return;
    logmanager::instance()->logInfo(QStringLiteral("Sign-in ended: the server renews it no more."));
    leaveForSignIn(SignInEnded);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_leaving) {
        event->accept();
        return;
    }
    // The request is turned down at once and the question asked from the event loop. Asked
    // inside this handler, a further request while the question is open (the window manager
    // still sends them) would find the window in the middle of closing, which Qt takes as
    // agreed: the native window would go away behind the question. This way every request
    // reaches the handler, and one that comes while a question is open brings that question
    // forward instead of a second one.
    event->ignore();
    if (m_closeQuestionOpen || m_forcedLogoutOpen) {
        if (QWidget *open = QApplication::activeModalWidget()) {
            open->raise();
            open->activateWindow();
        }
        return;
    }
    m_closeQuestionOpen = true;
    QMetaObject::invokeMethod(this, &MainWindow::askToClose, Qt::QueuedConnection);
}

void MainWindow::askToClose()
{
    const int answer = ask(QStringLiteral("确定要退出吗？"),
        { QStringLiteral("切换账号"), QStringLiteral("退出"), QStringLiteral("取消") });
    m_closeQuestionOpen = false;
    if (answer == 0)
        switchAccount();
    else if (answer == 1)
        quit();
}

void MainWindow::switchAccount()
{
    if (!m_leaving)
        logmanager::instance()->logInfo(QStringLiteral("Switch account."));
    leaveForSignIn(SwitchAccount);
}

void MainWindow::leaveForSignIn(Leave how)
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_heartbeatTimer->stop();
    m_reconnectTimer->stop();
    m_sleepWake->stop();
    SessionStart::end();
    m_platform.leave(how);
}

void MainWindow::quit()
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_heartbeatTimer->stop();
    m_reconnectTimer->stop();
    m_sleepWake->stop();
    if (auto *app = qobject_cast<GlobalApplication *>(QCoreApplication::instance()))
        app->releaseWindowInstance();
    m_platform.leave(Quit);
}

#include "moc_mainwindow.cpp"
