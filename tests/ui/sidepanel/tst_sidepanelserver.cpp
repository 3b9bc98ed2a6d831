// The side panel against the local server at 11:30 of its trading day: a stock, a sealed stock,
// a fund, a bond, an index with both panes and a plate, opened by a host that stands in for the
// stock detail page; the replies each pane claims; pictures of every screen.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "domain/capitalflow.h"
#include "domain/earneffect.h"
#include "domain/marketbreadth.h"
#include "domain/quotesort.h"
#include "fixtures/quotefixtures.h"
#include "localserver/wire/localserver.h"
#include "model/klineadapter.h"
#include "model/tickdescadapter.h"
#include "sidepaneltesting.h"
#include "ui/charts/trendtestowner.h"
#include "ui/sidepanel/changestatview.h"
#include "ui/sidepanel/earneffectview.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/platechangestatview.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplemodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistview.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Viroz;
using namespace Viroz::SidePanelTesting;

namespace {

const QString kIndex = QStringLiteral("0105000001");

int rowsOf(SimpleStockListView *table)
{
    return table && table->model() ? table->model()->rowCount() : 0;
}

void setLimitHighlight(bool on)
{
    e_UserSettings setting;
    setting.settingType = QuoteUplimitSetting;
    setting.paramValue = on ? QStringLiteral("1") : QStringLiteral("0");
    CacheManager::instance()->userSettingsCache[QuoteUplimitSetting] = setting;
}

// The K-line bars of a stock up to the clock's day, for the chip pane.
QVector<KlineDescModel> dayBars(const QString &code, const Fixtures::MarketClock &clock)
{
    KLineReq request;
    request.sDtSecCode = code;
    request.eKLineType = 4;
    request.iCount = 120;
    const KLineRsp reply = Fixtures::klineReply(request, clock);
    QVector<KlineDescModel> bars;
    for (const KLineDesc &bar : reply.vKLineDesc)
        bars.append(KlineAdapter().getKlineModel(bar));
    return bars;
}

} // namespace

class tst_SidePanelServer : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void stockTradesAndPushes();
    void oneTickRequestInFlight();
    void tradesAskedOnlyWhereShown_data();
    void tradesAskedOnlyWhereShown();
    void tradeListScrollsAndOpensTheTickWindow();
    void sealedStock();
    void sealedStockAfterTheClose_data();
    void sealedStockAfterTheClose();
    void fundAndBond();
    void indexPanes();
    void indexListsStandWhole_data();
    void indexListsStandWhole();
    void indexPanesBeforeTheTrades_data();
    void indexPanesBeforeTheTrades();
    void plate();
    void paneReplyDispatch();
    void chipPane();
    void stockInBothSkins();

private:
    Servers m_servers;
};

void tst_SidePanelServer::initTestCase()
{
    QVERIFY(m_servers.start());
    CacheManager::instance()->setDeepStyle();
}

void tst_SidePanelServer::cleanupTestCase()
{
    QuoteManager::instance()->release();
    SourceManager::instance()->release();
    SubscribeManager::instance()->release();
}

void tst_SidePanelServer::init()
{
    if (!startStep())
        return;

    m_servers.tcp.server->setReplyDelay(0);
    m_servers.tcp.server->setFixedClock(BoxTesting::Server::clock());
    setLimitHighlight(true);
    CacheManager::instance()->setDeepStyle();
}

void tst_SidePanelServer::stockTradesAndPushes()
{
    const QString code = BoxTesting::stockCode(0);
    Host host;
    const int ticksBefore = m_servers.tcp.count(QStringLiteral("getTick"));
    const int subscriptions = m_servers.tcp.count(QStringLiteral("doSubscrible"));
    QVERIFY(host.open(code, m_servers.clock()));
    QTRY_COMPARE_WITH_TIMEOUT(host.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    const TickReq sent
        = decodeRequest<TickReq>(m_servers.tcp.requests(QStringLiteral("getTick")).last());
    QCOMPARE(sent.sDtSecCode, code);
    QCOMPARE(sent.iStart, 0);
    QCOMPARE(sent.iCount, 50);
    QVERIFY(m_servers.tcp.count(QStringLiteral("getTick")) > ticksBefore);
    // Newest first: the last trade is the snapshot's price.
    const QList<TickDesc> &ticks = host.panel.tickList();
    QVERIFY(ticks.first().iTime >= ticks.last().iTime);
    QCOMPARE(ticks.first().fPrice, host.panel.currentQuote().fNow);
    QVERIFY(host.panel.stockTexts().valid);
    QCOMPARE(host.panel.stockTexts().buy.size(), 5);
    QVERIFY(!host.panel.stockTexts().sealedUp);
    // Not at a limit: no price ladder, no limit-up data.
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getPriceTick")), 0);

    // A minute later the server pushes the minute's trades, the last one with the new quote's
    // day volume; the panel takes them and asks for trades. The server pushes changes from the
    // quote it had when the subscription came in: the subscription must be in before the clock
    // moves.
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("doSubscrible"), subscriptions + 1));
    const int asked = m_servers.tcp.count(QStringLiteral("getTick"));
    Fixtures::MarketClock later = BoxTesting::Server::clock();
    later.minutesElapsed += 1;
    const SecQuote moved = Fixtures::realtimeQuote(code, later);
    m_servers.tcp.server->setFixedClock(later);
    QTRY_VERIFY_WITH_TIMEOUT(host.panel.currentQuote().lVolumn == moved.lVolumn
            && host.panel.currentQuote().fNow == moved.fNow,
        BoxTesting::Server::TIMEOUT);
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getTick"), asked + 1));
    QCOMPARE(host.panel.tickScrollOffset(), 0);
    saveScreen(&host.panel, QStringLiteral("stock-dark"));
}

void tst_SidePanelServer::oneTickRequestInFlight()
{
    const QString code = BoxTesting::stockCode(1);
    Host host;
    host.followPushes = false;
    QVERIFY(host.open(code, m_servers.clock()));
    QTRY_COMPARE_WITH_TIMEOUT(host.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    m_servers.tcp.waitForQuiet();
    const int before = m_servers.tcp.count(QStringLiteral("getTick"));
    // Ten pushes while the answer to the first takes its time: one request on the way, and one
    // more once it is answered, for the trades the later pushes brought.
    m_servers.tcp.server->setReplyDelay(400);
    const SecQuote quote = host.panel.currentQuote();
    for (int i = 0; i < 10; ++i)
        host.panel.quotePushed(quote);
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getTick"), before + 2));
    m_servers.tcp.waitForQuiet(1000);
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getTick")), before + 2);
}

void tst_SidePanelServer::tradesAskedOnlyWhereShown_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("chips");
    QTest::newRow("plate, its members shown") << Fixtures::market().plates().first()->code << false;
    QTest::newRow("stock, its chips shown") << BoxTesting::stockCode(5) << true;
}

// A plate's members and a stock's chips leave the trade list unseen: pushes ask for no trades
// then, and the order book, once it is back, asks for what they brought.
void tst_SidePanelServer::tradesAskedOnlyWhereShown()
{
    QFETCH(QString, code);
    QFETCH(bool, chips);
    const QString getTick = QStringLiteral("getTick");
    const QString getQuote = QStringLiteral("getQuote");
    Host host;
    host.followPushes = false;
    const int before = m_servers.tcp.count(getTick);
    QVERIFY(host.open(code, m_servers.clock()));
    StockBaseView &panel = host.panel;
    // Opening a security asks for its trades once, whatever its kind; with their answer in, a
    // push would ask again at once.
    QVERIFY(m_servers.tcp.waitForCount(getTick, before + 1));
    QTRY_VERIFY_WITH_TIMEOUT(!panel.tickList().isEmpty(), BoxTesting::Server::TIMEOUT);
    if (chips) {
        panel.setChoumaViewVisible(true);
        panel.choumaButton()->click();
        QCOMPARE(panel.tickType(), int(StockBaseTickChouma));
    }
    const int asked = m_servers.tcp.count(getTick);
    const SecQuote quote = panel.currentQuote();
    QCOMPARE(quote.sDtSecCode, code);
    for (int i = 0; i < 5; ++i)
        panel.quotePushed(quote);
    // A snapshot asked after the pushes reaches the server behind any trade request they sent:
    // both go over the quote connection, in order.
    const int snapshots = m_servers.tcp.count(getQuote);
    QuoteReq request;
    request.vSecCode = { code };
    QuoteManager::instance()->sendQuote(request, ulong(makeRandomViewId()));
    QVERIFY(m_servers.tcp.waitForCount(getQuote, snapshots + 1));
    QCOMPARE(m_servers.tcp.count(getTick), asked);
    if (!chips)
        return;
    panel.pankouButton()->click();
    QVERIFY(m_servers.tcp.waitForCount(getTick, asked + 1));
    const TickReq sent = decodeRequest<TickReq>(m_servers.tcp.requests(getTick).last());
    QCOMPARE(sent.sDtSecCode, code);
}

void tst_SidePanelServer::tradeListScrollsAndOpensTheTickWindow()
{
    // 8 rows of trades under the quote grid.
    Host host(QSize(250, 783));
    QCOMPARE(host.panel.visibleTickRows(), 8);
    QVERIFY(host.open(BoxTesting::stockCode(4), m_servers.clock()));
    QTRY_COMPARE_WITH_TIMEOUT(host.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    const QList<TickDesc> &ticks = host.panel.tickList();

    const auto timesOnBaselines = [&] {
        RecordingPaintDevice device(host.panel.size());
        {
            QPainter painter(&device);
            host.panel.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        QMap<double, QString> times;
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            if (op.point.x() == 10.5 && op.point.y() > 556 && op.text.count(QLatin1Char(':')) == 2)
                times.insert(op.point.y(), op.text);
        }
        return times;
    };
    // Newest trade in the bottom row: rows 0 to 7 show trades 7 down to 0.
    QMap<double, QString> times = timesOnBaselines();
    QCOMPARE(times.size(), 8);
    for (int v = 0; v < 8; ++v)
        QCOMPARE(times.value(576 + 25 * v + 0.5), TickDescAdapter::timeText(ticks.at(7 - v).iTime));

    const auto wheel = [&](int y, int delta) {
        QWheelEvent event(QPointF(40, y), QPointF(host.panel.mapToGlobal(QPoint(40, y))), QPoint(),
            QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host.panel, &event);
    };
    wheel(600, 120);
    QCOMPARE(host.panel.tickScrollOffset(), 3);
    times = timesOnBaselines();
    for (int v = 0; v < 8; ++v)
        QCOMPARE(
            times.value(576 + 25 * v + 0.5), TickDescAdapter::timeText(ticks.at(10 - v).iTime));
    // Over the grid or in the bottom 25 px the wheel moves nothing here.
    wheel(558, 120);
    wheel(770, 120);
    QCOMPARE(host.panel.tickScrollOffset(), 3);
    for (int i = 0; i < 20; ++i)
        wheel(600, 120);
    QCOMPARE(host.panel.tickScrollOffset(), 42);
    wheel(600, -120);
    QCOMPARE(host.panel.tickScrollOffset(), 39);

    // A double click over a trade opens the tick window with the previous close.
    QList<float> opened;
    connect(&host.panel, &StockBaseView::tickviewShow, this,
        [&](const SecQuote &, float preClose) { opened << preClose; });
    QHoverEvent over(QEvent::HoverMove, QPointF(40, 600), QPointF(40, 600));
    QApplication::sendEvent(&host.panel, &over);
    QCOMPARE(host.panel.tickHoverRow(), 1);
    QTest::mouseDClick(&host.panel, Qt::LeftButton, Qt::NoModifier, QPoint(40, 600));
    QCOMPARE(opened, QList<float> { host.panel.shownRow().preClose });
    QHoverEvent above(QEvent::HoverMove, QPointF(40, 500), QPointF(40, 500));
    QApplication::sendEvent(&host.panel, &above);
    QTest::mouseDClick(&host.panel, Qt::LeftButton, Qt::NoModifier, QPoint(40, 500));
    QCOMPARE(opened.size(), 1);
}

void tst_SidePanelServer::sealedStock()
{
    const Fixtures::Security *stock = SidePanelTesting::sealedStock(m_servers.clock());
    QVERIFY2(stock, "the market seals no stock by 11:30");
    const QString ladder = QStringLiteral("getPriceTick");
    const int ladders = m_servers.tcp.count(ladder);
    Host host;
    QVERIFY(host.panel.limitHighlight());
    QVERIFY(host.open(stock->code, m_servers.clock()));
    const SecQuote &q = host.panel.currentQuote();
    QCOMPARE(q.fNow, q.fLimitUp);
    QCOMPARE(q.vBuyPrice.first(), q.fLimitUp);
    QCOMPARE(q.vSellPrice, QList<float>({ 0, 0, 0, 0, 0 }));
    // The ladder's level at the seal gives the turnover at the limit; the REST service names
    // the theme.
    QTRY_VERIFY_WITH_TIMEOUT(
        !host.panel.limitBoardTurnover().isEmpty(), BoxTesting::Server::TIMEOUT);
    QTRY_COMPARE_WITH_TIMEOUT(host.panel.limitThemeText(), stock->industry, 60000);
    const StockPaneTexts &t = host.panel.stockTexts();
    QVERIFY(t.sealedUp);
    QCOMPARE(t.orderRatio.text, QStringLiteral("100.00%"));
    QCOMPARE(t.sealUp[0].text, stock->industry);
    QCOMPARE(t.sealUp[4].text, host.panel.limitBoardTurnover());
    QVERIFY(t.sealUp[1].text.endsWith(QStringLiteral("万"))
        || t.sealUp[1].text.endsWith(QStringLiteral("亿")));
    QTRY_COMPARE_WITH_TIMEOUT(host.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    saveScreen(&host.panel, QStringLiteral("sealed-stock"));

    // The ladder is asked for as the stock is shown, not on each push while it stays sealed;
    // a push that seals it again after the board opened asks once more.
    m_servers.tcp.waitForQuiet();
    QCOMPARE(m_servers.tcp.count(ladder), ladders + 1);
    const SecQuote sealed = host.panel.currentQuote();
    for (int push = 0; push < 5; ++push)
        host.panel.quotePushed(sealed);
    SecQuote opened = sealed;
    opened.fNow = sealed.fLimitUp - 0.01f;
    host.panel.quotePushed(opened);
    m_servers.tcp.waitForQuiet();
    QCOMPARE(m_servers.tcp.count(ladder), ladders + 1);
    host.panel.quotePushed(sealed);
    QVERIFY(m_servers.tcp.waitForCount(ladder, ladders + 2));
    host.panel.quotePushed(sealed);
    m_servers.tcp.waitForQuiet();
    QCOMPARE(m_servers.tcp.count(ladder), ladders + 2);

    // The same stock without the highlight: the empty ask levels and no seal block.
    setLimitHighlight(false);
    Host plain;
    QVERIFY(plain.open(stock->code, m_servers.clock()));
    QVERIFY(!plain.panel.stockTexts().sealedUp);
    QCOMPARE(plain.panel.stockTexts().sell.size(), 5);
}

void tst_SidePanelServer::sealedStockAfterTheClose_data()
{
    QTest::addColumn<bool>("listed");
    QTest::newRow("from a list") << true;
    QTest::newRow("from the code search") << false;
}

// A stock that sealed and stayed sealed, opened after the close (15:30), from a list's row or
// from the code search's bare code: the seal block names its theme and its turnover at the limit
// as in the session, on screen at once though no push follows.
void tst_SidePanelServer::sealedStockAfterTheClose()
{
    QFETCH(bool, listed);
    Fixtures::MarketClock closed = BoxTesting::Server::clock();
    closed.minutesElapsed = 241;
    closed.tradingSecond = -1;
    closed.auctionSecond = -1;
    m_servers.tcp.server->setFixedClock(closed);
    const Fixtures::Security *stock = SidePanelTesting::sealedStock(closed);
    QVERIFY2(stock, "the market seals no stock by the close");
    Host host;
    host.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.panel));
    QVERIFY(host.open(stock->code, closed, listed));
    const SecQuote &q = host.panel.currentQuote();
    QCOMPARE(q.fNow, q.fLimitUp);
    QTRY_VERIFY_WITH_TIMEOUT(
        !host.panel.limitBoardTurnover().isEmpty(), BoxTesting::Server::TIMEOUT);
    QTRY_COMPARE_WITH_TIMEOUT(host.panel.limitThemeText(), stock->industry, 60000);
    const StockPaneTexts &t = host.panel.stockTexts();
    QVERIFY(t.sealedUp);
    QCOMPARE(t.sealUp[0].text, stock->industry);
    QCOMPARE(t.sealUp[4].text, host.panel.limitBoardTurnover());
    // What the window shows is what the panel paints now: the replies repainted what they
    // changed.
    const auto onScreen = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(host.panel.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto painted
        = [&] { return host.panel.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QTRY_VERIFY_WITH_TIMEOUT(onScreen() == painted(), 5000);
    saveScreen(&host.panel,
        QStringLiteral("sealed-stock-after-the-close-%1")
            .arg(QLatin1String(listed ? "listed" : "searched")));
}

void tst_SidePanelServer::fundAndBond()
{
    const Fixtures::Security &fund = Fixtures::fundAndBond().at(0);
    Host fundHost;
    QVERIFY(fundHost.open(fund.code, m_servers.clock()));
    QCOMPARE(fundHost.panel.kind(), 3);
    QVERIFY(fundHost.panel.pankouButton()->isVisible());
    QVERIFY(!fundHost.panel.limitCheckBox()->isVisible());
    QCOMPARE(fundHost.panel.stockTexts().buy.size(), 5);
    QCOMPARE(fundHost.panel.stockTexts().sell.size(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(fundHost.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    saveScreen(&fundHost.panel, QStringLiteral("fund"));

    const Fixtures::Security &bond = Fixtures::fundAndBond().at(1);
    Host bondHost;
    QVERIFY(bondHost.open(bond.code, m_servers.clock()));
    QCOMPARE(bondHost.panel.kind(), 2);
    QVERIFY(!bondHost.panel.pankouButton()->isVisible());
    QVERIFY(!bondHost.panel.choumaButton()->isVisible());
    QVERIFY(!bondHost.panel.refreshTimerActive());
    QCOMPARE(bondHost.panel.stockTexts().indexLeft[1].text,
        QString::number(bondHost.panel.shownRow().preClose, 'f', 2));
    saveScreen(&bondHost.panel, QStringLiteral("bond"));
}

void tst_SidePanelServer::indexPanes()
{
    Host host;
    QVERIFY(host.open(kIndex, m_servers.clock()));
    StockBaseView &panel = host.panel;
    QVERIFY(panel.refreshTimerActive());
    QVERIFY(panel.pankouPane()->isVisible());
    QVERIFY(!panel.fundPane());
    for (int i = 0; i < 4; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(panel.indexTable(i)), 5, BoxTesting::Server::TIMEOUT);
    saveScreen(&panel, QStringLiteral("index-pankou"));

    panel.indexFundButton()->click();
    QVERIFY(panel.fundPane()->isVisible());
    QVERIFY(!panel.pankouPane()->isVisible());
    QCOMPARE(panel.selectedIndexPane(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        panel.earnEffectView()->caption().contains(QLatin1Char('%')), BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(panel.riseFallView()->scale() > 0, BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(
        panel.limitCompareView()->limitPointCount() > 0, BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(
        panel.connectFlowView()->title().size() > QStringLiteral("沪深股通：").size(),
        BoxTesting::Server::TIMEOUT);
    // The index's capital flow is its constituents'.
    QVERIFY(panel.fundFlowView()->scale() > 0);
    // Not asked: the plate change statistics, whose answer nothing shows.
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getPlateIndexChangeStat")), 0);
    saveScreen(&panel, QStringLiteral("index-fund"));

    // The refresh asks the chosen pane again; another index keeps the 资金 pane.
    const int asked = m_servers.tcp.count(QStringLiteral("getChangeStatDesc"));
    panel.timerFired();
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getChangeStatDesc"), asked + 1));
    QVERIFY(host.open(QStringLiteral("0005399001"), m_servers.clock()));
    QCOMPARE(panel.selectedIndexPane(), 1);
    QVERIFY(panel.fundPane()->isVisible());
}

void tst_SidePanelServer::indexListsStandWhole_data()
{
    QTest::addColumn<bool>("classic");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("shown"); // the lists the 盘口 pane shows at once
    // The side panel of the detail page in windows of 1024 × 640 and 1600 × 1000.
    QTest::newRow("dark-1024") << false << 614 << 2;
    QTest::newRow("dark-1600") << false << 972 << 4;
    QTest::newRow("classic-1600") << true << 972 << 4;
}

// The index's 盘口 pane shows its four lists whole: where the panel holds them all, the pane
// reaches its bottom in the skin's ground; where it does not, it shows as many whole lists as
// stand and scrolls by whole lists, none cut at its edges. Each list reaches the pane's right
// edge, its header's end in the skin's ground.
void tst_SidePanelServer::indexListsStandWhole()
{
    QFETCH(bool, classic);
    QFETCH(int, height);
    QFETCH(int, shown);
    if (classic)
        CacheManager::instance()->setClassicStyle();
    Host host(QSize(245, height));
    QVERIFY(host.open(kIndex, m_servers.clock()));
    StockBaseView &panel = host.panel;
    for (int i = 0; i < 4; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(panel.indexTable(i)), 5, BoxTesting::Server::TIMEOUT);
    saveScreen(
        &panel, QStringLiteral("index-lists-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    QScrollArea *pane = panel.pankouPane();
    QWidget *viewport = pane->viewport();
    QScrollBar *bar = pane->verticalScrollBar();
    const int listHeight = panel.indexTable(0)->height();
    QCOMPARE(viewport->height(), shown == 4 ? height - pane->y() : shown * listHeight);
    QCOMPARE(pane->widget()->width(), viewport->width());
    QVERIFY(pane->widget()->height() >= viewport->height());
    const auto wholeOrOut = [&] {
        QStringList cut;
        for (int i = 0; i < 4; ++i) {
            const QRect list(
                panel.indexTable(i)->mapTo(viewport, QPoint()), panel.indexTable(i)->size());
            if (viewport->rect().intersects(list) && !viewport->rect().contains(list))
                cut << QStringLiteral("list %1 at %2").arg(i).arg(list.y());
        }
        return cut.join(QLatin1String(", "));
    };
    QCOMPARE(wholeOrOut(), QString());
    // A step, a click beside the handle and a drag move it by whole lists.
    for (const int action :
        { int(QAbstractSlider::SliderSingleStepAdd), int(QAbstractSlider::SliderPageStepAdd),
            int(QAbstractSlider::SliderSingleStepSub), int(QAbstractSlider::SliderToMaximum) }) {
        bar->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(bar->value() % listHeight, 0);
        QCOMPARE(wholeOrOut(), QString());
    }
    if (shown < 4) {
        QCOMPARE(bar->maximum(), (4 - shown) * listHeight);
        bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(bar->value(), listHeight);
        bar->setSliderDown(true);
        bar->setSliderPosition(listHeight / 2 - 10);
        QCOMPARE(bar->value(), 0);
        bar->setSliderDown(false);
        QCOMPARE(wholeOrOut(), QString());
    }
    bar->setValue(0);

    // The pane's ground below its last list and the headers' ends are the skin's.
    const QColor ground(CacheManager::instance()->backgroundColor);
    const QImage picture = pane->grab().toImage();
    if (shown == 4)
        QCOMPARE(picture.pixelColor(viewport->width() / 2, viewport->height() - 1), ground);
    for (int i = 0; i < shown; ++i) {
        SimpleStockListView *list = panel.indexTable(i);
        const QHeaderView *header = list->horizontalHeader();
        QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2),
            header->viewport()->width());
        const QPoint end = header->viewport()->mapTo(
            pane, QPoint(header->viewport()->width() - 1, header->height() / 2));
        QCOMPARE(picture.pixelColor(end), ground);
    }
}

void tst_SidePanelServer::indexPanesBeforeTheTrades_data()
{
    QTest::addColumn<QTime>("time"); // China time
    // The plates have moved from their previous close, at which they stand in the call auction
    // until their members' opening matches.
    QTest::addColumn<bool>("priced");
    QTest::addColumn<bool>("moved"); // the stocks' prices have moved since the match
    QTest::addColumn<bool>("flowed"); // the continuous trades have begun
    QTest::newRow("09:00, before the auction") << QTime(9, 0) << false << false << false;
    QTest::newRow("09:20, the call auction") << QTime(9, 20) << false << false << false;
    QTest::newRow("09:26, the match stands") << QTime(9, 26) << true << false << false;
    QTest::newRow("09:30:20") << QTime(9, 30, 20) << true << true << true;
}

// An index's rising and falling plates are ranked by their change and its fastest and slowest
// stocks by their speed, and its capital flow is its constituents' continuous trades by side:
// before the figures differ the two tables of a pair list nothing, rather than the same rows in
// the same order, and before the first continuous trade the 资金 pane shows no flow, rather than
// four zeros.
void tst_SidePanelServer::indexPanesBeforeTheTrades()
{
    QFETCH(QTime, time);
    QFETCH(bool, priced);
    QFETCH(bool, moved);
    QFETCH(bool, flowed);
    const QDate day = QDate::fromString(
        QString::number(BoxTesting::Server::clock().date), QStringLiteral("yyyyMMdd"));
    const Fixtures::MarketClock clock
        = LocalServer::clockAt(QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600));
    m_servers.tcp.server->setFixedClock(clock);
    Host host;
    QVERIFY(host.open(kIndex, clock));
    StockBaseView &panel = host.panel;
    // Each table gets its model with its first reply.
    const auto filled = [&] {
        for (int i = 0; i < 4; ++i) {
            if (!panel.indexTable(i) || !panel.indexTable(i)->model())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(filled(), BoxTesting::Server::TIMEOUT);
    panel.indexFundButton()->click();
    m_servers.tcp.waitForQuiet();
    QCOMPARE(rowsOf(panel.indexTable(0)), priced ? 5 : 0);
    QCOMPARE(rowsOf(panel.indexTable(1)), priced ? 5 : 0);
    QCOMPARE(rowsOf(panel.indexTable(2)), moved ? 5 : 0);
    QCOMPARE(rowsOf(panel.indexTable(3)), moved ? 5 : 0);
    // (tst_smallviews shows how a flow view draws a row without a flow.)
    QCOMPARE(panel.fundFlowView()->flowed(), flowed);
    QCOMPARE(panel.fundFlowView()->scale() > 0, flowed);
    if (priced) {
        // Ranked: the rising plates lead with the largest change, the falling with the least.
        const auto change = [&](int which) {
            return panel.indexTable(which)
                ->model()
                ->index(0, 1)
                .data(Qt::UserRole)
                .value<SimpleItemData>()
                .text;
        };
        QVERIFY2(change(0) != change(1), qPrintable(change(0)));
    }
}

void tst_SidePanelServer::plate()
{
    const Fixtures::Security *plate = Fixtures::market().plates().first();
    m_servers.tcp.waitForQuiet();
    const int effects = m_servers.tcp.count(QStringLiteral("getTrendMarketQRDes"));
    Host host;
    QVERIFY(host.open(plate->code, m_servers.clock()));
    StockBaseView &panel = host.panel;
    QVERIFY(panel.plateFlowView()->isVisible());
    QCOMPARE(panel.plateFlowView()->geometry(), QRect(0, 200, 244, 170));
    QCOMPARE(panel.plateStockTable()->geometry(), QRect(0, 370, 245, 430));
    QVERIFY(panel.plateFlowView()->scale() > 0);
    const int members = Fixtures::market().plateMembers(plate->code).size();
    QTRY_COMPARE_WITH_TIMEOUT(
        rowsOf(panel.plateStockTable()), std::min(members, 100), BoxTesting::Server::TIMEOUT);
    QVERIFY(panel.refreshTimerActive());
    // Only the stock list is asked: the plate's money-making effect has nothing to show it.
    m_servers.tcp.waitForQuiet();
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getTrendMarketQRDes")), effects);
    saveScreen(&panel, QStringLiteral("plate"));

    // A double click opens the row's stock; below the last row nothing.
    QList<QString> opened;
    connect(&panel, &StockBaseView::gotoQuotePanel, this,
        [&](RDQuoteSortDescModel *row) { opened << row->dtSecCode; });
    emit panel.plateStockTable()->rowDoubleClicked(0);
    emit panel.plateStockTable()->rowDoubleClicked(members + 3);
    emit panel.plateStockTable()->rowDoubleClicked(-1);
    QCOMPARE(opened.size(), 1);
    QVERIFY(Fixtures::market().security(opened.first()));

    // Switching to a stock hides the plate's panes and stops the refresh.
    QVERIFY(host.open(BoxTesting::stockCode(2), m_servers.clock()));
    QVERIFY(!panel.plateFlowView()->isVisible());
    QVERIFY(!panel.plateStockTable()->isVisible());
    QVERIFY(!panel.refreshTimerActive());
    QVERIFY(panel.pankouButton()->isVisible());
}

void tst_SidePanelServer::paneReplyDispatch()
{
    Host host;
    QVERIFY(host.open(kIndex, m_servers.clock()));
    StockBaseView &panel = host.panel;
    panel.indexFundButton()->click();
    for (int i = 0; i < 4; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(panel.indexTable(i)), 5, BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(
        panel.limitCompareView()->limitPointCount() > 0, BoxTesting::Server::TIMEOUT);
    m_servers.tcp.waitForQuiet();

    SourceManager *source = SourceManager::instance();
    const ulong own = panel.windowId();
    const ulong fundPane = panel.fundPane()->objectName().toULong();
    const ulong rising = panel.indexTable(0)->objectName().toULong();
    const ulong slow = panel.indexTable(3)->objectName().toULong();
    const ulong foreign = ulong(makeRandomViewId());

    // A reply is taken only under the ids the Parts give it; others stay with the manager.
    struct Case
    {
        QString function;
        ulong winId;
        bool taken;
        std::function<void(ulong)> send;
    };
    const QList<Case> cases = {
        { QStringLiteral("getPCQuoteSort"), rising, true,
            [&](ulong id) { source->getRankingList(14, 1, 101, 0, 3, id); } },
        { QStringLiteral("getPCQuoteSort"), own, false,
            [&](ulong id) { source->getRankingList(14, 1, 101, 0, 3, id); } },
        { QStringLiteral("getPCQuoteIndexStockListSort"), slow, true,
            [&](ulong id) { source->sendQuoteIndexStockList(kIndex, 9, 0, 0, 2, id); } },
        { QStringLiteral("getPCQuoteIndexStockListSort"), foreign, false,
            [&](ulong id) { source->sendQuoteIndexStockList(kIndex, 9, 0, 0, 2, id); } },
        { QStringLiteral("getTrendMarketQRDes"), fundPane, true,
            [&](ulong id) { panel.requestPlateQR(kIndex, id); } },
        { QStringLiteral("getTrendMarketQRDes"), own, true,
            [&](ulong id) { panel.requestPlateQR(kIndex, id); } },
        { QStringLiteral("getTrendMarketQRDes"), foreign, false,
            [&](ulong id) { panel.requestPlateQR(kIndex, id); } },
        { QStringLiteral("getChangeStatDesc"), fundPane, false,
            [&](ulong id) { source->sendChangeState(UserInfo(), 0, 500, true, id); } },
        { QStringLiteral("getSHZHCapitalFlowTrend"), foreign, false,
            [&](ulong id) { source->sendSHZHCapitalFlowTrend(0, 0, id); } },
        { QStringLiteral("getPCQuotePlateStockListSort"), own, true,
            [&](ulong id) {
                source->getPlateStockList(QStringLiteral("0120881001"), 14, 0, 0, 5, id);
            } },
        { QStringLiteral("getPriceTick"), own, true,
            [&](ulong id) { source->getPriceTick(1, BoxTesting::stockCode(0), 0, 10, id); } },
    };
    for (const Case &c : cases) {
        int announced = 0;
        const QMetaObject::Connection watch = connect(source, &SourceManager::onSourceReceiveData,
            this, [&](ulong winId, const QString &function) {
                announced += winId == c.winId && function == c.function ? 1 : 0;
            });
        c.send(c.winId);
        QTRY_COMPARE_WITH_TIMEOUT(announced, 1, BoxTesting::Server::TIMEOUT);
        QCoreApplication::processEvents();
        disconnect(watch);
        // What the panel left can still be taken by its owner.
        bool left = false;
        if (c.function == QLatin1String("getPCQuoteSort"))
            left = std::unique_ptr<RDQuoteSortRsp>(source->getQuoteSort(c.winId, c.function))
                != nullptr;
        else if (c.function == QLatin1String("getPCQuoteIndexStockListSort"))
            left = std::unique_ptr<RDQuoteIndexStockListRsp>(
                       source->getQuoteIndexStockListResult(c.winId, c.function))
                != nullptr;
        else if (c.function == QLatin1String("getTrendMarketQRDes"))
            left = std::unique_ptr<QRTrendRsp>(source->getQRTrendResult(c.winId, c.function))
                != nullptr;
        else if (c.function == QLatin1String("getChangeStatDesc"))
            left = std::unique_ptr<ChangeStatRsp>(source->getChangeStateResult(c.winId, c.function))
                != nullptr;
        else if (c.function == QLatin1String("getSHZHCapitalFlowTrend"))
            left = std::unique_ptr<SHZHCapitalFlowTrendRsp>(
                       source->getSHZHCapitalFlowResult(c.winId, c.function))
                != nullptr;
        else if (c.function == QLatin1String("getPCQuotePlateStockListSort"))
            left = std::unique_ptr<RDQuotePlateStockListRsp>(
                       source->getQuotePlateStockListResult(c.winId, c.function))
                != nullptr;
        else if (c.function == QLatin1String("getPriceTick"))
            left = std::unique_ptr<PriceTickRsp>(source->getPriceTickResult(c.winId, c.function))
                != nullptr;
        QVERIFY2(left != c.taken,
            qPrintable(
                c.function + (c.taken ? QStringLiteral(" not taken") : QStringLiteral(" taken"))));
    }
    // Each table took only its own: the falling plates now show three rows, the rising five.
    QCOMPARE(rowsOf(panel.indexTable(0)), 3);
    QCOMPARE(rowsOf(panel.indexTable(1)), 5);
    QCOMPARE(rowsOf(panel.indexTable(3)), 2);
    QCOMPARE(rowsOf(panel.indexTable(2)), 5);

    // A hundred tick requests connect the panel to the quote replies once.
    for (int i = 0; i < 100; ++i)
        panel.requestTick(kIndex);
    QStringList dump;
    static QStringList *sink = nullptr;
    sink = &dump;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { sink->append(text); });
    panel.dumpObjectInfo();
    qInstallMessageHandler(previous);
    // Incoming connections are listed by sender; the quote manager's one is the reply signal.
    QCOMPARE(dump.filter(QStringLiteral("<-- Viroz::QuoteManager")).size(), 1);
}

void tst_SidePanelServer::chipPane()
{
    const QString code = BoxTesting::stockCode(0);
    Host host;
    QVERIFY(host.open(code, m_servers.clock()));
    StockBaseView &panel = host.panel;
    const QVector<KlineDescModel> bars = dayBars(code, m_servers.clock());
    QVERIFY(bars.size() > 90);
    float top = bars.first().high;
    float bottom = bars.first().low;
    for (const KlineDescModel &bar : bars) {
        top = std::max(top, bar.high);
        bottom = std::min(bottom, bar.low);
    }
    panel.setChoumaViewVisible(true);
    QVERIFY(panel.choumaButton()->isVisible());
    panel.setCandleViewHeight(520);
    panel.setKlineDesc(bars, top, bottom, 4, 130);
    QCOMPARE(panel.chipDistribution().selectedIndex, -1);
    panel.choumaButton()->click();
    QCOMPARE(panel.tickType(), int(StockBaseTickChouma));
    QCOMPARE(panel.chipDistribution().selectedIndex, bars.size() - 1);
    QVERIFY(!panel.limitCheckBox()->isVisible());
    // No cursor price from the chart yet: no cursor figure.
    QCOMPARE(panel.chipDistribution().cursorProfitText, QStringLiteral("--"));
    panel.setCursorPrice((top + bottom) / 2);
    QVERIFY(panel.chipDistribution().cursorProfitText.endsWith(QLatin1Char('%')));
    saveScreen(&panel, QStringLiteral("chip-pane"));
    panel.pankouButton()->click();
    QCOMPARE(panel.tickType(), int(StockBaseTickPankou));
    QVERIFY(panel.limitCheckBox()->isVisible());
}

void tst_SidePanelServer::stockInBothSkins()
{
    const QString code = BoxTesting::stockCode(3);
    CacheManager::instance()->setClassicStyle();
    Host classic;
    QVERIFY(classic.open(code, m_servers.clock()));
    QTRY_COMPARE_WITH_TIMEOUT(classic.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    saveScreen(&classic.panel, QStringLiteral("stock-classic"));
    const QImage built = classic.panel.grab().toImage();

    // A panel built in the dark skin and switched equals the one built in the classic skin.
    CacheManager::instance()->setDeepStyle();
    Host switched;
    QVERIFY(switched.open(code, m_servers.clock()));
    QTRY_COMPARE_WITH_TIMEOUT(switched.panel.tickList().size(), 50, BoxTesting::Server::TIMEOUT);
    CacheManager::instance()->setClassicStyle();
    switched.applyFrame();
    switched.panel.reloadStyle();
    QCOMPARE(switched.panel.grab().toImage(), built);
}

QTEST_MAIN(tst_SidePanelServer)
#include "tst_sidepanelserver.moc"
