// The detail page's web pages with a stand-in browser: the security a page names, the windows
// its pages open, the news addresses, and the access-token refresh against the local server.

#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "detailtesting.h"

#include "cache/loginmodel.h"
#include "core/eventmanager.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/tokenrefresh.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infodialog.h"
#include "ui/detail/infoview.h"
#include "ui/detail/quotepanel.h"
#include "ui/detail/weblinks.h"
#include "widgets/hoverbutton.h"
#include "widgets/webpanel.h"
#include "widgets/windowfit.h"

#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUrlQuery>

#include <atomic>
#include <memory>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

// Counts the events of one type of the bus (token refreshed by default).
class RefreshedCounter : public QObject
{
public:
    explicit RefreshedCounter(Event::EventType type = Event::TokenRefreshed)
        : m_type(type)
    {
        EventManager::instance()->regist(this, m_type);
    }
    ~RefreshedCounter() override { EventManager::instance()->unregist(this, m_type); }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Type(m_type)) {
            ++count;
            return true;
        }
        return QObject::event(event);
    }
    int count = 0;

private:
    Event::EventType m_type;
};

// Runs the events posted so far.
void flushPosted()
{
    bool flushed = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&flushed] { flushed = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(flushed);
}

} // namespace

class tst_DetailWeb : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { settleHubs(); }
    void init();
    void cleanup();

    void securitiesOfAnAddress_data();
    void securitiesOfAnAddress();
    void newsAddresses_data();
    void newsAddresses();
    void advisorPage();
    void windowsMatchExactly();
    void foreignAddressesGoToTheDesktop();
    void destructionWithWindowsOpen();
    void newsWindow();
    void oneRefreshAtATime();
    void refreshedTokensAreKept();
    void forcedLogoutOncePerPage();
    void signInEndsOnlyWithTheSessionsToken();

private:
    void signIn();

    Fixture m_fixture;
    std::unique_ptr<QuotePanel> m_page;
    QString m_base;
};

void tst_DetailWeb::initTestCase()
{
    QVERIFY(m_fixture.start());
    CacheManager::instance()->openDatabase();
    StubWebContent::install();
    m_base = CacheManager::instance()->webBaseUrl;
}

void tst_DetailWeb::init()
{
    if (!startStep())
        return;

    CacheManager::instance()->refreshToken.clear();
    m_page = std::make_unique<QuotePanel>();
    m_page->resize(1200, 800);
    m_fixture.rest.server->service().clearReceived();
}

void tst_DetailWeb::cleanup()
{
    const auto step = endStep();

    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    m_page.reset();
}

void tst_DetailWeb::securitiesOfAnAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("one") << "https://a/b?secCode=0101600000" << QStringList { "0101600000" };
    QTest::newRow("two, in order") << "https://a/b?x=1&secCode=0101600000&secCode=0005000001"
                                   << QStringList { "0101600000", "0005000001" };
    QTest::newRow("encoded digits")
        << "https://a/b?secCode=%30101600000" << QStringList { "0101600000" };
    QTest::newRow("key must be exact")
        << "https://a/b?mysecCode=0101600000&secCodes=0101600000" << QStringList {};
    QTest::newRow("a value with more in it")
        << "https://a/b?secCode=0101600000%26a=1" << QStringList {};
    QTest::newRow("short code") << "https://a/b?secCode=600000" << QStringList {};
    QTest::newRow("no value") << "https://a/b?secCode" << QStringList {};
    QTest::newRow("no query") << "https://a/b" << QStringList {};
    QTest::newRow("script") << "https://a/b?secCode=<script>" << QStringList {};
}

void tst_DetailWeb::securitiesOfAnAddress()
{
    QFETCH(QString, url);
    QFETCH(QStringList, codes);
    QCOMPARE(WebLinks::securitiesOf(url), codes);

    // The page and its information panel name them from the site's addresses only: the same
    // query on any other site names nothing.
    const int query = url.indexOf(QLatin1Char('?'));
    const QString onSite = m_base + QStringLiteral("b") + (query < 0 ? QString() : url.mid(query));
    QSignalSpy named(m_page.get(), &QuotePanel::receiveCode);
    QSignalSpy namedByInfo(m_page->infoView, &InfoView::receiveCode);
    m_page->slotLoadFinished(url);
    m_page->infoView->slotLoadFinished(url);
    QCOMPARE(named.count() + namedByInfo.count(), 0);
    m_page->slotLoadFinished(onSite);
    m_page->infoView->slotLoadFinished(onSite);
    QStringList pageCodes;
    QStringList infoCodes;
    for (const QList<QVariant> &call : qAsConst(named))
        pageCodes.append(call.first().toString());
    for (const QList<QVariant> &call : qAsConst(namedByInfo))
        infoCodes.append(call.first().toString());
    QCOMPARE(pageCodes, codes);
    QCOMPARE(infoCodes, codes);
}

void tst_DetailWeb::newsAddresses_data()
{
    QTest::addColumn<int>("infoType");
    QTest::addColumn<QString>("infoCode");
    QTest::addColumn<QString>("query");

    QTest::newRow("news") << 1 << "N1"
                          << "theme=night&from=pc&stockCode=0101600000&type=1&pageNo=2&infoCode=N1";
    QTest::newRow("announcement") << 2 << "N2"
                                  << "type=2";
    QTest::newRow("report opens as 5") << 3 << "N3"
                                       << "type=5";
    QTest::newRow("industry report opens as 5") << 4 << "N4"
                                                << "type=5";
    QTest::newRow("an id that is not plain stays one value") << 1 << "a&b=c+d%"
                                                             << "infoCode=a%26b%3Dc%2Bd%25";
}

void tst_DetailWeb::newsAddresses()
{
    QFETCH(int, infoType);
    QFETCH(QString, infoCode);
    QFETCH(QString, query);

    InfoData item;
    item.relateCode = QStringLiteral("0101600000");
    item.infoType = infoType;
    item.pageNo = 2;
    item.infoCode = infoCode;
    const QString address = WebLinks::newsAddress(m_base, item);
    QVERIFY(address.startsWith(m_base + QStringLiteral("stockNews?")));
    QVERIFY2(address.contains(query), qPrintable(address));
    // Read back, the item's id is the one sent.
    QCOMPARE(
        QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("infoCode"), QUrl::FullyDecoded),
        infoCode);
}

void tst_DetailWeb::advisorPage()
{
    m_page->show();
    m_page->tabButtons.at(QuotePanel::MasterTab)->click();
    QVERIFY(m_page->masterPageButton);
    emit m_page->masterPageButton->openWebPage();
    QVERIFY(m_page->advisorWindow && m_page->advisorWindow->isVisible());
    // 1200 × 800, or what the screen holds, whole on it.
    const QRect area = m_page->screen()->availableGeometry();
    QCOMPARE(m_page->advisorWindow->size(),
        QSize(1200, 800).boundedTo(area.marginsRemoved(WindowFit::kAssumedFrame).size()));
    QVERIFY(area.contains(m_page->advisorWindow->frameGeometry()));
    auto *view = static_cast<StubWebContent *>(m_page->advisorWebView);
    QVERIFY(view);
    QCOMPARE(view->loads,
        QStringList {
            m_base + QStringLiteral("advisor/detail?id=50384&tab=1&from=mac&win=adviser") });
    // Again: the same view loads the page afresh.
    emit m_page->masterPageButton->openWebPage();
    QCOMPARE(static_cast<StubWebContent *>(m_page->advisorWebView), view);
    QCOMPARE(view->loads.size(), 2);

    // The advisor's security and its new window with a security in the address.
    QSignalSpy named(m_page.get(), &QuotePanel::receiveCode);
    view->selectStock(QStringLiteral("0101600000"));
    const QString window = m_base + QStringLiteral("advisor/detail?id=1&secCode=0001000002");
    view->openWindow(window);
    QCOMPARE(named.count(), 2);
    QCOMPARE(named.at(1).at(0).toString(), QStringLiteral("0001000002"));
    QCOMPARE(m_page->webWindows.size(), 1);
    // A window's own new-window request opens a window and names nothing.
    auto *inner = dynamic_cast<StubWebContent *>(m_page->webWindows.first()->centralWidget());
    QVERIFY(inner);
    QCOMPARE(inner->loads, QStringList { window });
    inner->openWindow(m_base + QStringLiteral("advisor/detail?id=2&secCode=0001000003"));
    QCOMPARE(named.count(), 2);
    QCOMPARE(m_page->webWindows.size(), 2);
}

void tst_DetailWeb::windowsMatchExactly()
{
    const QString first = m_base + QStringLiteral("advisor/detail?id=1");
    m_page->webkitOpenWindow(first);
    QCOMPARE(m_page->webWindows.size(), 1);
    // The same address, written otherwise, raises that window.
    m_page->webkitOpenWindow(m_base + QStringLiteral("advisor/./detail?id=1"));
    QCOMPARE(m_page->webWindows.size(), 1);
    // An address that the open one merely contains is another page.
    m_page->webkitOpenWindow(first.left(first.size() - 1));
    QCOMPARE(m_page->webWindows.size(), 2);
    m_page->webkitOpenWindow(first + QStringLiteral("0"));
    QCOMPARE(m_page->webWindows.size(), 3);

    // Closing forgets exactly the window that closed, though another one's address holds it.
    QPointer<WebPanel> longer = m_page->webWindows.at(2);
    QPointer<WebPanel> shorter = m_page->webWindows.at(1);
    longer->close();
    QCOMPARE(m_page->webWindows.size(), 2);
    QVERIFY(m_page->webWindows.contains(shorter));
    QVERIFY(!m_page->webWindows.contains(longer.data()));
    QTRY_VERIFY(longer.isNull());
}

void tst_DetailWeb::foreignAddressesGoToTheDesktop()
{
    DesktopBrowser desktop;
    m_page->webkitOpenWindow(QStringLiteral("https://www.example.org/markets"));
    const QUrl sameHostOtherPort = QUrl(m_base).adjusted(QUrl::RemovePath);
    QUrl elsewhere = sameHostOtherPort;
    elsewhere.setPort(QUrl(m_base).port() + 1);
    m_page->webkitOpenWindow(elsewhere.toString() + QStringLiteral("/advisor/detail"));
    // Web addresses only: a shell, a file or mail is never handed to the desktop.
    m_page->webkitOpenWindow(QStringLiteral("ssh://host.example/x"));
    m_page->webkitOpenWindow(QStringLiteral("file:///etc/passwd"));
    m_page->webkitOpenWindow(QStringLiteral("mailto:a@example.org"));
    QCOMPARE(m_page->webWindows.size(), 0);
    QCOMPARE(desktop.opened.size(), 2);
    QCOMPARE(desktop.opened.first(), QUrl(QStringLiteral("https://www.example.org/markets")));
}

void tst_DetailWeb::destructionWithWindowsOpen()
{
    QList<QPointer<WebPanel>> windows;
    for (int i = 0; i < 3; ++i) {
        m_page->webkitOpenWindow(m_base + QStringLiteral("advisor/detail?id=%1").arg(i));
        windows.append(m_page->webWindows.last());
    }
    m_page.reset();
    for (const QPointer<WebPanel> &window : windows)
        QTRY_VERIFY(window.isNull());
}

void tst_DetailWeb::newsWindow()
{
    InfoView *info = m_page->infoView;
    QStandardItemModel model;
    InfoData data;
    data.relateCode = QStringLiteral("0101600000");
    data.infoType = 4;
    data.pageNo = 1;
    data.infoCode = QStringLiteral("N6000014");
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(data), InfoData::Role);
    model.appendRow(item);

    info->itemClicked(model.index(0, 0));
    QVERIFY(info->infoDialog && info->infoDialog->isVisible());
    // 1024 × 700, or what the screen holds under the window's title bar: the window lies whole
    // on the screen, over the page.
    const QRect area = info->screen()->availableGeometry();
    const QSize room = area.marginsRemoved(WindowFit::kAssumedFrame).size();
    QCOMPARE(info->infoDialog->minimumSize(), QSize(1024, 700).boundedTo(room));
    QCOMPARE(info->infoDialog->size(), QSize(1024, 700).boundedTo(room));
    QVERIFY(area.contains(info->infoDialog->frameGeometry()));
    auto *view = static_cast<StubWebContent *>(info->webView);
    QVERIFY(view->loads.first().contains(QStringLiteral("&type=5&")));
    info->itemClicked(model.index(0, 0));
    QCOMPARE(view->loads.size(), 2);
    info->infoDialog->resize(1300, 760);
    QTRY_COMPARE(view->size(), QSize(1300, 760));

    // The news page's own wishes: a window names a security; tokens and stocks are not heard.
    QSignalSpy named(info, &InfoView::receiveCode);
    DesktopBrowser desktop;
    view->openWindow(m_base + QStringLiteral("stockNews?secCode=0101600000"));
    view->selectStock(QStringLiteral("0101600001"));
    view->askRefresh(QStringLiteral("cb"));
    QCOMPARE(named.count(), 1);
    QVERIFY(!m_page->oauthThread);
    QVERIFY(desktop.opened.isEmpty());
    // A window of another site (the page's investor-education link) opens in the desktop's
    // browser, as from the advisor's pages, and names no security.
    const QUrl education(
        QStringLiteral("https://www.example.org/investor-education?secCode=0101600002"));
    view->openWindow(education.toString());
    QCOMPARE(desktop.opened, QList<QUrl> { education });
    QCOMPARE(named.count(), 1);

    // Closed, the dialog is not used again.
    QPointer<InfoDialog> closed = info->infoDialog;
    closed->close();
    QVERIFY(!info->infoDialog && !info->webView);
    info->itemClicked(model.index(0, 0));
    QVERIFY(info->infoDialog && info->infoDialog != closed.data());
    QTRY_VERIFY(closed.isNull());
}

void tst_DetailWeb::signIn()
{
    QVERIFY(Fixture::signIn());
}

void tst_DetailWeb::oneRefreshAtATime()
{
    signIn();
    m_fixture.rest.server->service().clearReceived();
    m_fixture.rest.server->setSlowReplyMilliseconds(1000);
    m_fixture.rest.server->setFault(HttpServer::Fault::SlowReply);
    // Shown twice and asked by a page while the first refresh runs: one request.
    m_page->show();
    m_page->hide();
    m_page->show();
    m_page->needRefreshToken(QStringLiteral("cb1"));
    QCOMPARE(m_page->tokenCallbackId, QStringLiteral("cb1"));
    QPointer<OAuthThread> running = m_page->oauthThread;
    QVERIFY(running);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->oauthThread, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(running.isNull(), 60000);
    QCOMPARE(RestTesting::tokenRequests(*m_fixture.rest.server.get()), 1);
    // The next show may refresh again.
    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    m_page->hide();
    m_page->show();
    QVERIFY(m_page->oauthThread);
}

void tst_DetailWeb::refreshedTokensAreKept()
{
    signIn();
    CacheManager *cache = CacheManager::instance();
    LoginModel saved;
    saved.accountName = cache->account->sPhoneNum;
    saved.refreshToken = cache->refreshToken;
    saved.autoLoginType = 2;
    QVERIFY(cache->updateUserInfo(&saved));
    const QString oldAccess = cache->accessToken;
    const QString oldRefresh = cache->refreshToken;

    RefreshedCounter refreshed;
    m_page->refreshCode();
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.count == 1, 60000);
    QVERIFY(cache->accessToken != oldAccess);
    QCOMPARE(cache->account->sAccessToken, cache->accessToken);
    QVERIFY(cache->refreshToken != oldRefresh && !cache->refreshToken.isEmpty());
    const std::unique_ptr<LoginModel> stored(cache->getUserInfo(saved.accountName));
    QCOMPARE(stored->refreshToken, cache->refreshToken);

    // The new refresh token serves the next refresh; the old one is spent.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->oauthThread, 60000);
    m_page->refreshCode();
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.count == 2, 60000);
}

void tst_DetailWeb::forcedLogoutOncePerPage()
{
    signIn();
    RestTesting::ForcedLogoutCounter counter;
    m_fixture.rest.server->setFault(HttpServer::Fault::ForcedLogout);
    m_page->refreshCode();
    // The REST layer reports the reply; the page adds its own report once.
    QTRY_COMPARE_WITH_TIMEOUT(counter.count, 2, 60000);
    QVERIFY(m_page->forcedLogoutPosted);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->oauthThread, 60000);
    const QString access = CacheManager::instance()->accessToken;
    m_page->refreshCode();
    QTRY_COMPARE_WITH_TIMEOUT(counter.count, 3, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->oauthThread, 60000);
    // A fourth report would already be posted to the counter: a call posted now comes after it.
    bool flushed = false;
    QMetaObject::invokeMethod(
        &counter, [&flushed] { flushed = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(flushed);
    QCOMPARE(counter.count, 3);
    QCOMPARE(CacheManager::instance()->accessToken, access);
}

// Two pages refreshing at once send the same refresh token, which the server renews once and
// then renews no more: the refusal, though it comes first, ends nothing while the other refresh
// may still renew the token, and nothing once it has. A token the server renews no more, the
// session's own, ends the sign-in.
void tst_DetailWeb::signInEndsOnlyWithTheSessionsToken()
{
    signIn();
    RefreshedCounter ended(Event::SignInEnded);
    CacheManager *cache = CacheManager::instance();
    const QString before = cache->refreshToken;
    // Another page's refresh, renewed by the server, its reply not taken yet.
    OAuthThread *other = TokenRefresh::newThread();
    std::atomic<OAuthRsp *> renewal { nullptr };
    connect(
        other, &OAuthThread::oauthResults, other, [&renewal](OAuthRsp *reply) { renewal = reply; },
        Qt::DirectConnection);
    other->start();
    QTRY_VERIFY_WITH_TIMEOUT(renewal.load(), 60000);
    const std::unique_ptr<OAuthRsp> renewed(renewal.load());
    QVERIFY(renewed->getStatus());

    // This page's refresh of the same token is refused.
    m_page->refreshCode();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->oauthThread, 60000);
    flushPosted();
    QCOMPARE(ended.count, 0);
    QCOMPARE(cache->refreshToken, before);
    QCOMPARE(TokenRefresh::take(other, *renewed), TokenRefresh::Outcome::Renewed);
    QVERIFY(other->wait(60000));
    delete other;
    flushPosted();
    QCOMPARE(ended.count, 0);
    QVERIFY(cache->refreshToken != before);

    cache->refreshToken = QStringLiteral("refresh-token-of-an-ended-session");
    m_page->refreshCode();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count, 1, 60000);
}

QTEST_MAIN(tst_DetailWeb)
#include "tst_detailweb.moc"
