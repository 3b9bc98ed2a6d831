// The embedded browser end to end: a page calls the bridge through prompt(), follows a beacon
// link and opens a window of its own. Runs on a real (virtual) display; see run-under-xvfb.sh.

#include "app/webbridge.h"
#include "app/webviewinqt.h"
#include "cache/account.h"
#include "domain/accountticket.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using namespace Viroz;

namespace {

const QUrl kBase(QStringLiteral("https://web.viroz.test/app/"));

QString page(const QString &script)
{
    return QStringLiteral("<html><body><a id='l' href='beacon://stock?id=0005000001'>x</a>"
                          "<script>%1</script></body></html>")
        .arg(script);
}

} // namespace

class tst_WebViewSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bridgeFromARealPage();
    void pageOutsideTheBaseGetsNoAccount();
    void foreignFrameInATrustedPageGetsNoAccount();

private:
    QTemporaryDir m_home;
    Account m_account;
    AccountTicket m_ticket;
};

void tst_WebViewSmoke::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    m_account.iAccountId = 10001;
    m_account.sUserNumber = QStringLiteral("10001");
    m_account.sAccessToken = QStringLiteral("tok\"en");
    m_ticket.sTicket = QStringLiteral("ticket");
}

void tst_WebViewSmoke::bridgeFromARealPage()
{
    WebViewInQt view;
    view.bridge()->setWebBaseUrl(kBase);
    view.bridge()->setAccount(&m_account, &m_ticket);
    view.resize(400, 300);
    view.show();
    QSignalSpy stock(&view, &WebViewInQt::signalStockCode);
    QSignalSpy refresh(&view, &WebViewInQt::signalRefreshToken);
    QSignalSpy loaded(&view, &WebViewInQt::signalLoadFinished);
    QSignalSpy title(view.view(), &QWebEngineView::titleChanged);

    view.view()->setHtml(
        page(
            QStringLiteral("document.title = prompt('getAccountInfo', '');"
                           "prompt('selectStock', '{\"code\":\"0105600000\"}');"
                           "prompt('refreshToken', '{\"callbackId\":\"cb1\"}');"
                           "var unknown = prompt('noSuchCall', '');"
                           "setTimeout(function(){ document.getElementById('l').click(); }, 50);")),
        kBase);
    QVERIFY(loaded.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(stock.count() >= 2, 30000);
    QCOMPARE(stock.at(0).at(0).toString(), QStringLiteral("0105600000"));
    QCOMPARE(stock.at(1).at(0).toString(), QStringLiteral("0005000001"));
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(refresh.at(0).at(0).toString(), QStringLiteral("cb1"));
    QTRY_VERIFY_WITH_TIMEOUT(view.view()->title().startsWith(QLatin1Char('{')), 30000);
    const QJsonObject info = QJsonDocument::fromJson(view.view()->title().toUtf8())
                                 .object()
                                 .value(QStringLiteral("stAccountInfo"))
                                 .toObject();
    QCOMPARE(info.value(QStringLiteral("sAccessToken")).toString(), QStringLiteral("tok\"en"));
    // The beacon link did not navigate away.
    QCOMPARE(view.view()->url(), kBase);
    QVERIFY(
        view.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/webview.png")));
}

void tst_WebViewSmoke::pageOutsideTheBaseGetsNoAccount()
{
    WebViewInQt view;
    view.bridge()->setWebBaseUrl(kBase);
    view.bridge()->setAccount(&m_account, &m_ticket);
    view.show();
    QSignalSpy loaded(&view, &WebViewInQt::signalLoadFinished);
    QSignalSpy windows(&view, &WebViewInQt::signalCallbackFinish);
    view.view()->setHtml(
        page(QStringLiteral("document.title = 'got:' + prompt('getAccountInfo', '');"
                            "window.open('https://web.viroz.test/app/news/1');")),
        QUrl(QStringLiteral("https://other.viroz.test/app/")));
    QVERIFY(loaded.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(view.view()->title().startsWith(QStringLiteral("got:")), 30000);
    QCOMPARE(view.view()->title(), QStringLiteral("got:"));
    QTRY_COMPARE_WITH_TIMEOUT(windows.count(), 1, 30000);
    QCOMPARE(windows.at(0).at(0).toString(), QStringLiteral("https://web.viroz.test/app/news/1"));
}

void tst_WebViewSmoke::foreignFrameInATrustedPageGetsNoAccount()
{
    WebViewInQt view;
    view.bridge()->setWebBaseUrl(kBase);
    view.bridge()->setAccount(&m_account, &m_ticket);
    view.show();
    const QString frame = QStringLiteral(
        "<script>parent.postMessage('frame:' + prompt('getAccountInfo', ''), '*');<\\/script>");
    view.view()->setHtml(
        page(QStringLiteral("window.addEventListener('message', function(e) {"
                            " document.title = e.data; });"
                            "var f = document.createElement('iframe');"
                            "f.src = 'data:text/html,' + encodeURIComponent(\"%1\");"
                            "document.body.appendChild(f);")
                 .arg(frame)),
        kBase);
    QTRY_VERIFY_WITH_TIMEOUT(view.view()->title().startsWith(QStringLiteral("frame:")), 30000);
    QCOMPARE(view.view()->title(), QStringLiteral("frame:"));
}

int main(int argc, char *argv[])
{
    WebViewInQt::prepareApplication();
    QApplication app(argc, argv);
    tst_WebViewSmoke test;
    return QTest::qExec(&test, argc, argv);
}
#include "webviewsmoke.moc"
