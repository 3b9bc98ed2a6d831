// The stock detail page against the local server in process: its frame and side panel, list
// switching, keys and pushes.

#include "common/testcase.h"
#include "quotepaneltesting.h"

#include "core/constants.h"
#include "core/optionalstockevent.h"
#include "core/uplimitevent.h"
#include "domain/pushmessage.h"
#include "model/rdquoteplatesortmodel.h"
#include "network/quotemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendtesting.h"
#include "ui/charts/trendview.h"
#include "ui/detail/quotepanel.h"
#include "widgets/customscrollarea.h"
#include "widgets/hoverbutton.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestocktable.h"

#include "fixtures/quotefixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "localserver/rest/restservice.h"
#include "localserver/wire/localserver.h"
#include "tars/basestream.h"
#include <QCheckBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

// Paints of a widget's viewport, by region.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion region;
};

// Holds the server's market at a China time of its day until the returned guard goes.
auto holdServerClockAt(BoxTesting::Server &server, const QTime &time)
{
    server.server->setFixedClock(
        LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(chinaSeconds(time), Qt::UTC)));
    return qScopeGuard([&server] { server.server->setFixedClock(server.clock()); });
}

} // namespace

class tst_QuotePanel : public Viroz::Test::TestCase, public PageTests
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startServer()); }
    void cleanupTestCase() { settleHubs(); }
    void init()
    {
        if (!startStep())
            return;
        QVERIFY(showPage());
    }
    void cleanup()
    {
        const auto step = endStep();
        dropPage();
    }

    void frame();
    void sidePanelShowsTheSecurity_data();
    void sidePanelShowsTheSecurity();
    void openedByCodeAloneNamesTheSecurity();
    void rowPause();
    void rowSwitchingByTab_data();
    void rowSwitchingByTab();
    void wheel_data();
    void wheel();
    void keys_data();
    void keys();
    void tickWindow();
    void watchListKeys();
    void indexNewsAskedOnce();
    void keyboardIndicator();
    void pushes_data();
    void pushes();
    void pushRepaintsOneRow();
    void subscriptionsAreThePagesOwn();
    void hiddenPageHoldsNoSubscription();
    void shownAgainAsksBeforeTakingPushes();
    void auctionTicksWhicheverReplyComesFirst_data();
    void auctionTicksWhicheverReplyComesFirst();
    void auctionSwitchedOnAsksForTheTicksSoFar();
    void afterTheMatchTheHeaderShowsItsPrice_data();
    void afterTheMatchTheHeaderShowsItsPrice();
    void sealedStockShowsItsTurnoverAtTheLimit();
    void snapshotsFromTheServerReachTheTable();
    void sidePanelEvents();
};

void tst_QuotePanel::frame()
{
    QCOMPARE(m_page->leftTable->geometry(), QRect(0, 0, 225, 800));
    QCOMPARE(m_page->topBar->geometry(), QRect(230, 0, 720, 25));
    QCOMPARE(m_page->trendView->geometry(), QRect(231, 30, 709, 740));
    QCOMPARE(m_page->klineView->geometry(), m_page->trendView->geometry());
    QCOMPARE(m_page->stockBaseView->geometry(), QRect(955, 0, 245, 800));
    QCOMPARE(m_page->infoView->geometry(), QRect(231, 775, 719, 25));
    QCOMPARE(m_page->rightButton->geometry(), QRect(693, 3, 26, 19));
    QCOMPARE(m_page->masterButton->geometry(), QRect(623, 3, 70, 20));
    QCOMPARE(m_page->tabScrollArea->geometry(), QRect(30, 0, 650, 25));
    QCOMPARE(m_page->tabButtons.size(), 12);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(m_page->tabButtons.at(i)->geometry(), QRect(4 + 49 * i, 3, 45, 19));
        QCOMPARE(m_page->tabButtons.at(i)->parentWidget(), m_page->tabContainer);
    }

    open(Stock);
    m_page->infoView->showBottomPanel();
    QCOMPARE(m_page->trendView->height(), 565);
    QCOMPARE(m_page->infoView->geometry(), QRect(231, 600, 719, 200));
    m_page->infoView->showBottomPanel();
    QCOMPARE(m_page->trendView->height(), 740);

    // The stock's K-line chart makes room for the price adjustment. The fixed tabs would end
    // under the strategy button there: they are fitted to their captions (or, in a font too wide
    // for that, the two buttons take a second row) and the last one stays clear of the button.
    click(QuotePanel::DayTab);
    QVERIFY(m_page->fuquanButton && m_page->fuquanButton->isVisible());
    QCOMPARE(m_page->fuquanButton->x(), 623);
    QCOMPARE(m_page->fuquanButton->size(), QSize(70, 19));
    QCOMPARE(m_page->masterButton->x(), 553);
    QCOMPARE(m_page->masterButton->size(), QSize(70, 20));
    QCOMPARE(m_page->masterButton->y(), m_page->fuquanButton->y());
    const QRect lastTab(
        m_page->yearButton->mapTo(m_page->topBar, QPoint()), m_page->yearButton->size());
    QVERIFY(!lastTab.intersects(m_page->masterButton->geometry()));
    QVERIFY(m_page->tabScrollArea->geometry().contains(lastTab));
    click(QuotePanel::TrendTab);
    QVERIFY(m_page->fuquanButton->isHidden());
    QCOMPARE(m_page->masterButton->x(), 623);

    // Collapsing keeps the hidden side's rectangle.
    m_page->leftButton->click();
    QVERIFY(m_page->leftTable->isHidden());
    QCOMPARE(m_page->leftTable->geometry(), QRect(0, 0, 225, 800));
    QCOMPARE(m_page->topBar->geometry(), QRect(0, 0, 950, 25));
    QCOMPARE(m_page->trendView->geometry(), QRect(1, 30, 939, 740));
    m_page->leftButton->click();
    QCOMPARE(m_page->topBar->geometry(), QRect(230, 0, 720, 25));
    m_page->rightButton->click();
    QVERIFY(m_page->stockBaseView->isHidden());
    QCOMPARE(m_page->topBar->geometry(), QRect(230, 0, 970, 25));
    QCOMPARE(m_page->trendView->geometry(), QRect(231, 30, 959, 740));
    QCOMPARE(m_page->infoView->width(), 969);

    // The strategy product's live badge takes its one-line form in the information panel's tab
    // bar, right of its tabs, where it covers no bar of the chart, on every layout; once dragged
    // it stays.
    m_page->rightButton->click();
    click(QuotePanel::MasterTab);
    HoverButton *live = m_page->masterPageButton;
    QVERIFY(live);
    const auto inTheTabBar = [&] {
        const QRect bar(m_page->infoView->tabBar->mapTo(m_page.get(), QPoint()),
            m_page->infoView->tabBar->size());
        const QRect fold(m_page->infoView->foldButton->mapTo(m_page.get(), QPoint()),
            m_page->infoView->foldButton->size());
        return live->isCompact() && bar.contains(live->geometry())
            && live->x() >= m_page->infoView->x() + m_page->infoView->tabsRight()
            && live->geometry().right() < fold.left()
            && !live->geometry().intersects(m_page->klineView->geometry());
    };
    QVERIFY(inTheTabBar());
    QVERIFY(!live->geometry().intersects(m_page->stockBaseView->geometry()));
    m_page->resize(1100, 700);
    QTRY_COMPARE(m_page->width(), 1100);
    QVERIFY(inTheTabBar());
    // Dragged by the user to (40, 40).
    const auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, live->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(live, &event);
    };
    const QPoint grip(10, 10);
    const QPoint target = grip + QPoint(40, 40) - live->pos();
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    send(QEvent::MouseMove, target, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, target, Qt::NoButton);
    QCOMPARE(live->pos(), QPoint(40, 40));
    m_page->resize(1210, 800);
    QTRY_COMPARE(m_page->width(), 1210);
    QCOMPARE(live->pos(), QPoint(40, 40));
}

void tst_QuotePanel::sidePanelShowsTheSecurity_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("stock") << int(Stock);
    QTest::newRow("index") << int(Index);
}

void tst_QuotePanel::sidePanelShowsTheSecurity()
{
    QFETCH(int, kind);
    const QString code = codeOf(Kind(kind));
    open(Kind(kind));
    StockBaseView *panel = m_page->stockBaseView;
    QCOMPARE(panel->parentWidget(), m_page.get());
    QCOMPARE(panel->geometry(), QRect(955, 0, 245, 800));
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->shownRow().dtSecCode, code);
    QCOMPARE(panel->kind(), m_page->secCodeModel.type);
    QVERIFY(
        panel->styleSheet().startsWith(QStringLiteral("Viroz--StockBaseView{border-radius:5px;")));
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->currentQuote().sDtSecCode == code && panel->currentQuote().fNow > 0, 60000);
    if (kind == Stock) {
        QTRY_VERIFY_WITH_TIMEOUT(!panel->tickList().isEmpty(), 60000);
        QCOMPARE(panel->stockTexts().stockName, stock(0).name);
        QVERIFY(panel->pankouButton()->isVisibleTo(panel));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(panel->pankouPane()->isVisibleTo(panel), 60000);
        QVERIFY(panel->pankouButton()->isHidden());
    }
    m_fixture.tcp.waitForQuiet();

    // Drawn where the page puts it, over the page's own ground: the name and figures at the
    // top, and for a stock the latest trades at the foot.
    const QImage image
        = m_page->grab(panel->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = QColor(CacheManager::instance()->backgroundColor).rgb();
    const auto inked = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 10; x < image.width() - 10; ++x)
                n += image.pixel(x, y) != ground ? 1 : 0;
        }
        return n;
    };
    QVERIFY2(inked(5, 70) > 200, qPrintable(QString::number(inked(5, 70))));
    if (kind == Stock)
        QVERIFY2(inked(580, 780) > 200, qPrintable(QString::number(inked(580, 780))));
    // Nothing of the page covers it.
    const QImage own = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = QRect(QPoint(), panel->size()).adjusted(6, 6, -6, -6);
    QCOMPARE(image.copy(inner), own.copy(inner));

    // Leaving the page stops the panes' refresh, and so does folding the panel; coming back
    // starts it again.
    if (kind == Index) {
        QVERIFY(panel->refreshTimerActive());
        m_page->hide();
        QVERIFY(!panel->refreshTimerActive());
        m_page->show();
        QVERIFY(panel->refreshTimerActive());
        panel->hide();
        QVERIFY(!panel->refreshTimerActive());
        panel->show();
        QVERIFY(panel->refreshTimerActive());
    }
}

// Opened with a code alone, as a discover page's row opens it: the charts' titles name the
// security once its snapshot comes.
void tst_QuotePanel::openedByCodeAloneNamesTheSecurity()
{
    RDQuoteSortDescModel row;
    row.dtSecCode = stock(0).code;
    m_page->getData(row.dtSecCode, QString());
    m_page->setStockBaseData(row);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->stockBaseView->currentQuote().fNow > 0, 60000);
    QCOMPARE(TrendViewTesting(m_page->trendView).stockName(), stock(0).name);
    QCOMPARE(m_page->klineView->stockName, stock(0).name);
}

void tst_QuotePanel::rowPause()
{
    const QStringList codes
        = { stock(0).code, stock(1).code, stock(2).code, stock(3).code, stock(4).code };
    open(Stock, codes, 2);
    QCOMPARE(m_page->leftTable->currentIndex().row(), 2);
    m_fixture.tcp.waitForQuiet(400);
    const int quotes = requests(QStringLiteral("getQuote"));
    QCOMPARE(m_page->currentCode, codes.at(2));

    // Three moves within the pause load only the last row, once.
    m_page->leftTable->selectRow(3);
    m_page->leftTable->selectRow(4);
    m_page->leftTable->selectRow(1);
    QVERIFY(m_page->requestTimer && m_page->requestTimer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(m_page->currentCode, codes.at(1), 60000);
    // The page's own snapshot requests name one code; the subscription's name the whole list and
    // may come late on a loaded machine.
    const auto asksFor = [&](const QString &code) {
        int n = 0;
        for (const QByteArray &request :
            m_fixture.tcp.requests(QStringLiteral("getQuote")).mid(quotes))
            n += request.contains(code.toLatin1()) && !request.contains(codes.at(0).toLatin1());
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(asksFor(codes.at(1)) > 0, 60000);
    m_fixture.tcp.waitForQuiet(500);
    QCOMPARE(asksFor(codes.at(1)), 1);
    QCOMPARE(asksFor(codes.at(3)), 0);
    QCOMPARE(asksFor(codes.at(4)), 0);
    QCOMPARE(SubscribeManager::instance()->codesOf(m_page.get()), codes);
}

void tst_QuotePanel::rowSwitchingByTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("chips");

    QTest::newRow("intraday") << 0 << "getTrend" << false;
    QTest::newRow("60 minutes") << 6 << "getKLine" << true;
    QTest::newRow("Marvok") << int(QuotePanel::MasterTab) << "getKLine" << true;
}

void tst_QuotePanel::rowSwitchingByTab()
{
    QFETCH(int, tab);
    QFETCH(QString, asked);
    QFETCH(bool, chips);

    const QStringList codes = { stock(0).code, stock(1).code };
    open(Stock, codes, 0);
    if (tab != 0)
        click(tab);
    m_fixture.tcp.waitForQuiet();
    const int before = requests(asked);
    m_page->leftTable->selectRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->currentCode, codes.at(1), 60000);
    QVERIFY(m_fixture.tcp.waitForCount(asked, before + 1));
    QCOMPARE(m_page->stockBaseView->choumaButton()->isVisibleTo(m_page->stockBaseView), chips);
    QCOMPARE(m_page->stockBaseView->shownRow().dtSecCode, codes.at(1));
    // The K-line chart's title names the new security.
    QCOMPARE(m_page->klineView->stockName, stock(1).name);
    QCOMPARE(m_page->klineView->candleView->stockName, stock(1).name);
    if (tab == 6) {
        // A bar request of the set-up may still arrive late on a loaded machine; the switch's
        // own request, for the new row, comes last.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.tcp.requests(QStringLiteral("getKLine"))
                                     .last()
                                     .contains(codes.at(1).toLatin1()),
            60000);
    }
}

void tst_QuotePanel::wheel_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");

    QTest::newRow("first row, up") << 0 << 120 << 0 << 0;
    QTest::newRow("middle, up") << 2 << 120 << 0 << 1;
    QTest::newRow("middle, down") << 2 << -120 << 0 << 3;
    QTest::newRow("last row, down") << 4 << -120 << 0 << 4;
    QTest::newRow("none, down") << -1 << -120 << 0 << 0;
    QTest::newRow("control held") << 2 << -120 << int(Qt::ControlModifier) << 2;
}

void tst_QuotePanel::wheel()
{
    QFETCH(int, selected);
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(int, row);

    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < 5; ++i)
        rows.append(rowOf(stock(i)));
    m_page->setStockListData(rows, 0);
    if (selected < 0)
        m_page->leftTable->selectionModel()->clear();
    else
        m_page->leftTable->selectRow(selected);
    CacheManager::instance()->keyModifiers = modifiers;
    QWheelEvent event(QPointF(50, 50), QPointF(m_page->trendView->mapToGlobal(QPoint(50, 50))),
        QPoint(), QPoint(0, delta), Qt::NoButton, Qt::KeyboardModifiers(modifiers),
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_page->trendView, &event);
    CacheManager::instance()->keyModifiers = 0;
    QCOMPARE(m_page->leftTable->currentIndex().row(), row);
}

void tst_QuotePanel::keys_data()
{
    QTest::addColumn<int>("startTab");
    QTest::addColumn<int>("mode"); // analysis mode entered first, -1 for none
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("tabs"); // the tab after each key

    QTest::newRow("F5 from 30 minutes, then back to day")
        << 5 << -1 << QList<int> { Qt::Key_F5, Qt::Key_F5 } << QList<int> { 0, 1 };
    QTest::newRow("F5 from Olvaro and back")
        << 1 << 1 << QList<int> { Qt::Key_F5, Qt::Key_F5 } << QList<int> { 0, 11 };
    QTest::newRow("F8 from the year to Marvok to intraday")
        << 10 << -1 << QList<int> { Qt::Key_F8, Qt::Key_F8 } << QList<int> { 11, 0 };
    QTest::newRow("Return toggles once")
        << 0 << -1 << QList<int> { Qt::Key_Return } << QList<int> { 1 };
    QTest::newRow("Enter toggles once")
        << 1 << -1 << QList<int> { Qt::Key_Enter } << QList<int> { 0 };
}

void tst_QuotePanel::keys()
{
    QFETCH(int, startTab);
    QFETCH(int, mode);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, tabs);

    open(Stock);
    if (startTab != 0)
        click(startTab);
    if (mode >= 0)
        m_page->clickMasterRecevied(mode);
    // The chart has the focus, as after a click on it.
    QWidget *chart = m_page->klineView->isVisible() ? static_cast<QWidget *>(m_page->klineView)
                                                    : m_page->trendView;
    chart->setFocus();
    for (int i = 0; i < keys.size(); ++i) {
        QKeyEvent event(QEvent::KeyPress, keys.at(i), Qt::NoModifier);
        m_page->keyPressed(&event);
        QCOMPARE(m_page->tabIndex, tabs.at(i));
    }
    if (mode == 1)
        QCOMPARE(m_page->klineView->getCurrentInducatorMode(), 2);

    // Return in the focused chart itself toggles once too.
    const int before = m_page->tabIndex;
    QWidget *focused = m_page->klineView->isVisible() ? static_cast<QWidget *>(m_page->klineView)
                                                      : m_page->trendView;
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(m_page->tabIndex == 0, before != 0);
}

void tst_QuotePanel::tickWindow()
{
    QStringList opened; // the code of each tick window's snapshot
    QList<float> closes; // and the previous close it was opened with
    connect(m_page->stockBaseView, &StockBaseView::tickviewShow, m_page.get(),
        [&](const SecQuote &quote, float preClose) {
            opened.append(quote.sDtSecCode);
            closes.append(preClose);
        });
    open(Stock);
    // F1 before the snapshot opens nothing; the snapshot opens the window once.
    m_page->keyboardReceived(QStringLiteral("Key_F1"));
    QCOMPARE(opened.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 60000);
    QCOMPARE(opened.at(0), stock(0).code);
    QCOMPARE(closes.at(0), rowOf(stock(0)).preClose);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    m_page->keyPressed(&f1);
    QCOMPARE(opened.size(), 2);
    m_page->keyboardReceived(QStringLiteral("key_f1"));
    QCOMPARE(opened.size(), 2);

    // Another security waits for its own snapshot.
    m_fixture.tcp.waitForQuiet();
    const RDQuoteSortDescModel next = rowOf(stock(1));
    m_page->getData(next.dtSecCode, next.name);
    m_page->setStockBaseData(next);
    m_page->keyboardReceived(QStringLiteral("Key_F1"));
    QCOMPARE(opened.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 3, 60000);
    QCOMPARE(opened.at(2), stock(1).code);
}

void tst_QuotePanel::watchListKeys()
{
    open(Stock);
    const QString code = stock(0).code;
    CacheManager *cache = CacheManager::instance();
    QVERIFY(!cache->isStockIn(code));
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    m_page->keyPressed(&insert);
    QVERIFY(m_page->stockBaseView->inWatchList());
    QTRY_VERIFY_WITH_TIMEOUT(cache->isStockIn(code), 60000);
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    m_page->keyPressed(&remove);
    QVERIFY(!m_page->stockBaseView->inWatchList());
    QTRY_VERIFY_WITH_TIMEOUT(!cache->isStockIn(code), 60000);
}

void tst_QuotePanel::indexNewsAskedOnce()
{
    open(Stock);
    m_page->infoView->showBottomPanel();
    m_fixture.rest.server->service().clearReceived();
    open(Index);
    const auto asked = [this] {
        int n = 0;
        for (const RestExchange &exchange : m_fixture.rest.server->service().received()) {
            n += exchange.path.startsWith(QLatin1String("/info-news/info/qryNews"))
                    && exchange.body.contains(SH_INDEX_000001.toLatin1())
                ? 1
                : 0;
        }
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked() >= 1, 60000);
    // A second request is not to come, nor one that a late reply would ask for: both sides of
    // the server must fall quiet.
    m_fixture.tcp.waitForQuiet();
    RestTesting::waitForQuiet(*m_fixture.rest.server);
    QCOMPARE(asked(), 1);
}

void tst_QuotePanel::keyboardIndicator()
{
    open(Stock);
    SecCodeModel kline(QStringLiteral("MACD"), 100, QString(), QString(), 4, QString(), 8);
    m_page->setIndexFromKeyBoard(kline);
    QCOMPARE(m_page->tabIndex, int(QuotePanel::DayTab));
    SecCodeModel intraday(QStringLiteral("KDJFS"), 100, QString(), QString(), 7, QString(), 4);
    m_page->setIndexFromKeyBoard(intraday);
    QCOMPARE(m_page->tabIndex, int(QuotePanel::TrendTab));
}

void tst_QuotePanel::pushes_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<float>("change");
    QTest::addColumn<QString>("flash"); // empty: no flash
    QTest::addColumn<bool>("updated");

    QTest::newRow("10:00, up 0.02") << QTime(10, 0) << 0.02f << "#31191d" << true;
    QTest::newRow("10:00, down 0.02") << QTime(10, 0) << -0.02f << "#122a1e" << true;
    QTest::newRow("10:00, up 0.005: no flash") << QTime(10, 0) << 0.005f << "" << true;
    QTest::newRow("09:30 is inside") << QTime(9, 30) << 0.02f << "#31191d" << true;
    QTest::newRow("15:31 leaves the table") << QTime(15, 31) << 0.02f << "" << false;
    QTest::newRow("09:29, the opening match") << QTime(9, 29) << 0.02f << "#31191d" << true;
    // The call auction's indicative match, as the side panel shows it, without a flash.
    QTest::newRow("09:20, the call auction") << QTime(9, 20) << 0.02f << "" << true;
    QTest::newRow("09:14 leaves the table") << QTime(9, 14) << 0.02f << "" << false;
}

void tst_QuotePanel::pushes()
{
    QFETCH(QTime, time);
    QFETCH(float, change);
    QFETCH(QString, flash);
    QFETCH(bool, updated);

    const QStringList codes = { stock(0).code, stock(1).code };
    open(Stock, codes, 0);
    auto *model = qobject_cast<RDQuotePlateSortModel *>(m_page->leftTable->model());
    QVERIFY(model);
    // The side panel shows the snapshot first: a later reply would undo the push.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->stockBaseView->currentQuote().fNow > 0, 60000);
    m_fixture.tcp.waitForQuiet();
    const float was = model->rows.at(0).now;

    SecQuote quote;
    quote.sDtSecCode = codes.at(0);
    quote.sSecName = stock(0).name;
    quote.fPreClose = model->rows.at(0).preClose;
    quote.fNow = was + change;
    quote.iTime = int(chinaSeconds(time));
    m_page->quotePushed(quote);

    bool flashing = false;
    const QColor colour = model->flushIndex(model->index(0, 2), &flashing);
    QCOMPARE(flashing, !flash.isEmpty());
    if (flashing)
        QCOMPARE(colour.name(), flash);
    QCOMPARE(qFuzzyCompare(model->rows.at(0).now, was + change), updated);
    // The side panel follows the shown security whatever the hour.
    QCOMPARE(m_page->stockBaseView->currentQuote().fNow, quote.fNow);

    // Another listed code changes its row only.
    SecQuote other = quote;
    other.sDtSecCode = codes.at(1);
    other.iTime = int(chinaSeconds(QTime(10, 0)));
    other.fNow = model->rows.at(1).now + 0.5f;
    m_page->quotePushed(other);
    QVERIFY(qFuzzyCompare(model->rows.at(1).now, other.fNow));
    QCOMPARE(m_page->stockBaseView->currentQuote().sDtSecCode, codes.at(0));
    QCOMPARE(m_page->stockBaseView->currentQuote().fNow, quote.fNow);
}

void tst_QuotePanel::pushRepaintsOneRow()
{
    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < 10; ++i)
        rows.append(rowOf(stock(i)));
    m_page->setStockListData(rows, 0);
    QWidget *viewport = m_page->leftTable->viewport();
    // The list's own snapshot reply repaints every row: it must be in and painted before the
    // log starts, however late it comes on a loaded machine.
    m_fixture.tcp.waitForQuiet();
    PaintLog log(viewport);
    SecQuote quote;
    quote.sDtSecCode = rows.at(3).dtSecCode;
    quote.fPreClose = rows.at(3).preClose;
    quote.fNow = rows.at(3).now + 0.002f;
    quote.iTime = int(chinaSeconds(QTime(10, 0)));
    m_page->quotePushed(quote);
    QTRY_VERIFY_WITH_TIMEOUT(!log.region.isEmpty(), 60000);
    const QRect row
        = m_page->leftTable->visualRect(m_page->leftTable->model()->index(3, 0))
              .united(m_page->leftTable->visualRect(m_page->leftTable->model()->index(3, 2)));
    QVERIFY2(row.contains(log.region.boundingRect()),
        qPrintable(QStringLiteral("repainted %1")
                       .arg(QString::number(log.region.boundingRect().height()))));
}

void tst_QuotePanel::subscriptionsAreThePagesOwn()
{
    const QStringList codes = { stock(0).code, stock(1).code, stock(2).code };
    open(Stock, codes, 0);
    QVERIFY(QTest::qWaitFor([] { return SubscribeManager::instance()->isConnected(); }, 60000));
    const QStringList held = SubscribeManager::instance()->codesOf(m_page.get());
    QCOMPARE(held, codes);
    QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(codes.at(2)));

    // A security from outside the list is held as well.
    const RDQuoteSortDescModel outside = rowOf(stock(7));
    m_page->getData(outside.dtSecCode, outside.name);
    m_page->setStockBaseData(outside);
    QCOMPARE(SubscribeManager::instance()->codesOf(m_page.get()),
        codes + QStringList { outside.dtSecCode });
    m_page.reset();
    QVERIFY(!SubscribeManager::instance()->subscribedCodes().contains(outside.dtSecCode));
}

void tst_QuotePanel::hiddenPageHoldsNoSubscription()
{
    const auto named
        = [this](bool cancelled) { return m_fixture.tcp.subscriptionCodes(cancelled); };
    const QStringList codes = { stock(10).code, stock(11).code };
    open(Stock, codes, 1);
    QVERIFY(QTest::qWaitFor([] { return SubscribeManager::instance()->isConnected(); }, 60000));
    QTRY_VERIFY_WITH_TIMEOUT(named(false).contains(codes.at(0)), 60000);

    // Left, the page gives its codes up, once the page shown in its place has taken its own.
    m_page->hide();
    QTRY_COMPARE_WITH_TIMEOUT(
        SubscribeManager::instance()->codesOf(m_page.get()), QStringList(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(named(true).contains(codes.at(0)), 60000);
    QVERIFY(!SubscribeManager::instance()->subscribedCodes().contains(codes.at(1)));

    // Shown again, it takes them up again.
    m_page->show();
    QTRY_COMPARE_WITH_TIMEOUT(SubscribeManager::instance()->codesOf(m_page.get()), codes, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(named(false).count(codes.at(0)), 2, 60000);

    // Shown for another security, as the main window opens one: only the new one is subscribed,
    // not the one left first.
    m_page->hide();
    QTRY_COMPARE_WITH_TIMEOUT(named(true).count(codes.at(0)), 2, 60000);
    m_page->show();
    open(Stock, { stock(12).code }, 0);
    QTRY_VERIFY_WITH_TIMEOUT(named(false).contains(stock(12).code), 60000);
    QCoreApplication::processEvents();
    m_fixture.tcp.waitForQuiet();
    QCOMPARE(named(false).count(codes.at(0)), 2);
    QCOMPARE(SubscribeManager::instance()->codesOf(m_page.get()), QStringList { stock(12).code });
}

void tst_QuotePanel::shownAgainAsksBeforeTakingPushes()
{
    BoxTesting::Server &server = m_fixture.tcp;
    open(Stock);
    TrendViewTesting trend(m_page->trendView);
    QTRY_VERIFY_WITH_TIMEOUT(!trend.trendList().isEmpty(), 60000);
    server.waitForQuiet();
    const QList<TrendDescModel> minutes = trend.trendList();
    const int minutesAsked = requests(QStringLiteral("getTrend"));
    const int snapshotsAsked = requests(QStringLiteral("getQuote"));

    // Covered a while (by the tick window, say), then shown again as it was: its minutes and
    // snapshot come again, late enough here to push in between.
    m_page->hide();
    server.server->setReplyDelay(1500);
    m_page->show();
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), minutesAsked + 1));
    QVERIFY(server.waitForCount(QStringLiteral("getQuote"), snapshotsAsked + 1));
    // Pushed before the minutes are in, a later price is not drawn over the missed minutes.
    SecQuote quote;
    quote.sDtSecCode = codeOf(Stock);
    quote.sSecName = stock(0).name;
    quote.fPreClose = m_page->stockBaseView->shownRow().preClose;
    quote.fNow = minutes.last().price + 0.2f;
    quote.lVolumn = minutes.last().totalVolume + 100;
    quote.lCurVolumn = 100;
    quote.iTime = int(chinaSeconds(QTime(13, 20)));
    m_page->quotePushed(quote);
    QCOMPARE(trend.trendList().size(), minutes.size());
    server.server->setReplyDelay(0);
    QTRY_COMPARE_WITH_TIMEOUT(requests(QStringLiteral("getTrend")), minutesAsked + 1, 60000);
    // The minutes in, pushes that bring volume are taken again.
    QTRY_VERIFY_WITH_TIMEOUT(
        (quote.lVolumn += 100, quote.lCurVolumn = 100, m_page->quotePushed(quote),
            trend.trendList().size() > minutes.size()),
        60000);
}

void tst_QuotePanel::auctionTicksWhicheverReplyComesFirst_data()
{
    QTest::addColumn<QTime>("time"); // invalid: the fixture's own clock
    QTest::newRow("09:24:50, the call auction") << QTime(9, 24, 50);
    QTest::newRow("the session") << QTime();
}

// The chart asks for the minutes and the call auction's ticks together: the ticks stay on the
// chart when their reply overtakes the minutes'.
void tst_QuotePanel::auctionTicksWhicheverReplyComesFirst()
{
    QFETCH(QTime, time);
    BoxTesting::Server &server = m_fixture.tcp;
    if (time.isValid()) {
        server.server->setFixedClock(
            LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(chinaSeconds(time), Qt::UTC)));
    }
    const auto restore = qScopeGuard([&server] { server.server->setFixedClock(server.clock()); });
    open(Stock);
    m_page->trendView->setAutionTickStatus(true);
    TrendViewTesting trend(m_page->trendView);
    QTRY_VERIFY_WITH_TIMEOUT(trend.trendTickCount() > 0, 60000);
    server.waitForQuiet();
    const QList<TrendDescModel> shown = trend.trendList();
    const int ticks = trend.trendTickCount();
    QVERIFY(shown.size() >= ticks);

    // Asked again, the ticks first: one connection answers in order, so the ticks' reply comes
    // before the minutes', as when it overtakes them.
    // Replies in the order the page takes them, on its thread.
    QObject receiver;
    QStringList replies;
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, &receiver,
        [&replies](ulong, const QString &function) { replies.append(function); });
    m_page->getAutionTick(codeOf(Stock));
    m_page->getTrendData(codeOf(Stock));
    QTRY_VERIFY_WITH_TIMEOUT(replies.contains(QStringLiteral("getTrend")), 60000);
    const int ticksAt = replies.indexOf(QStringLiteral("getCallAutionTick"));
    QVERIFY(ticksAt >= 0 && ticksAt < replies.indexOf(QStringLiteral("getTrend")));
    // The page's own slot, connected before, has taken the minutes' reply too.

    // The same chart as when the minutes came first: the ticks, then the minutes.
    QCOMPARE(trend.trendTickCount(), ticks);
    QCOMPARE(trend.trendList().size(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(trend.trendList().at(i).time, shown.at(i).time);
        QCOMPARE(trend.trendList().at(i).price, shown.at(i).price);
    }
}

// Opened during the call auction with the area off, the chart holds only the ticks pushed
// since: switched on, it asks for the auction so far, which replaces them.
void tst_QuotePanel::auctionSwitchedOnAsksForTheTicksSoFar()
{
    BoxTesting::Server &server = m_fixture.tcp;
    const auto restore = holdServerClockAt(server, QTime(9, 20, 0));
    m_page->trendView->setAutionTickStatus(false);
    open(Stock);
    server.waitForQuiet();
    TrendViewTesting trend(m_page->trendView);

    SecQuote quote;
    quote.sDtSecCode = codeOf(Stock);
    quote.sSecName = stock(0).name;
    quote.fPreClose = m_page->stockBaseView->shownRow().preClose;
    quote.fNow = quote.fPreClose;
    quote.lVolumn = 1000;
    quote.iTime = int(chinaSeconds(QTime(9, 20, 0)));
    m_page->quotePushed(quote);
    // Pushed ticks only (the server's own pushes may have come too): none before 09:20.
    QVERIFY(trend.trendTickCount() >= 1);
    QVERIFY(trend.trendList().first().time >= 92000);

    const int asked = requests(QStringLiteral("getCallAutionTick"));
    m_page->trendView->setAutionTickStatus(true);
    QVERIFY(server.waitForCount(QStringLiteral("getCallAutionTick"), asked + 1));
    QTRY_VERIFY_WITH_TIMEOUT(trend.trendList().first().time < 91700, 60000);
    // The auction from 09:15 on, each tick once and in time order.
    const QList<TrendDescModel> ticks = trend.trendList().mid(0, trend.trendTickCount());
    for (int i = 1; i < ticks.size(); ++i)
        QVERIFY2(ticks.at(i).time > ticks.at(i - 1).time, qPrintable(QString::number(i)));

    // Held whole, switching the area off and on again asks nothing more.
    server.waitForQuiet();
    m_page->trendView->setAutionTickStatus(false);
    m_page->trendView->setAutionTickStatus(true);
    QCoreApplication::processEvents();
    server.waitForQuiet();
    QCOMPARE(requests(QStringLiteral("getCallAutionTick")), asked + 1);
}

void tst_QuotePanel::afterTheMatchTheHeaderShowsItsPrice_data()
{
    QTest::addColumn<bool>("auction");
    QTest::newRow("auction area off") << false;
    QTest::newRow("auction area on") << true;
}

// Opened just after the opening match, the chart's header gives the match's price, as the side
// panel's snapshot does, whether the auction's ticks are shown or not.
void tst_QuotePanel::afterTheMatchTheHeaderShowsItsPrice()
{
    QFETCH(bool, auction);
    BoxTesting::Server &server = m_fixture.tcp;
    const auto restore = holdServerClockAt(server, QTime(9, 25, 7));
    m_page->trendView->setAutionTickStatus(auction);
    open(Stock);
    TrendViewTesting trend(m_page->trendView);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->stockBaseView->currentQuote().fNow > 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!trend.trendList().isEmpty(), 60000);
    server.waitForQuiet();
    QCoreApplication::processEvents();

    const float match = m_page->stockBaseView->currentQuote().fNow;
    QCOMPARE(m_page->stockBaseView->currentQuote().fOpen, match);
    QCOMPARE(trend.trendList().last().price, match);
    if (auction) {
        QCOMPARE(trend.trendTickCount(), 41);
        QCOMPARE(trend.trendList().at(40).time, 92500);
        QCOMPARE(trend.trendList().at(40).price, match);
    }
    QCOMPARE(trend.nowPrice(), match);
    QCOMPARE(trend.averagePrice(), match);
}

void tst_QuotePanel::sealedStockShowsItsTurnoverAtTheLimit()
{
    const Fixtures::MarketClock clock = BoxTesting::Server::clock();
    const Fixtures::Security *sealed = nullptr;
    for (const Fixtures::Security *candidate : Fixtures::sidePanelSealedStocks(clock.date)) {
        if (Fixtures::sidePanelSealPoint(*candidate, clock.date) < clock.minutesElapsed - 5) {
            sealed = candidate;
            break;
        }
    }
    QVERIFY2(sealed, "the market seals no stock by 11:30");
    UplimitEvent highlight;
    highlight.settingType = 3;
    highlight.enabled = true;
    QCoreApplication::sendEvent(m_page->stockBaseView, &highlight);
    QVERIFY(m_page->stockBaseView->limitHighlight());
    // Opened in the morning before it climbs to its limit: nothing to show at the limit yet.
    Fixtures::MarketClock before = clock;
    before.minutesElapsed = Fixtures::sidePanelSealPoint(*sealed, clock.date) - 3;
    BoxTesting::Server &server = m_fixture.tcp;
    server.server->setFixedClock(before);
    const auto restore = qScopeGuard([&server] { server.server->setFixedClock(server.clock()); });
    open(Stock, { sealed->code }, 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->stockBaseView->currentQuote().fNow > 0, 60000);
    const SecQuote &shown = m_page->stockBaseView->currentQuote();
    QVERIFY(shown.fNow < shown.fLimitUp);
    server.waitForQuiet();
    QVERIFY(m_page->stockBaseView->limitBoardTurnover().isEmpty());
    // Sealed during the session, as the pushes tell: its turnover at the limit comes.
    server.server->setFixedClock(clock);
    m_page->quotePushed(Fixtures::secQuote(*sealed, clock));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->stockBaseView->limitBoardTurnover().isEmpty(), 60000);
    const StockPaneTexts &texts = m_page->stockBaseView->stockTexts();
    QVERIFY(texts.sealedUp);
    QCOMPARE(texts.sealUp[4].text, m_page->stockBaseView->limitBoardTurnover());
}

void tst_QuotePanel::snapshotsFromTheServerReachTheTable()
{
    // A new subscription brings the codes' snapshots to the page, at the clock's 11:30.
    QList<RDQuoteSortDescModel> rows = rowsOf({ stock(5).code, stock(6).code });
    for (RDQuoteSortDescModel &row : rows) {
        row.now = 0;
        row.caculate();
    }
    m_page->setStockListData(rows, 0);
    m_page->getData(rows.at(0).dtSecCode, rows.at(0).name);
    m_page->setStockBaseData(rows.at(0));
    auto *model = qobject_cast<RDQuotePlateSortModel *>(m_page->leftTable->model());
    QTRY_VERIFY_WITH_TIMEOUT(model->rows.at(0).now > 0 && model->rows.at(1).now > 0, 60000);
    const SecQuote &shown = m_page->stockBaseView->currentQuote();
    QTRY_VERIFY_WITH_TIMEOUT(shown.sDtSecCode == rows.at(0).dtSecCode && shown.fNow > 0, 60000);
}

void tst_QuotePanel::sidePanelEvents()
{
    open(Stock);
    int seen = 0;
    // The side panel hears its own events as well.
    struct Counter : QObject
    {
        int *seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Type(Event::UplimitChanged))
                ++*seen;
            return false;
        }
    } counter;
    counter.seen = &seen;
    // After the page's filter: the filter installed last runs first.
    m_page->stockBaseView->removeEventFilter(m_page.get());
    m_page->stockBaseView->installEventFilter(&counter);
    m_page->stockBaseView->installEventFilter(m_page.get());

    UplimitEvent list;
    list.settingType = 2;
    list.enabled = true;
    QCoreApplication::sendEvent(m_page->stockBaseView, &list);
    QVERIFY(!m_page->klineView->candleView->showUplimit);

    UplimitEvent panel;
    panel.settingType = 3;
    panel.enabled = true;
    QCoreApplication::sendEvent(m_page->stockBaseView, &panel);
    QVERIFY(m_page->klineView->candleView->showUplimit);
    QVERIFY(m_page->stockBaseView->limitCheckBox()->isChecked());
    panel.enabled = false;
    QCoreApplication::sendEvent(m_page->stockBaseView, &panel);
    QVERIFY(!m_page->klineView->candleView->showUplimit);
    QVERIFY(!m_page->stockBaseView->limitCheckBox()->isChecked());
    QCOMPARE(seen, 3);

    // A change of the watch list made elsewhere (the chart's menu, another device) reaches the
    // side panel through the page: its add-or-remove button says what the list now holds.
    CacheManager *cache = CacheManager::instance();
    const QString code = m_page->stockBaseView->shownRow().dtSecCode;
    const bool held = cache->isStockIn(code);
    QCOMPARE(m_page->stockBaseView->inWatchList(), held);
    auto *change = new OptionalStockEvent(
        held ? OptionalStockEvent::DeleteStock : OptionalStockEvent::AddStock);
    change->secCode = code;
    QVERIFY(cache->operateSelfStock(change));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->stockBaseView->inWatchList(), !held, 60000);
    auto *back = new OptionalStockEvent(
        held ? OptionalStockEvent::AddStock : OptionalStockEvent::DeleteStock);
    back->secCode = code;
    QVERIFY(cache->operateSelfStock(back));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->stockBaseView->inWatchList(), held, 60000);
}

QTEST_MAIN(tst_QuotePanel)
#include "tst_quotepanel.moc"
