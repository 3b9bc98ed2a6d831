// The advisor page with a stand-in browser: its address, the windows its pages open, the
// scripts it runs in them, and the access-token refresh against the local server.

#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "ui/detail/detailtesting.h"

#include "cache/loginmodel.h"
#include "core/eventmanager.h"
#include "core/tokenrefreshedevent.h"
#include "domain/accountticket.h"
#include "network/oauththread.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/advisorwebhost.h"
#include "ui/strategy/masteradvisorwindow.h"
#include "widgets/hoverbutton.h"
#include "widgets/webpanel.h"
#include "widgets/windowfit.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>

#include <memory>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

// The cast gives null for a null widget and for one that is not a stub, so one QVERIFY on the
// result covers both a view not made yet and a view of another kind.
StubWebContent *stubOf(QWidget *widget)
{
    return dynamic_cast<StubWebContent *>(widget);
}

} // namespace

// One fixture and one server serve the whole run, while init() makes a new page for each test
// function and for each data row. The tests also write to the CacheManager singleton, which
// outlives the page: a test that points it at a local object must put the old pointer back before
// it returns.
class tst_AdvisorPanel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { settleHubs(); }
    void init();
    void cleanup();

    void addressFollowsTheEnvironment();
    void windowsOpenOnceAndForeignOnesGoOutside();
    void scriptsCarryTextAsData_data();
    void scriptsCarryTextAsData();
    void refreshedTokenReachesWindowsThenThePage();
    void quickRefreshesStartOne();
    void failedRefreshAnswersNothing_data();
    void failedRefreshAnswersNothing();
    void rotatedRefreshTokenIsStored();
    void forcedLogoutOncePerPage();
    void messagesAndPageEvents();
    void strategyBadgeOpensOneWindow();

private:
    void signIn();

    Fixture m_fixture;
    std::unique_ptr<AdvisorPanel> m_page;
    // Read once the fixture has started. Paths are appended to it as they are, with no slash put
    // in between.
    QString m_base;
};

// The order counts: the fixture starts before the base address is read, and the stub browser is
// installed before init() makes the first page, because the tests reach a page's view through
// stubOf().
void tst_AdvisorPanel::initTestCase()
{
    QVERIFY(m_fixture.start());
    CacheManager::instance()->openDatabase();
    StubWebContent::install();
    m_base = CacheManager::instance()->webBaseUrl;
}

void tst_AdvisorPanel::init()
{
    if (!startStep())
        return;

    // The cache keeps its refresh token from one test to the next. Clearing it here means a test
    // that needs one calls signIn() itself.
    CacheManager::instance()->refreshToken.clear();
    m_page = std::make_unique<AdvisorPanel>();
    m_page->resize(1200, 800);
    // The page makes its view once it is on screen.
    m_page->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->webView(), 60000);
    // Requests made while the page came up are dropped, so a test counts only what it caused.
    m_fixture.rest.server->service().clearReceived();
}

// Qt Test runs this after a failed test too. Clearing the fault here therefore keeps a test that
// stopped halfway from leaving the shared server broken for the next one.
void tst_AdvisorPanel::cleanup()
{
    const auto step = endStep();

    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    // A test may already have ended the page itself; resetting an empty pointer does nothing.
    m_page.reset();
}

void tst_AdvisorPanel::signIn()
{
    QVERIFY(Fixture::signIn());
}

void tst_AdvisorPanel::addressFollowsTheEnvironment()
{
    StubWebContent *view = stubOf(m_page->webView());
    QVERIFY(view);
    // The whole list is compared, so a second load would fail here as much as a wrong address.
    QCOMPARE(view->loads, QStringList { m_base + QStringLiteral("advisor?from=mac") });
    m_page->show();
    // The view fills the page, which init() made 1200 by 800.
    QCOMPARE(view->geometry(), QRect(0, 0, 1200, 800));
    QCOMPARE(AdvisorPanel::advisorAddress(m_base, 1),
        m_base + QStringLiteral("advisor/detail?id=50385&tab=10"));
}

void tst_AdvisorPanel::windowsOpenOnceAndForeignOnesGoOutside()
{
    DesktopBrowser desktop;
    StubWebContent *view = stubOf(m_page->webView());
    QSignalSpy named(m_page.get(), &AdvisorPanel::receiveCode);
    // This address names a security, yet opening it from the advisor page must leave the count of
    // receiveCode at 0. The badge's window treats such an address the other way, see
    // strategyBadgeOpensOneWindow().
    const QString own = m_base + QStringLiteral("advisor/detail?id=7&secCode=0105000001");

    // A page from elsewhere opens in the desktop browser, never in the client.
    view->openWindow(QStringLiteral("https://www.example.org/markets"));
    QCOMPARE(desktop.opened.size(), 1);
    // Web addresses only: a shell, a file or mail is never handed to the desktop.
    view->openWindow(QStringLiteral("ssh://host.example/x"));
    view->openWindow(QStringLiteral("file:///etc/passwd"));
    view->openWindow(QStringLiteral("mailto:a@example.org"));
    // Still the one address from before: the three other schemes added nothing, and none of them
    // opened a window in the client either.
    QCOMPARE(desktop.opened.size(), 1);
    QVERIFY(m_page->webHost()->openWindows().isEmpty());

    view->openWindow(own);
    QCOMPARE(m_page->webHost()->openWindows().size(), 1);
    // A QPointer, because the window is deleted after it is closed and the test has to see that
    // happen.
    QPointer<WebPanel> window = m_page->webHost()->openWindows().first();
    // 1000 × 700 at least, or what the screen holds under its title bar.
    const QSize room
        = window->screen()->availableGeometry().marginsRemoved(WindowFit::kAssumedFrame).size();
    // boundedTo() takes the smaller value of each side on its own: with room for 1280 by 640 the
    // expected minimum is 1000 by 640.
    QCOMPARE(window->minimumSize(), QSize(1000, 700).boundedTo(room));
    StubWebContent *windowView = stubOf(window->centralWidget());
    QVERIFY(windowView);
    QCOMPARE(windowView->loads, QStringList { own });
    // The advisor page's own windows name no code by their address.
    QCOMPARE(named.count(), 0);

    // The same address written differently raises the window; a part of it is another page.
    QString upper = own;
    upper.replace(QStringLiteral("http://"), QStringLiteral("HTTP://"));
    // The count goes from 1 to 2 over these two calls: the upper-case scheme finds the window
    // already open, and the address without secCode gets a window of its own.
    view->openWindow(upper);
    view->openWindow(m_base + QStringLiteral("advisor/detail?id=7"));
    QCOMPARE(m_page->webHost()->openWindows().size(), 2);

    // A window's page speaks through the page as the page's own view does.
    windowView->selectStock(QStringLiteral("0005000002"));
    QCOMPARE(named.count(), 1);
    // Asked from inside a window, the address is looked up among the same open windows, so the
    // count stays at 2.
    windowView->openWindow(own);
    QCOMPARE(m_page->webHost()->openWindows().size(), 2);

    window->close();
    // Deletion comes later through the event loop, which the retrying check keeps running. After
    // it the list is down to 1, and the same address opens a new window instead of raising one
    // that is gone.
    QTRY_VERIFY(window.isNull());
    QCOMPARE(m_page->webHost()->openWindows().size(), 1);
    view->openWindow(own);
    QCOMPARE(m_page->webHost()->openWindows().size(), 2);

    // The page's end closes what is still open.
    QPointer<WebPanel> last = m_page->webHost()->openWindows().last();
    m_page.reset();
    QTRY_VERIFY(last.isNull());
}

// Each row but the first holds characters that would end a string or a script block if the text
// were pasted in unescaped. The third closes a single-quoted argument and goes on with a call of
// its own.
void tst_AdvisorPanel::scriptsCarryTextAsData_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("abc123");
    QTest::newRow("quotes") << QStringLiteral("a'b\"c");
    QTest::newRow("backslash and break") << QStringLiteral("a\\b\nc');alert(1);//");
    QTest::newRow("script end") << QStringLiteral("</script><script>x()</script>");
}

// The scripts are checked by parsing their argument, not by comparing spelling: any escaping
// passes as long as the text comes back unchanged.
void tst_AdvisorPanel::scriptsCarryTextAsData()
{
    QFETCH(QString, text);
    const QString token = AdvisorWebHost::tokenScript(text);
    const QString tokenHead = QStringLiteral("ReqWeb(\"refreshTokenSuccess\", ");
    QVERIFY(token.startsWith(tokenHead) && token.endsWith(QLatin1Char(')')));
    const QString data = token.mid(tokenHead.size(), token.size() - tokenHead.size() - 1);
    const QJsonDocument object = QJsonDocument::fromJson(data.toUtf8());
    QVERIFY(object.isObject());
    QCOMPARE(object.object().value(QStringLiteral("token")).toString(), text);

    const QString login = AdvisorWebHost::loginScript(text);
    const QString loginHead = QStringLiteral("getLoginInfo(");
    QVERIFY(login.startsWith(loginHead) && login.endsWith(QLatin1Char(')')));
    // Cuts off the head and the closing bracket. For "abc123" the script getLoginInfo("abc123")
    // has 22 characters and the head 13, so the 8 characters from position 13 on remain: the
    // literal with its quotes.
    const QString literal = login.mid(loginHead.size(), login.size() - loginHead.size() - 1);
    // One string literal: read as the only member of a JSON array it gives the text back.
    const QJsonDocument array
        = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(literal).toUtf8());
    QVERIFY(array.isArray());
    QCOMPARE(array.array().size(), 1);
    QCOMPARE(array.array().at(0).toString(), text);
    // JavaScript does not allow a raw line break inside a quoted literal, so the break must be
    // there in escaped form.
    QVERIFY(!literal.contains(QLatin1Char('\n')));
}

void tst_AdvisorPanel::refreshedTokenReachesWindowsThenThePage()
{
    StubWebContent *view = stubOf(m_page->webView());
    view->openWindow(m_base + QStringLiteral("advisor/detail?id=1"));
    view->openWindow(m_base + QStringLiteral("advisor/detail?id=2"));
    const QList<WebPanel *> windows = m_page->webHost()->openWindows();
    QCOMPARE(windows.size(), 2);
    // The token is set before the event is posted, since the event carries no token here. The
    // quote in it makes the script depend on the escaping as well.
    CacheManager::instance()->accessToken = QStringLiteral("tok\"en");
    EventManager::instance()->post(new TokenRefreshedEvent);
    const QString script = AdvisorWebHost::tokenScript(QStringLiteral("tok\"en"));
    QTRY_COMPARE_WITH_TIMEOUT(view->scripts, QStringList { script }, 60000);
    // No waiting here: the windows are served before the page's own view, so once that view has
    // its script theirs must be there too. Turning the order round would break this check.
    for (WebPanel *window : windows)
        QCOMPARE(stubOf(window->centralWidget())->scripts, QStringList { script });
}

void tst_AdvisorPanel::quickRefreshesStartOne()
{
    signIn();
    // Cleared after signing in, so that whatever the sign-in asked of the server is not counted as
    // a refresh.
    m_fixture.rest.server->service().clearReceived();
    StubWebContent *view = stubOf(m_page->webView());
    view->askRefresh(QStringLiteral("cb1"));
    QPointer<OAuthThread> running = m_page->webHost()->refreshThread();
    QVERIFY(running);
    view->askRefresh(QStringLiteral("cb2"));
    // The second request joins the refresh already running instead of replacing it.
    QCOMPARE(m_page->webHost()->refreshThread(), running.data());
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->webHost()->refreshThread(), 60000);
    // The host lets go of the thread first and the thread object goes afterwards; both are awaited
    // before the requests are counted.
    QTRY_VERIFY_WITH_TIMEOUT(running.isNull(), 60000);
    QCOMPARE(RestTesting::tokenRequests(*m_fixture.rest.server.get()), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!view->scripts.isEmpty(), 60000);

    // Asked again at once, the page gets the token it has without a new request.
    view->scripts.clear();
    view->askRefresh(QStringLiteral("cb3"));
    // The spacing between refreshes is left as it is in this test, so a request right after a
    // success is answered from the cache. The answer comes within the call, which is why nothing
    // is awaited.
    QVERIFY(!m_page->webHost()->refreshThread());
    QCOMPARE(view->scripts,
        QStringList { AdvisorWebHost::tokenScript(CacheManager::instance()->accessToken) });
    QCOMPARE(RestTesting::tokenRequests(*m_fixture.rest.server.get()), 1);
}

void tst_AdvisorPanel::failedRefreshAnswersNothing_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("server error") << int(HttpServer::Fault::ServerError);
    QTest::newRow("a page instead of a token") << int(HttpServer::Fault::HtmlBody);
}

// The refresh spacing is not set to 0 here on purpose of the check: the second request still
// starts a thread, which shows that a failed refresh does not hold back the next one as a
// successful one does.
void tst_AdvisorPanel::failedRefreshAnswersNothing()
{
    QFETCH(int, fault);
    signIn();
    CacheManager *cache = CacheManager::instance();
    const QString before = cache->accessToken;
    m_fixture.rest.server->service().clearReceived();
    m_fixture.rest.server->setFault(HttpServer::Fault(fault));
    StubWebContent *view = stubOf(m_page->webView());

    // Asked twice in a row: each request starts a refresh of its own, and neither is answered.
    for (int asked = 1; asked <= 2; ++asked) {
        view->askRefresh(QStringLiteral("cb%1").arg(asked));
        QPointer<OAuthThread> running = m_page->webHost()->refreshThread();
        QVERIFY2(running, qPrintable(QStringLiteral("request %1 started no refresh").arg(asked)));
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->webHost()->refreshThread(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(running.isNull(), 60000);
        // The received requests are not cleared between rounds, so the total equals the round: 1,
        // then 2.
        QCOMPARE(RestTesting::tokenRequests(*m_fixture.rest.server.get()), asked);
    }
    // Gives an answer still in the event queue the chance to arrive before the script list is
    // found empty.
    QCoreApplication::processEvents();
    QCOMPARE(view->scripts, QStringList());
    QCOMPARE(cache->accessToken, before);

    // Once the server answers again, the page hears of the new token. (The failed exchanges
    // used up the refresh token on the server's side: a new sign-in brings a fresh one.)
    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    signIn();
    view->askRefresh(QStringLiteral("cb3"));
    QTRY_VERIFY_WITH_TIMEOUT(!view->scripts.isEmpty(), 60000);
    QVERIFY(!cache->accessToken.isEmpty() && cache->accessToken != before);
    QCOMPARE(view->scripts, QStringList { AdvisorWebHost::tokenScript(cache->accessToken) });
}

void tst_AdvisorPanel::rotatedRefreshTokenIsStored()
{
    signIn();
    CacheManager *cache = CacheManager::instance();
    LoginModel saved;
    saved.accountName = cache->account->sPhoneNum;
    saved.refreshToken = cache->refreshToken;
    saved.autoLoginType = 2;
    // The record must exist before the refresh, holding the old refresh token; only then does the
    // last comparison show that the refresh rewrote it.
    QVERIFY(cache->updateUserInfo(&saved));
    const QString oldAccess = cache->accessToken;
    const QString oldRefresh = cache->refreshToken;
    // Two refreshes follow each other closely below; with the usual spacing the second would be
    // answered with the token at hand.
    m_page->webHost()->setRefreshSpacing(0);

    m_page->refreshToken();
    QTRY_VERIFY_WITH_TIMEOUT(!stubOf(m_page->webView())->scripts.isEmpty(), 60000);
    QVERIFY(cache->accessToken != oldAccess);
    QCOMPARE(cache->account->sAccessToken, cache->accessToken);
    QVERIFY(cache->refreshToken != oldRefresh && !cache->refreshToken.isEmpty());
    // The caller owns the returned record, so it goes straight into a unique_ptr.
    const std::unique_ptr<LoginModel> stored(cache->getUserInfo(saved.accountName));
    QCOMPARE(stored->refreshToken, cache->refreshToken);

    // The new refresh token serves the next refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->webHost()->refreshThread(), 60000);
    // Taken only once the first refresh has ended, because a request made during a running one
    // starts nothing new.
    const QString second = cache->accessToken;
    m_page->refreshToken();
    QTRY_VERIFY_WITH_TIMEOUT(cache->accessToken != second, 60000);
}

// The counter tells the two reports apart: the first refresh brings it to 2, one from the REST
// layer and one from the page, and the second only to 3, because logoutPosted() is already set.
void tst_AdvisorPanel::forcedLogoutOncePerPage()
{
    signIn();
    RestTesting::ForcedLogoutCounter counter;
    m_page->webHost()->setRefreshSpacing(0);
    m_fixture.rest.server->setFault(HttpServer::Fault::ForcedLogout);
    m_page->refreshToken();
    // The REST layer reports the reply; the page adds its own report once.
    QTRY_COMPARE_WITH_TIMEOUT(counter.count, 2, 60000);
    QVERIFY(m_page->webHost()->logoutPosted());
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->webHost()->refreshThread(), 60000);
    m_page->refreshToken();
    QTRY_COMPARE_WITH_TIMEOUT(counter.count, 3, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->webHost()->refreshThread(), 60000);
    QCoreApplication::processEvents();
    // Checked again after the thread has gone and the events have run, so a late fourth report
    // would show.
    QCOMPARE(counter.count, 3);
    QVERIFY(stubOf(m_page->webView())->scripts.isEmpty());
}

void tst_AdvisorPanel::messagesAndPageEvents()
{
    QSignalSpy named(m_page.get(), &AdvisorPanel::receiveCode);
    m_page->sendMessage(QStringLiteral("{\"secCode\":\"0105000001\"}"));
    m_page->sendMessage(QStringLiteral("not json"));
    m_page->sendMessage(QStringLiteral("{\"secCode\":5}"));
    // Each message gives one signal, whether it can be read or not. Text that is not JSON and a
    // secCode that is a number both arrive as an empty code.
    QCOMPARE(named.count(), 3);
    QCOMPARE(named.at(0).at(0).toString(), QStringLiteral("0105000001"));
    QVERIFY(named.at(1).at(0).toString().isEmpty());
    QVERIFY(named.at(2).at(0).toString().isEmpty());

    // The login text goes to the page only with both the account and the ticket.
    StubWebContent *view = stubOf(m_page->webView());
    CacheManager *cache = CacheManager::instance();
    AccountTicket *ticket = cache->accountTicket;
    cache->accountTicket = nullptr;
    m_page->finished();
    QVERIFY(view->scripts.isEmpty());
    // This ticket lives on the stack and the cache only points to it, so the fixture's ticket has
    // to be back in the cache before the function returns.
    AccountTicket own;
    own.sTicket = QStringLiteral("t'1");
    cache->accountTicket = &own;
    m_page->webUrlFininshed(true);
    QCOMPARE(view->scripts.size(), 1);
    // The argument is a string literal that itself holds the text of a JSON object, hence the
    // quote before the brace.
    QVERIFY(view->scripts.first().startsWith(QStringLiteral("getLoginInfo(\"{")));
    cache->accountTicket = ticket;

    for (int type = 1001; type <= 1004; ++type) {
        QEvent event { QEvent::Type(type) };
        // sendEvent() returns what the receiver answers, so the page must report each of these
        // four types as handled. The load count below shows that none of them loads the address
        // again.
        QVERIFY(QCoreApplication::sendEvent(m_page.get(), &event));
    }
    QCOMPARE(view->loads.size(), 1);
}

void tst_AdvisorPanel::strategyBadgeOpensOneWindow()
{
    QWidget page;
    // Owned by the page, which is on the stack and deletes it at the end of the test.
    auto *advisor = new MasterAdvisorWindow(&page);
    page.resize(1400, 800);
    page.show();
    QCOMPARE(advisor->liveButton()->geometry(), QRect(1200, 700, 180, 70));
    // A smaller page keeps the badge in its corner, on the page.
    page.resize(1000, 600);
    // The badge's corner lies 200 from the right edge and 100 from the bottom: 1400 by 800 gives
    // 1200, 700 and 1000 by 600 gives 800, 500.
    QCOMPARE(advisor->liveButton()->pos(), QPoint(800, 500));

    emit advisor->liveButton()->openWebPage();
    emit advisor->liveButton()->openWebPage();
    QDialog *dialog = advisor->advisorDialog();
    QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
    // Its size, or what the screen holds, whole on the screen.
    const QRect area = dialog->screen()->availableGeometry();
    QCOMPARE(dialog->size(),
        QSize(MasterAdvisorWindow::kWidth, MasterAdvisorWindow::kHeight)
            .boundedTo(area.marginsRemoved(WindowFit::kAssumedFrame).size()));
    QVERIFY(area.contains(dialog->frameGeometry()));
    StubWebContent *view = stubOf(advisor->advisorWebView());
    QVERIFY(view);
    const QString address
        = m_base + QStringLiteral("advisor/detail?id=50384&tab=1&from=mac&win=adviser");
    // Each click loads the address again, but into the same view: two loads, one WebContent in the
    // dialog.
    QCOMPARE(view->loads, (QStringList { address, address }));
    QCOMPARE(dialog->findChildren<WebContent *>().size(), 1);

    // A window whose address names a security opens the security, then the window.
    QSignalSpy named(advisor, &MasterAdvisorWindow::receiveCode);
    // The code stands between two other parameters, so it has to be picked out of the query by
    // name and end at the next separator.
    view->openWindow(m_base + QStringLiteral("advisor/detail?a=1&secCode=0105000001&b=2"));
    QCOMPARE(named.count(), 1);
    QCOMPARE(named.first().first().toString(), QStringLiteral("0105000001"));
    QCOMPARE(advisor->webHost()->openWindows().size(), 1);
    view->openWindow(m_base + QStringLiteral("advisor/detail?a=1"));
    // Without a secCode the window opens and no signal is sent: the count stays at 1 while the
    // windows go to 2.
    QCOMPARE(named.count(), 1);
    QCOMPARE(advisor->webHost()->openWindows().size(), 2);

    EventManager::instance()->post(new TokenRefreshedEvent);
    // The dialog's view comes last here too, so its windows are compared without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(view->scripts.size(), 1, 60000);
    for (WebPanel *window : advisor->webHost()->openWindows())
        QCOMPARE(stubOf(window->centralWidget())->scripts.size(), 1);
}

QTEST_MAIN(tst_AdvisorPanel)
#include "tst_advisorpanel.moc"
