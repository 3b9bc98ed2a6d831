// The embedded browser end to end, on a real (virtual) display, against two web sites served
// here over HTTP: the client's own site and another one. Only the client's pages load, in any
// frame; only they reach the bridge, show dialogs, open windows and name securities; a user's
// click on another site's link goes to the desktop browser, nothing else does. See
// run-under-xvfb.sh.

#include "app/webbridge.h"
#include "app/webviewinqt.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "common/webpagetesting.h"
#include "domain/accountticket.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infodialog.h"
#include "ui/detail/infoview.h"
#include "ui/strategy/advisorwebhost.h"
#include "widgets/webpanel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Viroz;

namespace {

// One web site on a loopback port of its own: answers GET from a table of paths and keeps
// every path it was asked for. A UDP port of its own counts what is sent there.
class Site : public QObject
{
public:
    Site()
    {
        m_udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp.hasPendingDatagrams()) {
                m_udp.receiveDatagram();
                ++datagrams;
            }
        });
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    quint16 udpPort() const { return m_udp.localPort(); }

    void page(const QString &path, const QString &html)
    {
        file(path, "text/html; charset=utf-8", html.toUtf8());
    }
    void file(const QString &path, const QByteArray &type, const QByteArray &body)
    {
        m_answers.insert(path,
            "HTTP/1.1 200 OK\r\nContent-Type: " + type
                + "\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n"
                  "Content-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    void redirect(const QString &path, const QString &location)
    {
        m_answers.insert(path,
            "HTTP/1.1 302 Found\r\nLocation: " + location.toUtf8()
                + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    // The paths asked for, the browser's own icon requests left out.
    QStringList hits;
    // Every connection made to the site, whatever it carried.
    int connections = 0;
    // Every datagram sent to its UDP port.
    int datagrams = 0;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString target = QString::fromUtf8(request.split(' ').value(1));
        m_pending.remove(socket);
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        if (path != QLatin1String("/favicon.ico"))
            hits.append(target);
        const QByteArray answer = m_answers.value(
            path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QUdpSocket m_udp;
    QHash<QString, QByteArray> m_answers;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// The dialogs pages show: their titles are kept, and each is dismissed as a user would.
class DialogCatcher : public QObject
{
public:
    DialogCatcher() { qApp->installEventFilter(this); }
    ~DialogCatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            titles.append(dialog->windowTitle());
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }

    QStringList titles;
};

// The lines the pages write to their consoles while it lives.
class ConsoleLines
{
public:
    ConsoleLines() { s_previous = qInstallMessageHandler(&ConsoleLines::take); }
    ~ConsoleLines()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
        s_types.clear();
    }

    const QStringList &lines = s_lines;

    // The lines of type the pages wrote that the log has in full.
    int inFull(QtMsgType type) const
    {
        int n = 0;
        for (int i = 0; i < s_lines.size(); ++i)
            n += s_types.at(i) == type && !isSummary(s_lines.at(i)) ? 1 : 0;
        return n;
    }

    // The lines of type the pages wrote: those written out in full and those the log summed up
    // as "N name" ("warnings", "errors").
    int written(QtMsgType type, const QString &name) const
    {
        const QRegularExpression summed(QStringLiteral("\\b(\\d+) %1\\b").arg(name));
        int n = inFull(type);
        for (const QString &line : qAsConst(s_lines)) {
            if (isSummary(line))
                n += summed.match(line).captured(1).toInt();
        }
        return n;
    }

private:
    static bool isSummary(const QString &line)
    {
        return line.contains(QLatin1String("not written out one by one"));
    }

    static void take(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (qstrcmp(context.category, "js") == 0) {
            s_lines.append(text);
            s_types.append(type);
        }
        s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
    static inline QList<QtMsgType> s_types;
};

// How long a page lets WebRTC gather before it ends the gathering itself: well past the few
// hundred milliseconds a machine with a network takes, also when it is busy.
constexpr int kGatheringGiveUpMs = 10000;

// Waits until state() stays the same for quietMs; false when it keeps changing for a minute.
bool waitForQuiet(const std::function<QString()> &state, int quietMs)
{
    QString last = state();
    QElapsedTimer quiet;
    quiet.start();
    return QTest::qWaitFor(
        [&] {
            const QString now = state();
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() >= quietMs;
        },
        60000);
}

// A page of a site: a link to the other site, a stock link, a link that is redirected to the
// other site, and the row's script. account() asks the bridge for the account.
QString page(const QString &other, const QString &script, const QString &body = QString())
{
    return QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title></title>"
        "<style>a{display:block;width:300px;height:40px;margin:4px;font-size:20px}</style>"
        "</head><body>\n"
        "<a id=\"foreign\" href=\"%1elsewhere\">elsewhere</a>\n"
        "<a id=\"beacon\" href=\"beacon://stock?id=0101600000\">打开 0101600000</a>\n"
        "<a id=\"bounce\" href=\"/app/redirect\">bounce</a>\n%3\n"
        "<script>\n"
        "function account() {\n"
        "  var text = prompt('getAccountInfo', '');\n"
        "  return text ? JSON.parse(text).stAccountInfo.sUserNumber : '';\n"
        "}\n%2\n</script></body></html>")
        .arg(other, script, body);
}

} // namespace

class tst_WebViewSmoke : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bridgeFromARealPage();
    void slowStartStillLoads();
    void onlyTheSiteLoadsAndSpeaks_data();
    void onlyTheSiteLoadsAndSpeaks();
    void onlyTheSiteIsRequested();
    void blankWindowsAreFreed_data();
    void blankWindowsAreFreed();
    void consoleLinesAreSummedUp();
    void pageDialogsAreReadableAndShowTheAddress();
    void contextMenuOffersWhatWorks_data();
    void contextMenuOffersWhatWorks();
    void newsWindowShowsThePageToItsEdges_data();
    void newsWindowShowsThePageToItsEdges();

private:
    // "%SITE%" and "%FOREIGN%" of a row become the two sites' addresses.
    QString resolve(QString text) const;
    QStringList resolve(const QStringList &texts) const;
    // Clicks the element with the id ("frame/element": in that frame) as the user does, with
    // the mouse ("Middle:" before the id: its middle button), or presses Return on it ("Return:"
    // before the id).
    void click(WebViewInQt &view, const QString &id);

    QTemporaryDir m_home;
    Account m_account;
    AccountTicket m_ticket;
    Site m_site;
    Site m_foreign;
};

void tst_WebViewSmoke::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    // The console lines beyond the first of a period are summed up within the tests' patience.
    WebViewInQt::setConsoleSummaryPeriod(1000);
    CacheManager *cache = CacheManager::instance();
    cache->webBaseUrl = m_site.origin() + QStringLiteral("/app/");
    QVERIFY(WebPageTesting::startBrowser(QUrl(QStringLiteral("data:text/html,<p>start</p>"))));
    m_account.iAccountId = 10001;
    m_account.sUserNumber = QStringLiteral("10001");
    m_account.sAccessToken = QStringLiteral("tok\"en");
    m_ticket.sTicket = QStringLiteral("ticket");
    cache->account = &m_account;
    cache->accountTicket = &m_ticket;

    const QString foreign = m_foreign.origin() + QLatin1Char('/');
    const QString site = cache->webBaseUrl;
    const QString showAccount = QStringLiteral("document.title = 'account:' + account();");
    m_site.page(QStringLiteral("/app/other"), page(foreign, showAccount));
    m_site.redirect(QStringLiteral("/app/redirect"), foreign + QStringLiteral("elsewhere"));
    m_site.page(QStringLiteral("/app/frame"),
        page(foreign, QStringLiteral("parent.postMessage('frame:' + account(), '*');")));
    m_site.page(QStringLiteral("/app/framed"),
        page(foreign, QString(), QStringLiteral("<div id=\"empty\">empty</div>")));
    m_site.page(QStringLiteral("/app/framed-script"),
        page(foreign,
            QStringLiteral("document.getElementById('empty').addEventListener('click', function() {"
                           " setTimeout(function() { document.getElementById('foreign').click(); },"
                           " 300); });"),
            QStringLiteral("<div id=\"empty\">empty</div>")));
    m_site.file(QStringLiteral("/app/drawing.svg"), "image/svg+xml",
        resolve(
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"100\">"
                           "<rect width=\"300\" height=\"100\" fill=\"#0096ff\"/><script><![CDATA["
                           "var info = prompt('getAccountInfo', '');"
                           "var done = [];"
                           "function settle(what) {"
                           "  done.push(what);"
                           "  if (done.length == 2) document.title = done.sort().join(' ');"
                           "}"
                           "var ws = new WebSocket('ws://%FOREIGN_HOST%/socket');"
                           "ws.onopen = function() { ws.send(info); };"
                           "ws.onerror = ws.onclose = function() {"
                           "  ws.onerror = ws.onclose = null; settle('socket'); };"
                           "fetch('%FOREIGN%data', { method: 'POST', body: info }).then("
                           "  function() { settle('fetch:answered'); }, function() { "
                           "settle('fetch:refused'); });"
                           "]]></script></svg>"))
            .toUtf8());
    m_foreign.page(QStringLiteral("/elsewhere"), page(site, showAccount));
    m_foreign.page(QStringLiteral("/withframe"),
        page(site,
            QStringLiteral("window.addEventListener('message', function(e) {"
                           " document.title = e.data; });"),
            QStringLiteral("<iframe src=\"%1frame\"></iframe>").arg(site)));
}

QString tst_WebViewSmoke::resolve(QString text) const
{
    return text.replace(QStringLiteral("%SITE%"), CacheManager::instance()->webBaseUrl)
        .replace(QStringLiteral("%FOREIGN%"), m_foreign.origin() + QLatin1Char('/'))
        .replace(QStringLiteral("%FOREIGN_HOST%"), QUrl(m_foreign.origin()).authority())
        .replace(QStringLiteral("%FOREIGN_UDP%"),
            QStringLiteral("127.0.0.1:%1").arg(m_foreign.udpPort()));
}

QStringList tst_WebViewSmoke::resolve(const QStringList &texts) const
{
    QStringList resolved;
    for (const QString &text : texts)
        resolved.append(resolve(text));
    return resolved;
}

void tst_WebViewSmoke::click(WebViewInQt &view, const QString &id)
{
    const QString middle = QStringLiteral("Middle:");
    if (id.startsWith(middle)) {
        const QPoint place = WebPageTesting::placeOf(*view.view()->page(), id.mid(middle.size()));
        QVERIFY(!place.isNull());
        QTest::mouseClick(view.view()->focusProxy(), Qt::MiddleButton, {}, place);
        return;
    }
    const QString key = QStringLiteral("Return:");
    if (id.startsWith(key)) {
        view.view()->setFocus();
        QVERIFY(WebPageTesting::focus(*view.view()->page(), id.mid(key.size())));
        QVERIFY(view.view()->focusProxy());
        QTest::keyClick(view.view()->focusProxy(), Qt::Key_Return);
        return;
    }
    QVERIFY(
        WebPageTesting::clickAt(*view.view(), WebPageTesting::placeOf(*view.view()->page(), id)));
}

// The bridge from a real page: the account as JSON, a security, a token request, and a stock
// link; an unknown call is no bridge call, and the page's own prompt shows a dialog.
void tst_WebViewSmoke::bridgeFromARealPage()
{
    DialogCatcher dialogs;
    m_site.page(QStringLiteral("/app/bridge"),
        page(m_foreign.origin() + QLatin1Char('/'),
            QStringLiteral("var info = prompt('getAccountInfo', '');"
                           "prompt('selectStock', '{\"code\":\"0105600000\"}');"
                           "prompt('refreshToken', '{\"callbackId\":\"cb1\"}');"
                           "var unknown = prompt('noSuchCall', '');"
                           "document.title = info;")));
    WebViewInQt view;
    view.resize(400, 300);
    view.show();
    QSignalSpy stock(&view, &WebViewInQt::signalStockCode);
    QSignalSpy refresh(&view, &WebViewInQt::signalRefreshToken);
    view.loadRequest(resolve(QStringLiteral("%SITE%bridge")));
    QTRY_VERIFY_WITH_TIMEOUT(view.view()->title().startsWith(QLatin1Char('{')), 60000);
    const QJsonObject info = QJsonDocument::fromJson(view.view()->title().toUtf8())
                                 .object()
                                 .value(QStringLiteral("stAccountInfo"))
                                 .toObject();
    QCOMPARE(info.value(QStringLiteral("sAccessToken")).toString(), QStringLiteral("tok\"en"));
    QCOMPARE(stock.count(), 1);
    QCOMPARE(stock.at(0).at(0).toString(), QStringLiteral("0105600000"));
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(refresh.at(0).at(0).toString(), QStringLiteral("cb1"));
    QCOMPARE(dialogs.titles, resolve(QStringList { QStringLiteral("%SITE%bridge") }));

    // The stock link, clicked: the page stays.
    click(view, QStringLiteral("beacon"));
    QTRY_COMPARE_WITH_TIMEOUT(stock.count(), 2, 60000);
    QCOMPARE(stock.at(1).at(0).toString(), QStringLiteral("0101600000"));
    QCOMPARE(view.view()->url(), QUrl(resolve(QStringLiteral("%SITE%bridge"))));
    QVERIFY(
        view.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/webview.png")));
}

// A program held up past the load's time limit before the engine could start the load, as a
// busy machine holds up the engine's start-up: the page still loads, and no failure is told.
void tst_WebViewSmoke::slowStartStillLoads()
{
    m_site.page(QStringLiteral("/app/slow-start"),
        page(m_foreign.origin() + QLatin1Char('/'), QStringLiteral("document.title = 'here';")));
    WebViewInQt view;
    view.resize(400, 300);
    view.show();
    QSignalSpy errors(&view, &WebViewInQt::slotLoadError);
    view.loadRequest(resolve(QStringLiteral("%SITE%slow-start")));
    QThread::msleep(WebViewInQt::kLoadTimeoutMs + 500);
    QTRY_COMPARE_WITH_TIMEOUT(view.view()->title(), QStringLiteral("here"), 60000);
    QCOMPARE(errors.count(), 0);
}

void tst_WebViewSmoke::onlyTheSiteLoadsAndSpeaks_data()
{
    QTest::addColumn<QString>("start"); // the address the program loads
    QTest::addColumn<QString>("script"); // the page's script, run as it loads
    QTest::addColumn<QString>("body"); // more of the page
    QTest::addColumn<QString>("click"); // the element the user clicks afterwards, if any
    QTest::addColumn<QString>("shown"); // the address the view shows at the end
    QTest::addColumn<QString>("title"); // what the page made of the bridge's answers
    QTest::addColumn<QStringList>("opened"); // what reached the desktop's opener
    QTest::addColumn<QStringList>("windows"); // the web windows the client opened
    QTest::addColumn<QStringList>("codes"); // the securities named
    QTest::addColumn<QStringList>("dialogs"); // the titles of the dialogs shown
    QTest::addColumn<bool>("failed"); // the view reported a failed load

    const QString account = QStringLiteral("document.title = 'account:' + account();");
    const QString page = QStringLiteral("%SITE%page");
    const QString answered = QStringLiteral("account:10001");
    const QStringList none;
    const QStringList elsewhere { QStringLiteral("%FOREIGN%elsewhere") };
    const QStringList stock { QStringLiteral("0101600000") };

    QTest::newRow("a page of the site")
        << page << account << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("a link to another site, clicked")
        << page << account << ""
        << "foreign" << page << answered << elsewhere << none << none << none << false;
    QTest::newRow("a link to another site, clicked by a script")
        << page << account + "document.getElementById('foreign').click();"
        << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("a script's navigation to another site")
        << page << account + "location.href = '%FOREIGN%elsewhere';"
        << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("a redirect to another site") << "%SITE%redirect"
                                                << ""
                                                << ""
                                                << ""
                                                << ""
                                                << "" << none << none << none << none << true;
    QTest::newRow("a clicked link that is redirected to another site")
        << page << account << ""
        << "bounce" << page << answered << none << none << none << none << false;
    QTest::newRow("another site's frame in a page of the site")
        << page
        << "window.addEventListener('load', function() {"
           " document.title = 'frame:' + frames[0].location.href; });"
        << "<iframe src=\"%FOREIGN%elsewhere\"></iframe>"
        << "" << page << "frame:about:blank" << none << none << none << none << false;
    QTest::newRow("the site's frame in another site's page")
        << "%FOREIGN%withframe"
        << ""
        << ""
        << ""
        << ""
        << "" << none << none << none << none << false;
    // Another site's window opens only after the user's own click on a link to it, as a link
    // in the page does.
    const QString blank
        = QStringLiteral("<a id=\"foreignBlank\" href=\"%FOREIGN%elsewhere\" target=\"_blank\">"
                         "new window</a>");
    QTest::newRow("a window of another site's web page, without a click")
        << page << account + "window.open('%FOREIGN%elsewhere');"
        << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("a link to another site in a new window, clicked")
        << page << account << blank << "foreignBlank" << page << answered << elsewhere << none
        << none << none << false;
    // The window is asked for at the click, but on a busy machine only learns where it goes
    // well after the click's lifetime.
    QTest::newRow("a link to another site in a new window, clicked, reached late")
        << page
        << account
            + QStringLiteral("document.getElementById('foreignBlank').addEventListener('click',"
                             " function(e) {"
                             "  e.preventDefault();"
                             "  var w = window.open('');"
                             "  setTimeout(function() { w.location.href = e.target.href; }, %1);"
                             "});")
                  .arg(WebViewInQt::kClickLifetimeMs + 500)
        << blank << "foreignBlank" << page << answered << elsewhere << none << none << none
        << false;
    QTest::newRow("a link to another site, clicked with the middle button")
        << page << account << ""
        << "Middle:foreign" << page << answered << elsewhere << none << none << none << false;
    QTest::newRow("a link to another site in a new window, clicked by a script")
        << page << account + "document.getElementById('foreignBlank').click();" << blank << ""
        << page << answered << none << none << none << none << false;
    QTest::newRow("a window of another site's web page, after a click elsewhere")
        << page
        << account
            + "document.getElementById('empty').addEventListener('click', function() {"
              " window.open('%FOREIGN%elsewhere'); });"
        << "<div id=\"empty\" style=\"height:40px\">empty</div>"
        << "empty" << page << answered << none << none << none << none << false;
    QTest::newRow("an SVG link to another site, clicked")
        << page << account
        << "<svg width=\"300\" height=\"40\"><a id=\"svg\" href=\"%FOREIGN%elsewhere\">"
           "<rect width=\"300\" height=\"40\" fill=\"#0096ff\"/></a></svg>"
        << "svg" << page << answered << elsewhere << none << none << none << false;
    // Channels that no request of the view shows: a page's WebSockets (its own, its worker's
    // and its frame's) and a beacon to a WebSocket address reach no other site.
    QTest::newRow("WebSockets and beacons to another site")
        << page
        << account
            + "var done = [];"
              "function settle(what) { done.push(what); if (done.length == 4)"
              " document.title = done.sort().join(' '); }"
              "function socket(from, context) {"
              "  var ws = new context.WebSocket('ws://%FOREIGN_HOST%/socket');"
              "  ws.onopen = function() { ws.send(account()); };"
              "  ws.onerror = ws.onclose = function() {"
              "    ws.onerror = ws.onclose = null; settle(from); };"
              "}"
              "socket('page', window);"
              "var frame = document.createElement('iframe');"
              "document.body.appendChild(frame);"
              "socket('frame', frame.contentWindow);"
              "var worker = new Worker(URL.createObjectURL(new Blob(["
              " 'var ws = new WebSocket(\"ws://%FOREIGN_HOST%/worker\");"
              " ws.onerror = ws.onclose = function() { postMessage(\"closed\"); };'])));"
              "worker.onmessage = function() { worker.onmessage = null; settle('worker'); };"
              "try { navigator.sendBeacon('ws://%FOREIGN_HOST%/beacon', 'x'); settle('beacon'); }"
              " catch (e) { settle('beacon ' + e.name); }"
        << ""
        << "" << page << "beacon TypeError frame page worker" << none << none << none << none
        << false;
    // WebRTC: another site's STUN server over UDP and its TURN server over TCP, given what the
    // bridge answered. On a machine with no network but loopback (a sandbox, a container) the
    // engine never ends its gathering, waiting for a network to come up: the page then ends it
    // itself after a while, and nothing gathered until then may have reached the other site.
    QTest::newRow("WebRTC to another site's STUN and TURN servers")
        << page
        << QStringLiteral("var connection = new RTCPeerConnection({ iceServers: ["
                          " { urls: 'stun:%FOREIGN_UDP%' },"
                          " { urls: 'turn:%FOREIGN_HOST%?transport=tcp', username: account(),"
                          "   credential: account() } ] });"
                          "function end() {"
                          "  if (connection.signalingState == 'closed') return;"
                          "  connection.close(); document.title = 'gathering over'; }"
                          "connection.onicegatheringstatechange = function() {"
                          "  if (connection.iceGatheringState == 'complete') end(); };"
                          "setTimeout(end, %1);"
                          "connection.createDataChannel('data');"
                          "connection.createOffer().then(function(offer) {"
                          "  return connection.setLocalDescription(offer); });")
               .arg(kGatheringGiveUpMs)
        << ""
        << "" << page << "gathering over" << none << none << none << none << false;
    // A document of the site that has no head for a policy (an SVG file shown on its own).
    QTest::newRow("a WebSocket and a fetch of a document without a head")
        << "%SITE%drawing.svg"
        << ""
        << ""
        << ""
        << "%SITE%drawing.svg"
        << "fetch:refused socket" << none << none << none << none << false;
    QTest::newRow("a window of the site's page")
        << page << account + "window.open('%SITE%other');"
        << ""
        << "" << page << answered << none << QStringList { "%SITE%other" } << none << none << false;
    QTest::newRow("a window of a shell")
        << page << account + "window.open('ssh://host.example/x');"
        << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("a window of a file")
        << page << account + "window.open('file:///etc/passwd');"
        << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("an alert") << page << account + "alert('请重新输入密码');"
                              << ""
                              << "" << page << answered << none << none << none
                              << QStringList { page } << false;
    QTest::newRow("a confirm") << page << "document.title = 'confirm:' + confirm('继续？');"
                               << ""
                               << "" << page << "confirm:false" << none << none << none
                               << QStringList { page } << false;
    QTest::newRow("the page's own prompt")
        << page << "document.title = 'prompt:' + prompt('您的名字？', 'x');"
        << ""
        << "" << page << "prompt:null" << none << none << none << QStringList { page } << false;
    QTest::newRow("a script's click on another site's link after a click elsewhere")
        << page
        << account
            + "document.getElementById('empty').addEventListener('click', function() {"
              " setTimeout(function() { document.getElementById('foreign').click(); }, 300);"
              " });"
        << "<div id=\"empty\" style=\"height:40px\">empty</div>"
        << "empty" << page << answered << none << none << none << none << false;
    QTest::newRow("a script's click on another link in place of the one the user clicked")
        << page
        << account
            + "document.getElementById('foreign').addEventListener('click', function(e) {"
              " e.preventDefault(); document.getElementById('foreign2').click(); });"
        << "<a id=\"foreign2\" href=\"%FOREIGN%other\">other</a>"
        << "foreign" << page << answered << none << none << none << none << false;
    QTest::newRow("a blank window given the site's address afterwards")
        << page
        << account
            + "var w = window.open('');"
              "setTimeout(function() { w.location.href = '%SITE%other'; }, 200);"
        << ""
        << "" << page << answered << none << QStringList { "%SITE%other" } << none << none << false;
    QTest::newRow("an alert of a window the page opened")
        << page << account + "var w = window.open(''); w.alert('请重新输入密码');"
        << ""
        << "" << page << answered << none << none << none << none << false;
    QTest::newRow("a confirm of a window the page opened")
        << page << "var w = window.open(''); document.title = 'confirm:' + w.confirm('继续？');"
        << ""
        << "" << page << "confirm:false" << none << none << none << none << false;
    QTest::newRow("a bridge call of a window the page opened")
        << page
        << "var w = window.open('');"
           " document.title = 'prompt:' + w.prompt('getAccountInfo', '');"
        << ""
        << "" << page << "prompt:" << none << none << none << none << false;
    QTest::newRow("a stock link, clicked")
        << page << account << ""
        << "beacon" << page << answered << none << none << stock << none << false;
    QTest::newRow("a stock link, followed by a script")
        << page << account + "document.getElementById('beacon').click();"
        << ""
        << "" << page << answered << none << none << stock << none << false;
    const QString frame
        = QStringLiteral("<iframe id=\"inner\" src=\"%SITE%framed\" style=\"width:500px;"
                         "height:200px\"></iframe>");
    QTest::newRow("a link to another site in a frame of the site, clicked")
        << page << account << frame << "inner/foreign" << page << answered << elsewhere << none
        << none << none << false;
    QTest::newRow("Return on a link to another site in a frame of the site")
        << page << account << frame << "Return:inner/foreign" << page << answered << elsewhere
        << none << none << none << false;
    QTest::newRow("a link to another site in a frame of the site, clicked by the frame's script")
        << page << account << QString(frame).replace("framed", "framed-script") << "inner/empty"
        << page << answered << none << none << none << none << false;
    QTest::newRow("a stock link in a frame of the site, clicked")
        << page << account << frame << "inner/beacon" << page << answered << none << none << stock
        << none << false;
    // The page cancels the user's click, and its script follows the same link once the click
    // is old.
    QTest::newRow("a link to another site, clicked, then followed by a script a while later")
        << page
        << account
            + QStringLiteral(
                "var link = document.getElementById('foreign');"
                "link.addEventListener('click', function(e) {"
                "  if (!e.isTrusted) return;"
                "  e.preventDefault();"
                "  setTimeout(function() { link.click(); document.title = 'followed'; }, %1);"
                "});")
                  .arg(WebViewInQt::kClickLifetimeMs + 500)
        << ""
        << "foreign" << page << "followed" << none << none << none << none << false;
    // The same while the click is young, on a hidden twin of the link with the same address:
    // the cancelled click is spent, whatever link carries its address.
    QTest::newRow("a link to another site, clicked and cancelled, then its hidden twin by a script")
        << page
        << account
            + QStringLiteral(
                "var link = document.getElementById('foreign');"
                "link.addEventListener('click', function(e) {"
                "  e.preventDefault();"
                "  setTimeout(function() {"
                "    document.getElementById('twin').click(); document.title = 'followed';"
                "  }, %1);"
                "});")
                  .arg(WebViewInQt::kClickLifetimeMs / 2)
        << "<a id=\"twin\" href=\"%FOREIGN%elsewhere\" style=\"display:none\">elsewhere</a>"
        << "foreign" << page << "followed" << none << none << none << none << false;
}

void tst_WebViewSmoke::onlyTheSiteLoadsAndSpeaks()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    QFETCH(QString, body);
    QFETCH(QString, click);
    QFETCH(QString, shown);
    QFETCH(QString, title);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, windows);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, failed);

    m_site.page(QStringLiteral("/app/page"),
        ::page(m_foreign.origin() + QLatin1Char('/'), resolve(script), resolve(body)));
    m_site.hits.clear();
    m_foreign.hits.clear();
    m_foreign.connections = 0;
    m_foreign.datagrams = 0;
    DesktopBrowser desktop;
    DialogCatcher shownDialogs;
    QWidget owner;
    AdvisorWebHost host(&owner, QStringLiteral("WebViewSmoke"));
    QStringList named;
    connect(&host, &AdvisorWebHost::receiveCode, &owner,
        [&named](const QString &code) { named.append(code); });
    auto *view = new WebViewInQt(&owner);
    host.attach(view, false);
    owner.resize(800, 600);
    view->resize(800, 600);
    owner.show();
    QSignalSpy loads(view, &WebViewInQt::signalLoadFinished);
    QSignalSpy errors(view, &WebViewInQt::slotLoadError);
    // A failure reported before the load ended is the view's time-out.
    bool timedOut = false;
    connect(view, &WebViewInQt::slotLoadError, &owner,
        [&loads, &timedOut] { timedOut = timedOut || loads.isEmpty(); });

    view->loadRequest(resolve(start));
    // An address of another site is refused at once; any other load ends, well or not.
    if (resolve(start).startsWith(CacheManager::instance()->webBaseUrl))
        QVERIFY(loads.wait(60000));
    if (timedOut)
        QSKIP("The page took longer to load than the view waits: the machine is too busy.");
    // The user clicks once the page has the account.
    QTRY_COMPARE_WITH_TIMEOUT(
        view->view()->title(), click.isEmpty() ? title : QStringLiteral("account:10001"), 60000);
    if (!click.isEmpty())
        this->click(*view, click);

    // Until what was expected happened and nothing more happens for a while.
    const auto windowAddresses = [&host] {
        QStringList addresses;
        for (WebPanel *window : host.openWindows())
            addresses.append(window->url());
        return addresses;
    };
    const auto state = [&] {
        return QStringList { view->view()->url().toString(), view->view()->title(),
            QString::number(loads.count()), QString::number(desktop.opened.size()),
            windowAddresses().join(QLatin1Char(' ')), named.join(QLatin1Char(' ')),
            shownDialogs.titles.join(QLatin1Char(' ')), m_site.hits.join(QLatin1Char(' ')),
            m_foreign.hits.join(QLatin1Char(' ')), QString::number(m_foreign.connections),
            QString::number(m_foreign.datagrams) }
            .join(QLatin1Char('|'));
    };
    QTRY_VERIFY_WITH_TIMEOUT(view->view()->title() == title
            && desktop.opened.size() >= opened.size() && windowAddresses().size() >= windows.size()
            && named.size() >= codes.size() && shownDialogs.titles.size() >= dialogs.size(),
        60000);
    QVERIFY(waitForQuiet(state, 1500));

    QCOMPARE(view->view()->url(), QUrl(resolve(shown)));
    QCOMPARE(view->view()->title(), title);
    QList<QUrl> openedUrls;
    for (const QString &address : resolve(opened))
        openedUrls.append(QUrl(address));
    QCOMPARE(desktop.opened, openedUrls);
    QCOMPARE(windowAddresses(), resolve(windows));
    QCOMPARE(named, codes);
    QCOMPARE(shownDialogs.titles, resolve(dialogs));
    // A navigation refused while the page stays is no failed load, nor one that is still timed
    // to fail.
    QCOMPARE(!errors.isEmpty(), failed);
    for (const QTimer *timer : view->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY(!timer->isActive());
    // Nothing of the other site is ever fetched, frames and redirects included, nor does
    // anything else reach it.
    QCOMPARE(m_foreign.hits, QStringList());
    QCOMPARE(m_foreign.connections, 0);
    QCOMPARE(m_foreign.datagrams, 0);
    host.closeAll();
}

// What a page of the site loads besides itself: its own style sheets, scripts, images, fetches
// and beacons arrive; those of another site are never asked for, and what the site redirects
// there never reaches the page (the browser may ask for it before it tells the program).
void tst_WebViewSmoke::onlyTheSiteIsRequested()
{
    for (Site *site : { &m_site, &m_foreign }) {
        const QString base = site == &m_site ? QStringLiteral("/app/") : QStringLiteral("/");
        const QByteArray mark = site == &m_site ? "site" : "foreign";
        site->file(base + "style.css", "text/css",
            "#styled { color: " + QByteArray(site == &m_site ? "rgb(1, 2, 3)" : "rgb(9, 9, 9)")
                + "; }");
        site->file(base + "script.js", "application/javascript", "window." + mark + " = true;");
        site->file(base + "picture.png", "image/png", QByteArray(8, 'x'));
        site->file(base + "data", "text/plain", mark + " data");
        site->file(base + "beacon", "text/plain", QByteArray());
    }
    m_foreign.file("/bounced/script.js", "application/javascript", "window.foreign = true;");
    m_foreign.file("/bounced/picture.png", "image/png", QByteArray(8, 'x'));
    m_foreign.file("/bounced/data", "text/plain", "foreign data");
    for (const QString name : { "script.js", "picture.png", "data" })
        m_site.redirect("/app/bounce/" + name, m_foreign.origin() + "/bounced/" + name);
    m_site.page(QStringLiteral("/app/resources"),
        resolve(QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title></title>"
            "<link rel=\"stylesheet\" href=\"%SITE%style.css\">"
            "<link rel=\"stylesheet\" href=\"%FOREIGN%style.css\">"
            "<script src=\"%SITE%script.js\"></script>"
            "<script src=\"%FOREIGN%script.js\"></script>"
            "<script src=\"%SITE%bounce/script.js\"></script></head><body>"
            "<div id=\"styled\">styled</div>"
            "<img src=\"%SITE%picture.png\"><img src=\"%FOREIGN%picture.png\">"
            "<img src=\"%SITE%bounce/picture.png\">"
            "<script>"
            "function get(address) {"
            "  return fetch(address).then(function(reply) { return reply.text(); })"
            "    .catch(function() { return 'refused'; });"
            "}"
            "navigator.sendBeacon('%SITE%beacon', 'seen');"
            "navigator.sendBeacon('%FOREIGN%beacon', 'seen');"
            "window.addEventListener('load', function() {"
            "  Promise.all([get('%SITE%data'), get('%FOREIGN%data'), get('%SITE%bounce/data')])"
            "  .then(function(data) {"
            "    document.title = [window.site, window.foreign,"
            "      getComputedStyle(document.getElementById('styled')).color].concat(data)"
            "      .join('|');"
            "  });"
            "});"
            "</script></body></html>")));
    m_site.hits.clear();
    m_foreign.hits.clear();
    WebViewInQt view;
    view.resize(400, 300);
    view.show();
    view.loadRequest(resolve(QStringLiteral("%SITE%resources")));
    // Until the page names itself the view's title is its address.
    QTRY_VERIFY_WITH_TIMEOUT(view.view()->title().contains(QLatin1Char('|')), 60000);
    QVERIFY(waitForQuiet(
        [this] { return (m_site.hits + m_foreign.hits).join(QLatin1Char(' ')); }, 1000));
    QCOMPARE(view.view()->title(), QStringLiteral("true||rgb(1, 2, 3)|site data|refused|refused"));
    QStringList asked = m_site.hits;
    asked.sort();
    QCOMPARE(asked,
        QStringList({ "/app/beacon", "/app/bounce/data", "/app/bounce/picture.png",
            "/app/bounce/script.js", "/app/data", "/app/picture.png", "/app/resources",
            "/app/script.js", "/app/style.css" }));
    const QStringList bounced = m_foreign.hits.filter(QRegularExpression("^/bounced/"));
    QCOMPARE(m_foreign.hits, bounced);
}

void tst_WebViewSmoke::blankWindowsAreFreed_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("held"); // the blank windows held once the page is done
    QTest::addColumn<int>("dropped"); // those closed for newer ones, as the page's console says
    // The windows held are waited for until their lifetime is up: the same for one as for a
    // few, so once.
    QTest::addColumn<bool>("aged");

    QTest::newRow("a hundred blank windows")
        << "for (var i = 0; i < 100; ++i) window.open('about:blank');"
        << WebViewInQt::kMaxBlankWindows << 100 - WebViewInQt::kMaxBlankWindows << true;
    QTest::newRow("a blank window its page closes")
        << "var w = window.open(''); w.close();" << 0 << 0 << true;
    QTest::newRow("a blank window left blank") << "window.open('');" << 1 << 0 << false;
}

// The windows a page opens and leaves blank are given up: the oldest when the page holds a few,
// each when its page closes it, and every one after a while.
void tst_WebViewSmoke::blankWindowsAreFreed()
{
    QFETCH(QString, script);
    QFETCH(int, held);
    QFETCH(int, dropped);
    QFETCH(bool, aged);
    // What earlier pages wrote is summed up before this page starts.
    WebViewInQt::setConsoleSummaryPeriod(1000);
    ConsoleLines console;
    m_site.page(QStringLiteral("/app/blank"),
        page(m_foreign.origin() + QLatin1Char('/'),
            script + QStringLiteral("document.title = 'opened';")));
    WebViewInQt view;
    view.resize(400, 300);
    view.show();
    QElapsedTimer opening;
    opening.start();
    view.loadRequest(resolve(QStringLiteral("%SITE%blank")));
    QTRY_COMPARE_WITH_TIMEOUT(view.view()->title(), QStringLiteral("opened"), 60000);
    const auto windows
        = [&view] { return view.view()->page()->findChildren<QWebEnginePage *>().size(); };
    QVERIFY(waitForQuiet([&windows] { return QString::number(windows()); }, 1000));
    // A close the page asked for may still be on its way from a busy renderer after a second
    // of quiet.
    QTRY_VERIFY2_WITH_TIMEOUT(windows() <= held, qPrintable(QString::number(windows())), 60000);
    // Written out or summed up: a page that opens windows by the hundred does not fill the log.
    // A window older than its lifetime goes by age before a newer one pushes it out: a machine
    // that took that long to open them drops fewer for newer ones, and says so for each.
    if (opening.elapsed() - 1000 < WebViewInQt::kBlankWindowLifetimeMs) {
        QTRY_COMPARE_WITH_TIMEOUT(
            console.written(QtWarningMsg, QStringLiteral("warnings")), dropped, 60000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(
            console.written(QtWarningMsg, QStringLiteral("warnings")) > 0 || dropped == 0, 60000);
        QVERIFY(console.written(QtWarningMsg, QStringLiteral("warnings")) <= dropped);
    }
    QCOMPARE(
        console.lines
            .filter(QStringLiteral("keeps at most %1 windows").arg(WebViewInQt::kMaxBlankWindows))
            .size(),
        console.inFull(QtWarningMsg));
    if (aged) {
        QTRY_COMPARE_WITH_TIMEOUT(windows(), 0, WebViewInQt::kBlankWindowLifetimeMs + 60000);
    } else if (opening.elapsed() + 1000 < WebViewInQt::kBlankWindowLifetimeMs) {
        // Not yet of age: still held.
        QCOMPARE(windows(), held);
    }
}

// A page may write to its console without end: the log gets the first line of each level in a
// period, and the others summed up at its end, none lost from the count.
void tst_WebViewSmoke::consoleLinesAreSummedUp()
{
    WebViewInQt::setConsoleSummaryPeriod(1000);
    ConsoleLines console;
    m_site.page(QStringLiteral("/app/chatty"),
        page(m_foreign.origin() + QLatin1Char('/'),
            QStringLiteral("for (var i = 0; i < 300; ++i) console.warn('chatty ' + i);"
                           "for (var j = 0; j < 200; ++j) console.error('noisy ' + j);"
                           "document.title = 'spoken';")));
    WebViewInQt view;
    view.resize(400, 300);
    view.show();
    view.loadRequest(resolve(QStringLiteral("%SITE%chatty")));
    QTRY_COMPARE_WITH_TIMEOUT(view.view()->title(), QStringLiteral("spoken"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(console.written(QtWarningMsg, QStringLiteral("warnings")) >= 300
            && console.written(QtCriticalMsg, QStringLiteral("errors")) >= 200,
        60000);
    const int inFull
        = console.lines.filter(QRegularExpression(QStringLiteral("^(chatty|noisy) "))).size();
    QVERIFY2(inFull >= 2 && inFull < 20, qPrintable(QString::number(inFull)));
}

// A page's dialogs in a page whose own style sheet paints everything dark (as the advisor page
// does): the dialog keeps readable text on its own ground and is wide enough for its title, the
// page's address.
void tst_WebViewSmoke::pageDialogsAreReadableAndShowTheAddress()
{
    const QString path = QStringLiteral("/app/advisor/strategy-portfolio/weekly-report");
    m_site.page(path,
        page(m_foreign.origin() + QLatin1Char('/'),
            QStringLiteral("alert('请重新输入密码'); confirm('继续查看本周报告？');"
                           "prompt('您的名字？', 'x'); document.title = 'asked';")));
    struct Look
    {
        QString title;
        int width = 0;
        int titleWidth = 0;
        double contrast = 0;
        QStringList buttons;
    };
    QList<Look> looks;
    const QStringList texts { QStringLiteral("请重新输入密码"),
        QStringLiteral("继续查看本周报告？"), QStringLiteral("您的名字？") };
    QObject context;
    // Each dialog is looked at once it is on the screen, then closed.
    QTimer look;
    connect(&look, &QTimer::timeout, &context, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        Look seen;
        seen.title = dialog->windowTitle();
        seen.width = dialog->width();
        seen.titleWidth = dialog->fontMetrics().horizontalAdvance(seen.title);
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            seen.buttons.append(button->text());
        seen.buttons.sort();
        const QImage image = dialog->grab().toImage();
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (!texts.contains(label->text()))
                continue;
            const QRect area(label->mapTo(dialog, QPoint(0, 0)), label->size());
            double darkest = 1, lightest = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const double l = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
                    darkest = qMin(darkest, l);
                    lightest = qMax(lightest, l);
                }
            }
            seen.contrast = (lightest + 0.05) / (darkest + 0.05);
        }
        if (looks.isEmpty())
            image.save(
                QCoreApplication::applicationDirPath() + QStringLiteral("/webview-dialog.png"));
        looks.append(seen);
        dialog->reject();
    });
    look.start(50);

    QWidget window;
    auto *panel = new QWidget(&window);
    panel->setStyleSheet(QStringLiteral("background-color:#080B12;"));
    auto *view = new WebViewInQt(panel);
    window.resize(800, 600);
    panel->resize(800, 600);
    view->resize(800, 600);
    window.show();
    view->loadRequest(m_site.origin() + path);
    QTRY_COMPARE_WITH_TIMEOUT(view->view()->title(), QStringLiteral("asked"), 60000);
    QCOMPARE(looks.size(), 3);
    // The buttons speak Chinese as the program's own dialogs do.
    QCOMPARE(looks.at(0).buttons, QStringList { QStringLiteral("确定") });
    for (int i = 1; i < 3; ++i)
        QCOMPARE(
            looks.at(i).buttons, (QStringList { QStringLiteral("取消"), QStringLiteral("确定") }));
    for (const Look &seen : qAsConst(looks)) {
        QCOMPARE(seen.title, m_site.origin() + path);
        QVERIFY2(seen.contrast >= 4.5, qPrintable(QString::number(seen.contrast)));
        QVERIFY2(seen.width >= seen.titleWidth,
            qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(seen.titleWidth)));
    }
}

void tst_WebViewSmoke::contextMenuOffersWhatWorks_data()
{
    QTest::addColumn<QString>("target"); // what the user right-clicks
    // What the view's owner does with the windows the page asks for: opens them ("opens"),
    // only reads the securities their addresses name ("reads"), or nothing ("none").
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("a link") << "foreign"
                            << "opens" << QStringList { "在新窗口中打开链接", "复制链接地址" };
    // As in the sign-in window's authorisation page.
    QTest::newRow("a link, where no window opens") << "foreign"
                                                   << "none" << QStringList { "复制链接地址" };
    // As in the news window.
    QTest::newRow("a link, where windows are only read")
        << "foreign"
        << "reads" << QStringList { "复制链接地址" };
    // Its text selected, nothing to undo.
    QTest::newRow("a text field") << "field"
                                  << "opens" << QStringList { "剪切", "复制", "粘贴", "全选" };
    // The first page: nothing to go back or forward to.
    QTest::newRow("the page") << "empty"
                              << "opens" << QStringList { "重新加载" };
}

// The page's menu offers what works, in Chinese: nothing to save or download, nothing that
// could do nothing now, and a link's window only where one opens; the link's window opens as the
// user's click would open it.
void tst_WebViewSmoke::contextMenuOffersWhatWorks()
{
    QFETCH(QString, target);
    QFETCH(QString, windows);
    QFETCH(QStringList, entries);
    m_site.page(QStringLiteral("/app/menu"),
        page(m_foreign.origin() + QLatin1Char('/'),
            QStringLiteral("document.getElementById('field').select(); document.title = 'menu';"),
            QStringLiteral("<input id=\"field\" value=\"text\">"
                           "<div id=\"empty\" style=\"height:40px\">empty</div>")));
    m_foreign.hits.clear();
    DesktopBrowser desktop;
    QWidget owner;
    AdvisorWebHost host(&owner, QStringLiteral("WebViewSmokeMenu"));
    auto *view = new WebViewInQt(&owner);
    if (windows == QLatin1String("opens"))
        host.attach(view, false);
    else if (windows == QLatin1String("reads"))
        connect(view, &WebContent::signalCallbackFinish, &owner, [](const QString &) {});
    owner.resize(800, 600);
    view->resize(800, 600);
    owner.show();
    view->loadRequest(resolve(QStringLiteral("%SITE%menu")));
    QTRY_COMPARE_WITH_TIMEOUT(view->view()->title(), QStringLiteral("menu"), 60000);

    QWebEnginePage &shown = *view->view()->page();
    QTest::mouseClick(
        view->view()->focusProxy(), Qt::RightButton, {}, WebPageTesting::placeOf(shown, target));
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr, 60000);
    QStringList offered;
    for (const QAction *entry : menu->actions()) {
        if (!entry->isSeparator())
            offered.append(entry->text());
    }
    QCOMPARE(offered, entries);
    if (entries.first() == QStringLiteral("在新窗口中打开链接")) {
        menu->actions().first()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(desktop.opened,
            QList<QUrl> { QUrl(resolve(QStringLiteral("%FOREIGN%elsewhere"))) }, 60000);
    }
    menu->close();
    QVERIFY(m_foreign.hits.isEmpty());
}

void tst_WebViewSmoke::newsWindowShowsThePageToItsEdges_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark skin") << true;
    QTest::newRow("classic skin") << false;
}

// The window of a news or research item (1024 x 700) is its page to its edges in either skin:
// nothing of the program stands over the page or beside it, its foot included. A window manager
// draws its frame around the window, a resize handle under one that can be resized among it.
void tst_WebViewSmoke::newsWindowShowsThePageToItsEdges()
{
    QFETCH(bool, dark);
    CacheManager *cache = CacheManager::instance();
    QVERIFY(dark ? cache->setDeepStyle() : cache->setClassicStyle());
    const QColor ground(0x08, 0x0b, 0x12);
    m_site.page(QStringLiteral("/app/stockNews"),
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>news</title>"
                       "</head><body style=\"margin:0;background:%1\"></body></html>")
            .arg(ground.name()));
    QWidget page;
    page.resize(800, 260);
    auto *info = new InfoView(&page);
    page.show();
    QStandardItemModel items;
    auto *item = new QStandardItem;
    InfoData news;
    news.relateCode = QStringLiteral("0101600000");
    news.infoType = 1;
    news.pageNo = 1;
    news.infoCode = QStringLiteral("N60000010");
    item->setData(QVariant::fromValue(news), InfoData::Role);
    items.appendRow(item);
    info->itemClicked(items.index(0, 0));
    QDialog *window = info->infoDialog;
    QVERIFY(window);
    auto *view = window->findChild<WebViewInQt *>();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->view()->title(), QStringLiteral("news"), 60000);
    // Every pixel of the window, once the page's first frame is up, is the page's.
    QImage shown;
    const auto stray = [&shown, window, ground]() {
        shown = window->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixelColor(x, y) != ground ? 1 : 0;
        }
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(stray(), 0, 60000);
    QCOMPARE(shown.size(), window->size());
    QVERIFY(shown.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/news-window-%1.png")
              .arg(dark ? QStringLiteral("dark") : QStringLiteral("classic"))));
    QVERIFY(cache->setDeepStyle());
}

int main(int argc, char *argv[])
{
    WebViewInQt::prepareApplication();
    QApplication app(argc, argv);
    tst_WebViewSmoke test;
    return QTest::qExec(&test, argc, argv);
}
#include "webviewsmoke.moc"
