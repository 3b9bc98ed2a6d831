// WeChat and QQ sign-in in the real embedded browser against the local server's stand-in
// authorisation pages: "同意" on the page under the web base signs in; the same hand-over from a
// page outside it does nothing. Runs on a real (virtual) display; see run-under-xvfb.sh.

#include "app/authorizationviewinqt.h"
#include "app/webviewinqt.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/desktopbrowser.h"
#include "common/testcase.h"
#include "common/webpagetesting.h"
#include "core/deploymentsettings.h"
#include "localserver/rest/restservice.h"
#include "login/logindialog.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "login/thirdpartylogindialog.h"
#include "network/msgcentermanager.h"
#include "network/quotemanager.h"
#include "network/resttesting.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <optional>

using namespace Viroz;

namespace {

// Shows the sign-in dialog with the browser its third-party services open.
void showWithBrowser(LoginDialog &dialog)
{
    dialog.setAuthorizationViewFactory(
        [](QWidget *parent) { return new AuthorizationViewInQt(parent); });
    dialog.show();
}

// Opens the service's dialog and waits for its page; the browser of the dialog, or null.
AuthorizationViewInQt *openService(LoginDialog &dialog, QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    if (!dialog.thirdPartyDialog())
        return nullptr;
    auto *view = qobject_cast<AuthorizationViewInQt *>(dialog.thirdPartyDialog()->view());
    if (!view)
        return nullptr;
    QSignalSpy loaded(view->webView(), &WebViewInQt::signalLoadFinished);
    if (!loaded.wait(60000))
        return nullptr;
    return view;
}

// Runs script in the page and gives its result.
QVariant run(AuthorizationViewInQt *view, const QString &script)
{
    // The answer may come after a time-out, when this frame has gone.
    const auto result = std::make_shared<std::optional<QVariant>>();
    view->webView()->view()->page()->runJavaScript(
        script, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([&result] { return result->has_value(); }, 60000))
        return QVariant();
    return **result;
}

// The window as the screen shows it, once the page in it has been drawn (its dark ground
// replaces the browser's first white).
QImage shownOnScreen(QWidget *window)
{
    QImage shown;
    const auto drawn = [&] {
        shown = window->screen()->grabWindow(window->winId()).toImage();
        return !shown.isNull() && qGray(shown.pixel(shown.width() / 2, shown.height() - 20)) < 128;
    };
    if (!QTest::qWaitFor(drawn, 60000))
        return QImage();
    return shown;
}

} // namespace

class tst_ThirdPartySignIn : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void handOverFromAPageOutsideTheWebBaseIsIgnored();
    void aPageThatLoadsTakesTheFailureBack();
    void agreeingOnTheStandInPageSignsIn_data();
    void agreeingOnTheStandInPageSignsIn();

private:
    SessionTesting::Fixture m_server;
};

void tst_ThirdPartySignIn::initTestCase()
{
    QVERIFY(m_server.start());
    DeploymentSettings::setSettingsFile(m_server.writeSettings());
    QVERIFY(WebPageTesting::startBrowser(QUrl(QStringLiteral("data:text/html,<p>start</p>"))));
}

void tst_ThirdPartySignIn::cleanupTestCase()
{
    DeploymentSettings::setSettingsFile(QString());
    m_server.stop();
}

void tst_ThirdPartySignIn::cleanup()
{
    const auto step = endStep();

    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(SessionTesting::noneConnected(), 60000);
}

void tst_ThirdPartySignIn::handOverFromAPageOutsideTheWebBaseIsIgnored()
{
    LoginDialog dialog;
    showWithBrowser(dialog);
    AuthorizationViewInQt *view = openService(dialog, dialog.weChatButton());
    QVERIFY(view);
    // A real authorisation, handed over by a page of another host of the same server.
    const QJsonObject authorized = RestTesting::postJson(QStringLiteral("http://")
            + m_server.httpHost() + QStringLiteral("/stand-in/third-party/authorize"),
        { QStringLiteral("phoneNum"), RestService::demoPhone(), QStringLiteral("password"),
            RestService::demoPassword() })
                                       .value(QStringLiteral("data"))
                                       .toObject();
    const QJsonObject result { { QStringLiteral("success"), true }, { QStringLiteral("code"), 0 },
        { QStringLiteral("data"),
            QJsonObject { { QStringLiteral("accessToken"), authorized.value("access_token") },
                { QStringLiteral("openId"), authorized.value("open_id") } } } };
    const QString page
        = QStringLiteral("<html><body><script>"
                         "prompt('thirdLogin', '%1'); document.title = 'handed';"
                         "</script></body></html>")
              .arg(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    // The view loads nothing from outside the web base: the page is refused before its script
    // can run, and the load ends without it.
    QSignalSpy loaded(view->webView()->view(), &QWebEngineView::loadFinished);
    view->webView()->view()->setHtml(page,
        QUrl(QStringLiteral("http://localhost:%1/thirdLogin/wechat")
                 .arg(m_server.http->ports().value(0))));
    QVERIFY(loaded.wait(60000));
    QCoreApplication::processEvents();
    QVERIFY(view->webView()->view()->title() != QStringLiteral("handed"));
    QVERIFY(finished.isEmpty());
    QVERIFY(!dialog.isBusy());
    QVERIFY(dialog.thirdPartyDialog() && dialog.thirdPartyDialog()->isVisible());
    for (const RestExchange &exchange : m_server.http->service().received())
        QVERIFY(!exchange.body.contains("grant_type=third_party"));
}

// The authorisation page fails to load (the site is down): the dialog says so, and the page's
// place shows the program's own words, not the engine's error page in English. A load of it that
// works afterwards, as the user's reload, takes both back.
void tst_ThirdPartySignIn::aPageThatLoadsTakesTheFailureBack()
{
    const QList<quint16> ports = m_server.http->ports();
    m_server.http->stop();
    auto restart = qScopeGuard([&] {
        if (!m_server.http->isRunning())
            m_server.http->start(ports);
    });
    LoginDialog dialog;
    showWithBrowser(dialog);
    AuthorizationViewInQt *view = openService(dialog, dialog.weChatButton());
    QVERIFY(view);
    const QLabel *status = dialog.thirdPartyDialog()->statusLabel();
    QTRY_COMPARE_WITH_TIMEOUT(
        status->text(), QStringLiteral("授权页面加载失败，请关闭后重试"), 60000);
    WebViewInQt *web = view->webView();
    QLabel *notice = web->failureNotice();
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), WebViewInQt::failureText());
    QCOMPARE(notice->geometry(), web->rect());
    // What the screen shows there is the program's words alone: the engine's page lies under
    // them, where the user's reload still finds the address.
    const QImage words = notice->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return WebPageTesting::onScreen(web).convertToFormat(QImage::Format_RGB32) == words;
        },
        60000));
    QVERIFY(WebPageTesting::onScreen(dialog.thirdPartyDialog())
                .save(QCoreApplication::applicationDirPath() + "/thirdparty-failed.png"));

    QVERIFY(m_server.http->start(ports));
    QSignalSpy loaded(view, &AuthorizationView::loaded);
    web->view()->triggerPageAction(QWebEnginePage::Reload);
    QVERIFY(loaded.wait(60000));
    QCOMPARE(status->text(), QStringLiteral("请在下方页面中完成授权"));
    QVERIFY(!notice->isVisible());
}

void tst_ThirdPartySignIn::agreeingOnTheStandInPageSignsIn_data()
{
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("clicking 同意") << false;
    // As on any sign-in form, Return in the password field agrees.
    QTest::newRow("Return in the password field") << true;
}

void tst_ThirdPartySignIn::agreeingOnTheStandInPageSignsIn()
{
    QFETCH(bool, byReturn);
    const QString pictures = QCoreApplication::applicationDirPath();
    LoginDialog dialog;
    showWithBrowser(dialog);

    // The QQ page, looked at and left.
    AuthorizationViewInQt *qq = openService(dialog, dialog.qqButton());
    QVERIFY(qq);
    QCOMPARE(qq->currentPage().path(), QStringLiteral("/thirdLogin/qq"));
    QTRY_COMPARE_WITH_TIMEOUT(qq->webView()->view()->title(), QStringLiteral("QQ授权登录"), 60000);
    QVERIFY(shownOnScreen(dialog.thirdPartyDialog())
                .save(pictures + QStringLiteral("/thirdparty-qq.png")));
    if (!byReturn) {
        // The service's terms, on its own site, open in the desktop browser; the page stays
        // and works.
        DesktopBrowser desktop;
        QSignalSpy ended(qq->webView(), &WebViewInQt::signalLoadFinished);
        QWebEngineView *browser = qq->webView()->view();
        QVERIFY(WebPageTesting::clickAt(
            *browser, WebPageTesting::placeOf(*browser->page(), QStringLiteral("terms"))));
        QTRY_COMPARE_WITH_TIMEOUT(desktop.opened,
            QList<QUrl> { QUrl(QStringLiteral("https://www.example.com/qq/terms")) }, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 60000);
        QCOMPARE(dialog.thirdPartyDialog()->statusLabel()->text(),
            QStringLiteral("请在下方页面中完成授权"));
        QCOMPARE(qq->currentPage().path(), QStringLiteral("/thirdLogin/qq"));
    }
    dialog.thirdPartyDialog()->reject();

    AuthorizationViewInQt *view = openService(dialog, dialog.weChatButton());
    QVERIFY(view);
    QCOMPARE(view->currentPage().adjusted(QUrl::RemoveFragment),
        QUrl(CacheManager::instance()->webBaseUrl + QStringLiteral("thirdLogin/wechat")));
    QCOMPARE(run(view,
                 QStringLiteral("document.getElementById('phone').value = '%1';"
                                "document.getElementById('password').value = '%2'; 'filled'")
                     .arg(RestService::demoPhone(), RestService::demoPassword()))
                 .toString(),
        QStringLiteral("filled"));
    QVERIFY(shownOnScreen(dialog.thirdPartyDialog())
                .save(pictures + QStringLiteral("/thirdparty-wechat.png")));

    QSignalSpy finished(&dialog, &LoginDialog::signInFinished);
    if (byReturn) {
        QWebEngineView *browser = view->webView()->view();
        browser->setFocus();
        QCOMPARE(run(view,
                     QStringLiteral("document.getElementById('password').focus();"
                                    "document.activeElement.id")),
            QVariant(QStringLiteral("password")));
        QVERIFY(browser->focusProxy());
        QTest::keyClick(browser->focusProxy(), Qt::Key_Return);
    } else {
        run(view, QStringLiteral("document.getElementById('agree').click(); 'clicked'"));
    }
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(CacheManager::instance()->account->iAccountId, RestService::demoAccountId());
    const QUrlQuery grant(QString::fromUtf8(
        m_server.http->service().lastReceived(QStringLiteral("/auth/oauth/token")).body));
    QCOMPARE(grant.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("third_party"));
    QCOMPARE(grant.queryItemValue(QStringLiteral("login_type")), QStringLiteral("1"));
    QCOMPARE(grant.queryItemValue(QStringLiteral("open_id")), RestService::demoOpenId());
    QCOMPARE(grant.queryItemValue(QStringLiteral("app_key")), QStringLiteral("wx-viroz-stand-in"));
    // The page passed on this device with the password, so that the server counts this device's
    // attempts apart from anybody else's.
    const QJsonObject authorized = QJsonDocument::fromJson(
        m_server.http->service()
            .lastReceived(QStringLiteral("/stand-in/third-party/authorize"))
            .body)
                                       .object();
    QCOMPARE(authorized.value(QStringLiteral("GUID")).toString(),
        QString::fromLatin1(SourceManager::instance()->getGUID().toHex()));
}

int main(int argc, char *argv[])
{
    WebViewInQt::prepareApplication();
    QApplication app(argc, argv);
    tst_ThirdPartySignIn test;
    return QTest::qExec(&test, argc, argv);
}

#include "thirdpartysignin.moc"
