#include "app/apptesting.h"
#include "app/heartbeatdevice.h"
#include "app/keyboardfairy.h"
#include "app/mainwindow.h"
#include "app/timecontrol.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/eventmanager.h"
#include "core/tokennotrecognizedevent.h"
#include "domain/accountticket.h"
#include "fixtures/syntheticmarket.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "network/msgcentermanager.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/detail/quotepanel.h"
#include "ui/discover/finderpanel.h"
#include "ui/discover/lgtview.h"
#include "ui/discover/lhbview.h"
#include "ui/market/platepanel.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/calendarwidget.h"
#include "widgets/inputcontrol.h"
#include "widgets/keyboarditemdelegate.h"
#include "widgets/searchlist.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace Viroz;

namespace {

const qint32 kAccountId = 10001;

bool connected()
{
    return SourceManager::instance()->isConnected() && QuoteManager::instance()->isConnected();
}

} // namespace

class tst_MainWindow : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutPagesAndNavigation();
    void pagesAreMadeOnFirstOpening();
    void heartbeatAndClockAtStart();
    void keyboardFairyEventDecisions_data();
    void keyboardFairyEventDecisions();
    void codeSearchFindsAndHandsOn();
    void codeSearchShowsOnlyWhatItFinds_data();
    void codeSearchShowsOnlyWhatItFinds();
    void discoverPage();
    void proxyChoiceStaysTheSystems();
    void functionCodesAreTypedAndChosen();
    void wakeRefreshesOnlyAfterLongSleeps_data();
    void wakeRefreshesOnlyAfterLongSleeps();
    void droppedConnectionIsCheckedUntilBack();
    void forcedLogoutAsksOnceAndSignsInAgain();
    void endedSignInLeavesForTheSignInAtOnce();
    void closeQuestion_data();
    void closeQuestion();
    void closeRequestsWhileAskingStackNoQuestion();

private:
    std::unique_ptr<MainWindow> makeWindow();

    SessionTesting::Fixture m_server;
    qint64 m_wall = 1700000000000;
    qint64 m_monotonic = 0;
    qint64 m_windowMadeFrom = 0; // the machine's seconds when init began making the window
    qint64 m_serverTimeFrom = 0; // the local server's time then
    QStringList m_questions;
    QList<int> m_answers;
    std::function<void()> m_whileAsking; // runs once, inside the next question
    QList<int> m_exitCodes;
    std::unique_ptr<MainWindow> m_window;
};

void tst_MainWindow::initTestCase()
{
    QVERIFY(m_server.start());
    SourceManager::instance()->setReconnectInterval(200);
    QuoteManager::instance()->setReconnectInterval(200);
    SubscribeManager::instance()->setReconnectInterval(200);
    MsgCenterManager::instance()->setReconnectInterval(200);
}

void tst_MainWindow::init()
{
    if (!startStep())
        return;

    SignInResult result;
    result.login.accountName = QStringLiteral("13800000001");
    result.account = new Account;
    result.account->iAccountId = kAccountId;
    result.account->sUserNumber = QString::number(kAccountId);
    result.account->sPhoneNum = result.login.accountName;
    result.ticket = m_server.newTicket(result.account->iAccountId);
    result.accessToken = QStringLiteral("token");
    SessionStart::begin(result);
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 60000);
    m_questions.clear();
    m_answers.clear();
    m_whileAsking = {};
    m_exitCodes.clear();
    m_server.http->service().clearReceived();
    m_windowMadeFrom = QDateTime::currentSecsSinceEpoch();
    m_serverTimeFrom = m_server.tcp.clock().serverTime();
    m_window = makeWindow();
}

void tst_MainWindow::cleanup()
{
    const auto step = endStep();

    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
    CacheManager::instance()->textInputFocused = false;
}

std::unique_ptr<MainWindow> tst_MainWindow::makeWindow()
{
    MainWindow::Platform platform;
    platform.device = std::make_shared<FixedDevice>(2);
    platform.wallClock = [this] { return m_wall; };
    platform.monotonicClock = [this] { return m_monotonic; };
    platform.question = [this](QWidget *, const QString &text, const QStringList &) {
        m_questions.append(text);
        if (const std::function<void()> hook = std::exchange(m_whileAsking, {}))
            hook();
        return m_answers.isEmpty() ? -1 : m_answers.takeFirst();
    };
    platform.leave = [this](int code) { m_exitCodes.append(code); };
    auto window = std::make_unique<MainWindow>(platform);
    window->resize(1280, 800);
    window->show();
    return window;
}

void tst_MainWindow::layoutPagesAndNavigation()
{
    MainWindow &w = *m_window;
    QCOMPARE(w.pageStack()->geometry(), QRect(48, 0, 1280 - 48, 800 - 26));
    const QList<QAbstractButton *> buttons = w.navigationButtons();
    QCOMPARE(buttons.size(), 6);
    QStringList titles;
    for (QAbstractButton *button : buttons)
        titles.append(button->text());
    QCOMPARE(titles, (QStringList { "首页", "自选", "策略", "行情", "投顾", "发现" }));
    QCOMPARE(w.currentPage(), int(MainWindow::HomePage));
    QVERIFY(buttons.at(0)->isChecked());

    QTest::mouseClick(buttons.at(3), Qt::LeftButton);
    QCOMPARE(w.currentPage(), int(MainWindow::QuotePage));
    QCOMPARE(w.pageStack()->currentWidget()->objectName(), QStringLiteral("quotePage"));
    QVERIFY(buttons.at(3)->isChecked());
    QVERIFY(!buttons.at(0)->isChecked());
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);

    // The window id is a ten-digit object name.
    QCOMPARE(w.objectName(), QString::number(w.windowId()));
    QVERIFY(w.windowId() < 10000000000ull);

    QTRY_VERIFY_WITH_TIMEOUT(w.networkIcon()->property("connected").toBool(), 60000);
    QVERIFY(w.timeControl()->isVisible());
    QVERIFY(w.searchBox()->isVisible());
    QCOMPARE(w.searchBox()->placeholderText(), QStringLiteral("股票名称/代码/首字母/板块"));
    QTRY_VERIFY_WITH_TIMEOUT(w.timeControl()->isSynchronised(), 60000);
    QVERIFY(
        w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/mainwindow.png")));
}

void tst_MainWindow::pagesAreMadeOnFirstOpening()
{
    MainWindow &w = *m_window;
    const QList<QAbstractButton *> buttons = w.navigationButtons();
    // Only the home page is made with the window: the others ask the servers for nothing
    // before the user opens them (the discover page would ask for the new-share calendar).
    QCOMPARE(w.pageStack()->count(), 1);
    QVERIFY(!w.finderPanel() && !w.platePage() && !w.masterStockPage() && !w.advisorPage());
    const auto calendarAsked = [this] {
        const QList<RestExchange> received = m_server.http->service().received();
        return std::any_of(received.cbegin(), received.cend(), [](const RestExchange &call) {
            return call.path.startsWith(QLatin1String("/info-briefing/NewStockCenter/getData"));
        });
    };
    QVERIFY(!calendarAsked());

    // Each opening through the left bar makes its page once, shows it and checks its button;
    // a second round makes nothing more.
    QList<QWidget *> made;
    for (int round = 0; round < 2; ++round) {
        for (int page = 0; page < MainWindow::PageCount; ++page) {
            QTest::mouseClick(buttons.at(page), Qt::LeftButton);
            QCOMPARE(w.currentPage(), page);
            QVERIFY(buttons.at(page)->isChecked());
            QWidget *shown = w.pageStack()->currentWidget();
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->geometry(), w.pageStack()->rect());
            if (round == 0) {
                QVERIFY2(!made.contains(shown), qPrintable(QString::number(page)));
                made.append(shown);
            } else {
                QCOMPARE(shown, made.at(page));
            }
        }
    }
    QCOMPARE(w.pageStack()->count(), int(MainWindow::PageCount));
    QCOMPARE(made.at(MainWindow::FindPage), w.finderPanel());
    QCOMPARE(made.at(MainWindow::QuotePage), w.platePage());
    QCOMPARE(made.at(MainWindow::StrategyPage), w.masterStockPage());
    QCOMPARE(made.at(MainWindow::AdvisorPage), w.advisorPage());
    // The strategy page keeps the window id it named itself with.
    QCOMPARE(w.masterStockPage()->objectName().toULong(), w.masterStockPage()->windowId());
    QTRY_VERIFY_WITH_TIMEOUT(calendarAsked(), 60000);
}

void tst_MainWindow::heartbeatAndClockAtStart()
{
    MainWindow &w = *m_window;
    // The first beat goes out at once, with the device's values and the session's user.
    QCOMPARE(w.heartbeatCount(), 1);
    const HeartbeatFields &beat = w.lastHeartbeat();
    QCOMPARE(beat.userNumber, QString::number(kAccountId));
    QCOMPARE(beat.openTime, w.creationTime());
    // Stamped while the window was made: a loaded machine may take seconds over that.
    QVERIFY(beat.beatTime >= m_windowMadeFrom);
    QVERIFY(beat.beatTime <= QDateTime::currentSecsSinceEpoch());
    QCOMPARE(beat.memorySize, QStringLiteral("8 GB"));
    QCOMPARE(beat.pixelRatio, QStringLiteral("200%"));
    const QString path = QStringLiteral("/burypoint/postBuryPointInfo");
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.http->service().lastReceived(path).body.isEmpty(), 60000);
    const QJsonObject posted
        = QJsonDocument::fromJson(m_server.http->service().lastReceived(path).body).object();
    QCOMPARE(posted.value(QStringLiteral("line")).toString(), beat.line());

    // Later beats keep the window's open time.
    QTRY_VERIFY_WITH_TIMEOUT((w.heartbeatFired(), w.heartbeatCount() == 2), 60000);
    QCOMPARE(w.lastHeartbeat().openTime, w.creationTime());

    // The clock takes the server's time, whatever the machine's clock says. The window counts
    // machine seconds from its sync: its time lies between the server's at the window's making
    // and the server's now, plus the machine seconds since (for a clock that stands still).
    QTRY_VERIFY_WITH_TIMEOUT(w.timeControl()->isSynchronised(), 60000);
    const qint64 synced = w.getServerTime();
    const qint64 serverNow = m_server.tcp.clock().serverTime();
    const qint64 machineSeconds = QDateTime::currentSecsSinceEpoch() - m_windowMadeFrom;
    QVERIFY2(synced >= m_serverTimeFrom - 2 && synced <= serverNow + machineSeconds + 2,
        qPrintable(QStringLiteral("%1 not in [%2, %3]")
                       .arg(synced)
                       .arg(m_serverTimeFrom - 2)
                       .arg(serverNow + machineSeconds + 2)));
}

void tst_MainWindow::keyboardFairyEventDecisions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inputFocused");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("goesOn");
    // Whether the pop-up shows at once: the indicators and function codes the text names are
    // offered before the server answers.
    QTest::addColumn<bool>("popUp");

    QTest::newRow("letter opens the search")
        << int(Qt::Key_A) << "A" << false << 0 << false << true;
    QTest::newRow("digit opens the search") << int(Qt::Key_6) << "6" << false << 3 << false << true;
    QTest::newRow("exclamation mark, first of the range, names nothing")
        << 33 << "!" << false << 0 << false << false;
    QTest::newRow("space is below the range")
        << int(Qt::Key_Space) << " " << false << 0 << true << false;
    QTest::newRow("bracket is above the range")
        << int(Qt::Key_BracketLeft) << "[" << false << 0 << true << false;
    QTest::newRow("a text input has the focus")
        << int(Qt::Key_A) << "a" << true << 0 << true << false;
    QTest::newRow("advisor page keeps its keys")
        << int(Qt::Key_A) << "a" << false << 4 << true << false;
}

void tst_MainWindow::keyboardFairyEventDecisions()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, inputFocused);
    QFETCH(int, page);
    QFETCH(bool, goesOn);
    QFETCH(bool, popUp);

    MainWindow &w = *m_window;
    w.showPage(page);
    CacheManager::instance()->textInputFocused = inputFocused;
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCOMPARE(w.keyboardFairyEvent(&event), goesOn);
    QCOMPARE(w.searchBox()->text(), goesOn ? QString() : text);
    QCOMPARE(w.keyboardFairy()->isVisible(), popUp);
}

void tst_MainWindow::codeSearchFindsAndHandsOn()
{
    MainWindow &w = *m_window;
    QSignalSpy chosen(&w, &MainWindow::entryChosen);
    QKeyEvent six(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
    QVERIFY(!w.keyboardFairyEvent(&six));
    // Function codes (type 99) that contain the text show at once; the securities follow the
    // server's answer and come first.
    const auto securitiesOf = [](const QList<SecCodeModel> &rows) {
        QList<SecCodeModel> securities;
        for (const SecCodeModel &row : rows) {
            if (row.type != 99)
                securities.append(row);
        }
        return securities;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!securitiesOf(w.keyboardFairy()->rows()).isEmpty(), 60000);
    const QList<SecCodeModel> rows = w.keyboardFairy()->rows();
    const QList<SecCodeModel> securities = securitiesOf(rows);
    for (const SecCodeModel &row : securities)
        QVERIFY2(row.code.startsWith(QLatin1Char('6')), qPrintable(row.code));
    QVERIFY(std::is_sorted(securities.begin(), securities.end(),
        [](const SecCodeModel &a, const SecCodeModel &b) { return a.dtSecCode < b.dtSecCode; }));
    QVERIFY(
        w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/codesearch.png")));

    // Down, then Return in the search box picks the second row.
    QTest::keyClick(w.searchBox(), Qt::Key_Down);
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<SecCodeModel>().dtSecCode, rows.value(1).dtSecCode);
    QVERIFY(!w.keyboardFairy()->isVisible());
    QVERIFY(w.searchBox()->text().isEmpty());

    // An indicator is offered from the typed letters without the server.
    w.searchBox()->setText(QStringLiteral("KDJ"));
    QVERIFY(!w.keyboardFairy()->rows().isEmpty());
    QCOMPARE(w.keyboardFairy()->rows().constLast().type, 100);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(w.keyPressed(&escape));
    QVERIFY(!w.keyboardFairy()->isVisible());
}

void tst_MainWindow::codeSearchShowsOnlyWhatItFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // a code the answer lists, empty when it lists none
    const Fixtures::Security &plate = *Fixtures::market().plates().first();
    QTest::newRow("a plate by its code") << plate.shortCode() << plate.code;
    QTest::newRow("a plate by its name") << plate.name << plate.code;
    QTest::newRow("nothing") << QStringLiteral("999999") << QString();
}

void tst_MainWindow::codeSearchShowsOnlyWhatItFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    MainWindow &w = *m_window;
    // Connected after the window: when this sees the answer, the window has taken it.
    bool answered = false;
    QObject watcher;
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, &watcher,
        [&](ulong winId, const QString &function) {
            answered = answered
                || (winId == w.windowId() && function == QLatin1String("doCommonSearch"));
        });
    w.searchBox()->setFocus();
    w.searchBox()->setText(text);
    // No indicator or function code is named by these texts: nothing shows until the answer.
    QVERIFY(w.keyboardFairy()->rows().isEmpty());
    QVERIFY(!w.keyboardFairy()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);

    const QList<SecCodeModel> rows = w.keyboardFairy()->rows();
    const auto at = std::find_if(rows.cbegin(), rows.cend(),
        [&found](const SecCodeModel &row) { return row.dtSecCode == found; });
    if (found.isEmpty()) {
        // Nothing found leaves the home page uncovered and the text in the box, which Escape
        // clears.
        QVERIFY(rows.isEmpty());
        QVERIFY(!w.keyboardFairy()->isVisible());
        QCOMPARE(w.searchBox()->text(), text);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(w.keyPressed(&escape));
        QVERIFY(w.searchBox()->text().isEmpty());
        return;
    }
    QVERIFY(at != rows.cend());
    QVERIFY(w.keyboardFairy()->isVisible());
    QCOMPARE(at->type, 20);
    QCOMPARE(KeyboardItemDelegate::typeTag(at->type), QStringLiteral("板块"));
    QCOMPARE(at->displayName, Fixtures::market().security(found)->name);
    QVERIFY(w.grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/codesearch-plate-%1.png").arg(QTest::currentDataTag())));
    // Chosen, the plate opens on the detail page.
    for (int i = 0; i < int(at - rows.cbegin()); ++i)
        QTest::keyClick(w.searchBox(), Qt::Key_Down);
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.quotePage()->currentCode, found);
}

void tst_MainWindow::proxyChoiceStaysTheSystems()
{
    // The web engine's wall holds only while Qt's proxy choice is the system's (WebEngineWall);
    // the program's own calls take no proxy by themselves.
    m_window.reset();
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_window = makeWindow();
    QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
}

void tst_MainWindow::discoverPage()
{
    MainWindow &w = *m_window;
    QVERIFY(!w.finderPanel());

    // The search code "15" opens the connect-flow page, making the discover page first.
    SecCodeModel entry;
    entry.code = QStringLiteral("15");
    w.searchComplete(entry);
    FinderPanel *panel = w.finderPanel();
    QVERIFY(panel);
    QCOMPARE(w.pageStack()->currentWidget(), panel);
    QCOMPARE(panel->objectName(), QStringLiteral("findPage"));
    QCOMPARE(w.currentPage(), int(MainWindow::FindPage));
    QCOMPARE(panel->getCurrentSelectedIndex(), 1);
    QVERIFY(panel->lgtView() && panel->lgtView()->isVisible());

    // Each opening of the discover page hides the dragon-tiger calendar.
    panel->setSelectedFinderType(2);
    panel->lhbView()->showCalender();
    w.homePageclicked();
    w.findPageClicked();
    QVERIFY(panel->lhbView()->calendar()->isHidden());

    // A page's detail request reaches the window; pushes pass while the page shows.
    SecQuote quote;
    quote.sDtSecCode = QStringLiteral("0101600000");
    SubscribeManager::instance()->deliver({ quote }, true);
    emit panel->gotoQuotePanelByStockcode(QStringLiteral("0101600000"));
    w.homePageclicked();
    QVERIFY(!panel->isVisible());
    QVERIFY(!panel->lgtView()->isVisible());
}

void tst_MainWindow::functionCodesAreTypedAndChosen()
{
    MainWindow &w = *m_window;
    // Every code the window acts on is offered once, however many windows were built.
    QStringList codes;
    for (const SecCodeModel &entry : CacheManager::instance()->keyboardEntries) {
        if (entry.type == 99)
            codes.append(entry.code);
    }
    for (const char *code : { "006", "05", "08", "15", "60", "69", "80", "88" })
        QVERIFY2(codes.count(QLatin1String(code)) == 1, code);

    const auto type = [&w](const QString &text) {
        QTest::keyClicks(w.searchBox(), text);
        return w.searchBox()->text() == text && w.keyboardFairy()->isVisible();
    };
    const auto isSecurity = [](const SecCodeModel &row) { return row.dtSecCode.size() == 10; };

    // "60" names a function and starts many stocks: the function stays on top when they come.
    QVERIFY(type(QStringLiteral("60")));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(w.keyboardFairy()->rows().cbegin(),
                                 w.keyboardFairy()->rows().cend(), isSecurity),
        60000);
    QCOMPARE(w.keyboardFairy()->rows().first().code, QStringLiteral("60"));
    QCOMPARE(w.keyboardFairy()->list()->currentIndex().row(), 0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(w.keyPressed(&escape));

    // "15" and Return: the discover page on its connect-flow page.
    QVERIFY(type(QStringLiteral("15")));
    const SecCodeModel lgt = w.keyboardFairy()->rows().value(0);
    QCOMPARE(lgt.code, QStringLiteral("15"));
    QCOMPARE(lgt.displayName, QStringLiteral("陆股通"));
    QCOMPARE(KeyboardItemDelegate::typeTag(lgt.type), QStringLiteral("功能"));
    QVERIFY(w.grab().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/codesearch-function.png")));
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    QVERIFY(!w.keyboardFairy()->isVisible());
    QVERIFY(w.searchBox()->text().isEmpty());
    QCOMPARE(w.currentPage(), int(MainWindow::FindPage));
    QCOMPARE(w.finderPanel()->getCurrentSelectedIndex(), 1);
    QVERIFY(w.finderPanel()->lgtView() && w.finderPanel()->lgtView()->isVisible());

    // A stock code still opens the detail page; it names no function, so the pop-up waits for
    // the server's answer.
    QTest::keyClicks(w.searchBox(), QStringLiteral("600"));
    QTRY_VERIFY_WITH_TIMEOUT(w.keyboardFairy()->isVisible() && !w.keyboardFairy()->rows().isEmpty()
            && isSecurity(w.keyboardFairy()->rows().first()),
        60000);
    const SecCodeModel stock = w.keyboardFairy()->rows().first();
    QVERIFY(stock.code.startsWith(QLatin1String("600")));
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    QVERIFY(w.isQuotePageCurrent());
    QCOMPARE(w.quotePage()->currentCode, stock.dtSecCode);
    QVERIFY(!w.finderPanel()->isVisible());
}

void tst_MainWindow::wakeRefreshesOnlyAfterLongSleeps_data()
{
    QTest::addColumn<qint64>("sleptSeconds");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("301 s") << qint64(301) << true;
    QTest::newRow("300 s") << qint64(300) << false;
}

void tst_MainWindow::wakeRefreshesOnlyAfterLongSleeps()
{
    QFETCH(qint64, sleptSeconds);
    QFETCH(bool, refreshes);

    MainWindow &w = *m_window;
    QSignalSpy refreshed(&w, &MainWindow::pageRefreshRequested);
    QSignalSpy handled(&m_server.tcp, &LocalServer::requestHandled);
    m_wall += 2000;
    m_monotonic += 2000;
    w.sleepWakeMonitor()->check();
    m_wall += sleptSeconds * 1000;
    w.sleepWakeMonitor()->check();
    QCOMPARE(refreshed.count(), refreshes ? 1 : 0);
    if (refreshes) {
        QCOMPARE(refreshed.at(0).at(0).toInt(), w.currentPage());
        // The server time is asked for again.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(handled.begin(), handled.end(),
                                     [](const QList<QVariant> &call) {
                                         return call.value(2).toString()
                                             == QLatin1String("getTradingTime");
                                     }),
            60000);
    }
}

void tst_MainWindow::droppedConnectionIsCheckedUntilBack()
{
    MainWindow &w = *m_window;
    QSignalSpy refreshed(&w, &MainWindow::pageRefreshRequested);
    QTRY_VERIFY_WITH_TIMEOUT(w.timeControl()->isSynchronised(), 60000);
    int clockAsked = 0;
    QObject context;
    connect(&m_server.tcp, &LocalServer::requestHandled, &context,
        [&clockAsked](LocalServer::Connection, const QString &, const QString &function) {
            clockAsked += function == QLatin1String("getTradingTime") ? 1 : 0;
        });
    // Kept down until the check has been seen running: a quick reconnection would stop it
    // between two looks.
    m_server.tcp.stop();
    QTRY_VERIFY_WITH_TIMEOUT(w.reconnectTimer()->isActive(), 60000);
    QCOMPARE(w.reconnectTimer()->interval(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.networkIcon()->property("connected").toBool(), 60000);
    // Said in words beside the icon, and by the code search, which cannot search.
    QVERIFY(w.networkText()->isVisible());
    QCOMPARE(w.networkText()->text(), QStringLiteral("连接已断开，正在重连…"));
    QVERIFY(w.networkText()->geometry().right() < w.networkIcon()->x());
    w.grab().save(QCoreApplication::applicationDirPath() + "/mainwindow-disconnected.png");
    QTest::keyClicks(w.searchBox(), QStringLiteral("600"));
    QVERIFY(w.keyboardFairy()->isVisible());
    QVERIFY(w.keyboardFairy()->notice().contains(QStringLiteral("无法搜索")));
    w.searchBox()->clear();
    QVERIFY(m_server.tcp.restart());
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 60000);
    w.checkTimeout();
    QVERIFY(!w.reconnectTimer()->isActive());
    QVERIFY(w.networkIcon()->property("connected").toBool());
    QVERIFY(w.networkText()->isHidden());
    QVERIFY(!refreshed.isEmpty());
    // Connected again, the status clock is set again from the server's time.
    QTRY_VERIFY_WITH_TIMEOUT(clockAsked >= 1, 60000);
}

void tst_MainWindow::forcedLogoutAsksOnceAndSignsInAgain()
{
    MainWindow &w = *m_window;
    m_answers = { 0 };
    EventManager::instance()->post(new TokenNotRecognizedEvent);
    EventManager::instance()->post(new TokenNotRecognizedEvent);
    QTRY_COMPARE_WITH_TIMEOUT(m_exitCodes, QList<int> { 1 }, 60000);
    // Posted events arrive in the order posted: a call posted now comes after the second one.
    bool secondHandled = false;
    QMetaObject::invokeMethod(
        &w, [&secondHandled] { secondHandled = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(secondHandled);
    QCOMPARE(m_exitCodes, QList<int> { 1 });
    QCOMPARE(m_questions, QStringList { QStringLiteral("您在另一台电脑已登录？") });
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
    const std::unique_ptr<LoginModel> saved(
        CacheManager::instance()->getUserInfo(QStringLiteral("13800000001")));
    QVERIFY(saved);
    QCOMPARE(saved->autoLoginType, -1);
    Q_UNUSED(w)
}

// A session whose sign-in the server has ended (a password reset on another device ends every
// session of the account) learns it from its next token refresh, here the detail page's as it
// opens: the window leaves for the sign-in at once, saying so, without a question; the saved
// automatic sign-in, whose token renews nothing any more, goes with the session.
void tst_MainWindow::endedSignInLeavesForTheSignInAtOnce()
{
    MainWindow &w = *m_window;
    CacheManager *cache = CacheManager::instance();
    // A refresh token of a session the server has ended: it knows it no more.
    cache->refreshToken = QStringLiteral("refresh-token-of-an-ended-session");
    w.enterQuotePanelByStockcode(QStringLiteral("0101600000"));
    QTRY_COMPARE_WITH_TIMEOUT(m_exitCodes, QList<int> { MainWindow::SignInEnded }, 60000);
    QVERIFY(m_questions.isEmpty());
    const QUrlQuery sent(QString::fromUtf8(
        m_server.http->service().lastReceived(QStringLiteral("/auth/oauth/token")).body));
    QCOMPARE(sent.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
    const std::unique_ptr<LoginModel> saved(
        CacheManager::instance()->getUserInfo(QStringLiteral("13800000001")));
    QVERIFY(saved);
    QCOMPARE(saved->autoLoginType, -1);
}

void tst_MainWindow::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("exitCode"); // -1: the window stays
    QTest::newRow("切换账号") << 0 << 1;
    QTest::newRow("退出") << 1 << 0;
    QTest::newRow("取消") << 2 << -1;
    QTest::newRow("closed without an answer") << -1 << -1;
}

void tst_MainWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, exitCode);

    MainWindow &w = *m_window;
    m_answers = { answer };
    w.close();
    QTRY_COMPARE(m_questions, QStringList { QStringLiteral("确定要退出吗？") });
    QCOMPARE(m_exitCodes, exitCode == -1 ? QList<int>() : QList<int> { exitCode });
    if (exitCode == -1)
        QVERIFY(w.isVisible());
    if (exitCode == 1)
        QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
}

// The window manager still delivers close requests while the question is open: they bring no
// second question, leave the window in place, and the question open decides.
void tst_MainWindow::closeRequestsWhileAskingStackNoQuestion()
{
    MainWindow &w = *m_window;
    const auto requestClose = [&w] {
        QCloseEvent request;
        QCoreApplication::sendEvent(w.windowHandle(), &request);
    };
    m_whileAsking = [&requestClose] {
        requestClose();
        requestClose();
    };
    m_answers = { 2 }; // 取消
    requestClose();
    QTRY_COMPARE(m_questions, QStringList { QStringLiteral("确定要退出吗？") });
    QVERIFY(m_exitCodes.isEmpty());
    QVERIFY(w.isVisible());
    QVERIFY(w.windowHandle() && w.windowHandle()->handle());
    // Once answered, the next request asks again.
    m_answers = { 1 }; // 退出
    requestClose();
    QTRY_COMPARE(m_exitCodes, QList<int> { 0 });
    QCOMPARE(m_questions.size(), 2);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
