// The advisor page and the strategy page's advisor window in a real browser on a virtual
// display, served by the local server: the pages get the account and the refreshed token as
// data, open windows of the site in the client and everything else outside; a page from
// elsewhere is never shown. The bridge's test page answers the user's every click, in any
// frame. The advisor page's first opening shows the skin's background at once, never white.

#include "app/webviewinqt.h"
#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "common/webpagetesting.h"
#include "core/eventmanager.h"
#include "core/tokenrefreshedevent.h"
#include "domain/accountticket.h"
#include "ui/detail/detailtesting.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/advisorwebhost.h"
#include "ui/strategy/masteradvisorwindow.h"
#include "widgets/hoverbutton.h"
#include "widgets/webpanel.h"
#include "widgets/windowfit.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

QWebEngineView *browserOf(WebContent *content)
{
    return qobject_cast<WebViewInQt *>(content)->view();
}

// The value of a script expression in the page shown.
QVariant evaluate(WebContent *content, const QString &expression)
{
    return WebPageTesting::evaluate(*browserOf(content)->page(), expression);
}

QString title(WebContent *content)
{
    return browserOf(content)->title();
}

using WebPageTesting::kGreeting;
using WebPageTesting::onScreen;
using WebPageTesting::saveShown;

QString greeting(WebContent *content)
{
    return WebPageTesting::greeting(*browserOf(content)->page());
}

QString screens()
{
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    return folder;
}

// The share of the picture's pixels (every fourth row and column) that are near white.
double whiteShare(const QImage &shot)
{
    int white = 0;
    int all = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4, ++all) {
            const QColor c = shot.pixelColor(x, y);
            if (qMin(qMin(c.red(), c.green()), c.blue()) >= 0xe0)
                ++white;
        }
    }
    return all ? double(white) / all : 0.0;
}

} // namespace

class tst_StrategyWebPages : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstOpeningShowsTheSkinAtOnce();
    void advisorPageGetsDataAndOpensWindows();
    void foreignPageGetsNothing();
    void strategyAdvisorWindow();
    void advisorPageAnswersEveryClick();

private:
    Fixture m_fixture;
    AccountTicket m_ticket;
    bool m_browserStarted = false;
};

void tst_StrategyWebPages::initTestCase()
{
    QVERIFY(m_fixture.start());
    m_ticket.sTicket = QStringLiteral("ticket-1");
    CacheManager::instance()->accountTicket = &m_ticket;
}

void tst_StrategyWebPages::init()
{
    if (!startStep())
        return;

    // The first opening starts the browser itself; the other cases time their pages against a
    // browser already running.
    if (m_browserStarted
        || QTest::currentTestFunction() == QLatin1String("firstOpeningShowsTheSkinAtOnce"))
        return;
    QVERIFY(WebPageTesting::startBrowser(QUrl(QStringLiteral("data:text/html,<p>start</p>"))));
    m_browserStarted = true;
}

// The advisor page's first opening in the program's life, as the main window's page stack
// shows it: the page takes the last page's place at once, in the dark skin's background, while
// the browser starts and loads behind it, and nothing white shows before the site's page has
// painted.
void tst_StrategyWebPages::firstOpeningShowsTheSkinAtOnce()
{
    CacheManager *cache = CacheManager::instance();
    cache->setDeepStyle();
    const QColor skin(cache->backgroundColor);
    const QColor last(QStringLiteral("#3070b0"));
    QStackedWidget stack;
    auto *lastPage = new QWidget;
    lastPage->setAttribute(Qt::WA_StyledBackground);
    lastPage->setStyleSheet(QStringLiteral("background-color:") + last.name());
    stack.addWidget(lastPage);
    stack.resize(1000, 700);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(&stack).pixelColor(500, 350), last, 60000);

    QElapsedTimer clicked;
    clicked.start();
    auto *page = new AdvisorPanel(&stack);
    page->setAttribute(Qt::WA_StyledBackground);
    page->reloadStyle();
    stack.addWidget(page);
    stack.setCurrentWidget(page);
    // One turn of the event loop: the page has painted, the browser has not started.
    QCoreApplication::processEvents();
    const qint64 shownAfter = clicked.elapsed();
    const QImage first = onScreen(&stack);
    QCOMPARE(first.pixelColor(500, 350), skin);
    QCOMPARE(first.pixelColor(990, 690), skin);

    // Watched turn by turn until the site's page has painted (its header's background shows)
    // and a few turns more.
    const QColor header(QStringLiteral("#10151d"));
    QList<QImage> white;
    int afterPaint = 0;
    QImage shot;
    while (afterPaint <= 10 && clicked.elapsed() < 300000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        shot = onScreen(&stack);
        if (whiteShare(shot) > 0.1)
            white.append(shot);
        if (afterPaint > 0 || shot.pixelColor(500, 5) == header)
            ++afterPaint;
    }
    if (afterPaint <= 10)
        shot.save(screens() + QStringLiteral("/advisor-first-opening-never.png"));
    QVERIFY2(afterPaint > 10, "the site's page never painted");
    qInfo().noquote() << "the page showed" << shownAfter << "ms after the click, the site's page"
                      << clicked.elapsed() << "ms";
    if (!white.isEmpty())
        white.first().save(screens() + QStringLiteral("/advisor-first-opening-white.png"));
    QVERIFY2(white.isEmpty(), qPrintable(QStringLiteral("%1 white pictures").arg(white.size())));
    QCOMPARE(greeting(page->webView()), kGreeting);
    QVERIFY(saveShown(&stack, screens() + QStringLiteral("/advisor-first-opening.png")));
    m_browserStarted = true;

    // A skin switch reaches what shows behind the site's page.
    cache->setClassicStyle();
    page->reloadStyle();
    QCOMPARE(browserOf(page->webView())->page()->backgroundColor(), QColor(cache->backgroundColor));
    cache->setDeepStyle();
    page->reloadStyle();
    QCOMPARE(browserOf(page->webView())->page()->backgroundColor(), skin);
}

void tst_StrategyWebPages::advisorPageGetsDataAndOpensWindows()
{
    DesktopBrowser desktop;
    AdvisorPanel page;
    page.resize(1200, 800);
    page.show();
    QSignalSpy named(&page, &AdvisorPanel::receiveCode);
    QTRY_VERIFY_WITH_TIMEOUT(page.webView(), 60000);
    WebContent *view = page.webView();
    QVERIFY(qobject_cast<WebViewInQt *>(view));
    QCOMPARE(greeting(view), kGreeting);
    // The account reaches the page's script as data.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("session.ticket")).toString(),
        QStringLiteral("ticket-1"), 60000);
    // Before the windows it opens cover it.
    QVERIFY(saveShown(&page, screens() + QStringLiteral("/advisor-page.png")));

    // The advice on a security opens in a window of its own.
    evaluate(view, QStringLiteral("document.querySelector('a.detail').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(page.webHost()->openWindows().size(), 1, 60000);
    WebContent *window
        = qobject_cast<WebContent *>(page.webHost()->openWindows().first()->centralWidget());
    QCOMPARE(greeting(window), kGreeting);
    QVERIFY(title(window).contains(stock(0).name));

    // A token with quotes and a script end arrives whole, in the window and the page.
    CacheManager::instance()->accessToken = QStringLiteral("a\"b'c</script>\\d");
    EventManager::instance()->post(new TokenRefreshedEvent);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("session.token")).toString(),
        CacheManager::instance()->accessToken, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(window, QStringLiteral("session.token")).toString(),
        CacheManager::instance()->accessToken, 60000);

    // Securities the page names open; links outside the site open outside.
    evaluate(view, QStringLiteral("document.querySelector('a.quote').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(named.count(), 1, 60000);
    QCOMPARE(named.at(0).at(0).toString(), stock(0).code);
    // Another site's window opens after the user's own click, never a script's.
    evaluate(view, QStringLiteral("document.getElementById('education').click()"));
    QVERIFY(WebPageTesting::clickOn(*browserOf(view), QStringLiteral("education")));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, 60000);
    QCOMPARE(desktop.opened.first().host(), QStringLiteral("www.example.org"));
    QCOMPARE(page.webHost()->openWindows().size(), 1);
}

void tst_StrategyWebPages::foreignPageGetsNothing()
{
    DesktopBrowser desktop;
    AdvisorPanel page;
    page.resize(1000, 700);
    page.show();
    QSignalSpy named(&page, &AdvisorPanel::receiveCode);
    QTRY_VERIFY_WITH_TIMEOUT(page.webView(), 60000);
    WebContent *view = page.webView();
    QCOMPARE(greeting(view), kGreeting);
    auto *browser = qobject_cast<WebViewInQt *>(view);
    const QUrl shown = browser->view()->url();
    // The same server under another host name is another site: neither the program nor the
    // page can show its pages here.
    QString foreign = CacheManager::instance()->webBaseUrl;
    foreign.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    m_fixture.rest.server->service().clearReceived();
    QSignalSpy loaded(browser, &WebViewInQt::signalLoadFinished);
    view->loadRequest(foreign + QStringLiteral("advisor/detail?id=11"));
    evaluate(
        view, QStringLiteral("location.href = '%1advisor/detail?id=12'; 'asked'").arg(foreign));
    QVERIFY(loaded.wait(60000));
    QCOMPARE(browser->view()->url(), shown);
    QCOMPARE(greeting(view), kGreeting);
    for (const RestExchange &exchange : m_fixture.rest.server->service().received())
        QVERIFY2(!exchange.path.contains(QLatin1String("id=1")), qPrintable(exchange.path));
    QCOMPARE(named.count(), 0);
    QVERIFY(desktop.opened.isEmpty());
    QVERIFY(page.webHost()->openWindows().isEmpty());
}

void tst_StrategyWebPages::strategyAdvisorWindow()
{
    DesktopBrowser desktop;
    QWidget strategyPage;
    auto *advisor = new MasterAdvisorWindow(&strategyPage);
    strategyPage.resize(1400, 800);
    strategyPage.show();
    QCOMPARE(advisor->liveButton()->geometry(), QRect(1200, 700, 180, 70));
    QSignalSpy named(advisor, &MasterAdvisorWindow::receiveCode);
    emit advisor->liveButton()->openWebPage();
    QDialog *dialog = advisor->advisorDialog();
    QVERIFY(dialog && dialog->isVisible());
    // 1200 × 800, or what the screen holds under the window's title bar.
    QCOMPARE(dialog->size(),
        QSize(1200, 800).boundedTo(
            dialog->screen()->availableGeometry().marginsRemoved(WindowFit::kAssumedFrame).size()));
    WebContent *first = advisor->advisorWebView();
    QCOMPARE(greeting(first), kGreeting);
    // A window whose address names a security opens it and the window.
    evaluate(first, QStringLiteral("document.querySelector('a.detail').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(advisor->webHost()->openWindows().size(), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(named.count(), 1, 60000);
    QCOMPARE(named.first().first().toString(), stock(0).code);

    // A second click shows the same window and view with the page loaded afresh, which takes
    // the broadcasts.
    evaluate(first, QStringLiteral("document.getElementById('user').textContent = 'old'"));
    emit advisor->liveButton()->openWebPage();
    QCOMPARE(advisor->advisorDialog(), dialog);
    WebContent *second = advisor->advisorWebView();
    QCOMPARE(second, first);
    QCOMPARE(greeting(second), kGreeting);
    CacheManager::instance()->accessToken = QStringLiteral("after-the-second-click");
    EventManager::instance()->post(new TokenRefreshedEvent);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(second, QStringLiteral("session.token")).toString(),
        QStringLiteral("after-the-second-click"), 60000);
    QVERIFY(saveShown(dialog, screens() + QStringLiteral("/strategy-advisor-window.png")));
}

// The user clicks the bridge's test page on the advisor page with the mouse, again and again
// at the same places: every click is answered, the one in the page's frame too.
void tst_StrategyWebPages::advisorPageAnswersEveryClick()
{
    // The refresh the first click asks for succeeds; the later ones get the token it brought.
    QVERIFY(Fixture::signIn());
    DesktopBrowser desktop;
    AdvisorPanel page;
    page.resize(1000, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(page.webView(), 60000);
    WebContent *view = page.webView();
    QCOMPARE(greeting(view), kGreeting);
    view->loadRequest(CacheManager::instance()->webBaseUrl + QStringLiteral("stand-in/web-bridge"));
    QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("account:10001"), 60000);
    QWebEnginePage &shown = *browserOf(view)->page();
    QTRY_VERIFY_WITH_TIMEOUT(
        !WebPageTesting::placeOf(shown, QStringLiteral("frame/outside")).isNull(), 60000);
    const QPoint refresh = WebPageTesting::placeOf(shown, QStringLiteral("refresh"));
    const QPoint window = WebPageTesting::placeOf(shown, QStringLiteral("window"));
    const QPoint outside = WebPageTesting::placeOf(shown, QStringLiteral("frame/outside"));

    for (int click = 1; click <= 3; ++click) {
        QVERIFY(WebPageTesting::clickAt(*browserOf(view), refresh));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, QStringLiteral("requests.length")).toInt(), click, 60000);
    }
    QVERIFY(WebPageTesting::clickAt(*browserOf(view), window));
    QTRY_COMPARE_WITH_TIMEOUT(page.webHost()->openWindows().size(), 1, 60000);
    page.activateWindow();
    QVERIFY(WebPageTesting::clickAt(*browserOf(view), outside));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, 60000);
    QCOMPARE(desktop.opened.first(), QUrl(QStringLiteral("https://www.example.org/in-frame")));
    QVERIFY(WebPageTesting::clickAt(*browserOf(view), refresh));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("requests.length")).toInt(), 4, 60000);
    QCOMPARE(page.webHost()->openWindows().size(), 1);
    QCOMPARE(desktop.opened.size(), 1);
    page.webHost()->closeAll();
}

int main(int argc, char **argv)
{
    WebViewInQt::prepareApplication();
    QApplication app(argc, argv);
    tst_StrategyWebPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "strategywebpages.moc"
