#pragma once

#include "core/mainwindowinterface.h"
#include "core/marketday.h"
#include "core/notificationmanager.h"
#include "core/seccodemodel.h"
#include "model/rdquotesortdescmodel.h"
#include "network/heartbeatrequest.h"
#include "sleepwakemonitor.h"
#include "ui/charts/multistocksview.h"
#include "ui/sidepanel/tickview.h"
#include "widgets/keyboarditemdelegate.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QTimer;

namespace Viroz {
class FinderPanel;
class HeartbeatDevice;
class HomePanel;
class IndexBar;
class AdvisorPanel;
class BladeTodayView;
class DeferredRestyle;
class MarketAnalysisPanel;
class MasterStocksPanel;
class HeartLogThread;
class InputControl;
class KeyboardFairy;
class MyStocksPanel;
class MyStocksView;
class NavigationBar;
class PlatePanel;
class QuotePanel;
class SecQuote;
class TimeControl;
} // namespace Viroz

// The one main window of a session: left bar, page stack, bottom bar with connection state,
// server clock and search box, the code-search pop-up, hotkeys, the usage heartbeat,
// reconnection after a drop or a wake, and the way out (closing, switching account, forced
// logout).
class MainWindow : public QMainWindow, public Viroz::MainWindowInterface
{
    Q_OBJECT

public:
    // The pages of the left bar in its order, then the pages reached only from other pages.
    enum Page {
        HomePage,
        MyStockPage,
        StrategyPage,
        QuotePage,
        AdvisorPage,
        FindPage,
        PageCount, // of the left bar
        // The second strategy page, opened by the detail page's 智投选股 button.
        BullStockPage = PageCount,
        StackPageCount
    };

    static constexpr int kHeartbeatIntervalMs = 30000;
    static constexpr int kReconnectCheckIntervalMs = 5000;
    static constexpr int kLeftBarWidth = 48;
    static constexpr int kBottomBarHeight = 26;
    // The smallest window the pages are laid out for.
    static constexpr int kMinimumWidth = 1024;
    static constexpr int kMinimumHeight = 640;
    // A question and its buttons; the answer is the index of the chosen button, -1 when none.
    using Question
        = std::function<int(QWidget *parent, const QString &text, const QStringList &buttons)>;

    // What the window asks of the machine; tests give their own.
    struct Platform
    {
        std::shared_ptr<Viroz::HeartbeatDevice> device;
        Viroz::SleepWakeMonitor::Clock wallClock;
        Viroz::SleepWakeMonitor::Clock monotonicClock;
        Question question;
        // Leaves the session's event loop with a code (a Leave); QCoreApplication::exit by
        // default.
        std::function<void(int code)> leave;
    };
    // How the session's event loop ends.
    enum Leave {
        Quit = 0,
        SwitchAccount = 1, // the sign-in dialog
        SignInEnded = 2, // the sign-in dialog, saying that the sign-in has ended
    };

    explicit MainWindow(QWidget *parent = nullptr);
    explicit MainWindow(Platform platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Viroz::MainWindowInterface
    bool keyPressed(QKeyEvent *event) override;
    bool keyboardFairyEvent(QKeyEvent *event) override;
    int getServerTime() override;

    ulong windowId() const { return m_windowId; }
    qint64 creationTime() const { return m_creationTime; }
    int currentPage() const;
    QStackedWidget *pageStack() const { return m_pageStack; }
    QList<QAbstractButton *> navigationButtons() const;
    Viroz::KeyboardFairy *keyboardFairy() const { return m_keyboardFairy; }
    Viroz::InputControl *searchBox() const { return m_searchBox; }
    Viroz::TimeControl *timeControl() const { return m_timeControl; }
    Viroz::SleepWakeMonitor *sleepWakeMonitor() const { return m_sleepWake; }
    QLabel *networkIcon() const { return m_networkIcon; }
    // "连接已断开，正在重连…", shown beside the icon while the data connections are down.
    QLabel *networkText() const { return m_networkText; }

    // The index bar along the bottom and the multi-stock grid page (created on first opening).
    Viroz::IndexBar *indexBar() const { return m_indexBar; }
    Viroz::MultiStocksView *multiStocksView() const { return m_multiStocks; }
    // The discover page (created on first opening).
    Viroz::FinderPanel *finderPanel() const { return m_finderPanel; }
    void showMultiStockView(
        Viroz::MultiStocksType type, QList<Viroz::RDQuoteSortDescModel> rows, int selected);
    void closeMultiStockView();
    // The tick-by-tick window (created on first opening).
    Viroz::TickView *tickView() const { return m_tickView; }
    // The pages a skin switch has left to restyle as they next show.
    const Viroz::DeferredRestyle *deferredRestyle() const { return m_restyle; }
    // The market centre (created on first opening).
    Viroz::PlatePanel *platePage() const { return m_platePage; }
    QTimer *reconnectTimer() const { return m_reconnectTimer; }

    // The stock detail page, made on first use; every "open a security" of the pages comes
    // here through enterQuotePanel.
    Viroz::QuotePanel *_getQuotePage();
    Viroz::QuotePanel *quotePage() const { return m_quotePanel; }
    bool isQuotePageCurrent() const;
    void _quotePageKlineAction(int period);
    // The home and watch-list pages, created on first use.
    Viroz::HomePanel *_getHomePage();
    Viroz::MyStocksPanel *_getMyStockPage();
    // The strategy side pages, created on first opening.
    Viroz::MarketAnalysisPanel *marketAnalysisPage() const { return m_marketAnalysisPage; }
    Viroz::BladeTodayView *bladeView() const { return m_bladeView; }
    Viroz::AdvisorPanel *advisorPage() const { return m_advisorPage; }
    // The strategy page of the left bar ("masterStockList") and the second one ("bullStockList").
    Viroz::MasterStocksPanel *masterStockPage() const { return m_masterStockPage; }
    Viroz::MasterStocksPanel *bullStockPage() const { return m_bullStockPage; }
    const Viroz::HeartbeatFields &lastHeartbeat() const { return m_lastHeartbeat; }
    int heartbeatCount() const { return m_heartbeatCount; }
    // Holds the usage heartbeat for the window's life, so that a measurement of other work takes
    // in none of its posts; a post already on its way goes on (usageBeatUnderWay).
    void holdUsageHeartbeat();
    bool usageBeatUnderWay() const;

public slots:
    void heartbeatFired();
    void sourceNetworkConnected();
    void sourceNetworkDisconnected();
    void quoteNetworkConnected();
    void quoteNetworkDisconnected();
    // The reconnect check: until both the source and the quote connection are up, asks the
    // ones that are down to connect now.
    void checkTimeout();
    void onAppWake(qint64 sleptSeconds);
    void requestServerTime();
    void getSourceData(ulong winId, QString function);

    void search(const QString &text);
    void searchComplete(const Viroz::SecCodeModel &entry);
    void keyFromSubView(const QString &text);
    void getCodeFromAdvisor(const QString &code);
    // Opens the tick-by-tick window of a security over the page that asked for it.
    void showTickView(const Viroz::SecQuote &quote, float fPreClose);
    void closeTickView();

    // Opens the security of row on the detail page; a row without a code opens nothing.
    void enterQuotePanel(Viroz::RDQuoteSortDescModel *row);
    // The same for row of list, whose rows then fill the page's table.
    void enterQuotePanel(QList<Viroz::RDQuoteSortDescModel> list, int row);
    // The same, then the tick window as F1 asks for it.
    void enterQuotePanelFromF1(QList<Viroz::RDQuoteSortDescModel> list, int row);
    // Shows the strategy stock page of that name ("masterStockList" or "bullStockList"), made on
    // first opening; other names show nothing.
    void showMasterStockList(QString name);
    // A watch list's quote request (the list subscribes its codes itself).
    void getQuoteportfili(
        QList<QString> codes, int32_t sortField, int32_t sortDirection, ulong winId);

    void showPage(int page);
    void homePageclicked();
    void myStockPageclicked();
    void strategyPageClicked();
    // The strategy page of that name, created on first opening; null for a name of no such page.
    Viroz::MasterStocksPanel *_getMasterStockPage(const QString &key);
    void quotePageclicked();
    void advisorPageClicked();
    // The advisor page, created on first opening.
    void _initAdvisorPage();
    // The market-analysis ranking, from the strategy page's index-analysis box.
    void openIndexAnaylstMorePage();
    // Today's bull/bear signal page, from the detail page's K-line chart, and back.
    void showBladeView();
    void closeBladeView();
    void enterQuotePanelByStockcode(const QString &code);
    void findPageClicked();

    // The skin menu: 0 dark, 1 classic, 2 the other server environment (signs in again).
    void typeCurrentSelect(int choice);
    void onSendNotice(Viroz::NoticeType notice);
    // Asks once, while no such question is open, whether to sign in again.
    void onForcedLogout();
    // Ends the session and leaves the event loop with SwitchAccount, which opens the sign-in
    // dialog.
    void switchAccount();
    // The server renews the session no more: ends it at once and leaves the event loop with
    // SignInEnded, unless a question of the user's is open (whose answer leaves it anyway).
    void onSignInEnded();

signals:
    // The visible page is asked to reload its data (after a long sleep or a reconnection).
    void pageRefreshRequested(int page);
    // A code search chose an entry; the pages that open securities take it from here.
    void entryChosen(const Viroz::SecCodeModel &entry);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildPages();
    // The page at that index, made on first use by its own maker below, which hands it to
    // installPage: the one way the pages of the left bar (and the second strategy page) are
    // built and join the stack.
    QWidget *pageAt(int page);
    void installPage(int page, QWidget *widget);
    Viroz::PlatePanel *_getPlatePage();
    Viroz::FinderPanel *_getFinderPage();
    void buildBottomBar();
    void buildSkinMenu();
    // Ticks the skin menu's entry of the skin in use.
    void markSkinInUse();
    void layoutChildren();
    // The window's own widgets in the skin in use at once, every page of the stack as it shows.
    void reloadStyle();
    // The central widget's sheet: every skin's rules, picked by its "skin" property.
    static QString chromeStyleSheet();
    // One page of the stack in the skin in use: its ground and its own sheets.
    void restylePage(QWidget *page);
    void updateNetworkIcon();
    // What the code search says instead of searching: empty while it can search.
    QString searchNotice() const;
    void startReconnectCheck();
    // Every page in view asks again for what it shows.
    void refreshVisiblePage();
    // Once both connections that carry requests are up again after a loss.
    void refreshAfterReconnection();
    // Pushed quotes of the indices that show the market in a new day.
    void followMarketDay(const QVector<Viroz::SecQuote> &quotes, bool pushed);
    // Makes next the current page of the stack with the page events on both sides.
    void switchTo(QWidget *next);
    // Gives the keyboard to the view the current page holds it in, if it names one.
    void focusCurrentPage();
    void showQuotePage();
    // Opens the detail page on one row; the public overloads decide what the page lists.
    void openQuotePage(const Viroz::RDQuoteSortDescModel &shown);
    void requestRecentStocks();
    void showRecentStocks(const QList<Viroz::RDQuoteSortDescModel> &rows);
    // Opens a security a web page or a tag named, with the name the security data gave for it.
    void openNamedCode(const QString &code, const QString &name);
    // The page takes the hotkey; false when it is not the page's.
    bool quotePageKey(QKeyEvent *event);
    // The watch-list page's Return, Enter, F1, F5 and F8: its selected stock opens on the detail
    // page, which takes the key; false when the page is not shown or has no stock selected.
    bool watchListPageKey(QKeyEvent *event);
    // F3 and F4 open the detail page of the Shanghai and the Shenzhen index, F6 the watch
    // list; false for any other key.
    bool openFunctionPage(int key);
    // Ctrl+R: the plates of the stock the detail page shows; false where no stock is shown.
    bool showPlatesOfShownStock();
    void applyGapSetting();
    void hideKeyboardFairy();
    // Shows the code-search pop-up while the search going on has rows, hides it otherwise.
    void showSearchRows();
    int ask(const QString &text, const QStringList &buttons);
    void quit();
    // Ends the session (the saved automatic sign-in with it) and leaves the event loop with how.
    void leaveForSignIn(Leave how);
    // The question of a close request, asked once the request itself has been turned down.
    void askToClose();
    // Lets a strategy page's boxes open the pages they lead to.
    void connectStrategyPage(Viroz::MasterStocksPanel *page);
    // The strategy page shown, null when no strategy page is the current page.
    Viroz::MasterStocksPanel *shownStrategyPage() const;
    // The watch list of the page shown, null when neither watch-list page is shown.
    Viroz::MyStocksView *shownWatchList() const;
    void applyKlineGap();

    Platform m_platform;
    ulong m_windowId = 0;
    qint64 m_creationTime = 0;
    QStackedWidget *m_pageStack = nullptr;
    QVector<QWidget *> m_pages; // by Page, null until made
    Viroz::HomePanel *m_homePage = nullptr;
    Viroz::MyStocksPanel *m_myStockPage = nullptr;
    Viroz::NavigationBar *m_navigationBar = nullptr;
    QWidget *m_bottomBar = nullptr;
    Viroz::IndexBar *m_indexBar = nullptr; // the bottom bar itself
    Viroz::MasterStocksPanel *m_masterStockPage = nullptr;
    Viroz::MasterStocksPanel *m_bullStockPage = nullptr;
    Viroz::MarketAnalysisPanel *m_marketAnalysisPage = nullptr;
    Viroz::BladeTodayView *m_bladeView = nullptr;
    QPointer<QWidget> m_pageBeforeBlade;
    Viroz::AdvisorPanel *m_advisorPage = nullptr;
    Viroz::MultiStocksView *m_multiStocks = nullptr;
    Viroz::FinderPanel *m_finderPanel = nullptr;
    Viroz::PlatePanel *m_platePage = nullptr;
    Viroz::QuotePanel *m_quotePanel = nullptr;
    QStringList m_recentCodes; // of the recent-stock request in flight, newest visit first
    QString m_namedCode; // named by a web page or a tag, waiting for its name
    QWidget *m_pageBeforeGrid = nullptr;
    QPointer<Viroz::TickView> m_tickView;
    Viroz::DeferredRestyle *m_restyle = nullptr;
    QPointer<QWidget> m_pageBeforeTick;
    QLabel *m_networkIcon = nullptr;
    QLabel *m_networkText = nullptr;
    Viroz::TimeControl *m_timeControl = nullptr;
    Viroz::InputControl *m_searchBox = nullptr;
    Viroz::KeyboardFairy *m_keyboardFairy = nullptr;
    QTimer *m_heartbeatTimer = nullptr;
    QTimer *m_reconnectTimer = nullptr;
    Viroz::SleepWakeMonitor *m_sleepWake = nullptr;
    Viroz::HeartLogThread *m_heartLogThread = nullptr;
    Viroz::HeartbeatFields m_lastHeartbeat;
    int m_heartbeatCount = 0;
    bool m_forcedLogoutOpen = false;
    bool m_closeQuestionOpen = false;
    bool m_leaving = false;
    // A connection that carries requests dropped since the pages last asked again.
    bool m_connectionLost = false;
    // The market's day by the server's clock and by the indices' pushes, each followed apart (a
    // server replaying a past day pushes that day's date): either moving on to a new date makes
    // the pages in view ask again.
    Viroz::MarketDay m_serverDay;
    Viroz::MarketDay m_pushedDay;
    bool m_refreshedSinceClockAsked = false;
    // The server's clock was asked since the window last heard of the source connection coming
    // up or going down, and the request goes out on the connection coming: one sent before its
    // first coming (the window made at sign-in) waits for it. One sent while a connection that
    // was up is down goes nowhere, and the connection's coming asks.
    bool m_clockAskedUnheard = false;
    // The search still open was asked for while the source connection was down, or was open as
    // it dropped: its answer never came, and the connection's coming asks again.
    bool m_searchUnanswered = false;
};
