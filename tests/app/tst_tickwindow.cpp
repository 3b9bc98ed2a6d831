// The main window's tick-by-tick window: opened over the current page with the security and its
// previous close, fed with pushed quotes while it is shown, typing into the code search, and
// leaving back to the page it was opened from.

#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "domain/accountticket.h"
#include "fixtures/quotefixtures.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "model/tickdescadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/sidepanel/tickview.h"
#include "widgets/inputcontrol.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace Viroz;

class tst_TickWindow : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensOverThePageAndLeavesBack();

private:
    SessionTesting::Fixture m_server;
    std::unique_ptr<MainWindow> m_window;
};

void tst_TickWindow::initTestCase()
{
    QVERIFY(m_server.start());
}

void tst_TickWindow::init()
{
    if (!startStep())
        return;

    Fixtures::MarketClock clock;
    clock.minutesElapsed = 120;
    m_server.tcp.setFixedClock(clock);
    SignInResult result;
    result.login.accountName = QStringLiteral("13800000001");
    result.account = new Account;
    result.account->iAccountId = 10001;
    result.account->sUserNumber = QStringLiteral("10001");
    result.ticket = m_server.newTicket(result.account->iAccountId);
    result.accessToken = QStringLiteral("token");
    SessionStart::begin(result);
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isConnected()
            && QuoteManager::instance()->isConnected()
            && SubscribeManager::instance()->isConnected(),
        60000);
    MainWindow::Platform platform;
    platform.device = std::make_shared<FixedDevice>();
    platform.question = [](QWidget *, const QString &, const QStringList &) { return -1; };
    platform.leave = [](int) {};
    m_window = std::make_unique<MainWindow>(platform);
    m_window->resize(1280, 800);
    m_window->show();
}

void tst_TickWindow::cleanup()
{
    const auto step = endStep();

    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
}

void tst_TickWindow::opensOverThePageAndLeavesBack()
{
    MainWindow &w = *m_window;
    QWidget *before = w.pageStack()->currentWidget();
    const Fixtures::Security &stock = *Fixtures::market().stocks().first();
    const SecQuote quote = Fixtures::secQuote(stock, m_server.tcp.clock());
    w.showTickView(quote, quote.fPrevClose);
    TickView *view = w.tickView();
    QVERIFY(view);
    QCOMPARE(w.pageStack()->currentWidget(), view);
    QCOMPARE(view->geometry(), w.pageStack()->rect());
    QTRY_VERIFY_WITH_TIMEOUT(view->shownPage() == 0 && !view->trades().isEmpty(), 60000);
    QCOMPARE(SubscribeManager::instance()->codesOf(view), QStringList { stock.code });

    // The next minute's pushes reach the shown window as its trades: the rows the trades reply
    // gives them once the window asks again, each with its own time, price, volume and side.
    const int held = view->trades().size();
    Fixtures::MarketClock next = m_server.tcp.clock();
    next.minutesElapsed += 1;
    TickReq all;
    all.sDtSecCode = stock.code;
    all.iCount = 100000;
    const TickRsp reply = Fixtures::tickReply(all, next);
    const int added
        = reply.vTickDesc.size() - Fixtures::tickReply(all, m_server.tcp.clock()).vTickDesc.size();
    QVERIFY(added > 1);
    // Pushes start with the first move after the server has taken the subscription.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.tcp.subscribedCodes().contains(stock.code), 60000);
    m_server.tcp.setFixedClock(next);
    QTRY_COMPARE_WITH_TIMEOUT(view->trades().size(), held + added, 60000);
    TickDescAdapter adapter;
    for (int k = 0; k < added; ++k) {
        const TickDescModel row = view->trades().at(k);
        const TickDescModel expected = adapter.getTickDescModel(reply.vTickDesc.at(k));
        QCOMPARE(row.timeText, expected.timeText);
        QCOMPARE(row.price, expected.price);
        QCOMPARE(row.volume, expected.volume);
        QCOMPARE(row.sellSide, expected.sellSide);
    }

    // A letter typed in the window goes to the code search.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
    QCoreApplication::sendEvent(view, &key);
    QCOMPARE(w.searchBox()->text(), QStringLiteral("6"));
    w.searchBox()->clear();

    // Leaving: back to the page it was opened from; the subscription and the trades go.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &escape);
    QCOMPARE(w.pageStack()->currentWidget(), before);
    QCOMPARE(w.pageStack()->indexOf(view), -1);
    QVERIFY(SubscribeManager::instance()->codesOf(view).isEmpty());
    QVERIFY(view->trades().isEmpty());

    // Opened again for another security: the same window, from page 0 with a new snapshot.
    const Fixtures::Security &other = *Fixtures::market().stocks().at(1);
    w.showTickView(Fixtures::secQuote(other, next), 10.0f);
    QCOMPARE(w.tickView(), view);
    QTRY_VERIFY_WITH_TIMEOUT(view->shownPage() == 0 && !view->trades().isEmpty(), 60000);
    QCOMPARE(SubscribeManager::instance()->codesOf(view), QStringList { other.code });
    w.closeTickView();
    QCOMPARE(w.pageStack()->currentWidget(), before);
}

QTEST_MAIN(tst_TickWindow)
#include "tst_tickwindow.moc"
