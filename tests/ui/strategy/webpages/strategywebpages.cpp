// The advisor page and the strategy page's advisor window in a real browser on a virtual
// display, served by the local server: the pages get the account and the refreshed token as
// data, open windows of the site in the client and everything else outside; a page from
// elsewhere is never shown.

#include "app/webviewinqt.h"
#include "common/desktopbrowser.h"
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
#include <QScreen>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

// The value of a script expression in the page shown.
QVariant evaluate(WebContent *content, const QString &expression)
{
    auto *view = qobject_cast<WebViewInQt *>(content);
    QVariant result;
    bool done = false;
    view->view()->page()->runJavaScript(expression, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 15000);
    return result;
}

QString title(WebContent *content)
{
    return qobject_cast<WebViewInQt *>(content)->view()->title();
}

QString screens()
{
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class tst_StrategyWebPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void advisorPageGetsDataAndOpensWindows();
    void foreignPageGetsNothing();
    void strategyAdvisorWindow();

private:
    Fixture m_fixture;
    AccountTicket m_ticket;
};

void tst_StrategyWebPages::initTestCase()
{
    QVERIFY(m_fixture.start());
    m_ticket.sTicket = QStringLiteral("ticket-1");
    CacheManager::instance()->accountTicket = &m_ticket;
}

void tst_StrategyWebPages::advisorPageGetsDataAndOpensWindows()
{
    DesktopBrowser desktop;
    AdvisorPanel page;
    page.resize(1200, 800);
    page.show();
    QSignalSpy named(&page, &AdvisorPanel::receiveCode);
    WebContent *view = page.webView();
    QVERIFY(qobject_cast<WebViewInQt *>(view));
    QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("account:10001"), 30000);
    // The account reaches the page's script as data.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("logins.length")).toInt(), 1, 15000);
    QCOMPARE(
        evaluate(view, QStringLiteral("JSON.parse(logins[0]).stAccountTicket.sTicket")).toString(),
        QStringLiteral("ticket-1"));

    evaluate(view, QStringLiteral("openWindow()"));
    QTRY_COMPARE_WITH_TIMEOUT(page.webHost()->openWindows().size(), 1, 15000);
    WebContent *window
        = qobject_cast<WebContent *>(page.webHost()->openWindows().first()->centralWidget());
    QTRY_COMPARE_WITH_TIMEOUT(title(window), QStringLiteral("account:10001"), 30000);

    // A token with quotes and a script end arrives whole, in the window first, then the page.
    CacheManager::instance()->accessToken = QStringLiteral("a\"b'c</script>\\d");
    EventManager::instance()->post(new TokenRefreshedEvent);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("requests.length")).toInt(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(window, QStringLiteral("requests.length")).toInt(), 1, 15000);
    QCOMPARE(evaluate(view, QStringLiteral("requests[0].name")).toString(),
        QStringLiteral("refreshTokenSuccess"));
    QCOMPARE(evaluate(view, QStringLiteral("requests[0].data.token")).toString(),
        CacheManager::instance()->accessToken);

    // Codes the page names open the stock; links outside the site open outside.
    evaluate(view, QStringLiteral("selectStock()"));
    QTRY_COMPARE_WITH_TIMEOUT(named.count(), 1, 10000);
    QCOMPARE(named.at(0).at(0).toString(), stock(0).code);
    evaluate(view, QStringLiteral("openOutside()"));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, 15000);
    QCOMPARE(page.webHost()->openWindows().size(), 1);
    QVERIFY(page.grab().save(screens() + QStringLiteral("/advisor-page.png")));
}

void tst_StrategyWebPages::foreignPageGetsNothing()
{
    DesktopBrowser desktop;
    AdvisorPanel page;
    page.resize(1000, 700);
    page.show();
    QSignalSpy named(&page, &AdvisorPanel::receiveCode);
    WebContent *view = page.webView();
    QTRY_COMPARE_WITH_TIMEOUT(title(view), QStringLiteral("account:10001"), 30000);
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
    QVERIFY(loaded.wait(30000));
    QCOMPARE(browser->view()->url(), shown);
    QCOMPARE(title(view), QStringLiteral("account:10001"));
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
    QTRY_COMPARE_WITH_TIMEOUT(title(first), QStringLiteral("account:10001"), 30000);
    // A window whose address names a security opens it and the window.
    evaluate(first, QStringLiteral("openWindow()"));
    QTRY_COMPARE_WITH_TIMEOUT(advisor->webHost()->openWindows().size(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(named.count(), 1, 10000);
    QCOMPARE(named.first().first().toString(), stock(0).code);

    // A second click shows the same window and view with the page loaded afresh, which takes
    // the broadcasts.
    evaluate(first, QStringLiteral("document.title = 'old'"));
    emit advisor->liveButton()->openWebPage();
    QCOMPARE(advisor->advisorDialog(), dialog);
    WebContent *second = advisor->advisorWebView();
    QCOMPARE(second, first);
    QTRY_COMPARE_WITH_TIMEOUT(title(second), QStringLiteral("account:10001"), 30000);
    EventManager::instance()->post(new TokenRefreshedEvent);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(second, QStringLiteral("requests.length")).toInt(), 1, 15000);
    QVERIFY(dialog->grab().save(screens() + QStringLiteral("/strategy-advisor-window.png")));
}

int main(int argc, char **argv)
{
    WebViewInQt::prepareApplication();
    QApplication app(argc, argv);
    tst_StrategyWebPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "strategywebpages.moc"
