#include "app/apptesting.h"
#include "app/webbridge.h"
#include "app/webenginewall.h"
#include "cache/account.h"
#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "core/periodiclogsummary.h"
#include "domain/accountticket.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace Viroz;

namespace {

// The bridge's lines of the log while it lives.
class BridgeLines
{
public:
    BridgeLines() { s_previous = qInstallMessageHandler(&BridgeLines::take); }
    ~BridgeLines()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }

    const QStringList &lines = s_lines;

    // The refusals of a kind the log has: those written out in full (containing inFull) and
    // those summed up as "N name".
    int refused(const QString &inFull, const QString &name) const
    {
        const QRegularExpression summed(QStringLiteral("\\b(\\d+) %1\\b").arg(name));
        int n = 0;
        for (const QString &line : qAsConst(s_lines)) {
            if (line.contains(QLatin1String("not written out one by one")))
                n += summed.match(line).captured(1).toInt();
            else if (line.contains(inFull))
                ++n;
        }
        return n;
    }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.startsWith(QLatin1String("WebBridge:")))
            s_lines.append(text);
        s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

class tst_WebBridge : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(useTemporaryHome(m_home)); }
    void init();
    void accountGoesOnlyToPagesUnderTheWebBase_data();
    void accountGoesOnlyToPagesUnderTheWebBase();
    void accountJsonEscapesEveryValue();
    void framesSpeakOnlyInsideTheSite_data();
    void framesSpeakOnlyInsideTheSite();
    void bridgeCalls_data();
    void bridgeCalls();
    void thirdLoginHandOverOnlyFromTheWebBase();
    void beaconLinks_data();
    void beaconLinks();
    void navigations_data();
    void navigations();
    void newWindows_data();
    void newWindows();
    void newWindowsNeverCarryAnEmptyAddress();
    void refusalsAreSummedUp();
    void contentSecurityPolicy_data();
    void contentSecurityPolicy();
    void engineWallFlags_data();
    void engineWallFlags();

private:
    QTemporaryDir m_home;
    Account m_account;
    AccountTicket m_ticket;
    std::unique_ptr<WebBridge> m_bridge;
};

void tst_WebBridge::init()
{
    if (!startStep())
        return;

    m_account = Account();
    m_account.iAccountId = 42;
    m_account.sAccessToken = QStringLiteral("T0k");
    m_account.sUserNumber = QStringLiteral("U42");
    m_account.sUserName = QStringLiteral("张三");
    m_ticket.sTicket = QStringLiteral("dGlja2V0");
    m_bridge = std::make_unique<WebBridge>();
    m_bridge->setWebBaseUrl(QUrl(QStringLiteral("https://web.example:8443/app/")));
    m_bridge->setAccount(&m_account, &m_ticket);
}

void tst_WebBridge::accountGoesOnlyToPagesUnderTheWebBase_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("trusted");

    QTest::newRow("page below the base")
        << "https://web.example:8443/app/advisor/index.html" << true;
    QTest::newRow("the base itself") << "https://web.example:8443/app/" << true;
    QTest::newRow("base without slash") << "https://web.example:8443/app" << true;
    QTest::newRow("other host") << "https://evil.example:8443/app/x" << false;
    QTest::newRow("host as prefix") << "https://web.example.evil:8443/app/x" << false;
    QTest::newRow("other port") << "https://web.example/app/x" << false;
    QTest::newRow("plain http") << "http://web.example:8443/app/x" << false;
    QTest::newRow("sibling path") << "https://web.example:8443/application/x" << false;
    QTest::newRow("dot-dot out of the base") << "https://web.example:8443/app/../other/" << false;
    QTest::newRow("user info") << "https://a@web.example:8443/app/x" << false;
    QTest::newRow("file page") << "file:///app/x" << false;
}

void tst_WebBridge::accountGoesOnlyToPagesUnderTheWebBase()
{
    QFETCH(QString, page);
    QFETCH(bool, trusted);

    const WebBridge::Answer answer
        = m_bridge->handlePrompt(QUrl(page), QStringLiteral("getAccountInfo"), QString());
    QVERIFY(answer.handled);
    QCOMPARE(!answer.text.isEmpty(), trusted);
    if (!trusted)
        return;
    const QJsonObject root = QJsonDocument::fromJson(answer.text.toUtf8()).object();
    const QJsonObject info = root.value(QStringLiteral("stAccountInfo")).toObject();
    QCOMPARE(info.value(QStringLiteral("sAccessToken")).toString(), QStringLiteral("T0k"));
    QCOMPARE(info.value(QStringLiteral("iAccountId")).toInt(), 42);
    QCOMPARE(info.value(QStringLiteral("sUserNumber")).toString(), QStringLiteral("U42"));
    QCOMPARE(info.value(QStringLiteral("sUserName")).toString(), QStringLiteral("张三"));
    QCOMPARE(root.value(QStringLiteral("stAccountTicket"))
                 .toObject()
                 .value(QStringLiteral("sTicket"))
                 .toString(),
        QStringLiteral("dGlja2V0"));
    QCOMPARE(root.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.3"));
}

void tst_WebBridge::accountJsonEscapesEveryValue()
{
    m_account.sUserName = QStringLiteral("a\",\"sAccessToken\":\"x\\</script>\n");
    m_account.iAccountId = -1;
    const QString json = WebBridge::accountJson(&m_account, &m_ticket);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject info = root.value(QStringLiteral("stAccountInfo")).toObject();
    QCOMPARE(info.value(QStringLiteral("sUserName")).toString(), m_account.sUserName);
    QCOMPARE(info.value(QStringLiteral("sAccessToken")).toString(), QStringLiteral("T0k"));
    QCOMPARE(info.value(QStringLiteral("iAccountId")).toDouble(), 4294967295.0);
    QCOMPARE(info.size(), 4);

    // Without a signed-in account the members are there, empty.
    const QJsonObject empty
        = QJsonDocument::fromJson(WebBridge::accountJson(nullptr, nullptr).toUtf8())
              .object()
              .value(QStringLiteral("stAccountInfo"))
              .toObject();
    QCOMPARE(empty.value(QStringLiteral("iAccountId")).toInt(), 0);
    QCOMPARE(empty.value(QStringLiteral("sUserName")).toString(), QString());
}

void tst_WebBridge::framesSpeakOnlyInsideTheSite_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("answered");

    const QString site = QStringLiteral("https://web.example:8443/app/advisor");
    QTest::newRow("the site's frame in the site's page")
        << "https://web.example:8443/" << site << true;
    QTest::newRow("the site's frame in another site's page")
        << "https://web.example:8443/"
        << "https://evil.example/app/" << false;
    QTest::newRow("the site's frame in the site's host outside the base")
        << "https://web.example:8443/"
        << "https://web.example:8443/other/" << false;
    QTest::newRow("another site's frame in the site's page")
        << "https://evil.example:8443/" << site << false;
    QTest::newRow("a frame of the site's host on another port")
        << "https://web.example/" << site << false;
    QTest::newRow("a frame over plain http") << "http://web.example:8443/" << site << false;
    QTest::newRow("a frame of no origin (data, sandbox)") << "null" << site << false;
}

void tst_WebBridge::framesSpeakOnlyInsideTheSite()
{
    QFETCH(QString, frame);
    QFETCH(QString, page);
    QFETCH(bool, answered);

    QCOMPARE(m_bridge->isTrustedFrame(QUrl(frame), QUrl(page)), answered);
    QSignalSpy refresh(m_bridge.get(), &WebBridge::signalRefreshToken);
    const WebBridge::Answer account = m_bridge->handlePrompt(
        QUrl(frame), QUrl(page), QStringLiteral("getAccountInfo"), QString());
    QVERIFY(account.handled);
    QCOMPARE(!account.text.isEmpty(), answered);
    m_bridge->handlePrompt(
        QUrl(frame), QUrl(page), QStringLiteral("refreshToken"), QStringLiteral("cb"));
    QCOMPARE(refresh.count(), answered ? 1 : 0);
}

void tst_WebBridge::bridgeCalls_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("refreshId");
    QTest::addColumn<QString>("stockCode");

    QTest::newRow("refreshToken, JSON") << "refreshToken"
                                        << R"({"callbackId":"cb7"})" << true << "cb7"
                                        << "";
    QTest::newRow("refreshToken, plain") << "refreshToken"
                                         << "cb8" << true << "cb8"
                                         << "";
    QTest::newRow("selectStock, JSON") << "selectStock"
                                       << R"({"code":"0105600000"})" << true << ""
                                       << "0105600000";
    QTest::newRow("selectStock, secCode") << "selectStock"
                                          << R"({"secCode":"0005000001"})" << true << ""
                                          << "0005000001";
    QTest::newRow("selectStock, plain") << "selectStock"
                                        << "0105000001" << true << ""
                                        << "0105000001";
    QTest::newRow("selectStock, empty") << "selectStock"
                                        << "" << true << ""
                                        << "";
    QTest::newRow("unknown call") << "openCamera"
                                  << "{}" << false << ""
                                  << "";
    QTest::newRow("a real prompt") << "您的名字？"
                                   << "" << false << ""
                                   << "";
}

void tst_WebBridge::bridgeCalls()
{
    QFETCH(QString, prompt);
    QFETCH(QString, argument);
    QFETCH(bool, handled);
    QFETCH(QString, refreshId);
    QFETCH(QString, stockCode);

    QSignalSpy refresh(m_bridge.get(), &WebBridge::signalRefreshToken);
    QSignalSpy stock(m_bridge.get(), &WebBridge::signalStockCode);
    QSignalSpy window(m_bridge.get(), &WebBridge::signalCallbackFinish);
    // A foreign page is answered like the client's own but starts nothing.
    const WebBridge::Answer foreign = m_bridge->handlePrompt(
        QUrl(QStringLiteral("https://elsewhere.example/app/")), prompt, argument);
    QCOMPARE(foreign.handled, handled);
    QVERIFY(foreign.text.isEmpty());
    QCOMPARE(refresh.count() + stock.count() + window.count(), 0);

    const WebBridge::Answer answer = m_bridge->handlePrompt(
        QUrl(QStringLiteral("https://web.example:8443/app/advisor/detail")), prompt, argument);
    QCOMPARE(answer.handled, handled);
    QVERIFY(answer.text.isEmpty());
    QCOMPARE(refresh.count(), refreshId.isEmpty() ? 0 : 1);
    if (!refreshId.isEmpty())
        QCOMPARE(refresh.at(0).at(0).toString(), refreshId);
    QCOMPARE(stock.count(), stockCode.isEmpty() ? 0 : 1);
    if (!stockCode.isEmpty())
        QCOMPARE(stock.at(0).at(0).toString(), stockCode);
    QCOMPARE(window.count(), 0);
}

// The WeChat and QQ pages' result reaches the sign-in window with the caller's address, and only
// from the client's own pages.
void tst_WebBridge::thirdLoginHandOverOnlyFromTheWebBase()
{
    QSignalSpy handed(m_bridge.get(), &WebBridge::signalThirdLogin);
    const QString result = QStringLiteral(R"({"success":true,"code":0,"data":{"openId":"o"}})");
    const WebBridge::Answer foreign = m_bridge->handlePrompt(
        QUrl(QStringLiteral("https://elsewhere.example/app/thirdLogin/wechat")),
        QStringLiteral("thirdLogin"), result);
    QVERIFY(foreign.handled);
    QCOMPARE(handed.count(), 0);
    const QUrl page(QStringLiteral("https://web.example:8443/app/thirdLogin/wechat"));
    const WebBridge::Answer answer
        = m_bridge->handlePrompt(page, QStringLiteral("thirdLogin"), result);
    QVERIFY(answer.handled);
    QVERIFY(answer.text.isEmpty());
    QCOMPARE(handed.count(), 1);
    QCOMPARE(handed.at(0).at(0).toUrl(), page);
    QCOMPARE(handed.at(0).at(1).toString(), result);
}

void tst_WebBridge::beaconLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("navigates");
    QTest::addColumn<QString>("stockCode");

    const QString site = QStringLiteral("https://web.example:8443/app/advisor");
    const QString foreign = QStringLiteral("https://evil.example/app/advisor");
    QTest::newRow("stock link") << "beacon://stock?id=0105600519" << site << false << "0105600519";
    QTest::newRow("upper-case scheme")
        << "BEACON://stock?id=0005000001" << site << false << "0005000001";
    QTest::newRow("encoded id") << "beacon://stock?id=0105%36%30%30000" << site << false
                                << "0105600000";
    QTest::newRow("stock link without id") << "beacon://stock" << site << false << "";
    QTest::newRow("other beacon host") << "beacon://news?id=1" << site << false << "";
    QTest::newRow("stock link of another site's page")
        << "beacon://stock?id=0105600519" << foreign << false << "";
    QTest::newRow("stock link before any page") << "beacon://stock?id=0105600519"
                                                << "" << false << "";
    QTest::newRow("web page") << "https://web.example:8443/app/?id=1" << site << true << "";
}

void tst_WebBridge::beaconLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, page);
    QFETCH(bool, navigates);
    QFETCH(QString, stockCode);

    QSignalSpy stock(m_bridge.get(), &WebBridge::signalStockCode);
    const auto click = WebBridge::NavigationCause::UserClick;
    QCOMPARE(m_bridge->acceptNavigation(QUrl(link), QUrl(page), click), navigates);
    QCOMPARE(stock.count(), stockCode.isEmpty() ? 0 : 1);
    if (!stockCode.isEmpty())
        QCOMPARE(stock.at(0).at(0).toString(), stockCode);
    // Loaded by the program itself, a beacon address goes nowhere and names nothing.
    QVERIFY(!m_bridge->acceptNavigation(QUrl(link)) || navigates);
    QCOMPARE(stock.count(), stockCode.isEmpty() ? 0 : 1);
}

void tst_WebBridge::navigations_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("opened"); // what reaches the desktop's opener

    const QString site = QStringLiteral("https://web.example:8443/app/advisor");
    const QString foreign = QStringLiteral("https://evil.example/markets");
    QTest::newRow("a page of the site")
        << "https://web.example:8443/app/news/1" << site << false << true << "";
    QTest::newRow("a page of the site, clicked")
        << "https://web.example:8443/app/news/1" << site << true << true << "";
    QTest::newRow("the first page, loaded by the program") << "https://web.example:8443/app/advisor"
                                                           << "" << false << true << "";
    QTest::newRow("another site, clicked") << foreign << site << true << false << foreign;
    QTest::newRow("another site over http, clicked")
        << "http://evil.example/x" << site << true << false << "http://evil.example/x";
    QTest::newRow("another site, redirected or scripted")
        << foreign << site << false << false << "";
    QTest::newRow("the site's host outside the base, clicked")
        << "https://web.example:8443/other/" << site << true << false
        << "https://web.example:8443/other/";
    QTest::newRow("a shell, clicked") << "ssh://host.example/x" << site << true << false << "";
    QTest::newRow("a file, clicked") << "file:///etc/passwd" << site << true << false << "";
    QTest::newRow("mail, clicked") << "mailto:a@example.org" << site << true << false << "";
    QTest::newRow("a page from data") << "data:text/html,<p>x</p>" << site << false << false << "";
    QTest::newRow("an empty frame") << "about:blank" << site << false << true << "";
    QTest::newRow("a click in another site's page")
        << "https://evil.example/more" << foreign << true << false << "";
}

void tst_WebBridge::navigations()
{
    QFETCH(QString, target);
    QFETCH(QString, page);
    QFETCH(bool, clicked);
    QFETCH(bool, loads);
    QFETCH(QString, opened);

    DesktopBrowser desktop;
    QSignalSpy windows(m_bridge.get(), &WebBridge::signalCallbackFinish);
    const auto cause
        = clicked ? WebBridge::NavigationCause::UserClick : WebBridge::NavigationCause::Other;
    QCOMPARE(m_bridge->acceptNavigation(QUrl(target), QUrl(page), cause), loads);
    QCOMPARE(desktop.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(opened) });
    QCOMPARE(windows.count(), 0);
}

void tst_WebBridge::newWindows_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("clicked"); // the user clicked a link to target
    QTest::addColumn<QString>("window"); // what the owner is asked to open
    QTest::addColumn<QString>("stockCode");

    const QString site = QStringLiteral("https://web.example:8443/app/advisor");
    const QString own = QStringLiteral("https://web.example:8443/app/news/1");
    const QString foreign = QStringLiteral("https://evil.example/markets");
    QTest::newRow("a page of the site") << own << site << false << own << "";
    QTest::newRow("another site's web page, clicked") << foreign << site << true << foreign << "";
    QTest::newRow("another site's web page, without a click") << foreign << site << false << ""
                                                              << "";
    QTest::newRow("over http, clicked")
        << "http://evil.example/x" << site << true << "http://evil.example/x"
        << "";
    QTest::newRow("a shell, clicked") << "ssh://host.example/x" << site << true << ""
                                      << "";
    QTest::newRow("a file, clicked") << "file:///etc/passwd" << site << true << ""
                                     << "";
    QTest::newRow("a script, clicked") << "javascript:alert(1)" << site << true << ""
                                       << "";
    QTest::newRow("a stock link") << "beacon://stock?id=0105600519" << site << false << ""
                                  << "0105600519";
    QTest::newRow("a page of the site, asked by another site") << own << foreign << true << ""
                                                               << "";
    QTest::newRow("a stock link, asked by another site")
        << "beacon://stock?id=0105600519" << foreign << true << ""
        << "";
}

void tst_WebBridge::newWindows()
{
    QFETCH(QString, target);
    QFETCH(QString, page);
    QFETCH(bool, clicked);
    QFETCH(QString, window);
    QFETCH(QString, stockCode);

    DesktopBrowser desktop;
    QSignalSpy windows(m_bridge.get(), &WebBridge::signalCallbackFinish);
    QSignalSpy stock(m_bridge.get(), &WebBridge::signalStockCode);
    m_bridge->requestNewWindow(QUrl(target), QUrl(page),
        clicked ? WebBridge::NavigationCause::UserClick : WebBridge::NavigationCause::Other);
    QCOMPARE(windows.count(), window.isEmpty() ? 0 : 1);
    if (!window.isEmpty())
        QCOMPARE(QUrl(windows.at(0).at(0).toString()), QUrl(window));
    QCOMPARE(stock.count(), stockCode.isEmpty() ? 0 : 1);
    if (!stockCode.isEmpty())
        QCOMPARE(stock.at(0).at(0).toString(), stockCode);
    // The bridge never opens a window's address itself: that is the owner's choice.
    QVERIFY(desktop.opened.isEmpty());
}

void tst_WebBridge::newWindowsNeverCarryAnEmptyAddress()
{
    QSignalSpy window(m_bridge.get(), &WebBridge::signalCallbackFinish);
    m_bridge->requestNewWindow(QUrl());
    m_bridge->requestNewWindow(QUrl(QStringLiteral("https://web.example:8443/app/news/1")));
    QCOMPARE(window.count(), 1);
    QCOMPARE(window.at(0).at(0).toString(), QStringLiteral("https://web.example:8443/app/news/1"));
}

// A page may have the bridge refuse it without end: the log gets the first refusal of each kind
// in a period, and the others summed up at its end, none lost from the count.
void tst_WebBridge::refusalsAreSummedUp()
{
    WebBridge::setRefusalSummaryPeriod(1000);
    const auto restore = qScopeGuard(
        [] { WebBridge::setRefusalSummaryPeriod(PeriodicLogSummary::kDefaultPeriodMs); });
    BridgeLines log;
    const QUrl site(QStringLiteral("https://web.example:8443/app/advisor"));
    const QUrl foreign(QStringLiteral("https://evil.example/markets"));
    for (int i = 0; i < 300; ++i)
        QVERIFY(!m_bridge->acceptNavigation(foreign, site, WebBridge::NavigationCause::Other));
    for (int i = 0; i < 100; ++i)
        m_bridge->requestNewWindow(foreign, site, WebBridge::NavigationCause::Other);
    QCOMPARE(log.lines.size(), 2);
    const QString loads = QStringLiteral("refused to load");
    const QString windows = QStringLiteral("that no click of the user's asked for");
    QTRY_VERIFY_WITH_TIMEOUT(log.refused(loads, QStringLiteral("loads")) == 300
            && log.refused(windows, QStringLiteral("windows no click asked for")) == 100,
        60000);
    QCOMPARE(log.lines.filter(QStringLiteral("not written out one by one")).size(), 1);
}

void tst_WebBridge::contentSecurityPolicy_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("policy");

    QTest::newRow("https") << "https://web.example:8443/app/"
                           << "connect-src https://web.example:8443/app/ "
                              "wss://web.example:8443/app/ data: blob:";
    QTest::newRow("http, default port, no closing slash")
        << "http://web.example/app"
        << "connect-src http://web.example/app/ ws://web.example/app/ data: blob:";
    // A path from the settings can end neither the source nor the directive.
    QTest::newRow("a path with a space and a semicolon")
        << "https://web.example/a b;script-src */"
        << "connect-src https://web.example/a%20b%3Bscript-src%20%2A/ "
           "wss://web.example/a%20b%3Bscript-src%20%2A/ data: blob:";
    QTest::newRow("a user in the address")
        << "https://user:secret@web.example/app/"
        << "connect-src https://web.example/app/ wss://web.example/app/ data: blob:";
    QTest::newRow("an IPv6 host") << "http://[::1]:8080/app/"
                                  << "connect-src http://[::1]:8080/app/ ws://[::1]:8080/app/ "
                                     "data: blob:";
    QTest::newRow("no web base") << ""
                                 << "connect-src 'none'";
}

// What every document of the view may connect to: the site, under the web base, and nothing
// else.
void tst_WebBridge::contentSecurityPolicy()
{
    QFETCH(QString, base);
    QFETCH(QString, policy);
    m_bridge->setWebBaseUrl(QUrl(base));
    QCOMPARE(m_bridge->contentSecurityPolicy(), policy);
}

void tst_WebBridge::engineWallFlags_data()
{
    QTest::addColumn<QStringList>("userFlags");
    QTest::addColumn<QStringList>("sites");
    QTest::addColumn<QString>("bypass");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("dropped");

    const QStringList none;
    const QStringList local { QStringLiteral("http://127.0.0.1:18099/") };
    QTest::newRow("no flags of the user's")
        << none << local << "<-loopback>;127.0.0.1:18099" << none << none;
    QTest::newRow("the user's other flags are kept, in order")
        << QStringList { "--disable-gpu", "--lang=zh-CN", "--enable-logging" } << local
        << "<-loopback>;127.0.0.1:18099"
        << QStringList { "--disable-gpu", "--lang=zh-CN", "--enable-logging" } << none;
    QTest::newRow("another proxy, a script, detection or none is dropped")
        << QStringList { "--proxy-server=http://10.0.0.1:3128", "--disable-gpu",
               "--no-proxy-server", "--proxy-pac-url=http://10.0.0.1/p.pac", "--proxy-auto-detect",
               "--proxy-bypass-list=*" }
        << local << "<-loopback>;127.0.0.1:18099" << QStringList { "--disable-gpu" }
        << QStringList { "--proxy-server=http://10.0.0.1:3128", "--no-proxy-server",
               "--proxy-pac-url=http://10.0.0.1/p.pac", "--proxy-auto-detect",
               "--proxy-bypass-list=*" };
    QTest::newRow("WebRTC's own UDP handling, one dash or upper case, is dropped")
        << QStringList { "--force-webrtc-ip-handling-policy=default", "-PROXY-SERVER=x:1" } << local
        << "<-loopback>;127.0.0.1:18099" << none
        << QStringList { "--force-webrtc-ip-handling-policy=default", "-PROXY-SERVER=x:1" };
    QTest::newRow("a lone -- cannot end the wall, which comes first")
        << QStringList { "--", "--proxy-server=x:1" } << local << "<-loopback>;127.0.0.1:18099"
        << QStringList { "--" } << QStringList { "--proxy-server=x:1" };
    QTest::newRow("a flag with a double quote cannot be passed on")
        << QStringList { "--user-agent=a\"b", "--disable-gpu" } << local
        << "<-loopback>;127.0.0.1:18099" << QStringList { "--disable-gpu" }
        << QStringList { "--user-agent=a\"b" };
    QTest::newRow("sites: default ports, IPv6, each once, none without a host")
        << none
        << QStringList { "https://Web.Example/app/", "http://web.example/", "http://[::1]:8080/",
               "https://web.example:443/other/", "", "file:///tmp/page.html" }
        << "<-loopback>;web.example:443;web.example:80;[::1]:8080" << none << none;
}

void tst_WebBridge::engineWallFlags()
{
    QFETCH(QStringList, userFlags);
    QFETCH(QStringList, sites);
    QFETCH(QString, bypass);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, dropped);

    QList<QUrl> siteUrls;
    for (const QString &site : sites)
        siteUrls.append(QUrl(site));
    QStringList droppedNow;
    const QStringList flags = WebEngineWall::flags(userFlags, siteUrls, &droppedNow);
    QCOMPARE(flags.mid(0, 3),
        QStringList({ QStringLiteral("--proxy-server=http://127.0.0.1:0"),
            QStringLiteral("--proxy-bypass-list=") + bypass,
            QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp") }));
    QCOMPARE(flags.mid(3), kept);
    QCOMPARE(droppedNow, dropped);
}

QTEST_GUILESS_MAIN(tst_WebBridge)
#include "tst_webbridge.moc"
