// The detail page's web pages in a real browser on a virtual display, served by the local
// server: the advisor page gets the account, opens a window that names a security, asks for a
// token refresh and sends its outside link to the desktop; a news item's page shows the item of
// the list, and its window sends its outside link to the desktop too; a page from elsewhere is
// never shown.

#include "app/webviewinqt.h"
#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "common/webpagetesting.h"
#include "localserver/rest/newstexts.h"
#include "ui/detail/detailtesting.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infodialog.h"
#include "ui/detail/infoview.h"
#include "ui/detail/quotepanel.h"
#include "widgets/hoverbutton.h"
#include "widgets/webpanel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QWebEngineView>

#include <memory>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

QVariant evaluate(WebViewInQt *view, const QString &expression)
{
    return WebPageTesting::evaluate(*view->view()->page(), expression);
}

using WebPageTesting::kGreeting;
using WebPageTesting::saveShown;

QString greeting(WebViewInQt *view)
{
    return WebPageTesting::greeting(*view->view()->page());
}

} // namespace

class tst_DetailWebPages : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        QVERIFY(WebPageTesting::startBrowser(QUrl(QStringLiteral("data:text/html,<p>start</p>"))));
    }
    void advisorPage();
    void foreignPageGetsNothing();
    void newsPageShowsTheListItem();
    void newsWindowSendsAnotherSiteToTheBrowser();

private:
    Fixture m_fixture;
};

void tst_DetailWebPages::advisorPage()
{
    DesktopBrowser desktop;
    QuotePanel page;
    page.resize(1200, 800);
    page.show();
    page.tabButtons.at(QuotePanel::MasterTab)->click();
    QSignalSpy named(&page, &QuotePanel::receiveCode);
    emit page.masterPageButton->openWebPage();
    auto *view = qobject_cast<WebViewInQt *>(page.advisorWebView);
    QVERIFY(view);
    QCOMPARE(greeting(view), kGreeting);
    // Before the windows it opens cover it.
    QVERIFY(saveShown(
        page.advisorWindow, QCoreApplication::applicationDirPath() + "/detail-advisor.png"));

    view->runJavaScription(QStringLiteral("document.querySelector('a.detail').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(page.webWindows.size(), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(named.count(), 1, 60000);
    QCOMPARE(named.at(0).at(0).toString(), stock(0).code);
    auto *window = qobject_cast<WebViewInQt *>(page.webWindows.first()->centralWidget());
    QVERIFY(window);
    QCOMPARE(greeting(window), kGreeting);

    view->runJavaScription(QStringLiteral("document.querySelector('a.quote').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(named.count(), 2, 60000);

    page.refreshCode();
    QTRY_VERIFY_WITH_TIMEOUT(!page.oauthThread, 60000);
    view->runJavaScription(QStringLiteral("renewToken()"));
    QTRY_VERIFY_WITH_TIMEOUT(!page.tokenCallbackId.isEmpty(), 60000);

    // Another site's window opens after the user's own click, never a script's.
    view->runJavaScription(QStringLiteral("document.getElementById('education').click()"));
    QVERIFY(WebPageTesting::clickOn(*view->view(), QStringLiteral("education")));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, 60000);
    QCOMPARE(
        desktop.opened.first(), QUrl(QStringLiteral("https://www.example.org/investor-education")));
    QCOMPARE(page.webWindows.size(), 1);
    QVERIFY(page.grab().save(QCoreApplication::applicationDirPath() + "/detail-webpages.png"));
}

void tst_DetailWebPages::foreignPageGetsNothing()
{
    // The same page from an address outside the web base: another host name for the server.
    const QString site = CacheManager::instance()->webBaseUrl;
    QString foreign = site;
    foreign.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    std::unique_ptr<WebContent> content(WebContent::create(nullptr));
    auto *view = qobject_cast<WebViewInQt *>(content.get());
    QVERIFY(view);
    QSignalSpy stock(view, &WebContent::signalStockCode);
    QSignalSpy refresh(view, &WebContent::signalRefreshToken);
    QSignalSpy loaded(view, &WebContent::signalLoadFinished);
    view->resize(800, 600);
    view->show();
    m_fixture.rest.server->service().clearReceived();
    // Refused at once: the view stays empty.
    view->loadRequest(foreign + QStringLiteral("advisor/detail?id=21"));
    QCOMPARE(view->view()->url(), QUrl());
    // A page of the site that sends the view there is refused as well.
    view->loadRequest(site + QStringLiteral("advisor/detail?id=22"));
    QVERIFY(loaded.wait(60000));
    QCOMPARE(greeting(view), kGreeting);
    view->runJavaScription(QStringLiteral("location.href = '%1advisor/detail?id=23'").arg(foreign));
    QVERIFY(loaded.wait(60000));
    QCOMPARE(view->view()->url(), QUrl(site + QStringLiteral("advisor/detail?id=22")));
    QStringList asked;
    for (const RestExchange &exchange : m_fixture.rest.server->service().received())
        asked.append(exchange.path);
    QCOMPARE(asked.filter(QStringLiteral("advisor/detail")),
        QStringList { QStringLiteral("/advisor/detail?id=22") });
    QCOMPARE(stock.count(), 0);
    QCOMPARE(refresh.count(), 0);
}

// The page of an item of the information panel's lists tells the same item in full.
void tst_DetailWebPages::newsPageShowsTheListItem()
{
    std::unique_ptr<WebContent> content(WebContent::create(nullptr));
    auto *view = qobject_cast<WebViewInQt *>(content.get());
    QVERIFY(view);
    view->resize(1024, 700);
    view->show();
    const Fixtures::Security &security = stock(1);
    view->loadRequest(CacheManager::instance()->webBaseUrl
        + QStringLiteral("stockNews?theme=night&from=pc&stockCode=%1&type=5&pageNo=1&infoCode=%2")
              .arg(security.code, NewsTexts::itemCode(security, 3, 7)));
    // A report's title reads the same at any moment.
    QTRY_COMPARE_WITH_TIMEOUT(view->view()->title(), NewsTexts::title(security, 3, 7, 0), 60000);
    QCOMPARE(evaluate(view, QStringLiteral("document.querySelector('.meta').textContent"))
                 .toString()
                 .section(QChar(0x3000), 0, 1),
        NewsTexts::source(3, 7) + QChar(0x3000) + NewsTexts::author(3, 7));
    QCOMPARE(greeting(view), kGreeting);
    QVERIFY(saveShown(view, QCoreApplication::applicationDirPath() + "/detail-news.png"));
}

// The news window's link to another site (its investor-education pages, in a new window) opens
// in the desktop's browser on the user's own click, as the advisor's pages open it; a script's
// click on it opens nothing.
void tst_DetailWebPages::newsWindowSendsAnotherSiteToTheBrowser()
{
    DesktopBrowser desktop;
    QuotePanel page;
    page.resize(1200, 800);
    page.show();
    const Fixtures::Security &security = stock(1);
    InfoData data;
    data.relateCode = security.code;
    data.infoType = 3;
    data.pageNo = 1;
    data.infoCode = NewsTexts::itemCode(security, 3, 7);
    QStandardItemModel items;
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(data), InfoData::Role);
    items.appendRow(item);
    page.infoView->itemClicked(items.index(0, 0));
    auto *view = qobject_cast<WebViewInQt *>(page.infoView->webView);
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->view()->title(), NewsTexts::title(security, 3, 7, 0), 60000);

    view->runJavaScription(QStringLiteral("document.getElementById('education').click()"));
    QVERIFY(WebPageTesting::clickOn(*view->view(), QStringLiteral("education")));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.opened.size(), 1, 60000);
    QCOMPARE(
        desktop.opened.first(), QUrl(QStringLiteral("https://www.example.org/investor-education")));
    QVERIFY(saveShown(view, QCoreApplication::applicationDirPath() + "/detail-news-window.png"));
    page.infoView->infoDialog->close();
}

int main(int argc, char **argv)
{
    WebViewInQt::prepareApplication();
    QApplication app(argc, argv);
    tst_DetailWebPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "detailwebpages.moc"
